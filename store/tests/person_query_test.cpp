/*
 * Tests GetPersByID, which fills 22 strings for the person at a block position, and TEventContext,
 * which tells whether a line lies directly under a watched event. Names come only from the first
 * NAME record, and event details only from lines under their own level-1 event. Dates come back in
 * year-month-day form such as "18500303". Non-persons, deleted persons and bad positions give
 * placeholders and -1. A chain that runs into another record leaves the list untouched.
 */
#include "store/person_query.h"

#include "store/record_reading.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Items = std::vector<std::string>;

// A data space whose record 1 is the person given by the lines.
TSpace Person(const std::string& lines)
{
    // The family after the person is block 2, a non-person record whose HUSB line a chain can run
    // into.
    return BuildSpace("0 HEAD\n0 @I1@ INDI\n" + lines + "0 @F1@ FAM\n1 HUSB @I1@\n");
}

// Returns the list, and GetPersByID's result when asked: 0 for a person or for position 0, and -1
// otherwise.
Items Query(const TSpace& s, int32_t id, int32_t* result = nullptr)
{
    Items list;
    const int32_t r = GetPersByID(list, s.BlockIndex, s.FieldIndex, id);
    if (result)
        *result = r;
    return list;
}

// The list expected when no person is read: the position as text, "NN" for surname and given
// names, and the rest empty.
Items Placeholders(const std::string& id)
{
    Items items(22);
    items[0] = id;
    items[1] = items[2] = "NN";
    return items;
}

} // namespace

TEST(GetPersByID, ReadsTheTwentyTwoItemsOfAPerson)
{
    std::string text = "0 HEAD\n";
    // Eleven NOTE records push the person to block 12, so item 0 is "12".
    for (int i = 1; i < 12; ++i)
        text += "0 @N" + std::to_string(i) + "@ NOTE\n";
    const TSpace s = BuildSpace(text + "0 @I12@ INDI\n"
                                  "1 NAME Johann /Meier/\n"
                                  "2 GIVN Johann\n"
                                  "2 SURN Meier\n"
                                  "1 SEX M\n"
                                  "1 BIRT\n"
                                  "2 DATE 3 MAR 1850\n"
                                  "2 PLAC Hamburg\n"
                                  "1 OCCU Bäcker\n"
                                  "1 CHAN\n"
                                  "2 DATE 5 JAN 2020\n"
                                  "3 TIME 10:11:12\n");
    // GetPersByID gives only 0 or -1 in these tests, so -2 would show a result that was never
    // written.
    int32_t result = -2;
    const Items items = Query(s, 12, &result);
    EXPECT_EQ(result, 0);
    Items expected(22);
    expected[0] = "12";
    expected[1] = "Meier";
    expected[2] = "Johann";
    expected[3] = "18500303";
    expected[4] = "Hamburg";
    expected[8] = "Bäcker";
    expected[13] = "M";
    expected[14] = "20200105";
    expected[15] = "10:11:12";
    EXPECT_EQ(items, expected);
}

TEST(GetPersByID, EveryItemFromItsLine)
{
    const TSpace s = Person("1 NAME Hans /Meier/\n"
                            "2 NPFX Dr.\n"
                            "2 NICK Hansi\n"
                            "2 SPFX von\n"
                            "2 NSFX jr.\n"
                            "2 _GERN Hannes\n"
                            "2 TITL Graf\n" // level 2: not the title
                            "1 TITL Freiherr\n"
                            "1 RELI rk.\n"
                            "1 DEAT\n2 DATE 1901\n2 PLAC Kiel\n"
                            "1 CHR\n2 PLAC Bonn\n2 DATE ABT 5 JAN 1850\n"
                            "1 BURI\n2 DATE JAN 1901\n2 PLAC Wien\n"
                            "1 SEX M\n"
                            "1 SEX F\n" // the last one wins
                            "2 OCCU Lehrer\n"); // level 2: not the occupation
    const Items items = Query(s, 1);
    // Dates keep a qualifier and drop missing parts: "ABT 5 JAN 1850" gives "ABT 18500105", "JAN
    // 1901" gives "190101", and "1901" stays as it is.
    const Items expected = {"1",    "Meier",   "Hans",  "",       "",          "1901",   "Kiel",  "rk.",
                            "",     "ABT 18500105", "Bonn", "190101", "Wien",    "F",      "",      "",
                            "Freiherr", "Dr.", "Hansi", "von",    "jr.",       "Hannes"};
    EXPECT_EQ(items, expected);
}

