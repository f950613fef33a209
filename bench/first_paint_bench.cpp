// Time from the start of the program's process to the first paint of its
// main window, with the dialog windows that exist. Each run is a fresh
// process (this program started again), so the dynamic loading, the Qt
// platform and the fonts count as they do for the user; the start is taken
// just before the process is made and the paint in the child, both on the
// system's monotonic clock.
//
//   xvfb-run -a build-bench/bench/first_paint_bench [runs]   (or QT_QPA_PLATFORM=offscreen)
//
// TAVLO_HOLD_SPLASH=<seconds> keeps the splash window up that long in a
// single run, for a screenshot of it.
#include "app/main_form.h"
#include "app/program_main.h"
#include "bench/child_process.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>


namespace {

using tavlo::bench::MonotonicMs;

constexpr const char* ChildMark = "TAVLO_FIRST_PAINT_CHILD";

class TFirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            std::printf("%.3f\n", MonotonicMs());
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    bool seen_ = false;
};

int RunChild(int argc, char** argv)
{
    tavlo::TProgramRunHooks hooks;
    if (const char* hold = std::getenv("TAVLO_HOLD_SPLASH")) {
        const int ms = std::atoi(hold) * 1000;
        hooks.SplashShown = [ms] {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        };
    }
    auto* watcher = new TFirstPaint;
    hooks.MainFormShown = [watcher] { tavlo::frmMainForm->installEventFilter(watcher); };
    return tavlo::RunProgram(argc, argv, hooks);
}

// One run in a new process; the milliseconds to its first paint, or < 0.
double OneRun()
{
    const auto run = tavlo::bench::RunThisProgramAgain({}, ChildMark);
    if (run.Output.empty())
        return -1;
    return std::strtod(run.Output.c_str(), nullptr) - run.StartMs;
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv(ChildMark) || std::getenv("TAVLO_HOLD_SPLASH"))
        return RunChild(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = OneRun();
        if (ms < 0) {
            std::fprintf(stderr, "run %d: no first paint\n", i + 1);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("process start to first paint of the main window, %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
                runs, times.front(), times[times.size() / 2], times.back());
    return 0;
}
