// Rewriting a group keeps what the editors do not write.
#include "store/line_editing.h"
#include "store/person_edits.h"
#include "store/person_family_records.h"
#include "store/person_query.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Lines = std::vector<std::string>;

// Holds a space built from GEDCOM text and the work line the editors write through; rec() is
// record 0, which these texts make the edited record.
struct Rewrite {
    TSpace s;
    TFieldRef work = EmptyFieldRef();
    explicit Rewrite(const std::string& text) : s(BuildSpace(text)) {}
    TBlockRef& rec() { return s.BlockIndex[0]; }
};

} // namespace

TEST(GroupRewrite, KeepsCitationsNotesAndDeeperLinesOfWrittenLines)
{
    // The group stays where it stood.
    Rewrite r("0 @I1@ INDI\n1 BIRT\n2 DATE 1900\n3 _QUAL x\n2 PLAC Kiel\n3 MAP\n4 LATI N54\n2 SOUR @S1@\n3 PAGE 12\n"
              "2 NOTE im Haus\n1 SEX M\n");
    // ReplaceFieldGroup2 rewrites BIRT with a DATE and a PLAC value: _QUAL under DATE, MAP and
    // LATI under PLAC, the cited page and the NOTE all stay, and BIRT stays ahead of SEX.
    ReplaceFieldGroup2(r.s.BlockIndex, r.s.FieldIndex, r.s.BlockIDX, r.rec(), r.work, "BIRT", "", "DATE", "1901",
                       "PLAC", "Kiel");
    EXPECT_EQ(RecordText(r.s, 0), (Lines{"1 BIRT", "2 DATE 1901", "3 _QUAL x", "2 PLAC Kiel", "3 MAP", "4 LATI N54",
                                         "2 SOUR @S1@", "3 PAGE 12", "2 NOTE im Haus", "1 SEX M"}));
    // An emptied date goes, and what hung below it with it.
    ReplaceFieldGroup2(r.s.BlockIndex, r.s.FieldIndex, r.s.BlockIDX, r.rec(), r.work, "BIRT", "", "DATE", "",
                       "PLAC", "Kiel");
    // An empty date drops the DATE line with its _QUAL line, and the other lines keep their order.
    EXPECT_EQ(RecordText(r.s, 0), (Lines{"1 BIRT", "2 PLAC Kiel", "3 MAP", "4 LATI N54", "2 SOUR @S1@", "3 PAGE 12",
                                         "2 NOTE im Haus", "1 SEX M"}));
}

TEST(GroupRewrite, NameGroupReplacesEveryNamePartTheEditorKnows)
{
    Rewrite r("0 @I1@ INDI\n1 NAME Anna /Berg/\n2 GIVN Anna\n2 SURN Berg\n2 NICK Anni\n2 _GERN Anna\n2 SOUR @S2@\n"
              "2 _MARNM Schulz\n");
    // The first item is the level-1 NAME line and the rest level-2 parts; in the result NICK and
    // _GERN vanish too, while the citation and _MARNM follow the new parts.
    const TAnything items[] = {{"NAME", "Anna /Berg/"}, {"SURN", "Berg"}, {"GIVN", "Anna"}, {"_RUFNAME", "Anna"}};
    ReplaceFieldGroup(r.s.BlockIndex, r.s.FieldIndex, r.s.BlockIDX, r.rec(), r.work, items);
    EXPECT_EQ(RecordText(r.s, 0), (Lines{"1 NAME Anna /Berg/", "2 SURN Berg", "2 GIVN Anna", "2 _RUFNAME Anna",
                                         "2 SOUR @S2@", "2 _MARNM Schulz"}));
}

TEST(GroupRewrite, MarriageGroupKeepsItsSourcesAndTextsReplaceContinuations)
{
    Rewrite r("0 @F1@ FAM\n1 MARR\n2 DATE 1900\n2 PLAC Kiel\n2 DATE 1901\n2 PLAC Bonn\n3 MAP\n2 SOUR @S1@\n"
              "1 NOTE alt\n2 CONT zweite Zeile\n2 SOUR @S3@\n");
    // ReplaceFieldGroup4 gives each sub-item a level; the second date changes from 1901 to 1902,
    // and MAP under the second PLAC and the citation survive.
    ReplaceFieldGroup4(r.s.BlockIndex, r.s.FieldIndex, r.s.BlockIDX, r.rec(), r.work, "MARR", "", "DATE", 2, "1900",
                       "PLAC", 2, "Kiel", "DATE", 2, "1902", "PLAC", 2, "Bonn");
    // Replacing NOTE drops both the CONT line and the SOUR citation under the old note, leaving
    // one bare NOTE line.
    ReplaceFieldText(r.s.BlockIndex, r.s.FieldIndex, r.s.BlockIDX, r.rec(), r.work, "NOTE", "neu");
    EXPECT_EQ(RecordText(r.s, 0), (Lines{"1 MARR", "2 DATE 1900", "2 PLAC Kiel", "2 DATE 1902", "2 PLAC Bonn",
                                         "3 MAP", "2 SOUR @S1@", "1 NOTE neu"}));
}

