// One run of the relationship calculator as the relationship command makes
// it, on the shared generator's data spaces of 5,000, 20,000 and 100,000
// persons (or on the file named by TAVLO_BENCH_GEDCOM, for every size): a
// proband with the most generations both ways, 24 generations each way,
// numbers on, once in passes (first text wins) and once merging; and the
// person statistics of that proband. The relationship file of each size
// stays in the bench folder after the run. Runs offscreen, one size per
// process so that the peak memory belongs to that size:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/relationship_calculator_bench
//       --benchmark_filter='/100000' --benchmark_repetitions=5
// Repeated, each size gives min and median of wall and CPU time; VmHWM is
// the process's peak resident memory after the runs, VmHWM_load the peak
// after the data space was loaded and the proband chosen.
#include "bench/child_process.h"
#include "bench/generated_gedcom.h"
#include "core/ini_file.h"
#include "kernel/relationship_calculator.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/person/person_statistics.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct TBenchSpace {
    std::string Name;
    int32_t Proband = 0;
    double LoadedPeak = 0;
};

// One library for all sizes: it holds one database folder, in which each
// size is a data space of its own.
tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

const std::string& Folder()
{
    static const std::string folder = [] {
        Binding().Init(".", nullptr);
        const std::string f = tavlo::bench::NewBenchFolder("tavlo-relationship-bench");
        Binding().Database(f);
        return f;
    }();
    return folder;
}

// The children of a person as the calculator counts them: in the person's
// own families, with the person among their recorded parents.
std::vector<int32_t> ChildrenOf(tavlo::TRelationRun& reader, int32_t person)
{
    std::vector<int32_t> children;
    for (const std::vector<int32_t>& members : reader.FamiliesOf(person))
        for (std::size_t i = 2; i < members.size(); ++i) {
            int32_t father = 0;
            int32_t mother = 0;
            if (members[i] > 0 && reader.ParentsOf(members[i], father, mother) &&
                (father == person || mother == person))
                children.push_back(members[i]);
        }
    return children;
}

// Generations above and below a person along the longest line.
int32_t Depth(int32_t person, bool up, tavlo::TRelationRun& reader, std::unordered_map<int32_t, int32_t>& memo)
{
    if (const auto it = memo.find(person); it != memo.end())
        return it->second;
    memo[person] = 0; // a loop in the data ends here
    int32_t depth = 0;
    if (up) {
        int32_t father = 0;
        int32_t mother = 0;
        reader.ParentsOf(person, father, mother);
        for (const int32_t parent : {father, mother})
            if (parent > 0)
                depth = std::max(depth, 1 + Depth(parent, up, reader, memo));
    } else {
        for (const int32_t child : ChildrenOf(reader, person))
            depth = std::max(depth, 1 + Depth(child, up, reader, memo));
    }
    memo[person] = depth;
    return depth;
}

// The data space of the size, selected; imported and its proband chosen
// the first time.
TBenchSpace* Space(int persons)
{
    static std::map<int, std::unique_ptr<TBenchSpace>> spaces;
    Folder();
    tavlo::TTavloImport& binding = Binding();
    const std::string name = "Bench" + std::to_string(persons);
    bool readOnly = false;
    if (const auto it = spaces.find(persons); it != spaces.end()) {
        if (it->second)
            binding.DsSelect(name, readOnly);
        return it->second.get();
    }
    std::unique_ptr<TBenchSpace>& s = spaces[persons];
    const std::string file = tavlo::bench::BenchGedcomFile(persons);
    binding.DsSelect(name, readOnly);
    if (!std::filesystem::exists(file) || !binding.ImpLoadFile(file, false) || !binding.ImpReplace())
        return nullptr;
    auto space = std::make_unique<TBenchSpace>();
    space->Name = name;
    // The proband: the person with the most generations both ways.
    tavlo::TStringObjectList list;
    binding.GetAllPersonsName(list, 0, -10000, 10000, false);
    tavlo::TRelationRun reader(binding);
    std::unordered_map<int32_t, int32_t> up;
    std::unordered_map<int32_t, int32_t> down;
    int32_t best = -1;
    for (const tavlo::TStringObjectItem& item : list) {
        const int32_t score = std::min(Depth(item.Object, true, reader, up), Depth(item.Object, false, reader, down));
        if (score > best) {
            best = score;
            space->Proband = item.Object;
        }
    }
    space->LoadedPeak = tavlo::bench::PeakMegabytes();
    s = std::move(space);
    return s.get();
}

void RunCalculation(benchmark::State& state, bool merge)
{
    TBenchSpace* space = Space(static_cast<int>(state.range(0)));
    if (space == nullptr) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    const std::string fileName = Folder() + space->Name + "_ANCESTOR.INI";
    const tavlo::TRelationOptions options{
        .Proband = space->Proband, .UpLimit = 23, .DownLimit = 23, .Merge = merge, .WithNumbers = true};
    for (auto _ : state)
        benchmark::DoNotOptimize(tavlo::RunRelationWalks(Binding(), fileName, options, nullptr));
    state.counters["proband"] = space->Proband;
    state.counters["named"] = static_cast<double>(tavlo::TIniFile(fileName).ReadSection("Anchestors").size());
    state.counters["VmHWM_load_MB"] = space->LoadedPeak;
    state.counters["VmHWM_MB"] = tavlo::bench::PeakMegabytes();
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_RelationshipsInPasses(benchmark::State& state) { RunCalculation(state, false); }
BENCHMARK(BM_RelationshipsInPasses)
    ->ArgName("persons")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(1)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RelationshipsMerging(benchmark::State& state) { RunCalculation(state, true); }
BENCHMARK(BM_RelationshipsMerging)
    ->ArgName("persons")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(1)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The person statistics of the same proband, 24 generations each way, all
// three report kinds.
void BM_PersonStatistics(benchmark::State& state)
{
    TBenchSpace* space = Space(static_cast<int>(state.range(0)));
    if (space == nullptr) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::TStatisticsRequest request;
    request.PersID = space->Proband;
    request.AncestorGenerations = 24;
    request.DescendantGenerations = 24;
    request.Detailed = request.Full = request.Compressed = true;
    std::string text;
    for (auto _ : state)
        benchmark::DoNotOptimize(tavlo::BuildPersonStatistics(Binding(), request, nullptr, text));
    state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
    state.counters["VmHWM_MB"] = tavlo::bench::PeakMegabytes();
}
BENCHMARK(BM_PersonStatistics)
    ->ArgName("persons")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(1)
    ->ComputeStatistics("min", Min)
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
