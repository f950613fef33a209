#include "core/record_memory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace tavlo {

namespace {

std::atomic<bool> mappingRefused{false};
std::atomic<bool> giveBackRefused{false};

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t PageSize()
{
    static const std::size_t size = [] {
        const long s = ::sysconf(_SC_PAGESIZE);
        return s > 0 ? static_cast<std::size_t>(s) : std::size_t{4096};
    }();
    return size;
}

std::size_t RoundUp(std::size_t bytes, std::size_t to)
{
    return (bytes + to - 1) / to * to;
}

// What to reserve for bytes: whole pages, whole huge pages for a large array.
std::size_t ReservationFor(std::size_t bytes)
{
    return bytes >= 2 * kHugePage ? RoundUp(bytes, kHugePage) : RoundUp(bytes, PageSize());
}

// Address space backed by nothing until it is touched. The kernel hands out
// zeroed pages on first touch; untouched room costs nothing.
// A large stretch starts on a huge-page boundary: a file mapped there can
// take the page cache's huge folios whole, and anonymous memory huge pages.
char* Reserve(std::size_t bytes)
{
    const std::size_t slack = bytes >= 2 * kHugePage ? kHugePage : 0;
    void* p = ::mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
                     0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    char* start = static_cast<char*>(p);
    if (slack == 0)
        return start;
    char* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
    if (aligned > start)
        ::munmap(start, static_cast<std::size_t>(aligned - start));
    char* end = start + bytes + slack;
    if (end > aligned + bytes)
        ::munmap(aligned + bytes, static_cast<std::size_t>(end - (aligned + bytes)));
    return aligned;
}

// A large anonymous array is filled in huge pages: one fault per two
// megabytes instead of one per four kilobytes.
void AdviseHugePages(char* p, std::size_t bytes)
{
    if (bytes >= 2 * kHugePage)
        ::madvise(p, bytes, MADV_HUGEPAGE);
}

} // namespace

void AdviseHugePagesWithin(void* data, std::size_t bytes)
{
    const auto from = RoundUp(reinterpret_cast<std::uintptr_t>(data), kHugePage);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) / kHugePage * kHugePage;
    if (to > from)
        AdviseHugePages(reinterpret_cast<char*>(from), to - from);
}

