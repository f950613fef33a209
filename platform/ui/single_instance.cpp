/*
 * Holds one QLockFile per program file, in the runtime or temporary folder, named by a hash of the
 * program's path. TryLock registers an end-of-process release for the held lock, and Unlock
 * removes that release before letting the lock go, so an immediate exit still frees the file.
 */
#include "platform/ui/single_instance.h"

#include "platform/process_end.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace tavlo::platform {

namespace {

std::string& LockFolderOverride()
{
    static std::string folder;
    return folder;
}

QString LockFolder()
{
    if (!LockFolderOverride().empty())
        return QString::fromStdString(LockFolderOverride());
    // Falls back to the temporary folder where no runtime folder is known.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

TSingleInstanceLock::TSingleInstanceLock() = default;

TSingleInstanceLock::~TSingleInstanceLock()
{
    Unlock();
}

std::string TSingleInstanceLock::LockFilePath(const std::string& programFile)
{
    const QString given = QString::fromStdString(programFile);
    QString canonical = QFileInfo(given).canonicalFilePath();
    // A program file that does not exist has no canonical path, so its absolute path is hashed
    // instead.
    if (canonical.isEmpty())
        canonical = QFileInfo(given).absoluteFilePath();
    // The hash is 64 hex digits, so the lock file name is always 70 characters.
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return (LockFolder() + "/tavlo-" + QString::fromLatin1(hash)).toStdString();
}

bool TSingleInstanceLock::TryLock(const std::string& programFile)
{
    // A lock this object already holds is released first.
    Unlock();
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(LockFilePath(programFile)));
    // Never stale by age: only a holder that no longer runs gives the lock up.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    lock_ = std::move(lock);
    QLockFile* held = lock_.get();
    // The raw pointer stays valid because Unlock unregisters this release before resetting lock_.
    RegisterEndRelease(this, [held] { held->unlock(); });
    return true;
}

void TSingleInstanceLock::Unlock()
{
    if (!lock_)
        return;
    UnregisterEndRelease(this);
    lock_->unlock();
    lock_.reset();
}

bool TSingleInstanceLock::IsLocked() const
{
    return lock_ && lock_->isLocked();
}

void SetLockFolderOverride(std::string folder)
{
    LockFolderOverride() = std::move(folder);
}

} // namespace tavlo::platform
