// The binding on the real library in a temporary database folder: the data
// spaces, lists, saving, backups, imports and merges as the main window's
// commands run them.
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/messages.h"
#include "core/person_caption.h"
#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"
#include "library/export_frame.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

// The family file most tests import. It has three persons and one family. Hans and Anna share the
// surname Meier and the birth place Hamburg, and Eva Schulz has no place. The name, place and sex
// lists below count on exactly this content.
const char* const FamilyGedcom =
    "0 HEAD\n1 SOUR Other\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 3 APR 1850\n2 PLAC Hamburg\n"
    "0 @I2@ INDI\n1 NAME Anna /Meier/\n1 SEX F\n1 BIRT\n2 PLAC Hamburg\n"
    "0 @I3@ INDI\n1 NAME Eva /Schulz/\n1 SEX F\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n";
// The number of lines in FamilyGedcom: five header lines, then six, five and three for the
// persons, three for the family and one trailer. After a load without error, ImpErrLineNo reports
// this count negated, so it must change whenever the text above changes.
constexpr int FamilyGedcomLines = 23;

// Each test gets a fresh temporary folder as its database folder, a binding set up on the real
// library, and a list that collects every message the library would have shown.
class BindingLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Init below is given the running application instance, so the test application must exist
        // first.
        EnsureQtApp();
        ASSERT_TRUE(binding.Init(".", QCoreApplication::instance()));
        // Instead of the message dialog that Init installs.
        SetMessageSink([this](const std::string& m) { messages.push_back(m); });
        // Points the library at the temporary folder, so every data space the tests create, save
        // or back up lands there.
        ASSERT_TRUE(binding.Database(dir.Path()));
        gedcom = dir.File("familie.ged");
        ASSERT_TRUE(WriteFileAtomically(gedcom, FamilyGedcom));
    }

    // Message sink, write fault hook, clock, read-only flags and delete-at-exit paths are globals
    // that outlive the fixture. Each is reset here so that one test's settings never reach the
    // next.
    void TearDown() override
    {
        SetMessageSink(nullptr);
        SetWriteFaultHook(nullptr);
        SetClock(nullptr);
        Library().SpaceIsReadOnly = false;
        SpaceIsReadOnly = false;
        DeleteAtExitBlockRefFile.clear();
        DeleteAtExitFieldRefFile.clear();
    }

    // The family file as the data space of that name, which becomes current.
    void ImportAs(const std::string& space)
    {
        // The order matters. ImpLoadFile only reads the file, DsSelect makes the name current even
        // if no such space exists yet, and ImpReplace then writes the loaded data into that
        // current space.
        ASSERT_TRUE(binding.ImpLoadFile(gedcom, false));
        binding.DsSelect(space, SpaceIsReadOnly);
        ASSERT_TRUE(binding.ImpReplace());
    }

    std::vector<std::string> SpaceNames()
    {
        TStringObjectList spaces;
        binding.DsGet(spaces);
        return spaces.Texts();
    }

    TempFolder dir;
    std::string gedcom;
    TTavloImport binding;
    std::vector<std::string> messages;
};

} // namespace

