// The realistic data of the shared GEDCOM generator, for the benchmarks.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace tavlo::bench {

// The text of a generated file of the given number of persons; empty when
// the generator is not there.
inline std::string GeneratedGedcomText(int persons)
{
    const std::filesystem::path tool =
        std::filesystem::path(TAVLO_SOURCE_DIR) / ".." / "shared" / "tools" / "gen_gedcom.py";
    if (!std::filesystem::exists(tool))
        return {};
    const std::string command = "python3 '" + tool.string() + "' " + std::to_string(persons) + " 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[1 << 16];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        if (::pclose(pipe) != 0)
            text.clear();
    }
    return text;
}

// A generated file of the given number of persons, written once into the
// temporary folder; empty when the generator is not there.
inline std::string GeneratedGedcomFile(int persons)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tavlo-generated-" + std::to_string(persons) + ".ged");
    if (!std::filesystem::exists(path)) {
        const std::string text = GeneratedGedcomText(persons);
        if (text.empty())
            return {};
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    return path.string();
}

// The file named by TAVLO_BENCH_GEDCOM, else a generated file of the given
// number of persons.
inline std::string BenchGedcomFile(int persons)
{
    const char* env = std::getenv("TAVLO_BENCH_GEDCOM");
    return env ? std::string(env) : GeneratedGedcomFile(persons);
}

// A new folder in the temporary folder, with a trailing "/".
inline std::string NewBenchFolder(const std::string& prefix)
{
    std::string folder = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr)
        return {};
    return folder + "/";
}

} // namespace tavlo::bench
