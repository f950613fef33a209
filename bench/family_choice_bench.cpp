// The family choice dialog's list on a 100,000-person data space: the
// families as the binding lists them, sorted in the German order of the
// pickers, the exclusions left out and handed to the list's model (the
// dialog's filling beyond GetAllFamilies itself, which
// binding_person_family_bench measures):
//   build-bench/bench/family_choice_bench
#include "bench/generated_gedcom.h"
#include "editors/person/person_list_model.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

bool Families(tavlo::TStringObjectList& families)
{
    static int state = 0;
    static tavlo::TStringObjectList read;
    if (state == 0) {
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-family-choice-bench");
        Binding().Init(".", nullptr);
        Binding().Database(folder);
        Binding().DsSelect("Bench", tavlo::SpaceIsReadOnly);
        const std::string file = tavlo::bench::BenchGedcomFile(100000);
        state = std::filesystem::exists(file) && Binding().ImpLoadFile(file, false) && Binding().ImpReplace() &&
                        Binding().GetAllFamilies(read, 0, 0, false)
                    ? 1
                    : -1;
    }
    families = read;
    return state > 0;
}

void BM_FamilyChoiceList(benchmark::State& state)
{
    tavlo::TStringObjectList families;
    if (!Families(families)) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::TStringObjectList exclude;
    exclude.AddObject("TheOwnFamilie", 0);
    tavlo::TPersonListModel model;
    for (auto _ : state) {
        std::vector<tavlo::TPersonListEntry> entries = tavlo::SortedPersonEntries(families);
        tavlo::ExcludePersonEntries(entries, exclude);
        model.SetEntries(std::move(entries));
        benchmark::DoNotOptimize(model.Count());
    }
    state.counters["families"] = families.Count();
}
BENCHMARK(BM_FamilyChoiceList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
