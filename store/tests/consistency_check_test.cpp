#include "store/consistency_check.h"

#include "core/messages.h"
#include "core/parallel_slices.h"
#include "store/block_index.h"
#include "store/line_editing.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Lines = std::vector<std::string>;

// Records the messages shown while it lives.
class MessageRecorder {
public:
    MessageRecorder()
    {
        SetMessageSink([this](const std::string& text) { Messages.push_back(text); });
    }
    ~MessageRecorder() { SetMessageSink(nullptr); }
    std::vector<std::string> Messages;
};

int32_t Check(TSpace& s)
{
    return CheckDatabase(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.LastPersBlock,
                         s.FirstFamBlock);
}

// A person whose chain has n lines, the last a FAMS link to a record that is
// no family: the link is blanked exactly when the person is checked.
std::string LongPerson(const char* xref, int n)
{
    std::string text = std::string("0 ") + xref + " INDI\n";
    for (int i = 1; i < n; ++i)
        text += "1 NOTE x\n";
    text += "1 FAMS @X404@\n";
    return text;
}

// The check reads the data space on several threads first; every case runs
// with that scan on one thread and cut into many slices.
class CheckDatabaseScan : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { SetSlicesForced(GetParam()); }
    void TearDown() override { SetSlicesForced(false); }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Threads, CheckDatabaseScan, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Sliced") : std::string("OneThread");
                         });

