// The paths on which a data space could be lost or overwritten, tried through
// the C interface as a program would call it: broken backups, older layouts,
// calls made while a merge runs, renames that fail, a process that ends in
// the middle of a save, a full disk on save-as.
#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/space_files.h"
#include "library/tavlo_exports.h"
#include "store/pair_check.h"
#include "store/record_files.h"
#include "core/kept_space_files.h"
#include "store/tests/older_layout.h"
#include "store/tests/pair_damages.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

std::string Persons(int count, const std::string& surname, int first = 1)
{
    std::string text = "0 HEAD\n1 SOUR Tavlo\n";
    for (int i = first; i < first + count; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME P" + std::to_string(i) + " /" + surname + "/\n";
    return text;
}

std::string GedcomFile(int count)
{
    std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int i = 1; i <= count; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Neu" + std::to_string(i) + " /Import/\n";
    return text + "0 TRLR\n";
}

using TFolderSnapshot = std::map<std::string, std::string>;

class DataSafetyTest : public TLibraryTest {
protected:
    void TearDown() override
    {
        SetFileOperationHook(nullptr);
        GSetApplication(nullptr);
        TLibraryTest::TearDown();
    }

    // Every file of the database folder with its bytes.
    TFolderSnapshot Snapshot() const
    {
        TFolderSnapshot s;
        for (const auto& name : ListFolder(DB()->RootPath))
            ReadWholeFile(DB()->RootPath + name, s[name]);
        return s;
    }

    std::string Write(const std::string& name, const std::string& content)
    {
        EXPECT_TRUE(WriteFileAtomically(DB()->RootPath + name, content));
        return DB()->RootPath + name;
    }

    // With "Test" loaded and a sound backup "gut" in backups: a new unsaved
    // person, then the damaged pair as a backup is refused and leaves the
    // data space as it was; as the data space's own files it does not load
    // and nothing is written over it; the sound backup then brings it back
    // with persons and families.
    // With markText, the damaged backup has that mark beside it (the check
    // value its save wrote).
    void ExpectDamagedPairRefused(const TempFolder& backups, const std::string& blocks, const std::string& fields,
                                  int32_t persons, int32_t families, const std::string& markText = {})
    {
        char reply[64] = {};
        ASSERT_GE(GCreatePerson("Test", "Neu", "Ungespeichert", "F", reply, sizeof reply), 0);
        ASSERT_TRUE(WriteFileAtomically(BlockFilePath(backups.Path(), "kaputt"), blocks));
        ASSERT_TRUE(WriteFileAtomically(FieldFilePath(backups.Path(), "kaputt"), fields));
        if (!markText.empty()) {
            ASSERT_TRUE(WriteFileAtomically(CheckedMarkPath(backups.Path(), "kaputt"), markText));
        }
        TFolderSnapshot before = Snapshot();
        messages.clear();
        EXPECT_EQ(GImpLoadBackUpFile("Test", BlockFilePath(backups.Path(), "kaputt").c_str(),
                                     FieldFilePath(backups.Path(), "kaputt").c_str()),
                  -1);
        EXPECT_EQ(messages,
                  std::vector<std::string>{"Die Sicherung kann nicht geladen werden; die Datenbank Test bleibt unverändert."});
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(GDsCntPers("Test"), persons + 1);
        EXPECT_EQ(GIsDBChanged("Test"), -1);

        DB()->Unload();
        Write("Test_BlockRef.Dat", blocks);
        Write("Test_FieldRef.Dat", fields);
        before = Snapshot();
        EXPECT_EQ(GDsSelect("Test"), 0);
        EXPECT_EQ(GDsCntPers("Test"), -1);
        EXPECT_EQ(GDsCntFam("Test"), -1);
        EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), -1);
        EXPECT_EQ(GBackUpDB("Test", dir.Path().c_str(), 0, nullptr), -1);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(GImpLoadBackUpFile("Test", BlockFilePath(backups.Path(), "gut").c_str(),
                                     FieldFilePath(backups.Path(), "gut").c_str()),
                  1);
        EXPECT_EQ(GDsCntPers("Test"), persons);
        EXPECT_EQ(GDsCntFam("Test"), families);
    }

    // A data space written into the database folder in use.
    void WriteSpaceHere(const std::string& name, const std::string& text)
    {
        TSpace s = BuildSpace(text);
        int32_t saved = 0;
        ASSERT_EQ(SaveIndexFiles(FieldFilePath(DB()->RootPath, name), BlockFilePath(DB()->RootPath, name),
                                 s.BlockIndex, s.FieldIndex, saved),
                  0);
    }

    // Starts over in a new empty database folder inside the test's folder.
    void UseFreshFolder()
    {
        const std::string root = dir.Path() + "run" + std::to_string(++runs_) + "/";
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
        ASSERT_EQ(GDatabase(root.c_str(), "", "", ""), 0);
        DB()->Unload();
    }

