#include "store/family_links.h"

#include "store/block_index.h"
#include "store/consistency_check.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/person_family_records.h"
#include "store/person_query.h"
#include "store/record_append.h"
#include "store/record_reading.h"
#include "store/relation_queries.h"

#include <charconv>
#include <string>
#include <vector>

namespace tavlo {

namespace {

// Stands in a new HUSB or WIFE line until the new spouse's identifier is
// written into it.
constexpr std::string_view PlaceholderXref = "@I0@";

bool ValidBlock(const TBlockIndex& blocks, int64_t n)
{
    return n >= 0 && static_cast<uint64_t>(n) < blocks.size();
}

const TBlockRef& Block(const TBlockIndex& blocks, int32_t n)
{
    return blocks[static_cast<std::size_t>(n)];
}

bool IsKind(const TBlockIndex& blocks, int32_t n, std::string_view tag)
{
    return ValidBlock(blocks, n) && Block(blocks, n).BlockName == tag;
}

// A record that a link can name and be named from: of its kind and with an
// identifier.
bool Linkable(const TBlockIndex& blocks, int32_t n, std::string_view tag)
{
    return IsKind(blocks, n, tag) && !Block(blocks, n).Adress.empty();
}

bool LinkablePerson(const TBlockIndex& blocks, int32_t n)
{
    return Linkable(blocks, n, "INDI");
}

bool LinkableFamily(const TBlockIndex& blocks, int32_t n)
{
    return Linkable(blocks, n, "FAM");
}

bool IsSpouseSex(std::string_view sex)
{
    return sex == "M" || sex == "F";
}

void Stamp(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t n)
{
    TFieldRef work = EmptyFieldRef();
    StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(n)], work);
}

// Index of the first level-1 line of the record with the tag, -1 when none.
int32_t FirstLevel1Line(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t n, std::string_view tag)
{
    int32_t found = -1;
    WalkRecordLines(blocks, fields, n, [&](const TFieldRef& f, int32_t i) {
        if (f.Level == 1 && f.FieldName == tag) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

// The record a family link names, -1 for an empty value or one the index
// does not know.
int32_t ResolveLink(const TBlockIDX& blockIDX, std::string_view xref)
{
    return xref.empty() ? -1 : FindBlockByXref(blockIDX, xref);
}

// Blanks every line of the record (with its sub-lines) whose value is the
// identifier.
void BlankRecordLinesNaming(TBlockIndex& blocks, TFieldIndex& fields, int32_t n, std::string_view xref)
{
    for (int32_t i : RecordLines(blocks, fields, n)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != n + 1)
            break;
        if (f.DataStr == xref)
            BlankFieldGroup(fields, i);
    }
}

int32_t ToId(const std::string& text)
{
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() ? value : 0;
}

// The new family's record index, -1 when none can be created.
int32_t NewFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX)
{
    const int32_t n = CreateFamily(blocks, fields, blockIDX);
    if (n < 0)
        return -1;
    return FindBlockByXref(blockIDX, RecordXref(TRecordKind::Family, n));
}

// Whether a family can be created without running out of numbers, so that
// an operation can find out before it changes anything.
bool CanCreateFamily(const TBlockIndex& blocks)
{
    return NextRecordNumber(blocks, TRecordKind::Family) >= 0;
}

// The parent's first family in which it is the only spouse, found through
// its FAMS lines; -1 when there is none.
int32_t LoneParentFamilyOf(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                           int32_t firstPersBlock, int32_t parent)
{
    const std::string self = std::to_string(parent);
    int32_t lone = -1;
    WalkRecordLines(blocks, fields, parent, [&](const TFieldRef& f, int32_t) {
        if (f.Level != 1 || f.FieldName != "FAMS")
            return true;
        const int32_t fam = ResolveLink(blockIDX, f.DataStr.view());
        if (fam < 0)
            return true; // a link that leads nowhere is no lone-parent family
        std::vector<std::string> members;
        GetPersIdsByFamId(members, blocks, fields, fam, firstPersBlock, false, blockIDX);
        if (members.size() >= 2 &&
            ((members[0] == self && members[1] == "0") || (members[1] == self && members[0] == "0"))) {
            lone = fam;
            return false;
        }
        return true;
    });
    return lone;
}

} // namespace

bool LinkChildToFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId, int32_t childId)
{
    if (!LinkableFamily(blocks, famId) || !LinkablePerson(blocks, childId))
        return false;
    TFieldRef work = EmptyFieldRef();
    AddFieldText(blocks, fields, blockIDX, Block(blocks, famId), work, "CHIL", Block(blocks, childId).Adress.view());
    Stamp(blocks, fields, blockIDX, famId);
    ReplaceFieldText(blocks, fields, blockIDX, Block(blocks, childId), work, "FAMC",
                     Block(blocks, famId).Adress.view());
    Stamp(blocks, fields, blockIDX, childId);
    return true;
}