// One family at a time, named by no person: it goes exactly when none of its
// own member lines names a person and it carries no line of data. What a
// file of another program or the editor leaves in a family without meaning
// (a change stamp, empty lines, the order number 0, links to records that
// say nothing) is no data.
TEST_P(CheckDatabaseScan, AFamilyWithAnyLineOfDataStaysAnEmptyOneGoes)
{
    struct Case {
        const char* Lines;
        bool Kept;
    };
    const Case cases[] = {
        {"1 HUSB @I1@\n", true},                                   // a member
        {"1 HUSB @I77@\n1 CHIL @I78@\n2 PEDI birth\n1 NOTE\n", false}, // members not in the file, empty note
        {"1 CHAN\n2 DATE 11 OCT 2015\n3 TIME 13:41:30\n", false},  // a change stamp alone
        {"1 _FAMORD 0\n1 DIV\n1 MARR\n2 DATE\n2 PLAC\n1 NOTE\n", false}, // what the editor leaves
        {"1 OBJE @O2@\n", false},                                  // a picture record without anything
        {"1 MARR\n2 DATE 1 MAY 1900\n", true},
        {"1 MARR  \n", true},                                      // an event read without anything below
        {"1 DIV Y\n", true},
        {"1 FACT Hof\n2 TYPE Besitz\n", true},
        {"1 EVEN\n2 TYPE Verlobung\n", true},
        {"1 SLGS\n2 DATE 1 JAN 1950\n2 TEMP SLAKE\n", true},
        {"1 _FAMORD 2\n", true},
        {"1 NOTE married in secret\n", true},
        {"1 NOTE\n2 CONT zweite Zeile\n", true},
        {"1 NOTE @N1@\n", true},
        {"1 NOTE @N404@\n", true}, // a note the file did not hold goes out again as it came
        {"1 SOUR @S1@\n", true},
        {"1 SOUR @S404@\n", true},
        {"1 SOUR Kirchenbuch Hamburg\n", true},
        {"1 OBJE @O1@\n", true},
        {"1 OBJE\n2 FILE bild.jpg\n", true},
        {"1 _UID 0815\n", true},
        {"1 CHAN\n2 DATE 1 JAN 2000\n1 RIN 17\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lines);
        TSpace s = BuildSpace(std::string("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Kopf/\n0 @F1@ FAM\n") +
                              c.Lines +
                              "0 @S1@ SOUR\n1 ABBR KB\n0 @O1@ OBJE\n1 FILE\n2 TITL Hochzeit\n0 @O2@ OBJE\n1 FILE\n"
                              "0 @N1@ NOTE\n1 CONT Text\n");
        const Lines lines = RecordText(s, 2);
        const bool member = CheckFamilyMembers(2, s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock);
        EXPECT_EQ(FamilyHasNoData(2, s.BlockIndex, s.FieldIndex, s.BlockIDX), member || !c.Kept);
        TCheckRepairs repairs;
        EXPECT_TRUE(CheckDatabaseToEnd(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.LastPersBlock,
                                       s.FirstFamBlock, &repairs));
        EXPECT_EQ(s.BlockIndex[2].BlockName.view(), c.Kept ? "FAM" : "");
        EXPECT_EQ(repairs.Families, c.Kept ? 0 : 1);
        EXPECT_EQ(repairs.Links, 0);
        // A family's lines stay whatever the verdict.
        EXPECT_EQ(RecordText(s, 2), lines);
    }
}

// A person's FAMS or FAMC line makes the person a member of the family it
// names, whatever the family's own lines say; a link to a family the data
// space never held stays as the file gave it; a link to a record of another
// kind goes. A deleted person names nobody.
TEST_P(CheckDatabaseScan, PersonsKeepTheirFamiliesAndLinksToNowhere)
{
    TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n"
                          "0 @I1@ INDI\n1 FAMS @F1@\n1 FAMC @F2@\n1 FAMS @F99@\n1 FAMS @S1@\n2 _PRIM Y\n1 FAMC @I2@\n"
                          "1 BIRT\n"
                          "0 @I2@ INDI\n1 NAME Otto /Kopf/\n1 FAMC @F98@\n"
                          "0 @I3@ INDI-\n1 FAMS @F3@\n"
                          "0 @F1@ FAM\n"                                 // named by I1 only
                          "0 @F2@ FAM\n1 HUSB @I77@\n1 CHIL @I78@\n1 NOTE\n" // its own members not in the file
                          "0 @F3@ FAM\n1 NOTE\n"                          // named by a deleted person only
                          "0 @F4@ FAM\n1 CHAN\n2 DATE 1 JAN 2000\n"       // named by nobody
                          "0 @S1@ SOUR\n1 ABBR KB\n");
    const std::size_t lines = s.FieldIndex.size();
    MessageRecorder messages;
    TCheckRepairs repairs;
    EXPECT_TRUE(CheckDatabaseToEnd(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.LastPersBlock,
                                   s.FirstFamBlock, &repairs));
    EXPECT_TRUE(messages.Messages.empty());
    EXPECT_EQ(s.FieldIndex.size(), lines); // nothing appended, not even a change stamp
    EXPECT_EQ(repairs.Families, 2);
    EXPECT_EQ(repairs.Links, 2);
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 FAMS @F1@", "1 FAMC @F2@", "1 FAMS @F99@", "1 BIRT"}));
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 NAME Otto /Kopf/", "1 FAMC @F98@"}));
    std::vector<std::string> tags;
    for (int32_t b = 4; b <= 7; ++b)
        tags.push_back(s.BlockIndex[static_cast<std::size_t>(b)].BlockName.str() + " " +
                       s.BlockIndex[static_cast<std::size_t>(b)].Adress.str());
    EXPECT_EQ(tags, (Lines{"FAM @F1@", "FAM @F2@", " ", " "}));
    // A blanked family keeps its lines and its index entry.
    EXPECT_EQ(RecordText(s, 6), (Lines{"1 NOTE"}));
    EXPECT_EQ(FindBlockByXref(s.BlockIDX, "@F3@"), 6);

    // What the check leaves, it leaves again.
    const Lines person = RecordText(s, 1);
    EXPECT_TRUE(CheckDatabaseToEnd(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.LastPersBlock,
                                   s.FirstFamBlock, &repairs));
    EXPECT_EQ(repairs.Families, 0);
    EXPECT_EQ(repairs.Links, 0);
    EXPECT_EQ(RecordText(s, 1), person);
    EXPECT_EQ(CountFamilyRecords(s.BlockIndex, s.FirstFamBlock), 2);
}

TEST_P(CheckDatabaseScan, OnlyTheRangesOfTheLastLoadAreChecked)
{
    TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n"
                          "0 @F1@ FAM\n1 NOTE\n"              // before the first family marker
                          "0 @I1@ INDI\n1 FAMS @S9@\n"          // before the first person marker
                          "0 @I2@ INDI\n1 FAMS @S9@\n"
                          "0 @F2@ FAM\n1 NOTE\n"
                          "0 @I3@ INDI\n1 FAMS @S9@\n"          // after the last person marker
                          "0 @S9@ SOUR\n1 ABBR KB\n");
    s.FirstFamBlock = 4;
    s.FirstPersBlock = 3;
    s.LastPersBlock = 3;
    EXPECT_EQ(Check(s), 0);
    EXPECT_EQ(s.BlockIndex[1].BlockName.view(), "FAM");
    EXPECT_TRUE(s.BlockIndex[4].BlockName.empty());
    EXPECT_EQ(RecordText(s, 2), Lines{"1 FAMS @S9@"});
    EXPECT_TRUE(RecordText(s, 3).empty());
    EXPECT_EQ(RecordText(s, 5), Lines{"1 FAMS @S9@"});
}

