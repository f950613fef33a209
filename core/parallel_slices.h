// Work on a large array shared among the processor's cores: the array is cut
// into consecutive slices, each handled by a thread of its own, the first by
// the calling thread. Meant for read-only passes (checks, scans) whose
// results go into per-item slots, so no two slices write the same memory.
#pragma once

#include <cstddef>
#include <functional>

namespace tavlo {

// Calls work(from, to) for consecutive slices covering [0, n). Below
// minPerSlice items a slice is not worth a thread; a small n is then one call
// on the calling thread. Where no thread can be started, the calling thread
// does that slice itself. Returns when every slice is done.
void ForEachSlice(std::size_t n, std::size_t minPerSlice, const std::function<void(std::size_t, std::size_t)>& work);

// Calls work(from, to) for the consecutive chunks of chunkSize items covering
// [0, n), on a few threads that each take the next chunk not yet taken, so
// chunks that cost more than others do not leave threads idle. Which thread
// works on a chunk and in what order they end is not fixed: the results go
// into per-item slots and are read once the call returns. work must not
// throw (a thread cannot hand an exception on): it catches what it raises.
void ForEachChunk(std::size_t n, std::size_t chunkSize, const std::function<void(std::size_t, std::size_t)>& work);

// Test seam: when set, every n above one is cut into several slices,
// whatever minPerSlice says, and ForEachChunk takes chunks of two items on
// four threads, so small fixtures take the threaded path.
void SetSlicesForced(bool forced);
// Whether the seam is set, for callers that cut their work into pieces of
// their own.
bool SlicesForced();

} // namespace tavlo
