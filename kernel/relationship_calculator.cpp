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
#include <initializer_list>

namespace tavlo {

namespace {

const char* const kSection = "Anchestors";

// "P_" + "12_0_3_3": the numbers joined by "_".
std::string WalkKey(const char* prefix, std::initializer_list<int64_t> numbers)
{
    std::string key = prefix;
    bool first = true;
    for (const int64_t n : numbers) {
        if (!first)
            key += '_';
        key += std::to_string(n);
        first = false;
    }
    return key;
}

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

// Names a relative unless the word table has no word for that place. The
// word is only looked up for a person who can still receive a text: in the
// later passes nearly everyone reached is named already.
template <typename Word>
void Name(TRelationRun& run, int32_t person, Word&& word, const std::string& number)
{
    if (run.Written.Contains(std::to_string(person)))
        return;
    const std::string text = word();
    if (!text.empty())
        StoreRelationText(run, person, WithNumber(text, run.WithNumbers, number));
}

// Names each relative of the list by the word for its sex, with the path
// number path + "." + position, and walks on from it.
template <typename Word, typename WalkOn>
void NameInTurn(TRelationRun& run, const std::vector<int32_t>& relatives, int32_t firstPosition,
                const std::string& path, Word&& word, WalkOn&& walkOn)
{
    int32_t position = firstPosition;
    for (const int32_t relative : relatives) {
        const std::string relativePath = path + "." + std::to_string(position++);
        Name(run, relative, [&] { return word(run.SexOf(relative)); }, relativePath);
        walkOn(relative, relativePath);
    }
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

} // namespace

const std::vector<int32_t>* TRelationSet::List(const std::string& key) const
{
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

int32_t TRelationRun::SexOf(int32_t person)
{
    const auto it = sexes_.find(person);
    if (it != sexes_.end())
        return it->second;
    TPersRec rec;
    binding_.GetPersByID(person, rec);
    return sexes_.emplace(person, rec.Sex).first->second;
}

bool TRelationRun::ParentsOf(int32_t person, int32_t& father, int32_t& mother)
{
    auto it = parents_.find(person);
    if (it == parents_.end()) {
        TParents p;
        TStringObjectList list;
        if (binding_.GetParentIdsByPersId(person, list, false) && list.Count() >= 1) {
            p.Known = true;
            p.Father = IdOf(list.Strings(0));
            p.Mother = list.Count() >= 2 ? IdOf(list.Strings(1)) : 0;
        }
        it = parents_.emplace(person, p).first;
    }
    father = it->second.Father;
    mother = it->second.Mother;
    return it->second.Known;
}

const std::vector<std::vector<int32_t>>& TRelationRun::FamiliesOf(int32_t person)
{
    auto it = families_.find(person);
    if (it != families_.end())
        return it->second;
    std::vector<std::vector<int32_t>> families;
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
            families.push_back(std::move(ids));
        }
    }
    return families_.emplace(person, std::move(families)).first->second;
}

void WalkAncestorRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t downLimit,
                           int32_t upLimit, bool withSiblings, int64_t fatherNumber, int32_t ownSiblingPosition)
{
    WalkAncestorRelations(run, person, generation, downLimit, upLimit, withSiblings,
                          std::to_string(std::max<int64_t>(fatherNumber, 0)), ownSiblingPosition);
}

void WalkAncestorRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t downLimit,
                           int32_t upLimit, bool withSiblings, const std::string& fatherNumber,
                           int32_t ownSiblingPosition)
{
    if (generation > upLimit)
        return;
    std::string key = WalkKey("P_", {person, generation, downLimit, upLimit});
    key += withSiblings ? "_Yes" : "_No";
    if (!run.Visited.Add(key))
        return;
    ++generation;
    int32_t father = 0;
    int32_t mother = 0;
    if (!run.ParentsOf(person, father, mother))
        return;
    const std::string ownPath = HalfOf(fatherNumber);
    const auto walkParent = [&](int32_t parent, int32_t sex, const std::string& number) {
        if (parent == 0)
            return;
        Name(run, parent, [&] { return ParentRelationWord(generation, sex); }, number);
        // The person's own siblings come before the parent's ancestors; the
        // second call (for the mother) finds its key taken.
        if (withSiblings)
            WalkSiblingRelations(run, person, generation - 1, downLimit, upLimit, ownSiblingPosition + 1, ownPath);
        WalkAncestorRelations(run, parent, generation, downLimit, upLimit, withSiblings, KekuleDouble(number), 0);
    };
    walkParent(father, 1, fatherNumber);
    walkParent(mother, 2, KekuleAdd(fatherNumber, "1"));
}

void WalkSiblingRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t downLimit,
                          int32_t upLimit, int32_t firstSiblingPosition, const std::string& path)
{
    if (generation > upLimit)
        return;
    if (!run.Visited.Add(WalkKey("U_", {person, generation, downLimit, upLimit})))
        return;
    ++generation;
    std::vector<int32_t> siblings;
    CollectSiblings(run, person, siblings);
    NameInTurn(
        run, siblings, firstSiblingPosition, path, [&](int32_t sex) { return SiblingRelationWord(generation, sex); },
        [&](int32_t sibling, const std::string& siblingPath) {
            WalkNephewRelations(run, sibling, 0, generation, downLimit, upLimit, 1, siblingPath);
        });
}

void WalkNephewRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t siblingGeneration,
                         int32_t downLimit, int32_t upLimit, int32_t firstChildPosition, const std::string& path)
{
    if (generation > downLimit)
        return;
    if (!run.Visited.Add(WalkKey("N_", {person, generation, siblingGeneration, downLimit, upLimit})))
        return;
    ++generation;
    std::vector<int32_t> children;
    CollectChildren(run, person, children, 4, run.Visited);
    NameInTurn(
        run, children, firstChildPosition, path,
        [&](int32_t sex) { return NephewRelationWord(sex, generation, siblingGeneration); },
        [&](int32_t child, const std::string& childPath) {
            WalkNephewRelations(run, child, generation, siblingGeneration, downLimit, upLimit, 1, childPath);
        });
}

void WalkDescendantRelations(TRelationRun& run, int32_t person, int32_t generation, int32_t downLimit,
                             int32_t upLimit, int32_t firstChildPosition, const std::string& path)
{
    if (generation > downLimit)
        return;
    if (!run.Visited.Add(WalkKey("C_", {person, generation, downLimit, upLimit})))
        return;
    ++generation;
    std::vector<int32_t> children;
    CollectChildren(run, person, children, 4, run.ChildCache);
    NameInTurn(
        run, children, firstChildPosition, path, [&](int32_t sex) { return ChildRelationWord(generation, sex); },
        [&](int32_t child, const std::string& childPath) {
            WalkDescendantRelations(run, child, generation, downLimit, upLimit, 1, childPath);
        });
}

void CollectChildren(TRelationRun& run, int32_t person, std::vector<int32_t>& list, int32_t sexFilter,
                     TRelationSet& cache)
{
    const std::string key = WalkKey("GC_", {person, sexFilter});
    if (const std::vector<int32_t>* cached = cache.List(key)) {
        list.insert(list.end(), cached->begin(), cached->end());
        return;
    }
    std::vector<int32_t> found;
    for (const std::vector<int32_t>& members : run.FamiliesOf(person)) {
        for (std::size_t i = 2; i < members.size(); ++i) {
            const int32_t child = members[i];
            int32_t father = 0;
            int32_t mother = 0;
            // A child of the family counts only as a child of its own
            // recorded parents (not of a step-parent in the family).
            if (child <= 0 || !run.ParentsOf(child, father, mother) || (father != person && mother != person))
                continue;
            if (sexFilter == 4 || run.SexOf(child) == sexFilter)
                found.push_back(child);
        }
    }
    list.insert(list.end(), found.begin(), found.end());
    cache.AddList(key, std::move(found));
}

