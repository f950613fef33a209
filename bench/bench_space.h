// The 100,000-person data space the dialog and binding benchmarks run on:
// the shared generator's file (or the one named by TAVLO_BENCH_GEDCOM),
// imported once per run into a new folder through one binding that lives
// for the whole run and is the program's binding (TavloImport).
// With TAVLO_BENCH_SPACE naming a folder, the data space is kept there: the
// first run imports into it and later runs only select it, so that runs on
// hundreds of thousands of persons do not pay the import each time.
// With TAVLO_BENCH_KEEP_PAGES=1 the pivot scan keeps the line file's pages
// it read instead of giving them back, for a before-and-after in one build.
#pragma once

#include "bench/generated_gedcom.h"
#include "core/record_memory.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace tavlo::bench {

inline tavlo::TTavloImport& BenchBinding()
{
    static tavlo::TTavloImport binding;
    const char* keep = std::getenv("TAVLO_BENCH_KEEP_PAGES");
    tavlo::TRecordMemory::SetGiveBackRefused(keep != nullptr && std::string(keep) == "1");
    return binding;
}

// Imports the data space on the first call; false (then and later) when the
// file is missing or the import failed. beforeImport sees the new folder
// (with a trailing "/") before the data space is selected.
inline bool PrepareBenchSpace(const std::string& folderPrefix,
                              const std::function<void(const std::string&)>& beforeImport = {})
{
    static int state = 0;
    if (state != 0)
        return state > 0;
    const std::string file = BenchGedcomFile(100000);
    const char* kept = std::getenv("TAVLO_BENCH_SPACE");
    std::string folder = kept ? std::string(kept) : NewBenchFolder(folderPrefix);
    if (kept) {
        std::filesystem::create_directories(folder);
        if (folder.back() != '/')
            folder += '/';
    }
    const bool imported = kept && std::filesystem::exists(folder + "Bench_BlockRef.Dat");
    tavlo::TTavloImport& binding = BenchBinding();
    tavlo::TavloImport = &binding;
    binding.Init(".", nullptr);
    binding.Database(folder);
    if (beforeImport)
        beforeImport(folder);
    binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
    if (imported)
        state = binding.DsCntDB() > 0 ? 1 : -1;
    else
        state = std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace() ? 1 : -1;
    return state > 0;
}

// The data space "Big" that large_space_bench keeps for the given number of
// persons (<temp>/tavlo-large-space-<persons>/; run it with that number
// first), opened through the program's binding. False when it is not there.
inline bool OpenLargeBenchSpace(int persons)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("tavlo-large-space-" + std::to_string(persons))).string() + "/";
    if (!std::filesystem::exists(folder + "Big_BlockRef.Dat"))
        return false;
    tavlo::TTavloImport& binding = BenchBinding();
    tavlo::TavloImport = &binding;
    binding.Init(".", nullptr);
    binding.Database(folder);
    bool readOnly = false;
    return binding.DsSelect("Big", readOnly) && binding.DsCntDB() > 0;
}

} // namespace tavlo::bench
