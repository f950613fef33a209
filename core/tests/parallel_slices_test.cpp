/*
 * Checks ForEachSlice and ForEachIndex. Both split a count of items into consecutive half-open
 * slices and hand the slices to a callback, possibly on several threads. SetSlicesForced is a
 * switch that the tests turn on to get several slices even for tiny counts. Each test turns it off
 * again before its expectations run, so later tests start without it. Visits are counted in
 * atomics and slice bounds are stored under a mutex, because callbacks may run at the same time.
 */
#include "core/parallel_slices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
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
    // The forced cases with n below minPerSlice (3 and 10 against 100) check that forcing still
    // splits the work.
    const Case cases[] = {
        {0, 1, false}, {1, 1, false}, {7, 100, false}, {100000, 1000, false}, {100001, 1, false},
        {0, 1, true},  {1, 1, true},  {3, 100, true},  {10, 100, true},
    };
    for (const Case& c : cases) {
        SetSlicesForced(c.forced);
        // A count other than 1 after the run means an item was skipped or visited twice.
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
        // Sorting by start lets the loop check that the slices tile [0, n) with no gap and no
        // overlap, and that none is empty.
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
        // Unforced, fewer items than two minimums give exactly one slice, or none for n 0; for
        // example, n 7 with a minimum of 100 gives the single slice [0, 7).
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
    // With forcing on, the slice that starts at 0 must run on the thread that called ForEachSlice.
    ForEachSlice(8, 1, [&](std::size_t from, std::size_t) {
        if (from == 0 && std::this_thread::get_id() == caller)
            callerHadFirst = true;
    });
    SetSlicesForced(false);
    EXPECT_TRUE(callerHadFirst);
}

TEST(ForEachIndex, EveryIndexOnceAndAnErrorOfAnyThreadReachesTheCaller)
{
    SetSlicesForced(true);
    std::vector<std::atomic<int>> seen(10);
    ForEachIndex(seen.size(), 1, [&](std::size_t i) { ++seen[i]; });
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::atomic<int>& v) { return v == 1; }));

    // The failing index lies in a slice after the caller's: the other slices
    // still end before the error is raised here.
    std::atomic<int> done{0};
    // Index 9 throws, and the exception must come out of ForEachIndex in the caller; done reaching
    // 9 shows that every other index ran before it did.
    EXPECT_THROW(ForEachIndex(10, 1,
                              [&](std::size_t i) {
                                  if (i == 9)
                                      throw std::runtime_error("kein Speicher");
                                  ++done;
                              }),
                 std::runtime_error);
    SetSlicesForced(false);
    EXPECT_EQ(done, 9);
}
