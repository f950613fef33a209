#include "platform/drive_info.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace tavlo::platform {

namespace {

// Where udev lists the file systems by their UUID, one link per device.
constexpr const char* UuidFolder = "/dev/disk/by-uuid";

uint32_t SerialOfDevice(dev_t device)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(UuidFolder, ec);
    if (ec)
        return 0;
    for (const auto& entry : it) {
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == device)
            return VolumeSerialFromUuid(entry.path().filename().string());
    }
    return 0;
}

} // namespace

uint32_t VolumeSerialFromUuid(const std::string& uuid)
{
    std::vector<uint32_t> digits;
    for (const char c : uuid) {
        if (c >= '0' && c <= '9')
            digits.push_back(static_cast<uint32_t>(c - '0'));
        else if (c >= 'a' && c <= 'f')
            digits.push_back(static_cast<uint32_t>(c - 'a' + 10));
        else if (c >= 'A' && c <= 'F')
            digits.push_back(static_cast<uint32_t>(c - 'A' + 10));
    }
    // NTFS serials have 64 bits; Windows shows their lower half.
    if (digits.size() == 16)
        digits.erase(digits.begin(), digits.begin() + 8);
    // Longer UUIDs are folded group by group of eight digits.
    uint32_t serial = 0;
    uint32_t group = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        group = (group << 4) | digits[i];
        if (i % 8 == 7 || i + 1 == digits.size()) {
            serial ^= group;
            group = 0;
        }
    }
    return serial;
}

uint32_t GetDriveSerialNumber(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return 0;
    // The UUID written when the drive was formatted stays the same wherever
    // the drive is mounted; the kernel's own identity of a FAT drive does not.
    if (const uint32_t serial = SerialOfDevice(st.st_dev))
        return serial;
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0)
        return 0;
    const auto fsid = static_cast<unsigned long long>(vfs.f_fsid);
    return static_cast<uint32_t>(fsid) ^ static_cast<uint32_t>(fsid >> 32);
}

} // namespace tavlo::platform
