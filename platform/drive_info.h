// The identity of the file system that holds a path: the Linux counterpart of
// a drive's volume serial number. The start-up uses it to tell whether the
// program still runs from the same (removable) drive.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo::platform {

// 32-bit identity of the file system of the path; 0 when the path does not
// exist or the file system has no identity. FAT drives give the volume serial
// number that Windows shows for them.
uint32_t GetDriveSerialNumber(const std::string& path);

// The 32-bit serial carried by a file-system UUID as the system lists it
// ("ABCD-1234" for FAT, 16 hex digits for NTFS, a full UUID for the others);
// 0 when the text holds no hex digits.
uint32_t VolumeSerialFromUuid(const std::string& uuid);

} // namespace tavlo::platform
