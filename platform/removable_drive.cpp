#include "platform/removable_drive.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tavlo::platform {

namespace {

TRemovableDriveQuery& Query()
{
    static TRemovableDriveQuery query;
    return query;
}

std::string FirstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

bool IsRemovableDevice(unsigned major, unsigned minor, const std::string& sysRoot)
{
    namespace fs = std::filesystem;
    // Major 0 is the kernel's number for file systems without a device.
    if (major == 0)
        return false;
    std::error_code ec;
    const fs::path link = fs::path(sysRoot) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
    fs::path device = fs::canonical(link, ec);
    if (ec)
        return false;
    // A partition lies in the folder of its disk and says so by its file "partition".
    if (fs::exists(device / "partition", ec))
        device = device.parent_path();
    const std::string disk = device.filename().string();
    if (disk.empty())
        return false;
    return FirstLine(fs::path(sysRoot) / "block" / disk / "removable") == "1";
}

bool IsRemovableDrive(const std::string& path)
{
    if (Query())
        return Query()(path);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    return IsRemovableDevice(::major(st.st_dev), ::minor(st.st_dev), "/sys");
}

void SetRemovableDriveQuery(TRemovableDriveQuery query)
{
    Query() = std::move(query);
}

} // namespace tavlo::platform
