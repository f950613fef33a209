// The person-selection dialog over the captions of all persons of a
// 100,000-person data space (or of the file named by TAVLO_BENCH_GEDCOM, kept
// imported in the folder named by TAVLO_BENCH_SPACE, see bench_space.h):
// SelectPerson until the window is up and running its event loop, opened
// again and again with the same list (nothing changed in between) and with a
// list in which one person was renamed since the last opening; and one filter
// step on that list. Each repetition is one opening (the first one of a run
// sorts, the later ones with the same list find it kept). "peakMB" is the
// process's peak memory (VmHWM). Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/sel_person_form_bench
#include "bench/bench_space.h"
#include "bench/child_process.h"
#include "core/person_caption.h"
#include "editors/person/person_pick_panel.h"
#include "editors/person/sel_person_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <chrono>
#include <string>

namespace {

tavlo::TTavloImport& Binding()
{
    return tavlo::bench::BenchBinding();
}

// The captions the callers hand the dialog, built once.
const tavlo::TStringObjectList* Captions()
{
    static tavlo::TStringObjectList captions;
    static bool built = false;
    if (!tavlo::bench::PrepareBenchSpace("tavlo-sel-person-bench"))
        return nullptr;
    if (built)
        return &captions;
    built = true;
    tavlo::TTavloImport& binding = Binding();
    tavlo::TPersRec rec;
    const int32_t records = binding.DsCntDB();
    for (int32_t id = 1; id <= records; ++id)
        if (binding.GetPersByID(id, rec) && !rec.PersID.empty())
            captions.AddObject(tavlo::BuildPersonCaption(rec, true, true, false, false, false, false, false), id);
    return &captions;
}

tavlo::TfrmSelPersonForm& Form()
{
    static auto* form = new tavlo::TfrmSelPersonForm;
    return *form;
}

// The time from SelectPerson until the window runs its event loop.
double OpenAndCancel(const tavlo::TStringObjectList& names, int& listed)
{
    tavlo::TfrmSelPersonForm& form = Form();
    const auto start = std::chrono::steady_clock::now();
    auto end = start;
    QTimer::singleShot(0, &form, [&] {
        end = std::chrono::steady_clock::now();
        listed = form.pnlClientClientClient->Model()->Count();
        form.reject();
    });
    int32_t chosen = 0;
    form.SelectPerson(chosen, names);
    return std::chrono::duration<double>(end - start).count();
}

void BM_SelectPersonUntilShown(benchmark::State& state)
{
    const tavlo::TStringObjectList* captions = Captions();
    if (!captions) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    Form().pnlClientClientClient->edtClientClientFilter->clear();
    int listed = 0;
    for (auto _ : state)
        state.SetIterationTime(OpenAndCancel(*captions, listed));
    state.counters["persons"] = listed;
    state.counters["peakMB"] = static_cast<double>(tavlo::bench::StatusKb("VmHWM")) / 1024.0;
}
BENCHMARK(BM_SelectPersonUntilShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);

// Each opening after a person of the list was renamed.
void BM_SelectPersonAfterRename(benchmark::State& state)
{
    const tavlo::TStringObjectList* captions = Captions();
    if (!captions || captions->Empty()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    Form().pnlClientClientClient->edtClientClientFilter->clear();
    tavlo::TStringObjectList renamed = *captions;
    const std::string original = renamed.Strings(0);
    int listed = 0;
    // Counted across the repetitions, so that every opening gets a new name.
    static int round = 0;
    for (auto _ : state) {
        renamed.SetString(0, original + std::to_string(++round));
        state.SetIterationTime(OpenAndCancel(renamed, listed));
    }
    state.counters["persons"] = listed;
    state.counters["peakMB"] = static_cast<double>(tavlo::bench::StatusKb("VmHWM")) / 1024.0;
}
BENCHMARK(BM_SelectPersonAfterRename)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

void BM_FilterStep(benchmark::State& state)
{
    const tavlo::TStringObjectList* captions = Captions();
    if (!captions) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::TfrmSelPersonForm& form = Form();
    tavlo::TPersonPickPanel& pick = *form.pnlClientClientClient;
    // The full list of an opening, kept as the window keeps it while open.
    pick.SetList(tavlo::SortedPersonEntries(*captions));
    pick.KeepAllPersons();
    pick.edtClientClientFilter->setText("mül");
    for (auto _ : state) {
        form.timFilterTimer();
        state.counters["hits"] = pick.Model()->Count();
    }
    state.counters["persons"] = captions->Count();
}
BENCHMARK(BM_FilterStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
