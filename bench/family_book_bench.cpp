// The family book of a generated 5,000-person data space, Standard settings,
// from "Go!" until the registers are written, and its save as RTF with
// paragraph protection:
//   build-bench/bench/family_book_bench
#include "bench/generated_gedcom.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ui/tests/qt_test_app.h"
#include "reports/books/create_fam_book_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// One binding is shared by both benchmarks for the lifetime of the process.
tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// state is 0 before the first call, 1 after a successful import and -1 after a failed one. The
// setup runs only once, so a failure is not retried and both benchmarks skip.
bool Prepare()
{
    static int state = 0;
    if (state == 0) {
        tavlo::EnsureQtApp();
        const std::string file = tavlo::bench::GeneratedGedcomFile(5000);
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-family-book-bench");
        // BM_FamilyBookSave writes its RTF into this same folder.
        tavlo::CoreSettings().SysdataDir = folder;
        tavlo::TTavloImport& binding = Binding();
        binding.Init(".", nullptr);
        binding.Database(folder);
        binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
        // The && chain stops at the first failure, so nothing is loaded when the file is missing,
        // and ImpReplace runs only after a successful load.
        state = std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace() ? 1 : -1;
        // The global binding is set only on success.
        if (state > 0)
            tavlo::TavloImport = &binding;
    }
    return state > 0;
}

void BM_FamilyBook(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM generator not found");
        return;
    }
    tavlo::TfrmCreateFamBookForm form;
    form.PrepareExecute(true, false, 0);
    // Each of the three iterations times a full run on the same form.
    for (auto _ : state)
        form.btnGoClick();
    // The counters describe the state after the last run.
    const double surnames = static_cast<double>(form.RunState().Surnames.size());
    state.counters["surnames"] = surnames;
    state.counters["blocks"] = static_cast<double>(form.RunState().BlockOrder.size());
    state.counters["paragraphs"] = form.Memo().LineCount();
}
BENCHMARK(BM_FamilyBook)->Unit(benchmark::kMillisecond)->Iterations(3);

// Saving that book with paragraph protection: the RTF made from the memo
// and written through a temporary file.
void BM_FamilyBookSave(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM generator not found");
        return;
    }
    tavlo::TfrmCreateFamBookForm form;
    form.PrepareExecute(true, false, 0);
    // The book is made once outside the loop, so only building the RTF and writing it are timed.
    form.btnGoClick();
    const std::string file = tavlo::CoreSettings().SysdataDir + "buch.rtf";
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string rtf = form.BookRtf(true);
        bytes = rtf.size();
        // Every iteration overwrites the same file, and the write's result is not checked.
        tavlo::WriteFileAtomically(file, rtf);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FamilyBookSave)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The Qt application comes from EnsureQtApp, which Prepare calls.
BENCHMARK_MAIN();
