/*
 * Tests deleting persons and editing family marriage data and notes on the data space "D", loaded
 * through the fixture's LoadSpace. Record gives the lines of one block as Loaded() holds them,
 * with the change stamp left out so that expected lists need no time.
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

class DeleteEditTest : public TLibraryTest {
protected:
    void Space(const std::string& text) { LoadSpace("D", text); }
    std::vector<std::string> Record(int32_t b)
    {
        const TSpace s = Loaded();
        // Without the change stamp.
        std::vector<std::string> out;
        bool inChange = false;
        // Every level-1 line decides anew whether lines are skipped. For example, "1 CHAN", "2
        // DATE x", "1 NAME K" keeps only "1 NAME K".
        for (const auto& line : RecordText(s, b)) {
            if (line[0] == '1')
                inChange = line == "1 CHAN";
            if (!inChange)
                out.push_back(line);
        }
        return out;
    }
};

} // namespace

TEST_F(DeleteEditTest, DeletingAPersonOnlyDeletesPersons)
{
    Space("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME V\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME K\n1 FAMC @F1@\n"
          "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n");
    const std::size_t lines = DB()->FieldIndex.size();
    // Blocks 0 (HEAD) and 3 (FAM) are not persons, and 77 is past the end. All three are refused
    // without removing a line.
    EXPECT_EQ(GDeletePerson("D", 0), -1);
    EXPECT_EQ(GDeletePerson("D", 3), -1);
    EXPECT_EQ(GDeletePerson("D", 77), -1);
    EXPECT_EQ(DB()->FieldIndex.size(), lines);
    EXPECT_EQ(DB()->BlockIndex[0].BlockName.view(), "HEAD");
    EXPECT_EQ(GDeletePerson("D", 1), 1);
    // The deleted person stays as a block renamed "INDI-", so the block numbers of the other
    // records do not shift.
    EXPECT_EQ(DB()->BlockIndex[1].BlockName.view(), "INDI-");
    // The family loses its HUSB line to the deleted person, while the child's record keeps its
    // lines.
    EXPECT_EQ(Record(3), (std::vector<std::string>{"1 CHIL @I2@"}));
    EXPECT_EQ(Record(2), (std::vector<std::string>{"1 NAME K", "1 FAMC @F1@"}));
    // With block 1 deleted, the first person is now block 2.
    EXPECT_EQ(GDsFirstPersID("D"), 2);
    EXPECT_EQ(GIsDBChanged("D"), -1);
}

TEST_F(DeleteEditTest, MarriageDataKeepsSourcesAndLongPlaces)
{
    Space("0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n1 MARR\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE 4\n1 NOTE alt\n");
    const std::string longPlace(150, 'p');
    // The date 01.05.1900 is written as "01 MAY 1900". Of the 150-character place, 80 characters
    // go in PLAC and 70 in CONC. The last argument, 2, becomes "_FAMORD 2", and the existing SOUR
    // with its PAGE is kept after the new lines.
    EXPECT_EQ(GChangeFamMarriedData("D", 1, "01.05.1900", longPlace.c_str(), "", "", "", "", 2), 0);
    EXPECT_EQ(GChangeFamMarriedData("D", 1, "01.05.1900", longPlace.c_str(), "", "", "", "", 2), 0);
    // The place whole, on in a CONC line; written twice, it is there once.
    EXPECT_EQ(Record(1), (std::vector<std::string>{"1 NOTE alt", "1 MARR", "2 DATE 01 MAY 1900",
                                                   "2 PLAC " + longPlace.substr(0, 80), "3 CONC " + longPlace.substr(80),
                                                   "2 DATE", "2 PLAC", "2 SOUR @S1@", "3 PAGE 4", "1 DIV",
                                                   "1 _FAMORD 2"}));
    // Family 0 is refused.
    EXPECT_EQ(GChangeFamMarriedData("D", 0, "", "", "", "", "", "", 0), -1);
    EXPECT_EQ(GChangeFamNote("D", 1, "neu"), 0);
    // After the note change, MARR leads the record, so the NOTE line no longer comes first.
    EXPECT_EQ(Record(1).front(), "1 MARR");
    EXPECT_EQ(GChangeFamNote("D", 0, "neu"), -1);
}
