// The surname index's keys kept beside a checked data space: the replies
// from the kept file equal those made from the records, and every doubt
// about the file or the records (a change in memory, rewritten files, a
// cut, damaged or foreign file) makes the keys from the records again.
#include "library/tests/library_fixture.h"
#include "store/tests/random_gedcom_fixture.h"

#include "core/record_memory.h"
#include "library/db_defaults.h"
#include "library/kept_name_keys.h"
#include "library/space_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace tavlo::testing {
namespace {

// Several NAME records, no surname, tabs, umlauts, double names, letter
// case, every sex value, one-parent families.
const char* const kNamesSpace = "0 HEAD\n1 CHAR UTF-8\n"
                                "0 @N1@ NOTE Geteilte Notiz\n"
                                "0 @I1@ INDI\n1 NAME Karl /Adler/\n1 NAME Carl /Adler-Müller/\n1 SEX M\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Berta /adler/\n2 SURN adler\n1 SEX F\n1 FAMS @F1@\n1 NOTE @N1@\n"
                                "0 @I3@ INDI\n1 NAME Ida\n2 SURN Meier\n2 SURN Müller\n1 SEX f\n1 FAMC @F1@\n"
                                "0 @I4@ INDI\n1 NAME Nur Vorname\n1 SEX U\n1 NOTE @N1@\n"
                                "0 @I5@ INDI\n1 NAME Paul /Tab\there/\n1 SEX M\n1 FAMS @F2@\n"
                                "0 @I6@ INDI\n1 NAME Ännchen /Öhler Schäfer/\n1 SEX X\n1 FAMC @F2@\n"
                                "0 @I7@ INDI\n1 SEX M\n"
                                "0 @I8@ INDI\n1 NAME Lena /Zieliński/\n1 NAME Lena /Weber/\n2 SURN Weber\n1 SEX F\n"
                                "0 @I9@ INDI\n1 NAME\n2 GIVN Grete\n2 SURN\n1 SEX Q\n"
                                "0 @I10@ INDI\n1 NAME Emil /ADLER/\n1 SEX M\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                                "0 @F2@ FAM\n1 HUSB @I5@\n1 CHIL @I6@\n"
                                "0 TRLR\n";

// The sex filters of the index, and two that pass nobody.
constexpr int32_t kSexFilters[] = {0, 1, 2, 3, 4, -1, 5};

class KeptNameKeys : public TLibraryTest {
protected:
    void TearDown() override
    {
        TRecordMemory::SetMappingRefused(false);
        TLibraryTest::TearDown();
    }

    std::string KeysFile(const std::string& name) const { return NameKeysPath(dir.Path(), name); }

    // The reply's text, or "(none)" where the export answers that there is
    // no key.
    static std::string Reply(const std::string& name, int32_t sexFilter)
    {
        std::vector<char> buffer(1 << 20, '\0');
        const int32_t length = GGetNames(name.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), sexFilter);
        return length < 0 ? "(none)" : std::string(buffer.data());
    }

    // The replies of every filter made from the records: files read rather
    // than mapped are never taken for the checked files' own.
    static std::vector<std::string> RepliesFromRecords(const std::string& name)
    {
        TRecordMemory::SetMappingRefused(true);
        EXPECT_EQ(GDsSelect(name.c_str()), 1);
        EXPECT_FALSE(DB()->UnchangedSinceLoad());
        std::vector<std::string> replies;
        for (const int32_t filter : kSexFilters)
            replies.push_back(Reply(name, filter));
        TRecordMemory::SetMappingRefused(false);
        return replies;
    }

    static std::vector<std::string> Replies(const std::string& name)
    {
        std::vector<std::string> replies;
        for (const int32_t filter : kSexFilters)
            replies.push_back(Reply(name, filter));
        return replies;
    }

    // Loads the data space until its files pass the checks and are marked,
    // saving the repairs of each round; false when they never did.
    bool LoadMarked(const std::string& name)
    {
        for (int round = 0; round < 4; ++round) {
            if (GDsSelect(name.c_str()) != 1)
                return false;
            GDsCntFam(name.c_str());
            if (DB()->LoadedFilesChecked && DB()->UnchangedSinceLoad())
                return true;
            if (GSaveDB(name.c_str(), dir.Path().c_str(), name.c_str()) != 0)
                return false;
        }
        return false;
    }

    // A whole kept file for the loaded records whose keys are "Falsch" in
    // every group: a reply that shows it came from the file.
    void WriteForeignKeys(const std::string& name) const
    {
        const std::array<std::vector<std::string>, kNameKeyGroups> keys{{{"Falsch"}, {"Falsch"}, {"Falsch"}, {"Falsch"},
                                                            {"Falsch"}}};
        WriteNameKeys(KeysFile(name), DB()->LoadedStamp,
                      {DB()->BlockIndex.size(), DB()->FieldIndex.size(), DB()->FirstPersBlock}, keys);
    }

