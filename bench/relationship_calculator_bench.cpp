// One run of the relationship calculator as the relationship command makes
// it: a proband of a middle generation of the shared generator's 5,000
// persons (or of the file named by TAVLO_BENCH_GEDCOM), 24 generations each
// way, numbers on, once in passes (first text wins) and once merging; and
// the person statistics of that proband:
//   build-bench/bench/relationship_calculator_bench
#include "bench/generated_gedcom.h"
#include "core/ini_file.h"
#include "kernel/relationship_calculator.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/person/person_statistics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>

namespace {

struct TBenchSpace {
    tavlo::TTavloImport Binding;
    std::string Folder;
    int32_t Proband = 0;
};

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
        std::vector<int32_t> children;
        tavlo::CollectChildren(reader, person, children, 4, reader.ChildCache);
        for (const int32_t child : children)
            depth = std::max(depth, 1 + Depth(child, up, reader, memo));
    }
    memo[person] = depth;
    return depth;
}

TBenchSpace* Space()
{
    static TBenchSpace* space = nullptr;
    static bool tried = false;
    if (tried)
        return space;
    tried = true;
    const std::string file = tavlo::bench::BenchGedcomFile(5000);
    auto* s = new TBenchSpace;
    s->Folder = tavlo::bench::NewBenchFolder("tavlo-relationship-bench");
    s->Binding.Init(".", nullptr);
    s->Binding.Database(s->Folder);
    s->Binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
    if (!std::filesystem::exists(file) || !s->Binding.ImpLoadFile(file, false) || !s->Binding.ImpReplace())
        return nullptr;
    // The proband: the person with the most generations both ways.
    tavlo::TStringObjectList persons;
    s->Binding.GetAllPersonsName(persons, 0, -10000, 10000, false);
    tavlo::TRelationRun reader(s->Binding);
    std::unordered_map<int32_t, int32_t> up;
    std::unordered_map<int32_t, int32_t> down;
    int32_t best = -1;
    for (const tavlo::TStringObjectItem& item : persons) {
        const int32_t score = std::min(Depth(item.Object, true, reader, up), Depth(item.Object, false, reader, down));
        if (score > best) {
            best = score;
            s->Proband = item.Object;
        }
    }
    space = s;
    return space;
}

void RunCalculation(benchmark::State& state, bool merge)
{
    TBenchSpace* space = Space();
    if (space == nullptr) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    const std::string fileName = space->Folder + "Bench_ANCESTOR.INI";
    const tavlo::TRelationOptions options{
        .Proband = space->Proband, .UpLimit = 23, .DownLimit = 23, .Merge = merge, .WithNumbers = true};
    for (auto _ : state)
        benchmark::DoNotOptimize(tavlo::RunRelationWalks(space->Binding, fileName, options, nullptr));
    state.counters["proband"] = space->Proband;
    state.counters["named"] = static_cast<double>(tavlo::TIniFile(fileName).ReadSection("Anchestors").size());
}

void BM_RelationshipsInPasses(benchmark::State& state) { RunCalculation(state, false); }
BENCHMARK(BM_RelationshipsInPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RelationshipsMerging(benchmark::State& state) { RunCalculation(state, true); }
BENCHMARK(BM_RelationshipsMerging)->Unit(benchmark::kMillisecond)->UseRealTime();

// The person statistics of the same proband, 24 generations each way, all
// three report kinds.
void BM_PersonStatistics(benchmark::State& state)
{
    TBenchSpace* space = Space();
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
        benchmark::DoNotOptimize(tavlo::BuildPersonStatistics(space->Binding, request, nullptr, text));
    state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}
BENCHMARK(BM_PersonStatistics)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
