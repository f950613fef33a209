// The surname index and the person picker over a 100,000-person data space
// from the shared GEDCOM generator: the names list with and without the German
// sort the library applies, and the list of every person with its caption.
#include "core/core_settings.h"
#include "core/sort_keys.h"
#include "core/utf8.h"
#include "store/name_lists.h"
#include "store/tests/store_fixture.h"

#include "bench/generated_gedcom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

constexpr int kPersons = 100000;


// Built once from the generated text; an empty block index is taken to mean the generator is not
// there, and then nullptr is returned.
const TSpace* Space()
{
    static const TSpace space = BuildSpace(bench::GeneratedGedcomText(kPersons));
    return space.BlockIndex.empty() ? nullptr : &space;
}

// Counts INDI blocks only, as a reference figure next to the entries the name list yields.
std::size_t PersonCount(const TSpace& s)
{
    return static_cast<std::size_t>(std::count_if(s.BlockIndex.begin(), s.BlockIndex.end(),
                                                  [](const TBlockRef& b) { return b.BlockName == "INDI"; }));
}

void BM_GetNames(benchmark::State& state)
{
    const TSpace* s = Space();
    if (s == nullptr) {
        state.SkipWithError("the GEDCOM generator is not there");
        return;
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        std::vector<std::string> list;
        // The list is rebuilt from scratch in each iteration, so every timing includes its
        // allocations.
        GetNames(list, s->BlockIndex, s->FieldIndex, s->FirstPersBlock, 0);
        entries = list.size();
        // Keeps the result alive, so the compiler cannot drop the call.
        benchmark::DoNotOptimize(list.data());
    }
    // Set after the loop, so both counters come from the last iteration; the count of persons is
    // not part of the time.
    state.counters["persons"] = static_cast<double>(PersonCount(*s));
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_GetNames)->Unit(benchmark::kMillisecond);

// The surname list's keys as the library gathers them now: each text once,
// read as views into the lines.
void BM_GetNamesOnce(benchmark::State& state)
{
    const TSpace* s = Space();
    if (s == nullptr) {
        state.SkipWithError("the GEDCOM generator is not there");
        return;
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        std::vector<std::string> list;
        GetNamesOnce(list, s->BlockIndex, s->FieldIndex, s->FirstPersBlock, 0);
        entries = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_GetNamesOnce)->Unit(benchmark::kMillisecond);

// Every key sorted, duplicates included: the most the German sort can get.
void BM_GetNamesAndSortAll(benchmark::State& state)
{
    const TSpace* s = Space();
    if (s == nullptr) {
        state.SkipWithError("the GEDCOM generator is not there");
        return;
    }
    // A global setting, taken from Arg 0, 1 or 2. It stays at the last value after this benchmark,
    // and the next one sets its own.
    CoreSettings().SortSchema = static_cast<int32_t>(state.range(0));
    std::size_t entries = 0;
    for (auto _ : state) {
        std::vector<std::string> list;
        GetNames(list, s->BlockIndex, s->FieldIndex, s->FirstPersBlock, 0);
        SortStringListGerman(list);
        entries = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_GetNamesAndSortAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// As the library does it: one entry per name in any letter case, then the
// German sort.
void BM_GetNamesDistinctAndSort(benchmark::State& state)
{
    const TSpace* s = Space();
    if (s == nullptr) {
        state.SkipWithError("the GEDCOM generator is not there");
        return;
    }
    CoreSettings().SortSchema = 2;
    std::size_t entries = 0;
    for (auto _ : state) {
        std::vector<std::string> list;
        GetNames(list, s->BlockIndex, s->FieldIndex, s->FirstPersBlock, 0);
        // Each name is paired with its upper-case form, so that case-only variants compare equal.
        std::vector<std::pair<std::string, std::string>> keyed;
        keyed.reserve(list.size());
        for (std::string& name : list)
            keyed.emplace_back(UpperCase(name), std::move(name));
        // After sorting by key, equal keys sit next to each other, which std::unique needs. For
        // "Berg", "BERG" and "berg", only one survives; std::sort is not stable, so which spelling
        // stays is not fixed.
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        keyed.erase(std::unique(keyed.begin(), keyed.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    keyed.end());
        std::vector<std::string> distinct;
        distinct.reserve(keyed.size());
        for (auto& k : keyed)
            distinct.push_back(std::move(k.second));
        // Only the distinct names get the German sort, so this sort handles fewer entries than in
        // BM_GetNamesAndSortAll.
        SortStringListGerman(distinct);
        entries = distinct.size();
        benchmark::DoNotOptimize(distinct.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_GetNamesDistinctAndSort)->Unit(benchmark::kMillisecond);

void BM_GetAllPersonsName(benchmark::State& state)
{
    const TSpace* s = Space();
    if (s == nullptr) {
        state.SkipWithError("the GEDCOM generator is not there");
        return;
    }
    // Arg 0 runs without a year window, and Arg 1 runs with 1800 to 1900.
    const bool yearWindow = state.range(0) != 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        std::vector<std::string> list;
        // With yearWindow off, both year bounds are passed as 0.
        GetAllPersonsName(list, s->BlockIndex, s->FieldIndex, s->FirstPersBlock, "U", yearWindow ? 1800 : 0,
                          yearWindow ? 1900 : 0, true);
        entries = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_GetAllPersonsName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main.
BENCHMARK_MAIN();
