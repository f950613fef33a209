// The descendant list's grid of a 10,000-node descendant tree taken from the
// shared generator's 100,000 persons (or the file named by
// TAVLO_BENCH_GEDCOM): the horizontal layout and the extended vertical layout
// with its couple lines, the progress window running as in the program.
//   QT_QPA_PLATFORM=offscreen build-bench/bench/descendant_grid_bench
#include "bench/generated_gedcom.h"
#include "core/string_grid.h"
#include "core/tree_nodes.h"
#include "kernel/descendant_grid.h"
#include "services/link_to_tavlo_dll.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>

namespace {

constexpr int32_t kNodes = 10000;

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

int32_t IdAt(const tavlo::TStringObjectList& list, int32_t index)
{
    return index < list.Count() ? std::atoi(list.Strings(index).c_str()) : 0;
}

// A family node (the woman first, the man second) under parent, then the
// family's children's own families below it, depth first, until the tree
// holds kNodes nodes. A child without a family of its own is a person node.
void AddFamily(tavlo::TTreeNodes& tree, tavlo::TTreeNode* parent, int32_t famId,
               std::unordered_set<int32_t>& usedFamilies)
{
    if (tree.Count() >= kNodes || !usedFamilies.insert(famId).second)
        return;
    tavlo::TStringObjectList members;
    Binding().GetPersIdsByFamId(famId, members, false);
    tavlo::TTreeNode* node =
        tree.AddChildObject(parent, "Familie " + std::to_string(famId), {IdAt(members, 1), IdAt(members, 0), famId, -1});
    for (int32_t c = 2; c < members.Count() && tree.Count() < kNodes; ++c) {
        const int32_t child = IdAt(members, c);
        tavlo::TStringObjectList families;
        Binding().GetFamIdsByPersId(child, families, true, false, false);
        if (families.Empty())
            tree.AddChildObject(node, "Person " + std::to_string(child), {child, child, 0, -1});
        for (int32_t f = 0; f < families.Count(); ++f)
            AddFamily(tree, node, IdAt(families, f), usedFamilies);
    }
}

tavlo::TTreeNodes* Tree()
{
    static tavlo::TTreeNodes* tree = [] {
        auto* nodes = new tavlo::TTreeNodes;
        static int argc = 1;
        static char name[] = "descendant_grid_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        tavlo::frmStammbaumProgressForm = new tavlo::TfrmStammbaumProgressForm;
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-descendant-grid-bench");
        Binding().Init(".", nullptr);
        Binding().Database(folder);
        tavlo::TavloImport = &Binding();
        Binding().DsSelect("Bench", tavlo::SpaceIsReadOnly);
        const std::string file = tavlo::bench::BenchGedcomFile(100000);
        if (!std::filesystem::exists(file) || !Binding().ImpLoadFile(file, false) || !Binding().ImpReplace())
            return nodes;
        // The families of the persons in record order as start families,
        // each with its descendants.
        std::unordered_set<int32_t> used;
        const int32_t persons = std::atoi(Binding().DsCntPers().c_str());
        for (int32_t persId = 1; nodes->Count() < kNodes && persId <= persons; ++persId) {
            tavlo::TStringObjectList families;
            Binding().GetFamIdsByPersId(persId, families, true, false, false);
            for (int32_t f = 0; f < families.Count(); ++f)
                AddFamily(*nodes, nullptr, IdAt(families, f), used);
        }
        return nodes;
    }();
    return tree;
}

void BuildGrid(benchmark::State& state, tavlo::TDescListLayout layout)
{
    tavlo::TTreeNodes* tree = Tree();
    if (tree->Count() < kNodes) {
        state.SkipWithError("no generated data space");
        return;
    }
    for (auto _ : state) {
        tavlo::TStringGrid grid;
        tavlo::BuildDescendingGrid(grid, *tree, tavlo::dnsAboville, layout, true, true, false, false, "1");
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.counters["nodes"] = tree->Count();
}

void BM_DescendingGridHorizontal(benchmark::State& state) { BuildGrid(state, tavlo::dllHorizontal); }
void BM_DescendingGridExtended(benchmark::State& state) { BuildGrid(state, tavlo::dllVerticalExtended); }

BENCHMARK(BM_DescendingGridHorizontal)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DescendingGridExtended)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