private:
    int runs_ = 0;
};

} // namespace

TEST_F(DataSafetyTest, BrokenBackupIsNotRestored)
{
    LoadSpace("Test", Persons(5, "Alt"));
    TempFolder backups;
    ASSERT_TRUE(WriteFileAtomically(backups.File("b_BlockRef.Dat"), std::string(10, '\x01')));
    ASSERT_TRUE(WriteFileAtomically(backups.File("b_FieldRef.Dat"), ""));
    const TFolderSnapshot before = Snapshot();
    messages.clear();
    EXPECT_EQ(GImpLoadBackUpFile("Test", backups.File("b_BlockRef.Dat").c_str(),
                                 backups.File("b_FieldRef.Dat").c_str()),
              -1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(GDsCntPers("Test"), 5);
    EXPECT_FALSE(messages.empty());
}

TEST_F(DataSafetyTest, ZeroFilledOlderLayoutIsConvertedNotOverwritten)
{
    // Eight records of the 64 layout with their unused bytes zero, as real
    // old files have them.
    const TSpace s = BuildSpace(Persons(7, "Alt"));
    ASSERT_EQ(s.BlockIndex.size(), 8u);
    const TOlderPairBytes old = WriteOlderLayout<T64BlockRef, T64FieldRef>(DB()->RootPath, "Alt", s);
    ASSERT_FALSE(old.Blocks.empty());
    const std::string& oldBlocks = old.Blocks;
    const std::string& oldFields = old.Fields;

    EXPECT_EQ(GDsSelect("Alt"), 1);
    EXPECT_EQ(GDsCntPers("Alt"), 7);
    char buf[256] = {};
    ASSERT_GE(GGetPersByID("Alt", 7, buf, sizeof buf), 0);
    EXPECT_NE(std::string(buf).find("Alt"), std::string::npos);
    // The originals are kept, and a save writes the converted records.
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(dir.File("Alt_BlockRef.Dat.old"), kept));
    EXPECT_EQ(kept, oldBlocks);
    ASSERT_TRUE(ReadWholeFile(dir.File("Alt_FieldRef.Dat.old"), kept));
    EXPECT_EQ(kept, oldFields);
    EXPECT_EQ(GSaveDB("Alt", dir.Path().c_str(), "Alt"), 0);
    EXPECT_EQ(GDsSelect("Alt"), 1);
    EXPECT_EQ(GDsCntPers("Alt"), 7);
}

namespace {

struct TPumpCalls {
    int Calls = 0;
    std::vector<int32_t> Results;
};

void CallOtherSpaces(void* context)
{
    auto* p = static_cast<TPumpCalls*>(context);
    ++p->Calls;
    char reply[64] = {};
    p->Results.push_back(GDsCntPers("Andere"));
    p->Results.push_back(GDsSelect("Andere"));
    p->Results.push_back(GCreatePerson("Ziel", "Eva", "Dazwischen", "F", reply, sizeof reply));
    p->Results.push_back(GSaveDB("Ziel", "", "Andere"));
    p->Results.push_back(GInit(0, 0, 0, ""));
}

} // namespace

