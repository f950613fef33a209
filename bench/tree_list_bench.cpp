// The family-tree window's tree lists and grids on deep data spaces, through
// the real binding: the descendant tab of a couple with 16,382 descendant
// nodes, the ancestor tab of a full 13-generation pedigree (8,191 nodes), and
// the layout and quarter turn of a 10,000-node tab (a balanced tree, and the
// first 10,000 nodes of the descendant tab).
#include "bench/deep_tree_spaces.h"
#include "views/tree/tree_window_model.h"

#include <benchmark/benchmark.h>

namespace tavlo {
namespace {

struct TDeepSpaces {
    TTavloImport binding;
    std::string descendantsFolder;
    std::string pedigreeFolder;
    int32_t rootFamily = 0;
    int32_t startPerson = 0;
    bool ok = false;
    TDeepSpaces()
    {
        ok = bench::ImportDeepSpace(binding, bench::DescendantSpaceText(13, rootFamily), "Nachkommen",
                                    descendantsFolder) &&
             bench::ImportDeepSpace(binding, bench::PedigreeSpaceText(13, startPerson), "Ahnen", pedigreeFolder);
    }
    void UseDescendants() { bench::SelectDeepSpace(binding, descendantsFolder, "Nachkommen"); }
    void UsePedigree() { bench::SelectDeepSpace(binding, pedigreeFolder, "Ahnen"); }
};

TDeepSpaces& Spaces()
{
    static TDeepSpaces spaces;
    return spaces;
}

void BM_DescendantTab(benchmark::State& state)
{
    TDeepSpaces& s = Spaces();
    if (!s.ok) {
        state.SkipWithError("deep data spaces not imported");
        return;
    }
    s.UseDescendants();
    int32_t nodes = 0;
    for (auto _ : state) {
        TTreeWindowModel model;
        model.StartFamilies = {s.rootFamily};
        model.Descendants = true;
        TTreeTab& tab = model.BuildTab(0);
        nodes = tab.Tree.Count() - 1;
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_DescendantTab)->Unit(benchmark::kMillisecond);

void BM_AncestorTab(benchmark::State& state)
{
    TDeepSpaces& s = Spaces();
    if (!s.ok) {
        state.SkipWithError("deep data spaces not imported");
        return;
    }
    s.UsePedigree();
    int32_t nodes = 0;
    for (auto _ : state) {
        TTreeWindowModel model;
        model.StartPerson = s.startPerson;
        model.Ancestors = true;
        model.MaxGenAsc = model.MaxGenDes = 14;
        TTreeTab& tab = model.BuildTab(0);
        nodes = tab.Tree.Count();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_AncestorTab)->Unit(benchmark::kMillisecond);

// A tab of exactly count nodes: complete binary (balanced), or the first
// nodes of the descendant tab in tree order.
void FillTab(TTreeWindowModel& model, bool balanced, int32_t count)
{
    if (balanced) {
        auto tab = std::make_unique<TTreeTab>();
        std::vector<TTreeNode*> level = {tab->Tree.AddChildObject(nullptr, "Person 1", {0, 1, 0, -1})};
        int32_t number = 1;
        while (number < count) {
            std::vector<TTreeNode*> next;
            for (TTreeNode* parent : level)
                for (int k = 0; k < 2 && number < count; ++k) {
                    ++number;
                    next.push_back(tab->Tree.AddChildObject(parent, "Person " + std::to_string(number),
                                                            {0, number, 0, -1}));
                }
            level = std::move(next);
        }
        model.Tabs.push_back(std::move(tab));
        model.ActiveTab = 0;
        return;
    }
    Spaces().UseDescendants();
    model.StartFamilies = {Spaces().rootFamily};
    model.Descendants = true;
    TTreeTab& tab = model.BuildTab(0);
    // The first count nodes in tree order hold every parent of theirs; the
    // others go from the last on, each after its descendants.
    std::vector<TTreeNode*> order;
    for (TTreeNode* n = tab.Tree.GetFirstNode(); n; n = n->GetNext())
        order.push_back(n);
    for (auto k = static_cast<int32_t>(order.size()) - 1; k >= count; --k)
        order[static_cast<std::size_t>(k)]->Delete();
    // No view kind: turns write no setting.
    model.Descendants = false;
}

void BM_LayoutTab(benchmark::State& state)
{
    const bool balanced = state.range(0) == 0;
    if (!balanced && !Spaces().ok) {
        state.SkipWithError("deep data spaces not imported");
        return;
    }
    TTreeWindowModel model;
    model.AskTrimming = [](int32_t choice) { return choice; };
    FillTab(model, balanced, 10000);
    for (auto _ : state)
        model.ButtonAClick(false);
    state.counters["nodes"] = model.Tabs[0]->Tree.Count();
    state.counters["columns"] = model.Tabs[0]->Grid->ColCount();
    state.SetLabel(balanced ? "balanced" : "descendant tab");
}
BENCHMARK(BM_LayoutTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TurnTab(benchmark::State& state)
{
    const bool balanced = state.range(0) == 0;
    if (!balanced && !Spaces().ok) {
        state.SkipWithError("deep data spaces not imported");
        return;
    }
    TTreeWindowModel model;
    FillTab(model, balanced, 10000);
    model.ButtonAClick(false);
    for (auto _ : state)
        model.ButtonDClick();
    state.SetLabel(balanced ? "balanced" : "descendant tab");
}
BENCHMARK(BM_TurnTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The irregular deep space (children drawn from 0 to 7, 80 % married, up to
// 20,000 persons): its founders' descendant tab, built and laid out.
void BM_IrregularTab(benchmark::State& state)
{
    static TTavloImport binding;
    static int32_t rootFamily = 0;
    static std::string folder;
    static const bool ok =
        bench::ImportDeepSpace(binding, bench::IrregularSpaceText(20000, rootFamily), "Sippe", folder);
    if (!ok) {
        state.SkipWithError("irregular data space not imported");
        return;
    }
    bench::SelectDeepSpace(binding, folder, "Sippe");
    int32_t nodes = 0;
    int32_t rows = 0;
    for (auto _ : state) {
        TTreeWindowModel model;
        model.AskTrimming = [](int32_t choice) { return choice; };
        // Orientation 0: no turn, no setting written.
        model.BuildTreeList({rootFamily}, 1, true, false, false, std::string(), 0, 0, 0);
        nodes = model.Tabs[0]->Tree.Count();
        rows = model.Tabs[0]->Grid->RowCount();
    }
    state.counters["nodes"] = nodes;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_IrregularTab)->Unit(benchmark::kMillisecond)->Iterations(2);

// The handlers of a laid-out 10,000-node tab (the first 10,000 nodes of the
// descendant tab, orientation 1): a cell selection, a tree-node selection,
// an arrow step and a search through every cell.
void BM_TabHandlers(benchmark::State& state)
{
    if (!Spaces().ok) {
        state.SkipWithError("deep data spaces not imported");
        return;
    }
    TTreeWindowModel model;
    FillTab(model, false, 10000);
    model.LayoutAndTurnTo(1);
    TTreeTab& tab = *model.Tabs[0];
    TStringGrid& grid = *tab.Grid;
    // A cell deep in the tree: the last node in tree order.
    TTreeNode* last = tab.Tree.GetFirstNode();
    while (last->GetNext())
        last = last->GetNext();
    model.TreeViewChange(last);
    const int32_t col = grid.Col;
    const int32_t row = grid.Row;
    const int32_t which = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        switch (which) {
        case 0: {
            model.LastCol = model.LastRow = -1;
            bool can = true;
            model.SGridSelectCell(col, row, can);
            break;
        }
        case 1:
            model.TreeViewChange(last);
            break;
        case 2: {
            state.PauseTiming();
            grid.Col = col;
            grid.Row = row;
            state.ResumeTiming();
            uint16_t key = 37; // orientation 1: Left goes to the parent
            model.SGridKeyDown(key, 0);
            break;
        }
        default:
            // No cell holds this: every cell is looked at.
            benchmark::DoNotOptimize(model.FindNextCell("kein solcher Name", false, false));
            break;
        }
    }
    static const char* const labels[] = {"cell selection", "tree-node selection", "arrow step", "search"};
    state.SetLabel(labels[which]);
    state.counters["cells"] = static_cast<double>(grid.ColCount()) * grid.RowCount();
}
BENCHMARK(BM_TabHandlers)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavlo

BENCHMARK_MAIN();
