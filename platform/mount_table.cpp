/*
 * Reads the kernel's mount table, turns each line into a TMountEntry, and keeps the file systems
 * whose device the sysfs tree marks removable, each labelled from the label-link folder or its
 * mount point. The table text comes from the reader set by SetMountTableReader, or else from
 * /proc/self/mountinfo. The folders come from SetDriveRoots, or else from the system defaults.
 * Both settings are function-local statics shared by every later call, and PortableDrives rereads
 * the table on each call.
 */
#include "platform/mount_table.h"
#include "platform/removable_drive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tavlo::platform {

namespace {

namespace fs = std::filesystem;

// The folders SetDriveRoots stores; an empty field makes PortableDrives() use the system folder
// instead.
struct TDriveRoots {
    std::string Sys;
    std::string Labels;
};

TDriveRoots& Roots()
{
    static TDriveRoots roots;
    return roots;
}

TMountTableReader& Reader()
{
    static TMountTableReader reader;
    return reader;
}

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

// The kernel writes blank, tab, newline and backslash as "\ooo".
std::string DecodeOctal(const std::string& field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash counts as an escape only with three octal digits after it: "\040" gives 0*64
        // + 4*8 + 0 = 32, a blank. Any other backslash is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            // Skips the three digits; the loop's ++i then steps past the last one.
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Callers test for -1 to reject a character that is not a hex digit.
    return -1;
}

bool ParseDeviceNumbers(const std::string& field, unsigned& major, unsigned& minor)
{
    const std::size_t colon = field.find(':');
    // Refuses "8:" and ":17" as well as a field without a colon.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= field.size())
        return false;
    char* end = nullptr;
    const unsigned long ma = std::strtoul(field.c_str(), &end, 10);
    // The major must end exactly at the colon, so "8x:17" is refused.
    if (end != field.c_str() + colon)
        return false;
    const unsigned long mi = std::strtoul(field.c_str() + colon + 1, &end, 10);
    // The minor must run to the end of the field: "8:17" gives 8 and 17, "8:17x" is refused.
    if (*end != '\0')
        return false;
    major = static_cast<unsigned>(ma);
    minor = static_cast<unsigned>(mi);
    return true;
}

std::string LabelOf(const TMountEntry& mount, const std::string& labelDir)
{
    std::error_code ec;
    const fs::path source = fs::canonical(mount.Source, ec);
    // A source that is no existing path ("tmpfs") fails to resolve, and only the mount-point
    // fallback is tried.
    if (!ec) {
        // Any directory error ends the search, a missing labelDir included, and the fallback is
        // used.
        for (fs::directory_iterator it(labelDir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code linkError;
            const fs::path target = fs::canonical(it->path(), linkError);
            if (!linkError && target == source)
                return DecodeLabelLinkName(it->path().filename().string());
        }
    }
    // Fallback: "/media/stick/" loses its trailing slash and gives "stick"; "/" keeps its only
    // slash, so rfind finds 0 and the label is empty.
    std::string folder = mount.MountPoint;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

} // namespace

std::vector<TMountEntry> ParseMountInfo(const std::string& text)
{
    std::vector<TMountEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string part; fields >> part;)
            parts.push_back(part);
        // id, parent, major:minor, root, mount point, options, optional
        // fields ..., "-", type, source, super options.
        std::size_t dash = 6;
        while (dash < parts.size() && parts[dash] != "-")
            ++dash;
        // Drops lines with no type and source after the "-", and short lines too.
        if (parts.size() < 6 || dash + 2 >= parts.size())
            continue;
        TMountEntry entry;
        // Lines whose third field is not "major:minor" are skipped, not reported.
        if (!ParseDeviceNumbers(parts[2], entry.Major, entry.Minor))
            continue;
        entry.Root = DecodeOctal(parts[3]);
        entry.MountPoint = DecodeOctal(parts[4]);
        entry.FsType = DecodeOctal(parts[dash + 1]);
        entry.Source = DecodeOctal(parts[dash + 2]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void SetMountTableReader(TMountTableReader reader)
{
    Reader() = std::move(reader);
}

std::vector<TMountEntry> ReadMountTable()
{
    // A non-empty reader replaces the file completely.
    if (Reader())
        return ParseMountInfo(Reader()());
    std::ifstream in("/proc/self/mountinfo");
    std::ostringstream text;
    // If the file cannot be opened, nothing is copied, the text stays empty and no entries result.
    text << in.rdbuf();
    return ParseMountInfo(text.str());
}

std::string DecodeLabelLinkName(const std::string& name)
{
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // "My\x20Stick" becomes "My Stick"; a backslash without "x" and two hex digits stays as it
        // is.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexValue(name[i + 2]) >= 0 &&
            HexValue(name[i + 3]) >= 0) {
            label += static_cast<char>(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3]));
            i += 3;
        } else {
            label += name[i];
        }
    }
    return label;
}

std::vector<TPortableDrive> PortableDrives(const std::string& sysRoot, const std::string& labelDir)
{
    std::vector<TPortableDrive> drives;
    for (const TMountEntry& mount : ReadMountTable()) {
        // Root other than "/" marks a sub-folder bound a second time, so each file system is
        // listed only at its own mount.
        if (mount.Root != "/" || !IsRemovableDevice(mount.Major, mount.Minor, sysRoot))
            continue;
        // For /media/stick labelled STICK on vfat the entry reads: /media/stick "STICK" (vfat).
        drives.push_back({mount.MountPoint + " \"" + LabelOf(mount, labelDir) + "\" (" + mount.FsType + ")",
                          mount.MountPoint});
    }
    return drives;
}

std::vector<TPortableDrive> PortableDrives()
{
    const TDriveRoots& roots = Roots();
    return PortableDrives(roots.Sys.empty() ? "/sys" : roots.Sys,
                          roots.Labels.empty() ? "/dev/disk/by-label" : roots.Labels);
}

// Passing empty strings brings back "/sys" and "/dev/disk/by-label".
void SetDriveRoots(std::string sysRoot, std::string labelDir)
{
    Roots() = {std::move(sysRoot), std::move(labelDir)};
}

} // namespace tavlo::platform
