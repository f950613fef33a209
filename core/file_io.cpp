#include "core/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {

WriteFaultHook& FaultHook()
{
    static WriteFaultHook hook;
    return hook;
}

thread_local TWriteBatch* ActiveBatch = nullptr;

std::string FolderOfPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::atomic<bool> DiskFlushes{true};

// fsync unless the flushes are off.
bool FlushFile(int fd)
{
    return !DiskFlushes.load(std::memory_order_relaxed) || ::fsync(fd) == 0;
}

ReadFaultHook& ReadHook()
{
    static ReadFaultHook hook;
    return hook;
}

FileOperationHook& OperationHook()
{
    static FileOperationHook hook;
    return hook;
}

bool OperationAllowed(EFileOperation operation, const std::string& path)
{
    return !OperationHook() || OperationHook()(operation, path);
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Starts writing a range of the file to the disk without waiting for it; the
// flush that follows then finds it written or under way.
void StartWriteBack(int fd, long long from, long long length)
{
#if defined(__linux__)
    if (length > 0 && DiskFlushes.load(std::memory_order_relaxed))
        ::sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)from;
    (void)length;
#endif
}

// Writes at the end of a file that will be flushed, starting the write-back
// of every whole block as soon as it is written. The write-back stops at a
// page boundary: a page that is still being filled is not sent to the disk,
// or the next write into it would wait for that.
bool WriteWithWriteBack(int fd, const char* p, std::size_t size, long long& written, long long& writeBackFrom)
{
    constexpr long long kBlock = static_cast<long long>(TBlockFileWriter::kBlockSize);
    constexpr long long kPage = 4096;
    constexpr long long kPiece = 2 << 20;
    while (size > 0) {
        // Pieces that end on the boundaries of two megabytes: the page cache
        // then keeps a large file in huge folios, and a later load maps it
        // with one page-table entry per two megabytes instead of five
        // hundred, which on a virtual machine is most of a load's time.
        const auto n = std::min<std::size_t>({size, static_cast<std::size_t>(kBlock - (written - writeBackFrom)),
                                              static_cast<std::size_t>(kPiece - written % kPiece)});
        if (!WriteAll(fd, p, n))
            return false;
        written += static_cast<long long>(n);
        p += n;
        size -= n;
        if (written - writeBackFrom >= kBlock) {
            const long long end = written / kPage * kPage;
            StartWriteBack(fd, writeBackFrom, end - writeBackFrom);
            writeBackFrom = end;
        }
    }
    return true;
}

