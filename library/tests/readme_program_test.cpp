// The calling sequence the README shows is a C program that builds against
// libtavlo.so and its header and does what the README says.
#include "core/file_io.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tavlo;

namespace {

// Runs a shell command through popen and returns everything it wrote to standard output. status
// receives pclose's wait status, or -1 when no pipe could be opened, so callers only compare it
// with 0. Callers append " 2>&1" when error output should be captured too.
std::string RunCommand(const std::string& command, int& status)
{
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        // fread returns 0 both at end of stream and on error, and either ends the loop; each chunk
        // is appended by its real length n, so a short last read is kept whole.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        status = ::pclose(pipe);
    } else {
        status = -1;
    }
    return out;
}

// A shell word in single quotes.
std::string Quoted(const std::string& text)
{
    // Keeps a temporary path that contains spaces together as one shell word.
    return std::string("'").append(text).append("'");
}

} // namespace

TEST(ReadmeProgram, CompilesAndImportsCountsAndExports)
{
    // The test is skipped, not failed, when there is no cc on the PATH.
    if (std::system("cc --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no C compiler";
    std::string readme;
    ASSERT_TRUE(ReadWholeFile(std::string(TAVLO_SOURCE_DIR) + "/README.md", readme));
    // The program is the first fenced block marked c. start + 5 skips the five characters of
    // "```c\n", so the text from there up to the next fence is exactly the C source.
    const auto start = readme.find("```c\n");
    ASSERT_NE(start, std::string::npos);
    const auto end = readme.find("```", start + 5);
    ASSERT_NE(end, std::string::npos);

    TempFolder dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("example.c"), readme.substr(start + 5, end - start - 5)));
    ASSERT_TRUE(WriteFileAtomically(dir.File("in.ged"), "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Meier/\n"
                                                         "1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Anna /Berg/\n1 FAMS @F1@\n"
                                                         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n"));
    std::filesystem::create_directories(dir.File("daten"));
    const std::string library = TAVLO_LIBRARY_FILE;
    const std::string libraryDir = std::filesystem::path(library).parent_path().string();
    int status = 0;
    // -Werror makes any warning in the shown code fail the build. The rpath to the library's
    // folder lets the built program find libtavlo.so when it runs.
    std::string compile = "cc " TAVLO_C_BUILD_FLAGS " -std=c11 -Wall -Wextra -Werror -I";
    compile.append(Quoted(TAVLO_SOURCE_DIR)).append(" ").append(Quoted(dir.File("example.c")));
    compile.append(" ").append(Quoted(library)).append(" -Wl,-rpath,").append(Quoted(libraryDir));
    compile.append(" -o ").append(Quoted(dir.File("example"))).append(" 2>&1");
    const std::string compiled = RunCommand(compile, status);
    ASSERT_EQ(status, 0) << compiled;
    std::string run = Quoted(dir.File("example"));
    run.append(" ").append(Quoted(dir.File("daten/"))).append(" ").append(Quoted(dir.File("in.ged")));
    run.append(" ").append(Quoted(dir.File("out.ged")));
    const std::string out = RunCommand(run, status);
    EXPECT_EQ(status, 0);
    // The input has 12 lines, two INDI records and one FAM, and the printed counts must match them
    // exactly.
    EXPECT_EQ(out, "Zeilen: 12\nPersonen: 2\nFamilien: 1\n");
    std::string exported;
    ASSERT_TRUE(ReadWholeFile(dir.File("out.ged"), exported));
    EXPECT_NE(exported.find("1 NAME Anna /Berg/"), std::string::npos);
}
