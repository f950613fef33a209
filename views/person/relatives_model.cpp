/*
 * Collects a proband's relatives through the binding into a TRelationsContent. Build fills the
 * proband label, then ClimbAncestors walks up the parent slots for three generations. At each
 * level it fills the pedigree labels and calls AddSiblingLine for the siblings of the person whose
 * parents it just read. Each sibling's descendants go through AddSiblingDescendants into the
 * side-line list that SidelineList picks from the sibling's level f and generation e, and
 * AddDescendants then files the proband's own children, grandchildren and great-grandchildren.
 * Every read goes through the caches Parents, Families, Members and Person, so a person reached by
 * several paths is read once per builder.
 */
#include "views/person/relatives_model.h"

#include "core/person_caption.h"
#include "core/profiler.h"
#include "core/sort_keys.h"
#include "kernel/family_checks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <algorithm>
#include <cstdlib>

namespace tavlo {

namespace {

// Siblings and children are walked by sex: male, unknown, X, female.
constexpr uint8_t SexOrder[] = {1, 0, 3, 2};

// Looks the key up in the CommonTXT section of the translated texts, falls back to defaultText,
// and returns the result as a UTF-8 std::string.
std::string CommonText(const char* key, const char* defaultText)
{
    return NLSText(QStringLiteral("CommonTXT"), QString::fromLatin1(key), QString::fromUtf8(defaultText)).toStdString();
}

// Starts a profiler section and stops it when the scope ends.
class TProfilerSection {
public:
    explicit TProfilerSection(const char* label) : label_(label) { ProfilerStart(label_); }
    ~TProfilerSection() { ProfilerStop(label_); }
    // Copying is deleted so that each start is matched by exactly one stop.
    TProfilerSection(const TProfilerSection&) = delete;
    TProfilerSection& operator=(const TProfilerSection&) = delete;

private:
    const char* label_;
};

} // namespace

// The order matches ERelationList, so an enumerator indexes these names directly; the view builds
// its widget names from them.
const std::array<const char*, RelationListCount>& RelationListNames()
{
    static const std::array<const char*, RelationListCount> names = {
        "Sibling",           "NeffenNichten",         "GrossNeffenNichten",         "UrGrossNeffenNichten",
        "OnkelTante",        "Cousine",               "NeffenNichtenTwo",           "GrossNeffenNichtenTwo",
        "UrGrossNeffenNichtenTwo", "GrossOnkelTante", "OnkelTanteTwo",              "CousineTwo",
        "NeffenNichtenThree", "GrossNeffenNichtenThree", "UrGrossNeffenNichtenThree", "UrGrossOnkelTante",
        "GrossOnkelTanteTwo", "OnkelTanteThree",      "CousineThree",               "NeffenNichtenFour",
        "GrossNeffenNichtenFour", "UrGrossNeffenNichtenFour", "Childs",             "Enkel",
        "UrEnkel"};
    return names;
}

// Also in ERelationList order; the number in brackets is the degree of kinship shown above each
// list.
const std::array<const char*, RelationListCount>& RelationListHeadings()
{
    static const std::array<const char*, RelationListCount> headings = {
        "(2.°) Geschwister:",
        "(3.°) Neffen/Nichten:",
        "(4.°) Großneffen/Großnichten:",
        "(5.°) Urgroßneffen/Urgroßnichten:",
        "(3.°) Onkel/Tanten:",
        "(4.°) Cousins/Cousinen:",
        "(5.°) Neffen/Nichten 2. Grades:",
        "(6.°) Großneffen/Großnichten 2. Grades:",
        "(7.°) Urgroßneffen/Urgroßnichten 2. Grades:",
        "(4.°) Großonkel/Großtanten:",
        "(5.°) Onkel/Tanten 2. Grades:",
        "(6.°) Cousins/Cousinen 2. Grades:",
        "(7.°) Neffen/Nichten 3. Grades:",
        "(8.°) Großneffen/Großnichten 3. Grades:",
        "(9.°) Urgroßneffen/Urgroßnichten 3. Grades:",
        "(5.°) Urgroßonkel/Urgroßtanten:",
        "(6.°) Großonkel/Großtanten 2. Grades:",
        "(7.°) Onkel/Tanten 3. Grades:",
        "(8.°) Cousins/Cousinen 3. Grades:",
        "(9.°) Neffen/Nichten 4. Grades:",
        "(10.°) Großneffen/Großnichten 4. Grades:",
        "(11.°) Urgroßneffen/Urgroßnichten 4. Grades:",
        "(1.°) Kinder:",
        "(2.°) Enkel:",
        "(3.°) Urenkel:"};
    return headings;
}

// An index here is the slot in TRelationsContent::Labels and in the view's pedigree panels: 0 is
// the proband, 1–2 the parents, 3–6 the grandparents and 7–14 the great-grandparents, with one
// word per generation counted upwards from the proband.
const std::array<const char*, RelationLabelCount>& RelationLabelPaths()
{
    static const std::array<const char*, RelationLabelCount> paths = {
        "",
        "Father",
        "Mother",
        "FatherFather",
        "FatherMother",
        "MotherFather",
        "MotherMother",
        "FatherFatherFather",
        "FatherFatherMother",
        "FatherMotherFather",
        "FatherMotherMother",
        "MotherFatherFather",
        "MotherFatherMother",
        "MotherMotherFather",
        "MotherMotherMother"};
    return paths;
}

// Linear search over the 15 paths; ClimbAncestors stops labelling after three words, so longer
// paths never reach this.
int RelationLabelIndex(const std::string& path)
{
    const auto& paths = RelationLabelPaths();
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (path == paths[i])
            return static_cast<int>(i);
    return -1;
}

// Example: f 2 (a parent's sibling) with e 1 matches e == f - 1 and gives rlCousine, and e 2 gives
// rlNeffenNichtenTwo; f 4 with e 2 matches e == f - 2 with e 2 and gives rlOnkelTanteThree. For f
// 1 only e 1 to 3 have a list.
ERelationList SidelineList(int32_t f, int32_t e)
{
    if (f == 1) {
        switch (e) {
        case 1: return rlNeffenNichten;
        case 2: return rlGrossNeffenNichten;
        case 3: return rlUrGrossNeffenNichten;
        default: return rlNone;
        }
    }
    // Levels outside 1 to 4, and any (f, e) pair not matched below, give rlNone, which
    // AddSidelineRelative ignores.
    if (f < 2 || f > 4)
        return rlNone;
    const auto pick = [f](ERelationList two, ERelationList three, ERelationList four) {
        return f == 2 ? two : f == 3 ? three : four;
    };
    if (e == f)
        return pick(rlNeffenNichtenTwo, rlNeffenNichtenThree, rlNeffenNichtenFour);
    if (e == f + 1)
        return pick(rlGrossNeffenNichtenTwo, rlGrossNeffenNichtenThree, rlGrossNeffenNichtenFour);
    if (e == f + 2)
        return pick(rlUrGrossNeffenNichtenTwo, rlUrGrossNeffenNichtenThree, rlUrGrossNeffenNichtenFour);
    if (e == f - 1)
        return pick(rlCousine, rlCousineTwo, rlCousineThree);
    // Only e 1 and 2 have uncle lists of a higher grade: f 3 with e 1 gives rlOnkelTanteTwo, and f
    // 4 with e 2 gives rlOnkelTanteThree.
    if (e == f - 2)
        return e == 1 ? rlOnkelTanteTwo : e == 2 ? rlOnkelTanteThree : rlNone;
    if (e == f - 3)
        return e == 1 ? rlGrossOnkelTanteTwo : rlNone;
    return rlNone;
}

// Sorts an index array by precomputed keys, so GermanCaseIgnoringKey runs once per entry rather
// than once per comparison. Lists.at throws std::out_of_range for a list index of 25 or more.
std::vector<TRelationEntry> TRelationsContent::SortedList(std::size_t list) const
{
    std::vector<TRelationEntry> sorted = Lists.at(list);
    std::vector<std::string> keys;
    std::vector<std::size_t> order(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        keys.push_back(GermanCaseIgnoringKey(sorted[i].Text));
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<TRelationEntry> result;
    result.reserve(sorted.size());
    for (const std::size_t i : order)
        result.push_back(sorted[i]);
    return result;
}

// Copies the global settings at the moment of the call; the builder keeps this copy, so a setting
// changed afterwards does not reach a running build.
TRelationsSwitches CurrentRelationsSwitches()
{
    TRelationsSwitches s;
    s.SwitchParents = SwitchParents;
    s.ShortNames = ShortNames;
    s.AddPersIDToName = AddPersIDToName;
    s.AncestorCalculated = AncestorCalculated;
    return s;
}

// The binding is held by reference and must outlive the builder.
TRelationsBuilder::TRelationsBuilder(TTavloImport& binding, const TRelationsSwitches& switches)
    : binding_(binding), switches_(switches)
{
}

// The cache keeps failures too: a person whose parents cannot be read gets Ok false and is not
// asked again. The slots hold parent IDs as text, in the order the binding returns under
// SwitchParents, and "0" or an empty slot means no parent.
const TRelationsBuilder::TParents& TRelationsBuilder::Parents(int32_t persId)
{
    auto found = parents_.find(persId);
    if (found != parents_.end())
        return found->second;
    TParents& parents = parents_[persId];
    TStringObjectList list;
    // Fewer than two entries count as no parent information.
    if (binding_.GetParentIdsByPersId(persId, list, switches_.SwitchParents) && list.Count() >= 2) {
        parents.Ok = true;
        parents.Slot[0] = list.Strings(0);
        parents.Slot[1] = list.Strings(1);
    }
    return parents;
}

// Family IDs are parsed with atoi; a failed call caches an empty list.
const std::vector<int32_t>& TRelationsBuilder::Families(int32_t persId)
{
    auto found = families_.find(persId);
    if (found != families_.end())
        return found->second;
    std::vector<int32_t>& families = families_[persId];
    TStringObjectList list;
    if (binding_.GetFamIdsByPersId(persId, list, false, false, switches_.SwitchParents))
        for (const TStringObjectItem& item : list)
            families.push_back(std::atoi(item.Text.c_str()));
    return families;
}

// The collectors and FamilyChildCountText skip the first two entries of this list and treat the
// rest as candidate children.
const std::vector<int32_t>& TRelationsBuilder::Members(int32_t famId)
{
    auto found = members_.find(famId);
    if (found != members_.end())
        return found->second;
    std::vector<int32_t>& members = members_[famId];
    TStringObjectList list;
    if (binding_.GetPersIdsByFamId(famId, list, switches_.SwitchParents))
        for (const TStringObjectItem& item : list)
            members.push_back(std::atoi(item.Text.c_str()));
    return members;
}

// std::map keeps references to its elements valid across later insertions, so a caller may hold
// the returned TPerson while other persons are added to the same cache.
const TRelationsBuilder::TPerson& TRelationsBuilder::Person(int32_t persId)
{
    auto found = persons_.find(persId);
    if (found != persons_.end())
        return found->second;
    TPerson& person = persons_[persId];
    // A slot of "0" or a damaged reference is never read.
    if (persId >= 1 && binding_.GetPersByID(persId, person.Rec)) {
        person.Ok = true;
        person.Text = BuildPersonCaption(person.Rec, true, false, switches_.ShortNames, false, false,
                                         switches_.AddPersIDToName, switches_.AncestorCalculated);
    }
    return person;
}

TRelationsContent TRelationsBuilder::Build(int32_t persId)
{
    // Resetting content_ lets a second Build on the same builder start with empty lists, although
    // the caches stay filled.
    content_ = TRelationsContent{};
    content_.ProbandID = persId;
    const TPerson& proband = Person(persId);
    if (proband.Ok)
        content_.Labels[0] = TRelationEntry{proband.Text + FamilyChildCountText(persId), persId};
    // Both limits are reset on every build, which overrides any value a caller set on these public
    // fields beforehand.
    AncestorLimit = 3;
    DescentLimit = 5;
    {
        TProfilerSection ahnen("GetAhnen");
        {
            TProfilerSection parents("GetParents");
            ClimbAncestors(persId, 0, std::string());
        }
        AddDescendants(persId, 0);
    }
    return content_;
}

// Example: two partner families with 4 and 3 members give n 2 and k (4 - 2) + (3 - 2) = 3, so the
// result is CR LF followed by "2 Familien.  3 Kinder.". With no partner family, n and k are 0 and
// only CR LF is returned.
std::string TRelationsBuilder::FamilyChildCountText(int32_t persId)
{
    // The list is copied because the filter below must not change the cached list.
    std::vector<int32_t> families = Families(persId);
    // Only the families in which the person is a partner count.
    families.erase(std::remove_if(families.begin(), families.end(),
                                  [persId](int32_t famId) { return !IsSpouseInFamily(persId, famId); }),
                   families.end());
    std::string text;
    const std::size_t n = families.size();
    if (n == 1) {
        text = CommonText("EineFamilie", "Eine Familie.");
    } else if (n >= 2) {
        text = std::to_string(n);
        text += ' ';
        text += CommonText("Familien", "Familien.");
    }
    int64_t k = 0;
    for (const int32_t famId : families)
        k += static_cast<int64_t>(Members(famId).size()) - 2;
    // Appended piece by piece: GCC 12 warns falsely on a literal plus a
    // string here.
    if (k == 1) {
        text += ' ';
        text += CommonText("EinKindDot", "Ein Kind.");
    } else if (k >= 2) {
        text += "  ";
        text += std::to_string(k);
        text += ' ';
        text += CommonText("KinderPoint", "Kinder.");
    }
    // Trims spaces at both ends; an empty text stays empty instead of calling substr with npos.
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    return "\r\n" + text;
}

// Each call reads persId's parents, labels them at this level (1 parents, 2 grandparents, 3
// great-grandparents) and files persId's siblings at f = level. Example: a great-grandparent is
// entered with level 3, which becomes 4; it gets no label and no recursion, but AddSiblingLine(it,
// 3) still files its siblings as f 4, rlUrGrossOnkelTante.
void TRelationsBuilder::ClimbAncestors(int32_t persId, int32_t level, const std::string& path)
{
    if (level > AncestorLimit)
        return;
    ++level;
    const TParents& parents = Parents(persId);
    if (!parents.Ok)
        return;
    // Copies: the walk below adds to the cache.
    const std::string parentSlots[2] = {parents.Slot[0], parents.Slot[1]};
    static const char* const words[2] = {"Father", "Mother"};
    for (int slot = 0; slot < 2; ++slot) {
        if (parentSlots[slot] == "0" || parentSlots[slot].empty())
            continue;
        const int32_t parentId = std::atoi(parentSlots[slot].c_str());
        const std::string next = path + words[slot];
        if (level <= 3) {
            const TPerson& parent = Person(parentId);
            if (parent.Ok) {
                const int index = RelationLabelIndex(next);
                if (index >= 0)
                    content_.Labels[static_cast<std::size_t>(index)] = TRelationEntry{parent.Text, parentId};
            }
        }
        {
            TProfilerSection uncles("AddUncleAunt");
            // This runs once for each present parent slot with the same persId; the second run
            // collects the same siblings again, and the NotInList checks drop the repeats.
            AddSiblingLine(persId, level - 1);
        }
        // Recursion stops after the great-grandparents; level 4 is used only for the sibling line
        // above.
        if (level <= 3)
            ClimbAncestors(parentId, level, next);
    }
}

// g is persId's generation above the proband (0 for the proband itself), so f = g + 1 is the
// sibling level that AddSibling and SidelineList expect. Siblings of one sex come from a std::set
// of decimal strings, so they are visited in text order, with "10" before "9".
void TRelationsBuilder::AddSiblingLine(int32_t persId, int32_t g)
{
    if (g > AncestorLimit)
        return;
    const int32_t f = g + 1;
    for (const uint8_t sex : SexOrder) {
        std::set<std::string> siblings;
        CollectSiblingsBySex(persId, siblings, sex);
        for (const std::string& sibling : siblings) {
            const int32_t id = std::atoi(sibling.c_str());
            AddSibling(id, f);
            AddSiblingDescendants(id, 0, f);
        }
    }
}

bool TRelationsBuilder::IsChildOf(int32_t childId, int32_t parentId)
{
    const TParents& parents = Parents(childId);
    const std::string id = std::to_string(parentId);
    return parents.Ok && (parents.Slot[0] == id || parents.Slot[1] == id);
}

// Every family of either parent is searched, so half-siblings through one parent are included, and
// only members whose own parent slots name that parent are kept. The set removes full siblings
// found through both parents, and persId itself is skipped.
void TRelationsBuilder::CollectSiblingsBySex(int32_t persId, std::set<std::string>& list, uint8_t sex)
{
    TProfilerSection section("GetSibling");
    const TParents& parents = Parents(persId);
    if (!parents.Ok)
        return;
    const std::string parentSlots[2] = {parents.Slot[0], parents.Slot[1]};
    for (const std::string& slot : parentSlots) {
        if (slot == "0" || slot.empty())
            continue;
        const int32_t parentId = std::atoi(slot.c_str());
        for (const int32_t famId : Families(parentId)) {
            const std::vector<int32_t> members = Members(famId);
            for (std::size_t i = 2; i < members.size(); ++i) {
                const int32_t x = members[i];
                if (x == persId || !IsChildOf(x, parentId))
                    continue;
                const TPerson& person = Person(x);
                if (person.Ok && person.Rec.Sex == sex)
                    list.insert(std::to_string(x));
            }
        }
    }
}

// This fills a vector, so a child listed in two of the person's families appears twice. The
// NotInList check in AddSidelineRelative and the set in AddDescendants absorb the repeat.
void TRelationsBuilder::CollectChildrenBySex(int32_t persId, std::vector<std::string>& list, uint8_t sex)
{
    const std::vector<int32_t> families = Families(persId);
    for (const int32_t famId : families) {
        const std::vector<int32_t> members = Members(famId);
        for (std::size_t i = 2; i < members.size(); ++i) {
            const int32_t x = members[i];
            if (!IsChildOf(x, persId))
                continue;
            const TPerson& person = Person(x);
            if (person.Ok && person.Rec.Sex == sex)
                list.push_back(std::to_string(x));
        }
    }
}

// A person who cannot be read is left out without notice.
void TRelationsBuilder::AddEntry(int32_t persId, ERelationList list)
{
    const TPerson& person = Person(persId);
    if (person.Ok)
        content_.Lists[static_cast<std::size_t>(list)].push_back(TRelationEntry{person.Text, persId});
}

// Linear scan by ID, so each check costs the current length of the list.
bool TRelationsBuilder::NotInList(int32_t persId, ERelationList list) const
{
    const auto& entries = content_.Lists[static_cast<std::size_t>(list)];
    return std::none_of(entries.begin(), entries.end(), [persId](const TRelationEntry& e) { return e.ID == persId; });
}

// Maps f 1 to 4 to siblings, uncles/aunts, great-uncles/aunts and great-great-uncles/aunts; any
// other f adds nothing.
void TRelationsBuilder::AddSibling(int32_t persId, int32_t f)
{
    static const ERelationList lists[] = {rlSibling, rlOnkelTante, rlGrossOnkelTante, rlUrGrossOnkelTante};
    if (f < 1 || f > 4)
        return;
    const ERelationList list = lists[f - 1];
    if (NotInList(persId, list))
        AddEntry(persId, list);
}

// e counts generations below the sibling. With DescentLimit 5 children are filed at e 1 up to 6,
// and e 6 has a list only for f 4 (rlUrGrossNeffenNichtenFour).
void TRelationsBuilder::AddSiblingDescendants(int32_t persId, int32_t e, int32_t f)
{
    if (e > DescentLimit)
        return;
    TProfilerSection section("AddNephewNiece");
    ++e;
    for (const uint8_t sex : SexOrder) {
        std::vector<std::string> children;
        CollectChildrenBySex(persId, children, sex);
        for (const std::string& child : children) {
            const int32_t id = std::atoi(child.c_str());
            AddSidelineRelative(id, e, f);
            AddSiblingDescendants(id, e, f);
        }
    }
}

void TRelationsBuilder::AddSidelineRelative(int32_t persId, int32_t e, int32_t f)
{
    const ERelationList list = SidelineList(f, e);
    if (list != rlNone && NotInList(persId, list))
        AddEntry(persId, list);
}

// d is the generation below the proband. Only d 1 to 3 are listed, but the walk continues down to
// d 6 without adding anything.
void TRelationsBuilder::AddDescendants(int32_t persId, int32_t d)
{
    if (d > DescentLimit)
        return;
    ++d;
    static const ERelationList lists[] = {rlChilds, rlEnkel, rlUrEnkel};
    for (const uint8_t sex : SexOrder) {
        std::set<std::string> children;
        std::vector<std::string> found;
        CollectChildrenBySex(persId, found, sex);
        // The set orders one sex's children by ID text and drops a child found in two families.
        children.insert(found.begin(), found.end());
        for (const std::string& child : children) {
            const int32_t id = std::atoi(child.c_str());
            if (d <= 3)
                AddEntry(id, lists[d - 1]);
            AddDescendants(id, d);
        }
    }
}

} // namespace tavlo
