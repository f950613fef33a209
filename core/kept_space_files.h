// What the program keeps beside a data space's two files so that the next
// start is quicker: the mark of files that passed the load's checks, and the
// keys of the surname index. Both describe one version of the files and go
// with them: whoever removes or replaces a data space's files removes these.
#pragma once

#include <string>

namespace tavlo {

// The mark beside a data space: the stamp of its two files from the last
// time they were loaded, passed the load's line check and came through the
// consistency check unchanged. rootPath ends in "/" (or is empty when
// fileName is a whole path without its ending).
std::string CheckedMarkPath(const std::string& rootPath, const std::string& fileName);

// The surname index's keys beside a data space.
std::string NameKeysPath(const std::string& rootPath, const std::string& fileName);

// Removes both; a file that is not there is no error.
void RemoveKeptFiles(const std::string& rootPath, const std::string& fileName);

} // namespace tavlo
