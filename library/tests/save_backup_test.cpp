#include "core/date_time.h"
#include "core/file_io.h"
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/space_files.h"
#include "library/tavlo_exports.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

TDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    TDateTime date = 0, time = 0;
    TryEncodeDate(y, mo, d, date);
    TryEncodeTime(h, mi, s, 0, time);
    return date + time;
}

class SaveBackupTest : public TLibraryTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GInit(0, 3, 1000, "."), 0);
        ASSERT_EQ(GDatabase(dir.Path().c_str(), "", "", ""), 0);
        WriteSpace("Test", "0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n");
    }
    // Creates an (empty) backup pair with the given stamp.
    void Touch(const std::string& stamp, const std::string& space = "Test")
    {
        ASSERT_TRUE(WriteFileAtomically(dir.File(stamp + "_" + space + "_BlockRef.Dat"), "b"));
        ASSERT_TRUE(WriteFileAtomically(dir.File(stamp + "_" + space + "_FieldRef.Dat"), "f"));
    }
    std::vector<std::string> Files()
    {
        auto names = ListFolder(dir.Path());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool HasBackup(const std::string& stamp, const std::string& space = "Test")
    {
        return FileExists(dir.File(stamp + "_" + space + "_BlockRef.Dat")) &&
               FileExists(dir.File(stamp + "_" + space + "_FieldRef.Dat"));
    }
};

} // namespace

TEST_F(SaveBackupTest, ChangeTestFollowsLoadAddSaveAndBackup)
{
    EXPECT_EQ(GIsDBChanged("Test"), 1);
    DB()->FieldIndex.push_back(EmptyFieldRef());
    EXPECT_EQ(GIsDBChanged("Test"), -1);
    EXPECT_EQ(GBackUpDB("Test", dir.Path().c_str(), 0, nullptr), 0);
    EXPECT_EQ(GIsDBChanged("Test"), -1);
    EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), 0);
    EXPECT_EQ(GIsDBChanged("Test"), 1);
    EXPECT_EQ(GDBFieldRecords("Test"), 2);
    // A change in place (no line appended) counts too, until the next save.
    DataChanged(true);
    EXPECT_EQ(GIsDBChanged("Test"), -1);
    EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), 0);
    EXPECT_EQ(GIsDBChanged("Test"), 1);

    Library().SpaceIsReadOnly = true;
    EXPECT_EQ(GIsDBChanged("Test"), 1);
    EXPECT_EQ(GDBFieldRecords("Test"), -1);
    EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), -1);
    EXPECT_EQ(GBackUpDB("Test", dir.Path().c_str(), 0, nullptr), -1);
    Library().SpaceIsReadOnly = false;
}

// A data space whose line file was cut short cannot be loaded: it holds no
// unsaved changes, and neither a save nor a backup writes the arrays of the
// failed load over anything.
TEST_F(SaveBackupTest, ADamagedDataSpaceHasNothingUnsavedAndIsNeverWritten)
{
    EXPECT_EQ(GDsCntPers("Test"), 1);
    DB()->FieldIndex.push_back(EmptyFieldRef());
    EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), 0);
    const std::string field = FieldFilePath(dir.Path(), "Test");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(field, bytes));
    bytes.resize(bytes.size() - 100);
    ASSERT_TRUE(WriteFileAtomically(field, bytes));
    EXPECT_EQ(GDsSelect("Test"), 0);
    EXPECT_EQ(GDsCntPers("Test"), -1);
    EXPECT_EQ(GIsDBChanged("Test"), 1);
    EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Test"), -1);
    EXPECT_EQ(GBackUpDB("Test", dir.Path().c_str(), 0, nullptr), -1);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(field, after));
    EXPECT_EQ(after, bytes);
    // A data space without any files has nothing unsaved either.
    EXPECT_EQ(GIsDBChanged("Fehlt"), 1);
}

