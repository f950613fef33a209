#include "core/parallel_slices.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <exception>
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
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::size_t slices = slicesForced ? std::min<std::size_t>(n, 4)
                                      : std::min({n / std::max<std::size_t>(minPerSlice, 1), cores, kMostThreads});
    if (slices <= 1) {
        work(0, n);
        return;
    }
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

namespace {

// The chunk size ForEachChunk works with: the test seam makes chunks of two.
std::size_t EffectiveChunkSize(std::size_t chunkSize)
{
    return slicesForced ? 2 : std::max<std::size_t>(chunkSize, 1);
}

} // namespace

std::size_t ChunkCount(std::size_t n, std::size_t chunkSize)
{
    const std::size_t size = EffectiveChunkSize(chunkSize);
    return (n + size - 1) / size;
}

void ForEachChunk(std::size_t n, std::size_t chunkSize,
                  const std::function<void(std::size_t chunk, std::size_t from, std::size_t to)>& work)
{
    if (n == 0)
        return;
    const bool forced = slicesForced;
    const std::size_t size = EffectiveChunkSize(chunkSize);
    const std::size_t chunks = (n + size - 1) / size;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = forced ? std::min<std::size_t>(chunks, 4) : std::min({chunks, cores, kMostThreads});
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto takeChunks = [&] {
        for (std::size_t k = next++; k < chunks; k = next++) {
            try {
                work(k, k * size, std::min(n, (k + 1) * size));
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads > 0 ? threads - 1 : 0);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(takeChunks);
        } catch (const std::system_error&) {
            break; // the threads there are take every chunk
        }
    }
    takeChunks();
    for (auto& w : workers)
        w.join();
    if (failure)
        std::rethrow_exception(failure);
}

void SetSlicesForced(bool forced)
{
    slicesForced = forced;
}

} // namespace tavlo
