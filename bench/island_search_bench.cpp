// The island search: the whole command over the generated 10,000-person data
// space with its result display, and the comparison of groups on its own
// with 8,184 isolated persons (one group each). Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/island_search_bench
#include "bench/generated_gedcom.h"
#include "commands/family_line_commands.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class TQuiet : public tavlo::TSearchProgress {
public:
    void Start(const std::string&, int32_t) override {}
    void SetAction(const std::string&) override {}
    void SetPosition(int32_t) override {}
    bool MayGoOn() override { return true; }
    void Close() override {}
};

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

bool Select(const std::string& space, const std::string& file)
{
    tavlo::TTavloImport& binding = Binding();
    bool readOnly = false;
    binding.DsSelect(space, readOnly);
    return std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace();
}

bool Prepared()
{
    static const bool ready = [] {
        tavlo::TTavloImport& binding = Binding();
        tavlo::TavloImport = &binding;
        binding.Init(".", nullptr);
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-island-search-bench");
        binding.Database(folder);
        tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest&) -> std::optional<int> { return 1; });
        // 8,184 persons without any link: as many groups as phase 1 takes.
        std::string singles = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
        for (int i = 1; i <= 8184; ++i)
            singles += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Einzel /E" + std::to_string(i) + "/\n1 SEX M\n";
        singles += "0 TRLR\n";
        const std::string singlesFile = folder + "singles.ged";
        std::ofstream(singlesFile) << singles;
        return Select("Singles", singlesFile) && Select("Generated", tavlo::bench::GeneratedGedcomFile(10000));
    }();
    return ready;
}

void Run(benchmark::State& state, const std::string& space)
{
    if (!Prepared()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    bool readOnly = false;
    Binding().DsSelect(space, readOnly);
    TQuiet quiet;
    for (auto _ : state) {
        int32_t deleted = 0;
        tavlo::IslandSearch(false, deleted, &quiet);
    }
    state.counters["found"] = static_cast<double>(tavlo::FoundPersons.size());
}

void BM_IslandSearchGenerated10000(benchmark::State& state)
{
    Run(state, "Generated");
}
BENCHMARK(BM_IslandSearchGenerated10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Phase 1 is cheap for isolated persons: the time is that of phases 2 to 4.
void BM_IslandSearch8184Groups(benchmark::State& state)
{
    Run(state, "Singles");
}
BENCHMARK(BM_IslandSearch8184Groups)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
