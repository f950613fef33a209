// Long commands call ProgressSetPosition once per item, with the progress
// window shown; every call lets pending window events run.
#include "services/stammbaum_progress_form.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

namespace {

QApplication* App()
{
    static int argc = 1;
    static char name[] = "progress_window_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

void BM_ProgressSetPosition100000(benchmark::State& state)
{
    App();
    tavlo::TfrmStammbaumProgressForm form;
    for (auto _ : state) {
        form.ProgressStart("Benchmark", 100000, true);
        QTest::qWait(250); // the window is shown
        if (!form.isVisible())
            state.SkipWithError("window not shown");
        const auto start = std::chrono::steady_clock::now();
        for (int32_t i = 1; i <= 100000; ++i)
            form.ProgressSetPosition(i);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        form.close();
    }
}
BENCHMARK(BM_ProgressSetPosition100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
