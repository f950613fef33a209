// The pivot window's report pass over a generated 20,000-person data space,
// from "Go!" until the table is fitted, for the preset reports:
//   build-bench/bench/pivot_report_bench
// Each run reports the table's size and the peak resident memory (VmHWM).
#include "bench/generated_gedcom.h"
#include "core/ui/tests/qt_test_app.h"
#include "reports/pivot/build_pivot_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

bool Prepare()
{
    static int state = 0;
    if (state == 0) {
        tavlo::EnsureQtApp();
        const std::string file = tavlo::bench::GeneratedGedcomFile(20000);
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-pivot-bench");
        tavlo::TTavloImport& binding = Binding();
        binding.Init(".", nullptr);
        binding.Database(folder);
        binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
        state = std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace() ? 1 : -1;
        if (state > 0)
            tavlo::TavloImport = &binding;
    }
    return state > 0;
}

// Peak resident memory of the process in megabytes.
double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct TPreset {
    int32_t r1, r2, r3, c1, c2, c3;
};

void BM_PivotPreset(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM generator not found");
        return;
    }
    static const TPreset presets[] = {
        {8, 0, 0, 13, 0, 0},  // 26 Beruf-Geschlecht
        {0, 0, 0, 4, 0, 0},   // 28 Nachname-Geburtsort
        {0, 2, 0, 4, 0, 0},   // 29 Nachname/Vorname-Geburtsort
        {0, 0, 0, 4, 3, 0},   // 30 Nachname-Geburtsort/Geburtsjahr
        {4, 1, 2, 13, 0, 0},  // 34 Geburtsortliste
        {22, 1, 2, 13, 0, 0}, // 38 Heiratsortliste (families)
    };
    const TPreset& p = presets[state.range(0)];
    tavlo::TfrmBuildPivotForm form;
    form.resize(1200, 800);
    for (auto _ : state) {
        form.PresetCriteria(p.r1, p.r2, p.r3, p.c1, p.c2, p.c3);
        form.PrepareExecute(false, false);
        form.btnGoClick();
    }
    state.counters["rows"] = form.Grid().RowCount();
    state.counters["cols"] = form.Grid().ColCount();
    state.counters["VmHWM_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_PivotPreset)
    ->ArgName("preset")
    ->DenseRange(0, 5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