TEST_P(CheckDatabaseScan, FiftyThousandLinesPassOneMoreStopsTheCheckWithTheMessage)
{
    const std::string tail = "0 @I2@ INDI\n1 FAMS @X404@\n0 @F1@ FAM\n1 NOTE\n0 @X404@ SOUR\n1 ABBR KB\n";
    {
        TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n" + LongPerson("@I1@", 50000) + tail);
        MessageRecorder messages;
        EXPECT_EQ(Check(s), 0);
        EXPECT_TRUE(messages.Messages.empty());
        EXPECT_EQ(RecordText(s, 1).size(), 49999u); // the FAMS link was reached and blanked
        EXPECT_TRUE(RecordText(s, 2).empty());
    }
    {
        TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n" + LongPerson("@I1@", 50001) + tail);
        MessageRecorder messages;
        EXPECT_EQ(Check(s), 0);
        EXPECT_EQ(messages.Messages, Lines{"Fehler bei der Überprüfung der Datenbank gefunden! Bitte setzten Sie sich "
                                           "mit der Firma Quornlab in Verbindung."});
        // The long person's link was not reached, the next person not checked;
        // the family blanked before stays blanked.
        EXPECT_EQ(RecordText(s, 1).back(), "1 FAMS @X404@");
        EXPECT_EQ(RecordText(s, 2), Lines{"1 FAMS @X404@"});
        EXPECT_TRUE(s.BlockIndex[3].BlockName.empty());
    }
}

TEST_P(CheckDatabaseScan, ChainRunningInACircleStopsTheCheckWithTheMessage)
{
    TSpace s = BuildSpace("0 HEAD\n1 NOTE h\n0 @I1@ INDI\n1 NOTE a\n1 NOTE b\n0 @I2@ INDI\n1 FAMS @F404@\n");
    s.FieldIndex[2].NextID = 1; // "b" leads back to "a"
    MessageRecorder messages;
    EXPECT_EQ(Check(s), 0);
    EXPECT_EQ(messages.Messages, Lines{CheckDatabaseErrorMessage});
    EXPECT_EQ(RecordText(s, 2), Lines{"1 FAMS @F404@"});
}

TEST_P(CheckDatabaseScan, AFamilyWhoseOnlyDataIsALinkToAFamilyEmptiedInTheCheckGoesToo)
{
    // @F1@ cites the empty family @F2@: a link the export leaves out once
    // @F2@ is gone, so @F1@ carries nothing then and goes too, although it
    // had a line of data when the check began. Persons on either side of an
    // unsound one keep their lines.
    TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n"
                          "0 @I1@ INDI\n1 FAMS @F3@\n"
                          "0 @I2@ INDI\n1 FAMS @S1@\n1 NOTE n\n"
                          "0 @I3@ INDI\n1 FAMC @F3@\n"
                          "0 @F1@ FAM\n1 SOUR @F2@\n"
                          "0 @F2@ FAM\n1 NOTE\n"
                          "0 @F3@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"
                          "0 @S1@ SOUR\n1 ABBR KB\n");
    MessageRecorder messages;
    TCheckRepairs repairs;
    EXPECT_TRUE(CheckDatabaseToEnd(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.LastPersBlock,
                                   s.FirstFamBlock, &repairs));
    EXPECT_TRUE(messages.Messages.empty());
    EXPECT_EQ(repairs.Families, 2);
    EXPECT_TRUE(s.BlockIndex[4].BlockName.empty());
    EXPECT_TRUE(s.BlockIndex[5].BlockName.empty());
    EXPECT_EQ(s.BlockIndex[6].BlockName.view(), "FAM");
    EXPECT_EQ(RecordText(s, 1), Lines{"1 FAMS @F3@"});
    EXPECT_EQ(RecordText(s, 2), Lines{"1 NOTE n"});
    EXPECT_EQ(RecordText(s, 3), Lines{"1 FAMC @F3@"});
}

