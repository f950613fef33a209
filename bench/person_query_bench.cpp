// Reading every person of a 100,000-person data space with GetPersByID, the
// query behind every person sheet, list and caption. The data space is made
// by the shared GEDCOM generator when it is there, otherwise from persons
// written here in the same shape.
#include "store/person_query.h"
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


// Fallback data: each person gets one of five places in turn (i % 5), alternates M for odd and F
// for even numbers, and has birth, christening, death, occupation, religion and change records.
std::string WrittenText()
{
    static const char* const places[] = {"Hamburg", "Köln", "Zürich", "Fürth", "Danzig"};
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= kPersons; ++i) {
        const std::string n = std::to_string(i);
        const char* place = places[i % 5];
        text += "0 @I" + n + "@ INDI\n1 NAME Johann " + n + " /Meier/\n2 GIVN Johann " + n + "\n2 SURN Meier\n";
        text += "1 SEX " + std::string(i % 2 ? "M" : "F") + "\n";
        text += "1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC " + std::string(place) + "\n2 SOUR @S1@\n3 PAGE S. 12\n";
        text += "1 CHR\n2 DATE ABT 1850\n2 PLAC " + std::string(place) + "\n";
        text += "1 DEAT\n2 DATE DEC 1901\n2 PLAC " + std::string(place) + "\n";
        text += "1 OCCU Bäcker\n1 RELI rk.\n1 FAMS @F" + n + "@\n";
        text += "1 CHAN\n2 DATE 9 FEB 2024\n3 TIME 14:05:41\n";
    }
    return text;
}

const TSpace& Space()
{
    // The space is parsed once per process, on first use, and is kept for every iteration.
    static const TSpace space = [] {
        std::string text = bench::GeneratedGedcomText(kPersons);
        if (text.empty())
            text = WrittenText();
        return BuildSpace(text);
    }();
    return space;
}

void BM_GetPersByIDAllPersons(benchmark::State& state)
{
    const TSpace& s = Space();
    std::vector<int32_t> persons;
    // A person's id here is its index in BlockIndex, so only entries whose block name is INDI are
    // collected.
    for (std::size_t i = 0; i < s.BlockIndex.size(); ++i)
        if (s.BlockIndex[i].BlockName == "INDI")
            persons.push_back(static_cast<int32_t>(i));
    std::vector<std::string> list;
    for (auto _ : state) {
        for (int32_t id : persons) {
            // The same vector is cleared and reused, so its capacity carries over between calls.
            list.clear();
            benchmark::DoNotOptimize(GetPersByID(list, s.BlockIndex, s.FieldIndex, id));
        }
    }
    state.counters["persons"] = static_cast<double>(persons.size());
    // lines is the size of FieldIndex, the field lines of the whole space.
    state.counters["lines"] = static_cast<double>(s.FieldIndex.size());
    // Items are iterations times persons, so the report shows persons read per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(persons.size()));
}
BENCHMARK(BM_GetPersByIDAllPersons)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
