#include "store/family_views.h"

#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Items = std::vector<std::string>;

// Record 1 is the family (or person) under test; sources follow.
const char* const kSources = "0 @S1@ SOUR\n1 ABBR KB\n1 TITL Kirchenbuch Bonn\n"
                             "0 @S2@ SOUR\n1 TITL Standesamt\n"
                             "0 @S3@ SOUR\n1 NOTE nothing to show\n"
                             "0 @N1@ NOTE\n1 CONT Erste Zeile\n2 CONC  weiter\n1 CONT Zweite Zeile\n"
                             "0 @O1@ OBJE\n1 CONT kein Text\n";

Items FamData(const std::string& famLines, int32_t withSources = 1, int32_t* result = nullptr)
{
    const TSpace s = BuildSpace("0 HEAD\n0 @F1@ FAM\n" + famLines + kSources);
    Items l;
    const int32_t r = GetFamData(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX, withSources);
    if (result)
        *result = r;
    return l;
}

std::string PersText(const std::string& persLines, int32_t withSources = 1)
{
    const TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n" + persLines + kSources);
    Items l;
    EXPECT_EQ(GetPersText(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX, withSources), 0);
    EXPECT_EQ(l.size(), 1u);
    return l.empty() ? "<none>" : l[0];
}

} // namespace

TEST(GetFamData, FamilyWithoutDataGivesNineEmptyItemsAndOrderZero)
{
    int32_t result = -2;
    EXPECT_EQ(FamData("1 HUSB @I1@\n", 1, &result), (Items{"", "", "", "", "", "", "0", "", "", ""}));
    EXPECT_EQ(result, 0);
}

TEST(GetFamData, MarriageSlotsFollowTheMarriages)
{
    struct Case {
        const char* lines;
        Items first4;
    };
    const Case cases[] = {
        // The program's own form: one MARR group with two marriages.
        {"1 MARR\n2 DATE 1 MAY 1900\n2 PLAC Bonn\n2 DATE 3 JUN 1920\n2 PLAC Köln\n",
         {"19000501", "Bonn", "19200603", "Köln"}},
        // The first marriage still empty: the second DATE/PLAC fill it.
        {"1 MARR\n2 DATE\n2 PLAC\n2 DATE 3 JUN 1920\n2 PLAC Köln\n", {"19200603", "Köln", "", ""}},
        // Two MARR events, as a GEDCOM file brings a second marriage: the
        // second is the second marriage, also with a place and no date.
        {"1 MARR\n2 DATE 1 MAY 1900\n2 PLAC Bonn\n1 MARR\n2 DATE 3 JUN 1920\n2 PLAC Köln\n",
         {"19000501", "Bonn", "19200603", "Köln"}},
        {"1 MARR\n2 DATE 1 MAY 1900\n2 PLAC Bonn\n1 MARR\n2 PLAC Köln\n", {"19000501", "Bonn", "", "Köln"}},
        {"1 MARR Y\n1 MARR\n2 DATE 1920\n", {"1920", "", "", ""}},
        // A marriage place without a date, in a file and as the editor stores
        // it (empty DATE lines), for either marriage.
        {"1 MARR\n2 PLAC Bonn\n", {"", "Bonn", "", ""}},
        {"1 MARR\n2 PLAC Bonn\n1 DIV\n2 DATE 1910\n", {"", "Bonn", "", ""}},
        {"1 MARR\n2 DATE\n2 PLAC Bonn\n2 DATE\n2 PLAC Köln\n", {"", "Bonn", "", "Köln"}},
        {"1 MARR\n2 DATE 1900\n2 PLAC\n2 DATE\n2 PLAC Köln\n", {"1900", "", "", "Köln"}},
        // A third date takes the second marriage's slot.
        {"1 MARR\n2 DATE 1900\n2 DATE 1910\n2 DATE 1920\n2 PLAC Ulm\n", {"1900", "", "1920", "Ulm"}},
        // A place in front of its date belongs to it; dates of citations
        // below the group are not read.
        {"1 MARR\n2 PLAC Bonn\n2 DATE 1900\n2 SOUR @S1@\n3 DATE 1950\n", {"1900", "Bonn", "", ""}},
        // Tabs leave places.
        {"1 MARR\n2 DATE 1900\n2 PLAC Bad\tHonnef\n", {"1900", "BadHonnef", "", ""}},
    };
    for (const Case& c : cases) {
        const Items l = FamData(c.lines);
        ASSERT_EQ(l.size(), 10u) << c.lines;
        EXPECT_EQ(Items(l.begin(), l.begin() + 4), c.first4) << c.lines;
    }
}

TEST(GetFamData, DivorceOrderNumberAndChangeStamp)
{
    const Items l = FamData("1 MARR\n2 DATE 1900\n1 DIV\n2 DATE 5 FEB 1910\n2 PLAC Bonn\n1 _FAMORD 2\n"
                            "1 CHAN\n2 DATE 5 JAN 2020\n3 TIME 10:11:12\n1 RESI\n2 DATE 1930\n3 TIME 11:00\n");
    EXPECT_EQ(l, (Items{"1900", "", "", "", "19100205", "Bonn", "2", "", "20200105", "10:11:12"}));
}

