// Linux stand-ins for the Windows services the program uses.
#pragma once

#include <string>

namespace tavlo::platform {

// The folder that holds the running program, with a trailing separator.
std::string ProgramFolder();

} // namespace tavlo::platform
