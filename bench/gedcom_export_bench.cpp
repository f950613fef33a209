// GEDCOM export of a data space of 100,000 persons.
// Runs on the shared generator's 100,000 persons, or on the file named by
// TAVLO_BENCH_GEDCOM:  build-bench/bench/gedcom_export_bench
// With TAVLO_BENCH_EXPORT_COPY set to a path, the written file is kept
// there, so that the files of two builds can be compared byte for byte.
#include "bench/generated_gedcom.h"
#include "library/tavlo_exports.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_ExportWholeSpace(benchmark::State& state)
{
    const std::string file = tavlo::bench::BenchGedcomFile(100000);
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    const std::string folder = tavlo::bench::NewBenchFolder("tavlo-export-bench");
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
    if (const char* copy = std::getenv("TAVLO_BENCH_EXPORT_COPY"))
        std::filesystem::copy_file(out, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportWholeSpace)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
