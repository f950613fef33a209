// Giving back the pages of the mapped line file that a whole-space pass is
// done with. A pass over every record reads the whole line file once; left
// mapped, every page it read counts in the process's resident memory to the
// end of the pass (gigabytes for a large data space), although the page
// cache holds them anyway. After each chunk of records the pass gives back
// the lines of those records: only pages the chunk's records fill alone and
// that no record was written into (TRecordArray::GiveBackUnwritten), so a
// later read takes the same bytes again and a changed record keeps its new
// bytes.
#pragma once

#include "store/record_types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace tavlo {

// Gives back the lines of the records from to before to (record numbers).
// The lines taken are the stretches that the records hold by the import's
// order: record r's lines from its first line up to the next record's first
// line, where both ends are lines of r. A record whose lines were moved or
// appended elsewhere by an edit just gives nothing back. Meant for passes that
// only read, once no thread needs those records any more (reading one again
// costs the page's return from the page cache, never a wrong byte). Returns
// the bytes given back.
std::size_t GiveBackRecordLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t from, int32_t to);

// Records whose lines a pass gives back at once: about 64 megabytes of lines
// for persons as a real file holds them. Each give-back interrupts every
// thread of the process (the kernel flushes their address caches), so many
// small ones cost more than the pages are worth.
inline constexpr std::size_t kGiveBackRecords = 16384;

// For a pass whose chunks (ForEachChunk) take the count records from first
// on: gives back the lines of the chunks that are done, once the records
// done from the start on, without a gap, are kGiveBackRecords more (and all
// of them at the end). Chunks end in any order and on any thread.
class TChunkLinesGiveBack {
public:
    TChunkLinesGiveBack(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t first, std::size_t count)
        : blocks_(blocks), fields_(fields), first_(first), count_(count)
    {
    }

    // The chunk of the records first + from to before first + to is done.
    void ChunkDone(std::size_t from, std::size_t to);

private:
    const TBlockIndex& blocks_;
    const TFieldIndex& fields_;
    int32_t first_;
    std::size_t count_;
    std::mutex lock_;
    std::map<std::size_t, std::size_t> doneAhead_; // chunks done behind a gap: from -> to
    std::size_t doneFromStart_ = 0, givenBack_ = 0;
};

} // namespace tavlo
