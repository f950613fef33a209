// Loading and saving a data space of 1,500,000 lines and 100,000 records,
// against reading and writing (and flushing) the same bytes with plain file I/O.
#include "core/file_io.h"
#include "store/record_files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace tavlo;

namespace {

const std::string& Root()
{
    // mkdtemp replaces the XXXXXX in place. The returned path ends in '/'. The exit handler
    // removes the folder, and the error_code makes a failed removal silent instead of throwing.
    static const std::string root = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "tavlo-bench-XXXXXX").string();
        ::mkdtemp(templ.data());
        // The data space takes hundreds of megabytes; it goes with the run.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Root(), ec);
        });
        return templ + "/";
    }();
    return root;
}

void MakeSpace()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // 15 lines per record: 100,000 × 15 = 1,500,000 lines.
    const int records = 100000, lines = 1500000;
    TBlockIndex blocks(records);
    TFieldIndex fields(lines);
    for (int i = 0; i < records; ++i) {
        blocks[i] = EmptyBlockRef();
        blocks[i].BlockName.assign("INDI");
        blocks[i].Adress.assign("@I" + std::to_string(i) + "@");
        // Record i starts at line i*15.
        blocks[i].FieldID = i * 15;
    }
    for (int i = 0; i < lines; ++i) {
        fields[i] = EmptyFieldRef();
        fields[i].BlockID = i / 15 + 1;
        fields[i].Level = 1;
        fields[i].FieldName.assign("NOTE");
        fields[i].DataStr.assign("Some text of line " + std::to_string(i));
        fields[i].NextID = (i % 15 == 14) ? 0 : i + 1;
    }
    int32_t saved = 0;
    SaveIndexFiles(FieldFilePath(Root(), "Bench"), BlockFilePath(Root(), "Bench"), blocks, fields, saved);
}

void BM_LoadAndSave(benchmark::State& state)
{
    MakeSpace();
    // Each iteration loads both index files and writes them back to the same paths, so the data
    // space stays the same from one iteration to the next.
    for (auto _ : state) {
        TBlockIndex blocks;
        TFieldIndex fields;
        TBlockIDX idx;
        int32_t a, b, c, n, saved;
        LoadBlockIndex(blocks, a, b, c, idx, Root(), "Bench");
        LoadFieldIndex(fields, Root(), "Bench", n);
        SaveIndexFiles(FieldFilePath(Root(), "Bench"), BlockFilePath(Root(), "Bench"), blocks, fields, saved);
        benchmark::DoNotOptimize(saved);
    }
}
BENCHMARK(BM_LoadAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainCopy(const std::string& path)
{
    // The file is read whole and written to a ".plain" sibling. fsync makes the comparison include
    // flushing to disk, as the save does.
    std::string data;
    ReadWholeFile(path, data);
    const std::string out = path + ".plain";
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::write(fd, data.data(), data.size());
    ::fsync(fd);
    ::close(fd);
}

void BM_PlainFileIO(benchmark::State& state)
{
    MakeSpace();
    for (auto _ : state) {
        PlainCopy(BlockFilePath(Root(), "Bench"));
        PlainCopy(FieldFilePath(Root(), "Bench"));
    }
}
BENCHMARK(BM_PlainFileIO)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
