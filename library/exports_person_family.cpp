// One person or family for the windows: main fields, marriage data, notes,
// complete and raw listings; the persons of a stretch of records or of a
// list of IDs at once.
#include "library/export_frame.h"
#include "library/record_replies.h"
#include "library/tavlo_exports.h"

#include "core/reply_escapes.h"
#include "store/complete_replies.h"
#include "store/family_views.h"
#include "store/person_query.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavlo {
namespace {

// One stretch of a full-text walk; the cache lives over the caller's
// stretches of one walk.
template <typename Walk>
int32_t TextWalkReply(const char* name, const char* text, int32_t matchCase, int32_t fromId, int32_t toId,
                      int32_t maxSeen, int32_t goOn, char* buffer, int32_t size, TCompleteLinesCache& cache,
                      const TDBDefaults*& cacheSpace, Walk&& walkStretch)
{
    // TextWalkReply starts the cache afresh when goOn is 0 or when the data space differs from the
    // one the cache was filled from. Otherwise the cache carries over from the caller's earlier
    // stretch of the same walk.
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        if (goOn == 0 || cacheSpace != &db) {
            cache.Clear();
            cacheSpace = &db;
        }
        // A reversed stretch replies fromId and a count of 0 and forgets the cache, so the next
        // call starts a new walk. For example, fromId 50 and toId 40 give "50" and "0".
        if (toId < fromId) {
            cache.Clear();
            cacheSpace = nullptr;
            TStringList none{std::to_string(fromId), "0"};
            return ReplyCounted(none, '\t', buffer, size);
        }
        // A null search text is searched as an empty text.
        const TFullTextWalk walk = walkStretch(text ? text : "", matchCase != 0, fromId, toId, maxSeen, db.BlockIndex,
                                               db.FieldIndex, db.BlockIDX, cache);
        // The reply is the ID to go on from, the number of records seen, and then the IDs found.
        // For example, Next 120, Seen 3 and Found {101,117} give "120","3","101","117".
        TStringList entries{std::to_string(walk.Next), std::to_string(walk.Seen)};
        for (int32_t id : walk.Found)
            entries.push_back(std::to_string(id));
        return ReplyCounted(entries, '\t', buffer, size);
    });
}

} // namespace
} // namespace tavlo

using namespace tavlo;

extern "C" {

int32_t GGetPersByID(const char* name, int32_t id, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses,
                          [&](TDBDefaults& db) { return SendRecordReply(PersonReply(db, id), buffer, size); });
}

int32_t GGetFamData(const char* name, int32_t id, char* buffer, int32_t size, int32_t withSources)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        return SendRecordReply(FamilyDataReply(db, id, withSources), buffer, size);
    });
}

int32_t GGetPersonsOfStretch(const char* name, int32_t fromId, int32_t toId, int32_t withFamilies, char* buffer,
                             int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        // The whole stretch goes out as one piece.
        const std::string reply = PersonsOfStretchReply(db, fromId, toId, withFamilies != 0);
        return SendReplyPieces({reply}, buffer, size);
    });
}

int32_t GGetPersonsOfIds(const char* name, const int32_t* ids, int32_t count, int32_t withPersons,
                         int32_t withPartners, char* buffer, int32_t size)
{
    // The count and the pointer are checked before the space is entered. A count of 0 with a null
    // pointer is allowed.
    if (count < 0 || (count > 0 && ids == nullptr))
        return -1;
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        const std::vector<std::string> texts =
            PersonsOfIdsReply(db, ids, static_cast<std::size_t>(count), withPersons != 0, withPartners != 0);
        // The views point into texts, which lives until SendReplyPieces returns.
        return SendReplyPieces(std::vector<std::string_view>(texts.begin(), texts.end()), buffer, size);
    });
}