TEST_P(CheckDatabaseScan, OnlyAPersonIsAMemberAndAPersonBeginningAtLineZeroIsChecked)
{
    // The header has no lines, so the person's chain begins at line 0. The
    // family's links are empty (they would find the header, whose identifier
    // is empty too), or name a source, a deleted person and nothing; no
    // person names the family.
    TSpace s = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n1 FAMC @F9@\n1 FAMS @S1@\n1 NAME Anna /Kopf/\n"
                          "0 @F1@ FAM\n1 CHIL\n1 WIFE \n1 HUSB @S1@\n1 CHIL @I2@\n1 CHIL @I1@x\n"
                          "0 @I2@ INDI-\n1 NAME Gone /Away/\n"
                          "0 @S1@ SOUR\n1 TITL Kirchenbuch\n");
    ASSERT_EQ(s.BlockIndex[1].FieldID, 0);
    MessageRecorder messages;
    EXPECT_EQ(Check(s), 0);
    EXPECT_TRUE(messages.Messages.empty());
    EXPECT_TRUE(s.BlockIndex[2].BlockName.empty());
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 FAMC @F9@", "1 NAME Anna /Kopf/"}));
}

TEST_P(CheckDatabaseScan, APersonIsAMemberAlsoWhereASourceBeforeItHasItsIdentifier)
{
    TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n"
                          "0 @X1@ SOUR\n1 TITL Kirchenbuch\n"
                          "0 @X1@ INDI\n1 NAME Anna /Kopf/\n"
                          "0 @F1@ FAM\n1 WIFE @X1@\n");
    EXPECT_EQ(Check(s), 0);
    EXPECT_EQ(s.BlockIndex[3].BlockName.view(), "FAM");
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 NAME Anna /Kopf/"}));
}

