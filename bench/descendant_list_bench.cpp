// The descendant list window on the irregular deep data space: filling the
// list from the first 10,000 nodes of the founders' descendant tab in the
// horizontal and the extended vertical layout, the summary by name and
// place of the list's persons, and printing 2,000 rows on a recording
// printer.
//   QT_QPA_PLATFORM=offscreen build-bench/bench/descendant_list_bench
#include "bench/deep_tree_spaces.h"
#include "kernel/descendant_grid.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "kernel/result_grid_entries.h"
#include "views/lineage/descendant_list_model.h"
#include "views/lineage/descending_form.h"
#include "views/tree/tree_window_model.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace tavlo {
namespace {

// The trimmed tree must hold exactly this many nodes; a data space whose descendant tab has fewer
// leaves ok false, and every benchmark then skips.
constexpr int32_t kNodes = 10000;

// Imports the irregular space and builds the founders' descendant tab in its constructor; ok tells
// the benchmarks whether that setup worked.
struct TIrregular {
    TTavloImport binding;
    std::string folder;
    int32_t rootFamily = 0;
    TTreeWindowModel model;
    // Points into model, because BuildTab returns a reference; it stays valid only as long as
    // model does.
    TTreeTab* tab = nullptr;
    bool ok = false;
    TIrregular()
    {
        static int argc = 1;
        static char name[] = "descendant_list_bench";
        static char* argv[] = {name, nullptr};
        // The application is allocated on the heap and never deleted, so it lasts for the whole
        // process.
        if (!QApplication::instance())
            new QApplication(argc, argv);
        // Because it is an argument, IrregularSpaceText runs and sets rootFamily before
        // ImportDeepSpace starts.
        ok = bench::ImportDeepSpace(binding, bench::IrregularSpaceText(30000, rootFamily), "Sippe", folder);
        if (!ok)
            return;
        // The return value of this second selection is ignored.
        bench::SelectDeepSpace(binding, folder, "Sippe");
        // This answers with the choice it is offered, without asking.
        model.AskTrimming = [](int32_t choice) { return choice; };
        model.StartFamilies = {rootFamily};
        model.Descendants = true;
        tab = &model.BuildTab(0);
        // The nodes are collected in GetNext order first, so the deletions below do not change
        // which nodes get visited.
        std::vector<TTreeNode*> order;
        for (TTreeNode* n = tab->Tree.GetFirstNode(); n; n = n->GetNext())
            order.push_back(n);
        // This keeps the first kNodes nodes in that order. With 12,000 nodes, for example, indexes
        // 11,999 down to 10,000 are deleted, and the check below then requires exactly 10,000.
        for (auto k = static_cast<int32_t>(order.size()) - 1; k >= kNodes; --k)
            order[static_cast<std::size_t>(k)]->Delete();
        ok = tab->Tree.Count() == kNodes;
    }
};

// A function-local static is built on the first call and shared by all three benchmarks, so the
// import is never part of any measured time.
TIrregular& Space()
{
    static TIrregular space;
    return space;
}

void BM_ShowDescendants(benchmark::State& state)
{
    TIrregular& s = Space();
    if (!s.ok) {
        state.SkipWithError("irregular data space not imported or too small");
        return;
    }
    // The Arg values registered below are cast straight to the layout enum.
    const auto layout = static_cast<TDescListLayout>(state.range(0));
    TfrmDescendingForm form;
    for (auto _ : state) {
        // The fifth argument is true only in the horizontal run.
        form.ShowDescendants("Sippe", s.tab->Tree, layout, dnsAboville, layout == dllHorizontal, false, false, false,
                             "1");
        benchmark::DoNotOptimize(form.Grid().RowCount());
    }
    state.counters["nodes"] = s.tab->Tree.Count();
    state.counters["rows"] = form.Grid().RowCount();
}
BENCHMARK(BM_ShowDescendants)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Summary(benchmark::State& state)
{
    TIrregular& s = Space();
    if (!s.ok) {
        state.SkipWithError("irregular data space not imported or too small");
        return;
    }
    TfrmDescendingForm form;
    // The list is filled once outside the loop, so only the summary button is timed.
    form.ShowDescendants("Sippe", s.tab->Tree, dllHorizontal, dnsAboville, true, false, false, false, "1");
    int32_t rows = 0;
    // The hook captures rows by reference, so it is cleared again after the loop; if it were left
    // set, it would point at a local that no longer exists.
    ResultGridEntries().ShowResultGrid = [&](const TStringGrid& g, const std::string&, bool) { rows = g.RowCount(); };
    for (auto _ : state)
        form.btnCompressedViewClick();
    ResultGridEntries().ShowResultGrid = nullptr;
    state.counters["persons"] = static_cast<double>(DescendantSummaryIDs(form.Grid(), FamilyChildIDs).size());
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Print2000Rows(benchmark::State& state)
{
    TIrregular& s = Space();
    if (!s.ok) {
        state.SkipWithError("irregular data space not imported or too small");
        return;
    }
    TfrmDescendingForm form;
    form.ShowDescendants("Sippe", s.tab->Tree, dllVertical, dnsAboville, false, false, false, false, "1");
    // The grid is set to 2,000 rows before printing, whatever the vertical list produced.
    form.Grid().SetRowCount(2000);
    int32_t pages = 0;
    // The destructor writes the recorded page count through pages. The count is available once the
    // print call has destroyed the printer, so pages must point at a variable that outlives it.
    struct TCountingPrinter : TRecordingPrinter {
        int32_t* pages = nullptr;
        ~TCountingPrinter() override { *pages = static_cast<int32_t>(Pages.size()); }
    };
    // Every print request gets a counting recording printer; the hook is cleared after the loop
    // because it captures the local pages.
    PrinterChoiceHook() = [&](QWidget*, bool) -> std::unique_ptr<TPrinter> {
        auto p = std::make_unique<TCountingPrinter>();
        p->pages = &pages;
        return p;
    };
    for (auto _ : state)
        form.btnPrintClick();
    PrinterChoiceHook() = nullptr;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Print2000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tavlo

// There is no explicit QApplication here; it comes from the TIrregular constructor on first use.
BENCHMARK_MAIN();