// Every step below follows the main window's order. The name is selected first, so that DsCreate
// and the later calls all act on it.
TEST_F(BindingLibrary, DataSpacesAreCreatedSelectedRenamedAndDuplicated)
{
    // As the new-data-space command does it: select the new name, create.
    binding.DsSelect("Alpha", SpaceIsReadOnly);
    ASSERT_TRUE(binding.DsCreate("Alpha", "Meine Ahnen", "Hans Meier", "Weg 1", "Notiz"));
    // Starts as true so that the check below proves SaveDB clears the flag on success instead of
    // leaving it alone.
    bool failed = true;
    ASSERT_TRUE(binding.SaveDB(dir.Path(), failed));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(binding.DsSelect("Alpha", SpaceIsReadOnly));
    EXPECT_FALSE(SpaceIsReadOnly);
    EXPECT_EQ(SpaceNames(), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(binding.DsGetTitle(), "Meine Ahnen");
    // Counts come back as text. A new space has no persons, so the count is "0".
    EXPECT_EQ(binding.DsCntPers(), "0");

    // Copy and rename make the new name current.
    ASSERT_TRUE(binding.DsDublicate("Alpha", "Beta"));
    EXPECT_EQ(binding.GetDataSpace(), "Beta");
    ASSERT_TRUE(binding.DsRename("Beta", "Gamma"));
    EXPECT_EQ(binding.GetDataSpace(), "Gamma");
    // A rename also updates the name that the window caption shows, not only the binding's own.
    EXPECT_EQ(CaptionSettings().DataSpace, "Gamma");
    // Duplicating kept Alpha, and the rename removed Beta, so exactly these two spaces are listed.
    EXPECT_EQ(SpaceNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(binding.DsGetTitle(), "Meine Ahnen");
    // A failed rename leaves the current data space as it is.
    EXPECT_FALSE(binding.DsRename("Fehlt", "Delta"));
    EXPECT_EQ(binding.GetDataSpace(), "Gamma");

    // An unknown name becomes current all the same.
    EXPECT_FALSE(binding.DsSelect("Fehlt", SpaceIsReadOnly));
    EXPECT_EQ(binding.GetDataSpace(), "Fehlt");
}

// The clock is pinned so that the change stamp written by DsChangeHead is known in advance.
// DsGetTm returns it as digits from the year down to the second.
TEST_F(BindingLibrary, HeaderIsRewrittenAndStamped)
{
    TDateTime moment = 0, time = 0;
    TryEncodeDate(2024, 1, 31, moment);
    TryEncodeTime(14, 30, 5, 0, time);
    SetClock([=] { return moment + time; });
    binding.DsSelect("Kopf", SpaceIsReadOnly);
    ASSERT_TRUE(binding.DsCreate("Kopf", "Titel", "", "", ""));
    // The title is trimmed of its outer blanks, and each LF in the submitter note comes back as CR
    // LF.
    ASSERT_TRUE(binding.DsChangeHead("  Neuer Titel ", "Hans", "Weg 1", "Zeile 1\nZeile 2", 1));
    EXPECT_EQ(binding.DsGetTitle(), "Neuer Titel");
    EXPECT_EQ(binding.DsGetSubMitterNote(), "Zeile 1\r\nZeile 2");
    EXPECT_EQ(binding.DsGetTm(), "20240131143005");
    EXPECT_NE(binding.DsGetSour().find("Tavlo\r\nTavlo - Database\r\n"), std::string::npos);
}

TEST_F(BindingLibrary, ADataSpaceOfANewerVersionIsLocked)
{
    const std::string head = "0 HEAD\n1 SOUR Tavlo\n2 NAME Tavlo - Database\n2 VERS ";
    // Both spaces are written straight to index files, bypassing the binding. One names a version
    // newer than the program and is expected to be locked; the other names an older version and is
    // accepted.
    for (const auto& [space, version] : {std::pair{"Neu", "99.0.0.0"}, std::pair{"Alt", "7.2.0.0"}}) {
        tavlo::testing::TSpace s =
            tavlo::testing::BuildSpace(head + version + "\n1 NOTE t\n0 @I1@ INDI\n1 NAME Hans /Meier/\n");
        int32_t saved = 0;
        // SaveIndexFiles returns 0 on success; the count it fills in is not checked here.
        ASSERT_EQ(SaveIndexFiles(FieldFilePath(dir.Path(), space), BlockFilePath(dir.Path(), space), s.BlockIndex,
                                 s.FieldIndex, saved),
                  0);
    }
    // Selecting the newer space fails but still makes it current, and it sets the global read-only
    // flag that the calls below are checked against.
    EXPECT_FALSE(binding.DsSelect("Neu", SpaceIsReadOnly));
    EXPECT_TRUE(SpaceIsReadOnly);
    EXPECT_EQ(binding.GetDataSpace(), "Neu");
    // Reading and writing calls are refused while it is locked.
    EXPECT_EQ(binding.DsCntPers(), "-1");
    EXPECT_EQ(binding.DsGetTitle(), "");
    TStringObjectList persons;
    EXPECT_FALSE(binding.GetAllPersonsName(persons, 0, -10000, 10000, false));
    EXPECT_EQ(persons.Count(), 0);
    EXPECT_FALSE(binding.IsDBChanged());

    // Selecting an accepted space clears the read-only flag again.
    EXPECT_TRUE(binding.DsSelect("Alt", SpaceIsReadOnly));
    EXPECT_FALSE(SpaceIsReadOnly);
    EXPECT_EQ(binding.DsCntPers(), "1");
}

TEST_F(BindingLibrary, ListsOfTheImportedData)
{
    ImportAs("Haupt");
    EXPECT_EQ(binding.DsCntPers(), "3");
    EXPECT_EQ(binding.DsCntFam(), "1");
    EXPECT_TRUE(binding.ClearPersonNameCache());

    TStringObjectList names, places, meier, hamburg, persons;
    ASSERT_TRUE(binding.GetNames(names, 0));
    EXPECT_EQ(names.Texts(), (std::vector<std::string>{"Meier", "Schulz"}));
    ASSERT_TRUE(binding.GetPlaces(places, 0));
    EXPECT_EQ(places.Texts(), (std::vector<std::string>{"Hamburg"}));
    // Only Hans and Anna carry the surname Meier and a birth in Hamburg, so both lists hold two
    // IDs.
    ASSERT_TRUE(binding.GetPersIdsByName("Meier", meier, 0));
    ASSERT_TRUE(binding.GetPersIdsByPlace("Hamburg", hamburg, 0));
    ASSERT_EQ(meier.Count(), 2);
    ASSERT_EQ(hamburg.Count(), 2);

    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, -10000, 10000, true));
    ASSERT_EQ(persons.Count(), 3);
    // Every entry's object names the person its caption shows.
    for (const TStringObjectItem& person : persons) {
        const std::string id = std::to_string(person.Object);
        // Each caption begins with the hash sign, the object ID and a blank. For example, object 5
        // gives a text starting with "#5 ".
        EXPECT_EQ(person.Text.substr(0, id.size() + 2), std::string("#").append(id).append(" "));
        if (person.Text.find("Meier") != std::string::npos) {
            EXPECT_GE(meier.IndexOf(id), 0) << person.Text;
        }
    }
    TStringObjectList women;
    // The second argument filters by sex. With 2, only Anna and Eva are listed.
    ASSERT_TRUE(binding.GetAllPersonsName(women, 2, -10000, 10000, false));
    EXPECT_EQ(women.Count(), 2);
}

