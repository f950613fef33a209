// Deleting persons, sources, repositories and objects, and the family's own
// data (note, marriage and divorce).
#include "library/export_frame.h"
#include "library/tavlo_exports.h"

#include "store/person_edits.h"
#include "store/person_family_records.h"

using namespace tavlo;

namespace {

// EditExport runs the work under ELock::Ignores. Only a result of 0 or more marks the data as
// changed through DataChanged(false). A negative result is passed back as it came and leaves the
// change mark alone.
template <typename Work>
int32_t EditExport(const char* name, Work&& work)
{
    return RunSpaceExport(name, ELock::Ignores, [&](TDBDefaults& db) -> int32_t {
        const int32_t result = work(db);
        if (result >= 0)
            DataChanged(false);
        return result;
    });
}

} // namespace

extern "C" {

int32_t GDeletePerson(const char* name, int32_t persId)
{
    // Person 0 is refused, like any index out of range and any record whose block name is not
    // "INDI", before DeletePerson ever runs.
    return EditExport(name, [&](TDBDefaults& db) -> int32_t {
        // Only a person is deleted: ID 0 would turn the header into "INDI-".
        if (persId < 0 || static_cast<std::size_t>(persId) >= db.BlockIndex.size() ||
            db.BlockIndex[static_cast<std::size_t>(persId)].BlockName.view() != "INDI")
            return -1;
        // A success always answers 1, whatever non-negative value DeletePerson gave, so EditExport
        // then marks the data as changed.
        if (DeletePerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, persId) < 0)
            return -1;
        // The markers are refreshed only after a deletion that worked, so a refused call leaves
        // them as they were.
        db.UpdateMarkers();
        return 1;
    });
}

int32_t GChangeFamNote(const char* name, int32_t famId, const char* note)
{
    return EditExport(name, [&](TDBDefaults& db) {
        // famId is not checked here. ChangeFamNote alone decides whether the record fits, and its
        // result goes straight back through EditExport.
        return ChangeFamNote(db.BlockIndex, db.FieldIndex, db.BlockIDX, famId, Text(note));
    });
}

int32_t GChangeFamMarriedData(const char* name, int32_t famId, const char* marrDate, const char* marrPlace,
                              const char* marrDate2, const char* marrPlace2, const char* divDate, const char* divPlace,
                              int32_t famOrder)
{
    return EditExport(name, [&](TDBDefaults& db) {
        // The six date and place texts and famOrder reach the store unchanged. A negative result
        // from ChangeFamMarriedData means the data is not marked as changed.
        return ChangeFamMarriedData(db.BlockIndex, db.FieldIndex, db.BlockIDX, famId, Text(marrDate),
                                    Text(marrPlace), Text(marrDate2), Text(marrPlace2), Text(divDate),
                                    Text(divPlace), famOrder);
    });
}

} // extern "C"
