// Building the persons list of the most frequent surname of a 100,000-person
// data space, both couple switches on, as the surname index opens it; its
// summary and a print of 10,000 rows:
//   build-bench/bench/persons_list_bench
#include "bench/generated_gedcom.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "kernel/printer_choice.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/person_list_commands.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace {

// One import object, created on the first call and kept for the process; Prepare,
// MostFrequentSurname and the summary lambda all read through it.
tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// The surname with the most persons.
std::string MostFrequentSurname()
{
    tavlo::TStringObjectList names;
    Binding().GetNames(names, 0);
    std::string best;
    // Starting at -1 lets the first name win even with zero ids. The strict comparison keeps the
    // earliest of tied names. An empty name list returns an empty string.
    int32_t bestCount = -1;
    for (const std::string& name : names.Texts()) {
        tavlo::TStringObjectList ids;
        Binding().GetPersIdsByName(name, ids, 0);
        if (ids.Count() > bestCount) {
            bestCount = ids.Count();
            best = name;
        }
    }
    return best;
}

bool Prepare(std::string& surname)
{
    // 0 means not tried yet, 1 means imported and -1 means failed. The import runs at most once
    // per process, so every benchmark here shares the same data space and surname, and a failure
    // is not retried.
    static int state = 0;
    static std::string best;
    if (state == 0) {
        tavlo::EnsureQtApp();
        const std::string file = tavlo::bench::BenchGedcomFile(100000);
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-persons-list-bench");
        tavlo::TTavloImport& binding = Binding();
        binding.Init(".", nullptr);
        binding.Database(folder);
        // The data space "Bench" is selected before the file is loaded, so the load and replace go
        // into it.
        binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
        // Short-circuit: a missing file skips the load, and any failing step sets -1.
        state = std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace() ? 1 : -1;
        if (state > 0) {
            // The global import pointer is set only after a successful import.
            tavlo::TavloImport = &binding;
            best = MostFrequentSurname();
        }
    }
    // On failure the surname copied out is the empty string, and the caller skips.
    surname = best;
    return state > 0;
}

void BM_BuildPersonListMostFrequentSurname(benchmark::State& state)
{
    std::string surname;
    if (!Prepare(surname)) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::ExpandedMarrPersList = tavlo::ExpandedDiffPersList = true;
    tavlo::FillFoundPersons(QString::fromStdString(surname), tavlo::plmSurname, 0, 0);
    // The found persons are copied once outside the timed loop.
    const std::vector<tavlo::TPersRec> found = tavlo::FoundPersons;
    tavlo::TfrmSingleNamesListForm form;
    for (auto _ : state) {
        // Each iteration restores the global list, so every build starts from the same found
        // persons whatever the previous build left there.
        tavlo::FoundPersons = found;
        form.BuildPersonList(QString::fromStdString(surname), QStringLiteral("x"), tavlo::plmSurname, 0, 0);
        // Counters are overwritten each iteration; the reported values are those of the last one.
        state.counters["persons"] = static_cast<double>(found.size());
        state.counters["rows"] = form.Grid()->RowCount();
    }
}
BENCHMARK(BM_BuildPersonListMostFrequentSurname)->Unit(benchmark::kMillisecond)->UseRealTime();

// The summary per surname and birth place of that list, without the window
// that shows it.
void BM_SummaryOfMostFrequentSurname(benchmark::State& state)
{
    std::string surname;
    if (!Prepare(surname)) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::ExpandedMarrPersList = tavlo::ExpandedDiffPersList = true;
    tavlo::FillFoundPersons(QString::fromStdString(surname), tavlo::plmSurname, 0, 0);
    tavlo::TfrmSingleNamesListForm form;
    form.BuildPersonList(QString::fromStdString(surname), QStringLiteral("x"), tavlo::plmSurname, 0, 0);
    for (auto _ : state) {
        // The IDs are read back from the grid inside the loop, so their extraction is timed with
        // the summary.
        const std::vector<std::string> ids = tavlo::SummaryPersonIDs(*form.Grid());
        tavlo::TStringGrid summary;
        tavlo::BuildCompressedSummary(
            ids, [](int32_t id, tavlo::TPersRec& rec) { return Binding().GetPersByID(id, rec); }, nullptr, summary);
        state.counters["persons"] = static_cast<double>(ids.size());
        state.counters["rows"] = summary.RowCount();
    }
}
BENCHMARK(BM_SummaryOfMostFrequentSurname)->Unit(benchmark::kMillisecond)->UseRealTime();

// A list of 10,000 rows printed in slices to the recording printer.
void BM_PrintTenThousandRows(benchmark::State& state)
{
    std::string surname;
    if (!Prepare(surname)) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::ExpandedMarrPersList = tavlo::ExpandedDiffPersList = true;
    tavlo::FillFoundPersons(QString::fromStdString(surname), tavlo::plmSurname, 0, 0);
    tavlo::TfrmSingleNamesListForm form;
    form.BuildPersonList(QString::fromStdString(surname), QStringLiteral("x"), tavlo::plmSurname, 0, 0);
    // The list's rows repeated to 10,000.
    tavlo::TStringGrid& g = *form.Grid();
    // Row 0 is taken as the heading. The copies cycle through data rows 1 to filled-1, so filled
    // must be at least 2; if the list has more than 10,000 rows, SetRowCount cuts it and nothing
    // is copied.
    const int32_t filled = g.RowCount();
    g.SetRowCount(10000);
    // Worked example with filled = 5 (data rows 1 to 4): r = 5 copies row 1+4%4 = 1, r = 6 copies
    // row 2, and so on.
    for (int32_t r = filled; r < 10000; ++r)
        g.AssignRow(r, g, 1 + (r - 1) % (filled - 1));
    // Every printer request made by btnPrintClick gets a recording printer instead of a printer
    // dialog.
    tavlo::PrinterChoiceHook() = [](QWidget*, bool) -> std::unique_ptr<tavlo::TPrinter> {
        return std::make_unique<tavlo::TRecordingPrinter>(40);
    };
    // The slices are timed once, outside the benchmark loop, and reported as the slices_ms
    // counter; DoNotOptimize keeps each slice from being dropped.
    const auto slices = std::chrono::steady_clock::now();
    for (int32_t first = 0; first < g.RowCount(); first += tavlo::ListPrintSliceRows)
        benchmark::DoNotOptimize(form.ListSlice(first));
    state.counters["slices_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - slices).count();
    for (auto _ : state)
        form.btnPrintClick();
    // The hook is reset, so later code gets the normal printer choice again.
    tavlo::PrinterChoiceHook() = nullptr;
}
BENCHMARK(BM_PrintTenThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