bool LinkSpouseToFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                        int32_t spouseId, std::string_view sex)
{
    if (!IsSpouseSex(sex) || !LinkableFamily(blocks, famId) || !LinkablePerson(blocks, spouseId))
        return false;
    TFieldRef work = EmptyFieldRef();
    AddFieldText(blocks, fields, blockIDX, Block(blocks, famId), work, sex == "M" ? "HUSB" : "WIFE",
                 Block(blocks, spouseId).Adress.view());
    Stamp(blocks, fields, blockIDX, famId);
    AddFieldText(blocks, fields, blockIDX, Block(blocks, spouseId), work, "FAMS",
                 Block(blocks, famId).Adress.view());
    Stamp(blocks, fields, blockIDX, spouseId);
    return true;
}

bool UnlinkPersonAndFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                           std::string_view famXref)
{
    if (!ValidBlock(blocks, persId) || Block(blocks, persId).Adress.empty())
        return false;
    const int32_t famId = ResolveLink(blockIDX, famXref);
    if (!ValidBlock(blocks, famId))
        return false;
    const std::string persXref = Block(blocks, persId).Adress.str();
    const std::string famValue(famXref);
    BlankRecordLinesNaming(blocks, fields, famId, persXref);
    Stamp(blocks, fields, blockIDX, famId);
    BlankRecordLinesNaming(blocks, fields, persId, famValue);
    Stamp(blocks, fields, blockIDX, persId);
    return true;
}

int32_t FindCoupleFamily(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX, int32_t a,
                         int32_t b)
{
    if (a < 1 && b < 1)
        return -1;
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        if (blocks[n].BlockName != "FAM")
            continue;
        const auto fam = static_cast<int32_t>(n);
        std::string husband, wife;
        bool hasHusband = false, hasWife = false;
        WalkRecordLines(blocks, fields, fam, [&](const TFieldRef& f, int32_t) {
            if (f.FieldName == "HUSB") {
                husband = f.DataStr.str();
                hasHusband = true;
            } else if (f.FieldName == "WIFE") {
                wife = f.DataStr.str();
                hasWife = true;
            }
            return !(hasHusband && hasWife);
        });
        const int32_t h = hasHusband ? FindBlockByXref(blockIDX, husband) : 0;
        const int32_t w = hasWife ? FindBlockByXref(blockIDX, wife) : 0;
        if (h == 0 && w == 0)
            continue;
        if ((h == a || h == b) && (w == a || w == b))
            return fam;
    }
    return -1;
}

int32_t ReadParentsOfPerson(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                            int32_t persId, int32_t& father, int32_t& mother)
{
    father = mother = 0;
    std::vector<std::string> parents;
    if (GetParentIdsByPersId(parents, blocks, fields, persId, blockIDX, false) < 0 || parents.size() < 2)
        return -1;
    father = ToId(parents[0]);
    mother = ToId(parents[1]);
    return 0;
}

