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

// work(i) for every i below n, in the slices of ForEachSlice. An error in a
// slice is raised on the calling thread once every slice has ended (a
// thread must not end the program with it).
void ForEachIndex(std::size_t n, std::size_t minPerSlice, const std::function<void(std::size_t)>& work);

// Test seam: when set, every n above one is cut into several slices,
// whatever minPerSlice says, so small fixtures take the threaded path.
void SetSlicesForced(bool forced);

} // namespace tavlo
