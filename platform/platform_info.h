// Linux stand-ins for the Windows services the program uses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavlo::platform {

// The folder that holds the running program, with a trailing separator.
std::string ProgramFolder();

// Tests put the program in a folder of their own (empty: the real folder).
// The folder is taken as given and gets a trailing separator.
void SetProgramFolderOverride(std::string folder);

// The folder with links resolved as far as it exists, "." and ".." taken
// out, and one trailing separator: two ways of naming a folder give one text.
std::string CanonicalFolder(const std::string& folder);

// Whether the folder is the program's own folder (an export must not write
// its files among the program's). Both canonical forms are compared after
// upperCase, since the program may lie on a drive that ignores letter case;
// callers pass the program's UTF-8 upper-casing.
bool IsProgramFolder(const std::string& folder, const std::function<std::string(std::string_view)>& upperCase);

// The computer's memory: physical memory in bytes and the share in use.
struct TMemoryStatus {
    uint64_t TotalPhys = 0;
    uint64_t AvailPhys = 0;
    uint32_t MemoryLoad = 0; // percent, 0 to 100
};

// Reads the text of /proc/meminfo: "MemTotal" and "MemAvailable" (kB, that is
// 1,024 bytes); the load is the used share in percent, rounded to the nearest.
// Missing lines read as 0; available memory never counts above the total.
TMemoryStatus ParseMemInfo(const std::string& text);

// The machine's memory status now (all 0 when /proc/meminfo cannot be read).
TMemoryStatus GlobalMemoryStatus();

// Tests give their own figures (empty: the machine's).
void SetMemoryStatusHook(std::function<TMemoryStatus()> hook);

// The user's name as the account gives it: the full name of the account
// entry (its comment field up to the first ","), else the login name; empty
// when neither can be read.
std::string AccountUserName();

// The part of an account's comment field that names the user: the text
// before the first ",", the rest being room, telephone and the like.
std::string FullNameOfAccountComment(const std::string& comment);

} // namespace tavlo::platform
