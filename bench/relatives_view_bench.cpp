// The relatives view for a proband in a middle generation of the generated
// 5,000-person file: one build of the showing view, and switching the
// enlarged layout on and off:
//   QT_QPA_PLATFORM=offscreen build/bench/relatives_view_bench
#include "bench/generated_gedcom.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/person/relatives_view.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Function-local static, so the binding is built on first use and every later call returns the
// same object, which HasParent, MiddleProband and the benchmarks all share.
tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// Writes into parent the first nonzero of the first two ids in the list and returns whether it is
// positive. It returns false when the lookup fails or gives fewer than two entries. Example: "0",
// "17" gives 17 and true. persId is taken by value, so HasParent(p, p) may overwrite p.
bool HasParent(int32_t persId, int32_t& parent)
{
    tavlo::TStringObjectList list;
    if (!Binding().GetParentIdsByPersId(persId, list, false) || list.Count() < 2)
        return false;
    parent = std::atoi(list.Strings(0).c_str());
    if (parent == 0)
        parent = std::atoi(list.Strings(1).c_str());
    return parent > 0;
}

// A person with great-grandparents and grandchildren, so every part of the
// walk has work; 0 when the file has none.
int32_t MiddleProband()
{
    // -1 means not searched yet and 0 means searched without a find, so the QApplication and the
    // import run once per process, though both benchmarks call this.
    static int32_t proband = -1;
    if (proband >= 0)
        return proband;
    // Kept static because QApplication holds on to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "relatives_view_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Set before any step that can fail, so a failed import is never tried again.
    proband = 0;
    const std::string file = tavlo::bench::GeneratedGedcomFile(5000);
    if (file.empty())
        return proband;
    Binding().Init(".", nullptr);
    Binding().Database(tavlo::bench::NewBenchFolder("tavlo-relatives-bench"));
    tavlo::TavloImport = &Binding();
    Binding().DsSelect("Generated", tavlo::SpaceIsReadOnly);
    if (!Binding().ImpLoadFile(file, false) || !Binding().ImpReplace())
        return proband;
    tavlo::TStringObjectList persons;
    Binding().GetAllPersonsName(persons, 0, 0, 0, false);
    for (const tavlo::TStringObjectItem& person : persons) {
        int32_t p = person.Object, ancestors = 0;
        // Climbs one parent per step, with p replaced by the parent each time. Three successful
        // steps reach a great-grandparent, and only then is the person built.
        while (ancestors < 3 && HasParent(p, p))
            ++ancestors;
        if (ancestors < 3)
            continue;
        // The costly build runs only for persons who pass the ancestor test. The first one with a
        // non-empty rlEnkel list is kept.
        tavlo::TRelationsBuilder builder(Binding(), tavlo::CurrentRelationsSwitches());
        const tavlo::TRelationsContent content = builder.Build(person.Object);
        if (!content.Lists[tavlo::rlEnkel].empty()) {
            proband = person.Object;
            break;
        }
    }
    return proband;
}

void BM_BuildMiddleGeneration(benchmark::State& state)
{
    const int32_t proband = MiddleProband();
    if (proband <= 0) {
        state.SkipWithError("no proband in the generated file");
        return;
    }
    tavlo::TfrmRelationShipForm form;
    form.show();
    std::size_t entries = 0;
    for (auto _ : state) {
        form.BuildRelations(proband);
        // Reset in each iteration, so the counter reports the entries of the last build, summed
        // over every list of form.Lists.
        entries = 0;
        for (auto* list : form.Lists)
            entries += static_cast<std::size_t>(list->count());
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_BuildMiddleGeneration)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnlargeAndRestore(benchmark::State& state)
{
    const int32_t proband = MiddleProband();
    if (proband <= 0) {
        state.SkipWithError("no proband in the generated file");
        return;
    }
    tavlo::TfrmRelationShipForm form;
    form.show();
    // Built once before the loop, so only the toggling is timed and each toggle works on filled
    // lists.
    form.BuildRelations(proband);
    for (auto _ : state)
        form.btnSetSizeOfComponentsClick(form.btnSetSizeOfComponents); // on, off, on, ...
}
BENCHMARK(BM_EnlargeAndRestore)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
