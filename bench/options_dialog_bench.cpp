// Opening the options dialog fills sixteen font lists with the machine's
// fonts; OK then writes every key in one file write. Target: under 1 s.
#include "app/options_form.h"
#include "core/core_settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

QApplication* App()
{
    static int argc = 1;
    static char name[] = "options_dialog_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

void BM_OptionsFillAndOk(benchmark::State& state)
{
    App();
    QTemporaryDir dir;
    tavlo::CoreSettings().SysdataDir = dir.path().toStdString() + "/";
    tavlo::TfrmSetUpColorForm form;
    tavlo::SetUpColorHooks().ShowModal = [](tavlo::TfrmSetUpColorForm&) { return 1; };
    for (auto _ : state)
        form.ExecuteSetUp();
    tavlo::SetUpColorHooks() = {};
}
BENCHMARK(BM_OptionsFillAndOk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
