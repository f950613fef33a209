// The person comparison on the shared generator's data, the persons read
// through the binding as the command reads them: the duplicate search at
// level 3 over 2,000 and 10,000 persons, the merge comparison of 2,000 target
// and 1,000 other persons, and the person-pair list filled with 999 rows on
// each of its three tabs until shown.
//   build-bench/bench/person_comparison_bench
#include "bench/generated_gedcom.h"
#include "commands/person_comparison.h"
#include "commands/person_select_list_form.h"
#include "core/ui/application_windows.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <map>
#include <string>
#include <vector>

namespace {

using tavlo::TComparedPerson;

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// The persons of a generated file of that size, read as the command reads
// them (with their notes); empty when the generator is not there.
const std::vector<TComparedPerson>& Persons(int count)
{
    static std::map<int, std::vector<TComparedPerson>> read;
    static std::string folder;
    auto [it, fresh] = read.try_emplace(count);
    if (!fresh)
        return it->second;
    tavlo::TTavloImport& binding = Binding();
    if (folder.empty()) {
        folder = tavlo::bench::NewBenchFolder("tavlo-comparison-bench");
        tavlo::TavloImport = &binding;
        binding.Init(".", nullptr);
        binding.Database(folder);
    }
    const std::string file = tavlo::bench::GeneratedGedcomFile(count);
    const std::string space = "Bench" + std::string(1, static_cast<char>('A' + read.size()));
    bool readOnly = false;
    binding.DsSelect(space, readOnly);
    if (file.empty() || !binding.ImpLoadFile(file, false) || !binding.ImpReplace())
        return it->second;
    tavlo::TStringObjectList list;
    binding.GetAllPersonsName(list, 0, -10000, 10000, false);
    for (const auto& item : list) {
        TComparedPerson p;
        binding.GetPersByID(item.Object, p.Rec);
        binding.GetPersText(item.Object, p.Text, false);
        it->second.push_back(std::move(p));
    }
    return it->second;
}

void BM_DuplicateSearch(benchmark::State& state)
{
    const auto& persons = Persons(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    if (persons.empty()) {
        state.SkipWithError("the GEDCOM generator is not there");
        return;
    }
    std::size_t pairs = 0;
    for (auto _ : state) {
        tavlo::TComparisonLists lists;
        tavlo::FindDuplicatePersons(persons, level, {}, [](int32_t) { return true; }, lists);
        pairs = lists.Known.size();
    }
    state.counters["persons"] = static_cast<double>(persons.size());
    state.counters["pairs"] = static_cast<double>(pairs);
}
// Level 3 stops at the thousandth pair; level 1 finds fewer and goes through
// every person.
BENCHMARK(BM_DuplicateSearch)
    ->Args({2000, 3})
    ->Args({10000, 3})
    ->Args({2000, 1})
    ->Args({5000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The most work: persons whose surnames all differ, so that no pair ends the
// search early and each first person meets every other.
void BM_DuplicateSearchNoPairs(benchmark::State& state)
{
    std::vector<TComparedPerson> persons = Persons(static_cast<int>(state.range(0)));
    if (persons.empty()) {
        state.SkipWithError("the GEDCOM generator is not there");
        return;
    }
    uint32_t seed = 12345;
    for (TComparedPerson& p : persons) {
        p.Rec.Surname.clear();
        for (int i = 0; i < 8; ++i) {
            seed = seed * 1103515245u + 12345u;
            p.Rec.Surname += static_cast<char>('A' + (seed >> 16) % 26);
        }
    }
    std::size_t pairs = 0;
    for (auto _ : state) {
        tavlo::TComparisonLists lists;
        tavlo::FindDuplicatePersons(persons, 3, {}, [](int32_t) { return true; }, lists);
        pairs = lists.Known.size();
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_DuplicateSearchNoPairs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MergeComparison(benchmark::State& state)
{
    const auto& target = Persons(2000);
    const auto& other = Persons(1000);
    if (target.empty() || other.empty()) {
        state.SkipWithError("the GEDCOM generator is not there");
        return;
    }
    tavlo::TComparisonLists lists;
    for (auto _ : state) {
        lists = tavlo::TComparisonLists();
        tavlo::ComparePersonsForMerge(target, other, 3, {}, [](int32_t) { return true; }, lists);
    }
    state.counters["known"] = static_cast<double>(lists.Known.size());
    state.counters["similar"] = static_cast<double>(lists.Similar.size());
    state.counters["new"] = static_cast<double>(lists.New.size());
}
BENCHMARK(BM_MergeComparison)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PairListOf999RowsPerTab(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "person_comparison_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
    std::vector<std::string> known, similar, added;
    for (int i = 1; i <= 999; ++i) {
        const std::string id = std::to_string(i);
        known.push_back(id + "\t" + id + "\tAnna Meier " + id + " *1900\tAnna Meier " + id + " *1900\t" +
                        std::to_string(1 + i % 6));
        similar.push_back(id + "\t" + id + "\tHans Schmidt " + id + "\tHans Schmied " + id);
        added.push_back("NoPerson\t" + id + "\tNoPerson\tOtto Neu " + id + " 1850 - 1920");
    }
    for (auto _ : state) {
        QPointer<tavlo::TfrmPersonSelectListForm> list;
        tavlo::CreateForm<tavlo::TfrmPersonSelectListForm>(list);
        list->ShowPersonMergeList(known, similar, added, "GData", "Familie", "GData", "Familie", "GData", false);
        list->show();
        QApplication::processEvents();
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PairListOf999RowsPerTab)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
