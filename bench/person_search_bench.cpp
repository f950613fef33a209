// The searches by name and by place over the shared generator's 100,000
// persons, through the library's exports as the program calls them: the
// reply sorted without regard to case, each entry once.
//   build-bench/bench/person_search_bench
#include "bench/generated_gedcom.h"
#include "library/tavlo_exports.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kPersons = 100000;

// The generated file with every surname made "Weber", so that the search by
// name finds every person: the most entries a reply can have.
std::string OneSurnameFile(const std::string& file, const std::string& folder)
{
    std::ifstream in(file);
    const std::string path = folder + "one_surname.ged";
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find('/');
        const auto last = line.rfind('/');
        if (line.compare(0, 7, "1 NAME ") == 0 && first != std::string::npos && last > first)
            line = line.substr(0, first + 1) + "Weber" + line.substr(last);
        out << line << '\n';
    }
    return path;
}

// Imports the generated file once into the data space "Bench", and the
// one-surname version into "Same", in a temporary folder.
bool Prepared()
{
    static const bool ready = [] {
        const std::string file = tavlo::bench::GeneratedGedcomFile(kPersons);
        if (file.empty())
            return false;
        std::string folder = (std::filesystem::temp_directory_path() / "tavlo-search-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            return false;
        folder += "/";
        GInit(0, 3, 1000, ".");
        GDatabase(folder.c_str(), "", "", "");
        return GImpLoadFile(OneSurnameFile(file, folder).c_str(), 0) > 0 && GImpReplace("Same", 0) == 0 &&
               GImpLoadFile(file.c_str(), 0) > 0 && GImpReplace("Bench", 0) == 0;
    }();
    return ready;
}

template <typename Search>
void RunSearch(benchmark::State& state, Search search)
{
    if (!Prepared()) {
        state.SkipWithError("the GEDCOM generator is not there");
        return;
    }
    std::vector<char> buffer(64 << 20);
    int32_t result = 0;
    for (auto _ : state) {
        result = search(buffer.data(), static_cast<int32_t>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    std::size_t entries = 0;
    for (const char* p = buffer.data(); *p != '\0'; ++p)
        entries += *p == '\t';
    state.counters["entries"] = static_cast<double>((entries + 1) / 2);
    state.counters["reply bytes"] = static_cast<double>(result);
}

void BM_PersIdsByName(benchmark::State& state)
{
    RunSearch(state, [](char* buffer, int32_t size) { return GGetPersIdsByName("Bench", "Weber", buffer, size, 0); });
}
BENCHMARK(BM_PersIdsByName)->Unit(benchmark::kMillisecond);

void BM_PersIdsByNameEveryPerson(benchmark::State& state)
{
    RunSearch(state, [](char* buffer, int32_t size) { return GGetPersIdsByName("Same", "Weber", buffer, size, 0); });
}
BENCHMARK(BM_PersIdsByNameEveryPerson)->Unit(benchmark::kMillisecond);

void BM_PersIdsByPlace(benchmark::State& state)
{
    RunSearch(state,
              [](char* buffer, int32_t size) { return GGetPersIdsByPlace("Bench", "München", buffer, size, 0); });
}
BENCHMARK(BM_PersIdsByPlace)->Unit(benchmark::kMillisecond);

// An empty place: every person without a place of any kind, and every
// person of a family without a marriage or divorce place, is found.
void BM_PersIdsByEmptyPlace(benchmark::State& state)
{
    RunSearch(state, [](char* buffer, int32_t size) { return GGetPersIdsByPlace("Bench", "", buffer, size, 0); });
}
BENCHMARK(BM_PersIdsByEmptyPlace)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
