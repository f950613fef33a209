// Linux stand-ins for the Windows services the program uses.
#pragma once

#include <string>

namespace tavlo::platform {

// The folder that holds the running program, with a trailing separator.
std::string ProgramFolder();

// Tests put the program in a folder of their own (empty: the real folder).
// The folder is taken as given and gets a trailing separator.
void SetProgramFolderOverride(std::string folder);

} // namespace tavlo::platform