namespace {

// The kernel's page map of this process: one 64-bit entry per page, bit 63
// present, bit 62 swapped out, bit 61 a page of a file (or shared). Calls
// visit(i, entry) for the pages from start on, i counted from 0, while it
// returns true. False when the map could not be read to the end (not when
// visit stopped).
template <class Visit>
bool ReadPageMap(const char* start, std::size_t pages, Visit&& visit)
{
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::size_t first = reinterpret_cast<std::uintptr_t>(start) / PageSize();
    std::vector<uint64_t> entries(std::min<std::size_t>(pages, 65536));
    bool whole = true;
    for (std::size_t done = 0; done < pages;) {
        const std::size_t n = std::min(entries.size(), pages - done);
        const auto want = static_cast<ssize_t>(n * sizeof(uint64_t));
        const ssize_t got = ::pread(fd, entries.data(), static_cast<std::size_t>(want),
                                    static_cast<off_t>((first + done) * sizeof(uint64_t)));
        if (got != want) {
            whole = false;
            break;
        }
        bool more = true;
        for (std::size_t i = 0; i < n && more; ++i)
            more = visit(done + i, entries[i]);
        if (!more)
            break;
        done += n;
    }
    ::close(fd);
    return whole;
}

// A page of a private file mapping that was written: the private copy is
// present without the file bit, or swapped out. A page never touched is
// neither, and a page only read is present with the file bit.
bool PageWritten(uint64_t entry)
{
    constexpr uint64_t kPresent = uint64_t{1} << 63, kSwapped = uint64_t{1} << 62, kFilePage = uint64_t{1} << 61;
    return (entry & kSwapped) != 0 || ((entry & kPresent) != 0 && (entry & kFilePage) == 0);
}

bool ReadAll(int fd, char* p, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, p + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

TRecordMemory::~TRecordMemory()
{
    Release();
}

TRecordMemory::TRecordMemory(TRecordMemory&& other) noexcept
    : data_(other.data_), capacity_(other.capacity_), mapped_(other.mapped_), written_(other.written_)
{
    other.data_ = nullptr;
    other.capacity_ = other.mapped_ = other.written_ = 0;
}

TRecordMemory& TRecordMemory::operator=(TRecordMemory&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = other.data_;
        capacity_ = other.capacity_;
        mapped_ = other.mapped_;
        written_ = other.written_;
        other.data_ = nullptr;
        other.capacity_ = other.mapped_ = other.written_ = 0;
    }
    return *this;
}

void TRecordMemory::Release()
{
    if (data_ != nullptr)
        ::munmap(data_, capacity_);
    data_ = nullptr;
    capacity_ = mapped_ = written_ = 0;
}

void TRecordMemory::Grow(std::size_t bytes, std::size_t keep)
{
    if (bytes <= capacity_)
        return;
    // Geometric growth, as a vector's, so appending one record at a time
    // stays cheap.
    const std::size_t wanted = ReservationFor(std::max({bytes, capacity_ + capacity_ / 2, std::size_t{1} << 16}));
    if (data_ == nullptr) {
        data_ = Reserve(wanted);
        capacity_ = wanted;
        AdviseHugePages(data_, wanted);
        return;
    }
    // Right behind the stretch, where the address space is free: nothing
    // moves, a mapping at the front stays.
    const std::size_t extra = wanted - capacity_;
    void* tail = ::mmap(data_ + capacity_, extra, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (tail == data_ + capacity_) {
        capacity_ = wanted;
        return;
    }
    if (tail != MAP_FAILED)
        ::munmap(tail, extra); // an older kernel took the address as a hint only
    // Anonymous memory moves without a copy; a mapped file does not.
    if (mapped_ == 0) {
        void* moved = ::mremap(data_, capacity_, wanted, MREMAP_MAYMOVE);
        if (moved != MAP_FAILED) {
            data_ = static_cast<char*>(moved);
            capacity_ = wanted;
            AdviseHugePages(data_, wanted);
            return;
        }
    }
    char* fresh = Reserve(wanted);
    AdviseHugePages(fresh, wanted);
    keep = std::min(keep, capacity_);
    if (keep > 0)
        std::memcpy(fresh, data_, keep);
    ::munmap(data_, capacity_);
    data_ = fresh;
    capacity_ = wanted;
    mapped_ = 0;
    written_ = std::min(written_, keep);
}

bool TRecordMemory::LoadFile(int fd, std::size_t bytes)
{
    Release();
    if (bytes == 0)
        return true;
    // Room for the file and as much again behind it for appended records:
    // address space only, which costs nothing until it is used, while
    // outgrowing it means copying the whole file into memory of its own
    // (the addresses behind a mapping are seldom free to extend it).
    const std::size_t fileRoom = RoundUp(bytes, PageSize());
    const std::size_t room = ReservationFor(fileRoom + std::max<std::size_t>(fileRoom, std::size_t{64} << 20));
    if (!MappingRefused()) {
        char* region = Reserve(room);
        void* p = ::mmap(region, fileRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0);
        if (p == region) {
            data_ = region;
            capacity_ = room;
            mapped_ = bytes;
            written_ = bytes;
            return true;
        }
        // A failed fixed mapping may have left a hole; start again.
        ::munmap(region, room);
    }
    data_ = Reserve(room);
    capacity_ = room;
    AdviseHugePages(data_, room);
    if (!ReadAll(fd, data_, bytes)) {
        Release();
        return false;
    }
    written_ = bytes;
    return true;
}

bool TRecordMemory::MappedPagesUnwritten(std::size_t bytes) const
{
    if (mapped_ == 0 || bytes > mapped_)
        return false;
    if (bytes == 0)
        return true;
    const std::size_t page = PageSize();
    bool unwritten = true;
    const bool read = ReadPageMap(data_, RoundUp(bytes, page) / page, [&](std::size_t, uint64_t entry) {
        unwritten = !PageWritten(entry);
        return unwritten;
    });
    return read && unwritten;
}

std::size_t TRecordMemory::GiveBackUnwrittenPages(std::size_t offset, std::size_t bytes) const
{
    if (giveBackRefused || mapped_ == 0 || offset >= mapped_)
        return 0;
    // Whole pages only, and only those the file fills from end to end: the
    // last page of a file that ends within it may hold appended records
    // behind the file's bytes.
    const std::size_t page = PageSize();
    const std::size_t end = std::min(offset + std::min(bytes, mapped_ - offset), mapped_) / page * page;
    const std::size_t begin = RoundUp(offset, page);
    if (begin >= end)
        return 0;
    char* const start = data_ + begin;
    std::size_t given = 0;
    std::size_t runFrom = 0, runTo = 0; // pages from start, [runFrom, runTo) still to give back
    auto giveRun = [&] {
        if (runTo > runFrom && ::madvise(start + runFrom * page, (runTo - runFrom) * page, MADV_DONTNEED) == 0)
            given += (runTo - runFrom) * page;
        runFrom = runTo;
    };
    // A page the map shows as written is kept, and so is everything after a
    // failed read of the map: only a page known to be the file's is dropped.
    ReadPageMap(start, (end - begin) / page, [&](std::size_t i, uint64_t entry) {
        if (PageWritten(entry)) {
            runTo = i;
            giveRun();
            runFrom = runTo = i + 1;
        } else {
            runTo = i + 1;
        }
        return true;
    });
    giveRun();
    return given;
}

void TRecordMemory::SetMappingRefused(bool refused)
{
    mappingRefused = refused;
}

bool TRecordMemory::MappingRefused()
{
    return mappingRefused;
}

void TRecordMemory::SetGiveBackRefused(bool refused)
{
    giveBackRefused = refused;
}

} // namespace tavlo