TEST(DeleteFamily, BlanksTheRecordAndEveryLinkButKeepsItsLinesAndIndexEntry)
{
    TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n"
                          "0 @I1@ INDI\n1 FAMS @F1@\n2 NOTE under the link\n1 BIRT\n"
                          "0 @I2@ INDI\n1 FAMC @F1@\n1 NOTE @F1@ mentioned\n"
                          "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 MARR\n"
                          "0 @F2@ FAM\n1 HUSB @I1@\n");
    const std::size_t lines = s.FieldIndex.size();
    EXPECT_EQ(DeleteFamily(1, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0); // a person
    EXPECT_EQ(DeleteFamily(99, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(s.BlockIndex[1].BlockName.view(), "INDI");

    EXPECT_EQ(DeleteFamily(3, s.BlockIndex, s.FieldIndex, s.BlockIDX), 1);
    EXPECT_EQ(s.FieldIndex.size(), lines);
    EXPECT_TRUE(s.BlockIndex[3].BlockName.empty());
    EXPECT_TRUE(s.BlockIndex[3].Adress.empty());
    EXPECT_EQ(FindBlockByXref(s.BlockIDX, "@F1@"), 3);
    EXPECT_EQ(RecordText(s, 1), Lines{"1 BIRT"});
    EXPECT_EQ(RecordText(s, 2), Lines{"1 NOTE @F1@ mentioned"});
    EXPECT_EQ(RecordText(s, 3), (Lines{"1 HUSB @I1@", "1 CHIL @I2@", "1 MARR"}));
    EXPECT_EQ(DeleteFamily(3, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0); // already gone

    // A family without identifier is deleted without touching lines that
    // have no value.
    TSpace t = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 BIRT\n1 CHAN\n0 FAM\n1 MARR\n");
    EXPECT_EQ(DeleteFamily(2, t.BlockIndex, t.FieldIndex, t.BlockIDX), 1);
    EXPECT_EQ(RecordText(t, 1), (Lines{"1 BIRT", "1 CHAN"}));
    EXPECT_EQ(RecordText(t, 2), Lines{"1 MARR"});
}

TEST(CountPersonsAndFamilies, DeletedAndEmptiedRecordsDoNotCount)
{
    TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n"
                          "0 @I1@ INDI\n1 FAMS @F1@\n"
                          "0 @I2@ INDI-\n"
                          "0 @I3@ INDI\n1 FAMS @F3@\n"
                          "0 @F1@ FAM\n1 HUSB @I1@\n"
                          "0 @F2@ FAM\n1 HUSB @I404@\n"
                          "0 @F3@ FAM\n1 HUSB @I3@\n");
    EXPECT_EQ(CountPersons(s.BlockIndex, s.FirstPersBlock), 2);
    // The deletion takes the link to the family with it.
    DeleteFamily(6, s.BlockIndex, s.FieldIndex, s.BlockIDX);
    // The check inside the count empties family 5 (no member, no data).
    EXPECT_EQ(CountFamilies(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.LastPersBlock,
                            s.FirstFamBlock),
              1);
    EXPECT_TRUE(RecordText(s, 3).empty());
    TSpace empty = BuildSpace("0 HEAD\n");
    EXPECT_EQ(CountPersons(empty.BlockIndex, empty.FirstPersBlock), 0);
    EXPECT_EQ(CountFamilies(empty.BlockIndex, empty.FieldIndex, empty.BlockIDX, 0, 0, 0), 0);
}

TEST(ChangePlaces, RenamesExactlyMatchingPlaceLinesAtAnyLevel)
{
    TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n"
                          "0 @I1@ INDI\n1 BIRT\n2 PLAC Köln\n1 RESI\n2 PLAC köln\n1 NOTE Köln\n"
                          "0 @F1@ FAM\n1 MARR\n2 PLAC Köln\n3 PLAC Köln\n2 PLAC Köln \n");
    const std::size_t lines = s.FieldIndex.size();
    EXPECT_EQ(ChangePlaces(s.FieldIndex, "Köln", "Cologne"), 3);
    EXPECT_EQ(s.FieldIndex.size(), lines);
    EXPECT_EQ(SpaceText(s), "0 HEAD\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 BIRT\n2 PLAC Cologne\n1 RESI\n2 PLAC köln\n1 NOTE Köln\n"
                            "0 @F1@ FAM\n1 MARR\n2 PLAC Cologne\n3 PLAC Cologne\n2 PLAC Köln \n");
    EXPECT_EQ(ChangePlaces(s.FieldIndex, "KÖLN", "x"), 0);
}

// A place longer than a written line stands in CONC lines (the editor writes
// it so): the rename compares the whole value and writes the new name whole.
TEST(ChangePlaces, LongPlacesAreComparedAndWrittenWhole)
{
    const std::string oldPlace =
        "St Peter, Upper Slaughter near Bourton-on-the-Water, Eyford, Cotswold District, Gloucestershire, England";
    const std::string newPlace = "St Peter, Upper Slaughter, Gloucestershire, England, Vereinigtes Königreich "
                                 "(Kirchspiel Upper Slaughter mit Eyford)";
    TSpace s = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n1 BIRT\n2 PLAC " + oldPlace.substr(0, 79) + "\n3 CONC " + oldPlace.substr(79) +
                          "\n3 MAP\n1 DEAT\n2 PLAC " + oldPlace.substr(0, 79) + // the start alone is another place
                          "\n1 BURI\n2 PLAC " + oldPlace.substr(0, 60) + "\n3 CONC " + oldPlace.substr(60, 30) +
                          "\n3 CONC " + oldPlace.substr(90) + "\n");
    const std::string startOnly = "2 PLAC " + oldPlace.substr(0, 79);
    EXPECT_EQ(ChangePlaces(s.FieldIndex, oldPlace.substr(0, 79) + "x", "y"), 0);
    EXPECT_EQ(ChangePlaces(s.FieldIndex, oldPlace, newPlace), 2);
    const std::vector<std::string> text = RecordText(s, 1);
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text[0], "1 BIRT");
    std::string joined = text[1].substr(7);
    EXPECT_EQ(text[1].substr(0, 7), "2 PLAC ");
    EXPECT_LE(joined.size(), MaxWrittenValue);
    EXPECT_EQ(text[2].substr(0, 7), "3 CONC ");
    joined += text[2].substr(7);
    EXPECT_EQ(joined, newPlace);
    EXPECT_EQ(text[3], "3 MAP");
    EXPECT_EQ(text[5], startOnly);
    EXPECT_EQ(text[7].substr(0, 7) + text[8].substr(0, 7), "2 PLAC 3 CONC ");
    EXPECT_EQ(text[7].substr(7) + text[8].substr(7), newPlace);
    // Renamed back to a short name: one line again, no CONC line left.
    EXPECT_EQ(ChangePlaces(s.FieldIndex, newPlace, "Upper Slaughter"), 2);
    EXPECT_EQ(RecordText(s, 1), (std::vector<std::string>{"1 BIRT", "2 PLAC Upper Slaughter", "3 MAP", "1 DEAT",
                                                          startOnly, "1 BURI", "2 PLAC Upper Slaughter"}));
}
