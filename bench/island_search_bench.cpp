// The island search over generated data spaces of 5,000, 20,000 and 100,000
// persons with its result display, and the comparison of groups on its own
// with 8,184 isolated persons (one group each). Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/island_search_bench --benchmark_repetitions=5
// Repeated, each size gives min and median of wall and CPU time; VmHWM is
// the process's peak resident memory after the runs, VmHWM_load the peak
// after the data space was loaded, before the first search.
#include "bench/child_process.h"
#include "bench/generated_gedcom.h"
#include "commands/family_line_commands.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

class TQuiet : public tavlo::TSearchProgress {
public:
    void Start(const std::string&, int32_t) override {}
    void SetAction(const std::string&) override {}
    void SetPosition(int32_t) override {}
    bool MayGoOn() override { return true; }
    void Close() override {}
};

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

const std::string& Folder()
{
    static const std::string folder = [] {
        tavlo::TTavloImport& binding = Binding();
        tavlo::TavloImport = &binding;
        binding.Init(".", nullptr);
        const std::string f = tavlo::bench::NewBenchFolder("tavlo-island-search-bench");
        binding.Database(f);
        tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest&) -> std::optional<int> { return 1; });
        return f;
    }();
    return folder;
}

// Selects the data space, importing the file the first time.
bool Select(const std::string& space, const std::string& file)
{
    static std::map<std::string, bool> imported;
    Folder();
    tavlo::TTavloImport& binding = Binding();
    bool readOnly = false;
    binding.DsSelect(space, readOnly);
    auto [it, first] = imported.emplace(space, false);
    if (first)
        it->second = std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace();
    return it->second;
}

std::string SinglesFile()
{
    // 8,184 persons without any link: as many groups as phase 1 takes.
    std::string singles = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 8184; ++i)
        singles += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Einzel /E" + std::to_string(i) + "/\n1 SEX M\n";
    singles += "0 TRLR\n";
    const std::string file = Folder() + "singles.ged";
    std::ofstream(file) << singles;
    return file;
}

void Run(benchmark::State& state, const std::string& space, const std::string& file)
{
    if (!Select(space, file)) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    const double loaded = tavlo::bench::PeakMegabytes();
    TQuiet quiet;
    for (auto _ : state) {
        int32_t deleted = 0;
        tavlo::IslandSearch(false, deleted, &quiet);
    }
    state.counters["found"] = static_cast<double>(tavlo::FoundPersons.size());
    state.counters["VmHWM_load_MB"] = loaded;
    state.counters["VmHWM_MB"] = tavlo::bench::PeakMegabytes();
}

void BM_IslandSearchGenerated(benchmark::State& state)
{
    const int persons = static_cast<int>(state.range(0));
    Run(state, "Generated" + std::to_string(persons), tavlo::bench::GeneratedGedcomFile(persons));
}
BENCHMARK(BM_IslandSearchGenerated)
    ->ArgName("persons")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(1)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Phase 1 is cheap for isolated persons: the time is that of phases 2 to 4.
void BM_IslandSearch8184Groups(benchmark::State& state)
{
    Run(state, "Singles", SinglesFile());
}
BENCHMARK(BM_IslandSearch8184Groups)
    ->Iterations(1)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
