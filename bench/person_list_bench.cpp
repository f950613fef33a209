// The list of all persons of a 100,000-person data space, built and cached.
// Runs on the shared generator's 100,000 persons, or on the file named by
// TAVLO_BENCH_GEDCOM:  build-bench/bench/person_list_bench
#include "bench/generated_gedcom.h"
#include "library/tavlo_exports.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool Prepare()
{
    // 0 means not tried yet, 1 means imported and -1 means failed; the import runs at most once
    // per process, and a failure is remembered for the other benchmark.
    static int state = 0;
    if (state != 0)
        return state > 0;
    const std::string file = tavlo::bench::BenchGedcomFile(100000);
    const std::string folder = tavlo::bench::NewBenchFolder("tavlo-list-bench");
    GInit(0, 3, 1000, ".");
    GDatabase(folder.c_str(), "", "", "");
    state = std::filesystem::exists(file) && GImpLoadFile(file.c_str(), 0) > 0 && GImpReplace("Bench", 0) == 0 ? 1 : -1;
    return state > 0;
}

std::vector<char>& Buffer()
{
    // One 32 MiB reply buffer is shared by both benchmarks; its size matches the 32 << 20 passed
    // to GGetAllPersonsName.
    static std::vector<char> buffer(32 << 20);
    return buffer;
}

void BM_AllPersonsFirstCall(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    for (auto _ : state) {
        // The name cache is cleared before each call, so every iteration pays for building the
        // list again.
        GClearPersonNameCache();
        benchmark::DoNotOptimize(GGetAllPersonsName("Bench", Buffer().data(), 32 << 20, "U", 0, 0, 0));
    }
}
BENCHMARK(BM_AllPersonsFirstCall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllPersonsCached(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    // This untimed call fills the cache, so the loop measures only cached replies.
    GGetAllPersonsName("Bench", Buffer().data(), 32 << 20, "U", 0, 0, 0);
    for (auto _ : state) {
        // Clears the reply left by the previous call.
        Buffer()[0] = 0;
        benchmark::DoNotOptimize(GGetAllPersonsName("Bench", Buffer().data(), 32 << 20, "U", 0, 0, 0));
    }
}
BENCHMARK(BM_AllPersonsCached)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