TEST_F(DataSafetyTest, MergeEndsOnItsOwnTargetWhateverTheMessageHandlerCalls)
{
    WriteSpace("Ziel", Persons(300, "Ziel"));
    WriteSpace("Quelle", Persons(300, "Quelle"));
    WriteSpace("Andere", Persons(3, "Andere"));
    const TFolderSnapshot before = Snapshot();
    ASSERT_EQ(GDsCntPers("Ziel"), 300);

    TPumpCalls calls;
    TavloApplication app{CallOtherSpaces, &calls};
    GSetApplication(&app);
    ASSERT_EQ(GImpMergeSpaces("Ziel", "Quelle"), 0);
    GSetApplication(nullptr);
    ASSERT_GT(calls.Calls, 0);
    for (int32_t r : calls.Results)
        EXPECT_EQ(r, -1);

    // The other data space is byte for byte as it was; the target holds both.
    const TFolderSnapshot after = Snapshot();
    EXPECT_EQ(after.at("Andere_BlockRef.Dat"), before.at("Andere_BlockRef.Dat"));
    EXPECT_EQ(after.at("Andere_FieldRef.Dat"), before.at("Andere_FieldRef.Dat"));
    EXPECT_EQ(after.count("Quelle_BlockRef.Dat"), 0u);
    EXPECT_EQ(DB()->SpaceName, "Ziel");
    EXPECT_EQ(GDsCntPers("Ziel"), 600);
    EXPECT_EQ(GIsDBChanged("Ziel"), 1);
    EXPECT_EQ(GDsCntPers("Andere"), 3);
    EXPECT_EQ(GDsCntPers("Ziel"), 600);

    // The person merge's callback gets the same treatment.
    WriteSpace("Quelle", Persons(2, "Quelle"));
    static int32_t selected = 0;
    TavloMergeCallback callback = [](int32_t, int32_t*) -> int32_t {
        selected = GDsSelect("Andere");
        return 1;
    };
    ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &callback), 0);
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(DB()->SpaceName, "Ziel");
    EXPECT_EQ(GDsCntPers("Ziel"), 602);
}

namespace {

// One operation that replaces a pair of files, with the result it gives on
// failure.
struct TReplacingOperation {
    const char* Name;
    std::function<int32_t()> Run;
    int32_t Failure;
};

} // namespace

class DataSafetyOperations : public DataSafetyTest {
protected:
    // "Test" holds 3 persons on disk and one more unsaved in memory. The files
    // are made once and copied into a fresh folder for every run (plain
    // copies: the runs test the operations' flushing, not the set-up's).
    void Prepare()
    {
        if (template_.empty()) {
            UseFreshFolder();
            template_ = DB()->RootPath;
            WriteSpaceHere("Test", Persons(3, "Alt"));
            WriteSpaceHere("Kopie", Persons(2, "Kopie"));
            WriteSpaceHere("Quelle", Persons(4, "Quelle", 10));
            WriteSpaceHere("Sicherung", Persons(6, "Sicherung"));
            ASSERT_GT(GImpLoadFile(Write("neu.ged", GedcomFile(5)).c_str(), 0), 0);
        }
        UseFreshFolder();
        std::filesystem::copy(template_, DB()->RootPath);
        ASSERT_TRUE(LoadAlways(*DB(), "Test"));
        char reply[64] = {};
        ASSERT_GE(GCreatePerson("Test", "Neu", "Person", "M", reply, sizeof reply), 0);
    }

private:
    std::string template_;

protected:
    static std::vector<TReplacingOperation> Operations()
    {
        return {
            {"save", [] { return GSaveDB("Test", DB()->RootPath.c_str(), "Test"); }, -1},
            {"save-as", [] { return GSaveDB("Test", DB()->RootPath.c_str(), "Kopie"); }, -1},
            {"import-replace", [] { return GImpReplace("Test", 0); }, -1},
            {"restore",
             [] {
                 const std::string block = BlockFilePath(DB()->RootPath, "Sicherung");
                 const std::string field = FieldFilePath(DB()->RootPath, "Sicherung");
                 return GImpLoadBackUpFile("Test", block.c_str(), field.c_str());
             },
             -1},
            {"rename", [] { return GDsRename("Test", "Kopie"); }, 0},
            {"duplicate", [] { return GDsDublicate("Test", "Kopie"); }, 0},
            {"merge", [] { return GImpMergeSpaces("Test", "Quelle"); }, -1},
        };
    }
};

