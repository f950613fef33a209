// The list of all persons of a 100,000-person data space through the binding,
// as the main-menu search asks for it: the first call builds the library's
// list, later calls hit its cache. Runs on the shared generator's 100,000
// persons, or on the file named by TAVLO_BENCH_GEDCOM:
//   build-bench/bench/binding_person_list_bench
#include "bench/bench_space.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

tavlo::TTavloImport& Binding()
{
    return tavlo::bench::BenchBinding();
}

bool Prepare()
{
    return tavlo::bench::PrepareBenchSpace("tavlo-binding-bench");
}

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
}
BENCHMARK(BM_BindingAllPersonsFirstCall)->Unit(benchmark::kMillisecond)->UseRealTime();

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
}
BENCHMARK(BM_BindingAllPersonsCached)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
