// A data space has two names: the stored one (the prefix of its record
// files) and the one the user sees and types. A language file may give a
// data space another name on screen; without an entry both are the same.
// Every list of data spaces shown to the user goes through this pair.
#pragma once

#include <string>

namespace tavlo {

// Stored name to display name ("EnCodeDataSpaces").
std::string DataSpaceDisplayName(const std::string& storedName);
// Display name to stored name ("DeCodeDataSpaces").
std::string DataSpaceStoredName(const std::string& displayName);

} // namespace tavlo
