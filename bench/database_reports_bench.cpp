// The reports over a whole 100,000-person data space until the grid is ready
// for the result window: the abstract, the complete list, the birthday
// reminder file written; and the written summary's texts of 1,000 persons
// through the hidden person editor:
//   build-bench/bench/database_reports_bench
#include "app/birthday_reminders.h"
#include "app/database_reports.h"
#include "bench/bench_space.h"
#include "core/grid_building.h"
#include "editors/person/edit_person_form.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Each benchmark calls this first and skips with an error when it returns false, so the folder
// name passed here is shared by all four benchmarks in this file.
bool Use() { return tavlo::bench::PrepareBenchSpace("tavlo-database-reports-bench"); }

// One default-constructed progress object is passed to every report builder below; it is const, so
// no builder can change it between runs.
const tavlo::TReportProgress kNoProgress{};

void BM_DatabaseAbstractNamePlace(benchmark::State& state)
{
    if (!Use()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    // With Iterations(1) this loop body runs once; a new grid each pass means the rows counter
    // only counts rows from that pass.
    for (auto _ : state) {
        tavlo::TStringGrid grid;
        benchmark::DoNotOptimize(tavlo::BuildDatabaseAbstract(tavlo::bench::BenchBinding(),
                                                              tavlo::TAbstractKind::NamePlace, grid, kNoProgress));
        state.counters["rows"] = grid.RowCount();
    }
}
// UseRealTime reports wall-clock time, so time spent outside this thread's CPU, such as file
// writes, is included.
BENCHMARK(BM_DatabaseAbstractNamePlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CompleteList(benchmark::State& state)
{
    if (!Use()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    for (auto _ : state) {
        tavlo::TStringGrid grid;
        benchmark::DoNotOptimize(tavlo::BuildCompleteList(tavlo::bench::BenchBinding(), grid, kNoProgress));
        state.counters["rows"] = grid.RowCount();
    }
}
BENCHMARK(BM_CompleteList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_BirthdayReminderFile(benchmark::State& state)
{
    if (!Use()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    // The path is built once, so every iteration overwrites the same file; the plain concatenation
    // expects NewBenchFolder to return a folder ending in a separator.
    const std::string file = tavlo::bench::NewBenchFolder("tavlo-birthdays-bench") + "Bench_BIRTHDAYS.INI";
    for (auto _ : state) {
        tavlo::TStringGrid grid;
        tavlo::CollectBirthdayRows(tavlo::bench::BenchBinding(), grid, 0, kNoProgress);
        // Sorting has to come between collecting and saving, otherwise the file holds the rows in
        // collection order.
        tavlo::SortBirthdayRows(grid);
        benchmark::DoNotOptimize(tavlo::SaveGridAsTextFile(grid, file));
    }
}
BENCHMARK(BM_BirthdayReminderFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SummaryOfThousandPersons(benchmark::State& state)
{
    if (!Use()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::TTavloImport& binding = tavlo::bench::BenchBinding();
    // The form is created once and FormCreate is called with the form itself as sender; with
    // previews off, picture loading is not part of the time.
    tavlo::TfrmEditPersonForm form;
    form.FormCreate(&form);
    form.SetPreviewPictures(false);
    const int32_t first = binding.DsFirstPersID();
    for (auto _ : state) {
        std::string summary;
        int32_t done = 0;
        // IDs run upward from the first person ID; IDs rejected by GetPersByID are skipped and do
        // not count toward the 1,000. A space with fewer persons stops at DsCntDB, and the persons
        // counter then shows the smaller number.
        for (int32_t id = first; done < 1000 && id <= binding.DsCntDB(); ++id) {
            tavlo::TPersRec rec;
            if (!binding.GetPersByID(id, rec))
                continue;
            std::string text;
            form.GetQuestionnaireText(id, false, false, text);
            // The separator is appended after every text, the last one included.
            summary += text + tavlo::SummarySeparator();
            ++done;
        }
        benchmark::DoNotOptimize(summary);
        state.counters["persons"] = done;
    }
}
BENCHMARK(BM_SummaryOfThousandPersons)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // QApplication takes argc by reference and removes the Qt options it knows, so
    // benchmark::Initialize only sees the remaining arguments.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The exit code is 0 even when benchmarks were skipped with an error.
    return 0;
}
