// Whole-file reads and writes. Every file the program owns is written under a
// temporary name in the same folder, flushed, and renamed over the old file,
// so a failure leaves the old file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& data);

bool FileExists(const std::string& path);
// Size in bytes, -1 when the file is missing.
long long FileSizeOf(const std::string& path);

// Name of the temporary file that stands beside path while it is written.
// It never ends in ".Dat", so listings of data spaces never see it.
std::string TempPathFor(const std::string& path);

// Writes data to TempPathFor(path) and flushes it to the disk; on failure the
// temporary file is removed (also where a producer below raises an error,
// which is raised again once the file is gone). The temporary file takes the mode of the file it
// will replace, so a rewrite never widens who may read it; a new SECRETS.INI
// (the confidential notes) is readable by its owner only.
bool WriteTempFile(const std::string& tempPath, std::string_view data);
// Same, with the bytes produced piece by piece by a writer callback.
bool WriteTempFile(const std::string& tempPath,
                   const std::function<bool(const std::function<bool(const void*, std::size_t)>&)>& producer);

// What a producer of WriteTempFileAt writes with.
struct TPlacedWrites {
    // Writes size bytes at offset; false on failure.
    std::function<bool(uint64_t offset, const void* data, std::size_t size)> Write;
    // The size bytes from offset on are final: their way to the disk may
    // start now, so the flush at the end has less left to wait for.
    std::function<void(uint64_t offset, uint64_t size)> Finished;
};
// Same, with the pieces written at the offsets the producer names, in any
// order (a picture file written part by part); the pieces must cover the
// whole file.
bool WriteTempFileAt(const std::string& tempPath, const std::function<bool(const TPlacedWrites&)>& producer);

// Renames the temporary file over the target (atomic on one file system)
// and flushes the folder, so the new name survives a crash.
bool CommitTempFile(const std::string& tempPath, const std::string& path);

// One rename; false when it failed. The folder is not flushed (callers that
// rename several files flush once, after the last).
bool RenameFile(const std::string& from, const std::string& to);
// Removes a file; false when it failed or was not there.
bool RemoveFile(const std::string& path);
// Flushes the entries of the folder that holds path (renames, removals).
bool SyncFolderOf(const std::string& path);
// Gives the content of from a second name (a hard link, or a flushed copy
// where the file system has no links); an existing file at to is replaced.
bool LinkOrCopyFile(const std::string& from, const std::string& to);

// A file written in large blocks by a thread of its own, the write-back of
// each block started as soon as it is written (where the system can do
// that), so that the caller goes on producing while the blocks go to the
// disk, and the flush at the end finds little left to write. Large files
// that must be on the disk before they are renamed (the import's record
// files) are written this way.
class TBlockFileWriter {
public:
    static constexpr std::size_t kBlockSize = std::size_t{2} << 20;

    TBlockFileWriter();
    ~TBlockFileWriter();
    TBlockFileWriter(const TBlockFileWriter&) = delete;
    TBlockFileWriter& operator=(const TBlockFileWriter&) = delete;

    // Creates or truncates the file (reported to the file-operation hook as
    // a write); false when it cannot be opened.
    bool Open(const std::string& path, int mode = 0666);
    // Buffers the bytes; each full block goes to the file. False once a
    // write has failed.
    bool Write(const void* data, std::size_t size);
    // Writes what is buffered, waits for every block, flushes the file to
    // the disk and closes it; false when anything failed.
    bool Finish();
    // Closes without flushing (after a failure).
    void Abandon();
    bool IsOpen() const { return fd_ >= 0; }

private:
    class TBlockQueue;
    bool HandOver();

    int fd_ = -1;
    std::string buffer_;
    std::unique_ptr<TBlockQueue> queue_;
};

// WriteTempFile + CommitTempFile.
bool WriteFileAtomically(const std::string& path, std::string_view data);

// A run that writes many small files of its own (the pages of an HTML
// export) flushes them once at its end instead of twice per file: while a
// batch is open on this thread, WriteTempFile and CommitTempFile leave out
// their flushes and the batch remembers each folder it renamed into. Finish
// (or the end of the batch) flushes the file systems of those folders; every
// file is still written under a temporary name and renamed, so a failure
// never leaves half a file. Batches nest: the outermost one flushes.
class TWriteBatch {
public:
    TWriteBatch();
    ~TWriteBatch();
    TWriteBatch(const TWriteBatch&) = delete;
    TWriteBatch& operator=(const TWriteBatch&) = delete;
    // Flushes what the batch wrote so far; false when a flush failed.
    bool Finish();

private:
    TWriteBatch* outer_;
    std::vector<std::string> folders_;
    friend bool CommitTempFile(const std::string&, const std::string&);
};

// Flushes to the disk on (the default) or off for the whole process. A
// program that writes thousands of throwaway data spaces (the import fuzzer)
// turns them off: every file is still written under a temporary name and
// renamed, only nothing waits for the disk.
void SetDiskFlushes(bool on);

// Test hook: when set, called before each write of a temporary file with its
// target name; returning false makes that write fail as a full disk would.
using WriteFaultHook = std::function<bool(const std::string& tempPath)>;
void SetWriteFaultHook(WriteFaultHook hook);

// Test hook: when set, called at each file operation (a temporary file just
// created, a rename, a removal, a link) with the file it acts on; returning
// false makes that operation fail. Crash tests end a child process in it.
enum class EFileOperation { Write, Rename, Remove, Link };
using FileOperationHook = std::function<bool(EFileOperation operation, const std::string& path)>;
void SetFileOperationHook(FileOperationHook hook);

// Test hook: when set, called by ReadWholeFile once the file is open, with its
// path; returning false makes that read fail as a damaged disk would (tests run
// as root, where taking away the read permission does not).
using ReadFaultHook = std::function<bool(const std::string& path)>;
void SetReadFaultHook(ReadFaultHook hook);

} // namespace tavlo