TEST(GetPersByID, ReadsTheNameFromTheFirstNameRecordOnly)
{
    // A birth name followed by a married name and an "aka": the person's name
    // is the first record; the parts under the others belong to those names.
    const std::string threeNames = "1 NAME Phoebe Emily /Zieliński/\n"
                                   "2 GIVN Phoebe Emily\n"
                                   "2 SURN Zieliński\n"
                                   "2 SOUR @S1@\n"
                                   "3 PAGE S. 12\n"
                                   "1 SEX F\n"
                                   "1 NAME Phoebe Emily /Garner/\n"
                                   "2 TYPE married\n"
                                   "2 GIVN Phoebe Emily\n"
                                   "2 SURN Garner\n"
                                   "2 NICK Phee\n"
                                   "2 NOTE @N1@\n"
                                   "1 NAME Emmy /Garner von Zieliński/\n"
                                   "2 TYPE aka\n"
                                   "2 NPFX Lady\n"
                                   "2 GIVN Emmy\n"
                                   "2 SPFX von\n"
                                   "2 SURN Garner von Zieliński\n"
                                   "2 _RUFNAME Emmy\n";
    // Two SURN lines of one record join with "/". A level-1 NICK before the next NAME still
    // belongs to the first name. With no NAME, the surname is "NN" and the given names empty.
    struct Case {
        const char* what;
        std::string lines;
        const char* surname;
        const char* given;
        const char* nickname;
        const char* callName;
    } const cases[] = {
        {"three records", threeNames, "Zieliński", "Phoebe Emily", "", ""},
        {"two SURN lines of one record join", "1 NAME Hans /Meier Müller/\n2 SURN Meier\n2 SURN Müller\n",
         "Meier/Müller", "Hans", "", ""},
        {"later record with parts, first without", "1 NAME Hans /Meier/\n1 NAME Otto /Berg/\n2 TYPE aka\n"
         "2 GIVN Otto\n2 SURN Berg\n2 NICK Ottel\n",
         "Meier", "Hans", "", ""},
        {"parts of the first record at level 1 count", "1 NAME Hans /Meier/\n1 NICK Hansi\n1 NAME Hans /Berg/\n",
         "Meier", "Hans", "Hansi", ""},
        {"no name", "1 SEX M\n", "NN", "", "", ""},
    };
    // The prefixes stay empty in every case, because only later records carry any.
    for (const Case& c : cases) {
        const Items items = Query(Person(c.lines), 1);
        EXPECT_EQ(items[piSurname], c.surname) << c.what;
        EXPECT_EQ(items[piGivenNames], c.given) << c.what;
        EXPECT_EQ(items[piNickname], c.nickname) << c.what;
        EXPECT_EQ(items[piCallName], c.callName) << c.what;
        EXPECT_EQ(items[piNamePrefix], "") << c.what;
        EXPECT_EQ(items[piSurnamePrefix], "") << c.what;
    }
    // The lines of the other records do not hide what follows them.
    const Items sex = Query(Person(threeNames + "1 BIRT\n2 DATE 1850\n"), 1);
    EXPECT_EQ(sex[piSex], "F");
    EXPECT_EQ(sex[piBirthDate], "1850");
}