    // The replies from the records, then those of a marked load that keeps
    // the keys, then those of a new load that reads them: all the same.
    void ExpectKeptRepliesEqualRecords(const std::string& name)
    {
        const std::vector<std::string> expected = RepliesFromRecords(name);
        ASSERT_TRUE(LoadMarked(name));
        EXPECT_EQ(Replies(name), expected);
        ASSERT_TRUE(std::filesystem::exists(KeysFile(name)));
        ASSERT_EQ(GDsSelect(name.c_str()), 1);
        ASSERT_TRUE(DB()->LoadedFilesChecked);
        EXPECT_EQ(Replies(name), expected);
    }
};

TEST_F(KeptNameKeys, RepliesFromTheKeptFileEqualThoseFromTheRecords)
{
    WriteSpace("Namen", kNamesSpace);
    ExpectKeptRepliesEqualRecords("Namen");
    EXPECT_EQ(Reply("Namen", 0), "Adler\tMeier/Müller\tNN\tNur Vorname\tÖhler Schäfer\tTabhere\tZieliński");
    EXPECT_EQ(Reply("Namen", 5), "(none)");
}

TEST_F(KeptNameKeys, RepliesEqualOnGeneratedSpaces)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        WriteSpace("Zufall", RandomGedcomText(seed, 300));
        ExpectKeptRepliesEqualRecords("Zufall");
    }
}

TEST_F(KeptNameKeys, RepliesEqualOnTheCorpus)
{
    const bool corpus = ForEachImportedCorpusFile("Korpus", [&](const std::string&) {
        ExpectKeptRepliesEqualRecords("Korpus");
    });
    if (!corpus)
        GTEST_SKIP() << "GEDCOM corpus not present";
}

TEST_F(KeptNameKeys, KeptFileIsReadOnlyForTheCheckedRecordsAsLoaded)
{
    WriteSpace("Namen", kNamesSpace);
    const std::vector<std::string> expected = RepliesFromRecords("Namen");
    ASSERT_TRUE(LoadMarked("Namen"));
    WriteForeignKeys("Namen");
    EXPECT_EQ(Reply("Namen", 0), "Falsch");

    // A write into the loaded lines that no export announced.
    for (TFieldRef& line : DB()->FieldIndex)
        if (line.FieldName == "NAME" && line.DataStr == "Karl /Adler/")
            line.DataStr.assign("Karl /Zorro/");
    EXPECT_FALSE(DB()->UnchangedSinceLoad());
    EXPECT_NE(Reply("Namen", 0).find("Zorro"), std::string::npos);

    // Appended records.
    ASSERT_EQ(GDsSelect("Namen"), 1);
    WriteForeignKeys("Namen");
    ASSERT_EQ(Reply("Namen", 0), "Falsch");
    DB()->FieldIndex.push_back(DB()->FieldIndex[1]);
    EXPECT_NE(Reply("Namen", 0), "Falsch");

    // Files saved again: another stamp, not yet checked.
    ASSERT_EQ(GDsSelect("Namen"), 1);
    WriteForeignKeys("Namen");
    ASSERT_EQ(GSaveDB("Namen", dir.Path().c_str(), "Namen"), 0);
    ASSERT_EQ(GDsSelect("Namen"), 1);
    EXPECT_FALSE(DB()->LoadedFilesChecked);
    EXPECT_EQ(Replies("Namen"), expected);

    // Files that were never checked: the file is not read, also where it fits.
    WriteForeignKeys("Namen");
    EXPECT_EQ(Replies("Namen"), expected);
}

