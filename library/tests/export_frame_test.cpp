#include "core/file_io.h"
#include "core/messages.h"
#include "core/parallel_slices.h"
#include "core/utf8.h"
#include "library/space_files.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/export_table.h"
#include "library/tavlo_exports.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <algorithm>
#include <random>
#include <regex>
#include <filesystem>
#include <set>

using namespace tavlo;
using namespace tavlo::testing;

TEST(ReplyFrames, CutAtBufferSizeResultAsIfItFitted)
{
    const std::string reply(30, 'x');
    char small[10];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(ReplySingle(reply, small, sizeof small), 29);
    EXPECT_EQ(std::string(small), std::string(9, 'x'));

    struct Case {
        TStringList entries;
        int32_t counted;
        int32_t measured;
        const char* text;
    } cases[] = {
        {{}, 0, -1, ""},
        {{"a"}, 1, 1, "a"},
        {{"ab", "c"}, 2, 4, "ab\tc"},
    };
    for (const auto& c : cases) {
        char buf[64];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(ReplyCounted(c.entries, '\t', buf, sizeof buf), c.counted);
        EXPECT_STREQ(buf, c.text);
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(ReplyMeasured(c.entries, '\t', buf, sizeof buf), c.measured);
        EXPECT_STREQ(buf, c.text);
    }
    // An empty single text leaves the buffer untouched; a null buffer or a
    // size below 1 gets nothing written.
    char buf[4] = {'q', 'q', 'q', 0};
    EXPECT_EQ(ReplySingle("", buf, 4), -1);
    EXPECT_STREQ(buf, "qqq");
    EXPECT_EQ(ReplySingle("abc", nullptr, 10), 2);
    EXPECT_EQ(ReplyMeasured({"abc"}, '\t', buf, 0), 3);
    EXPECT_STREQ(buf, "qqq");
}

TEST(ExportTable, NamesAreCompleteAndResolveInTheSharedLibrary)
{
    const auto& table = ExportTable();
    std::set<std::string> names, functions;
    int decorated = 0;
    for (const auto& e : table) {
        EXPECT_TRUE(names.insert(e.PublishedName).second) << e.PublishedName;
        functions.insert(e.FunctionName);
        std::string expected = e.PublishedName;
        if (expected.find('@') != std::string::npos) {
            ++decorated;
            expected = expected.substr(1, expected.find('@') - 1);
        }
        EXPECT_EQ(expected, e.FunctionName);
    }
    EXPECT_EQ(decorated, 109);
    void* lib = ::dlopen(TAVLO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    for (const auto& e : table)
        if (e.Function != nullptr) {
            EXPECT_NE(::dlsym(lib, e.FunctionName), nullptr) << e.FunctionName;
        }
    ::dlclose(lib);
    // Every function the header exports is in the table.
    std::string header;
    ASSERT_TRUE(ReadWholeFile(TAVLO_EXPORTS_HEADER, header));
    const std::regex exported(R"(TAVLO_EXPORT\s+[A-Za-z0-9_]+[\s*]+(G[A-Za-z0-9]+)\s*\()");
    int declared = 0;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), exported); it != std::sregex_iterator(); ++it) {
        ++declared;
        EXPECT_TRUE(functions.count((*it)[1].str())) << (*it)[1].str() << " is missing from the export table";
    }
    EXPECT_EQ(static_cast<std::size_t>(declared), table.size());
}

namespace {

class LibraryTest : public TLibraryTest {
protected:

};

} // namespace

TEST_F(LibraryTest, ListsDataSpacesOnceSortedWithoutBackupsOrImportSpace)
{
    WriteSpace("Muster", "0 HEAD\n");
    WriteSpace("2024_01_02_03_04_05_Muster", "0 HEAD\n");
    WriteSpace("_import_", "0 HEAD\n");
    WriteSpace("abel", "0 HEAD\n");
    WriteSpace("Ort_Alt", "0 HEAD\n");
    char buf[256] = {};
    const int32_t r = GDsGet("", buf, sizeof buf);
    EXPECT_STREQ(buf, "abel\tMuster\tOrt");
    EXPECT_EQ(r, static_cast<int32_t>(std::strlen(buf)));
}

TEST_F(LibraryTest, LoadsOnceAndAgainForAnotherCaseLockRefuses)
{
    WriteSpace("Test", "0 HEAD\n0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI-\n0 @F1@ FAM\n");
    EXPECT_EQ(GDsCntDB("Test"), 3);
    EXPECT_EQ(GDsCntPers("Test"), 1);
    EXPECT_EQ(GDsFirstFamID("Test"), 3);
    // Another letter case finds the same files and loads again.
    DB()->FieldIndex.push_back(EmptyFieldRef());
    EXPECT_EQ(GDsFirstPersID("Test"), 1);
    EXPECT_EQ(DB()->FieldIndex.size(), 2u);
    EXPECT_EQ(GDsFirstPersID("TEST"), 1);
    EXPECT_EQ(DB()->FieldIndex.size(), 1u);

    Library().SpaceIsReadOnly = true;
    EXPECT_EQ(GDsCntDB("Test"), -1);
    char buf[64] = "untouched";
    EXPECT_GE(GDsGet("", buf, sizeof buf), 0);
    Library().SpaceIsReadOnly = false;

    EXPECT_EQ(GFree(), -1);
    EXPECT_EQ(GDsCntPers("Test"), 1);
    // A data space that does not exist gives the failure result.
    EXPECT_EQ(GDsCntDB("Missing"), -1);
    EXPECT_EQ(GDsCntDB("../etc"), -1);
}

