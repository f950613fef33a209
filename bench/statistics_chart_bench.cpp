// The statistics chart over a generated 20,000-person data space: the
// surname counts, the pivot hand-over of preset 30's table, and a bar chart
// of all surnames drawn and grabbed:
//   build-bench/bench/statistics_chart_bench
#include "bench/generated_gedcom.h"
#include "core/grid_building.h"
#include "core/ui/tests/qt_test_app.h"
#include "reports/pivot/build_graphiks_form.h"
#include "reports/pivot/build_pivot_form.h"
#include "reports/pivot/pivot_chart_table.h"
#include "core/ui/radio_group.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Sets up the shared data space once per process: state is 0 until tried, then 1 on success or -1
// on failure, and a failure is not retried, so every later benchmark skips at once.
bool Prepare()
{
    static int state = 0;
    static tavlo::TTavloImport binding;
    if (state == 0) {
        tavlo::EnsureQtApp();
        const std::string file = tavlo::bench::GeneratedGedcomFile(20000);
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-chart-bench");
        binding.Init(".", nullptr);
        binding.Database(folder);
        binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
        // The chain stops at the first failing step, so a missing file is never loaded and
        // ImpReplace runs only after a successful load.
        state = std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace() ? 1 : -1;
        // The global points at the static binding, which lives until the process ends, and is set
        // only when the import worked.
        if (state > 0)
            tavlo::TavloImport = &binding;
    }
    return state > 0;
}

void BM_SurnameChartData(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM generator not found");
        return;
    }
    tavlo::TfrmBuildGraphiksForm form;
    // With Iterations(1) below, the body runs once, so the time is a single chart data build.
    for (auto _ : state)
        form.BuildChartData(0, nullptr, 0, 0, false);
    // Read after the loop, so it counts the entries of the last build.
    state.counters["surnames"] = static_cast<double>(form.ChartData.size());
}
BENCHMARK(BM_SurnameChartData)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HandOverOfPreset30(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM generator not found");
        return;
    }
    tavlo::TfrmBuildPivotForm pivot;
    pivot.PresetCriteria(0, 0, 0, 4, 3, 0);
    // The pivot is prepared and run outside the loop; only the copy and the reduction are timed.
    pivot.PrepareExecute(false, false);
    pivot.btnGoClick();
    int32_t cols = 0;
    for (auto _ : state) {
        // A fresh table in each iteration, so the reduction always starts from a full copy of the
        // pivot grid.
        tavlo::TStringGrid table;
        tavlo::CopyGridCells(pivot.Grid(), table);
        tavlo::ReducePivotChartTable(table);
        cols = table.ColCount();
    }
    // Set beside chart_cols, this shows how many columns the reduction removed.
    state.counters["pivot_cols"] = pivot.Grid().ColCount();
    state.counters["chart_cols"] = cols;
}
BENCHMARK(BM_HandOverOfPreset30)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BarChartOfAllSurnames(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM generator not found");
        return;
    }
    tavlo::TfrmBuildGraphiksForm form;
    // A fixed widget size, so the grabbed picture has the same dimensions in each run.
    form.resize(1100, 700);
    form.rgrTopChart->SetItemIndex(3);
    form.rgrCountOfEntrys->SetItemIndex(7);
    // The data is built once before the loop; only drawing and grabbing are timed.
    form.BuildChartData(0, nullptr, 0, 0, false);
    for (auto _ : state) {
        form.DrawChart();
        // Keeps the grabbed pixmap from being dropped as unused.
        benchmark::DoNotOptimize(form.grab());
    }
    state.counters["bars"] = static_cast<double>(form.DrawnPoints().size());
}
BENCHMARK(BM_BarChartOfAllSurnames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