// The file a temporary file will replace, when its name says so.
std::string TargetOfTemp(const std::string& tempPath)
{
    static const std::string suffix = ".tmp~";
    if (tempPath.size() > suffix.size() && tempPath.compare(tempPath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return tempPath.substr(0, tempPath.size() - suffix.size());
    return tempPath;
}

// Files that hold what only the user may read (the confidential notes).
bool IsPrivateFile(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name == "SECRETS.INI";
}

// The mode a rewritten file must keep: that of the file it replaces; a
// private file is new only for its owner. 0 leaves the usual mode.
mode_t ModeForNewFile(const std::string& tempPath)
{
    const std::string target = TargetOfTemp(tempPath);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return IsPrivateFile(target) ? 0600 : 0;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& data)
{
    data.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (ReadHook() && !ReadHook()(path)) {
        ::close(fd);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            data.clear();
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long long FileSizeOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

std::string TempPathFor(const std::string& path)
{
    return path + ".tmp~";
}

namespace {

// The temporary file opened with its mode, filled by fill and flushed;
// removed again when anything failed. An error raised by fill (no memory
// left for what it makes) is raised again once the file is closed and gone.
bool WriteTempFileThrough(const std::string& tempPath, const std::function<bool(int fd)>& fill)
{
    if (FaultHook() && !FaultHook()(tempPath))
        return false;
    const mode_t mode = ModeForNewFile(tempPath);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode != 0 ? mode : 0644);
    if (fd < 0)
        return false;
    // The mode is set again: a temporary file left from before keeps its own
    // at open, and the process's mask narrows a new one.
    bool ok = mode == 0 || ::fchmod(fd, mode) == 0;
    ok = ok && OperationAllowed(EFileOperation::Write, tempPath);
    try {
        ok = ok && fill(fd);
    } catch (...) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        throw;
    }
    if (ok && ActiveBatch == nullptr)
        ok = FlushFile(fd);
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        ::unlink(tempPath.c_str());
    return ok;
}

} // namespace

bool WriteTempFile(const std::string& tempPath,
                   const std::function<bool(const std::function<bool(const void*, std::size_t)>&)>& producer)
{
    return WriteTempFileThrough(tempPath, [&](int fd) {
        long long written = 0, writeBackFrom = 0;
        return producer([&](const void* data, std::size_t size) {
            return WriteWithWriteBack(fd, static_cast<const char*>(data), size, written, writeBackFrom);
        });
    });
}

bool WriteTempFileAt(const std::string& tempPath, const std::function<bool(const TPlacedWrites&)>& producer)
{
    return WriteTempFileThrough(tempPath, [&](int fd) {
        TPlacedWrites writes;
        writes.Write = [fd](uint64_t offset, const void* data, std::size_t size) {
            const char* p = static_cast<const char*>(data);
            while (size > 0) {
                const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                p += n;
                size -= static_cast<std::size_t>(n);
                offset += static_cast<uint64_t>(n);
            }
            return true;
        };
        writes.Finished = [fd](uint64_t offset, uint64_t size) {
            // Whole pages only: a page shared with a piece still to come
            // would make that write wait for the disk.
            constexpr uint64_t kPage = 4096;
            const uint64_t from = (offset + kPage - 1) / kPage * kPage;
            const uint64_t end = (offset + size) / kPage * kPage;
            if (end > from)
                StartWriteBack(fd, static_cast<long long>(from), static_cast<long long>(end - from));
        };
        return producer(writes);
    });
}

bool WriteTempFile(const std::string& tempPath, std::string_view data)
{
    return WriteTempFile(tempPath, [data](const std::function<bool(const void*, std::size_t)>& write) {
        return write(data.data(), data.size());
    });
}

bool CommitTempFile(const std::string& tempPath, const std::string& path)
{
    if (!RenameFile(tempPath, path)) {
        ::unlink(tempPath.c_str());
        return false;
    }
    if (ActiveBatch != nullptr) {
        std::vector<std::string>& folders = ActiveBatch->folders_;
        std::string folder = FolderOfPath(path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
        return true;
    }
    return SyncFolderOf(path);
}

bool RenameFile(const std::string& from, const std::string& to)
{
    return OperationAllowed(EFileOperation::Rename, from) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path)
{
    return OperationAllowed(EFileOperation::Remove, path) && ::unlink(path.c_str()) == 0;
}

bool SyncFolderOf(const std::string& path)
{
    if (!DiskFlushes.load(std::memory_order_relaxed))
        return true;
    const std::string folder = FolderOfPath(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems refuse to flush a folder; the renames stand all the same.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

bool LinkOrCopyFile(const std::string& from, const std::string& to)
{
    if (!OperationAllowed(EFileOperation::Link, to))
        return false;
    ::unlink(to.c_str());
    if (::link(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV && errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return false;
    std::string data;
    return ReadWholeFile(from, data) && WriteTempFile(to, data);
}

// Blocks of the block writers, kept for the next writer of the process: a
// fresh block costs the system a page fault for every four kilobytes before
// it holds a byte, which for a small import is a good part of its time.
class TSparedBlocks {
public:
    static std::string Take()
    {
        {
            std::lock_guard<std::mutex> lock(Mutex());
            auto& blocks = Blocks();
            if (!blocks.empty()) {
                std::string block = std::move(blocks.back());
                blocks.pop_back();
                return block;
            }
        }
        std::string block;
        block.reserve(TBlockFileWriter::kBlockSize);
        return block;
    }

    static void Give(std::string& block)
    {
        block.clear();
        if (block.capacity() < TBlockFileWriter::kBlockSize)
            return;
        std::lock_guard<std::mutex> lock(Mutex());
        if (Blocks().size() < kKept)
            Blocks().push_back(std::move(block));
        block = std::string();
    }

private:
    // As many as the two writers of an import hold at once (each its own
    // block, those on their way and the one being written).
    static constexpr std::size_t kKept = 8;

    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Blocks()
    {
        static std::vector<std::string> blocks;
        return blocks;
    }
};

// The blocks on their way to the file, and the thread that writes them.
class TBlockFileWriter::TBlockQueue {
public:
    explicit TBlockQueue(int fd) : fd_(fd) {}
    ~TBlockQueue()
    {
        Stop();
        for (std::string& block : free_)
            TSparedBlocks::Give(block);
    }

    // Gives a full block to the writing thread and hands back an empty one
    // (waiting while too many are under way). False once a write failed.
    bool Put(std::string& block)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
        changed_.wait(lock, [this] { return full_.size() < kInFlight || failed_; });
        full_.push_back(std::move(block));
        changed_.notify_all();
        if (!free_.empty()) {
            block = std::move(free_.back());
            free_.pop_back();
        } else {
            block = TSparedBlocks::Take();
        }
        return !failed_;
    }

    // Waits until every block is written; false when one failed.
    bool Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable())
            thread_.join();
        return !failed_;
    }

    bool Failed()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return failed_;
    }

    long long written = 0;
    long long writeBackFrom = 0;

private:
    static constexpr std::size_t kInFlight = 4;

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !full_.empty() || stopping_; });
            if (full_.empty())
                return;
            std::string block = std::move(full_.front());
            full_.pop_front();
            const bool skip = failed_;
            lock.unlock();
            const bool ok = skip || WriteWithWriteBack(fd_, block.data(), block.size(), written, writeBackFrom);
            block.clear();
            lock.lock();
            failed_ = failed_ || !ok;
            free_.push_back(std::move(block));
            changed_.notify_all();
        }
    }

    int fd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> full_;
    std::vector<std::string> free_;
    bool stopping_ = false;
    bool failed_ = false;
    std::thread thread_;
};

