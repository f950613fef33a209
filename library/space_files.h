// Data-space names and the files behind them. This is the one place where a
// name given to the library becomes a path.
#pragma once

#include "core/kept_space_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

// The fixed data spaces of the library (GEDCOM import, adding a file, the
// file named on the command line).
extern const char* const kImportSpace;      // "_import_"
extern const char* const kAddTempSpace;     // "GTemp"
extern const char* const kCommandLineSpace; // "GGedComTemp"

// A name that may become part of a path: not empty, no "/" or "\", no "..",
// no control character, not starting with ".".
bool IsUsableSpaceName(const std::string& name);

// A name under which a data space may be created, renamed or duplicated: a
// usable name without "_" (the windows allow letters and "-" only), or one of
// the library's fixed names.
bool IsNewSpaceNameAllowed(const std::string& name);

// The name under which the files of a data space stand in the folder:
// the name itself when both its files exist, else the name of a pair whose
// name equals it without regard to case; empty when there is none. A
// replacement of the pair that a crash interrupted is put right first.
std::string FindSpaceOnDisk(const std::string& rootPath, const std::string& name);

// True when both files of the name exist (exactly or in another case).
bool SpaceFilesExist(const std::string& rootPath, const std::string& name);

// The name under which a data space's files stand or will stand: the name
// found on disk, else the name itself.
std::string SpaceFileName(const std::string& rootPath, const std::string& name);

// Puts two files in place of the pair of the data space target, through the
// store's pair replacement (the old pair goes only when both new files took
// its place; on a failure it comes back). copy false moves the files (they
// are gone from their old names only after the new pair stands), true copies
// them. 1 when done, 0 when the pair could not be replaced (nothing changed).
int32_t ReplaceSpacePair(const std::string& rootPath, const std::string& target, const std::string& blockFrom,
                         const std::string& fieldFrom, bool copy);

// Names of the files in a folder (not recursive), empty on error.
std::vector<std::string> ListFolder(const std::string& folder);

// What tells the two files of a data space as they stand from any other
// state of them: device, inode, size, and the times of the last change of
// content and of the file itself (nanoseconds), of each. A save, a copy, a
// replacement or any write, also one that puts the old modification time
// back, gives another stamp. Empty when a file cannot be examined.
std::string SpaceFilesStamp(const std::string& blockPath, const std::string& fieldPath);

// The head of a file kept beside a data space for the files of the stamp
// (the surname index's keys): the program version, then the stamp.
std::string CheckedMarkText(const std::string& stamp);

} // namespace tavlo
