// The library's state: the one data space held in memory, its arrays and
// markers, and the rule by which an export loads the data space it names.
#pragma once

#include "store/pair_check.h"
#include "store/record_types.h"

#include <cstdint>
#include <optional>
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

    // The stamp of the two files as the load read them (see SpaceFilesStamp;
    // empty when they changed during the load or could not be examined),
    // and whether those files are known to pass the load's line check and
    // to come through the consistency check unchanged.
    std::string LoadedStamp;
    bool LoadedFilesChecked = false;
    // The check value of the files as loaded, where their save left one.
    std::optional<TPairCheck> LoadedCheck;

    // True while the arrays and markers are exactly what the load read from
    // the files of LoadedStamp: no record appended or written since. False
    // where that cannot be told.
    bool UnchangedSinceLoad() const;

    // Notes that the consistency check went through the arrays as loaded
    // and changed nothing: the files of LoadedStamp pass it, which the mark
    // beside them keeps for the next load.
    void NoteFilesChecked();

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

    // After the arrays were saved over the loaded files: what the load knew
    // of the old files no longer holds.
    void NoteSaved();

private:
    bool ReadArrays(bool everyLineChecked, const TPairMark& mark);

    // What the load left, to compare with later.
    std::size_t loadedIdxSize_ = 0;
    int32_t loadedMarkers_[3] = {0, 0, 0};
};

} // namespace tavlo