TEST_F(LibraryTest, RenameAndDuplicateAllOrNothing)
{
    WriteSpace("Alpha", "0 HEAD\n0 @I1@ INDI\n");
    WriteSpace("Beta", "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n");
    // Duplicating leaves both with the same content and loads the copy.
    EXPECT_EQ(GDsDublicate("Alpha", "Gamma"), 1);
    EXPECT_EQ(DB()->SpaceName, "Gamma");
    EXPECT_EQ(GDsCntPers("Gamma"), 1);
    EXPECT_EQ(GDsCntPers("Alpha"), 1);
    // Renaming over an existing data space replaces it.
    EXPECT_EQ(GDsRename("Alpha", "Beta"), 1);
    EXPECT_EQ(GDsCntPers("Beta"), 1);
    EXPECT_FALSE(SpaceFilesExist(dir.Path(), "Alpha"));
    // Refusals: missing source, bad names, a name that exists in another case.
    EXPECT_EQ(GDsRename("Alpha", "Delta"), -1);
    EXPECT_EQ(GDsRename("Beta", "De_lta"), -1);
    EXPECT_EQ(GDsRename("Beta", "../x"), -1);
    EXPECT_EQ(GDsRename("Beta", "GAMMA"), -1);
    EXPECT_TRUE(SpaceFilesExist(dir.Path(), "Beta"));

    // A copy that fails half-way leaves target and source as they were.
    SetWriteFaultHook([](const std::string& p) { return p.find("Gamma_FieldRef") == std::string::npos; });
    EXPECT_EQ(GDsDublicate("Beta", "Gamma"), 0);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(GDsCntPers("Gamma"), 1);
    EXPECT_EQ(GDsCntPers("Beta"), 1);
    // Two pairs, each with the mark that holds its check value.
    EXPECT_EQ(ListFolder(dir.Path()).size(), 6u);
}

TEST(TextLists, OnceAndSortedOnceKeepTheFirstSpellingInEveryOrder)
{
    // Against the plain definition: the first text of each upper-case key in
    // the order met; sorted, the same texts by key (stable).
    std::mt19937 rng(11);
    const std::vector<std::string> words = {"meier", "Meier", "MEIER", "müller", "Müller", "Ärger", "ärger", "a", "A",
                                            "b\tx", "B\tX", "", "ß", "zz"};
    for (int round = 0; round < 200; ++round) {
        TStringList texts;
        for (std::size_t n = rng() % 40; n > 0; --n)
            texts.push_back(words[rng() % words.size()]);
        TStringList once;
        std::vector<std::string> seen;
        for (const auto& t : texts)
            if (std::find(seen.begin(), seen.end(), UpperCase(t)) == seen.end()) {
                seen.push_back(UpperCase(t));
                once.push_back(t);
            }
        TStringList sorted = once;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
        EXPECT_EQ(OncePerText(texts), once);
        EXPECT_EQ(SortedOnce(texts), sorted);
    }
}

TEST(TextLists, SortedDistinctOrdersAsSortedOnceInSlicesToo)
{
    // Texts that differ in upper case, as the entries with their record
    // numbers are: cut into several slices or not, the order is SortedOnce's,
    // also where one slice ends on a text that sorts between another's.
    std::mt19937 rng(23);
    const std::vector<std::string> words = {"Meier", "meier", "Müller", "MÜLLER", "Ärger", "ärger", "", "ß", "zz",
                                            "Zz", "Öhler"};
    for (bool forced : {false, true}) {
        SetSlicesForced(forced);
        for (int round = 0; round < 100; ++round) {
            TStringList texts;
            for (std::size_t n = rng() % 60; n > 0; --n)
                texts.push_back(words[rng() % words.size()] + "\t" + std::to_string(texts.size()));
            SCOPED_TRACE(std::to_string(forced) + " " + std::to_string(round));
            EXPECT_EQ(SortedDistinct(texts), SortedOnce(texts));
        }
    }
    SetSlicesForced(false);
}

TEST_F(LibraryTest, ReleasedStateWritesNothingAndEveryLaterCallFails)
{
    LoadSpace("Test", "0 HEAD\n0 @I1@ INDI\n1 NAME Anna /Alt/\n1 SEX F\n");
    ASSERT_EQ(GDsCntPers("Test"), 1);
    const auto blockFile = BlockFilePath(dir.Path(), "Test");
    const auto before = std::filesystem::last_write_time(blockFile);

    EXPECT_EQ(GReleaseState(), 0);
    EXPECT_EQ(DB(), nullptr);
    EXPECT_FALSE(Library().PersonNameCache.Valid);
    char buf[64] = {};
    EXPECT_EQ(GDsCntPers("Test"), -1);
    EXPECT_EQ(GDsSelect("Test"), -1);
    EXPECT_LT(GDsGet("", buf, sizeof buf), 1);
    EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), -1);
    EXPECT_EQ(GInit(0, 3, 1000, "."), -1);
    EXPECT_EQ(GFree(), -1);
    EXPECT_EQ(std::filesystem::last_write_time(blockFile), before);

    // The other tests of this process start from a fresh state again.
    Library().Released = false;
}
