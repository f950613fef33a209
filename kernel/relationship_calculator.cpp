#include "kernel/relationship_calculator.h"

#include "core/kekule_numbers.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/person_caption.h"
#include "kernel/relationship_words.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <algorithm>
#include <array>

namespace tavlo {

namespace {

const char* const kSection = "Anchestors";

// The words end with the 24th generation; the callers choose at most as
// many each way.
constexpr int32_t kMostLimit = 23;

// Half of an ancestor number given as digits, rounded down, without
// leading zeros ("0" for "0" and "1").
std::string HalfOf(const std::string& digits)
{
    std::string half;
    int carry = 0;
    for (const char c : digits) {
        const int value = carry * 10 + (c - '0');
        if (!half.empty() || value / 2 != 0)
            half += static_cast<char>('0' + value / 2);
        carry = value % 2;
    }
    return half.empty() ? "0" : half;
}

// A number of the database's lists; 0 for a piece that is none.
int32_t IdOf(const std::string& text) { return ParseInt32(text).value_or(0); }

std::string WithNumber(const std::string& word, bool withNumbers, const std::string& number)
{
    return withNumbers ? word + " [" + number + "]" : word;
}

// True when the text is one of the "/"-separated texts of the value.
bool HoldsText(const std::string& value, const std::string& text)
{
    std::size_t from = 0;
    while (from <= value.size()) {
        std::size_t to = value.find('/', from);
        if (to == std::string::npos)
            to = value.size();
        if (value.compare(from, to - from, text) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

// The walks of one run. A walk step is marked by the person, its kind and
// its generation (a nephew step also by the generation of its sibling);
// within a walk a step already marked is not made again.
//
// Without merging, the run must give what passes with the limits 0, 1 ...
// would give, each pass repeating the walks and the first text a person
// receives winning. Whether a step runs in a pass depends only on its mark:
// an ancestor or sibling step of generation g runs from pass g on, a
// descendant step of generation g from pass g on, a nephew step of
// generation g below a sibling of generation s from pass max(g, s - 1) on.
// So a step is skipped as a repeat in a pass exactly when it is skipped in
// the walk with the full limits, every pass repeats the steps of the pass
// before it with the same numbers, and only the steps new to a pass can
// name someone not named yet. One walk with the full limits, each text
// tagged with the first pass of its step, thus finds every text; the first
// in the order (pass, walk, place in the walk) is the one the passes keep.
class TRelationWalker {
public:
    TRelationWalker(TRelationRun& run, const TRelationWalkStart& start)
        : run_(run), start_(start), downLimit_(std::min(start.DownLimit, kMostLimit)),
          upLimit_(std::min(start.UpLimit, kMostLimit))
    {
    }

    bool Run(const TRelationWalkHooks& hooks)
    {
        const auto before = [&](int32_t pass, int32_t walk) {
            if (hooks.BeforeWalk)
                hooks.BeforeWalk(pass, walk);
        };
        const auto after = [&](int32_t pass, int32_t walk) { return !hooks.AfterWalk || hooks.AfterWalk(pass, walk); };
        if (run_.Merge) {
            bool goOn = true;
            for (int32_t walk = 0; walk < kWalks && goOn; ++walk) {
                before(0, walk);
                Walk(walk);
                goOn = after(0, walk);
            }
            WriteMerged();
            return goOn;
        }
        for (int32_t walk = 0; walk < kWalks; ++walk)
            Walk(walk);
        const int32_t passes = std::max({downLimit_, upLimit_, 0}) + 1;
        std::vector<std::vector<const TPersonWalk*>> found(static_cast<std::size_t>(passes * kWalks));
        for (const auto& [person, state] : persons_)
            if (state.Found)
                found[static_cast<std::size_t>(state.Pass * kWalks + state.Walk)].push_back(&state);
        for (int32_t pass = 0; pass < passes; ++pass) {
            for (int32_t walk = 0; walk < kWalks; ++walk) {
                before(pass, walk);
                std::vector<const TPersonWalk*>& texts = found[static_cast<std::size_t>(pass * kWalks + walk)];
                std::sort(texts.begin(), texts.end(),
                          [](const TPersonWalk* a, const TPersonWalk* b) { return a->Order < b->Order; });
                for (const TPersonWalk* state : texts)
                    Give(state->Person, state->Text);
                if (!after(pass, walk))
                    return false;
            }
        }
        return true;
    }

private:
    static constexpr int32_t kWalks = 3;

    // The marks of the steps made from a person (bit g: generation g) and,
    // without merging, the best text found for it so far.
    struct TPersonWalk {
        int32_t Person = 0;
        uint32_t Ancestors[2] = {0, 0}; // without, with the siblings
        uint32_t Siblings = 0;
        uint32_t Descendants = 0;
        std::vector<uint32_t> Nephews; // by the generation of the sibling
        bool Found = false;
        int32_t Pass = 0;
        int32_t Walk = 0;
        uint64_t Order = 0;
        std::string Text;
    };

    struct TMerged {
        int32_t Person = 0;
        std::string Value;
        bool Changed = false;
    };

    enum class EWord : uint8_t { Parent, Child, Sibling, Nephew };

    TPersonWalk& StateOf(int32_t person)
    {
        TPersonWalk& state = persons_[person];
        state.Person = person;
        return state;
    }

    // True when the step was not marked yet.
    static bool Mark(uint32_t& marks, int32_t generation)
    {
        const uint32_t bit = uint32_t{1} << generation;
        if ((marks & bit) != 0)
            return false;
        marks |= bit;
        return true;
    }

    void Walk(int32_t walk)
    {
        walk_ = walk;
        const std::string& father = start_.FatherNumber;
        if (walk == 1) {
            path_ = start_.ChildPath;
            Descendants(start_.Proband, 0);
        } else {
            Ancestors(start_.Proband, 0, walk == 2, father, 1);
        }
    }

    // The word of the language texts, looked up once per run for each
    // place and sex.
    const std::string& Word(EWord kind, int32_t generation, int32_t sex, int32_t siblingGeneration)
    {
        const uint64_t key = (uint64_t{static_cast<uint8_t>(kind)} << 56) |
                             (uint64_t{static_cast<uint8_t>(generation)} << 48) |
                             (uint64_t{static_cast<uint8_t>(siblingGeneration)} << 40) | static_cast<uint32_t>(sex);
        const auto it = words_.find(key);
        if (it != words_.end())
            return it->second;
        std::string word;
        switch (kind) {
        case EWord::Parent:
            word = ParentRelationWord(generation, sex);
            break;
        case EWord::Child:
            word = ChildRelationWord(generation, sex);
            break;
        case EWord::Sibling:
            word = SiblingRelationWord(generation, sex);
            break;
        case EWord::Nephew:
            word = NephewRelationWord(sex, generation, siblingGeneration);
            break;
        }
        return words_.emplace(key, std::move(word)).first->second;
    }

    // Names a relative unless the word table has no word for that place.
    // sex < 0: the relative's own sex decides. The word is only looked up
    // for a person who can still receive a text.
    void Name(int32_t person, int32_t pass, EWord kind, int32_t generation, int32_t sex, int32_t siblingGeneration,
              const std::string& number)
    {
        ++order_;
        if (run_.Written.contains(person))
            return;
        TPersonWalk* state = nullptr;
        if (!run_.Merge) {
            state = &StateOf(person);
            if (state->Found && (state->Pass < pass || (state->Pass == pass && state->Walk <= walk_)))
                return;
        }
        const std::string& word = Word(kind, generation, sex < 0 ? run_.SexOf(person) : sex, siblingGeneration);
        if (word.empty())
            return;
        if (state == nullptr) {
            Give(person, WithNumber(word, run_.WithNumbers, number));
            return;
        }
        state->Found = true;
        state->Pass = pass;
        state->Walk = walk_;
        state->Order = order_;
        state->Text = WithNumber(word, run_.WithNumbers, number);
    }

    // Gives the person the text (see TRelationRun::Merge). A merged text
    // grows in memory and reaches the file once at the end of the run: a
    // large pedigree gives hundreds of thousands of texts, each of which
    // would otherwise be read back from the file and written again.
    void Give(int32_t person, const std::string& text)
    {
        // Merging adds nobody to the written set; it holds the proband
        // alone, who keeps "Ich selbst" even where a loop in the pedigree
        // leads back to them as a cousin of their own.
        if (run_.Merge && run_.RelationFile != nullptr) {
            if (run_.Written.contains(person))
                return;
            const auto [at, first] = mergedAt_.try_emplace(person, merged_.size());
            if (first)
                merged_.push_back({person, run_.RelationFile->ReadString(kSection, std::to_string(person), ""), false});
            TMerged& merged = merged_[at->second];
            if (merged.Value.empty()) {
                merged.Value = text;
                merged.Changed = true;
            } else if (!HoldsText(merged.Value, text)) {
                merged.Value += '/';
                merged.Value += text;
                merged.Changed = true;
            }
            return;
        }
        if (!run_.Written.insert(person).second)
            return;
        const std::string number = std::to_string(person);
        if (run_.Output != nullptr)
            run_.Output->Add(text + "=" + number);
        else if (run_.RelationFile != nullptr)
            run_.RelationFile->WriteString(kSection, number, text);
    }

    // The merged texts in the order in which each person got the first.
    void WriteMerged()
    {
        for (const TMerged& merged : merged_)
            if (merged.Changed)
                run_.RelationFile->WriteString(kSection, std::to_string(merged.Person), merged.Value);
    }

    // Names the parents of the person and, depth first, their ancestors;
    // withSiblings also walks the siblings of the person (numbered from
    // ownSiblingPosition + 1) and of every ancestor.
    void Ancestors(int32_t person, int32_t generation, bool withSiblings, const std::string& fatherNumber,
                   int32_t ownSiblingPosition)
    {
        if (generation > upLimit_ || !Mark(StateOf(person).Ancestors[withSiblings ? 1 : 0], generation))
            return;
        int32_t father = 0;
        int32_t mother = 0;
        if (!run_.ParentsOf(person, father, mother))
            return;
        const int32_t pass = generation;
        const std::string ownPath = withSiblings ? HalfOf(fatherNumber) : std::string();
        const auto walkParent = [&](int32_t parent, int32_t sex, const std::string& number) {
            if (parent == 0)
                return;
            Name(parent, pass, EWord::Parent, generation + 1, sex, 0, number);
            // The person's own siblings come before the parent's ancestors;
            // the second time (for the mother) finds the step marked.
            if (withSiblings) {
                path_ = ownPath;
                Siblings(person, generation, ownSiblingPosition + 1);
            }
            Ancestors(parent, generation + 1, withSiblings, KekuleDouble(number), 0);
        };
        walkParent(father, 1, fatherNumber);
        walkParent(mother, 2, KekuleAdd(fatherNumber, "1"));
    }

    // Names the siblings of the person and everyone below them; path_ holds
    // the person's number.
    void Siblings(int32_t person, int32_t generation, int32_t firstPosition)
    {
        if (generation > upLimit_ || !Mark(StateOf(person).Siblings, generation))
            return;
        const int32_t pass = generation;
        const int32_t siblingGeneration = generation + 1;
        const std::vector<int32_t>& siblings = run_.SiblingsOf(person);
        InTurn(siblings, firstPosition, [&](int32_t sibling) {
            Name(sibling, pass, EWord::Sibling, siblingGeneration, -1, 0, path_);
            Nephews(sibling, 0, siblingGeneration);
        });
    }

    // Names the children of the person, who stands generation generations
    // below a sibling of siblingGeneration, and their descendants.
    void Nephews(int32_t person, int32_t generation, int32_t siblingGeneration)
    {
        if (generation > downLimit_)
            return;
        std::vector<uint32_t>& marks = StateOf(person).Nephews;
        if (marks.size() <= static_cast<std::size_t>(siblingGeneration))
            marks.resize(static_cast<std::size_t>(siblingGeneration) + 1, 0);
        if (!Mark(marks[static_cast<std::size_t>(siblingGeneration)], generation))
            return;
        const int32_t pass = std::max(generation, siblingGeneration - 1);
        InTurn(run_.ChildrenOf(person), 1, [&](int32_t child) {
            Name(child, pass, EWord::Nephew, generation + 1, -1, siblingGeneration, path_);
            Nephews(child, generation + 1, siblingGeneration);
        });
    }

    // Names the children of the person and their descendants.
    void Descendants(int32_t person, int32_t generation)
    {
        if (generation > downLimit_ || !Mark(StateOf(person).Descendants, generation))
            return;
        const int32_t pass = generation;
        InTurn(run_.ChildrenOf(person), 1, [&](int32_t child) {
            Name(child, pass, EWord::Child, generation + 1, -1, 0, path_);
            Descendants(child, generation + 1);
        });
    }

    // Calls each for every relative of the list with path_ extended by
    // "." + its position, the first at firstPosition.
    template <typename Each>
    void InTurn(const std::vector<int32_t>& relatives, int32_t firstPosition, Each&& each)
    {
        const std::size_t length = path_.size();
        int32_t position = firstPosition;
        // The list lives in the run's facts and stays where it is while the
        // walk reads more persons.
        for (const int32_t relative : relatives) {
            path_ += '.';
            path_ += std::to_string(position++);
            each(relative);
            path_.resize(length);
        }
    }

    TRelationRun& run_;
    const TRelationWalkStart& start_;
    const int32_t downLimit_;
    const int32_t upLimit_;
    int32_t walk_ = 0;
    uint64_t order_ = 0;
    // The path number of the relative at hand.
    std::string path_;
    std::unordered_map<int32_t, TPersonWalk> persons_;
    std::unordered_map<uint64_t, std::string> words_;
    std::vector<TMerged> merged_;
    std::unordered_map<int32_t, std::size_t> mergedAt_;
};

} // namespace

TRelationRun::TFacts& TRelationRun::FactsOf(int32_t person) { return facts_[person]; }

int32_t TRelationRun::SexOf(int32_t person)
{
    TFacts& facts = FactsOf(person);
    if (!facts.SexRead) {
        TPersRec rec;
        binding_.GetPersByID(person, rec);
        facts.Sex = rec.Sex;
        facts.SexRead = true;
    }
    return facts.Sex;
}

bool TRelationRun::ParentsOf(int32_t person, int32_t& father, int32_t& mother)
{
    TFacts& facts = FactsOf(person);
    if (!facts.ParentsRead) {
        TStringObjectList list;
        if (binding_.GetParentIdsByPersId(person, list, false) && list.Count() >= 1) {
            facts.ParentsKnown = true;
            facts.Father = IdOf(list.Strings(0));
            facts.Mother = list.Count() >= 2 ? IdOf(list.Strings(1)) : 0;
        }
        facts.ParentsRead = true;
    }
    father = facts.Father;
    mother = facts.Mother;
    return facts.ParentsKnown;
}

const std::vector<std::vector<int32_t>>& TRelationRun::FamiliesOf(int32_t person)
{
    TFacts& facts = FactsOf(person);
    if (facts.FamiliesRead)
        return facts.Families;
    facts.FamiliesRead = true;
    TStringObjectList famIds;
    if (binding_.GetFamIdsByPersId(person, famIds, false, false, SwitchParents)) {
        for (const TStringObjectItem& fam : famIds) {
            TStringObjectList members;
            if (!binding_.GetPersIdsByFamId(IdOf(fam.Text), members, SwitchParents))
                continue;
            std::vector<int32_t> ids;
            ids.reserve(static_cast<std::size_t>(members.Count()));
            for (const TStringObjectItem& m : members)
                ids.push_back(IdOf(m.Text));
            facts.Families.push_back(std::move(ids));
        }
    }
    return facts.Families;
}

const std::vector<int32_t>& TRelationRun::ChildrenOf(int32_t person)
{
    TFacts& facts = FactsOf(person);
    if (facts.ChildrenRead)
        return facts.Children;
    facts.ChildrenRead = true;
    std::vector<int32_t> found;
    for (const std::vector<int32_t>& members : FamiliesOf(person)) {
        for (std::size_t i = 2; i < members.size(); ++i) {
            const int32_t child = members[i];
            int32_t father = 0;
            int32_t mother = 0;
            // A child of the family counts only as a child of its own
            // recorded parents (not of a step-parent in the family).
            if (child > 0 && ParentsOf(child, father, mother) && (father == person || mother == person))
                found.push_back(child);
        }
    }
    facts.Children = std::move(found);
    return facts.Children;
}

const std::vector<int32_t>& TRelationRun::SiblingsOf(int32_t person)
{
    TFacts& facts = FactsOf(person);
    if (facts.SiblingsRead)
        return facts.Siblings;
    facts.SiblingsRead = true;
    std::vector<int32_t> found;
    int32_t father = 0;
    int32_t mother = 0;
    if (ParentsOf(person, father, mother)) {
        for (const int32_t parent : {father, mother}) {
            if (parent == 0)
                continue;
            for (const std::vector<int32_t>& members : FamiliesOf(parent)) {
                for (std::size_t i = 2; i < members.size(); ++i) {
                    const int32_t child = members[i];
                    int32_t f = 0;
                    int32_t m = 0;
                    if (child <= 0 || child == person || !ParentsOf(child, f, m) || (f != parent && m != parent))
                        continue;
                    if (std::find(found.begin(), found.end(), child) == found.end())
                        found.push_back(child);
                }
            }
        }
    }
    facts.Siblings = std::move(found);
    return facts.Siblings;
}

bool NameRelatives(TRelationRun& run, const TRelationWalkStart& start, const TRelationWalkHooks& hooks)
{
    TRelationWalker walker(run, start);
    return walker.Run(hooks);
}

std::string RelationFileName(const std::string& dataSpace)
{
    return CoreSettings().SysdataDir + dataSpace + "_ANCESTOR.INI";
}

ERelationRunResult RunRelationWalks(TTavloImport& binding, const std::string& fileName,
                                    const TRelationOptions& options, TfrmStammbaumProgressForm* progress)
{
    const int32_t up = std::clamp(options.UpLimit, 0, 23);
    const int32_t down = std::clamp(options.DownLimit, 0, 23);
    const int64_t start = options.StartNumber;

    TIniFile file(fileName);
    // Thousands of texts on a large pedigree: each write alone would read
    // and replace the whole file, so they reach it together at the end.
    file.BeginUpdate();
    file.EraseSection(kSection);
    file.WriteString(kSection, std::to_string(options.Proband),
                     WithNumber(NLSObject.GetText("CommonTXT", "MySelfForAncestor", "Ich selbst"),
                                options.WithNumbers, std::to_string(start) + ".1"));

    TRelationRun run(binding);
    run.Merge = options.Merge;
    run.WithNumbers = options.WithNumbers;
    run.RelationFile = &file;
    run.Written.insert(options.Proband);

    // Ancestor numbers double with each generation: digits, not a machine
    // integer, carry them.
    const TRelationWalkStart walkStart{.Proband = options.Proband,
                                       .DownLimit = down,
                                       .UpLimit = up,
                                       .FatherNumber = KekuleDouble(std::to_string(std::max<int64_t>(start, 0))),
                                       .ChildPath = std::to_string(start) + ".1"};
    // The progress shows the pass before its first walk; merging shows
    // each of its three walks.
    TRelationWalkHooks hooks;
    if (progress != nullptr) {
        hooks.BeforeWalk = [&](int32_t pass, int32_t walk) {
            if (options.Merge)
                progress->ProgressSetPosition(walk + 1);
            else if (walk == 0)
                progress->ProgressSetPosition(pass);
        };
        hooks.AfterWalk = [&](int32_t, int32_t) { return progress->ProgressMayGoOn(); };
        const std::string action = NLSObject.GetText("Information", "SeekAncestorsAndDescendants",
                                                     "Ermittele Ahnen, Nachkommen und Verwandte ...");
        progress->ProgressStart(action, options.Merge ? 2 : std::max(up, down), true);
    }
    const bool cancelled = !NameRelatives(run, walkStart, hooks);
    if (progress != nullptr)
        progress->close();

    const bool written = file.EndUpdate();
    ForgetRelationTexts();
    if (!written)
        return ERelationRunResult::WriteFailed;
    return cancelled ? ERelationRunResult::Cancelled : ERelationRunResult::Done;
}

} // namespace tavlo