void CollectSiblings(TRelationRun& run, int32_t person, std::vector<int32_t>& list)
{
    const std::string key = WalkKey("SI_", {person});
    if (const std::vector<int32_t>* cached = run.SiblingCache.List(key)) {
        list.insert(list.end(), cached->begin(), cached->end());
        return;
    }
    std::vector<int32_t> found;
    int32_t father = 0;
    int32_t mother = 0;
    if (run.ParentsOf(person, father, mother)) {
        for (const int32_t parent : {father, mother}) {
            if (parent == 0)
                continue;
            for (const std::vector<int32_t>& members : run.FamiliesOf(parent)) {
                for (std::size_t i = 2; i < members.size(); ++i) {
                    const int32_t child = members[i];
                    int32_t f = 0;
                    int32_t m = 0;
                    if (child <= 0 || child == person || !run.ParentsOf(child, f, m) ||
                        (f != parent && m != parent))
                        continue;
                    if (std::find(found.begin(), found.end(), child) == found.end())
                        found.push_back(child);
                }
            }
        }
    }
    list.insert(list.end(), found.begin(), found.end());
    run.SiblingCache.AddList(key, std::move(found));
}

void StoreRelationText(TRelationRun& run, int32_t person, const std::string& text)
{
    const std::string number = std::to_string(person);
    // Merging adds nobody to the written set; it holds the proband alone,
    // who keeps "Ich selbst" even where a loop in the pedigree leads back
    // to them as a cousin of their own.
    if (run.Merge && run.RelationFile != nullptr) {
        if (run.Written.Contains(number))
            return;
        const std::string value = run.RelationFile->ReadString(kSection, number, std::string());
        if (value.empty())
            run.RelationFile->WriteString(kSection, number, text);
        else if (!HoldsText(value, text))
            run.RelationFile->WriteString(kSection, number, value + "/" + text);
        return;
    }
    if (!run.Written.Add(number))
        return;
    if (run.Output != nullptr)
        run.Output->Add(text + "=" + number);
    else if (run.RelationFile != nullptr)
        run.RelationFile->WriteString(kSection, number, text);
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
    run.Written.Add(std::to_string(options.Proband));

    const std::string ownPath = std::to_string(start) + ".1";
    // Ancestor numbers double with each generation: digits, not a machine
    // integer, carry them.
    const std::string fatherOfStart = KekuleDouble(std::to_string(std::max<int64_t>(start, 0)));
    bool cancelled = false;
    const auto mayGoOn = [&] {
        cancelled = cancelled || (progress != nullptr && !progress->ProgressMayGoOn());
        return !cancelled;
    };
    // The nearest relatives first: parents and ancestors, then descendants,
    // then the lines through the siblings. positions: the progress position
    // before each of the three walks, -1 to leave it.
    const auto walks = [&](int32_t downLimit, int32_t upLimit, std::array<int32_t, 3> positions) {
        const auto at = [&](std::size_t walk) {
            if (progress != nullptr && positions[walk] >= 0)
                progress->ProgressSetPosition(positions[walk]);
        };
        at(0);
        WalkAncestorRelations(run, options.Proband, 0, downLimit, upLimit, false, fatherOfStart, 1);
        if (!mayGoOn())
            return;
        at(1);
        WalkDescendantRelations(run, options.Proband, 0, downLimit, upLimit, 1, ownPath);
        if (!mayGoOn())
            return;
        at(2);
        WalkAncestorRelations(run, options.Proband, 0, downLimit, upLimit, true, fatherOfStart, 1);
        mayGoOn();
    };

    const std::string action = NLSObject.GetText("Information", "SeekAncestorsAndDescendants",
                                                 "Ermittele Ahnen, Nachkommen und Verwandte ...");
    if (options.Merge) {
        if (progress != nullptr)
            progress->ProgressStart(action, 2, true);
        walks(down, up, {1, 2, 3});
    } else {
        const int32_t passes = std::max(up, down);
        if (progress != nullptr)
            progress->ProgressStart(action, passes, true);
        for (int32_t w = 0; w <= passes && !cancelled; ++w)
            walks(std::min(w, down), std::min(w, up), {w, -1, -1});
    }
    if (progress != nullptr)
        progress->close();

    const bool written = file.EndUpdate();
    ForgetRelationTexts();
    if (!written)
        return ERelationRunResult::WriteFailed;
    return cancelled ? ERelationRunResult::Cancelled : ERelationRunResult::Done;
}

} // namespace tavlo
