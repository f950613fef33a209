/*
 * Answers system questions on Linux: the program's folder, whether a picked folder is that folder,
 * the machine's memory figures from /proc/meminfo, and the user's name from the account database.
 * Two function-local statics, the folder override and the memory hook, let tests replace the real
 * answers. ProgramFolder and GlobalMemoryStatus check them first on every call.
 */
#include "platform/platform_info.h"

#include <climits>
#include <filesystem>
#include <system_error>
#include <cmath>
#include <fstream>
#include <sstream>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tavlo::platform {

namespace {

// Empty means no override. SetProgramFolderOverride stores the folder with a trailing '/'.
std::string& Override()
{
    static std::string folder;
    return folder;
}

std::function<TMemoryStatus()>& MemoryStatusHook()
{
    static std::function<TMemoryStatus()> hook;
    return hook;
}

} // namespace

std::string ProgramFolder()
{
    if (!Override().empty())
        return Override();
    char buf[PATH_MAX];
    // readlink writes no terminating zero; n is the length. A failure gives "./".
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    // "/opt/tavlo/bin/tavlo" gives "/opt/tavlo/bin/".
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void SetProgramFolderOverride(std::string folder)
{
    // An empty folder stays empty, so passing "" clears the override.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    Override() = std::move(folder);
}

std::string CanonicalFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::path(folder), error);
    // When resolution fails, only the lexical clean-up of "." and ".." is done.
    if (error)
        path = std::filesystem::path(folder).lexically_normal();
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    // "/home/u/x/" and "/home/u/x" both become "/home/u/x/"; the root stays "/".
    return text == "/" ? text : text + '/';
}

bool IsProgramFolder(const std::string& folder, const std::function<std::string(std::string_view)>& upperCase)
{
    const std::string picked = CanonicalFolder(folder);
    const std::string program = CanonicalFolder(ProgramFolder());
    // With no upperCase function the comparison is exact, letter case included.
    return upperCase ? upperCase(picked) == upperCase(program) : picked == program;
}

TMemoryStatus ParseMemInfo(const std::string& text)
{
    uint64_t totalKb = 0;
    uint64_t availKb = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        unsigned long long value = 0;
        // Lines that do not start with a name and a number are ignored.
        if (!(fields >> name >> value))
            continue;
        if (name == "MemTotal:")
            totalKb = value;
        else if (name == "MemAvailable:")
            availKb = value;
    }
    if (availKb > totalKb)
        availKb = totalKb;
    TMemoryStatus status;
    status.TotalPhys = totalKb * 1024;
    status.AvailPhys = availKb * 1024;
    // With MemTotal 8000000 kB and MemAvailable 2000000 kB the load is 75. A zero total leaves the
    // load at 0 and avoids a division by zero.
    if (totalKb > 0)
        status.MemoryLoad = static_cast<uint32_t>(
            std::lround(100.0 * static_cast<double>(totalKb - availKb) / static_cast<double>(totalKb)));
    return status;
}

TMemoryStatus GlobalMemoryStatus()
{
    if (MemoryStatusHook())
        return MemoryStatusHook()();
    std::ifstream file("/proc/meminfo");
    std::ostringstream text;
    text << file.rdbuf();
    return ParseMemInfo(text.str());
}

void SetMemoryStatusHook(std::function<TMemoryStatus()> hook)
{
    MemoryStatusHook() = std::move(hook);
}

std::string FullNameOfAccountComment(const std::string& comment)
{
    return comment.substr(0, comment.find(','));
}

std::string AccountUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 when it has no limit; 16384 bytes is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        const std::string fullName = FullNameOfAccountComment(found->pw_gecos ? found->pw_gecos : "");
        // A full name of only blanks is passed over for the login name; getlogin is the last
        // resort.
        if (fullName.find_first_not_of(' ') != std::string::npos)
            return fullName;
        if (found->pw_name)
            return found->pw_name;
    }
    const char* login = ::getlogin();
    return login ? login : std::string();
}

} // namespace tavlo::platform
