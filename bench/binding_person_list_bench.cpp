// The list of all persons' captions, as the main-menu search and the common-
// ancestor search ask for it: the library's export alone (its reply built
// anew, and from its cache) and the whole way through the binding into a
// list of captions with IDs. Runs on the shared generator's 100,000 persons,
// or on the file named by TAVLO_BENCH_GEDCOM; with TAVLO_BENCH_SPACE the
// imported data space is kept in that folder for later runs (see
// bench_space.h). The list is made on several threads: the CPU time of the
// first calls is the whole process's. The counter "peakMB" is the process's
// peak memory (VmHWM) after the benchmark, the data space's load included,
// "anonMB" its private memory then (RssAnon):
//   TAVLO_BENCH_GEDCOM=/tmp/g600k.ged TAVLO_BENCH_SPACE=/tmp/space600k
//     build-bench/bench/binding_person_list_bench --benchmark_repetitions=5
#include "bench/bench_space.h"
#include "bench/child_process.h"
#include "library/tavlo_exports.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

tavlo::TTavloImport& Binding()
{
    return tavlo::bench::BenchBinding();
}

bool Prepare()
{
    return tavlo::bench::PrepareBenchSpace("tavlo-binding-bench");
}

void Peak(benchmark::State& state)
{
    state.counters["peakMB"] = static_cast<double>(tavlo::bench::StatusKb("VmHWM")) / 1024.0;
    // The private memory alone: the file pages of the mapped data space are
    // in the peak, not here.
    state.counters["anonMB"] = static_cast<double>(tavlo::bench::StatusKb("RssAnon")) / 1024.0;
}

// The export with a buffer that takes the whole reply; fresh: the library's
// list is built anew each time.
void LibraryCalls(benchmark::State& state, bool fresh)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    std::vector<char> buffer(std::size_t{96} << 20);
    int32_t length = 0;
    for (auto _ : state) {
        if (fresh)
            GClearPersonNameCache();
        buffer[0] = '\0';
        length = GGetAllPersonsName("Bench", buffer.data(), static_cast<int32_t>(buffer.size()), "U", -10000, 10000, 0);
        benchmark::DoNotOptimize(length);
    }
    state.counters["replyMB"] = static_cast<double>(length) / 1e6;
    Peak(state);
}

void BM_LibraryAllPersonsFirstCall(benchmark::State& state)
{
    LibraryCalls(state, true);
}
BENCHMARK(BM_LibraryAllPersonsFirstCall)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_LibraryAllPersonsCached(benchmark::State& state)
{
    LibraryCalls(state, false);
}
BENCHMARK(BM_LibraryAllPersonsCached)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BindingAllPersonsFirstCall(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    for (auto _ : state) {
        Binding().ClearPersonNameCache();
        tavlo::TStringObjectList persons;
        benchmark::DoNotOptimize(Binding().GetAllPersonsName(persons, 0, -10000, 10000, false));
        state.counters["persons"] = persons.Count();
    }
    Peak(state);
}
BENCHMARK(BM_BindingAllPersonsFirstCall)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_BindingAllPersonsCached(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::TStringObjectList warm;
    Binding().GetAllPersonsName(warm, 0, -10000, 10000, false);
    for (auto _ : state) {
        tavlo::TStringObjectList persons;
        benchmark::DoNotOptimize(Binding().GetAllPersonsName(persons, 0, -10000, 10000, false));
        state.counters["persons"] = persons.Count();
    }
    Peak(state);
}
BENCHMARK(BM_BindingAllPersonsCached)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
