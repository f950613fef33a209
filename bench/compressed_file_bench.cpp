// Packing and unpacking a 50 MB line file of a data space (224-byte records
// laid out from a generated GEDCOM file), file to file as the data-space
// commands do it, including the final flush to the disk. The counter
// peak_rss_MB is the process's peak resident memory after the runs: it stays
// small because both directions stream.
#include "bench/generated_gedcom.h"
#include "core/compressed_file.h"
#include "core/file_io.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace tavlo;

namespace {

constexpr std::size_t kRecordSize = 224;
// Rounded down to whole records: 52,428,800 / 224 gives 234,057 records, that is 52,428,768 bytes.
constexpr std::size_t kFileSize = 50u * 1024 * 1024 / kRecordSize * kRecordSize;

const std::string& Folder()
{
    static const std::string folder = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "tavlo-pack-bench-XXXXXX").string();
        ::mkdtemp(templ.data());
        return templ + "/";
    }();
    return folder;
}

void PutInt(char* at, std::int32_t v)
{
    // Least significant byte first whatever the host's byte order, for example 258 gives 02 01 00
    // 00.
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
}

// Writes the line file once, record by record; false without the generator.
bool MakeDataFile(const std::string& path)
{
    // A file of exactly the right size is reused, so the second benchmark of the same process does
    // not write it again.
    if (FileSizeOf(path) == static_cast<long long>(kFileSize))
        return true;
    const std::string gedcom = bench::GeneratedGedcomFile(12000);
    if (gedcom.empty())
        return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    std::size_t written = 0;
    std::int32_t index = 0, block = 0;
    // The generated file is read again from the start as often as needed until the line file
    // reaches its full size.
    while (written < kFileSize) {
        std::ifstream in(gedcom);
        std::string line;
        while (written < kFileSize && std::getline(in, line)) {
            int level = 0;
            char tag[64] = {};
            int consumed = 0;
            // %n records how far the level, the tag and the blanks after it reach; lines without
            // both a level and a tag are skipped.
            if (std::sscanf(line.c_str(), "%d %63s %n", &level, tag, &consumed) < 2)
                continue;
            // A level-0 line starts a new record: it only moves the block number on and writes
            // nothing.
            if (level == 0) {
                ++block;
                continue;
            }
            const std::string value = line.substr(std::min<std::size_t>(consumed, line.size()), 192);
            const std::string name = std::string(tag).substr(0, 12);
            // Layout: bytes 0-3 block, 4 name length, 5-16 name, 20-23 level, 24 value length,
            // 25-216 value, 220-223 the line's 1-based index; the rest stays zero.
            char rec[kRecordSize] = {};
            PutInt(rec, block);
            rec[4] = static_cast<char>(name.size());
            name.copy(rec + 5, name.size());
            PutInt(rec + 20, level);
            rec[24] = static_cast<char>(value.size());
            value.copy(rec + 25, value.size());
            PutInt(rec + 220, index + 1);
            std::fwrite(rec, 1, kRecordSize, out);
            written += kRecordSize;
            ++index;
        }
    }
    return std::fclose(out) == 0;
}

double PeakRssMb()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const std::string& DataFile()
{
    static const std::string path = Folder() + "Bench_FieldRef.Dat";
    return path;
}

void BM_PackFileCompress(benchmark::State& state)
{
    if (!MakeDataFile(DataFile())) {
        state.SkipWithError("GEDCOM generator not found");
        return;
    }
    const std::string packed = Folder() + "Bench_FieldRef.TCD";
    for (auto _ : state) {
        if (!PackFile(DataFile(), packed, "E"))
            state.SkipWithError("packing failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    // Packed size as a percentage of the 52,428,768-byte original.
    state.counters["ratio_percent"] = 100.0 * static_cast<double>(FileSizeOf(packed)) / kFileSize;
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_PackFileCompress)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PackFileExpand(benchmark::State& state)
{
    const std::string packed = Folder() + "Bench_FieldRef.TCD";
    // Packs on its own first, so this benchmark also works when it is run alone.
    if (!MakeDataFile(DataFile()) || !PackFile(DataFile(), packed, "E")) {
        state.SkipWithError("no packed file");
        return;
    }
    const std::string back = Folder() + "CompressedFile_FieldRef.Dat";
    for (auto _ : state) {
        if (!PackFile(packed, back, "D"))
            state.SkipWithError("unpacking failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    // Only the two sizes are compared: 1 when they are equal, 0 otherwise.
    state.counters["same_size"] = FileSizeOf(back) == FileSizeOf(DataFile()) ? 1 : 0;
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_PackFileExpand)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
