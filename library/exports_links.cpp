// Parent, spouse and child links.
#include "library/export_frame.h"
#include "library/tavlo_exports.h"

#include "store/family_links.h"
#include "store/person_edits.h"
#include "store/relation_queries.h"

#include <algorithm>

using namespace tavlo;

namespace {

// Runs a link operation; families it creates become known to the markers.
template <typename Work>
int32_t LinkExport(const char* name, Work&& work)
{
    // LinkExport calls DataChanged(false) whatever work returns, even -1. The markers are
    // refreshed only when the number of records differs after the work, for example when a new
    // family record was created.
    return RunSpaceExport(name, ELock::Ignores, [&](TDBDefaults& db) -> int32_t {
        // The record count is taken before the work so that any growth or shrinkage can be seen
        // afterwards. A link that only edits existing records keeps the count and skips
        // UpdateMarkers.
        const std::size_t records = db.BlockIndex.size();
        const int32_t result = work(db);
        if (db.BlockIndex.size() != records)
            db.UpdateMarkers();
        DataChanged(false);
        return result;
    });
}

// The members of a family as the member list gives them: husband, wife ("0"
// when missing), then the children.
std::vector<std::string> Members(TDBDefaults& db, int32_t famId)
{
    std::vector<std::string> list;
    // Family 0 and indices out of range give an empty list. The false asks for the husband before
    // the wife, the same flag that GGetPersIdsByFamId sets from wifeFirst.
    if (famId >= 1 && IsRecordIndex(db, famId))
        GetPersIdsByFamId(list, db.BlockIndex, db.FieldIndex, famId, db.FirstPersBlock, false, db.BlockIDX);
    return list;
}

// A person's own families, as their IDs sorted as texts.
std::vector<std::string> FamiliesOf(TDBDefaults& db, int32_t persId)
{
    std::vector<std::string> list;
    if (IsRecordIndex(db, persId))
        GetFamIdsByPersId(list, db.BlockIndex, db.FieldIndex, persId, db.FirstFamBlock, db.BlockIDX);
    // The family list can hold the person's own ID as text, and that entry is dropped so only
    // families stay.
    list.erase(std::remove(list.begin(), list.end(), std::to_string(persId)), list.end());
    // std::unique removes only neighbouring repeats, so sorting first makes each ID appear once.
    // The sort is by text, so "12" comes before "9".
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// The family of two spouses, either of them possibly 0 ("the family whose
// only spouse is the other"); -1 when there is none.
int32_t FindFamilyOfSpouses(TDBDefaults& db, int32_t a, int32_t b)
{
    const std::string ta = std::to_string(a), tb = std::to_string(b);
    // isSole takes the first two members as the spouse slots. For example, m = {"5","0","7"} with
    // p "5" is true, while {"5","8"} is false because the other slot is filled.
    auto isSole = [&](const std::vector<std::string>& m, const std::string& p) {
        return m.size() >= 2 && ((m[0] == p && m[1] == "0") || (m[1] == p && m[0] == "0"));
    };
    // The person must stand in one of the first two slots. In m = {"5","8","3"}, person "3" sits
    // at index 2, a child, so it does not count as a spouse.
    auto isSpouse = [&](const std::vector<std::string>& m, const std::string& p) {
        const auto it = std::find(m.begin(), m.end(), p);
        return it != m.end() && it - m.begin() < 2;
    };
    int32_t found = -1;
    // With a equal to 0, the search walks b's families. Otherwise it walks a's families.
    const std::vector<std::string> list = a == 0 ? FamiliesOf(db, b) : FamiliesOf(db, a);
    // The second list is needed only when both spouses are given. A family must then appear among
    // the families of both persons.
    const std::vector<std::string> other = a != 0 && b != 0 ? FamiliesOf(db, b) : std::vector<std::string>{};
    for (const auto& fam : list) {
        // Each entry comes from GetFamIdsByPersId as decimal text and is turned back into a record
        // index.
        const int32_t famId = std::stoi(fam);
        const auto m = Members(db, famId);
        // The whole lookup fails at once, even when an earlier family already matched.
        if (m.empty())
            return -1; // a family without members ends the lookup
        bool candidate;
        if (a == 0)
            candidate = isSole(m, tb);
        else if (b == 0)
            candidate = isSole(m, ta);
        else
            candidate = std::find(other.begin(), other.end(), fam) != other.end() && isSpouse(m, ta) &&
                        isSpouse(m, tb);
        // Later matches overwrite earlier ones, so the last match in text order wins. If families
        // "12" and "9" both match, 9 is returned.
        if (candidate)
            found = famId;
    }
    return found;
}

} // namespace

extern "C" {

int32_t GAssignChildToFamily(const char* name, int32_t childId, int32_t famId)
{
    return LinkExport(name, [&](TDBDefaults& db) {
        return AssignChildToFamily(db.BlockIndex, db.FieldIndex, db.BlockIDX, db.FirstPersBlock, db.FirstFamBlock,
                                   childId, famId);
    });
}

int32_t GAssignParentToPerson(const char* name, int32_t persId, int32_t parentId, int32_t famId, const char* sex)
{
    return LinkExport(name, [&](TDBDefaults& db) {
        return AssignParentToPerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, db.FirstPersBlock, db.FirstFamBlock,
                                    persId, parentId, famId, Text(sex));
    });
}

int32_t GAssignSpouseToPerson(const char* name, int32_t persId, int32_t spouseId, const char* sex)
{
    return LinkExport(name, [&](TDBDefaults& db) {
        return AssignSpouseToPerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, db.FirstPersBlock, db.FirstFamBlock,
                                    persId, spouseId, Text(sex));
    });
}

