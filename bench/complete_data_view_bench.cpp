// The complete-data view's table filled from the readable text of a record
// of 20,000 lines (levels 1 to 4, some blank lines, trailing TABs), as
// GedcomLinesToText writes it:
//   build-bench/bench/complete_data_view_bench
#include "editors/person/show_get_com_info_form.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string RecordText(int lines)
{
    static const char* const tags[] = {"Name :  ", "Geburt :  ", "Datum :  ", "Ort :  ", "Quelle :  ",
                                       "Seite :  ", "Notiz :  ", "Fortsetzung :  "};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const int level = i % 4;
        text.append(static_cast<std::size_t>(level), '\t');
        if (i % 97 == 0) {
            text += "\r\n";
            continue;
        }
        text += tags[i % 8];
        text += "Wert der Zeile " + std::to_string(i) + " mit etwas mehr Text, wie ihn Notizen haben";
        if (i % 13 == 0)
            text += "\t\t";
        text += "\r\n";
    }
    return text;
}

void BM_FillCompleteDataGrid(benchmark::State& state)
{
    const std::string text = RecordText(static_cast<int>(state.range(0)));
    tavlo::TStringGrid grid;
    for (auto _ : state) {
        tavlo::FillCompleteDataGrid(grid, text);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.counters["rows"] = grid.RowCount();
}
BENCHMARK(BM_FillCompleteDataGrid)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
