// The surname index's keys of a data space, kept in a small file beside its
// two files so that a later start lists the surnames without reading the
// lines of every person. The file carries the stamp of the files it was made
// from (the same text as the checked mark) and is used only while the
// loaded records are exactly those files' own and passed the checks; any
// doubt about it means the keys are made from the records again.
#pragma once

#include "library/db_defaults.h"
#include "store/name_lists.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

// What the keys were made from besides the stamp: the number of records and
// lines and the first person, which a load of the same files gives again.
struct TNameKeysShape {
    uint64_t Records = 0;
    uint64_t Lines = 0;
    int32_t FirstPersBlock = 0;
};

// Writes the keys of every sex filter through a temporary file; a file that
// cannot be written only means that the next start makes the keys again.
void WriteNameKeys(const std::string& path, const std::string& stamp, const TNameKeysShape& shape,
                   const std::array<std::vector<std::string>, kNameKeyGroups>& keys);

// The keys of the sex filter (0 to 4) from the file when it is whole, names
// exactly this stamp, program version and shape; false (keys unchanged)
// otherwise.
bool ReadNameKeys(const std::string& path, const std::string& stamp, const TNameKeysShape& shape, int32_t sexFilter,
                  std::vector<std::string>& keys);

// GetNamesOnce on the loaded data space: from the kept file where the
// records are the checked files' own and the file fits them, else from the
// records, keeping them for the next start when the records are those of
// the checked files.
void NameKeysOfSpace(const TDBDefaults& db, int32_t sexFilter, std::vector<std::string>& keys);

} // namespace tavlo
