// Parts of stored file names that the pages and copies of an export are
// named after.
#pragma once

#include <string>

namespace tavlo {

// The last element of a stored file name, after its last "/" or "\" (stored
// names come from either system): the name a multimedia file's copy takes
// in an export folder.
std::string LastPathElement(const std::string& fileName);

} // namespace tavlo
