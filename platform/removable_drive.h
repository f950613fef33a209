// Whether a path lies on a removable drive (a USB stick, a memory card): the
// program then keeps its data beside itself on that drive.
#pragma once

#include <functional>
#include <string>

namespace tavlo::platform {

// True when the file system holding the path sits on a disk that the kernel
// marks removable. A partition counts by its whole disk; a file system without
// a block device (network, tmpfs, overlay) is not removable.
bool IsRemovableDrive(const std::string& path);

// The same test for a block device by its numbers, against a sysfs tree rooted
// at sysRoot ("/sys" on a running system): sysRoot/dev/block/MAJ:MIN leads to
// the device, a partition's parent folder is its disk, and
// sysRoot/block/<disk>/removable holds "1" for a removable disk.
bool IsRemovableDevice(unsigned major, unsigned minor, const std::string& sysRoot);

// Tests replace the whole query (empty: the real one).
using TRemovableDriveQuery = std::function<bool(const std::string& path)>;
void SetRemovableDriveQuery(TRemovableDriveQuery query);

} // namespace tavlo::platform
