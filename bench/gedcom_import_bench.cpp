// GEDCOM import of a large generated file (and of Queen.ged from the corpus)
// followed by replacing a data space with the result.
// Runs on the shared generator's 100,000 and 5,000 persons, or on the file
// named by TAVLO_BENCH_GEDCOM:  build-bench/bench/gedcom_import_bench
// The import's time includes the flush of both files before it returns.
#include "bench/generated_gedcom.h"
#include "core/file_io.h"
#include "library/tavlo_exports.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The data folder of this run, removed at the end (each import leaves
// hundreds of megabytes in it).
std::string Folder()
{
    static const std::string folder = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "tavlo-import-bench-XXXXXX").string();
        ::mkdtemp(templ.data());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return templ + "/";
    }();
    return folder;
}

void Import(benchmark::State& state, const std::string& file, bool replace)
{
    if (file.empty() || !std::filesystem::exists(file)) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    GInit(0, 3, 1000, ".");
    GDatabase(Folder().c_str(), "", "", "");
    for (auto _ : state) {
        const int32_t lines = GImpLoadFile(file.c_str(), 0);
        if (lines <= 0)
            state.SkipWithError("import failed");
        if (replace && GImpReplace("Bench", 0) != 0)
            state.SkipWithError("replace failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(file)));
}

void BM_ImportGenerated(benchmark::State& state)
{
    const char* file = std::getenv("TAVLO_BENCH_GEDCOM");
    Import(state, file ? file : tavlo::bench::GeneratedGedcomFile(static_cast<int>(state.range(0))),
           state.range(1) != 0);
}
BENCHMARK(BM_ImportGenerated)
    ->ArgNames({"persons", "replace"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The import's own work without the wait for the disk: the flushes off, the
// CPU time of the whole process (the reading, the repairs, the writing, and
// with replace the load of the files the import wrote, as the program does
// after its question). Pairs of builds compare best on this figure; the time
// with the flushes depends on what else the disk is doing.
void ImportWithoutFlushes(benchmark::State& state, bool replace)
{
    tavlo::SetDiskFlushes(false);
    const char* file = std::getenv("TAVLO_BENCH_GEDCOM");
    Import(state, file ? file : tavlo::bench::GeneratedGedcomFile(static_cast<int>(state.range(0))), replace);
    tavlo::SetDiskFlushes(true);
}

void BM_ImportGeneratedWithoutFlushes(benchmark::State& state)
{
    ImportWithoutFlushes(state, false);
}
BENCHMARK(BM_ImportGeneratedWithoutFlushes)
    ->ArgName("persons")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ImportAndReplaceWithoutFlushes(benchmark::State& state)
{
    ImportWithoutFlushes(state, true);
}
BENCHMARK(BM_ImportAndReplaceWithoutFlushes)
    ->ArgName("persons")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ImportQueen(benchmark::State& state)
{
    Import(state, std::string(TAVLO_TESTDATA_DIR) + "/gedcom/D-Jeffrey-gedcom-samples/Queen.ged", false);
}
BENCHMARK(BM_ImportQueen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
