/*
 * Splits [0, n) into at most kMostThreads slices of equal size, hands all but the first to new
 * threads, runs the first on the caller and then joins the rest. ForEachIndex wraps this, keeping
 * the first exception of any slice under a lock and rethrowing it after every slice has ended.
 */
#include "core/parallel_slices.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tavlo {

namespace {

std::atomic<bool> slicesForced{false};

constexpr std::size_t kMostThreads = 8;

} // namespace

void ForEachSlice(std::size_t n, std::size_t minPerSlice, const std::function<void(std::size_t, std::size_t)>& work)
{
    if (n == 0)
        return;
    // hardware_concurrency may return 0, hence the floor of one.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::size_t slices = slicesForced ? std::min<std::size_t>(n, 4)
                                      : std::min({n / std::max<std::size_t>(minPerSlice, 1), cores, kMostThreads});
    if (slices <= 1) {
        work(0, n);
        return;
    }
    // Rounding up can leave a later slice empty: n=5 in 4 slices gives per 2, and the fourth slice
    // starts at min(5, 6) = 5, so it is skipped.
    const std::size_t per = (n + slices - 1) / slices;
    std::vector<std::thread> workers;
    workers.reserve(slices - 1);
    for (std::size_t s = 1; s < slices; ++s) {
        const std::size_t from = std::min(n, s * per), to = std::min(n, from + per);
        if (from == to)
            continue;
        try {
            workers.emplace_back(work, from, to);
        } catch (const std::system_error&) {
            work(from, to);
        }
    }
    work(0, std::min(n, per));
    for (auto& w : workers)
        w.join();
}

void ForEachIndex(std::size_t n, std::size_t minPerSlice, const std::function<void(std::size_t)>& work)
{
    std::exception_ptr failure;
    std::mutex failureLock;
    ForEachSlice(n, minPerSlice, [&](std::size_t from, std::size_t to) {
        try {
            for (std::size_t i = from; i < to; ++i)
                work(i);
        } catch (...) {
            // Only the first error is kept, and a failing slice stops at its first failing index.
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

void SetSlicesForced(bool forced)
{
    slicesForced = forced;
}

} // namespace tavlo