TEST_F(SaveBackupTest, SaveUnderAnotherNameAndFailedSaveKeepsOldPair)
{
    DB();
    EXPECT_EQ(GDsCntPers("Test"), 1);
    DB()->FieldIndex.push_back(EmptyFieldRef());
    EXPECT_EQ(GSaveDB("Test", dir.Path().c_str(), "Kopie"), 0);
    EXPECT_EQ(DB()->SpaceName, "Kopie");
    EXPECT_EQ(FileSizeOf(FieldFilePath(dir.Path(), "Kopie")), 2 * 224);
    EXPECT_EQ(FileSizeOf(FieldFilePath(dir.Path(), "Test")), 224);

    const long long before = FileSizeOf(FieldFilePath(dir.Path(), "Kopie"));
    DB()->FieldIndex.push_back(EmptyFieldRef());
    SetWriteFaultHook([](const std::string& p) { return p.find("BlockRef") == std::string::npos; });
    EXPECT_EQ(GSaveDB("Kopie", dir.Path().c_str(), "Kopie"), -1);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(FileSizeOf(FieldFilePath(dir.Path(), "Kopie")), before);
    EXPECT_EQ(GIsDBChanged("Kopie"), -1);
    EXPECT_EQ(GSaveDB("Kopie", dir.Path().c_str(), "../evil"), -1);
}

TEST_F(SaveBackupTest, BackupStampAndPruningOfOneHourBucket)
{
    SetClock([] { return At(2026, 1, 2, 9, 5, 3); });
    EXPECT_EQ(BackupStamp(Now()), "2026_01_02_09_05_03");
    EXPECT_EQ(GBackUpDB("", dir.Path().c_str(), 1, nullptr), -1);
    // Three backups in the 08 hour; a lone one in the 07 hour; another data
    // space whose name contains this one's.
    Touch("2026_01_02_08_01_00");
    Touch("2026_01_02_08_30_00");
    Touch("2026_01_02_08_59_00");
    Touch("2026_01_02_07_10_00");
    Touch("2026_01_02_08_02_00", "Test2");
    Touch("2026_01_02_08_03_00", "Test2");
    Touch("2026_01_02_08_04_00", "Test2");
    EXPECT_EQ(GBackUpDB("Test", dir.Path().c_str(), 0, nullptr), 0);
    EXPECT_TRUE(HasBackup("2026_01_02_09_05_03"));
    EXPECT_TRUE(HasBackup("2026_01_02_08_01_00")); // no pruning with flag 0

    int pumped = 0;
    TavloApplication app{[](void* c) { ++*static_cast<int*>(c); }, &pumped};
    EXPECT_EQ(GBackUpDB("Test", dir.Path().c_str(), 1, &app), 0);
    EXPECT_FALSE(HasBackup("2026_01_02_08_01_00"));
    EXPECT_FALSE(HasBackup("2026_01_02_08_30_00"));
    EXPECT_TRUE(HasBackup("2026_01_02_08_59_00"));
    EXPECT_TRUE(HasBackup("2026_01_02_07_10_00"));
    EXPECT_TRUE(HasBackup("2026_01_02_08_02_00", "Test2"));
    EXPECT_TRUE(HasBackup("2026_01_02_08_03_00", "Test2"));
    EXPECT_TRUE(HasBackup("2026_01_02_08_04_00", "Test2"));
    EXPECT_EQ(pumped, 4);
}

