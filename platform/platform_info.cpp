#include "platform/platform_info.h"

#include <climits>
#include <unistd.h>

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

} // namespace tavlo::platform