TEST_F(DataSafetyOperations, FailingAnyWriteRenameOrLinkLeavesEveryFileAsItWas)
{
    for (const TReplacingOperation& o : Operations()) {
        // Count the operation's writes, renames and links once. The new
        // pair's mark, with its check value, takes its place last; a save
        // then rewrites it to say that the next load may trust the files:
        // the steps after the mark's first rename.
        int steps = 0, markPlaced = 0;
        const std::string newMark = TempPathFor("_Checked.txt");
        Prepare();
        SetFileOperationHook([&](EFileOperation kind, const std::string& path) {
            steps += kind != EFileOperation::Remove;
            if (markPlaced == 0 && kind == EFileOperation::Rename && path.size() > newMark.size() &&
                path.compare(path.size() - newMark.size(), newMark.size(), newMark) == 0)
                markPlaced = steps;
            return true;
        });
        EXPECT_NE(o.Run(), o.Failure) << o.Name;
        SetFileOperationHook(nullptr);
        ASSERT_GT(steps, 1) << o.Name;
        for (int failing = 1; failing <= steps; ++failing) {
            Prepare();
            const TFolderSnapshot before = Snapshot();
            int step = 0;
            std::string failedPath;
            SetFileOperationHook([&](EFileOperation kind, const std::string& path) {
                if (kind == EFileOperation::Remove || ++step != failing)
                    return true;
                failedPath = path;
                return false;
            });
            const int32_t result = o.Run();
            SetFileOperationHook(nullptr);
            if (markPlaced > 0 && failing > markPlaced) {
                // The operation stands; its mark keeps the check value of the
                // new pair, and the next load checks the files against it.
                EXPECT_NE(result, o.Failure) << o.Name << " step " << failing;
                const std::string space = DB()->FileName;
                EXPECT_GE(GDsSelect(space.c_str()), 1) << o.Name << " step " << failing;
                EXPECT_FALSE(DB()->LoadedStamp.empty() && DB()->LoadedFilesChecked) << o.Name;
                continue;
            }
            EXPECT_EQ(result, o.Failure) << o.Name << " step " << failing;
            EXPECT_EQ(Snapshot(), before) << o.Name << " step " << failing;
            EXPECT_EQ(GDsSelect("Test"), 1) << o.Name << " step " << failing;
            EXPECT_EQ(GDsCntPers("Test"), 3) << o.Name << " step " << failing;
        }
    }
}

TEST_F(DataSafetyOperations, ProcessEndingAtAnyFileOperationLeavesOldOrNewContent)
{
    // Persons of the data space that the operation writes, on disk before
    // and after it.
    const struct {
        std::size_t Operation;
        const char* Space;
        int32_t Old, New;
    } cases[] = {{0, "Test", 3, 4},   {1, "Kopie", 2, 4}, {2, "Test", 3, 5},  {3, "Test", 3, 6},
                 {4, "Kopie", 2, 3}, {5, "Kopie", 2, 3}, {6, "Test", 3, 8}};
    for (const auto& c : cases) {
        const TReplacingOperation o = Operations()[c.Operation];
        for (int ending = 1;; ++ending) {
            Prepare();
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int step = 0;
                SetFileOperationHook([&](EFileOperation, const std::string&) {
                    if (++step == ending)
                        ::_exit(3);
                    return true;
                });
                o.Run();
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const bool finished = WEXITSTATUS(status) == 0;
            // What the parent holds in memory is of no account: the next load
            // reads the disk.
            DB()->Unload();
            EXPECT_EQ(GDsSelect(c.Space), 1) << o.Name << " ended at " << ending;
            const int32_t persons = GDsCntPers(c.Space);
            EXPECT_TRUE(persons == c.Old || persons == c.New) << o.Name << " ended at " << ending << ": " << persons;
            if (finished) {
                EXPECT_EQ(persons, c.New) << o.Name;
            }
            // The data space that was read from stays whole (a renamed one may
            // be gone once the new name stands).
            if (std::string(o.Name) != "rename") {
                EXPECT_EQ(GDsSelect("Test"), 1) << o.Name << " ended at " << ending;
            }
            for (const auto& name : ListFolder(DB()->RootPath)) {
                if (name.rfind(std::string(c.Space) + "_", 0) == 0 || name.rfind("Test_", 0) == 0) {
                    EXPECT_EQ(name.find('~'), std::string::npos) << o.Name << " ended at " << ending << " left " << name;
                }
            }
            if (finished)
                break;
        }
    }
}