TEST(GroupRewrite, DeletedPersonsLinkLeavesWithItsSubLines)
{
    Rewrite r("0 @F1@ FAM\n1 MARR\n1 CHIL @I2@\n2 _FREL Natural\n1 NOTE n\n");
    // Appends an INDI block for @I2@, so the unlink below finds the CHIL line pointing to it.
    r.s.BlockIndex.push_back(MakeBlock("INDI", "@I2@", -1));
    UnlinkPersonFromFamily(r.s.BlockIndex, r.s.FieldIndex, 0, "@I2@");
    // The CHIL line goes with its _FREL sub-line, and the other family lines keep their order.
    EXPECT_EQ(RecordText(r.s, 0), (Lines{"1 MARR", "1 NOTE n"}));
    // An empty identifier matches nothing.
    UnlinkPersonFromFamily(r.s.BlockIndex, r.s.FieldIndex, 0, "");
    EXPECT_EQ(RecordText(r.s, 0), (Lines{"1 MARR", "1 NOTE n"}));
}

TEST(GroupRewrite, TitleReligionAndOccupationKeepTheirSubLines)
{
    // The old value's continuation lines go; dates, places, citations with
    // their pages and notes stay below the new text, the group where it stood.
    for (const char* tag : {"OCCU", "RELI", "TITL"}) {
        // Each tag runs on a fresh record, and the trace names the tag in any failure.
        SCOPED_TRACE(tag);
        const std::string t = tag;
        Rewrite r("0 @I1@ INDI\n1 " + t + " Bauer\n2 CONC meister\n2 DATE 1880\n2 PLAC Kiel\n2 SOUR @S1@\n3 PAGE 4\n"
                  "2 NOTE im Dorf\n1 SEX M\n");
        // ReplaceFieldTextGroup drops the old value's CONC line but keeps DATE, PLAC, the citation
        // with its page and the NOTE under the new text.
        ReplaceFieldTextGroup(r.s.BlockIndex, r.s.FieldIndex, r.s.BlockIDX, r.rec(), r.work, tag, "Landwirt");
        EXPECT_EQ(RecordText(r.s, 0), (Lines{"1 " + t + " Landwirt", "2 DATE 1880", "2 PLAC Kiel", "2 SOUR @S1@",
                                             "3 PAGE 4", "2 NOTE im Dorf", "1 SEX M"}));
        // Emptied, the tag line stays for what hangs below it.
        ReplaceFieldTextGroup(r.s.BlockIndex, r.s.FieldIndex, r.s.BlockIDX, r.rec(), r.work, tag, " ");
        // A value of one blank leaves the tag line without a value instead of removing the group.
        EXPECT_EQ(RecordText(r.s, 0), (Lines{"1 " + t, "2 DATE 1880", "2 PLAC Kiel", "2 SOUR @S1@", "3 PAGE 4",
                                             "2 NOTE im Dorf", "1 SEX M"}));
    }
}

TEST(GroupRewrite, PersonChangeKeepsTheOccupationsSubLines)
{
    Rewrite r("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 OCCU Bauer\n2 DATE 1880\n2 PLAC Kiel\n2 SOUR @S1@\n"
              "3 PAGE 4\n2 NOTE im Dorf\n");
    std::vector<std::string> t;
    // Record 1, since HEAD is record 0; GetPersByID fills t with the person's fields indexed by
    // the pi constants.
    ASSERT_EQ(GetPersByID(t, r.s.BlockIndex, r.s.FieldIndex, 1), 0);
    t[piOccupation] = "Landwirt";
    t[piChangeDate] = "1 JAN 2024";
    t[piChangeTime] = "";
    // Writing t back keeps the OCCU sub-lines and adds a CHAN group with the given date; the empty
    // time gives no TIME line.
    ASSERT_EQ(ChangePerson(r.s.BlockIndex, r.s.FieldIndex, r.s.BlockIDX, 1, 0, t), 0);
    EXPECT_EQ(RecordText(r.s, 1), (Lines{"1 NAME Jan /Smit/", "1 OCCU Landwirt", "2 DATE 1880", "2 PLAC Kiel",
                                         "2 SOUR @S1@", "3 PAGE 4", "2 NOTE im Dorf", "1 CHAN", "2 DATE 1 JAN 2024"}));
}