int32_t GReplaceSpouseOfPerson(const char* name, int32_t famId, int32_t oldSpouseId, int32_t newSpouseId)
{
    return LinkExport(name, [&](TDBDefaults& db) {
        return ReplaceSpouseOfPerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, db.FirstPersBlock, db.FirstFamBlock,
                                     famId, oldSpouseId, newSpouseId);
    });
}

int32_t GRemoveParentFromPerson(const char* name, int32_t persId, int32_t parentId)
{
    return LinkExport(name, [&](TDBDefaults& db) {
        return RemoveParentFromPerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, db.FirstPersBlock, db.FirstFamBlock,
                                      persId, parentId);
    });
}

int32_t GRemoveSpouseFromPerson(const char* name, int32_t famId, int32_t persId)
{
    return LinkExport(name, [&](TDBDefaults& db) -> int32_t {
        // Only a family loses a spouse (or, with person 0, its tag).
        if (!IsRecordIndex(db, famId) || db.BlockIndex[static_cast<std::size_t>(famId)].BlockName.view() != "FAM")
            return -1;
        // The store result is passed back as it is. LinkExport still marks the data as changed
        // afterwards.
        const int32_t result = RemoveSpouseFromPerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, db.FirstPersBlock,
                                                      db.FirstFamBlock, famId, persId);
        // When person 0 removes the tag and the call succeeds, the data is marked with
        // DataChanged(true) and the markers are refreshed, even though the record count stayed the
        // same.
        if (persId == 0 && result >= 0) {
            DataChanged(true);
            db.UpdateMarkers();
        }
        return result;
    });
}

int32_t GChangeSpouses(const char* name, int32_t personA, int32_t personB)
{
    return LinkExport(name, [&](TDBDefaults& db) -> int32_t {
        // A lookup that finds nothing ends the call before ChangeSpouses runs.
        const int32_t famId = FindFamilyOfSpouses(db, personA, personB);
        if (famId < 0)
            return -1;
        // Any non-negative store result is reduced to 0.
        return ChangeSpouses(db.BlockIndex, db.FieldIndex, db.BlockIDX, famId) < 0 ? -1 : 0;
    });
}

} // extern "C"
