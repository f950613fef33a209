// Sorting a person list grid and writing a large grid as text.
#include "core/grid_building.h"
#include "core/grid_sort.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

using namespace tavlo;

// Umlaut initials give the sort non-ASCII keys.
const char* const Surnames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner",
                                "Becker", "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter",
                                "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann", "Ärger",
                                "Öttinger", "Übel", "Adler"};

// Surname, birth date (full, month and year, or year; some empty), ID.
void FillPersons(TStringGrid& g, int32_t rows, uint32_t seed)
{
    // The fixed seed gives identical rows on every fill, so runs compare.
    std::mt19937 rng(seed);
    g.SetColCount(3);
    g.SetRowCount(rows);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    for (int32_t r = 0; r < rows; ++r) {
        // About one row in four gets the "-Lang" suffix.
        g.SetCell(0, r, Surnames[rng() % std::size(Surnames)] + std::string(rng() % 4 == 0 ? "-Lang" : ""));
        const int day = 1 + static_cast<int>(rng() % 28), month = 1 + static_cast<int>(rng() % 12);
        const int year = 1600 + static_cast<int>(rng() % 420);
        char date[16];
        // Cases 0 and 1 give a year or month.year, case 2 an empty cell, and cases 3 and 4 a full
        // date, so about two fifths are full; day 5, month 3, year 1789 gives "05.03.1789", which
        // fits the 16-byte buffer. Years run from 1600 to 2019.
        switch (rng() % 5) {
        case 0: std::snprintf(date, sizeof date, "%d", year); break;
        case 1: std::snprintf(date, sizeof date, "%02d.%d", month, year); break;
        case 2: date[0] = 0; break;
        default: std::snprintf(date, sizeof date, "%02d.%02d.%d", day, month, year); break;
        }
        g.SetCell(1, r, date);
        g.SetCell(2, r, std::to_string(r + 1));
    }
}

void BM_SortGridRows_100k_Persons_TwoKeys(benchmark::State& state)
{
    for (auto _ : state) {
        // Filling is paused out of the timing; the sort works in place, so every run needs a fresh
        // unsorted grid.
        state.PauseTiming();
        TStringGrid g;
        FillPersons(g, 100000, 17);
        state.ResumeTiming();
        // Sorts all rows by surname, then by birth date.
        SortGridRows(g, 0, g.RowCount() - 1, {0, 1}, false, false);
        benchmark::DoNotOptimize(g.Cells(0, 0));
    }
}
BENCHMARK(BM_SortGridRows_100k_Persons_TwoKeys)->Unit(benchmark::kMillisecond);

void BM_SaveGridAsTextFile_100k_by_10(benchmark::State& state)
{
    TStringGrid g;
    g.SetColCount(10);
    g.SetRowCount(100000);
    for (int32_t r = 0; r < g.RowCount(); ++r)
        for (int32_t c = 0; c < g.ColCount(); ++c)
            g.SetCell(c, r, "Zelle " + std::to_string(r) + "/" + std::to_string(c));
    const std::string file = (std::filesystem::temp_directory_path() / "tavlo-grid-bench" / "grid.txt").string();
    for (auto _ : state)
        if (SaveGridAsTextFile(g, file) != 0)
            state.SkipWithError("write failed");
    // Removes the folder the text file was written into, after the last run.
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(BM_SaveGridAsTextFile_100k_by_10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
