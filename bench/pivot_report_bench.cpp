// The pivot window's report pass, from "Go!" until the table is fitted, for
// every preset report of the report assistant, over the data space that
// large_space_bench keeps for the given number of persons (run it first with
// that number). Each run is a fresh process, so that its peak memory (VmHWM)
// is the preset's own; the figures are wall and CPU time of the pass, the
// peak after opening the data space and after the pass, and the anonymous
// memory (RssAnon) at the end of the pass: the peak also counts the pages of
// the data space's mapped line file that the pass read. With
// TAVLO_BENCH_TWICE=1 the pass runs a second time in the same process, and
// its wall and CPU time are shown too (the line file's pages the first pass
// gave back are read again).
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/pivot_report_bench [persons=20000] [runs=3] [preset]
//
// Without a preset number (0 to 13) every preset is run.
#include "bench/bench_space.h"
#include "bench/child_process.h"
#include "core/ui/tests/qt_test_app.h"
#include "reports/pivot/build_pivot_form.h"
#include "services/message_box_hook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tavlo::bench::MinMedian;
using tavlo::bench::MonotonicMs;
using tavlo::bench::Numbers;
using tavlo::bench::ProcessCpuMs;
using tavlo::bench::StatusKb;

struct TPreset {
    int32_t r1, r2, r3, c1, c2, c3;
    const char* name;
};

// The eight free presets and the six place lists, as the report assistant
// hands them to the window.
const TPreset kPresets[] = {
    {8, 0, 0, 13, 0, 0, "Beruf-Geschlecht"},
    {8, 0, 0, 23, 0, 0, "Beruf-Alter"},
    {0, 0, 0, 4, 0, 0, "Nachname-Geburtsort"},
    {0, 2, 0, 4, 0, 0, "Nachname/Vorname-Geburtsort"},
    {0, 0, 0, 4, 3, 0, "Nachname-Geburtsort/Geburtsjahr"},
    {2, 0, 0, 23, 0, 0, "Geburtsjahr-Alter"},
    {0, 15, 0, 1, 0, 0, "Nachname/Änderungsdatum-Vorname"},
    {3, 0, 0, 0, 2, 0, "Geburtstag-Nachname/Vorname"},
    {4, 1, 2, 13, 0, 0, "Geburtsortliste"},
    {10, 1, 2, 13, 0, 0, "Taufortliste"},
    {6, 1, 2, 13, 0, 0, "Sterbeortliste"},
    {12, 1, 2, 13, 0, 0, "Beerdigungsortliste"},
    {22, 1, 2, 13, 0, 0, "Heiratsortliste"},
    {25, 1, 2, 13, 0, 0, "Scheidungsortliste"},
};
constexpr int kPresetCount = static_cast<int>(sizeof kPresets / sizeof kPresets[0]);

int Child(int persons, int preset)
{
    tavlo::EnsureQtApp();
    tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest&) -> std::optional<int> { return 1; });
    if (!tavlo::bench::OpenLargeBenchSpace(persons))
        return 1;
    const long loadPeak = StatusKb("VmHWM");
    const TPreset& p = kPresets[preset];
    tavlo::TfrmBuildPivotForm form;
    form.resize(1200, 800);
    form.PresetCriteria(p.r1, p.r2, p.r3, p.c1, p.c2, p.c3);
    form.PrepareExecute(false, false);
    const double wall = MonotonicMs();
    const double cpu = ProcessCpuMs();
    form.btnGoClick();
    std::printf("%.1f %.1f %ld %ld %d %d %ld", MonotonicMs() - wall, ProcessCpuMs() - cpu, loadPeak,
                StatusKb("VmHWM"), form.Grid().RowCount(), form.Grid().ColCount(), StatusKb("RssAnon"));
    const char* twice = std::getenv("TAVLO_BENCH_TWICE");
    if (twice != nullptr && std::string(twice) == "1") {
        const double wall2 = MonotonicMs();
        const double cpu2 = ProcessCpuMs();
        form.btnGoClick();
        std::printf(" %.1f %.1f", MonotonicMs() - wall2, ProcessCpuMs() - cpu2);
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int persons = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    if (argc > 3 && std::string(argv[2]) == "child")
        return Child(persons, std::clamp(std::atoi(argv[3]), 0, kPresetCount - 1));
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int only = argc > 3 ? std::atoi(argv[3]) : -1;

    std::printf("%d persons, %d runs each; min/median of wall ms, CPU ms, peak MB after the load and after the "
                "pass, anonymous MB at its end\n",
                persons, runs);
    for (int preset = 0; preset < kPresetCount; ++preset) {
        if (only >= 0 && preset != only)
            continue;
        std::vector<double> wall, cpu, loadPeak, peak, anon, wall2, cpu2;
        std::string size = "?";
        for (int i = 0; i < runs; ++i) {
            const auto run = tavlo::bench::RunThisProgramAgain({std::to_string(persons), "child", std::to_string(preset)});
            const auto v = Numbers(run.Output);
            if (!run.ExitedWithZero || v.size() < 7) {
                std::fprintf(stderr, "preset %d: the run failed (is the data space of %d persons there?)\n", preset,
                             persons);
                return 1;
            }
            wall.push_back(v[0]);
            cpu.push_back(v[1]);
            loadPeak.push_back(v[2] / 1024);
            peak.push_back(v[3] / 1024);
            anon.push_back(v[6] / 1024);
            size = std::to_string(static_cast<int>(v[4])) + "x" + std::to_string(static_cast<int>(v[5]));
            if (v.size() >= 9) {
                wall2.push_back(v[7]);
                cpu2.push_back(v[8]);
            }
        }
        std::printf("%2d %-34s wall %s  cpu %s  peak %s -> %s MB  anon %s MB  table %s\n", preset,
                    kPresets[preset].name, MinMedian(wall).c_str(), MinMedian(cpu).c_str(),
                    MinMedian(loadPeak).c_str(), MinMedian(peak).c_str(), MinMedian(anon).c_str(), size.c_str());
        if (!wall2.empty())
            std::printf("   second pass: wall %s  cpu %s\n", MinMedian(wall2).c_str(), MinMedian(cpu2).c_str());
        std::fflush(stdout);
    }
    return 0;
}
