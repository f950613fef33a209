// The pick-or-create person dialog on a 100,000-person data space: opening
// PickPartner for one sex (about 50,000 persons; list fetched, sorted and
// shown) and one filter step on that list. Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/add_person_form_bench
#include "bench/bench_space.h"
#include "editors/person/add_person_form.h"
#include "editors/person/person_pick_panel.h"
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

bool Prepare()
{
    return tavlo::bench::PrepareBenchSpace("tavlo-add-person-bench");
}

tavlo::TfrmAddPersonForm& Form()
{
    static auto* form = new tavlo::TfrmAddPersonForm;
    return *form;
}

// Opens PickPartner and takes the time until the window is up and running
// its event loop; the window is then cancelled.
double OpenSeconds(int& listed)
{
    tavlo::TfrmAddPersonForm& form = Form();
    const auto start = std::chrono::steady_clock::now();
    auto end = start;
    QTimer::singleShot(0, &form, [&] {
        end = std::chrono::steady_clock::now();
        listed = form.pnlClientClientClient->Model()->Count();
        form.reject();
    });
    form.PickPartner("", "", "", "", "", "", "", 1, true, 1, 0, 0);
    return std::chrono::duration<double>(end - start).count();
}

void BM_OpenPickPartnerFreshList(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    Form().pnlClientClientClient->edtClientClientFilter->clear();
    int listed = 0;
    for (auto _ : state) {
        Binding().ClearPersonNameCache();
        state.SetIterationTime(OpenSeconds(listed));
    }
    state.counters["persons"] = listed;
}
BENCHMARK(BM_OpenPickPartnerFreshList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_OpenPickPartnerCachedList(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    Form().pnlClientClientClient->edtClientClientFilter->clear();
    int listed = 0;
    OpenSeconds(listed);
    for (auto _ : state)
        state.SetIterationTime(OpenSeconds(listed));
    state.counters["persons"] = listed;
}
BENCHMARK(BM_OpenPickPartnerCachedList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_FilterStep(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::TPersonPickPanel& pick = *Form().pnlClientClientClient;
    // The full list of an opening, kept as the window keeps it while open.
    tavlo::TStringObjectList persons;
    Binding().GetAllPersonsName(persons, 1, 0, 0, false);
    pick.SetList(tavlo::SortedPersonEntries(persons));
    pick.KeepAllPersons();
    pick.edtClientClientFilter->setText("mül");
    for (auto _ : state) {
        pick.timFilterTimer();
        state.counters["hits"] = pick.Model()->Count();
    }
    state.counters["persons"] = persons.Count();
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
