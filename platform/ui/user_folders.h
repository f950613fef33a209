// The per-user base folder of the program's data.
#pragma once

#include <string>

namespace tavlo::platform {

// $XDG_DATA_HOME/Tavlo (as a rule ~/.local/share/Tavlo), without a trailing
// separator; the folder is not created here.
std::string PerUserBaseFolder();

// Tests put the per-user data elsewhere (empty: the real folder).
void SetPerUserBaseFolderOverride(std::string folder);

} // namespace tavlo::platform
