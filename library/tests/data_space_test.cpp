/*
 * Tests how data spaces are created, have their header changed and are selected, all through the
 * exported G functions on the TLibraryTest fixture, which supplies the folder, DB() and Library().
 * Reply turns any exported getter that fills a char buffer into a std::string, and At builds a
 * TDateTime from calendar fields. The tests check three things: creating a space over existing
 * files empties it, a header rewrite cannot turn an earlier change state back, and selecting a
 * space written by a newer version locks it read-only until another space is selected.
 */
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "core/version_numbers.h"
#include "library/export_frame.h"
#include "library/space_files.h"
#include "library/tavlo_exports.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class DataSpaceTest : public TLibraryTest {
protected:
    // The zeroed buffer makes a getter that writes nothing read as an empty string. The getter's
    // own result is ignored, so the string ends at the first NUL.
    std::string Reply(int32_t (*f)(const char*, char*, int32_t), const char* space)
    {
        char buf[1024] = {};
        f(space, buf, sizeof buf);
        return buf;
    }
};

TDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    // Adds the encoded date part and the encoded time part into one value. For example, At(2024,
    // 1, 31, 14, 30, 5) reads back through GDsGetTm as 20240131143005.
    TDateTime date = 0, time = 0;
    TryEncodeDate(y, mo, d, date);
    TryEncodeTime(h, mi, s, 0, time);
    return date + time;
}

} // namespace

TEST_F(DataSpaceTest, CreateGivesAFreshHeaderAndCountsAsUnchanged)
{
    // Fixing the clock makes the stamp that GDsCreate writes predictable.
    SetClock([] { return At(2024, 1, 31, 14, 30, 5); });
    // Files with two persons already exist under this name, and the person count of 0 shows that
    // GDsCreate replaces them.
    WriteSpace("Muster", "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n");
    ASSERT_EQ(GDsCreate("Muster", "Meine Ahnen", "Hans Meier", "Weg 1", "Notiz"), 0);
    EXPECT_EQ(GDsCntPers("Muster"), 0);
    EXPECT_EQ(GIsDBChanged("Muster"), 1);
    EXPECT_EQ(Reply(GDsGetTitle, "Muster"), "Meine Ahnen");
    EXPECT_EQ(Reply(GDsGetTm, "Muster"), "20240131143005");
    EXPECT_EQ(Reply(GDsGetSour, "Muster"),
              "Tavlo\nTavlo - Database\n" + ProgramVersionInfo().FileVersion + "\nTavlo-Projekt");
    EXPECT_EQ(Reply(GDsGetSubMitterNote, "Muster"), "Notiz\n");
    // The files stay empty until the data space is saved.
    EXPECT_EQ(FileSizeOf(BlockFilePath(dir.Path(), "Muster")), 0);
    // After the save, GDsSelect reads the header back from the files rather than from memory.
    EXPECT_EQ(GSaveDB("Muster", dir.Path().c_str(), "Muster"), 0);
    EXPECT_EQ(GDsSelect("Muster"), 1);
    EXPECT_EQ(Reply(GDsGetTitle, "Muster"), "Meine Ahnen");
    // Names that cannot be data spaces.
    EXPECT_EQ(GDsCreate("a_b", "", "", "", ""), -1);
    EXPECT_EQ(GDsCreate("../x", "", "", "", ""), -1);
    // Refused because "Muster" already exists and the names differ only in letter case.
    EXPECT_EQ(GDsCreate("MUSTER", "", "", "", ""), -1);
}

TEST_F(DataSpaceTest, HeaderRewriteNeverHidesEarlierChanges)
{
    ASSERT_EQ(GDsCreate("Test", "T", "", "", ""), 0);
    EXPECT_EQ(GDsChangeHead("Test", "Neu", "", "", "", At(2024, 2, 1, 8, 0, 0), 1), 0);
    EXPECT_EQ(GIsDBChanged("Test"), 1);
    EXPECT_EQ(Reply(GDsGetTitle, "Test"), "Neu");
    // Adds a line entry directly, bypassing the exported calls, so the space counts as changed
    // with result -1.
    DB()->FieldIndex.push_back(EmptyFieldRef());
    EXPECT_EQ(GIsDBChanged("Test"), -1);
    // Neither a new header time nor a header rewrite with the same values sets the change state
    // back to 1.
    EXPECT_EQ(GDsChangeHeadTime("Test", At(2024, 2, 1, 9, 0, 0)), 0);
    EXPECT_EQ(GIsDBChanged("Test"), -1);
    EXPECT_EQ(GDsChangeHead("Test", "Neu", "", "", "", At(2024, 2, 1, 8, 0, 0), 1), 0);
    EXPECT_EQ(GIsDBChanged("Test"), -1);
}

TEST_F(DataSpaceTest, SelectLocksSpacesOfNewerVersions)
{
    const std::string head = "0 HEAD\n1 SOUR Tavlo\n2 NAME Tavlo - Database\n2 VERS ";
    WriteSpace("Neu", head + "7.10.0.0\n0 @I1@ INDI\n");
    // The versions are compared part by part as numbers: 7.10 is newer than 7.2, although as text
    // "7.10" sorts before "7.2".
    WriteSpace("Alt", head + "7.2.0.0\n0 @I1@ INDI\n");
    WriteSpace("Fremd", "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n");
    EXPECT_EQ(GDsSelect("Alt"), 1);
    EXPECT_EQ(GDsSelect("Fremd"), 1);
    // The high bit marks the lock, while the low bit still reports a successful select.
    EXPECT_EQ(GDsSelect("Neu"), static_cast<int32_t>(0x80000001u));
    EXPECT_TRUE(Library().SpaceIsReadOnly);
    char buf[16] = "untouched";
    // On a locked space, getters return -1 and leave the caller's buffer as it was.
    EXPECT_EQ(GDsGetTitle("Neu", buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(GDsCntPers("Neu"), -1);
    // Selecting another data space clears the lock; a missing one changes nothing.
    EXPECT_EQ(GDsSelect("Alt"), 1);
    EXPECT_FALSE(Library().SpaceIsReadOnly);
    // A select that fails keeps the space that was loaded before.
    EXPECT_EQ(GDsSelect("Fehlt"), -1);
    EXPECT_EQ(DB()->SpaceName, "Alt");
}