int32_t GGetFamiliesOfStretch(const char* name, int32_t fromId, int32_t toId, int32_t withSources, char* buffer,
                              int32_t size)
{
    // A reversed or negative stretch fails with -1 here, where the text walks answer a reversed
    // stretch with a reply.
    if (fromId < 0 || toId < fromId)
        return -1;
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        const std::vector<std::string> texts = FamiliesOfStretchReply(db, fromId, toId, withSources);
        return SendReplyPieces(std::vector<std::string_view>(texts.begin(), texts.end()), buffer, size);
    });
}

int32_t GGetPersText(const char* name, int32_t id, char* buffer, int32_t size, int32_t withSources)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        if (!IsRecordIndex(db, id))
            return -1;
        TStringList list;
        if (GetPersText(id, list, db.BlockIndex, db.FieldIndex, db.BlockIDX, withSources) < 0)
            return -1;
        return ReplyCounted(list, '\t', buffer, size);
    });
}

int32_t GGetPersNameValue(const char* name, int32_t id, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        if (!IsRecordIndex(db, id))
            return -1;
        std::string value;
        // The store's result becomes the reply value, and the name text goes to the buffer.
        const int32_t found = GetPersNameValue(id, db.BlockIndex, db.FieldIndex, value);
        if (found < 0)
            return -1;
        CopyReply(value, buffer, size);
        return found;
    });
}

int32_t GGetPersComplete(const char* name, int32_t id, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        if (!IsRecordIndex(db, id))
            return -1;
        TStringList list;
        if (GetPersComplete(id, list, db.BlockIndex, db.FieldIndex, db.BlockIDX) < 0)
            return -1;
        return ReplyCounted(list, '\t', buffer, size);
    });
}


int32_t GFindPersonsWithText(const char* name, const char* text, int32_t matchCase, int32_t fromId, int32_t toId,
                             int32_t maxSeen, int32_t goOn, char* buffer, int32_t size)
{
    // A family's members lie anywhere in the data space: its caption is
    // kept for the whole walk, over the caller's stretches.
    static TCompleteLinesCache cache;
    // Each find keeps its own static cache and space pointer, so a person walk never resets a
    // family walk.
    static const TDBDefaults* cacheSpace = nullptr;
    return TextWalkReply(name, text, matchCase, fromId, toId, maxSeen, goOn, buffer, size, cache, cacheSpace,
                         FindPersonsWithText);
}

int32_t GFindFamiliesWithText(const char* name, const char* text, int32_t matchCase, int32_t fromId, int32_t toId,
                              int32_t maxSeen, int32_t goOn, char* buffer, int32_t size)
{
    // A search text with CR or LF is refused before the space is entered. The person find has no
    // such check.
    if (text && std::string_view(text).find_first_of("\r\n") != std::string_view::npos)
        return -1;
    // The answers of the NOTE records many families name, over the walk.
    static TCompleteLinesCache cache;
    static const TDBDefaults* cacheSpace = nullptr;
    return TextWalkReply(name, text, matchCase, fromId, toId, maxSeen, goOn, buffer, size, cache, cacheSpace,
                         FindFamiliesWithText);
}

int32_t GGetFamComplete(const char* name, int32_t id, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        if (!IsRecordIndex(db, id))
            return -1;
        TStringList list;
        if (GetFamComplete(id, list, db.BlockIndex, db.FieldIndex, db.BlockIDX) < 0)
            return -1;
        return ReplyCounted(list, '\t', buffer, size);
    });
}

int32_t GGetPersGedCom(const char* name, int32_t id, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        // An invalid ID is not an error here: it answers an empty counted list.
        if (IsRecordIndex(db, id) && GetPersGedCom(list, id, db.BlockIndex, db.FieldIndex) < 0)
            return -1;
        return ReplyCounted(list, '\t', buffer, size);
    });
}

int32_t GGetFamGedCom(const char* name, int32_t id, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        if (IsRecordIndex(db, id) && GetFamGedCom(list, id, db.BlockIndex, db.FieldIndex) < 0)
            return -1;
        return ReplyCounted(list, '\t', buffer, size);
    });
}

} // extern "C"