TEST_F(SaveBackupTest, DayMonthAndYearPasses)
{
    struct Case {
        TDateTime now;
        std::vector<std::string> before;
        std::vector<std::string> kept;
        std::vector<std::string> gone;
    } cases[] = {
        // 00:30: no hour pass; yesterday only among its hour-00 backups.
        {At(2026, 3, 10, 0, 30, 0),
         {"2026_03_09_00_05_00", "2026_03_09_00_20_00", "2026_03_09_00_40_00", "2026_03_09_15_00_00"},
         {"2026_03_09_00_40_00", "2026_03_09_15_00_00"},
         {"2026_03_09_00_05_00", "2026_03_09_00_20_00"}},
        // From 04:00 on yesterday keeps one backup.
        {At(2026, 3, 10, 5, 0, 0),
         {"2026_03_09_00_05_00", "2026_03_09_10_00_00", "2026_03_09_23_00_00"},
         {"2026_03_09_23_00_00"},
         {"2026_03_09_00_05_00", "2026_03_09_10_00_00"}},
        // A month back keeps one; days after the day seven days back are left alone.
        {At(2026, 3, 20, 12, 0, 0),
         {"2026_02_03_10_00_00", "2026_02_15_10_00_00", "2026_02_25_10_00_00"},
         {"2026_02_25_10_00_00"},
         {"2026_02_03_10_00_00", "2026_02_15_10_00_00"}},
        // In January the whole previous year goes down to one backup.
        {At(2026, 1, 20, 12, 0, 0),
         {"2025_02_01_10_00_00", "2025_07_01_10_00_00", "2025_12_30_10_00_00"},
         {"2025_12_30_10_00_00"},
         {"2025_02_01_10_00_00", "2025_07_01_10_00_00"}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        for (const auto& stamp : c.before) {
            ASSERT_TRUE(WriteFileAtomically(folder.File(stamp + "_Test_BlockRef.Dat"), "b"));
            ASSERT_TRUE(WriteFileAtomically(folder.File(stamp + "_Test_FieldRef.Dat"), "f"));
            ASSERT_TRUE(WriteFileAtomically(folder.File(stamp + "_Test_Checked.txt"), "m"));
        }
        PruneBackups(folder.Path(), "Test", c.now, nullptr);
        for (const auto& stamp : c.kept) {
            EXPECT_TRUE(FileExists(folder.File(stamp + "_Test_BlockRef.Dat"))) << stamp;
            EXPECT_TRUE(FileExists(folder.File(stamp + "_Test_Checked.txt"))) << stamp;
        }
        // A backup's mark, with its check value, goes with its files.
        for (const auto& stamp : c.gone) {
            EXPECT_FALSE(FileExists(folder.File(stamp + "_Test_FieldRef.Dat"))) << stamp;
            EXPECT_FALSE(FileExists(folder.File(stamp + "_Test_Checked.txt"))) << stamp;
        }
    }
}

TEST_F(SaveBackupTest, RestoreReplacesBothFilesOrNone)
{
    SetClock([] { return At(2026, 1, 2, 9, 5, 3); });
    EXPECT_EQ(GBackUpDB("Test", dir.Path().c_str(), 0, nullptr), 0);
    const std::string backupBlock = dir.File("2026_01_02_09_05_03_Test_BlockRef.Dat");
    const std::string backupField = dir.File("2026_01_02_09_05_03_Test_FieldRef.Dat");
    // Change the data space on disk, then restore.
    WriteSpace("Test", "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n");
    ASSERT_TRUE(LoadAlways(*DB(), "Test"));
    EXPECT_EQ(GDsCntPers("Test"), 2);
    EXPECT_EQ(GImpLoadBackUpFile("Test", backupBlock.c_str(), backupField.c_str()), 1);
    EXPECT_EQ(GDsCntPers("Test"), 1);

    // A missing backup file: -1, the current pair stays, and the data space
    // in memory is not read again (unsaved changes would be lost).
    WriteSpace("Test", "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n");
    EXPECT_EQ(GImpLoadBackUpFile("Test", backupBlock.c_str(), dir.File("missing").c_str()), -1);
    EXPECT_EQ(GDsCntPers("Test"), 1);
    // The data space and the backup, each with the mark of its check value.
    EXPECT_EQ(Files().size(), 6u);
    ASSERT_TRUE(LoadAlways(*DB(), "Test"));
    EXPECT_EQ(GDsCntPers("Test"), 2);
}
