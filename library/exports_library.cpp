// Start and end of the library, its folder, and the person-name cache.
#include "library/export_frame.h"
#include "library/tavlo_exports.h"

#include "core/messages.h"

using namespace tavlo;

extern "C" {

int32_t GInit(int32_t a, int32_t b, int32_t c, const char* text)
{
    // A fresh state in the middle of a merge or backup would pull the data
    // space from under it.
    if (Library().InProgramCallback || Library().Released)
        return -1;
    try {
        auto db = std::make_unique<TDBDefaults>();
        db->InitValueA = a;
        db->InitValueB = b;
        db->InitValueC = c;
        db->InitText = Text(text);
        Library().DBDefaults = std::move(db);
        Library().SpaceIsReadOnly = false;
        Library().ChangedInPlace = false;
        Library().ImportRefused = false;
        Library().PersonNameCache.Clear();
        Library().AssociationHolders.Clear();
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t GFree(void)
{
    // The state lives until the process ends.
    return -1;
}

int32_t GReleaseState(void)
{
    TLibraryState& lib = Library();
    lib.Released = true;
    lib.PersonNameCache.Clear();
    lib.AssociationHolders.Clear();
    if (TDBDefaults* db = lib.DBDefaults.get()) {
        // Nothing is written: what the user did not save is given up.
        db->RootPath.clear();
        db->SpaceName.clear();
        db->InitText.clear();
        db->BlockIndex.clear();
        db->FieldIndex.clear();
        db->BlockIDX.clear();
    }
    lib.DBDefaults.reset();
    return 0;
}

int32_t GDatabase(const char* folder, const char*, const char*, const char*)
{
    return RunExport(-1, [&](TDBDefaults& db) {
        db.RootPath = Text(folder);
        // A refused import concerned the import files of the old folder.
        Library().ImportRefused = false;
        return 0;
    });
}

int32_t GClearPersonNameCache(void)
{
    Library().PersonNameCache.Clear();
    Library().AssociationHolders.Clear();
    return 0;
}

void GSetMessageCallback(TavloMessageCallback callback)
{
    if (callback == nullptr)
        SetMessageSink(nullptr);
    else
        SetMessageSink([callback](const std::string& text) { callback(text.c_str()); });
}

} // extern "C"
