#include "core/parallel_slices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace tavlo;

TEST(ForEachSlice, EveryItemOnceInConsecutiveSlices)
{
    struct Case {
        std::size_t n;
        std::size_t minPerSlice;
        bool forced;
    };
    const Case cases[] = {
        {0, 1, false}, {1, 1, false}, {7, 100, false}, {100000, 1000, false}, {100001, 1, false},
        {0, 1, true},  {1, 1, true},  {3, 100, true},  {10, 100, true},
    };
    for (const Case& c : cases) {
        SetSlicesForced(c.forced);
        std::vector<std::atomic<int>> seen(c.n);
        std::vector<std::pair<std::size_t, std::size_t>> slices;
        std::mutex lock;
        ForEachSlice(c.n, c.minPerSlice, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                ++seen[i];
            std::lock_guard<std::mutex> guard(lock);
            slices.emplace_back(from, to);
        });
        SetSlicesForced(false);
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::atomic<int>& v) { return v == 1; }))
            << "n " << c.n;
        std::sort(slices.begin(), slices.end());
        std::size_t next = 0;
        for (const auto& [from, to] : slices) {
            EXPECT_EQ(from, next) << "n " << c.n;
            EXPECT_LT(from, to) << "n " << c.n;
            next = to;
        }
        EXPECT_EQ(next, c.n);
        if (c.n == 0) {
            EXPECT_TRUE(slices.empty());
        }
        if (c.n > 1 && c.forced) {
            EXPECT_GT(slices.size(), 1u) << "n " << c.n;
        }
        if (!c.forced && c.n < 2 * c.minPerSlice) {
            EXPECT_EQ(slices.size(), std::min<std::size_t>(c.n, 1)) << "n " << c.n;
        }
    }
}

TEST(ForEachSlice, TheCallerWorksOnTheFirstSlice)
{
    SetSlicesForced(true);
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> callerHadFirst{false};
    ForEachSlice(8, 1, [&](std::size_t from, std::size_t) {
        if (from == 0 && std::this_thread::get_id() == caller)
            callerHadFirst = true;
    });
    SetSlicesForced(false);
    EXPECT_TRUE(callerHadFirst);
}

TEST(ForEachChunk, EveryItemOnceInChunksOfTheGivenSize)
{
    struct Case {
        std::size_t n;
        std::size_t chunkSize;
        bool forced;
        std::size_t expectedSize; // of every chunk but the last
    };
    const Case cases[] = {
        {0, 10, false, 10},    {1, 10, false, 10}, {10, 10, false, 10}, {100001, 1000, false, 1000},
        {37, 0, false, 1},     {0, 10, true, 2},   {1, 10, true, 2},    {9, 1000, true, 2},
    };
    for (const Case& c : cases) {
        SetSlicesForced(c.forced);
        const std::size_t counted = ChunkCount(c.n, c.chunkSize);
        std::vector<std::atomic<int>> seen(c.n);
        std::vector<std::pair<std::size_t, std::size_t>> chunks;
        std::mutex lock;
        std::vector<std::size_t> numbers;
        ForEachChunk(c.n, c.chunkSize, [&](std::size_t chunk, std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                ++seen[i];
            std::lock_guard<std::mutex> guard(lock);
            chunks.emplace_back(from, to);
            numbers.push_back(chunk);
        });
        SetSlicesForced(false);
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::atomic<int>& v) { return v == 1; }))
            << "n " << c.n;
        std::sort(chunks.begin(), chunks.end());
        std::size_t next = 0;
        for (const auto& [from, to] : chunks) {
            EXPECT_EQ(from, next) << "n " << c.n;
            EXPECT_EQ(to, std::min(c.n, from + c.expectedSize)) << "n " << c.n;
            next = to;
        }
        EXPECT_EQ(next, c.n);
        // Chunk k starts at item k * size: a caller's per-chunk slots line up.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers.size(), counted) << "n " << c.n;
        for (std::size_t k = 0; k < numbers.size(); ++k)
            EXPECT_EQ(numbers[k], k);
    }
}

// Forced, the chunks are taken by more than the calling thread: a chunk
// waits until another thread has taken one, which only a second thread can.
TEST(ForEachChunk, ForcedChunksAreTakenOnSeveralThreads)
{
    SetSlicesForced(true);
    std::mutex lock;
    std::vector<std::thread::id> threads;
    std::atomic<int> started{0};
    ForEachChunk(8, 1, [&](std::size_t, std::size_t, std::size_t) {
        ++started;
        while (started < 2) // a single thread would take every chunk itself and never get past the first
            std::this_thread::yield();
        std::lock_guard<std::mutex> guard(lock);
        threads.push_back(std::this_thread::get_id());
    });
    SetSlicesForced(false);
    std::sort(threads.begin(), threads.end());
    EXPECT_GT(std::unique(threads.begin(), threads.end()) - threads.begin(), 1);
}

// An error in one chunk reaches the caller, and only after every other chunk
// has been worked on (their slots are whole when the caller catches it).
TEST(ForEachChunk, AnErrorInAChunkIsRaisedOnTheCallerAfterTheOthers)
{
    for (const bool forced : {false, true}) {
        SetSlicesForced(forced);
        std::vector<std::atomic<int>> seen(40000);
        EXPECT_THROW(ForEachChunk(seen.size(), 1000,
                                  [&](std::size_t chunk, std::size_t from, std::size_t to) {
                                      if (chunk == 3)
                                          throw std::bad_alloc();
                                      for (std::size_t i = from; i < to; ++i)
                                          ++seen[i];
                                  }),
                     std::bad_alloc);
        SetSlicesForced(false);
        const std::size_t size = forced ? 2 : 1000;
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], i / size == 3 ? 0 : 1) << "item " << i;
    }
}