TEST_F(DataSafetyOperations, ImportEndingAtAnyFileOperationLeavesTheDataSpaceWhole)
{
    // The whole import: the record files of "_import_" written and flushed
    // block by block, then put in place of "Test".
    for (int ending = 1;; ++ending) {
        Prepare();
        const std::string gedcom = DB()->RootPath + "neu.ged";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int step = 0;
            SetFileOperationHook([&](EFileOperation, const std::string&) {
                if (++step == ending)
                    ::_exit(3);
                return true;
            });
            const bool imported = GImpLoadFile(gedcom.c_str(), 0) > 0 && GImpReplace("Test", 0) == 0;
            ::_exit(imported ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 4) << "ended at " << ending;
        const bool finished = WEXITSTATUS(status) == 0;
        DB()->Unload();
        EXPECT_EQ(GDsSelect("Test"), 1) << "ended at " << ending;
        const int32_t persons = GDsCntPers("Test");
        // The old data space, or once the new pair stands, the imported one.
        EXPECT_TRUE(persons == 3 || persons == 5) << "ended at " << ending << ": " << persons;
        if (finished) {
            EXPECT_EQ(persons, 5);
        }
        for (const auto& name : ListFolder(DB()->RootPath)) {
            if (name.rfind("Test_", 0) == 0) {
                EXPECT_EQ(name.find('~'), std::string::npos) << "ended at " << ending << " left " << name;
            }
        }
        // What an ended import left does not hinder the next one.
        ASSERT_GT(GImpLoadFile(gedcom.c_str(), 0), 0) << "ended at " << ending;
        ASSERT_EQ(GImpReplace("Test", 0), 0) << "ended at " << ending;
        EXPECT_EQ(GDsCntPers("Test"), 5) << "ended at " << ending;
        if (finished) {
            EXPECT_GT(ending, 4);
            break;
        }
    }
}

TEST_F(DataSafetyTest, FailedSaveAsKeepsNameRecordsAndChangeMark)
{
    LoadSpace("Test", Persons(1, "Alt"));
    char reply[64] = {};
    for (int i = 0; i < 5; ++i)
        ASSERT_GE(GCreatePerson("Test", "Neu", "Person", "F", reply, sizeof reply), 0);
    const TFolderSnapshot before = Snapshot();
    // A full disk: nothing can be written.
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Copy"), -1);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(DB()->SpaceName, "Test");
    EXPECT_EQ(GIsDBChanged("Test"), -1);
    EXPECT_EQ(GDsCntPers("Test"), 6);
    EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), 0);
    EXPECT_EQ(GIsDBChanged("Test"), 1);
}

TEST_F(DataSafetyTest, BackupInAnOlderLayoutIsRestoredConverted)
{
    LoadSpace("Test", Persons(5, "Alt"));
    TempFolder backups;
    const TSpace old = BuildSpace(Persons(2, "Sicherung"));
    const TOlderPairBytes written = WriteOlderLayout<T63BlockRef, T63FieldRef>(backups.Path(), "b", old);
    ASSERT_FALSE(written.Blocks.empty());
    EXPECT_EQ(GImpLoadBackUpFile("Test", BlockFilePath(backups.Path(), "b").c_str(),
                                 FieldFilePath(backups.Path(), "b").c_str()),
              1);
    EXPECT_EQ(GDsCntPers("Test"), 2);
    EXPECT_EQ(FileSizeOf(BlockFilePath(dir.Path(), "Test")), static_cast<long long>(old.BlockIndex.size() * 84));
    // The backup itself is left as it was.
    EXPECT_FALSE(FileExists(BlockFilePath(backups.Path(), "b") + ".old"));
}

namespace {

// Couples, each with its family: the persons first, then the families, as
// an import writes them.
std::string Couples(int count)
{
    return CouplesText(count, "Paar", "", "", "0 HEAD\n1 SOUR Tavlo\n");
}

} // namespace

