// The library's state: the one data space held in memory, its arrays and
// markers, and the rule by which an export loads the data space it names.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>

namespace tavlo {

class TDBDefaults {
public:
    std::string RootPath;  // database folder, with a trailing separator
    std::string SpaceName; // the loaded data space; empty at start
    // The name under which its files stand in RootPath (it may differ from
    // SpaceName in letter case).
    std::string FileName;
    int32_t InitValueA = 0;
    int32_t InitValueB = 0;
    int32_t InitValueC = 0;
    std::string InitText;
    int32_t ImportErrorLine = 0;
    TBlockIndex BlockIndex;
    TFieldIndex FieldIndex;
    int32_t FirstPersBlock = 0;
    int32_t FirstFamBlock = 0;
    int32_t LastPersBlock = 0;
    TBlockIDX BlockIDX;
    int32_t SavedFieldCount = 0;

    // True only after both files of SpaceName were loaded (or the data space
    // was created in memory). Saves and backups refuse while it is false, so
    // the arrays of a failed load are never written over the user's files.
    bool SpaceLoaded = false;

    // Loads the named data space unless it is the loaded one (names compared
    // byte for byte). Returns false when the load failed: the name and the
    // arrays are then cleared. Unsaved changes of the previous data space are
    // dropped; callers save first.
    bool LoadSpaceIfNeeded(const std::string& spaceName);

    // Loads the named data space, also when it is the loaded one.
    bool LoadSpace(const std::string& spaceName);

    // Forgets the loaded data space (name and arrays).
    void Unload();

    // Sets the first and last person and the first family from the records,
    // as a load does; after operations that append records.
    void UpdateMarkers();

    // Paths of the loaded data space's files.
    std::string BlockFile() const;
    std::string FieldFile() const;

    // Writes both arrays of the loaded data space to its files; -1 when no
    // data space is loaded or the write failed (the old files then stay).
    int32_t SaveSpace();
};

} // namespace tavlo
