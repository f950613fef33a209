// The relationship calculator walks each relative once and gives the texts
// out pass by pass. The way it replaced, which repeated the three walks for
// every pass with growing limits and marked each step by a string, is kept
// here as the reference: both must write the very same relationship file,
// byte for byte, with and without merging, and the same list lines for the
// person statistics, on generated data spaces (marriages among relatives
// over many generations, one-parent families, children listed in a foreign
// family, persons entered twice, a line that leads back into itself) and on
// the files of the GEDCOM corpus.
#include "kernel/relationship_calculator.h"

#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/kekule_numbers.h"
#include "core/person_caption.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/relationship_words.h"
#include "services/nls_support.h"
#include "services/tests/binding_space_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

// ---- The reference: every pass walks again, steps marked by strings -------

class TRefSet {
public:
    // Keys are strings. Add returns true only on the first insertion, which the walks use as a
    // "visit once" test.
    bool Contains(const std::string& key) const { return entries_.contains(key); }
    bool Add(const std::string& key) { return entries_.try_emplace(key).second; }
    // Returns null for an absent key. A key that was only added with Add yields an empty list.
    const std::vector<int32_t>* List(const std::string& key) const
    {
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    // Overwrites any list already stored under the key.
    void AddList(const std::string& key, std::vector<int32_t> list) { entries_[key] = std::move(list); }

private:
    std::unordered_map<std::string, std::vector<int32_t>> entries_;
};

// State of one reference run. Sexes, parents and families are cached per person, so repeated
// passes do not query the binding again.
struct TRefRun {
    explicit TRefRun(TTavloImport& b) : binding(b) {}
    TTavloImport& binding;
    bool Merge = false;
    bool WithNumbers = false;
    TIniFile* RelationFile = nullptr;
    TStringObjectList* Output = nullptr;
    // Visit keys include the walk's limits, so each pass with new limits walks again.
    TRefSet Visited;
    TRefSet ChildCache;
    // Holds the persons already named. Outside merging, the first text stored for a person wins.
    TRefSet Written;
    TRefSet SiblingCache;
    std::unordered_map<int32_t, int32_t> sexes;
    // An empty vector means no parents are known. Otherwise it holds exactly two ids, where 0 is a
    // missing parent.
    std::unordered_map<int32_t, std::vector<int32_t>> parents; // known: father, mother
    std::unordered_map<int32_t, std::vector<std::vector<int32_t>>> families;
};

// Text that does not parse as a number becomes id 0.
int32_t RefId(const std::string& text) { return ParseInt32(text).value_or(0); }

int32_t RefSexOf(TRefRun& run, int32_t person)
{
    if (const auto it = run.sexes.find(person); it != run.sexes.end())
        return it->second;
    TPersRec rec;
    run.binding.GetPersByID(person, rec);
    // The sex is cached even when the lookup fails. A failed lookup stores whatever Sex the
    // default record holds.
    return run.sexes[person] = rec.Sex;
}

bool RefParentsOf(TRefRun& run, int32_t person, int32_t& father, int32_t& mother)
{
    auto it = run.parents.find(person);
    if (it == run.parents.end()) {
        std::vector<int32_t> known;
        TStringObjectList list;
        if (run.binding.GetParentIdsByPersId(person, list, false) && list.Count() >= 1)
            known = {RefId(list.Strings(0)), list.Count() >= 2 ? RefId(list.Strings(1)) : 0};
        // The result is cached even when empty, so a person without parents is not asked for
        // again.
        it = run.parents.emplace(person, known).first;
    }
    father = it->second.empty() ? 0 : it->second[0];
    mother = it->second.empty() ? 0 : it->second[1];
    return !it->second.empty();
}

const std::vector<std::vector<int32_t>>& RefFamiliesOf(TRefRun& run, int32_t person)
{
    if (const auto it = run.families.find(person); it != run.families.end())
        return it->second;
    // The entry is created before the lookups, so a person whose lookup fails caches an empty
    // list. The returned reference stays valid because unordered_map does not move its elements on
    // insertion.
    std::vector<std::vector<int32_t>>& families = run.families[person];
    TStringObjectList famIds;
    if (run.binding.GetFamIdsByPersId(person, famIds, false, false, SwitchParents)) {
        for (const TStringObjectItem& fam : famIds) {
            TStringObjectList members;
            // A family whose members cannot be read is skipped. RefChildren and RefSiblings read
            // children from index 2 on.
            if (!run.binding.GetPersIdsByFamId(RefId(fam.Text), members, SwitchParents))
                continue;
            std::vector<int32_t> ids;
            for (const TStringObjectItem& m : members)
                ids.push_back(RefId(m.Text));
            families.push_back(std::move(ids));
        }
    }
    return families;
}

// Joins the numbers with '_' after the prefix. For example, RefKey("P_", {12, 0, 3, 3}) gives
// "P_12_0_3_3".
std::string RefKey(const char* prefix, std::initializer_list<int64_t> numbers)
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

// Halves a decimal string by long division and drops leading zeros. For "13": the 1 gives digit 0
// (skipped) with carry 1, then 13 gives 6, so the result is "6". "1" gives "0".
std::string RefHalf(const std::string& digits)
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

// For example, a word with number "7.1.2" becomes "word [7.1.2]".
std::string RefWithNumber(const std::string& word, bool withNumbers, const std::string& number)
{
    return withNumbers ? word + " [" + number + "]" : word;
}

// Checks each '/'-separated part for an exact match. "A/B" holds "B" but not "A/". The loop
// condition also checks the empty part after a trailing '/'.
bool RefHoldsText(const std::string& value, const std::string& text)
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

// When merging, a text is appended after '/' unless the value already holds it. Since Written then
// holds only the proband, every way a person is reached adds its text once.
void RefStore(TRefRun& run, int32_t person, const std::string& text)
{
    const std::string number = std::to_string(person);
    if (run.Merge && run.RelationFile != nullptr) {
        if (run.Written.Contains(number))
            return;
        const std::string value = run.RelationFile->ReadString("Anchestors", number, std::string());
        if (value.empty())
            run.RelationFile->WriteString("Anchestors", number, text);
        else if (!RefHoldsText(value, text))
            run.RelationFile->WriteString("Anchestors", number, value + "/" + text);
        return;
    }
    // Outside merging, a person already written is skipped, so the first text stays.
    if (!run.Written.Add(number))
        return;
    if (run.Output != nullptr)
        run.Output->Add(text + "=" + number);
    else if (run.RelationFile != nullptr)
        run.RelationFile->WriteString("Anchestors", number, text);
}

template <typename Word>
void RefName(TRefRun& run, int32_t person, Word&& word, const std::string& number)
{
    // This check comes before building the word, so named persons cost no text lookup. An empty
    // word leaves the person unnamed for later walks.
    if (run.Written.Contains(std::to_string(person)))
        return;
    const std::string text = word();
    if (!text.empty())
        RefStore(run, person, RefWithNumber(text, run.WithNumbers, number));
}

template <typename Word, typename WalkOn>
void RefInTurn(TRefRun& run, const std::vector<int32_t>& relatives, int32_t firstPosition, const std::string& path,
               Word&& word, WalkOn&& walkOn)
{
    // Positions count every relative, including those already named. Each relative's path is the
    // parent path plus ".position", e.g. "1.1" plus position 2 gives "1.1.2".
    int32_t position = firstPosition;
    for (const int32_t relative : relatives) {
        const std::string relativePath = path + "." + std::to_string(position++);
        RefName(run, relative, [&] { return word(RefSexOf(run, relative)); }, relativePath);
        walkOn(relative, relativePath);
    }
}

void RefChildren(TRefRun& run, int32_t person, std::vector<int32_t>& list, TRefSet& cache)
{
    // The key always ends in 4, so it depends only on the person.
    const std::string key = RefKey("GC_", {person, 4});
    if (const std::vector<int32_t>* cached = cache.List(key)) {
        list.insert(list.end(), cached->begin(), cached->end());
        return;
    }
    std::vector<int32_t> found;
    for (const std::vector<int32_t>& members : RefFamiliesOf(run, person)) {
        for (std::size_t i = 2; i < members.size(); ++i) {
            const int32_t child = members[i];
            int32_t father = 0;
            int32_t mother = 0;
            // A child counts only if its own parent record names this person. A step-child listed
            // in a foreign family is therefore skipped. Children found in two families are not
            // merged.
            if (child <= 0 || !RefParentsOf(run, child, father, mother) || (father != person && mother != person))
                continue;
            found.push_back(child);
        }
    }
    list.insert(list.end(), found.begin(), found.end());
    cache.AddList(key, std::move(found));
}

void RefSiblings(TRefRun& run, int32_t person, std::vector<int32_t>& list)
{
    const std::string key = RefKey("SI_", {person});
    if (const std::vector<int32_t>* cached = run.SiblingCache.List(key)) {
        list.insert(list.end(), cached->begin(), cached->end());
        return;
    }
    std::vector<int32_t> found;
    int32_t father = 0;
    int32_t mother = 0;
    if (RefParentsOf(run, person, father, mother)) {
        // Half-siblings through either parent are included. Duplicates and the person are dropped,
        // so a full sibling appears once.
        for (const int32_t parent : {father, mother}) {
            if (parent == 0)
                continue;
            for (const std::vector<int32_t>& members : RefFamiliesOf(run, parent)) {
                for (std::size_t i = 2; i < members.size(); ++i) {
                    const int32_t child = members[i];
                    int32_t f = 0;
                    int32_t m = 0;
                    if (child <= 0 || child == person || !RefParentsOf(run, child, f, m) ||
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

void RefNephews(TRefRun& run, int32_t person, int32_t generation, int32_t siblingGeneration, int32_t downLimit,
                int32_t upLimit, int32_t firstChildPosition, const std::string& path)
{
    // generation counts the steps below the sibling. The walk stops once it passes downLimit.
    if (generation > downLimit)
        return;
    if (!run.Visited.Add(RefKey("N_", {person, generation, siblingGeneration, downLimit, upLimit})))
        return;
    ++generation;
    std::vector<int32_t> children;
    // Children here are cached in Visited under "GC_" keys. RefDescendants uses ChildCache
    // instead. The prefixes keep them apart from the visit keys.
    RefChildren(run, person, children, run.Visited);
    RefInTurn(
        run, children, firstChildPosition, path,
        [&](int32_t sex) { return NephewRelationWord(sex, generation, siblingGeneration); },
        [&](int32_t child, const std::string& childPath) {
            RefNephews(run, child, generation, siblingGeneration, downLimit, upLimit, 1, childPath);
        });
}

void RefSiblingWalk(TRefRun& run, int32_t person, int32_t generation, int32_t downLimit, int32_t upLimit,
                    int32_t firstSiblingPosition, const std::string& path)
{
    if (generation > upLimit)
        return;
    if (!run.Visited.Add(RefKey("U_", {person, generation, downLimit, upLimit})))
        return;
    // Siblings are named by the generation above the person, and each sibling's descendants are
    // then walked as nephews of that generation.
    ++generation;
    std::vector<int32_t> siblings;
    RefSiblings(run, person, siblings);
    RefInTurn(
        run, siblings, firstSiblingPosition, path, [&](int32_t sex) { return SiblingRelationWord(generation, sex); },
        [&](int32_t sibling, const std::string& siblingPath) {
            RefNephews(run, sibling, 0, generation, downLimit, upLimit, 1, siblingPath);
        });
}

void RefAncestors(TRefRun& run, int32_t person, int32_t generation, int32_t downLimit, int32_t upLimit,
                  bool withSiblings, const std::string& fatherNumber, int32_t ownSiblingPosition)
{
    if (generation > upLimit)
        return;
    // The _Yes/_No suffix keeps the first walk without siblings from blocking the second walk with
    // them.
    std::string key = RefKey("P_", {person, generation, downLimit, upLimit});
    key += withSiblings ? "_Yes" : "_No";
    if (!run.Visited.Add(key))
        return;
    ++generation;
    int32_t father = 0;
    int32_t mother = 0;
    if (!RefParentsOf(run, person, father, mother))
        return;
    // The person's own number is the father's number halved. With the statistics' fatherNumber "2"
    // the proband is "1", so the proband's siblings get the paths "1.2", "1.3", and so on.
    const std::string ownPath = RefHalf(fatherNumber);
    const auto walkParent = [&](int32_t parent, int32_t sex, const std::string& number) {
        if (parent == 0)
            return;
        RefName(run, parent, [&] { return ParentRelationWord(generation, sex); }, number);
        // This runs once per known parent, but the second call finds its "U_" key already visited
        // and returns at once.
        if (withSiblings)
            RefSiblingWalk(run, person, generation - 1, downLimit, upLimit, ownSiblingPosition + 1, ownPath);
        // Recursion passes 0 as the sibling position, so the siblings of ancestors are numbered
        // from 1. Only the proband's own siblings start at 2, after the proband's ".1".
        RefAncestors(run, parent, generation, downLimit, upLimit, withSiblings, KekuleDouble(number), 0);
    };
    walkParent(father, 1, fatherNumber);
    // The mother's number is the father's number plus one.
    walkParent(mother, 2, KekuleAdd(fatherNumber, "1"));
}

void RefDescendants(TRefRun& run, int32_t person, int32_t generation, int32_t downLimit, int32_t upLimit,
                    int32_t firstChildPosition, const std::string& path)
{
    if (generation > downLimit)
        return;
    if (!run.Visited.Add(RefKey("C_", {person, generation, downLimit, upLimit})))
        return;
    ++generation;
    std::vector<int32_t> children;
    RefChildren(run, person, children, run.ChildCache);
    RefInTurn(
        run, children, firstChildPosition, path, [&](int32_t sex) { return ChildRelationWord(generation, sex); },
        [&](int32_t child, const std::string& childPath) {
            RefDescendants(run, child, generation, downLimit, upLimit, 1, childPath);
        });
}

// The three walks with the given limits, as each pass made them.
void RefWalks(TRefRun& run, int32_t proband, int32_t downLimit, int32_t upLimit, const std::string& fatherNumber,
              const std::string& childPath)
{
    RefAncestors(run, proband, 0, downLimit, upLimit, false, fatherNumber, 1);
    RefDescendants(run, proband, 0, downLimit, upLimit, 1, childPath);
    RefAncestors(run, proband, 0, downLimit, upLimit, true, fatherNumber, 1);
}

// The relationship command's run without a progress window.
void RefRelationFile(TTavloImport& binding, const std::string& fileName, const TRelationOptions& options)
{
    // Both limits are clamped to the range 0 to 23.
    const int32_t up = std::clamp(options.UpLimit, 0, 23);
    const int32_t down = std::clamp(options.DownLimit, 0, 23);
    const int64_t start = options.StartNumber;
    TIniFile file(fileName);
    file.BeginUpdate();
    file.EraseSection("Anchestors");
    // The proband is written first and added to Written, so no walk can overwrite it.
    file.WriteString("Anchestors", std::to_string(options.Proband),
                     RefWithNumber(NLSObject.GetText("CommonTXT", "MySelfForAncestor", "Ich selbst"),
                                   options.WithNumbers, std::to_string(start) + ".1"));
    TRefRun run(binding);
    run.Merge = options.Merge;
    run.WithNumbers = options.WithNumbers;
    run.RelationFile = &file;
    run.Written.Add(std::to_string(options.Proband));
    const std::string ownPath = std::to_string(start) + ".1";
    // A negative start number is treated as 0.
    const std::string fatherOfStart = KekuleDouble(std::to_string(std::max<int64_t>(start, 0)));
    if (options.Merge) {
        RefWalks(run, options.Proband, down, up, fatherOfStart, ownPath);
    } else {
        // Each pass w walks with limits min(w, limit). For up 2 and down 5 the passes use (down,
        // up) = (0,0), (1,1), (2,2), (3,2), (4,2), (5,2), so nearer relatives are named before
        // farther ones.
        for (int32_t w = 0; w <= std::max(up, down); ++w)
            RefWalks(run, options.Proband, std::min(w, down), std::min(w, up), fatherOfStart, ownPath);
    }
    // EndUpdate writes the file. ASSERT_TRUE returns from this void function if it fails.
    ASSERT_TRUE(file.EndUpdate());
    ForgetRelationTexts();
}

// The statistics' list lines.
std::vector<std::string> RefStatisticsLines(TTavloImport& binding, int32_t proband, int32_t up, int32_t down)
{
    TStringObjectList lines;
    TRefRun run(binding);
    run.Output = &lines;
    run.Written.Add(std::to_string(proband));
    for (int32_t pass = 0; pass <= std::max(up, down); ++pass)
        RefWalks(run, proband, std::min(pass, down), std::min(pass, up), "2", "");
    return lines.Texts();
}

// ---- Generated data spaces ----------------------------------------------------

// About persons persons over some twelve generations: a few founding
// couples, families with none to five children, marriages between cousins
// and other relatives (the pedigree collapses), one-parent families, second
// marriages with children of their own, a child listed in a family that is
// not its own, persons entered twice, sexes missing or X, several NAME
// records, a shared NOTE, and, for some seeds, a founder recorded as the
// child of a late family (a line that leads back into itself).
std::string GeneratedSpace(uint32_t seed, int32_t persons)
{
    std::mt19937 rng(seed);
    const char* const given[] = {"Anna", "Berta", "Carl", "Dora", "Emil", "Frieda", "Georg", "Hanna"};
    const char* const surnames[] = {"Adler", "Becker", "Cramer", "Dietz", "Engel", "Fuchs", "Graf"};
    struct Person {
        std::string Name;
        std::string Sex;
        std::vector<int32_t> Famc, Fams;
    };
    struct Family {
        int32_t Husband = 0, Wife = 0;
        std::vector<int32_t> Children;
    };
    std::vector<Person> people;
    std::vector<Family> families;
    // pick(n) returns an index from 0 to n−1. Person and family ids are 1-based, since each is the
    // list size right after the push.
    const auto pick = [&](uint32_t n) { return static_cast<int32_t>(rng() % n); };
    const auto addPerson = [&](const std::string& surname, const std::string& sex) {
        people.push_back({std::string(given[pick(std::size(given))]) + " /" + surname + "/", sex, {}, {}});
        return static_cast<int32_t>(people.size());
    };
    const auto addFamily = [&](int32_t husband, int32_t wife) {
        families.push_back({husband, wife, {}});
        const auto f = static_cast<int32_t>(families.size());
        if (husband)
            people[husband - 1].Fams.push_back(f);
        if (wife)
            people[wife - 1].Fams.push_back(f);
        return f;
    };
    const auto addChild = [&](int32_t f, int32_t child) {
        families[f - 1].Children.push_back(child);
        people[child - 1].Famc.push_back(f);
    };
    const auto randomSex = [&] {
        const int32_t r = pick(20);
        // r = 0 gives no sex (no SEX line), 1 gives X, 2 to 10 give M and 11 to 19 give F.
        return r == 0 ? std::string() : r == 1 ? std::string("X") : r < 11 ? std::string("M") : std::string("F");
    };

    std::vector<int32_t> generation;
    for (int i = 0; i < 3; ++i)
        generation.push_back(addFamily(addPerson(surnames[i], "M"), addPerson(surnames[i + 3], "F")));
    std::vector<int32_t> unmarried; // of earlier generations, for marriages across them
    // Generations are added until the person count is reached or no family is left to have
    // children.
    while (static_cast<int32_t>(people.size()) < persons && !generation.empty()) {
        std::vector<int32_t> children;
        for (const int32_t f : generation) {
            const int32_t count = pick(6);
            for (int32_t k = 0; k < count && static_cast<int32_t>(people.size()) < persons; ++k) {
                const int32_t child = addPerson(surnames[pick(std::size(surnames))], randomSex());
                addChild(f, child);
                children.push_back(child);
            }
        }
        std::shuffle(children.begin(), children.end(), rng);
        std::vector<int32_t> next;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const int32_t child = children[i];
            // kind 0 to 1 stays unmarried. 2 to 4 marries the next shuffled child. 5 marries an
            // earlier unmarried relative. 6 to 8 marries a newcomer. When kind 2 to 5 finds no
            // partner, it falls to a newcomer as well.
            const int32_t kind = pick(10);
            if (kind < 2) {
                unmarried.push_back(child);
                continue;
            }
            int32_t partner = 0;
            if (kind < 5 && i + 1 < children.size()) {
                partner = children[++i]; // cousins, siblings-in-law: the pedigree collapses
            } else if (kind == 5 && !unmarried.empty()) {
                const std::size_t at = static_cast<std::size_t>(pick(static_cast<uint32_t>(unmarried.size())));
                partner = unmarried[at]; // a relative of an earlier generation
                unmarried.erase(unmarried.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (kind < 9) {
                partner = addPerson(surnames[pick(std::size(surnames))], pick(2) ? "M" : "F");
            }
            // kind 9: a one-parent family
            const bool husband = people[child - 1].Sex != "F";
            next.push_back(husband ? addFamily(child, partner) : addFamily(partner, child));
            if (pick(8) == 0) // a second marriage, also one-parent
                next.push_back(husband ? addFamily(child, pick(3) ? 0 : addPerson("Graf", "F"))
                                       : addFamily(pick(3) ? 0 : addPerson("Graf", "M"), child));
        }
        generation = std::move(next);
    }
    // Persons entered twice: the same name and parents, a record of its own.
    const auto firstCount = static_cast<int32_t>(people.size());
    // Every 23rd person from 5 on who has parents gets a copy. The copy has the same name and sex,
    // no family of its own, and is a child of the original's first family.
    for (int32_t p = 5; p <= firstCount; p += 23)
        if (!people[p - 1].Famc.empty()) {
            const Person copy = people[p - 1];
            people.push_back({copy.Name, copy.Sex, {}, {}});
            addChild(copy.Famc[0], static_cast<int32_t>(people.size()));
        }
    // Children listed in a foreign family too (a step-child): the family
    // holds them, their own parents are elsewhere.
    std::vector<std::pair<int32_t, int32_t>> foreign;
    // The foreign families appear only as extra CHIL lines. The person gets no FAMC for them.
    for (int32_t p = 11; p <= firstCount; p += 37)
        if (!people[p - 1].Famc.empty() && families.size() > 1) {
            const int32_t f = 1 + pick(static_cast<uint32_t>(families.size()));
            if (f != people[p - 1].Famc[0])
                foreign.emplace_back(f, p);
        }
    // A founder recorded as the child of a late family: the ancestors of
    // that family's children lead back into themselves.
    if (seed % 2 == 1 && families.size() > 10)
        addChild(static_cast<int32_t>(families.size()) - 3, 1);

    std::string t = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
    for (std::size_t i = 0; i < people.size(); ++i) {
        const Person& p = people[i];
        t += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + p.Name + "\n";
        // Every ninth person gets a second NAME record, with the given name and a tab separator.
        if (i % 9 == 0)
            t += "1 NAME\t" + p.Name.substr(0, p.Name.find(' ')) + " /Geborene/\n2 TYPE birth\n";
        if (!p.Sex.empty())
            t += "1 SEX " + p.Sex + "\n";
        t += "1 BIRT\n2 DATE " + std::to_string(1500 + static_cast<int>(i) / 2) + "\n";
        if (i % 11 == 0)
            t += "1 NOTE @N1@\n";
        for (const int32_t f : p.Famc)
            t += "1 FAMC @F" + std::to_string(f) + "@\n";
        for (const int32_t f : p.Fams)
            t += "1 FAMS @F" + std::to_string(f) + "@\n";
    }
    for (std::size_t i = 0; i < families.size(); ++i) {
        const Family& f = families[i];
        t += "0 @F" + std::to_string(i + 1) + "@ FAM\n";
        if (f.Husband)
            t += "1 HUSB @I" + std::to_string(f.Husband) + "@\n";
        if (f.Wife)
            t += "1 WIFE @I" + std::to_string(f.Wife) + "@\n";
        for (const int32_t c : f.Children)
            t += "1 CHIL @I" + std::to_string(c) + "@\n";
        // A family's foreign children follow its own children.
        for (const auto& [family, child] : foreign)
            if (family == static_cast<int32_t>(i + 1))
                t += "1 CHIL @I" + std::to_string(child) + "@\n";
    }
    t += "0 @N1@ NOTE Aus dem Kirchenbuch\n1 CONT der Gemeinde\n0 TRLR\n";
    return t;
}

// Generations each way, merging, numbers and start numbers; without
// numbers the texts of different ways coincide more often.
const std::vector<TRelationOptions> AllWays{
    {.UpLimit = 23, .DownLimit = 23, .Merge = false, .WithNumbers = true},
    {.UpLimit = 23, .DownLimit = 23, .Merge = true, .WithNumbers = true},
    {.UpLimit = 23, .DownLimit = 23, .Merge = false, .WithNumbers = false},
    {.UpLimit = 23, .DownLimit = 23, .Merge = true, .WithNumbers = false},
    {.UpLimit = 0, .DownLimit = 0, .Merge = false, .WithNumbers = true},
    {.UpLimit = 2, .DownLimit = 5, .Merge = false, .WithNumbers = true, .StartNumber = 7},
    {.UpLimit = 2, .DownLimit = 5, .Merge = true, .WithNumbers = true, .StartNumber = 7},
    {.UpLimit = 6, .DownLimit = 1, .Merge = false, .WithNumbers = true},
};
// The corpus uses fewer ways because its files can be large.
const std::vector<TRelationOptions> CorpusWays{
    {.UpLimit = 23, .DownLimit = 23, .Merge = false, .WithNumbers = true},
    {.UpLimit = 23, .DownLimit = 23, .Merge = true, .WithNumbers = true},
    {.UpLimit = 2, .DownLimit = 5, .Merge = false, .WithNumbers = true, .StartNumber = 7},
};

class RelationshipCalculatorReference : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        // Qt must exist before the base fixture sets up its data space.
        EnsureQtApp();
        TBindingSpaceTest::SetUp();
    }

    std::string FileText(const std::string& name) const
    {
        std::string data;
        return ReadWholeFile(name, data) ? data : std::string("<none>");
    }

    // Runs both ways into files of their own and compares them whole;
    // returns the number of persons named, so a case that names nobody
    // shows.
    std::size_t ExpectSameFile(const TRelationOptions& options, const std::string& what)
    {
        const std::string expected = dir.File("Expected_ANCESTOR.INI");
        const std::string actual = dir.File("Actual_ANCESTOR.INI");
        RefRelationFile(binding, expected, options);
        EXPECT_EQ(RunRelationWalks(binding, actual, options, nullptr), ERelationRunResult::Done) << what;
        const std::string text = FileText(expected);
        EXPECT_EQ(text, FileText(actual)) << what;
        // Counts the lines of the expected file, including the section header and the proband's
        // own line.
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    std::vector<std::string> Lines(int32_t proband, int32_t up, int32_t down)
    {
        TStringObjectList lines;
        TRelationRun run(binding);
        run.Output = &lines;
        // The proband is marked as written, as the reference's RefStatisticsLines does, so neither
        // run names the proband.
        run.Written.insert(proband);
        EXPECT_TRUE(NameRelatives(run, {.Proband = proband, .DownLimit = down, .UpLimit = up}));
        return lines.Texts();
    }

    // The command's runs of the given ways and the statistics' lines with
    // the limits of the first.
    std::size_t ExpectSameForProband(int32_t proband, const std::vector<TRelationOptions>& ways,
                                     const std::string& what)
    {
        std::size_t named = 0;
        // Each way is taken by value, so setting the proband leaves the shared list unchanged.
        for (TRelationOptions options : ways) {
            options.Proband = proband;
            named += ExpectSameFile(options, what + " proband " + std::to_string(proband) + " up " +
                                                 std::to_string(options.UpLimit) + " down " +
                                                 std::to_string(options.DownLimit) + (options.Merge ? " merging" : "") +
                                                 (options.WithNumbers ? " numbered" : ""));
        }
        EXPECT_EQ(RefStatisticsLines(binding, proband, ways[0].UpLimit, ways[0].DownLimit),
                  Lines(proband, ways[0].UpLimit, ways[0].DownLimit))
            << what << " proband " << proband << " statistics";
        return named;
    }

    // Persons spread over the data space: early ones have many
    // descendants, late ones many ancestors.
    std::vector<int32_t> Probands(int32_t persons, int32_t count)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < count; ++i)
            out.push_back(1 + static_cast<int32_t>(static_cast<int64_t>(persons - 1) * i / std::max(1, count - 1)));
        return out;
    }

    int32_t PersonCount()
    {
        TStringObjectList list;
        binding.GetAllPersonsName(list, 0, -10000, 10000, false);
        // Takes the largest Object value of the name list as the person count.
        int32_t most = 0;
        for (const TStringObjectItem& item : list)
            most = std::max(most, item.Object);
        return most;
    }
};

TEST_F(RelationshipCalculatorReference, GeneratedSpaces)
{
    for (const uint32_t seed : {1u, 2u, 7u, 12u}) {
        // The target is 260 + 40 × (seed mod 5): 300 for seed 1 and 340 for seeds 2, 7 and 12.
        Use(GeneratedSpace(seed, 260 + 40 * static_cast<int32_t>(seed % 5)));
        const int32_t persons = PersonCount();
        // Generation can end early when no families are left, so the space is checked to have more
        // than 200 persons.
        ASSERT_GT(persons, 200) << "seed " << seed;
        std::size_t named = 0;
        for (const int32_t proband : Probands(persons, 6))
            named += ExpectSameForProband(proband, AllWays, "seed " + std::to_string(seed));
        // The walks reach far: most probands have hundreds of relatives.
        EXPECT_GT(named, 1000u) << "seed " << seed;
    }
}

TEST_F(RelationshipCalculatorReference, CorpusFiles)
{
    const std::vector<std::string> files = tavlo::testing::CorpusGedcomFiles(std::string(TAVLO_TESTDATA_DIR) + "/gedcom/");
    if (files.empty())
        GTEST_SKIP() << "GEDCOM corpus not present";
    std::size_t named = 0;
    int32_t space = 0;
    for (const std::string& file : files) {
        // A new data space: the selection finds no files yet, the import
        // writes them.
        bool readOnly = false;
        binding.DsSelect("Korpus" + std::to_string(++space), readOnly);
        // Files that fail to import or replace the data are skipped, as are files with no persons.
        if (!binding.ImpLoadFile(file, false) || !binding.ImpReplace())
            continue;
        const int32_t persons = PersonCount();
        if (persons == 0)
            continue;
        // Small files have fewer than three persons, so the number of probands is capped by the
        // person count.
        for (const int32_t proband : Probands(persons, std::min(persons, 3)))
            named += ExpectSameForProband(proband, CorpusWays, file);
    }
    EXPECT_GT(named, 0u);
}

} // namespace