int32_t AssignChildToFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t /*firstPersBlock*/,
                            int32_t /*firstFamBlock*/, int32_t childId, int32_t famId)
{
    try {
        if (!ValidBlock(blocks, childId) || !ValidBlock(blocks, famId))
            return -1;
        LinkChildToFamily(blocks, fields, blockIDX, famId, childId);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t AssignParentToPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                             int32_t /*firstFamBlock*/, int32_t persId, int32_t parentId, int32_t famId,
                             std::string_view sex)
{
    if (!IsSpouseSex(sex))
        return -1;
    try {
        if (!ValidBlock(blocks, persId) || !ValidBlock(blocks, parentId) || (famId > 0 && !ValidBlock(blocks, famId)))
            return -1;
        if (!LinkablePerson(blocks, persId) || !LinkablePerson(blocks, parentId))
            return 0;

        // The caller names the family in which the parent becomes a spouse;
        // the person's own links stay as they are.
        if (famId > 0) {
            LinkSpouseToFamily(blocks, fields, blockIDX, famId, parentId, sex);
            return 0;
        }

        const int32_t famcLine = FirstLevel1Line(blocks, fields, persId, "FAMC");
        if (famcLine >= 0) {
            const std::string famXref = fields[static_cast<std::size_t>(famcLine)].DataStr.str();
            const int32_t parentsFamily = ResolveLink(blockIDX, famXref);
            int32_t father = 0, mother = 0;
            if (parentsFamily < 0 || ReadParentsOfPerson(blocks, fields, blockIDX, persId, father, mother) < 0)
                return -1;

            int32_t shared = 0;
            if (father != 0 || mother != 0)
                shared = FindCoupleFamily(blocks, fields, blockIDX, parentId, sex == "M" ? mother : father);
            if (shared > 0 && LinkableFamily(blocks, shared)) {
                // The new parent already has a family with the other parent
                // (or heads one alone): the person moves there, the old
                // family keeps its other members.
                UnlinkPersonAndFamily(blocks, fields, blockIDX, persId, famXref);
                LinkChildToFamily(blocks, fields, blockIDX, shared, persId);
                return 0;
            }
            // The new parent takes the place of the present parent of that
            // sex, for every child of the family.
            if (!LinkableFamily(blocks, parentsFamily))
                return -1;
            const int32_t same = sex == "M" ? father : mother;
            if (same != 0)
                UnlinkPersonAndFamily(blocks, fields, blockIDX, same, famXref);
            LinkSpouseToFamily(blocks, fields, blockIDX, parentsFamily, parentId, sex);
            return 0;
        }

        // No parents' family yet: the parent's lone-parent family, or a new one.
        const int32_t lone = LoneParentFamilyOf(blocks, fields, blockIDX, firstPersBlock, parentId);
        if (lone > 0 && LinkableFamily(blocks, lone)) {
            LinkChildToFamily(blocks, fields, blockIDX, lone, persId);
            return 0;
        }
        const int32_t created = NewFamily(blocks, fields, blockIDX);
        if (created < 0)
            return -1;
        LinkChildToFamily(blocks, fields, blockIDX, created, persId);
        LinkSpouseToFamily(blocks, fields, blockIDX, created, parentId, sex);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t RemoveParentFromPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                               int32_t /*firstFamBlock*/, int32_t persId, int32_t parentId)
{
    try {
        if (!ValidBlock(blocks, persId) || !ValidBlock(blocks, parentId))
            return -1;
        if (!LinkablePerson(blocks, persId))
            return 0;
        const int32_t famcLine = FirstLevel1Line(blocks, fields, persId, "FAMC");
        if (famcLine < 0)
            return 0;
        const std::string famXref = fields[static_cast<std::size_t>(famcLine)].DataStr.str();
        const int32_t parentsFamily = ResolveLink(blockIDX, famXref);
        int32_t father = 0, mother = 0;
        if (parentsFamily < 0 || ReadParentsOfPerson(blocks, fields, blockIDX, persId, father, mother) < 0)
            return -1;
        // Someone who is not a parent cannot be taken away; doing so would
        // strip the person of both real parents.
        if (parentId < 1 || (parentId != father && parentId != mother))
            return 0;

        // Where the person goes, settled before anything changes.
        const bool otherParentRemains = (father != 0 && father != parentId) || (mother != 0 && mother != parentId);
        int32_t target = FindCoupleFamily(blocks, fields, blockIDX, 0, father == parentId ? mother : father);
        if (target > 0 && !LinkableFamily(blocks, target))
            target = -1;
        const bool found = target > 0;
        if (!found && otherParentRemains && !CanCreateFamily(blocks))
            return -1;

        UnlinkPersonAndFamily(blocks, fields, blockIDX, persId, famXref);
        if (found) {
            LinkChildToFamily(blocks, fields, blockIDX, target, persId);
            // The remaining parent is the spouse of that family already; this
            // renews the stamps.
            if (father != parentId)
                LinkSpouseToFamily(blocks, fields, blockIDX, target, father, "M");
            else
                LinkSpouseToFamily(blocks, fields, blockIDX, target, mother, "F");
        } else if (otherParentRemains) {
            target = NewFamily(blocks, fields, blockIDX);
            if (target < 0)
                return -1;
            LinkChildToFamily(blocks, fields, blockIDX, target, persId);
            if (father == parentId)
                LinkSpouseToFamily(blocks, fields, blockIDX, target, mother, "F");
            else
                LinkSpouseToFamily(blocks, fields, blockIDX, target, father, "M");
        }

        // The old family, left without children, data and objects, lets go
        // of the parents who have a family of their own; the record stays.
        std::vector<std::string> members;
        GetPersIdsByFamId(members, blocks, fields, parentsFamily, firstPersBlock, false, blockIDX);
        bool childless = members.size() <= 2;
        for (const std::string& m : members)
            if (m == std::to_string(persId))
                childless = false;
        if (childless && FamilyHasNoData(parentsFamily, blocks, fields, blockIDX) &&
            FamilyHasNoMultimedia(parentsFamily, blocks, fields, blockIDX)) {
            if (mother != 0 && FindCoupleFamily(blocks, fields, blockIDX, 0, mother) >= 1)
                UnlinkPersonAndFamily(blocks, fields, blockIDX, mother, famXref);
            if (father != 0 && FindCoupleFamily(blocks, fields, blockIDX, 0, father) >= 1)
                UnlinkPersonAndFamily(blocks, fields, blockIDX, father, famXref);
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t AssignSpouseToPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t /*firstPersBlock*/,
                             int32_t /*firstFamBlock*/, int32_t persId, int32_t spouseId, std::string_view sex)
{
    if (!IsSpouseSex(sex))
        return -1;
    try {
        if (!ValidBlock(blocks, persId) || !ValidBlock(blocks, spouseId))
            return -1;
        if (!LinkablePerson(blocks, persId) || !LinkablePerson(blocks, spouseId))
            return 0;
        const int32_t fam = NewFamily(blocks, fields, blockIDX);
        if (fam < 0)
            return -1;
        // The sex text names the spouse's role; the person takes the other.
        LinkSpouseToFamily(blocks, fields, blockIDX, fam, persId, sex == "M" ? "F" : "M");
        LinkSpouseToFamily(blocks, fields, blockIDX, fam, spouseId, sex);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t ReplaceSpouseOfPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t /*firstPersBlock*/,
                              int32_t /*firstFamBlock*/, int32_t famId, int32_t oldSpouseId, int32_t newSpouseId)
{
    try {
        if (!ValidBlock(blocks, famId) || !ValidBlock(blocks, oldSpouseId) || !ValidBlock(blocks, newSpouseId))
            return -1;
        if (!LinkableFamily(blocks, famId) || !LinkablePerson(blocks, newSpouseId))
            return 0;

        // The spouse line that changes, found before anything changes.
        int32_t spouseLine = -1;
        const auto findSpouseLine = [&] {
            spouseLine = -1;
            WalkRecordLines(blocks, fields, famId, [&](const TFieldRef& f, int32_t i) {
                if (f.Level != 1 || (f.FieldName != "HUSB" && f.FieldName != "WIFE"))
                    return true;
                const bool match = oldSpouseId == 0 ? f.DataStr == PlaceholderXref
                                                    : FindBlockByXref(blockIDX, f.DataStr.view()) == oldSpouseId;
                if (match)
                    spouseLine = i;
                return !match;
            });
        };

        TFieldRef work = EmptyFieldRef();
        if (oldSpouseId == 0) {
            // An empty place: a new spouse line of the new spouse's sex.
            std::vector<std::string> person;
            GetPersByID(person, blocks, fields, newSpouseId);
            const std::string sex = person.size() > piSex ? person[piSex] : std::string();
            if (sex != "M" && sex != "F")
                return 0;
            AddFieldText(blocks, fields, blockIDX, Block(blocks, famId), work, sex == "M" ? "HUSB" : "WIFE",
                         PlaceholderXref);
            Stamp(blocks, fields, blockIDX, famId);
        }
        findSpouseLine();
        if (spouseLine < 0)
            return 0; // the old spouse has no place in the family: nothing to replace

        fields[static_cast<std::size_t>(spouseLine)].DataStr.assign(Block(blocks, newSpouseId).Adress.view());
        Stamp(blocks, fields, blockIDX, famId);

        // Record 0 is the header, never a spouse.
        if (oldSpouseId != 0 && IsKind(blocks, oldSpouseId, "INDI")) {
            WalkRecordLines(blocks, fields, oldSpouseId, [&](const TFieldRef& f, int32_t i) {
                if (f.Level == 1 && f.FieldName == "FAMS" && FindBlockByXref(blockIDX, f.DataStr.view()) == famId) {
                    BlankFieldGroup(fields, i);
                    return false;
                }
                return true;
            });
            Stamp(blocks, fields, blockIDX, oldSpouseId);
        }

        AddFieldText(blocks, fields, blockIDX, Block(blocks, newSpouseId), work, "FAMS",
                     Block(blocks, famId).Adress.view());
        Stamp(blocks, fields, blockIDX, newSpouseId);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t RemoveSpouseFromPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t /*firstPersBlock*/,
                               int32_t /*firstFamBlock*/, int32_t famId, int32_t persId)
{
    try {
        if (!ValidBlock(blocks, famId) || !ValidBlock(blocks, persId))
            return -1;
        if (persId != 0) {
            UnlinkPersonAndFamily(blocks, fields, blockIDX, persId, Block(blocks, famId).Adress.view());
            return 0;
        }
        // Without a person the family itself goes out of use. Only a family:
        // emptying another record's tag and identifier would destroy it.
        DeleteFamily(famId, blocks, fields, blockIDX);
        return 0;
    } catch (...) {
        return -1;
    }
}

} // namespace tavlo
