// The mounted file systems, read from the kernel's mount table, and the ones
// among them that sit on a removable drive (a USB stick, a memory card): the
// drives a portable installation can live on.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavlo::platform {

struct TMountEntry {
    unsigned Major = 0;
    unsigned Minor = 0;
    // The folder of the mounted file system that is shown at MountPoint
    // ("/" unless a part of it is bound elsewhere).
    std::string Root;
    std::string MountPoint;
    std::string FsType;
    // The device or name the file system was mounted from ("/dev/sdb1").
    std::string Source;
};

// The lines of /proc/<pid>/mountinfo; lines that cannot be read are skipped.
// The kernel's octal escapes ("\040" for a blank) are decoded.
std::vector<TMountEntry> ParseMountInfo(const std::string& text);

// The text of the mount table; tests replace the reader (empty: the real
// /proc/self/mountinfo).
using TMountTableReader = std::function<std::string()>;
void SetMountTableReader(TMountTableReader reader);
std::vector<TMountEntry> ReadMountTable();

// A mounted removable file system as the user picks it.
struct TPortableDrive {
    // Mount point, ` "`, label, `" (`, file-system type, `)`.
    std::string Entry;
    std::string MountPoint;
};

// Every mounted file system whose device the sysfs tree at sysRoot calls
// removable, in the mount table's order; a file system bound a second time
// (a sub-folder mounted elsewhere) is listed once, at its own mount. The
// label is the name of the link in labelDir ("/dev/disk/by-label") that
// leads to the mounted device, else the mount point's last folder name.
std::vector<TPortableDrive> PortableDrives(const std::string& sysRoot, const std::string& labelDir);
// The same with the system's folders, or those tests set (empty: "/sys" and
// "/dev/disk/by-label").
std::vector<TPortableDrive> PortableDrives();
void SetDriveRoots(std::string sysRoot, std::string labelDir);

// The label the link name in /dev/disk/by-label stands for: udev writes
// characters it does not keep as "\xHH".
std::string DecodeLabelLinkName(const std::string& name);

} // namespace tavlo::platform
