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

// Calls work(chunk, from, to) for the consecutive chunks of chunkSize items
// covering [0, n), numbered from 0, on a few threads that each take the next
// chunk not yet taken, so chunks that cost more than others (or a thread the
// busy machine holds back) do not leave threads idle. Which thread works on a
// chunk and in what order they end is not fixed: the results go into
// per-item or per-chunk slots and are read once the call returns. An error
// in a chunk is raised on the calling thread once every chunk has ended (a
// thread must not end the program with it).
void ForEachChunk(std::size_t n, std::size_t chunkSize,
                  const std::function<void(std::size_t chunk, std::size_t from, std::size_t to)>& work);
// The number of chunks ForEachChunk cuts n items into.
std::size_t ChunkCount(std::size_t n, std::size_t chunkSize);

// Test seam: when set, every n above one is cut into several slices,
// whatever minPerSlice says, and ForEachChunk takes chunks of two items on
// four threads, so small fixtures take the threaded path.
void SetSlicesForced(bool forced);

} // namespace tavlo