TEST_F(KeptNameKeys, DamagedOrForeignFileFallsBackAndIsMadeAgain)
{
    WriteSpace("Namen", kNamesSpace);
    WriteSpace("Andere", kNamesSpace);
    const std::vector<std::string> expected = RepliesFromRecords("Namen");
    struct TCase {
        const char* what;
        std::function<void(std::string&)> change;
    };
    const TCase cases[] = {
        {"cut short", [](std::string& text) { text.resize(text.size() - 9); }},
        {"cut to its head", [](std::string& text) { text.resize(text.find("records")); }},
        {"empty", [](std::string& text) { text.clear(); }},
        {"a key's byte changed", [](std::string& text) { text[text.find("Falsch")] = 'f'; }},
        {"a count changed", [](std::string& text) { text[text.find("\n1\n") + 1] = '2'; }},
        {"garbage", [](std::string& text) { text.assign(300, '\x7f'); }},
        {"another program version",
         [](std::string& text) { text.replace(0, text.find('\n'), "Tavlo 0.0.0.1"); }},
        {"another shape", [](std::string& text) { text.replace(text.find("records "), 9, "records 9"); }},
        {"another space's stamp", [](std::string&) {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool foreign = std::string(c.what) == "another space's stamp";
        ASSERT_TRUE(LoadMarked(foreign ? "Andere" : "Namen"));
        WriteForeignKeys(foreign ? "Andere" : "Namen");
        std::string text;
        ASSERT_TRUE(ReadWholeFile(KeysFile(foreign ? "Andere" : "Namen"), text));
        c.change(text);
        ASSERT_TRUE(WriteFileAtomically(KeysFile("Namen"), text));

        ASSERT_TRUE(LoadMarked("Namen"));
        EXPECT_EQ(Replies("Namen"), expected);
        // The file was made again from the records; a new load reads it.
        ASSERT_EQ(GDsSelect("Namen"), 1);
        std::vector<std::string> keys;
        EXPECT_TRUE(ReadNameKeys(KeysFile("Namen"), DB()->LoadedStamp,
                                 {DB()->BlockIndex.size(), DB()->FieldIndex.size(), DB()->FirstPersBlock}, 0, keys));
        EXPECT_EQ(Replies("Namen"), expected);
    }
}

// What is kept beside a data space leaves with its files when they are
// renamed, and goes when another pair takes the name.
TEST_F(KeptNameKeys, RenameAndReplacementTakeTheKeptFilesAway)
{
    WriteSpace("Namen", kNamesSpace);
    const std::vector<std::string> expected = RepliesFromRecords("Namen");
    ASSERT_TRUE(LoadMarked("Namen"));
    ASSERT_EQ(Replies("Namen"), expected);
    ASSERT_TRUE(std::filesystem::exists(KeysFile("Namen")));
    ASSERT_TRUE(std::filesystem::exists(CheckedMarkPath(dir.Path(), "Namen")));

    ASSERT_EQ(GDsRename("Namen", "Neu"), 1);
    EXPECT_FALSE(std::filesystem::exists(KeysFile("Namen")));
    EXPECT_FALSE(std::filesystem::exists(CheckedMarkPath(dir.Path(), "Namen")));
    ASSERT_TRUE(LoadMarked("Neu"));
    EXPECT_EQ(Replies("Neu"), expected);
    ASSERT_TRUE(std::filesystem::exists(KeysFile("Neu")));

    // A duplicate over a marked data space: its kept files described the
    // files replaced.
    WriteSpace("Andere", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Otto /Zorn/\n0 TRLR\n");
    ASSERT_TRUE(LoadMarked("Andere"));
    ASSERT_EQ(Reply("Andere", 0), "Zorn");
    ASSERT_TRUE(std::filesystem::exists(KeysFile("Andere")));
    ASSERT_EQ(GDsDublicate("Neu", "Andere"), 1);
    EXPECT_FALSE(std::filesystem::exists(KeysFile("Andere")));
    EXPECT_EQ(Replies("Andere"), expected);
}

// A restored backup is another pair of files: the keys kept for the pair it
// replaced are never read for it.
TEST_F(KeptNameKeys, RestoredBackupIsListedFromItsOwnRecords)
{
    WriteSpace("Namen", kNamesSpace);
    ASSERT_TRUE(LoadMarked("Namen"));
    WriteForeignKeys("Namen");
    ASSERT_EQ(Reply("Namen", 0), "Falsch");

    const std::string backup = dir.Path() + "Sicherung/";
    std::filesystem::create_directories(backup);
    TSpace older = BuildSpace("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Otto /Zorn/\n1 SEX M\n"
                              "0 @I2@ INDI\n1 NAME Ute /Zorn/\n1 SEX F\n0 TRLR\n");
    int32_t saved = 0;
    ASSERT_EQ(SaveIndexFiles(backup + "F.Dat", backup + "B.Dat", older.BlockIndex, older.FieldIndex, saved), 0);
    ASSERT_EQ(GImpLoadBackUpFile("Namen", (backup + "B.Dat").c_str(), (backup + "F.Dat").c_str()), 1);

    const std::vector<std::string> expected = RepliesFromRecords("Namen");
    EXPECT_EQ(expected[0], "Zorn");
    ASSERT_TRUE(LoadMarked("Namen"));
    EXPECT_EQ(Replies("Namen"), expected);
    ASSERT_EQ(GDsSelect("Namen"), 1);
    EXPECT_EQ(Replies("Namen"), expected);
}

} // namespace
} // namespace tavlo::testing