// Two record files that do not fit together (one cut at a record boundary
// or emptied) used to load as a smaller data space, or an empty one, and a
// restore put such a backup over a sound data space. The data space is now
// damaged (nothing loads, nothing is saved over it) and can be restored from
// a sound backup; a backup of that kind is refused and the data space, with
// its unsaved change, stays as it was.
TEST_F(DataSafetyTest, PairWhoseFilesDoNotFitTogetherIsNeitherLoadedNorRestored)
{
    TempFolder backups;
    const TSpace sound = BuildSpace(Couples(4));
    const std::string blocks = RecordFileBytes(sound);
    const std::string fields = LineFileBytes(sound);
    ASSERT_EQ(sound.BlockIndex.size(), 13u);
    ASSERT_TRUE(WriteFileAtomically(BlockFilePath(backups.Path(), "gut"), blocks));
    ASSERT_TRUE(WriteFileAtomically(FieldFilePath(backups.Path(), "gut"), fields));
    const struct {
        const char* What;
        std::string Blocks, Fields;
    } damages[] = {
        // Header and the first three couples' persons: no family at all.
        {"record file cut in half", blocks.substr(0, 7 * 84), fields},
        {"record file emptied", "", fields},
        {"line file emptied", blocks, ""},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.What);
        // A damaged backup is not restored over the data space, and the
        // data space's own files in that state do not load.
        LoadSpace("Test", Couples(4));
        ExpectDamagedPairRefused(backups, d.Blocks, d.Fields, 8, 4);
    }
}

namespace {

// Couples whose persons have a few lines each, as an import writes them.
std::string CouplesWithEvents(int count, const std::string& surname)
{
    return CouplesText(count, surname, "1 SEX M\n1 BIRT\n2 DATE 1850\n2 PLAC Köln\n", "1 SEX F\n1 BURI\n2 PLAC Bonn\n");
}

} // namespace

// Damage inside a pair (a page of zeros, numbers exchanged, a record
// pointing into another record's lines, a chain that comes round or runs
// past the end, the line file a few lines short, another data space's
// record file) used to open as a smaller or mixed data space, and a restore
// took such a backup. Neither happens now: the data space, its mark and its
// unsaved change stay as they were, and a sound backup still comes back.
TEST_F(DataSafetyTest, PairWithChainsNotOfTheirRecordsIsNeitherLoadedNorRestored)
{
    TempFolder backups;
    const std::string text = CouplesWithEvents(40, "Paar");
    const TSpace sound = BuildSpace(text);
    const std::string blocks = RecordFileBytes(sound);
    const std::string fields = LineFileBytes(sound);
    const TSpace other = BuildSpace(CouplesWithEvents(30, "Andere"));
    const std::vector<TPairDamage> damages = InnerDamages(
        blocks, fields, RecordFileBytes(other));
    ASSERT_EQ(damages.size(), 15u);
    ASSERT_TRUE(WriteFileAtomically(BlockFilePath(backups.Path(), "gut"), blocks));
    ASSERT_TRUE(WriteFileAtomically(FieldFilePath(backups.Path(), "gut"), fields));
    const std::string mark = CheckedMarkPath(DB()->RootPath, "Test");
    for (const TPairDamage& d : damages) {
        SCOPED_TRACE(d.What);
        LoadSpace("Test", text);
        // The files passed every check: the mark stands beside them.
        ASSERT_EQ(GDsCntFam("Test"), 40);
        ASSERT_TRUE(FileExists(mark));
        // The mark of the sound files stands beside the damaged ones: it is
        // neither taken for them nor rewritten.
        ExpectDamagedPairRefused(backups, d.Blocks, d.Fields, 80, 40);
    }
}

// Damage that keeps every owner right but loses or changes lines (zeros
// from inside a line to its record's end, a skipped sub-line, levels 99, 2
// for 1, -1 and 0, the last 1,000 bytes zeroed, a flipped byte in a value)
// used to open as a data space with lines gone, and both restores took it.
// With the check value of their save beside them, the data space's files do
// not load and such a backup is not restored; the data space, its mark and
// its unsaved change stay as they were, and a sound backup still comes back.
TEST_F(DataSafetyTest, LinesLostBehindSoundOwnersAreNeitherLoadedNorRestored)
{
    TempFolder backups;
    const std::string text = LongLivedCouples(20);
    const TSpace sound = BuildSpace(text);
    int32_t saved = 0;
    ASSERT_EQ(SaveIndexFiles(FieldFilePath(backups.Path(), "gut"), BlockFilePath(backups.Path(), "gut"),
                             sound.BlockIndex, sound.FieldIndex, saved),
              0);
    TPairMark soundMark;
    soundMark.Check = PairCheckOf(sound.BlockIndex, sound.FieldIndex);
    const std::vector<TLineDamage> damages = LostLineDamages(RecordFileBytes(sound), LineFileBytes(sound));
    ASSERT_EQ(damages.size(), 8u);
    for (const TLineDamage& d : damages) {
        SCOPED_TRACE(d.What);
        LoadSpace("Test", text);
        ASSERT_EQ(GDsCntFam("Test"), 20);
        ExpectDamagedPairRefused(backups, d.Blocks, d.Fields, 40, 20, PairMarkText(soundMark));
    }
}

