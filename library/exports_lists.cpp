// Name, place, person and family lists, the searches by name and place, and
// renaming a place everywhere.
#include "library/export_frame.h"
#include "library/kept_name_keys.h"
#include "library/tavlo_exports.h"

#include "core/sort_keys.h"
#include "core/utf8.h"
#include "store/consistency_check.h"
#include "store/name_lists.h"

#include <algorithm>
#include <cstring>

using namespace tavlo;


extern "C" {

int32_t GGetNames(const char* name, char* buffer, int32_t size, int32_t sexCode)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        NameKeysOfSpace(db, sexCode, list);
        list = OncePerText(list);
        SortStringListGerman(list);
        return ReplyMeasured(list, '\t', buffer, size);
    });
}

int32_t GGetPlaces(const char* name, char* buffer, int32_t size, int32_t eventCode)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        if (GetPlaces(list, db.BlockIndex, db.FieldIndex, db.FirstPersBlock, db.FirstFamBlock, eventCode) < 0)
            return -1;
        list = OncePerText(list);
        SortStringListGerman(list);
        return ReplyMeasured(list, '\t', buffer, size);
    });
}

int32_t GGetAllPersonsName(const char* name, char* buffer, int32_t size, const char* sexText, int32_t yearFrom,
                           int32_t yearTo, int32_t flag)
{
    // The text found in the caller's buffer is part of the cache key.
    std::string bufferText;
    if (buffer != nullptr && size > 0)
        bufferText.assign(buffer, ::strnlen(buffer, static_cast<std::size_t>(size)));
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TPersonNameCache& cache = Library().PersonNameCache;
        const TPersonNameCacheKey key{Text(name), bufferText, size, Text(sexText), yearFrom, yearTo, flag};
        if (!cache.Valid || !(cache.Key == key)) {
            cache.Clear();
            cache.Reply = GetAllPersonsText(db.BlockIndex, db.FieldIndex, db.FirstPersBlock, Text(sexText), yearFrom,
                                            yearTo, flag > 0);
            cache.Key = key;
            cache.Valid = true;
        }
        return ReplyJoined(cache.Reply, buffer, size);
    });
}

int32_t GGetAllFamilies(const char* name, char* buffer, int32_t size, int32_t yearFrom, int32_t yearTo)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        if (GetAllFamilies(list, db.BlockIndex, db.FieldIndex, db.FirstFamBlock, yearFrom, yearTo) < 0)
            return -1;
        return ReplyMeasured(list, '\t', buffer, size);
    });
}

int32_t GGetPersIdsByName(const char* name, const char* searched, char* buffer, int32_t size, int32_t sexCode)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        if (GetPersIdsByName(list, db.BlockIndex, db.FieldIndex, db.FirstPersBlock, Text(searched), sexCode) < 0)
            return -1;
        // Entries are "sort text TAB ID": the reply alternates sort text and ID.
        return ReplyMeasured(SortedOnce(list), '\t', buffer, size);
    });
}

int32_t GGetPersIdsByPlace(const char* name, const char* place, char* buffer, int32_t size, int32_t eventCode)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        TStringList list;
        if (GetPersIdsByPlace(list, db.BlockIndex, db.FieldIndex, db.FirstPersBlock, db.FirstFamBlock,
                              db.LastPersBlock, db.BlockIDX, Text(place), eventCode) < 0)
            return -1;
        // Each entry ends in its own person's record number: no two are the
        // same, so nothing is left out and the sort alone gives the order.
        return ReplyMeasured(SortedDistinct(std::move(list)), '\t', buffer, size);
    });
}

int32_t GChangePlaces(const char* name, const char* oldPlace, const char* newPlace)
{
    return RunSpaceExport(name, ELock::Ignores, [&](TDBDefaults& db) -> int32_t {
        const int32_t changed = ChangePlaces(db.FieldIndex, Text(oldPlace), Text(newPlace));
        // Renamed in place: no line is appended, the change test still sees it.
        if (changed > 0)
            DataChanged(true);
        return changed;
    });
}

} // extern "C"