TEST_F(BindingLibrary, ChangesAreSeenUntilSavedAndAFailedSaveIsReported)
{
    ImportAs("Haupt");
    EXPECT_FALSE(binding.IsDBChanged());
    // Returns the number of persons whose place changed: Hans and Anna.
    EXPECT_EQ(binding.ChangePlaces("Hamburg", "Altona"), 2);
    EXPECT_TRUE(binding.IsDBChanged());

    // A hook that answers false makes every file write fail, so the save below must report failure
    // and keep the changed mark.
    SetWriteFaultHook([](const std::string&) { return false; });
    bool failed = false;
    EXPECT_FALSE(binding.SaveDB(dir.Path(), failed));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(binding.IsDBChanged());
    SetWriteFaultHook(nullptr);

    ASSERT_TRUE(binding.SaveDB(dir.Path(), failed));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(binding.IsDBChanged());
    TStringObjectList places;
    // The space is selected again, so the places come from what the save wrote.
    binding.DsSelect("Haupt", SpaceIsReadOnly);
    ASSERT_TRUE(binding.GetPlaces(places, 0));
    EXPECT_EQ(places.Texts(), (std::vector<std::string>{"Altona"}));
}

TEST_F(BindingLibrary, ImportFlowsPutTheImportInPlace)
{
    // A file that cannot be read: no lines.
    EXPECT_FALSE(binding.ImpLoadFile(dir.File("fehlt.ged"), false));
    EXPECT_EQ(binding.ImpErrLineNo(), 0);

    // Replacing the current data space.
    ASSERT_TRUE(binding.ImpLoadFile(gedcom, false));
    EXPECT_EQ(binding.ImpErrLineNo(), -FamilyGedcomLines);
    binding.DsSelect("Haupt", SpaceIsReadOnly);
    ASSERT_TRUE(binding.ImpReplace());
    EXPECT_EQ(binding.GetDataSpace(), "Haupt");
    EXPECT_EQ(binding.DsCntPers(), "3");

    // Without a new import there is nothing to put in place: the current data
    // space stays.
    EXPECT_FALSE(binding.ImpReplaceTemp());
    EXPECT_EQ(binding.GetDataSpace(), "Haupt");

    // Adding: the import goes to "GTemp", which becomes current.
    ASSERT_TRUE(binding.ImpLoadFile(gedcom, false));
    ASSERT_TRUE(binding.ImpReplaceTemp());
    EXPECT_EQ(binding.GetDataSpace(), "GTemp");
    EXPECT_EQ(binding.DsCntPers(), "3");
    // The "GTemp" space stays on disk; only the command-line import registers files for deletion
    // at exit.
    EXPECT_TRUE(DeleteAtExitBlockRefFile.empty());

    // A file named on the command line: "GGedComTemp", deleted at the end.
    ASSERT_TRUE(binding.ImpLoadFile(gedcom, false));
    ASSERT_TRUE(binding.ImpReplaceGedComTemp());
    EXPECT_EQ(binding.GetDataSpace(), "GGedComTemp");
    EXPECT_EQ(binding.DsCntFam(), "1");
    EXPECT_EQ(DeleteAtExitBlockRefFile, BlockFilePath(dir.Path(), "GGedComTemp"));
    EXPECT_EQ(DeleteAtExitFieldRefFile, FieldFilePath(dir.Path(), "GGedComTemp"));
    EXPECT_TRUE(std::filesystem::exists(DeleteAtExitBlockRefFile));
    EXPECT_TRUE(std::filesystem::exists(DeleteAtExitFieldRefFile));

    // Checks only that SynImport refuses this file.
    EXPECT_FALSE(binding.SynImport(gedcom));
}

