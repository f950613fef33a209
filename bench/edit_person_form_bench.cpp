// The person editor filled without showing for 1,000 persons of a
// 100,000-person data space, picture previews off, as the written summary of
// the data space fills it once per person. Runs on the shared generator's
// file, or on the file named by TAVLO_BENCH_GEDCOM:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/edit_person_form_bench
#include "bench/bench_space.h"
#include "editors/person/edit_person_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>
#include <vector>

namespace {

tavlo::TTavloImport& Binding()
{
    return tavlo::bench::BenchBinding();
}

// Imports the data space once; the settings live in its folder.
bool Use()
{
    return tavlo::bench::PrepareBenchSpace("tavlo-edit-person-bench", [](const std::string& folder) {
        tavlo::CoreSettings().SysdataDir = folder;
    });
}

void BM_ShowPersonWithoutShowing(benchmark::State& state)
{
    if (!Use()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    // Every hundredth person, so that persons of every part of the file count.
    std::vector<int32_t> ids;
    const int32_t first = Binding().DsFirstPersID();
    const int32_t last = Binding().DsCntDB();
    for (int32_t id = first; id <= last && ids.size() < 1000; id += 100)
        ids.push_back(id);
    tavlo::TfrmEditPersonForm form;
    form.FormCreate(&form);
    form.SetPreviewPictures(false);
    for (auto _ : state) {
        for (const int32_t id : ids)
            form.ShowPerson(id, false, false);
        benchmark::DoNotOptimize(form.FPersID);
    }
    state.counters["persons"] = static_cast<double>(ids.size());
    // The time of one iteration is the time of all persons: per person it
    // is that divided by the count.
}
BENCHMARK(BM_ShowPersonWithoutShowing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
