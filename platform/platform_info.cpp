#include "platform/platform_info.h"

#include <climits>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tavlo::platform {

namespace {

std::string& Override()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string ProgramFolder()
{
    if (!Override().empty())
        return Override();
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void SetProgramFolderOverride(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    Override() = std::move(folder);
}

std::string FullNameOfAccountComment(const std::string& comment)
{
    return comment.substr(0, comment.find(','));
}

std::string AccountUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        const std::string fullName = FullNameOfAccountComment(found->pw_gecos ? found->pw_gecos : "");
        if (fullName.find_first_not_of(' ') != std::string::npos)
            return fullName;
        if (found->pw_name)
            return found->pw_name;
    }
    const char* login = ::getlogin();
    return login ? login : std::string();
}

} // namespace tavlo::platform
