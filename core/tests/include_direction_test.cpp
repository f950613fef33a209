// The program's sources never include a header of the build-time generators
// under tools/: the generators may use the program's code, not the other way
// round, so the program builds without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IsSourceFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".inc";
}

// Tests, benchmarks and fuzzers may drive a generator; the program may not.
bool IsProgramFile(const fs::path& relative)
{
    for (const fs::path& part : relative)
        if (part == "tests" || part == "fuzz")
            return false;
    return true;
}

TEST(IncludeDirection, NoProgramSourceIncludesAGenerator)
{
    const fs::path root = TAVLO_SOURCE_DIR;
    const char* const folders[] = {"app",     "commands", "core",  "editors", "kernel", "library",
                                   "platform", "reports",  "services", "store",   "views"};
    std::vector<std::string> offenders;
    std::size_t files = 0;
    for (const char* folder : folders) {
        if (!fs::is_directory(root / folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !IsSourceFile(entry.path()))
                continue;
            const fs::path relative = fs::relative(entry.path(), root);
            if (!IsProgramFile(relative))
                continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                if (line.rfind("#include", 0) == 0 && line.find("\"tools/") != std::string::npos)
                    offenders.push_back(relative.string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    EXPECT_GT(files, 100u); // the walk reached the sources
    EXPECT_EQ(offenders, std::vector<std::string>{});
}

} // namespace
