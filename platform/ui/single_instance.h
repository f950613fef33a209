// Only one copy of the program runs per installation: the first copy holds a
// lock file named after its program file, a second copy finds it held.
#pragma once

#include <memory>
#include <string>

class QLockFile;

namespace tavlo::platform {

class TSingleInstanceLock {
public:
    TSingleInstanceLock();
    ~TSingleInstanceLock(); // releases the lock
    TSingleInstanceLock(const TSingleInstanceLock&) = delete;
    TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

    // Takes the lock of the program file without waiting; false when another
    // running process holds it. A lock left by a process that no longer runs
    // is taken over. The immediate end of the process releases it too.
    bool TryLock(const std::string& programFile);
    void Unlock();
    bool IsLocked() const;

    // The lock file of a program file: "tavlo-" + the hex SHA-256 of its
    // canonical path (letter case kept), in the per-user runtime folder.
    static std::string LockFilePath(const std::string& programFile);

private:
    std::unique_ptr<QLockFile> lock_;
};

// Tests keep their lock files in a folder of their own (empty: the runtime folder).
void SetLockFolderOverride(std::string folder);

} // namespace tavlo::platform
