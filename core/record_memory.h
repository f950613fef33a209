// The memory behind the large record arrays: one contiguous stretch of
// address space whose front may be a private mapping of a data file.
//
// A data file of hundreds of megabytes read into fresh memory costs the
// kernel a zero-filled page for every page that the read then overwrites.
// Mapped privately instead (copy on write), a page of the file is only read
// when it is first touched, and only a page that is changed gets a private
// copy; every other page stays the page cache's. Room past the file's end is
// anonymous memory in the same stretch, so appended records follow the
// mapped ones and the array stays one block. A large stretch starts on a
// two-megabyte boundary, so a file that the page cache holds in huge folios
// (the program writes its large files in pieces of that size) is mapped
// with one page-table entry per huge folio.
//
// What the mapping sees of the file: the pages not yet changed are the
// file's own until they are copied, so the file under a mapping must never be
// changed in place. The program never does: every file it owns is written
// under a temporary name and renamed over the old one, which leaves the
// mapped file (its inode) as it was until the mapping goes.
#pragma once

#include <cstddef>
#include <vector>

namespace tavlo {

class TRecordMemory {
public:
    TRecordMemory() = default;
    ~TRecordMemory();
    TRecordMemory(TRecordMemory&& other) noexcept;
    TRecordMemory& operator=(TRecordMemory&& other) noexcept;
    TRecordMemory(const TRecordMemory&) = delete;
    TRecordMemory& operator=(const TRecordMemory&) = delete;

    char* Data() const { return data_; }
    // Bytes usable from Data() on.
    std::size_t Capacity() const { return capacity_; }
    // Bytes at the front that are a mapping of a file.
    std::size_t MappedBytes() const { return mapped_; }
    // Bytes from Data() on that may hold anything but zeros; every byte at or
    // past it is zero (fresh memory, or the zero fill behind a file's end).
    std::size_t WrittenBytes() const { return written_; }
    void NoteWritten(std::size_t end)
    {
        if (end > written_)
            written_ = end;
    }

    // Makes room for at least bytes, keeping the first keep bytes. The stretch
    // may move (then Data() changes). Throws std::bad_alloc.
    void Grow(std::size_t bytes, std::size_t keep);

    // Replaces the content by the first bytes of the open file fd: mapped
    // privately where the file system allows it, otherwise read; some room
    // for appending is reserved behind. False when the file cannot be read
    // (the memory is then empty); throws std::bad_alloc.
    bool LoadFile(int fd, std::size_t bytes);

    // Gives everything back.
    void Release();

    // True when the first bytes are all still the mapped file's own pages:
    // none of them has been written since the load (a written page of a
    // private mapping is a private copy, which the kernel's page map tells
    // from a page of the file). False when bytes reach past the mapping or
    // the page map cannot be read: then nobody can say.
    bool MappedPagesUnwritten(std::size_t bytes) const;

    // Gives the memory of the mapped file's pages in the bytes from offset on
    // back to the kernel, after a pass that read them is done with them: the
    // peak of a process that reads a whole large file once then stays at what
    // it reads at a time. Only whole pages that are still the file's own are
    // dropped (present as the page cache's, or never touched); the next read
    // of one takes the same bytes from the page cache again. A written page
    // (a private copy) is kept, and so is everything past the mapped file, a
    // part page, memory that was read rather than mapped, and the whole range
    // when the page map cannot be read. The content of the memory is the
    // same afterwards, hence const; but no thread may write into the range
    // meanwhile (a page written between the look at the page map and the
    // drop would lose its new bytes): call it from passes that only read.
    // Returns the bytes given back.
    std::size_t GiveBackUnwrittenPages(std::size_t offset, std::size_t bytes) const;

    // Test and measurement seam: when set, GiveBackUnwrittenPages gives
    // nothing back, so a pass can be compared with and without it.
    static void SetGiveBackRefused(bool refused);

    // Test seam: when set, LoadFile reads instead of mapping, as on a file
    // system that refuses mappings.
    static void SetMappingRefused(bool refused);
    static bool MappingRefused();

private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0; // reserved bytes (a multiple of the page size)
    std::size_t mapped_ = 0;
    std::size_t written_ = 0;
};

// A large block of fresh memory that one thread fills at once (a vector of
// tens of thousands of records sized in one step): its whole two-megabyte
// stretches are advised to come in huge pages, so that the first touch costs
// one fault per two megabytes instead of one per four kilobytes, which on a
// virtual machine is most of the time of making the records. Where the
// system has no huge page to give, the memory comes as before.
void AdviseHugePagesWithin(void* data, std::size_t bytes);

// v.reserve(n), the new room advised as above.
template <typename T>
void ReserveInHugePages(std::vector<T>& v, std::size_t n)
{
    if (n <= v.capacity())
        return;
    v.reserve(n);
    AdviseHugePagesWithin(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(T));
}

} // namespace tavlo
