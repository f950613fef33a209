// The result window and its save dialog on a table of 100,000 rows and 10
// columns: showing it until the widths are fitted, a sort by three keys, and
// the delimited text of the save dialog:
//   build-bench/bench/result_grid_bench
#include "core/ui/tests/qt_test_app.h"
#include "services/message_box_hook.h"
#include "views/lists/save_to_form.h"
#include "views/lists/view_grid_form.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Filled only on the first call: 100,001 rows are a header row plus 100,000 data rows. For r = 1
// the first three cells are Name2916 (7919 mod 5003), 1731 and Ort190 (104729 mod 977).
const tavlo::TStringGrid& Table()
{
    static tavlo::TStringGrid grid;
    if (grid.RowCount() != 100001) {
        grid.SetColCount(10);
        grid.SetRowCount(100001);
        for (int32_t c = 0; c < 10; ++c)
            grid.SetCell(c, 0, "Spalte " + std::to_string(c));
        for (int32_t r = 1; r < grid.RowCount(); ++r) {
            grid.SetCell(0, r, "Name" + std::to_string((r * 7919) % 5003));
            grid.SetCell(1, r, std::to_string(1700 + (r * 31) % 300));
            grid.SetCell(2, r, "Ort" + std::to_string((r * 104729) % 977));
            for (int32_t c = 3; c < 10; ++c)
                grid.SetCell(c, r, "Text " + std::to_string((r + c * 13) % 1000));
        }
    }
    return grid;
}

// Runs action on the modal window once ready says so, then closes it.
void WhenShown(const std::function<bool()>& ready, const std::function<void(QDialog*)>& action)
{
    // Armed before the caller opens the dialog, because that call blocks in the modal loop. With
    // interval 0 the check runs on every turn of that loop until it succeeds. The timer then
    // deletes itself with deleteLater.
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !ready())
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
        // Closing the dialog ends the modal loop, so the blocking call that opened it returns.
        dialog->done(2);
    });
    timer->start();
}

bool Fitted(tavlo::TfrmViewGridForm& form)
{
    // Fitting counts as finished once the timer named timFitGridTimer has stopped.
    return !form.findChild<QTimer*>(QStringLiteral("timFitGridTimer"))->isActive();
}

void BM_ShowResultGridUntilFitted(benchmark::State& state)
{
    tavlo::EnsureQtApp();
    const tavlo::TStringGrid& table = Table();
    tavlo::TfrmViewGridForm form;
    for (auto _ : state) {
        // Taken before ShowResultGrid, so the time covers showing plus fitting up to the poll that
        // finds it done.
        const auto start = Clock::now();
        double seconds = 0;
        WhenShown([&] { return Fitted(form); },
                  [&](QDialog*) { seconds = std::chrono::duration<double>(Clock::now() - start).count(); });
        form.ShowResultGrid(table, QStringLiteral("Ergebnis"), true);
        // seconds was written by the action inside the modal loop, before ShowResultGrid returned.
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ShowResultGridUntilFitted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_SortResultByThreeKeys(benchmark::State& state)
{
    tavlo::EnsureQtApp();
    const tavlo::TStringGrid& table = Table();
    tavlo::TfrmViewGridForm form;
    for (auto _ : state) {
        double seconds = 0;
        WhenShown([&] { return Fitted(form); },
                  [&](QDialog*) {
                      // The keys are columns 2, 1 and 0 of Table (the Ort, year and Name columns),
                      // and the unused slots hold -1.
                      form.SortKeys = {2, 1, 0, -1, -1};
                      form.SortKeyCount = 3;
                      form.MultiColumnSort = true;
                      // The clock starts after the grid is fitted and the keys are set, so only
                      // SortResultRows is measured.
                      const auto start = Clock::now();
                      form.SortResultRows();
                      seconds = std::chrono::duration<double>(Clock::now() - start).count();
                  });
        form.ShowResultGrid(table, QStringLiteral("Ergebnis"), true);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SortResultByThreeKeys)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BuildGridText(benchmark::State& state)
{
    tavlo::EnsureQtApp();
    tavlo::TStringGrid work;
    // The numbered copy is made once, outside the loop, so no iteration pays for it.
    tavlo::BuildNumberedCopy(Table(), work);
    tavlo::TfrmSaveToForm form;
    std::size_t bytes = 0;
    for (auto _ : state) {
        double seconds = 0;
        // Always ready: the action runs as soon as the save dialog is visible.
        WhenShown([] { return true; },
                  [&](QDialog*) {
                      // The choices are read before the clock starts. bytes holds the text size
                      // from the last iteration.
                      form.ReadChoices();
                      const auto start = Clock::now();
                      bytes = form.BuildGridText().size();
                      seconds = std::chrono::duration<double>(Clock::now() - start).count();
                  });
        form.SaveGridTo(work);
        state.SetIterationTime(seconds);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildGridText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
