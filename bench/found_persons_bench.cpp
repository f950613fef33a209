// The persons of a search's hits and of their partners read through the
// binding, over the data space that large_space_bench keeps for the given
// number of persons (run it first with that number): every seventh person
// (as many as a frequent occupation finds), one GetPersByID per ID against
// one GetPersonsOfIds call for all of them (their records, and their
// partners) and GetPersonsOfStretch over the stretches that hold them
// (keeping the wanted persons), the persons grid filled for those hits and its column widths. Wall and CPU time in
// one process, min/median over runs:
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/found_persons_bench [persons=100000] [runs=3] [every=7]
#include "bench/bench_space.h"
#include "bench/child_process.h"
#include "core/ui/canvas.h"
#include "core/ui/grid_column_widths.h"
#include "services/link_to_tavlo_dll.h"
#include "views/lists/person_list_grid.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tavlo::bench::MinMedian;
using tavlo::bench::MonotonicMs;
using tavlo::bench::ProcessCpuMs;
using tavlo::bench::StatusKb;

void Time(const char* name, int runs, const std::function<void()>& run)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const double w = MonotonicMs();
        const double c = ProcessCpuMs();
        run();
        wall.push_back(MonotonicMs() - w);
        cpu.push_back(ProcessCpuMs() - c);
    }
    std::printf("%-34s wall %s  cpu %s  peak %ld MB\n", name, MinMedian(wall).c_str(), MinMedian(cpu).c_str(),
                StatusKb("VmHWM") / 1024);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int persons = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int every = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    if (!tavlo::bench::OpenLargeBenchSpace(persons))
        return 1;
    tavlo::TTavloImport& binding = *tavlo::TavloImport;
    std::vector<int32_t> ids;
    const int32_t first = binding.DsFirstPersID();
    for (int32_t id = first, k = 0; id < binding.DsFirstFamID(); ++id, ++k)
        if (k % every == 0)
            ids.push_back(id);
    std::printf("%d persons, %zu IDs, %d runs; min/median ms\n", persons, ids.size(), runs);

    Time("one GetPersByID per ID", runs, [&] {
        for (int32_t id : ids) {
            tavlo::TPersRec rec;
            binding.GetPersByID(id, rec);
        }
    });
    Time("GetPersonsOfIds, the persons", runs, [&] {
        tavlo::TPersonsOfIds read;
        binding.GetPersonsOfIds(ids, true, false, read);
    });
    Time("GetPersonsOfIds, the partners", runs, [&] {
        tavlo::TPersonsOfIds read;
        binding.GetPersonsOfIds(ids, false, true, read);
    });
    for (const int32_t span : {1024, 4096, 16384, 40000}) {
        const std::string name = "stretches of " + std::to_string(span);
        Time(name.c_str(), runs, [&] {
            std::vector<tavlo::TPersRec> kept;
            tavlo::TPersonStretch stretch;
            for (auto it = ids.begin(); it != ids.end();) {
                const auto end = std::upper_bound(it, ids.end(), *it + span - 1);
                binding.GetPersonsOfStretch(*it, *it + span - 1, false, stretch);
                for (tavlo::TStretchPerson& p : stretch.Persons)
                    if (std::binary_search(it, end, p.PersID))
                        kept.push_back(std::move(p.Person));
                it = end;
            }
        });
    }
    std::vector<tavlo::TPersRec> found;
    for (int32_t id : ids) {
        tavlo::TPersRec rec;
        binding.GetPersByID(id, rec);
        found.push_back(rec);
    }
    const tavlo::TPersonListColumns cols = tavlo::PersonListColumns(false, false);
    std::unique_ptr<tavlo::TStringGrid> filled;
    Time("persons grid of the IDs", runs, [&] {
        filled = std::make_unique<tavlo::TStringGrid>();
        tavlo::TStringGrid& grid = *filled;
        grid.SetColCount(cols.ColCount());
        grid.SetRowCount(4 * static_cast<int32_t>(found.size()) + 24);
        std::vector<tavlo::TPersRec> entries = found;
        grid.SetRowCount(tavlo::FillPersonRows(grid, entries, binding, cols, tavlo::TPersonListCaptions{}));
    });
    // What the list window does with the grid next (every run measures
    // every text again; only the first widens the columns).
    Time("column widths of that grid", runs, [&] {
        tavlo::TCanvas canvas;
        // In the window's font, as the list window measures.
        canvas.SetFontSize(QApplication::font().pointSize());
        tavlo::FitGridColumnWidths(canvas, *filled, false, false, false, 400, 1.0);
    });
    return 0;
}
