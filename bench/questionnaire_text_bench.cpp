// The detailed person summary (GetQuestionnaireText) for 1,000 persons of a
// 100,000-person data space, picture previews off, as the written summary
// of the data space builds it once per person. Runs on the shared
// generator's file, or on the file named by TAVLO_BENCH_GEDCOM:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/questionnaire_text_bench
#include "bench/bench_space.h"
#include "editors/person/edit_person_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>
#include <vector>

namespace {

bool Use()
{
    return tavlo::bench::PrepareBenchSpace("tavlo-questionnaire-bench", [](const std::string& folder) {
        tavlo::CoreSettings().SysdataDir = folder;
    });
}

void BM_DetailedQuestionnaireText(benchmark::State& state)
{
    if (!Use()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::TTavloImport& binding = tavlo::bench::BenchBinding();
    // Every hundredth person, so that persons of every part of the file count.
    std::vector<int32_t> ids;
    for (int32_t id = binding.DsFirstPersID(); id <= binding.DsCntDB() && ids.size() < 1000; id += 100)
        ids.push_back(id);
    tavlo::TfrmEditPersonForm form;
    form.FormCreate(&form);
    form.SetPreviewPictures(false);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const int32_t id : ids) {
            std::string text;
            form.GetQuestionnaireText(id, false, false, text);
            bytes += text.size();
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["persons"] = static_cast<double>(ids.size());
    // The time of one iteration is that of all persons: per person it is
    // that divided by the count.
}
BENCHMARK(BM_DetailedQuestionnaireText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
