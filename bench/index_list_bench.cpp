// The surname index: 20,000 distinct surnames built and widened to fit, a
// re-layout after a resize, and a click on the most frequent surname of a
// 100,000-person data space until its persons list shows:
//   build-bench/bench/index_list_bench
#include "bench/generated_gedcom.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/lists/index_list_forms.h"
#include "views/lists/names_places_list_form.h"

#include <QCoreApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds count distinct names whose two-letter start advances with i: the start index i * 26 /
// count walks through the 26 starts in order, and the suffix 10000 + i keeps every name unique.
// For count 20,000, i = 769 gives 19,994 / 20,000 = 0 and "Abmann10769", while i = 770 gives 1 and
// "Bamann10770".
std::vector<std::string> DistinctSurnames(int count)
{
    std::vector<std::string> names;
    const char* const starts[] = {"Ab", "Ba", "Ce", "Da", "Eb", "Fa", "Ga", "Ha", "Il", "Ja", "Ka", "La", "Ma",
                                  "Na", "Ob", "Pa", "Qu", "Ra", "Sa", "Ta", "Ul", "Va", "Wa", "Xa", "Ya", "Za"};
    for (int i = 0; i < count; ++i)
        names.push_back(std::string(starts[i * 26 / count]) + "mann" + std::to_string(10000 + i));
    return names;
}

// The form is built and sized once; each timed pass rebuilds the labels for the same 20,000 names
// and then runs the queued events, so layout work posted by the build falls inside the measured
// time.
void BM_BuildIndex20000(benchmark::State& state)
{
    tavlo::EnsureQtApp();
    const std::vector<std::string> names = DistinctSurnames(20000);
    tavlo::TfrmNamesListFormEX form;
    form.resize(900, 600);
    for (auto _ : state) {
        form.BuildNameLabels(names, 0);
        QCoreApplication::processEvents();
        state.counters["width"] = form.width();
    }
}
BENCHMARK(BM_BuildIndex20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RelayoutAfterResize(benchmark::State& state)
{
    tavlo::EnsureQtApp();
    const std::vector<std::string> names = DistinctSurnames(20000);
    tavlo::TfrmNamesListFormEX form;
    form.resize(2000, 600);
    // The labels are built once before timing, so only the re-layouts after the resizes are
    // measured.
    form.BuildNameLabels(names, 0);
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // Each request is 64 more or 64 less than the current width, alternating from pass to
        // pass, so the width swings back and forth instead of drifting in one direction.
        form.resize(form.width() + ((step++ % 2) ? -64 : 64), 600);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RelayoutAfterResize)->Unit(benchmark::kMillisecond)->UseRealTime();

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// Queries the ids of every name and keeps the name with the most. The strict greater-than keeps
// the earlier name on a tie, and a bestCount of -1 lets even a name with no ids win. An empty name
// list yields an empty string.
std::string MostFrequentSurname()
{
    tavlo::TStringObjectList names;
    Binding().GetNames(names, 0);
    std::string best;
    int32_t bestCount = -1;
    for (const std::string& name : names.Texts()) {
        tavlo::TStringObjectList ids;
        Binding().GetPersIdsByName(name, ids, 0);
        if (ids.Count() > bestCount) {
            bestCount = ids.Count();
            best = name;
        }
    }
    return best;
}

void BM_ClickMostFrequentSurname(benchmark::State& state)
{
    tavlo::EnsureQtApp();
    const std::string file = tavlo::bench::GeneratedGedcomFile(100000);
    const std::string folder = tavlo::bench::NewBenchFolder("tavlo-index-bench");
    tavlo::TTavloImport& binding = Binding();
    binding.Init(".", nullptr);
    binding.Database(folder);
    binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
    if (!std::filesystem::exists(file) || !binding.ImpLoadFile(file, false) || !binding.ImpReplace()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    // This is set only after a successful import, so the form opened below reads this binding.
    tavlo::TavloImport = &binding;
    const QString surname = QString::fromStdString(MostFrequentSurname());
    tavlo::TfrmNamesListFormEX* form = tavlo::OpenNamesListFormEX(false);
    for (auto _ : state) {
        form->NameLabelClick(surname);
        QCoreApplication::processEvents();
        state.counters["persons"] = static_cast<double>(tavlo::FoundPersons.size());
    }
}
BENCHMARK(BM_ClickMostFrequentSurname)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
