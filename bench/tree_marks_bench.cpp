// Pruning and persons shown twice in the family-tree window, on its model:
// removing the unmarked half of the 16,382-node descendant tree with the
// layout that follows, the test for doubles on that tree, and the removal of
// 2,000 childless doubles from a generated 16,000-node tree.
// Run with QT_QPA_PLATFORM=offscreen.
#include "bench/deep_tree_spaces.h"
#include "core/core_settings.h"
#include "kernel/tree_node_marks.h"
#include "views/tree/tree_window_model.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavlo {
namespace {

struct TNodeLine {
    int32_t Level;
    std::string Text;
    TPersIDFamIDRec Rec;
};

// The built descendant tree of the deep data space, node by node, so that
// each round starts from a fresh copy without reading the data space again.
const std::vector<TNodeLine>& DescendantLines()
{
    static std::vector<TNodeLine> lines;
    if (!lines.empty())
        return lines;
    static TTavloImport binding;
    int32_t rootFamily = 0;
    std::string folder;
    if (!bench::ImportDeepSpace(binding, bench::DescendantSpaceText(13, rootFamily), "Marken", folder))
        return lines;
    CoreSettings().SysdataDir = folder;
    TTreeWindowModel model;
    model.BuildTreeList({rootFamily}, 1, true, false, false, std::string(), 0, 0, 0);
    for (TTreeNode* n = model.Tabs[0]->Tree.GetFirstNode(); n; n = n->GetNext())
        lines.push_back({n->Level(), n->Text(), *n->Data()});
    return lines;
}

void Fill(TTreeNodes& tree, const std::vector<TNodeLine>& lines)
{
    std::vector<TTreeNode*> path;
    for (const TNodeLine& line : lines) {
        path.resize(static_cast<std::size_t>(line.Level));
        path.push_back(tree.AddChildObject(path.empty() ? nullptr : path.back(), line.Text, line.Rec));
    }
}

// A tab of the model holding lines, laid out.
TTreeTab& NewTab(TTreeWindowModel& model, const std::vector<TNodeLine>& lines, bool layout)
{
    model.ClearTabs();
    model.Tabs.push_back(std::make_unique<TTreeTab>());
    model.ActiveTab = 0;
    model.Descendants = true;
    Fill(model.Tabs[0]->Tree, lines);
    if (layout)
        model.ButtonAClick(false);
    return *model.Tabs[0];
}

void BM_RemoveUnmarkedHalfWithLayout(benchmark::State& state)
{
    const auto& lines = DescendantLines();
    if (lines.empty()) {
        state.SkipWithError("deep data space not imported");
        return;
    }
    TTreeWindowModel model;
    int32_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TTreeTab& tab = NewTab(model, lines, true);
        // The first child of the root with everything below it: half the tree.
        TTreeNode* half = tab.Tree.GetFirstNode()->GetFirstChild();
        MarkNodeWithDescendants(*tab.Grid, tab.Tree, half, NodeMarked, false, false);
        for (TTreeNode* n = half; n; n = n->Parent())
            n->SetImageIndex(NodeMarked);
        state.ResumeTiming();
        model.DeleteNodesWithMark(NodeUnmarked);
        model.RebuildAfterRemoval(true);
        state.PauseTiming();
        left = tab.Tree.Count();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(lines.size());
    state.counters["left"] = left;
}
BENCHMARK(BM_RemoveUnmarkedHalfWithLayout)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SeekDoublePersons(benchmark::State& state)
{
    const auto& lines = DescendantLines();
    if (lines.empty()) {
        state.SkipWithError("deep data space not imported");
        return;
    }
    TTreeWindowModel model;
    NewTab(model, lines, false);
    bool found = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = model.SeekDoublePersons());
    state.counters["found"] = found ? 1 : 0;
}
BENCHMARK(BM_SeekDoublePersons)->Unit(benchmark::kMillisecond);

// 16,000 nodes: a tree of families four children wide, and 2,000 of its
// leaves showing the person of another leaf.
std::vector<TNodeLine> DoublesLines()
{
    std::vector<TNodeLine> lines;
    std::vector<std::size_t> leaves;
    int32_t id = 0;
    // Trees four children wide and seven generations deep, until 16,000 nodes.
    const std::function<void(int32_t)> add = [&](int32_t level) {
        if (static_cast<int32_t>(lines.size()) >= 16000)
            return;
        ++id;
        lines.push_back({level, "Person " + std::to_string(id), {0, id, 0, -1}});
        const std::size_t me = lines.size() - 1;
        if (level < 6)
            for (int k = 0; k < 4; ++k)
                add(level + 1);
        if (lines.size() == me + 1)
            leaves.push_back(me);
    };
    while (static_cast<int32_t>(lines.size()) < 16000)
        add(0);
    for (std::size_t k = 0; k < 2000 && 2 * k + 1 < leaves.size(); ++k) {
        TNodeLine& copy = lines[leaves[2 * k + 1]];
        copy.Rec = lines[leaves[2 * k]].Rec;
        copy.Text = lines[leaves[2 * k]].Text;
    }
    return lines;
}

void BM_RemoveDoublePersons(benchmark::State& state)
{
    static const std::vector<TNodeLine> lines = DoublesLines();
    TTreeWindowModel model;
    int32_t deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NewTab(model, lines, false);
        state.ResumeTiming();
        deleted = model.RemoveDoublePersons().Deleted;
    }
    state.counters["nodes"] = static_cast<double>(lines.size());
    state.counters["deleted"] = deleted;
}
BENCHMARK(BM_RemoveDoublePersons)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace tavlo

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
