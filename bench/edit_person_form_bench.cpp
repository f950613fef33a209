// The person editor filled without showing for 1,000 persons of a
// 100,000-person data space, picture previews off, as the written summary of
// the data space fills it once per person. Runs on the shared generator's
// file, or on the file named by TAVLO_BENCH_GEDCOM:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/edit_person_form_bench
#include "bench/generated_gedcom.h"
#include "editors/person/edit_person_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

namespace {

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// Imports the data space once.
bool Use()
{
    static int state = 0;
    if (state == 0) {
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-edit-person-bench");
        tavlo::TavloImport = &Binding();
        Binding().Init(".", nullptr);
        Binding().Database(folder);
        tavlo::CoreSettings().SysdataDir = folder;
        const std::string file = tavlo::bench::BenchGedcomFile(100000);
        Binding().DsSelect("Bench", tavlo::SpaceIsReadOnly);
        state = std::filesystem::exists(file) && Binding().ImpLoadFile(file, false) && Binding().ImpReplace() ? 1 : -1;
    }
    return state > 0;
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
