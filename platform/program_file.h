// The running program's own file.
#pragma once

#include <string>

namespace tavlo::platform {

// Full path of the running program; empty when the system does not tell it.
std::string ProgramFile();

// True when the path names the running program's file (links followed).
bool IsProgramFile(const std::string& path);

} // namespace tavlo::platform