// The record file saved before a deletion beside the line file saved after
// it used to open with a nameless empty person: the two files fit together,
// but they are not a pair the program saved. An edit of a value changes the
// line file only, so its older record file is the newer one.
TEST_F(DataSafetyTest, ARecordFileOfAnEarlierSaveBesideTheLinesOfALaterOneIsRefused)
{
    TempFolder backups;
    const std::string text = CouplesWithEvents(6, "Paar");
    const std::string block = BlockFilePath(dir.Path(), "Test"), field = FieldFilePath(dir.Path(), "Test");
    auto read = [](const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes));
        return bytes;
    };
    for (const bool deletion : {true, false}) {
        SCOPED_TRACE(deletion ? "after a deletion" : "after an edit of a value");
        LoadSpace("Test", text);
        ASSERT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), 0);
        const std::string olderBlocks = read(block);
        if (deletion) {
            ASSERT_EQ(GDeletePerson("Test", 3), 1);
        } else {
            ASSERT_EQ(GChangePersNote("Test", 3, "Neue Notiz"), 0);
        }
        ASSERT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), 0);
        const std::string newerFields = read(field);
        const std::string newerMark = read(CheckedMarkPath(dir.Path(), "Test"));
        ASSERT_TRUE(WriteFileAtomically(BlockFilePath(backups.Path(), "gut"), read(block)));
        ASSERT_TRUE(WriteFileAtomically(FieldFilePath(backups.Path(), "gut"), newerFields));
        ASSERT_TRUE(WriteFileAtomically(CheckedMarkPath(backups.Path(), "gut"), newerMark));
        if (!deletion) {
            EXPECT_EQ(olderBlocks, read(block));
            continue;
        }
        ASSERT_TRUE(LoadAlways(*DB(), "Test"));
        ExpectDamagedPairRefused(backups, olderBlocks, newerFields, 11, 6, newerMark);
    }
}

// A data space of a build before the check value (its mark holds none)
// still loads with the checks of lines and chains, and its next save gives
// it one; the mark of that save vouches for the new files, so the next start
// trusts them without a check.
TEST_F(DataSafetyTest, ADataSpaceWithoutACheckValueLoadsAndGetsOneAtItsNextSave)
{
    const std::string text = CouplesWithEvents(5, "Alt");
    const TSpace sound = BuildSpace(text);
    ASSERT_TRUE(WriteFileAtomically(BlockFilePath(dir.Path(), "Alt"), RecordFileBytes(sound)));
    ASSERT_TRUE(WriteFileAtomically(FieldFilePath(dir.Path(), "Alt"), LineFileBytes(sound)));
    const std::string mark = CheckedMarkPath(dir.Path(), "Alt");
    const std::string block = BlockFilePath(dir.Path(), "Alt"), field = FieldFilePath(dir.Path(), "Alt");
    ASSERT_FALSE(FileExists(mark));
    ASSERT_EQ(GDsSelect("Alt"), 1);
    EXPECT_EQ(GDsCntPers("Alt"), 10);
    EXPECT_EQ(GDsCntFam("Alt"), 5);
    EXPECT_FALSE(ReadPairMark(mark).Check.has_value());

    ASSERT_EQ(GSaveDB("Alt", dir.Path().c_str(), "Alt"), 0);
    const TPairMark saved = ReadPairMark(mark);
    ASSERT_TRUE(saved.Check.has_value());
    EXPECT_EQ(saved.Check, PairCheckOfFiles(block, field));
    EXPECT_TRUE(saved.KnownSound(SpaceFilesStamp(block, field)));
    DB()->Unload();
    ASSERT_EQ(GDsSelect("Alt"), 1);
    EXPECT_FALSE(DB()->LoadedStamp.empty());
    EXPECT_EQ(GDsCntPers("Alt"), 10);
    EXPECT_EQ(GDsCntFam("Alt"), 5);
    // The consistency check that ran once more vouches for them too.
    EXPECT_TRUE(ReadPairMark(mark).Consistent);
    EXPECT_EQ(ReadPairMark(mark).Check, saved.Check);
}
