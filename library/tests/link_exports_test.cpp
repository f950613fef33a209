/*
 * Checks the exports that link persons and families on a small data space loaded anew before each
 * test: persons 1 to 4 and family 5, as numbered beside the text. Results are read back as a
 * record's lines without its change stamp.
 */
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/block_index.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class LinkExportsTest : public TLibraryTest {
protected:
    void SetUp() override
    {
        TLibraryTest::SetUp();
        LoadSpace("K", "0 HEAD\n1 CHAR UTF-8\n"
                       "0 @I1@ INDI\n1 NAME Vater /X/\n1 SEX M\n1 FAMS @F1@\n" // 1
                       "0 @I2@ INDI\n1 NAME Kind /X/\n"                        // 2
                       "0 @I3@ INDI\n1 NAME Mutter /Y/\n1 SEX F\n"             // 3
                       "0 @I4@ INDI\n1 NAME Neu /Z/\n1 SEX X\n"                // 4
                       "0 @F1@ FAM\n1 HUSB @I1@\n");                           // 5
    }
    std::vector<std::string> Record(const char* xref)
    {
        const TSpace s = Loaded();
        std::vector<std::string> out;
        // Any line holding CHAN, DATE or TIME is dropped, because the edits stamp a record with
        // the current time.
        for (const auto& line : RecordText(s, FindBlockByXref(s.BlockIDX, xref)))
            if (line.find("CHAN") == std::string::npos && line.find("DATE") == std::string::npos &&
                line.find("TIME") == std::string::npos)
                out.push_back(line);
        return out;
    }
};

} // namespace

TEST_F(LinkExportsTest, ParentsSpousesAndTheSwap)
{
    // Works while locked; a wife-less family of the father takes the child.
    Library().SpaceIsReadOnly = true;
    EXPECT_EQ(GAssignParentToPerson("K", 2, 1, 0, "M"), 0);
    Library().SpaceIsReadOnly = false;
    EXPECT_EQ(Record("@F1@"), (std::vector<std::string>{"1 HUSB @I1@", "1 CHIL @I2@"}));
    EXPECT_EQ(Record("@I2@"), (std::vector<std::string>{"1 NAME Kind /X/", "1 FAMC @F1@"}));
    // The mother joins the child's family.
    EXPECT_EQ(GAssignParentToPerson("K", 2, 3, 0, "F"), 0);
    EXPECT_EQ(Record("@F1@"), (std::vector<std::string>{"1 HUSB @I1@", "1 CHIL @I2@", "1 WIFE @I3@"}));
    // Sex "X": -1 for a parent or spouse, 0 without change for a replacement.
    const std::size_t lines = DB()->FieldIndex.size();
    EXPECT_EQ(GAssignParentToPerson("K", 2, 4, 0, "X"), -1);
    EXPECT_EQ(GAssignSpouseToPerson("K", 1, 4, "X"), -1);
    EXPECT_EQ(GReplaceSpouseOfPerson("K", 5, 0, 4), 0);
    EXPECT_EQ(DB()->FieldIndex.size(), lines);
    // Swapping twice restores the roles.
    EXPECT_EQ(GChangeSpouses("K", 1, 3), 0);
    // The swap exchanges the HUSB and WIFE tags in place; the lines keep their order.
    EXPECT_EQ(Record("@F1@"), (std::vector<std::string>{"1 WIFE @I1@", "1 CHIL @I2@", "1 HUSB @I3@"}));
    EXPECT_EQ(GChangeSpouses("K", 3, 1), 0);
    EXPECT_EQ(Record("@F1@"), (std::vector<std::string>{"1 HUSB @I1@", "1 CHIL @I2@", "1 WIFE @I3@"}));
    // Persons 2 and 4 are not the spouses of one family, so nothing is swapped.
    EXPECT_EQ(GChangeSpouses("K", 2, 4), -1);
    // A new spouse gets a new family; the markers know it.
    EXPECT_EQ(GAssignSpouseToPerson("K", 4, 3, "F"), 0);
    // Person 4, sex X, is written as HUSB opposite the wife given as F; the new record begins with
    // an empty NOTE line.
    EXPECT_EQ(Record("@F2@"), (std::vector<std::string>{"1 NOTE", "1 HUSB @I4@", "1 WIFE @I3@"}));
    EXPECT_EQ(GDsFirstFamID("K"), 5);
}

TEST_F(LinkExportsTest, RemovingASpouseOnlyFromAFamily)
{
    // Record 1 is a person, not a family: refused, and the father keeps his three lines, FAMS
    // included.
    EXPECT_EQ(GRemoveSpouseFromPerson("K", 1, 0), -1);
    EXPECT_EQ(Record("@I1@").size(), 3u);
    // Here 1 means unchanged and -1 changed.
    EXPECT_EQ(GIsDBChanged("K"), 1);
    EXPECT_EQ(GRemoveSpouseFromPerson("K", 5, 0), 0);
    EXPECT_EQ(GIsDBChanged("K"), -1);
    // Removing the only spouse empties family 5: its record name is cleared, the husband's FAMS
    // goes, and with no family left the first family id is 0.
    EXPECT_EQ(DB()->BlockIndex[5].BlockName.view(), "");
    EXPECT_EQ(Record("@I1@"), (std::vector<std::string>{"1 NAME Vater /X/", "1 SEX M"}));
    EXPECT_EQ(GDsFirstFamID("K"), 0);
}
