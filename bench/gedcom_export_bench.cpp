// GEDCOM export of a data space of 100,000 persons.
// Runs on the shared generator's 100,000 persons, or on the file named by
// TAVLO_BENCH_GEDCOM:  build-bench/bench/gedcom_export_bench
#include "bench/generated_gedcom.h"
#include "library/tavlo_exports.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_ExportWholeSpace(benchmark::State& state)
{
    const char* env = std::getenv("TAVLO_BENCH_GEDCOM");
    const std::string file = env ? env : tavlo::bench::GeneratedGedcomFile(100000);
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "tavlo-export-bench-XXXXXX").string();
    ::mkdtemp(folder.data());
    folder += "/";
    GInit(0, 3, 1000, ".");
    GDatabase(folder.c_str(), "", "", "");
    if (GImpLoadFile(file.c_str(), 0) <= 0 || GImpReplace("Bench", 0) != 0) {
        state.SkipWithError("import failed");
        return;
    }
    const std::string out = folder + "export.ged";
    for (auto _ : state)
        if (GSaveDBAsGedCom("Bench", out.c_str(), 1, 1) != 0)
            state.SkipWithError("export failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(out)));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportWholeSpace)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