TBlockFileWriter::TBlockFileWriter() = default;

TBlockFileWriter::~TBlockFileWriter()
{
    Abandon();
}

bool TBlockFileWriter::Open(const std::string& path, int mode)
{
    Abandon();
    if (!OperationAllowed(EFileOperation::Write, path))
        return false;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd_ < 0)
        return false;
    buffer_ = TSparedBlocks::Take();
    queue_ = std::make_unique<TBlockQueue>(fd_);
    return true;
}

bool TBlockFileWriter::HandOver()
{
    return queue_->Put(buffer_);
}

bool TBlockFileWriter::Write(const void* data, std::size_t size)
{
    if (fd_ < 0)
        return false;
    // Whole blocks only go to the file, so every write starts where the
    // last one ended a block.
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const std::size_t n = std::min(size, kBlockSize - buffer_.size());
        buffer_.append(p, n);
        p += n;
        size -= n;
        if (buffer_.size() == kBlockSize && !HandOver())
            return false;
    }
    return true;
}

bool TBlockFileWriter::Finish()
{
    if (fd_ < 0)
        return false;
    bool ok = buffer_.empty() || HandOver();
    ok = queue_->Stop() && ok;
    ok = FlushFile(fd_) && ok;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    queue_.reset();
    TSparedBlocks::Give(buffer_);
    return ok;
}

void TBlockFileWriter::Abandon()
{
    if (queue_)
        queue_->Stop();
    queue_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    TSparedBlocks::Give(buffer_);
}

bool WriteFileAtomically(const std::string& path, std::string_view data)
{
    const std::string temp = TempPathFor(path);
    return WriteTempFile(temp, data) && CommitTempFile(temp, path);
}

TWriteBatch::TWriteBatch() : outer_(ActiveBatch)
{
    if (outer_ == nullptr)
        ActiveBatch = this;
}

TWriteBatch::~TWriteBatch()
{
    if (outer_ == nullptr) {
        Finish();
        ActiveBatch = nullptr;
    }
}

bool TWriteBatch::Finish()
{
    if (outer_ != nullptr)
        return true;
    // One flush per file system: it takes the written files, their renames
    // and the folders' entries with it.
    bool ok = true;
    std::vector<dev_t> flushed;
    for (const std::string& folder : folders_) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            ok = false;
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && std::find(flushed.begin(), flushed.end(), st.st_dev) == flushed.end()) {
            if (::syncfs(fd) != 0)
                ok = false;
            flushed.push_back(st.st_dev);
        }
        ::close(fd);
    }
    folders_.clear();
    return ok;
}

void SetWriteFaultHook(WriteFaultHook hook)
{
    FaultHook() = std::move(hook);
}

void SetDiskFlushes(bool on)
{
    DiskFlushes.store(on, std::memory_order_relaxed);
}

void SetReadFaultHook(ReadFaultHook hook)
{
    ReadHook() = std::move(hook);
}

void SetFileOperationHook(FileOperationHook hook)
{
    OperationHook() = std::move(hook);
}

} // namespace tavlo
