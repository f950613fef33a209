// Time from the start of the program's process until its surname index of a
// large data space has painted, and the process's private memory then. Each
// run is a fresh process (this program started again, as the first-paint
// benchmark does); the start is taken just before the process is made, the
// paint in the child, both on the system's monotonic clock.
//
// The data space is the one large_space_bench made for the same number of
// persons (run that first); its two files are linked into a folder of this
// benchmark as the default data space "GData" (DEFAULTS.INI), so the start
// opens it and shows the surname index of the layout's default mode.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/start_to_index_bench [persons=600000] [runs=5]
#include "app/main_form.h"
#include "app/main_form_startup.h"
#include "app/program_main.h"
#include "bench/child_process.h"
#include "platform/process_end.h"
#include "platform/removable_drive.h"
#include "platform/ui/desktop_actions.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/user_folders.h"
#include "services/message_box_hook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


namespace {

using tavlo::bench::MonotonicMs;
using tavlo::bench::StatusKb;

constexpr const char* ChildMark = "TAVLO_START_INDEX_CHILD";

// Ends the child at the first paint of the surname index, without the
// closing steps (they would write the window layout for the next run).
class TIndexPaint : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget == nullptr || !widget->window()->objectName().startsWith(QStringLiteral("frmNamesList")))
            return false;
        std::printf("%.3f %ld %ld\n", MonotonicMs(), StatusKb("RssAnon"), StatusKb("VmHWM"));
        std::fflush(stdout);
        ::_exit(0);
    }
};

int RunChild(int argc, char** argv, const std::string& root)
{
    using namespace tavlo;
    SetStartupProgramFileOverride(root + "prog/tavlo");
    platform::SetPerUserBaseFolderOverride(root + "user/Tavlo/");
    platform::SetLockFolderOverride(root + "locks/");
    platform::SetRemovableDriveQuery([](const std::string&) { return false; });
    platform::SetPlayWaveHook([](const std::string&) {});
    SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return 1; });
    auto* watcher = new TIndexPaint;
    TProgramRunHooks hooks;
    hooks.MainFormShown = [watcher] { QCoreApplication::instance()->installEventFilter(watcher); };
    return RunProgram(argc, argv, hooks);
}

// The folders of the program and its user, with the data space linked in.
bool Prepare(const std::string& root, int persons)
{
    namespace fs = std::filesystem;
    const fs::path space = fs::temp_directory_path() / ("tavlo-large-space-" + std::to_string(persons));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root + "prog/NLS");
    fs::create_directories(root + "user/Tavlo/Database");
    fs::create_directories(root + "user/Tavlo/Sysdata");
    fs::create_directories(root + "locks");
    for (const char* file : {"NLS.49", "NLS.44"})
        fs::copy_file(fs::path(TAVLO_SOURCE_DIR) / "assets/NLS" / file, root + "prog/NLS/" + file, ec);
    std::ofstream(root + "prog/tavlo") << "#!/bin/sh\n";
    for (const char* kind : {"BlockRef", "FieldRef"}) {
        fs::create_hard_link(space / (std::string("Big_") + kind + ".Dat"),
                             root + "user/Tavlo/Database/GData_" + kind + ".Dat", ec);
        if (ec)
            return false;
    }
    std::ofstream(root + "user/Tavlo/Sysdata/DEFAULTS.INI")
        << "[Language]\nMain=Deutsch\nID=49\n[Personal]\nProofCurrentVersion=01.01.2999\n"
           "[Common]\nDefaultDB=GData\nForcedDatabaseSelection=0\n";
    return true;
}

struct TRun {
    double Ms = -1;  // to the index's paint
    double AnonMb = 0; // private memory then
    double PeakMb = 0; // the process's peak (VmHWM), file pages of the mapping included
};

// One run in a new process; a negative time when the index did not paint.
TRun OneRun(const std::string& root)
{
    const auto run = tavlo::bench::RunThisProgramAgain({}, ChildMark, root.c_str());
    if (run.Output.empty())
        return {};
    char* rest = nullptr;
    const double paint = std::strtod(run.Output.c_str(), &rest);
    const double anonKb = std::strtod(rest, &rest);
    const double peakKb = std::strtod(rest, nullptr);
    return {paint - run.StartMs, anonKb / 1024, peakKb / 1024};
}

} // namespace

int main(int argc, char** argv)
{
    if (const char* root = std::getenv(ChildMark))
        return RunChild(argc, argv, root);
    const int persons = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string root =
        (std::filesystem::temp_directory_path() / ("tavlo-start-index-" + std::to_string(persons))).string() + "/";
    if (!Prepare(root, persons)) {
        std::fprintf(stderr, "no data space of %d persons: run large_space_bench %d first\n", persons, persons);
        return 1;
    }
    std::vector<double> times, anon, peak;
    for (int i = 0; i < runs; ++i) {
        const TRun run = OneRun(root);
        if (run.Ms < 0) {
            std::fprintf(stderr, "run %d: the surname index did not paint\n", i + 1);
            return 1;
        }
        times.push_back(run.Ms);
        anon.push_back(run.AnonMb);
        peak.push_back(run.PeakMb);
    }
    std::sort(times.begin(), times.end());
    std::sort(anon.begin(), anon.end());
    std::sort(peak.begin(), peak.end());
    std::printf("process start to the surname index of %d persons, %d runs: min %.0f ms, median %.0f ms, max %.0f ms; "
                "RssAnon then %.0f-%.0f MB, VmHWM %.0f-%.0f MB\n",
                persons, runs, times.front(), times[times.size() / 2], times.back(), anon.front(), anon.back(),
                peak.front(), peak.back());
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
