// The clan tab of the family-tree window, climb, fillers and both tidy-ups,
// with 10 generations before and after:
//   - deep: a person of the seventh of 13 generations of the space where
//     every couple has two married children (the whole tree up to the node
//     limit, with the fillers of the married-in lines);
//   - wide: a person of the middle of the shared generator's 100,000
//     persons (or the file named by TAVLO_BENCH_GEDCOM).
//   QT_QPA_PLATFORM=offscreen build-bench/bench/clan_tree_bench
#include "bench/deep_tree_spaces.h"
#include "bench/generated_gedcom.h"
#include "views/tree/tree_window_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace tavlo {
namespace {

int32_t IdAt(const TStringObjectList& list, int32_t index)
{
    return index < list.Count() ? std::atoi(list.Strings(index).c_str()) : 0;
}

struct TClanSpaces {
    TTavloImport binding;
    std::string deepFolder;
    std::string wideFolder;
    int32_t deepPerson = 0;
    int32_t widePerson = 0;
    bool deepOk = false;
    bool wideOk = false;

    TClanSpaces()
    {
        int32_t rootFamily = 0;
        deepOk = bench::ImportDeepSpace(binding, bench::DescendantSpaceText(13, rootFamily), "Sippe", deepFolder);
        if (deepOk) {
            // Down the first children to the seventh generation.
            int32_t fam = rootFamily;
            for (int32_t g = 1; g <= 7 && fam; ++g) {
                TStringObjectList members;
                binding.GetPersIdsByFamId(fam, members, false);
                deepPerson = IdAt(members, 2);
                TStringObjectList fams;
                binding.GetFamIdsByPersId(deepPerson, fams, true, false, false);
                fam = g < 7 ? IdAt(fams, 0) : fam;
            }
        }
        const std::string file = bench::BenchGedcomFile(100000);
        wideFolder = bench::NewBenchFolder("tavlo-clan-wide");
        binding.Database(wideFolder);
        TavloImport = &binding;
        // A new data space: selecting it says it is not there yet.
        binding.DsSelect("Breit", SpaceIsReadOnly);
        wideOk = std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace();
        if (wideOk) {
            // The first person from the middle of the records on with both
            // parents and a family of their own.
            TStringObjectList persons;
            binding.GetAllPersonsName(persons, 0, 0, 0, false);
            int32_t highest = 0;
            for (const TStringObjectItem& p : persons)
                highest = std::max(highest, p.Object);
            for (int32_t id = highest / 2; id <= highest && widePerson == 0; ++id) {
                TStringObjectList parents;
                TStringObjectList fams;
                binding.GetParentIdsByPersId(id, parents, false);
                binding.GetFamIdsByPersId(id, fams, true, false, false);
                if (IdAt(parents, 0) > 0 && IdAt(parents, 1) > 0 && !fams.Empty())
                    widePerson = id;
            }
        }
    }
    void UseDeep() { bench::SelectDeepSpace(binding, deepFolder, "Sippe"); }
    void UseWide()
    {
        TavloImport = &binding;
        binding.Database(wideFolder);
        binding.DsSelect("Breit", SpaceIsReadOnly);
    }
};

TClanSpaces& Spaces()
{
    static TClanSpaces spaces;
    return spaces;
}

void BM_ClanTab(benchmark::State& state)
{
    TClanSpaces& s = Spaces();
    const bool deep = state.range(0) == 0;
    if (deep ? !s.deepOk : !s.wideOk) {
        state.SkipWithError("data space not imported");
        return;
    }
    deep ? s.UseDeep() : s.UseWide();
    const int32_t person = deep ? s.deepPerson : s.widePerson;
    TStringObjectList fams;
    s.binding.GetFamIdsByPersId(person, fams, true, false, false);
    int32_t nodes = 0;
    int32_t fillers = 0;
    bool complete = false;
    for (auto _ : state) {
        TTreeWindowModel model;
        model.StartFamilies = {IdAt(fams, 0)};
        model.StartPerson = person;
        model.Clan = true;
        model.MaxGenAsc = model.MaxGenDes = 10;
        TTreeTab tab;
        complete = model.FillClanTab(tab, 0);
        nodes = tab.Tree.Count();
        fillers = 0;
        for (TTreeNode* n = tab.Tree.GetFirstNode(); n; n = n->GetNext())
            fillers += n->Text().rfind("NN NN #", 0) == 0;
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = nodes;
    state.counters["fillers"] = fillers;
    state.counters["complete"] = complete;
    state.SetLabel(deep ? "two-children space, generation 7" : "generated 100,000, middle person");
}
BENCHMARK(BM_ClanTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tavlo

BENCHMARK_MAIN();
