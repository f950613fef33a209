// The family-tree window offscreen: BuildTreeList of the descendant tree of
// the deep data space over 11, 12 and 13 generations (4,095, 8,191 and
// 16,383 nodes), from the call to the selected cell (build, layout, turn),
// so the growth per doubling shows. Run with QT_QPA_PLATFORM=offscreen.
#include "bench/deep_tree_spaces.h"
#include "core/core_settings.h"
#include "views/tree/stamm_baum_form.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace tavlo {
namespace {

void BM_BuildTreeListWindow(benchmark::State& state)
{
    static TTavloImport binding;
    static int32_t rootFamily = 0;
    static std::string folder;
    static int64_t imported = 0;
    static bool ok = false;
    const int64_t generations = state.range(0);
    if (imported != generations) {
        imported = generations;
        ok = bench::ImportDeepSpace(binding,
                                    bench::DescendantSpaceText(static_cast<int32_t>(generations), rootFamily),
                                    "Nachkommen" + std::to_string(generations), folder);
    }
    if (!ok) {
        state.SkipWithError("deep data space not imported");
        return;
    }
    // Turns write the orientation: into the benchmark's own folder.
    CoreSettings().SysdataDir = folder;
    int32_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* form = new TfrmNachkommenBaumForm;
        form->resize(1280, 800);
        state.ResumeTiming();
        form->BuildTreeList({rootFamily}, 1, true, false, false, std::string(), 0, 0, 1);
        state.PauseTiming();
        nodes = form->Model().Tabs.empty() ? 0 : form->Model().Tabs[0]->Tree.Count();
        delete form;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_BuildTreeListWindow)->Arg(11)->Arg(12)->Arg(13)->Unit(benchmark::kMillisecond)->Iterations(3);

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
