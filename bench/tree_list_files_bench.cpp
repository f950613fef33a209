// Tree-list files and copying in the family-tree window: saving the
// 16,382-node descendant tree of the deep data space, reading it back, and
// the clipboard text of a 10,000-node grid. Run with QT_QPA_PLATFORM=offscreen.
#include "bench/deep_tree_spaces.h"
#include "core/core_settings.h"
#include "kernel/tests/family_tree_test_trees.h"
#include "kernel/tree_list_files.h"
#include "views/tree/tree_window_model.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace tavlo {
namespace {

// The built tree of the deep data space, once.
TTreeWindowModel& DescendantModel(std::string& folder)
{
    // Built on the first call and shared by both file benchmarks, so the deep data space is
    // imported only once per process.
    static TTreeWindowModel model;
    static std::string where;
    // Empty tabs mean the tree is not built yet: after a failed import they stay empty, so the
    // next call tries again and the callers skip.
    if (model.Tabs.empty()) {
        static TTavloImport binding;
        int32_t rootFamily = 0;
        if (bench::ImportDeepSpace(binding, bench::DescendantSpaceText(13, rootFamily), "Dateien", where)) {
            // The settings folder points at the import folder before the build.
            CoreSettings().SysdataDir = where;
            model.BuildTreeList({rootFamily}, 1, true, false, false, std::string(), 0, 0, 0);
        }
    }
    // The folder is handed back even when the import failed.
    folder = where;
    return model;
}

void BM_SaveTreeListFile(benchmark::State& state)
{
    std::string folder;
    TTreeWindowModel& model = DescendantModel(folder);
    if (model.Tabs.empty()) {
        state.SkipWithError("deep data space not imported");
        return;
    }
    const std::string file = folder + "Baum.tvs";
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveTreeListFile(model.Tabs[0]->Tree, file));
    state.counters["nodes"] = model.Tabs[0]->Tree.Count();
    // Measured after the loop, so this is the size of the last save.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_SaveTreeListFile)->Unit(benchmark::kMillisecond);

void BM_LoadTreeListFileBack(benchmark::State& state)
{
    std::string folder;
    TTreeWindowModel& model = DescendantModel(folder);
    if (model.Tabs.empty()) {
        state.SkipWithError("deep data space not imported");
        return;
    }
    const std::string file = folder + "Baum.tvs";
    // Saved once before the loop, so only the reading is timed.
    SaveTreeListFile(model.Tabs[0]->Tree, file);
    TTreeNodes tree;
    for (auto _ : state)
        LoadTreeListFile(tree, file);
    state.counters["nodes"] = tree.Count();
}
BENCHMARK(BM_LoadTreeListFileBack)->Unit(benchmark::kMillisecond);

void BM_CopyGrid10000(benchmark::State& state)
{
    // A balanced tree of 10,000 nodes (binary, cut to size), laid out.
    TTreeWindowModel model;
    model.Tabs.push_back(std::make_unique<TTreeTab>());
    model.ActiveTab = 0;
    int32_t number = 0;
    TTreeNodes& tree = model.Tabs[0]->Tree;
    test::BuildBinaryTree(tree, nullptr, 14, number);
    // Cuts the tree down one deepest last leaf at a time, walking down the last children from the
    // first node each time, until 10,000 nodes remain.
    while (tree.Count() > 10000) {
        TTreeNode* last = tree.GetFirstNode();
        while (last->HasChildren())
            last = last->GetLastChild();
        last->Delete();
    }
    // The layout runs before the loop, so only the clipboard text of the grid is timed.
    model.ButtonAClick(false);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = GridClipboardText(*model.Tabs[0]->Grid);
        size = text.size();
        // Keeps the built text from being optimized away.
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["nodes"] = tree.Count();
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_CopyGrid10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavlo

int main(int argc, char** argv)
{
    // The Qt application object exists throughout all benchmark runs.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
