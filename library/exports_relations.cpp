// Who belongs to whom: partners, parents, families, members, media,
// godparents and witnesses, and the two direct entries for families.
#include "library/export_frame.h"
#include "library/record_replies.h"
#include "library/tavlo_exports.h"

#include "core/utf8.h"
#include "store/associations.h"
#include "store/complete_replies.h"
#include "store/consistency_check.h"
#include "store/relation_queries.h"

#include <algorithm>

using namespace tavlo;

namespace {

// Runs a list worker over a valid record and sends its entries, counted.
template <typename Worker>
int32_t CountedList(const char* name, int32_t id, char* buffer, int32_t size, Worker&& worker)
{
    // CountedList runs the worker only for a valid record. An invalid ID sends an empty counted
    // list instead of -1.
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        if (IsRecordIndex(db, id) && worker(db, list) < 0)
            return -1;
        return ReplyCounted(list, '\t', buffer, size);
    });
}

} // namespace

extern "C" {

int32_t GGetPartIdsByPersId(const char* name, int32_t id, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses,
                          [&](TDBDefaults& db) { return SendRecordReply(PartnerIdsReply(db, id), buffer, size); });
}

int32_t GGetParentIdsByPersId(const char* name, int32_t id, char* buffer, int32_t size, int32_t motherFirst)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        // An invalid ID answers "0","0", the same as a person with neither parent.
        if (!IsRecordIndex(db, id))
            list = {"0", "0"};
        else if (GetParentIdsByPersId(list, db.BlockIndex, db.FieldIndex, id, db.BlockIDX, motherFirst == 1) < 0)
            return -1;
        return ReplyCounted(list, '\t', buffer, size);
    });
}

int32_t GGetFamIdsByPersId(const char* name, int32_t id, char* buffer, int32_t size, int32_t partnerNetwork)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        return SendRecordReply(FamiliesOfPersonReply(db, id, partnerNetwork), buffer, size);
    });
}

int32_t GGetPersIdsByFamId(const char* name, int32_t id, char* buffer, int32_t size, int32_t wifeFirst)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        // Record 0 is left out along with invalid IDs, and both give an empty list rather than an
        // error.
        if (id >= 1 && IsRecordIndex(db, id) &&
            GetPersIdsByFamId(list, db.BlockIndex, db.FieldIndex, id, db.FirstPersBlock, wifeFirst == 1, db.BlockIDX) <
                0)
            return -1;
        return ReplyCounted(list, '\t', buffer, size);
    });
}

int32_t GGetPartnerIdsByFamId(const char* name, int32_t id, char* buffer, int32_t size, int32_t wifeFirst)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        return SendRecordReply(PartnersReply(db, id, wifeFirst), buffer, size);
    });
}

int32_t GGetPersMultiMedia(const char* name, int32_t id, char* buffer, int32_t size)
{
    return CountedList(name, id, buffer, size, [&](TDBDefaults& db, TStringList& list) {
        return GetPersMultiMedia(id, list, db.BlockIndex, db.FieldIndex, db.BlockIDX);
    });
}

int32_t GGetFamMultiMedia(const char* name, int32_t id, char* buffer, int32_t size)
{
    return CountedList(name, id, buffer, size, [&](TDBDefaults& db, TStringList& list) {
        return GetFamMultiMedia(id, list, db.BlockIndex, db.FieldIndex, db.BlockIDX);
    });
}

int32_t GGetPersGodparent(const char* name, int32_t id, char* buffer, int32_t size)
{
    return CountedList(name, id, buffer, size, [&](TDBDefaults& db, TStringList& list) {
        return GetPersGodparent(db.BlockIndex, db.FieldIndex, db.BlockIDX, id, list);
    });
}

int32_t GGetPersForGodparent(const char* name, int32_t id, char* buffer, int32_t size)
{
    return CountedList(name, id, buffer, size, [&](TDBDefaults& db, TStringList& list) {
        // The godparent holders are found through AssociationHolders(db), while GetPersGodparent
        // above reads the person's own record directly.
        return AssociationHolders(db).GetPersForGodparent(db.BlockIndex, db.FieldIndex, db.BlockIDX, id, list,
                                                           db.FirstPersBlock);
    });
}

int32_t GGetFamWitness(const char* name, int32_t id, char* buffer, int32_t size)
{
    return CountedList(name, id, buffer, size, [&](TDBDefaults& db, TStringList& list) {
        return GetFamWitness(db.BlockIndex, db.FieldIndex, db.BlockIDX, id, list);
    });
}

int32_t GGetPersForWitness(const char* name, int32_t id, char* buffer, int32_t size)
{
    return CountedList(name, id, buffer, size, [&](TDBDefaults& db, TStringList& list) {
        return AssociationHolders(db).GetPersForWitness(db.BlockIndex, db.FieldIndex, db.BlockIDX, id, list,
                                                         db.FirstFamBlock);
    });
}

int32_t GFindFamilyByMembers(const char* name, int32_t childId, int32_t parentA, int32_t parentB)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        // At least one parent must be 1 or more. childId is handed on unchecked.
        if (parentA < 1 && parentB < 1)
            return -1;
        return FindFamilyByMembers(db.BlockIndex, db.FieldIndex, childId, parentA, parentB, db.BlockIDX);
    });
}

int32_t GDeleteFamily(int32_t id, const char* name)
{
    // The result is always 0, whether or not a family was deleted. The data is marked as changed
    // only when DeleteFamily returns exactly 1.
    return RunSpaceExport(name, ELock::Ignores, 0, 0, [&](TDBDefaults& db) -> int32_t {
        if (IsRecordIndex(db, id) && DeleteFamily(id, db.BlockIndex, db.FieldIndex, db.BlockIDX) == 1)
            DataChanged(true);
        return 0;
    });
}

} // extern "C"
