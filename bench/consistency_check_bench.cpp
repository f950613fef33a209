// The consistency check on a 100,000-person data space: the library runs it
// before every GEDCOM export and every family count. The data space is made
// by the shared GEDCOM generator when it is there, otherwise from families
// written here; a few empty families and dangling links are added so that
// the check has work to do. Each run starts from a fresh copy.
#include "store/consistency_check.h"
#include "store/tests/store_fixture.h"

#include "bench/generated_gedcom.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

constexpr int kPersons = 100000;


// Couples with two children each, every person with a few lines of its own.
std::string WrittenText()
{
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= kPersons; ++i) {
        const std::string n = std::to_string(i);
        const int couple = (i - 1) / 4 + 1; // persons 4k+1, 4k+2 are the parents of 4k+3, 4k+4
        const bool parent = (i - 1) % 4 < 2;
        text += "0 @I" + n + "@ INDI\n1 NAME Johann " + n + " /Meier/\n1 SEX " + (i % 2 ? "M" : "F") + "\n";
        text += "1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC Hamburg\n";
        text += std::string(parent ? "1 FAMS" : "1 FAMC") + " @F" + std::to_string(couple) + "@\n";
        text += "1 CHAN\n2 DATE 9 FEB 2024\n3 TIME 14:05:41\n";
    }
    for (int f = 1; f <= kPersons / 4; ++f) {
        const int base = (f - 1) * 4;
        text += "0 @F" + std::to_string(f) + "@ FAM\n";
        text += "1 HUSB @I" + std::to_string(base + 1) + "@\n1 WIFE @I" + std::to_string(base + 2) + "@\n";
        text += "1 CHIL @I" + std::to_string(base + 3) + "@\n1 CHIL @I" + std::to_string(base + 4) + "@\n";
    }
    return text;
}

const TSpace& Space()
{
    static const TSpace space = [] {
        std::string text = bench::GeneratedGedcomText(kPersons);
        if (text.empty())
            text = WrittenText();
        // Work for the check: families without members and data, persons
        // linked to them, and links to families that do not exist.
        for (int k = 1; k <= 100; ++k) {
            const std::string n = std::to_string(k);
            text += "0 @F9000" + n + "@ FAM\n1 HUSB @I9000" + n + "@\n1 NOTE\n";
            text += "0 @I8000" + n + "@ INDI\n1 NAME Leer /Familie/\n1 FAMS @F9000" + n + "@\n1 FAMC @F7000" + n +
                    "@\n";
        }
        return BuildSpace(text);
    }();
    return space;
}

void BM_CheckDatabase(benchmark::State& state)
{
    const TSpace& base = Space();
    int64_t persons = 0;
    for (const TBlockRef& b : base.BlockIndex)
        if (b.BlockName == "INDI")
            ++persons;
    for (auto _ : state) {
        state.PauseTiming();
        TSpace s = base;
        state.ResumeTiming();
        benchmark::DoNotOptimize(CheckDatabase(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock,
                                               s.LastPersBlock, s.FirstFamBlock));
        state.PauseTiming();
        s = TSpace();
        state.ResumeTiming();
    }
    state.counters["persons"] = static_cast<double>(persons);
    state.counters["records"] = static_cast<double>(base.BlockIndex.size());
    state.counters["lines"] = static_cast<double>(base.FieldIndex.size());
}
BENCHMARK(BM_CheckDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);

// A second check over a data space the first one has made consistent: what
// every family count after the first costs.
void BM_CheckDatabaseAgain(benchmark::State& state)
{
    TSpace s = Space();
    CheckDatabase(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.LastPersBlock, s.FirstFamBlock);
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckDatabase(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock,
                                               s.LastPersBlock, s.FirstFamBlock));
}
BENCHMARK(BM_CheckDatabaseAgain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
