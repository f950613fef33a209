// The searches of the "Suche" menu over the 100,000-person data space, each
// a whole command with its result display: the full text for a text found
// nowhere, the zeniths and the confidential descriptions (a SECRETS.INI
// with a note for every hundredth person). Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/whole_space_search_bench
#include "bench/bench_space.h"
#include "commands/whole_space_searches.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "services/message_box_hook.h"
#include "views/lists/names_places_list_form.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

namespace {

bool Prepared()
{
    static const bool ready = [] {
        const bool imported = tavlo::bench::PrepareBenchSpace("tavlo-whole-space-search-bench", [](const std::string& folder) {
            tavlo::CoreSettings().SysdataDir = folder;
            std::string secrets = "[Secrets]\r\n";
            for (int id = 1; id <= 200000; id += 100)
                secrets += "Bench_P_" + std::to_string(id) + "=Vertraulich<#13><#10>zweite Zeile\r\n";
            tavlo::WriteFileAtomically(folder + "SECRETS.INI", secrets);
        });
        // "Nicht gefunden." is answered at once.
        tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest&) -> std::optional<int> { return 1; });
        return imported;
    }();
    return ready;
}

template <typename Search>
void Run(benchmark::State& state, Search search)
{
    if (!Prepared()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    for (auto _ : state)
        search();
    state.counters["found"] = static_cast<double>(tavlo::FoundPersons.size());
}

void BM_FullTextFoundNowhere(benchmark::State& state)
{
    Run(state, [] { tavlo::FullTextSearch("Xylophonbauer", false); });
}
BENCHMARK(BM_FullTextFoundNowhere)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Zeniths(benchmark::State& state)
{
    Run(state, [] { tavlo::ZenithSearch(); });
}
BENCHMARK(BM_Zeniths)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ConfidentialDescriptions(benchmark::State& state)
{
    Run(state, [] { tavlo::DescriptionSearch(true); });
}
BENCHMARK(BM_ConfidentialDescriptions)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
