// The family-tree window offscreen: BuildTreeList of the 16,382-node
// descendant tree of the deep data space, from the call to the selected cell
// (build, layout, turn). Run with QT_QPA_PLATFORM=offscreen.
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
    static const bool ok =
        bench::ImportDeepSpace(binding, bench::DescendantSpaceText(13, rootFamily), "Nachkommen", folder);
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
BENCHMARK(BM_BuildTreeListWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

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