TEST(GetFamData, NoteWithCitedSourceMarks)
{
    struct Case {
        const char* lines;
        int32_t withSources;
        const char* note;
    };
    const Case cases[] = {
        {"1 NOTE Zeile eins\n1 SOUR @S1@\n", 1, "Zeile eins\n[KB]\n"},
        {"1 NOTE Zeile eins\n1 SOUR @S1@\n", 0, "Zeile eins\n"},
        {"1 NOTE laut [KB]\n1 SOUR @S1@\n", 1, "laut [KB]\n"},
        {"1 SOUR @S2@\n", 1, "[Standesamt]\n"},
        // Sources without ABBR and TITL, unknown identifiers and non-sources add nothing.
        {"1 SOUR @S3@\n1 SOUR @S9@\n1 SOUR @N1@\n", 1, ""},
        // The same source in another letter case counts once; marks come in
        // the order of the identifiers.
        {"1 SOUR @S2@\n1 SOUR @S1@\n1 SOUR @s1@\n", 1, "[KB]\n[Standesamt]\n"},
        // Only level-1 citations count.
        {"1 MARR\n2 SOUR @S1@\n", 1, ""},
        {"1 NOTE a\n2 CONT b\n2 CONC c\n1 NOTE d\n", 1, "a\nbc\nd\n"},
        // A pointer to a NOTE record gives the record's lines.
        {"1 NOTE @N1@\n", 1, "Erste Zeile weiter\nZweite Zeile\n"},
        // A pointer that names no record is inline text.
        {"1 NOTE @N9@\n2 CONT zwei\n", 1, "@N9@\nzwei\n"},
        // A pointer to a record of another kind adds nothing.
        {"1 NOTE @O1@\n2 CONT zwei\n", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FamData(c.lines, c.withSources)[fdNote], c.note) << c.lines;
}

TEST(GetFamData, RecordThatIsNoFamilyGivesNothing)
{
    const TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME a\n0 @F1@ \n1 HUSB @I1@\n");
    for (int32_t id : {0, 1, 2, 3, -1}) {
        Items l;
        EXPECT_EQ(GetFamData(id, l, s.BlockIndex, s.FieldIndex, s.BlockIDX, 1), -1) << id;
        EXPECT_TRUE(l.empty());
    }
}

TEST(GetPersText, NoteLinesEndInCrLfAndSourcesInLf)
{
    EXPECT_EQ(PersText("1 NAME Hans\n1 NOTE erste\n2 CONT zweite\n"), "erste\r\nzweite\r\n");
    EXPECT_EQ(PersText("1 NOTE erste\n2 CONC -fort\n1 SOUR @S1@\n1 BIRT\n2 SOUR @S2@\n"), "erste-fort\r\n[KB]\n");
    EXPECT_EQ(PersText("1 NOTE erste\n1 SOUR @S1@\n", 0), "erste\r\n");
    EXPECT_EQ(PersText("1 NOTE @N1@\n"), "Erste Zeile weiter\r\nZweite Zeile\r\n");
    // A CONT line after the note's group does not continue it.
    EXPECT_EQ(PersText("1 NOTE a\n1 BIRT\n2 CONT nein\n"), "a\r\n");
    EXPECT_EQ(PersText("1 NAME Hans\n"), "");
}

TEST(GetPersText, RecordThatIsNoPersonGivesOneEmptyItem)
{
    const TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI-\n1 NOTE alt\n1 SOUR @S1@\n" + std::string(kSources));
    Items l;
    EXPECT_EQ(GetPersText(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX, 1), 0);
    EXPECT_EQ(l, Items{""});
    l.clear();
    EXPECT_EQ(GetPersText(99, l, s.BlockIndex, s.FieldIndex, s.BlockIDX, 1), -1);
}

TEST(RawLineViews, LevelAndValueOfEveryLineBlankedOnesIncluded)
{
    TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1850\n"
                          "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n0 @I2@ INDI-\n1 NAME x\n");
    s.FieldIndex[1].FieldName.clear(); // a blanked SEX line
    s.FieldIndex[1].DataStr.clear();
    Items l;
    EXPECT_EQ(GetPersGedCom(l, 1, s.BlockIndex, s.FieldIndex), 0);
    EXPECT_EQ(l, (Items{"1;Hans /Meier/", "1;", "1;", "2;1850"}));
    l.clear();
    EXPECT_EQ(GetFamGedCom(l, 2, s.BlockIndex, s.FieldIndex), 0);
    EXPECT_EQ(l, (Items{"1;@I1@", "1;"}));
    // Wrong kinds add nothing; a deleted person is no person.
    for (int32_t id : {0, 2, 3}) {
        l.clear();
        EXPECT_EQ(GetPersGedCom(l, id, s.BlockIndex, s.FieldIndex), 0);
        EXPECT_TRUE(l.empty()) << id;
    }
    EXPECT_EQ(GetFamGedCom(l, 1, s.BlockIndex, s.FieldIndex), 0);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(GetFamGedCom(l, 7, s.BlockIndex, s.FieldIndex), -1);
}
