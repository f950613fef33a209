/*
 * Keeps one mt19937, seeded from random_device on first use, behind a mutex so that seeding and
 * drawing may run on several threads.
 */
#include "core/random.h"

#include <mutex>
#include <random>

namespace tavlo {

namespace {

struct SharedGenerator {
    std::mutex lock;
    std::mt19937 engine{std::random_device{}()};
};

SharedGenerator& Generator()
{
    static SharedGenerator generator;
    return generator;
}

} // namespace

void RandomSeed(uint32_t seed)
{
    auto& g = Generator();
    std::lock_guard<std::mutex> guard(g.lock);
    g.engine.seed(seed);
}

int32_t RandomInt(int32_t range)
{
    // Returns without drawing, so the sequence after a seed does not advance.
    if (range <= 1)
        return 0;
    auto& g = Generator();
    std::lock_guard<std::mutex> guard(g.lock);
    return std::uniform_int_distribution<int32_t>(0, range - 1)(g.engine);
}

} // namespace tavlo