TEST(GetPersByID, EventContextKeepsToTheEventsOwnLines)
{
    struct Case {
        const char* lines;
        Items expected; // birth date, birth place, change date, change time
    };
    // Only DATE and PLAC directly under BIRT count, so a DATE under SOUR or a PLAC under a later
    // RESI is ignored. CHAN's TIME counts only under its own DATE.
    const Case cases[] = {
        {"1 BIRT\n2 SOUR @S1@\n3 DATE 1901\n", {"", "", "", ""}},
        {"1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC Hamburg\n2 SOUR @S1@\n3 DATE 1900\n", {"18500303", "Hamburg", "", ""}},
        {"1 BIRT\n2 DATE 1850\n1 RESI\n2 PLAC Kiel\n", {"1850", "", "", ""}},
        {"1 CHAN\n2 DATE 5 JAN 2020\n3 TIME 10:11:12\n", {"", "", "20200105", "10:11:12"}},
        // A blanked line still counts by its level: it ends nothing at level 2.
        {"1 BIRT\n2 DATE 1850\n2 NOTE x\n2 PLAC Kiel\n", {"1850", "Kiel", "", ""}},
        // The stamp's TIME right under its DATE, and a stamp has no place.
        {"1 CHAN\n2 PLAC Kiel\n2 DATE 1 FEB 2021\n3 TIME 01:02:03\n2 NOTE n\n3 TIME 09:09:09\n",
         {"", "", "20210201", "01:02:03"}},
    };
    for (const Case& c : cases) {
        TSpace s = Person(c.lines);
        // Blank the NOTE lines as an edit would.
        for (auto& f : s.FieldIndex)
            if (f.FieldName == "NOTE") {
                // The name and value are cleared but the level stays, as the blanked-line case
                // needs.
                f.FieldName.clear();
                f.DataStr.clear();
            }
        const Items items = Query(s, 1);
        // Items 3, 4, 14 and 15 are birth date, birth place, change date and change time.
        EXPECT_EQ((Items{items[3], items[4], items[14], items[15]}), c.expected) << c.lines;
    }
}

TEST(GetPersByID, PlaceholdersForIdZeroAndForRecordsThatAreNoPersons)
{
    const TSpace s = Person("1 NAME Hans /Meier/\n");
    TSpace deleted = s;
    deleted.BlockIndex[1].BlockName.assign("INDI-");
    struct Case {
        const TSpace* space;
        int32_t id;
        int32_t result;
    };
    // Position 0 gives placeholders with result 0; the deleted person, the family at 2, position 3
    // past the last block and a negative position give -1.
    const Case cases[] = {{&s, 0, 0}, {&deleted, 1, -1}, {&s, 2, -1}, {&s, 3, -1}, {&s, -5, -1}};
    for (const Case& c : cases) {
        int32_t result = -2;
        EXPECT_EQ(Query(*c.space, c.id, &result), Placeholders(std::to_string(c.id))) << c.id;
        EXPECT_EQ(result, c.result) << c.id;
    }

    // Items beyond 21 stay; a longer list keeps its length.
    Items list(25, "old");
    // Items 0 to 21 are overwritten, even with empty strings, while item 22 onward keeps its old
    // value.
    GetPersByID(list, s.BlockIndex, s.FieldIndex, 1);
    EXPECT_EQ(list.size(), 25u);
    EXPECT_EQ(list[1], "Meier");
    EXPECT_EQ(list[3], "");
    EXPECT_EQ(list[22], "old");
}

TEST(GetPersByID, ChainIntoAnotherRecordGivesMinusOneAndNoItems)
{
    TSpace s = Person("1 NAME Hans /Meier/\n1 SEX M\n");
    s.FieldIndex[1].NextID = 2; // the person's SEX line leads into the family's HUSB line
    Items list{"keep"};
    EXPECT_EQ(GetPersByID(list, s.BlockIndex, s.FieldIndex, 1), -1);
    EXPECT_EQ(list, Items{"keep"});
}

TEST(TEventContext, WatchedTagsAndLevels)
{
    // The context watches MARR and gives 0 only for level-2 lines under an open MARR.
    TEventContext ctx{"MARR"};
    EXPECT_EQ(ctx.Feed(1, "MARR"), -1);
    EXPECT_EQ(ctx.Feed(2, "DATE"), 0);
    // A level-3 line gives -1 but does not close the event, so the next level-2 PLAC still gives
    // 0.
    EXPECT_EQ(ctx.Feed(3, "SOUR"), -1);
    EXPECT_EQ(ctx.Feed(2, "PLAC"), 0);
    // Any level-1 line closes the event, so the following level-2 DATE gives -1.
    EXPECT_EQ(ctx.Feed(1, "NOTE"), -1);
    EXPECT_EQ(ctx.Feed(2, "DATE"), -1);
    ctx.Reset();
    EXPECT_EQ(ctx.Feed(2, "DATE"), -1);
}