TEST_F(BindingLibrary, BackupIsWrittenAndRestored)
{
    ImportAs("Haupt");
    const std::string backups = dir.Path() + "backup/";
    // BackUpDB writes into an existing folder, so the folder is created first.
    std::filesystem::create_directory(backups);
    ASSERT_TRUE(binding.BackUpDB(backups, true));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(backups))
        files.push_back(entry.path().filename().string());
    // All three names share the backup's prefix, so sorting orders them by suffix: BlockRef, then
    // Checked, then FieldRef.
    std::sort(files.begin(), files.end());
    // The pair and the mark with the check value of its save.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_NE(files[0].find("_Haupt_BlockRef.Dat"), std::string::npos);
    EXPECT_NE(files[1].find("_Haupt_Checked.txt"), std::string::npos);
    // The mark file is dropped, which leaves files[0] and files[1] as the block and field files
    // that the restore takes.
    files.erase(files.begin() + 1);
    EXPECT_NE(files[1].find("_Haupt_FieldRef.Dat"), std::string::npos);

    // This change after the backup must be undone by the restore below, which is why Hamburg is
    // expected again.
    EXPECT_EQ(binding.ChangePlaces("Hamburg", "Altona"), 2);
    ASSERT_TRUE(binding.ImpLoadBackUpFile(backups + files[0], backups + files[1]));
    TStringObjectList places;
    ASSERT_TRUE(binding.GetPlaces(places, 0));
    EXPECT_EQ(places.Texts(), (std::vector<std::string>{"Hamburg"}));
}

namespace {

// Counts how many times the merge asked about a person. It is reset before each merge that uses
// it.
int MergeQuestions = 0;

// Answers 1 to every question. With this answer, all three persons of the other space are added,
// which is what takes the count from 3 to 6.
int32_t TakeEveryoneAsNew(int32_t, int32_t*)
{
    ++MergeQuestions;
    return 1;
}

} // namespace

// Three spaces are each filled from the family file and saved, so every merge adds three persons.
TEST_F(BindingLibrary, BothMergesAddTheOtherDataSpace)
{
    bool failed = false;
    for (const char* space : {"Ziel", "Quelle", "Andere"}) {
        ImportAs(space);
        ASSERT_TRUE(binding.SaveDB(dir.Path(), failed));
    }
    binding.DsSelect("Ziel", SpaceIsReadOnly);

    MergeQuestions = 0;
    ASSERT_TRUE(binding.ImpMergeSpacesEX("Ziel", "Andere", &TakeEveryoneAsNew));
    // One question for each of the three persons in "Andere".
    EXPECT_EQ(MergeQuestions, 3);
    EXPECT_EQ(binding.DsCntPers(), "6");

    // The plain merge asks nothing and adds all three persons of "Quelle". Afterwards "Quelle" is
    // no longer listed as a space.
    ASSERT_TRUE(binding.ImpMergeSpaces("Ziel", "Quelle"));
    EXPECT_EQ(binding.GetDataSpace(), "Ziel");
    EXPECT_EQ(binding.DsCntPers(), "9");
    EXPECT_EQ(SpaceNames(), (std::vector<std::string>{"Andere", "Ziel"}));
    // Merging from a space that does not exist returns false.
    EXPECT_FALSE(binding.ImpMergeSpaces("Ziel", "Fehlt"));
}
