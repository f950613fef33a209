// The version check's program-wide values.
#pragma once

#include <string>

namespace tavlo {

// Address of the text file that holds the version on offer; a "%s" in it
// becomes the running version without dots. A build setting, empty unless
// the build names a server: then the check reads nothing.
extern std::string VersionFileAddress;

// The downloaded version text as it is compared and shown: without the
// blanks and line breaks around it.
std::string TrimmedVersionText(const std::string& text);

} // namespace tavlo
