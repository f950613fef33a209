/*
 * Tests the store's edit functions (ChangePerson, ChangePersNote, ChangeFamNote,
 * ChangeFamMarriedData, ChangeSpouses) on spaces that the fixture's BuildSpace builds from GEDCOM
 * text. Results are checked as record lines through RecordText and SpaceText, and as values read
 * back through GetPersByID and GetFamData. Many tests save the way the editor does: read a
 * person's reply, change one item, empty the change-stamp items and hand the whole list back. A
 * FixedClock held in the test's scope fixes the change stamp, so the expected CHAN lines can be
 * written out literally. Together the tests require that an edit leaves untouched lines, groups,
 * date texts and continuation lines as stored, and changes only the group the editor shows.
 */
#include "store/person_edits.h"

#include "core/date_time.h"
#include "core/gedcom_dates.h"
#include "store/family_views.h"
#include "store/person_query.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Items = std::vector<std::string>;
using Lines = std::vector<std::string>;

// Fixes the store's clock for the object's lifetime. The constructor installs a function that
// returns 1 Feb 2021 08:09:10, which is why every restamped record ends in "2 DATE 01 FEB 2021"
// and "3 TIME 08:09:10". The destructor clears the installed function, so the fixed time does not
// reach tests built without one.
class FixedClock {
public:
    FixedClock()
    {
        // The date part and the time part add into one TDateTime. The lambda captures that sum by
        // value, so it stays usable after the constructor returns.
        TDateTime d = 0, t = 0;
        TryEncodeDate(2021, 2, 1, d);
        TryEncodeTime(8, 9, 10, 0, t);
        SetClock([v = d + t] { return v; });
    }
    ~FixedClock() { SetClock(nullptr); }
};

// Record ids count from the HEAD record as 0, so the person is id 1 and the family id 2, as the
// trailing comments mark. @I2@ and @I3@ have no records of their own. The person already carries a
// change stamp, so an edit must replace it rather than add a second one.
const char* const kSpace = "0 HEAD\n"
                           "0 @I1@ INDI\n" // 1
                           "1 NAME Jan /Smit/\n"
                           "2 SURN Smit\n"
                           "2 GIVN Jan\n"
                           "1 SEX M\n"
                           "1 BIRT\n"
                           "2 DATE 3 MAR 1850\n"
                           "2 PLAC Hamburg\n"
                           "1 DEAT\n"
                           "2 DATE 1901\n"
                           "1 OCCU Bäcker\n"
                           "1 RELI rk.\n"
                           "1 TITL Graf\n"
                           "1 CHAN\n"
                           "2 DATE 5 JAN 2020\n"
                           "3 TIME 10:11:12\n"
                           "0 @F1@ FAM\n" // 2
                           "1 HUSB @I1@\n"
                           "1 WIFE @I2@\n"
                           "1 CHIL @I3@\n"
                           "1 NOTE old\n";

// The person's current reply as ChangePerson takes it: dates in display form,
// change date and time empty.
Items CurrentTexts(const TSpace& s, int32_t id)
{
    Items t;
    GetPersByID(t, s.BlockIndex, s.FieldIndex, id);
    // GetPersByID hands dates back in an internal form (the birth reads back as "18500303" in a
    // later test), so they are put back as the editor shows them. The literals fit kSpace's person
    // 1 only, and tests that build another person must overwrite them.
    t[3] = "03.03.1850";
    t[5] = "1901";
    t[14] = t[15] = "";
    return t;
}

// Hands a full reply to ChangePerson together with every index of the space. As the tests below
// show, it returns 0 when the reply is taken and -1 when it is refused.
int32_t Change(TSpace& s, const Items& texts)
{
    return ChangePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.FirstFamBlock, texts);
}

} // namespace

TEST(ChangePerson, UnchangedPersonWritesNoLine)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSpace);
    // Both the whole space text and the number of index entries are captured, so the test can
    // prove that no line was written at all, not even a new CHAN stamp.
    const std::string before = SpaceText(s);
    const std::size_t lines = s.FieldIndex.size();
    EXPECT_EQ(Change(s, CurrentTexts(s, 1)), 0);
    // Dates given as the stored GEDCOM texts, and a surname with blanks around it.
    Items gedcomDates = CurrentTexts(s, 1);
    // The stored GEDCOM date text must compare equal to the stored date, and a surname that
    // differs only by surrounding blanks must compare equal to the stored surname. Neither counts
    // as a change.
    gedcomDates[3] = "3 MAR 1850";
    gedcomDates[1] = " Smit ";
    EXPECT_EQ(Change(s, gedcomDates), 0);
    EXPECT_EQ(s.FieldIndex.size(), lines);
    EXPECT_EQ(SpaceText(s), before);
}

TEST(ChangePerson, NicknameChangesOnlyTheNameGroupWhereItStands)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSpace);
    Items t = CurrentTexts(s, 1);
    // Item 18 holds the nickname, as the resulting NICK line shows. The new line joins the end of
    // the NAME group's sub-lines, not the end of the record, and the edit refreshes the CHAN stamp
    // to the fixed clock's time.
    t[18] = "Janni";
    EXPECT_EQ(Change(s, t), 0);
    EXPECT_EQ(RecordText(s, 1),
              (Lines{"1 NAME Jan /Smit/", "2 SURN Smit", "2 GIVN Jan", "2 NICK Janni", "1 SEX M", "1 BIRT",
                     "2 DATE 3 MAR 1850", "2 PLAC Hamburg", "1 DEAT", "2 DATE 1901", "1 OCCU Bäcker", "1 RELI rk.",
                     "1 TITL Graf", "1 CHAN", "2 DATE 01 FEB 2021", "3 TIME 08:09:10"}));
}

namespace {

// The NAME records of a record's text, each with the lines below it.
std::vector<Lines> NameRecords(const Lines& text)
{
    std::vector<Lines> records;
    bool inName = false;
    for (const std::string& line : text) {
        // A level-1 line decides what follows it: "1 NAME" opens a new record, and any other
        // level-1 line stops collection until the next NAME. Lines before the first level-1 line
        // are never collected, so records.back() is only reached once a record exists.
        if (line.rfind("1 ", 0) == 0) {
            inName = line.rfind("1 NAME", 0) == 0;
            if (inName)
                records.emplace_back();
        }
        if (inName)
            records.back().push_back(line);
    }
    return records;
}

} // namespace

TEST(ChangePerson, NameChangeRewritesOnlyTheFirstNameRecord)
{
    // A birth name with a citation, a married name and an "aka", each with
    // what other programs write below a name.
    const std::string birth = "1 NAME Phoebe Emily /Zieliński/\n"
                              "2 GIVN Phoebe Emily\n"
                              "2 SURN Zieliński\n"
                              "2 SOUR @S1@\n"
                              "3 PAGE Taufbuch S. 12\n";
    const std::string married = "1 NAME Phoebe Emily /Garner/\n"
                                "2 TYPE married\n"
                                "2 GIVN Phoebe Emily\n"
                                "2 SURN Garner\n"
                                "2 SOUR @S2@\n"
                                "3 PAGE Nr. 7\n"
                                "2 NOTE @N1@\n";
    const std::string aka = "1 NAME Phoebe /Garner von Zieliński/\n"
                            "2 TYPE aka\n"
                            "2 SURN Garner von Zieliński\n"
                            "2 NOTE so unterschrieb sie\n"
                            "3 CONT ab 1890\n";
    // Each case gives the NAME records with their sub-lines, the item edited, the value typed and
    // the expected first record. Every later record must come through line for line.
    struct Case {
        const char* what;
        std::string lines;
        int item;
        const char* value;
        Lines firstAfter;
    } const cases[] = {
        {"two records, given name", birth + "1 SEX F\n" + married, piGivenNames, "Phoebe Emilia",
         {"1 NAME Phoebe Emilia /Zieliński/", "2 GIVN Phoebe Emilia", "2 SURN Zieliński", "2 SOUR @S1@",
          "3 PAGE Taufbuch S. 12"}},
        {"two records, call name", birth + married + "1 SEX F\n", piCallName, "Emily",
         {"1 NAME Phoebe Emily /Zieliński/", "2 GIVN Phoebe Emily", "2 SURN Zieliński", "2 _RUFNAME Emily",
          "2 SOUR @S1@", "3 PAGE Taufbuch S. 12"}},
        {"three records, surname", birth + married + aka + "1 SEX F\n", piSurname, "Zielinska",
         {"1 NAME Phoebe Emily /Zielinska/", "2 GIVN Phoebe Emily", "2 SURN Zielinska", "2 SOUR @S1@",
          "3 PAGE Taufbuch S. 12"}},
    };
    for (const Case& c : cases) {
        FixedClock clock;
        // The SEX line stands after, between or behind the NAME records, so the first record ends
        // at a different kind of line in each case. The BIRT date matches the "03.03.1850" that
        // CurrentTexts puts back.
        TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n" + c.lines + "1 BIRT\n2 DATE 3 MAR 1850\n");
        const std::vector<Lines> before = NameRecords(RecordText(s, 1));
        Items t = CurrentTexts(s, 1);
        t[static_cast<std::size_t>(c.item)] = c.value;
        ASSERT_EQ(Change(s, t), 0) << c.what;
        const std::vector<Lines> after = NameRecords(RecordText(s, 1));
        // The count of NAME records must not change: an edit may neither merge records nor open a
        // new one.
        ASSERT_EQ(after.size(), before.size()) << c.what;
        EXPECT_EQ(after[0], c.firstAfter) << c.what;
        for (std::size_t k = 1; k < before.size(); ++k)
            EXPECT_EQ(after[k], before[k]) << c.what << ", record " << k;
        // The edited name reads back as the person's name, alone.
        Items reread;
        GetPersByID(reread, s.BlockIndex, s.FieldIndex, 1);
        EXPECT_EQ(reread[static_cast<std::size_t>(c.item)], c.value) << c.what;
        // Sex and birth date still read back, so the name edit left the rest of the record alone.
        // The date comes back in its internal form, "18500303" for 3 Mar 1850.
        EXPECT_EQ(reread[piSex], "F") << c.what;
        EXPECT_EQ(reread[piBirthDate], "18500303") << c.what;
        // A second change finds the same first record and leaves the others.
        t = reread;
        t[3] = "03.03.1850";
        t[14] = t[15] = "";
        // A second change, here a new nickname, must find the edited first record again and still
        // leave the second and third records as they were.
        t[piNickname] = "Phee";
        ASSERT_EQ(Change(s, t), 0) << c.what;
        const std::vector<Lines> again = NameRecords(RecordText(s, 1));
        ASSERT_EQ(again.size(), before.size()) << c.what;
        for (std::size_t k = 1; k < before.size(); ++k)
            EXPECT_EQ(again[k], before[k]) << c.what << ", record " << k;
    }
}

TEST(ChangePerson, NameValueFromItsParts)
{
    struct Case {
        const char *prefix, *given, *surnamePrefix, *surname, *suffix;
        const char* name;
    };
    // The parts are trimmed and joined as prefix, given names, slashes around surname prefix plus
    // surname, then suffix, with runs of blanks collapsed. For example "  Dr. " and " Jan  Piet "
    // give "Dr. Jan Piet", and an empty surname still writes the slashes as "//".
    const Case cases[] = {
        {"", "Jan", "", "Smits", "", "Jan /Smits/"},
        {"Dr.", "Jan", "van", "Smit", "jr.", "Dr. Jan /van Smit/ jr."},
        {"  Dr. ", " Jan  Piet ", "", "", "", "Dr. Jan Piet //"},
    };
    for (const Case& c : cases) {
        // No FixedClock is set up: only the NAME line is checked, so the stamp's time does not
        // matter here.
        TSpace s = BuildSpace(kSpace);
        Items t = CurrentTexts(s, 1);
        // Items 17, 2, 19, 1 and 20 hold the name prefix, given names, surname prefix, surname and
        // suffix, as the expected NAME values show.
        t[17] = c.prefix;
        t[2] = c.given;
        t[19] = c.surnamePrefix;
        t[1] = c.surname;
        t[20] = c.suffix;
        ASSERT_EQ(Change(s, t), 0);
        const Lines text = RecordText(s, 1);
        // Only the first "1 NAME" line is checked, which in kSpace is the person's only name
        // record.
        const auto name = std::find_if(text.begin(), text.end(), [](const std::string& l) { return l.rfind("1 NAME", 0) == 0; });
        ASSERT_NE(name, text.end());
        EXPECT_EQ(*name, std::string("1 NAME ") + c.name);
    }
}

TEST(ChangePerson, EventsAndPlainLines)
{
    FixedClock clock;
    // Clearing the birth place drops its PLAC line while the birth date keeps its place. The
    // christening date typed as "ABT 01.1850" is stored in GEDCOM form as "ABT JAN 1850".
    TSpace s = BuildSpace(kSpace);
    Items t = CurrentTexts(s, 1);
    t[4] = "";           // birth place cleared
    t[9] = "ABT 01.1850"; // christening date given
    t[13] = "M ";        // differs only by a blank: still a change
    t[7] = "rk.";        // unchanged
    t[16] = " Graf ";    // unchanged when trimmed
    EXPECT_EQ(Change(s, t), 0);
    // Each group stays where it stood; the new christening goes before the
    // change stamp that closes the record.
    EXPECT_EQ(RecordText(s, 1),
              (Lines{"1 NAME Jan /Smit/", "2 SURN Smit", "2 GIVN Jan", "1 SEX M", "1 BIRT", "2 DATE 3 MAR 1850",
                     "1 DEAT", "2 DATE 1901", "1 OCCU Bäcker", "1 RELI rk.", "1 TITL Graf", "1 CHR",
                     "2 DATE ABT JAN 1850", "1 CHAN", "2 DATE 01 FEB 2021", "3 TIME 08:09:10"}));
}

TEST(ChangePerson, GivenChangeStampIsAlwaysWritten)
{
    TSpace s = BuildSpace(kSpace);
    Items t = CurrentTexts(s, 1);
    // No FixedClock is set up: a change date given in the reply is written as typed rather than
    // taken from the clock. An empty time writes no TIME line, so the record ends in just "1 CHAN"
    // and its DATE line.
    t[14] = "7 JUL 2007";
    t[15] = "";
    const std::size_t lines = s.FieldIndex.size();
    EXPECT_EQ(Change(s, t), 0);
    // The index grows by exactly two entries for this save.
    EXPECT_EQ(s.FieldIndex.size(), lines + 2);
    const Lines text = RecordText(s, 1);
    EXPECT_EQ(Lines(text.end() - 2, text.end()), (Lines{"1 CHAN", "2 DATE 7 JUL 2007"}));
    // A time given without a date writes CHAN with only its level-3 TIME line directly below it,
    // and no DATE line between them.
    t[14] = "";
    t[15] = "11:12:13";
    EXPECT_EQ(Change(s, t), 0);
    const Lines text2 = RecordText(s, 1);
    EXPECT_EQ(Lines(text2.end() - 2, text2.end()), (Lines{"1 CHAN", "3 TIME 11:12:13"}));
}

TEST(ChangePerson, RefusesWithoutChange)
{
    TSpace s = BuildSpace(kSpace);
    const std::string before = SpaceText(s);
    Items family = CurrentTexts(s, 1);
    // Item 0 is the record id. Four replies are refused: one with a family's id, one with text
    // that is not a number, one with an id outside the space, and one cut to 21 items. Each
    // returns -1, and the space text must show that none of them wrote anything.
    family[0] = "2";
    Items notANumber = CurrentTexts(s, 1);
    notANumber[0] = "1x";
    Items outside = CurrentTexts(s, 1);
    outside[0] = "77";
    Items tooShort = CurrentTexts(s, 1);
    tooShort.resize(21);
    for (const Items& t : {family, notANumber, outside, tooShort})
        EXPECT_EQ(Change(s, t), -1) << t[0];
    EXPECT_EQ(SpaceText(s), before);
}

TEST(ChangeNotes, RewriteNoteAndStampOnlyOnTheirKindOfRecord)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSpace);
    // The CRLF splits the note into a NOTE line and a CONT line, which replace "1 NOTE old" where
    // it stood. The family had no stamp before, so a CHAN group is appended.
    EXPECT_EQ(ChangeFamNote(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, "line one\r\nline two"), 0);
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 NOTE line one",
                                       "2 CONT line two", "1 CHAN", "2 DATE 01 FEB 2021", "3 TIME 08:09:10"}));
    EXPECT_EQ(ChangePersNote(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "n"), 0);
    // Person 1 already had a stamp; after the note edit it still ends in the fixed clock's TIME
    // line, not the old one.
    EXPECT_EQ(RecordText(s, 1).back(), "3 TIME 08:09:10");

    const std::string before = SpaceText(s);
    // Each note function refuses an id of the other kind of record, and id 9 lies outside the
    // space. None of these refusals changes the space text.
    EXPECT_EQ(ChangePersNote(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, "x"), -1);
    EXPECT_EQ(ChangeFamNote(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "x"), -1);
    EXPECT_EQ(ChangeFamNote(s.BlockIndex, s.FieldIndex, s.BlockIDX, 9, "x"), -1);
    EXPECT_EQ(SpaceText(s), before);
}

TEST(ChangeFamMarriedData, WritesAllThreePlacesEveryTime)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSpace);
    EXPECT_EQ(ChangeFamMarriedData(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, "05.06.1880", "Kiel", "", "", "1890",
                                   "Bonn", 2),
              0);
    // The arguments are the record id, a marriage date and place, a second date and place, a
    // divorce date and place, and a number written as _FAMORD. With all values empty the marriage
    // group still keeps its two empty DATE/PLAC pairs, while the divorce keeps only its bare DIV
    // line.
    EXPECT_EQ(ChangeFamMarriedData(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, "", "", "", "", "", "", 0), 0);
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 NOTE old", "1 MARR", "2 DATE",
                                       "2 PLAC", "2 DATE", "2 PLAC", "1 DIV", "1 _FAMORD 0", "1 CHAN",
                                       "2 DATE 01 FEB 2021", "3 TIME 08:09:10"}));
    // Text that does not read as a date goes out as typed ("not a date"). "05.06.1880" is stored
    // as "05 JUN 1880", and the empty second place still writes a bare PLAC line.
    EXPECT_EQ(ChangeFamMarriedData(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, "05.06.1880", "Kiel", "not a date",
                                   "", "1890", "Bonn", 2),
              0);
    const Lines text = RecordText(s, 2);
    EXPECT_EQ(Lines(text.begin() + 4, text.begin() + 12),
              (Lines{"1 MARR", "2 DATE 05 JUN 1880", "2 PLAC Kiel", "2 DATE not a date", "2 PLAC", "1 DIV",
                     "2 DATE 1890", "2 PLAC Bonn"}));
    // Id 1 is a person, so the family save refuses it.
    EXPECT_EQ(ChangeFamMarriedData(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "", "", "", "", "", "", 0), -1);
}

TEST(ChangeSpouses, SwapsHusbandAndWifeAndAddsOneEmptyLine)
{
    TSpace s = BuildSpace(kSpace);
    const std::size_t lines = s.FieldIndex.size();
    // Each swap adds one entry to FieldIndex, two calls giving two entries, while the record text
    // shows only the exchanged tags. The second swap restores the original order.
    EXPECT_EQ(ChangeSpouses(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2), 0);
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 WIFE @I1@", "1 HUSB @I2@", "1 CHIL @I3@", "1 NOTE old"}));
    EXPECT_EQ(ChangeSpouses(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2), 0);
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 NOTE old"}));
    EXPECT_EQ(s.FieldIndex.size(), lines + 2);

    // At most two lines swap.
    TSpace three = BuildSpace("0 @F1@ FAM\n1 HUSB @I1@\n1 HUSB @I2@\n1 WIFE @I3@\n");
    // Without a HEAD record the family is id 0. The return value is not checked here, only the
    // tags that result.
    ChangeSpouses(three.BlockIndex, three.FieldIndex, three.BlockIDX, 0);
    EXPECT_EQ(RecordText(three, 0), (Lines{"1 WIFE @I1@", "1 WIFE @I2@", "1 WIFE @I3@"}));
}

TEST(ChangeSpouses, NoFamilyOrDamagedChainChangesNothing)
{
    TSpace s = BuildSpace(kSpace);
    const std::size_t lines = s.FieldIndex.size();
    // Id 1 is a person: the call returns 0 and changes nothing. Id 42 lies outside the space and
    // returns -1.
    EXPECT_EQ(ChangeSpouses(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1), 0);
    EXPECT_EQ(ChangeSpouses(s.BlockIndex, s.FieldIndex, s.BlockIDX, 42), -1);
    // The family's last line leads into the person's lines.
    s.FieldIndex[s.FieldIndex.size() - 1].NextID = 1;
    // The chain now runs from the family's last line back into the person, and the call returns
    // -1. The family's four lines (HUSB, WIFE, CHIL, NOTE) are the index's last four entries, so
    // size() - 4 is the HUSB line, which must still be HUSB.
    EXPECT_EQ(ChangeSpouses(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2), -1);
    EXPECT_EQ(s.FieldIndex.size(), lines);
    EXPECT_EQ(s.FieldIndex[s.FieldIndex.size() - 4].FieldName.view(), "HUSB");
}

namespace {

// 104 characters: a cut at 80 bytes would end it after "Cotswold District, ".
const std::string kPlace104 =
    "St Peter, Upper Slaughter near Bourton-on-the-Water, Eyford, Cotswold District, Gloucestershire, England";
// 70 and 80 Cyrillic characters (129 and 148 bytes).
const std::string kCyrillic70 = "Село Большое Болдино, Лукояновский уезд, Нижегородская губерния, Росс.";
const std::string kCyrillic80 =
    "Успенская церковь, село Большое Болдино, Нижегородская губерния, Российская имп.";

// The person's lines below the first line with the tag at the level, up to
// the next line of that level or higher.
Lines GroupOf(const Lines& text, const std::string& head)
{
    Lines group;
    bool in = false;
    for (const std::string& line : text) {
        // Levels are compared by their first character, which is a single digit in these tests.
        // The head line itself opens the group and is included, only the first matching head is
        // used, and a head that never occurs gives an empty group.
        if (in && line[0] <= head[0])
            break;
        if (line == head)
            in = true;
        if (in)
            group.push_back(line);
    }
    return group;
}

} // namespace

TEST(ChangePerson, LongValuesStayWholeWhateverFieldIsEdited)
{
    ASSERT_EQ(kPlace104.size(), 104u);
    FixedClock clock;
    // The christening place is longer than a line: the import continued it in
    // a CONC line (after 177 bytes).
    const std::string longChristening = std::string(170, 'k') + " Kirchspiel " + std::string(60, 'z');
    TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 BIRT\n2 DATE 1850\n2 PLAC " + kPlace104 +
                          "\n1 DEAT\n2 PLAC " + kCyrillic70 + "\n1 CHR\n2 PLAC " + longChristening.substr(0, 177) +
                          "\n3 CONC " + longChristening.substr(177) + "\n");
    Items t = CurrentTexts(s, 1);
    EXPECT_EQ(t[piBirthPlace], kPlace104);
    EXPECT_EQ(t[piDeathPlace], kCyrillic70);
    // The reply joins the PLAC line and its CONC line back into one 242-byte value.
    EXPECT_EQ(t[piChristeningPlace], longChristening);
    const Lines before = RecordText(s, 1);

    // Another field changes: the places keep their lines.
    t[piBirthDate] = "1850";
    t[piDeathDate] = "";
    t[piOccupation] = "Schäfer";
    ASSERT_EQ(Change(s, t), 0);
    const Lines after = RecordText(s, 1);
    for (const char* head : {"1 BIRT", "1 DEAT", "1 CHR"})
        EXPECT_EQ(GroupOf(after, head), GroupOf(before, head)) << head;

    // The places changed: each is written whole, the longer ones on in CONC lines.
    t[piBirthPlace] = kCyrillic80;
    t[piDeathPlace] = kPlace104 + ", UK";
    t[piOccupation] = "Schäfer und " + kCyrillic70;
    ASSERT_EQ(Change(s, t), 0);
    Items reread;
    ASSERT_EQ(GetPersByID(reread, s.BlockIndex, s.FieldIndex, 1), 0);
    EXPECT_EQ(reread[piBirthPlace], kCyrillic80);
    EXPECT_EQ(reread[piDeathPlace], kPlace104 + ", UK");
    EXPECT_EQ(reread[piChristeningPlace], longChristening);
    EXPECT_EQ(reread[piOccupation], "Schäfer und " + kCyrillic70);
    const Lines birth = GroupOf(RecordText(s, 1), "1 BIRT");
    // The birth group is now BIRT, DATE, PLAC and the CONC line carrying the rest of the place.
    ASSERT_EQ(birth.size(), 4u);
    EXPECT_EQ(birth[2].rfind("2 PLAC ", 0), 0u);
    EXPECT_EQ(birth[3].rfind("3 CONC ", 0), 0u);
    // Saved again unchanged: nothing is written.
    reread[piBirthDate] = "1850";
    reread[piChangeDate] = reread[piChangeTime] = "";
    const std::size_t lines = s.FieldIndex.size();
    ASSERT_EQ(Change(s, reread), 0);
    EXPECT_EQ(s.FieldIndex.size(), lines);
}

TEST(ChangePerson, NameEditKeepsThePartsNotTouched)
{
    const std::string lewis = "1 NAME Lewis Anderson /Garner von Zieliński/ Sr\n"
                              "2 NPFX Dr.\n"
                              "2 GIVN Lewis Anderson\n"
                              "2 SURN Garner, Zieliński\n"
                              "2 NSFX Sr\n";
    // The NAME value and its sub-lines disagree here: the SURN list "Garner, Zieliński" stands
    // against "/Garner von Zieliński/", and "Dr." is held by NPFX only. Editing one part must
    // rewrite only that part's place in the value and its own sub-line, leaving the other parts'
    // texts exactly as they stood.
    struct Case {
        const char* what;
        std::string name;
        int item;
        const char* value;
        Lines group;
    } const cases[] = {
        {"given name only", lewis, piGivenNames, "Lewis Andersson",
         {"1 NAME Lewis Andersson /Garner von Zieliński/ Sr", "2 NPFX Dr.", "2 GIVN Lewis Andersson",
          "2 SURN Garner, Zieliński", "2 NSFX Sr"}},
        {"surname only", "1 NAME Matthew Steven /Warner/\n2 GIVN Matthew Steven\n2 SURN Warner\n", piSurname,
         "Wärner", {"1 NAME Matthew Steven /Wärner/", "2 GIVN Matthew Steven", "2 SURN Wärner"}},
        {"suffix of a name with prefix and SURN list", lewis, piNameSuffix, "Jr.",
         {"1 NAME Lewis Anderson /Garner von Zieliński/ Jr.", "2 NPFX Dr.", "2 GIVN Lewis Anderson",
          "2 SURN Garner, Zieliński", "2 NSFX Jr."}},
    };
    for (const Case& c : cases) {
        FixedClock clock;
        TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n" + c.name + "1 SEX M\n");
        Items t = CurrentTexts(s, 1);
        // These persons have no events, so the date literals that CurrentTexts writes for kSpace
        // are cleared to match.
        t[piBirthDate] = t[piDeathDate] = "";
        t[static_cast<std::size_t>(c.item)] = c.value;
        ASSERT_EQ(Change(s, t), 0) << c.what;
        EXPECT_EQ(NameRecords(RecordText(s, 1)).at(0), c.group) << c.what;
    }
}

TEST(ChangeFamMarriedData, LongPlacesAreReadBackWholeAndWrittenAgainUnchanged)
{
    TSpace s = BuildSpace(kSpace);
    const std::string second = kPlace104 + ", " + kCyrillic70;
    // GetFamData's reply holds the three places at positions 1, 3 and 5, as the assertions use
    // them. Two of the places are longer than one line.
    ASSERT_EQ(ChangeFamMarriedData(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, "1880", kCyrillic80, "1890", second,
                                   "", kPlace104, 1),
              0);
    Items family;
    ASSERT_EQ(GetFamData(2, family, s.BlockIndex, s.FieldIndex, s.BlockIDX, 0), 0);
    ASSERT_GE(family.size(), 6u);
    EXPECT_EQ(family[1], kCyrillic80);
    EXPECT_EQ(family[3], second);
    EXPECT_EQ(family[5], kPlace104);
    // The editor writes what it read on every field it leaves: the same lines again.
    const Lines marriage = GroupOf(RecordText(s, 2), "1 MARR");
    // Writing back exactly what was read must reproduce the marriage group's lines, including how
    // the long places were continued.
    ASSERT_EQ(ChangeFamMarriedData(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, "1880", family[1], "1890", family[3],
                                   "", family[5], 1),
              0);
    EXPECT_EQ(GroupOf(RecordText(s, 2), "1 MARR"), marriage);
}

// Edits one field of person 1 the way the editor saves: every other field
// handed back as it was read, no change stamp given. The field must show
// `shown` before.
namespace {

void EditOneField(TSpace& s, int item, const char* shown, const std::string& value)
{
    Items t;
    // A fatal assertion inside a void helper ends only the helper. Callers therefore wrap it in
    // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
    ASSERT_EQ(GetPersByID(t, s.BlockIndex, s.FieldIndex, 1), 0);
    // Checks what the reply shows before the edit, so a case can fail on the reading side and not
    // only on the written lines.
    EXPECT_EQ(t[static_cast<std::size_t>(item)], shown);
    t[static_cast<std::size_t>(item)] = value;
    t[piChangeDate] = t[piChangeTime] = "";
    ASSERT_EQ(Change(s, t), 0);
}

} // namespace

// Other programs write a field more than once: two occupations, a birth noted
// from two sources. The editor shows one group of the tag (the last one with
// what it shows); an edit changes that group only, every other group keeps
// its lines and its place.
TEST(ChangePerson, EditChangesOnlyTheGroupTheEditorShows)
{
    struct Case {
        const char* what;
        std::string lines;  // the person's lines below NAME
        int item;
        const char* shown;  // what the reply shows before the edit
        const char* value;  // the edit
        Lines expected;     // the person's lines below NAME afterwards, CHAN left out
    };
    const Case cases[] = {
        {"two occupations", "1 OCCU Bauer\n2 DATE 1880\n1 OCCU Müller\n2 SOUR @S1@\n", piOccupation, "Müller",
         "Mühlenmeister",
         {"1 OCCU Bauer", "2 DATE 1880", "1 OCCU Mühlenmeister", "2 SOUR @S1@"}},
        {"two titles, a note between", "1 TITL Graf\n1 NOTE n\n1 TITL Fürst\n", piTitle, "Fürst", "Herzog",
         {"1 TITL Graf", "1 NOTE n", "1 TITL Herzog"}},
        {"two births", "1 BIRT\n2 DATE 1850\n2 PLAC Hamburg\n2 SOUR @S1@\n1 BIRT\n2 DATE 1851\n2 PLAC Altona\n",
         piBirthPlace, "Altona", "Ottensen",
         {"1 BIRT", "2 DATE 1850", "2 PLAC Hamburg", "2 SOUR @S1@", "1 BIRT", "2 DATE 1851", "2 PLAC Ottensen"}},
        // The later birth holds only a citation: the shown place is the
        // first group's, and that group is the one edited, where it stands.
        {"a later birth without date or place", "1 BIRT\n2 DATE 1850\n2 PLAC Hamburg\n1 BIRT\n2 SOUR @S2@\n",
         piBirthPlace, "Hamburg", "Harburg",
         {"1 BIRT", "2 DATE 1850", "2 PLAC Harburg", "1 BIRT", "2 SOUR @S2@"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedClock clock;
        TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n" + c.lines);
        ASSERT_NO_FATAL_FAILURE(EditOneField(s, c.item, c.shown, c.value));
        Lines after;
        // The NAME line and the stamp's three lines are dropped by their prefixes. This works only
        // because no case's own lines start with "2 DATE 01 FEB" or "3 TIME".
        for (const std::string& line : RecordText(s, 1))
            if (line.rfind("1 NAME", 0) != 0 && line.rfind("1 CHAN", 0) != 0 && line.rfind("2 DATE 01 FEB", 0) != 0 &&
                line.rfind("3 TIME", 0) != 0)
                after.push_back(line);
        EXPECT_EQ(after, c.expected);
        Items reread;
        ASSERT_EQ(GetPersByID(reread, s.BlockIndex, s.FieldIndex, 1), 0);
        // The edited value must also read back through the reply, from the group that was changed.
        EXPECT_EQ(reread[static_cast<std::size_t>(c.item)], c.value);
    }
}

// A one-line field shows the first line of a value of several lines (CONT);
// an edit of the field replaces that line, the further lines stay right below
// it, each with the CONC lines that continue it. A CONC line right below the
// first line held the rest of the old first line and goes with it.
TEST(ChangePerson, EditOfAMultiLineValueKeepsItsFurtherLines)
{
    struct Case {
        const char* what;
        std::string lines;
        int item;
        const char* shown;
        std::string value;
        Lines expected;
    };
    const std::string longOccupation = "Schiffszimmermann auf der Werft Blohm und Voss in Hamburg-Steinwerder, "
                                       "später Meister";
    // In the religion case the new first line takes 80 bytes of the value, up to "später M" with
    // "ä" counting as two bytes. The rest goes into a CONC line, and the old CONT line follows
    // after it.
    const Case cases[] = {
        {"occupation", "1 OCCU Bauer\n2 CONT und Müller\n2 CONC meister\n2 DATE 1880\n", piOccupation, "Bauer",
         "Landwirt", {"1 OCCU Landwirt", "2 CONT und Müller", "2 CONC meister", "2 DATE 1880"}},
        {"title whose first line went on in CONC", "1 TITL Graf\n2 CONC en\n2 CONT von Holstein\n", piTitle,
         "Grafen", "Fürst", {"1 TITL Fürst", "2 CONT von Holstein"}},
        {"religion written longer", "1 RELI rk.\n2 CONT getauft ev.\n", piReligion, "rk.", longOccupation,
         {"1 RELI Schiffszimmermann auf der Werft Blohm und Voss in Hamburg-Steinwerder, später M",
         "2 CONC eister", "2 CONT getauft ev."}},
        {"birth place", "1 BIRT\n2 PLAC Hamburg\n3 CONT (Altstadt)\n3 MAP\n", piBirthPlace, "Hamburg", "Altona",
         {"1 BIRT", "2 PLAC Altona", "3 CONT (Altstadt)", "3 MAP"}},
        {"name", "2 CONT genannt der Alte\n2 GIVN Jan\n", piGivenNames, "Jan", "Johann",
         {"1 NAME Johann /Smit/", "2 CONT genannt der Alte", "2 GIVN Johann"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedClock clock;
        TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n" + c.lines);
        ASSERT_NO_FATAL_FAILURE(EditOneField(s, c.item, c.shown, c.value));
        Lines after;
        // For the name case the NAME line belongs to the expectation. Otherwise it is unchanged
        // and left out, and everything from CHAN on is cut off.
        const bool nameEdit = c.item == piGivenNames;
        for (const std::string& line : RecordText(s, 1)) {
            if (line.rfind("1 CHAN", 0) == 0)
                break;
            if (nameEdit || line.rfind("1 NAME", 0) != 0)
                after.push_back(line);
        }
        EXPECT_EQ(after, c.expected);
    }
}

// A name edit writes the parts the user changed and leaves every other
// sub-line of the name as it stood: two SURN lines stay two, a name gets no
// SURN or GIVN line it did not have (its value names them), a part no line
// held gets none.
TEST(ChangePerson, NameSubLinesTheUserDidNotChangeStayAsTheyWere)
{
    // Two SURN lines make the reply show the surname as "Meyer/Schulz". Typing "Meier/Schulz"
    // rewrites only the first of them, and typing just "Meyer" drops the second SURN line.
    const std::string anna = "1 NAME Anna /Meyer/\n2 SURN Meyer\n2 SURN Schulz\n";
    struct Case {
        const char* what;
        std::string name;
        int item;
        const char* shown;
        const char* value;
        Lines group;
    } const cases[] = {
        {"two SURN lines, given names", anna, piGivenNames, "Anna", "Anne",
         {"1 NAME Anne /Meyer/", "2 SURN Meyer", "2 SURN Schulz"}},
        {"two SURN lines, first surname", anna, piSurname, "Meyer/Schulz", "Meier/Schulz",
         {"1 NAME Anna /Meier/", "2 SURN Meier", "2 SURN Schulz"}},
        {"two SURN lines, one left", anna, piSurname, "Meyer/Schulz", "Meyer",
         {"1 NAME Anna /Meyer/", "2 SURN Meyer"}},
        {"two SURN lines, a nickname", anna, piNickname, "", "Anni",
         {"1 NAME Anna /Meyer/", "2 SURN Meyer", "2 SURN Schulz", "2 NICK Anni"}},
        {"a call name of another program keeps its tag until changed",
         "1 NAME Anna Maria /Meyer/\n2 _GERN Maria\n2 GIVN Anna Maria\n", piSurname, "Meyer", "Meier",
         {"1 NAME Anna Maria /Meier/", "2 _GERN Maria", "2 GIVN Anna Maria"}},
        {"no slashes, read as the reply shows it", "1 NAME Johann Müller\n", piNamePrefix, "", "Dr.",
         {"1 NAME Dr. Johann Müller", "2 NPFX Dr."}},
        {"no slashes, given names as the editor shows them", "1 NAME Johann Müller\n", piGivenNames, "NN",
         "Johann Heinrich Müller", {"1 NAME Johann Heinrich Müller"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedClock clock;
        TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n" + c.name + "1 SEX F\n");
        Items t;
        ASSERT_EQ(GetPersByID(t, s.BlockIndex, s.FieldIndex, 1), 0);
        EXPECT_EQ(t[static_cast<std::size_t>(c.item)], c.shown);
        t[piChangeDate] = t[piChangeTime] = "";
        t[static_cast<std::size_t>(c.item)] = c.value;
        // A name without slashes reads back as "NN" given names with the whole value as its
        // surname, as the last two cases' shown values and the CONT-name test rely on.
        if (std::string(c.what).find("editor") != std::string::npos)
            t[piSurname].clear(); // the editor shows such a name as given names only
        ASSERT_EQ(Change(s, t), 0);
        EXPECT_EQ(NameRecords(RecordText(s, 1)).at(0), c.group);
    }
}

// Saved the way the editor saves when another field was edited, a person
// keeps every date as it is stored and gets no SEX line it did not have; an
// edit of an event's place keeps the event's date as it stands.
TEST(ChangePerson, UntouchedDatesAndAMissingSexStayAsStored)
{
    // The dates include short years, qualifiers, a calendar escape and ranges, and each must come
    // back as stored after the editor's display round trip. Person 1 has no SEX line and person 2
    // has "1 SEX ?", and the editor's "U" must not change either of them.
    const std::string person = "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n"
                               "1 BIRT\n2 DATE 20\n"
                               "1 CHR\n2 DATE 9\n"
                               "1 DEAT\n2 DATE AFT 1 OCT 1737\n"
                               "1 BURI\n2 DATE @#DROMAN@ 5 MAY 753\n"
                               "0 @I2@ INDI\n1 NAME Eva /Smit/\n1 SEX ?\n"
                               "1 BIRT\n2 DATE 234\n"
                               "1 CHR\n2 DATE BEF 25 OCT 1898\n"
                               "1 DEAT\n2 DATE FROM 18 DEC 1898 TO 2 OCT 1901\n"
                               "1 BURI\n2 DATE BET 26 AUG 2010 AND 12 FEB 2014\n";
    for (int32_t id : {1, 2}) {
        SCOPED_TRACE(id);
        FixedClock clock;
        TSpace s = BuildSpace(person);
        const Lines before = RecordText(s, id);
        Items t;
        ASSERT_EQ(GetPersByID(t, s.BlockIndex, s.FieldIndex, id), 0);
        // The dates as the editor shows them, "U" for a sex it shows as unknown.
        for (int k : {piBirthDate, piDeathDate, piChristeningDate, piBurialDate})
            t[static_cast<std::size_t>(k)] = InternalDateToDisplay(t[static_cast<std::size_t>(k)], false);
        t[piSex] = "U";
        t[piChangeDate] = t[piChangeTime] = "";
        const Items shown = t;
        // A save of nothing but the displayed values must leave the record identical, without even
        // a new CHAN group.
        ASSERT_EQ(Change(s, t), 0);
        EXPECT_EQ(RecordText(s, id), before);
        // Adding an occupation appends the OCCU line and a fresh stamp behind all the original
        // lines, and every date line stays as stored.
        t[piOccupation] = "Bauer";
        ASSERT_EQ(Change(s, t), 0);
        Lines expected = before;
        expected.insert(expected.end(), {"1 OCCU Bauer", "1 CHAN", "2 DATE 01 FEB 2021", "3 TIME 08:09:10"});
        EXPECT_EQ(RecordText(s, id), expected);
        // Each event's place edited: the date goes back as it stood.
        Items edited = shown;
        edited[piOccupation] = "Bauer";
        for (int place : {piBirthPlace, piDeathPlace, piChristeningPlace, piBurialPlace}) {
            edited[static_cast<std::size_t>(place)] = "Bonn";
            ASSERT_EQ(Change(s, edited), 0);
        }
        const Lines after = RecordText(s, id);
        for (const std::string& line : before)
            if (line.rfind("2 DATE", 0) == 0) {
                EXPECT_NE(std::find(after.begin(), after.end(), line), after.end()) << line;
            }
        // The four events must end with four identical PLAC lines, one per event.
        EXPECT_EQ(std::count(after.begin(), after.end(), "2 PLAC Bonn"), 4);
    }
}

// The family's save writes all its places each time a field is left; a date
// the user did not touch goes back as the family held it.
TEST(ChangeFamMarriedData, UntouchedDatesStayAsStored)
{
    const std::string family = "0 HEAD\n0 @F1@ FAM\n1 MARR\n2 DATE 1 JUN 1900\n2 PLAC Köln\n"
                               "2 DATE FROM 18 DEC 1898 TO 2 OCT 1901\n1 DIV\n2 DATE @#DJULIAN@ 5 SEP 1784\n";
    FixedClock clock;
    TSpace s = BuildSpace(family);
    Items f;
    ASSERT_EQ(GetFamData(1, f, s.BlockIndex, s.FieldIndex, s.BlockIDX, 0), 0);
    auto shown = [&](std::size_t k) { return InternalDateToDisplay(f[k], false); };
    // The stored range "FROM 18 DEC 1898 TO 2 OCT 1901" shows as "FROM 18.12.1898 TO 02.10.1901".
    EXPECT_EQ(shown(2), "FROM 18.12.1898 TO 02.10.1901");
    // The place of the first marriage edited.
    ASSERT_EQ(ChangeFamMarriedData(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, shown(0), "Bonn", shown(2), f[3],
                                   shown(4), f[5], 0),
              0);
    EXPECT_EQ(GroupOf(RecordText(s, 1), "1 MARR"),
              (Lines{"1 MARR", "2 DATE 1 JUN 1900", "2 PLAC Bonn", "2 DATE FROM 18 DEC 1898 TO 2 OCT 1901", "2 PLAC"}));
    // The Julian-calendar divorce date keeps its calendar escape, although only its display form
    // was passed back.
    EXPECT_EQ(GroupOf(RecordText(s, 1), "1 DIV"), (Lines{"1 DIV", "2 DATE @#DJULIAN@ 5 SEP 1784"}));
    // A date typed is written in GEDCOM's form.
    ASSERT_EQ(ChangeFamMarriedData(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "2.6.1900", "Bonn", shown(2), f[3],
                                   "20", f[5], 0),
              0);
    EXPECT_EQ(GroupOf(RecordText(s, 1), "1 MARR"),
              (Lines{"1 MARR", "2 DATE 02 JUN 1900", "2 PLAC Bonn", "2 DATE FROM 18 DEC 1898 TO 2 OCT 1901", "2 PLAC"}));
    EXPECT_EQ(GroupOf(RecordText(s, 1), "1 DIV"), (Lines{"1 DIV", "2 DATE 0020"}));
}

// ---- Edits stay where they stand --------------------------------------------------------

namespace {

// A person as another program exported him: a name with every part, two
// further names, an event with its TYPE first, a change stamp; then a person
// whose name another program wrote over several CONT lines.
const char* const kGarner = "0 HEAD\n"
                            "0 @I1@ INDI\n"
                            "1 NAME Lewis Anderson /Garner/\n"
                            "2 GIVN Lewis Anderson\n"
                            "2 SPFX de\n"
                            "2 SURN Garner\n"
                            "2 NSFX Sr\n"
                            "2 NPFX Dr.\n"
                            "2 NICK Lew\n"
                            "2 SOUR @S1@\n"
                            "3 PAGE 12\n"
                            "1 SEX M\n"
                            "1 BIRT\n"
                            "2 DATE 20\n"
                            "2 PLAC Geburtsort A\n"
                            "1 NAME Louis /Garner/\n"
                            "2 TYPE aka\n"
                            "1 NAME Louie /Garner/\n"
                            "2 TYPE aka\n"
                            "1 DEAT\n"
                            "2 TYPE Birth of Blanco, Rufus\n"
                            "2 DATE 20\n"
                            "2 PLAC Sterbeort B\n"
                            "3 MAP\n"
                            "4 LATI N50.0\n"
                            "2 SOUR @S1@\n"
                            "1 CHR Y\n"
                            "2 PLAC Kirche\n"
                            "1 OCCU Farmer\n"
                            "2 DATE 1880\n"
                            "1 RELI Methodist\n"
                            "1 CHAN\n"
                            "2 DATE 3 MAR 2020\n"
                            "3 TIME 10:11:12\n";

// The record's lines with some replaced (old line -> new lines) and the
// change stamp of the fixed clock.
Lines Replaced(const Lines& lines, const std::vector<std::pair<std::string, Lines>>& changes)
{
    Lines out;
    for (const std::string& line : lines) {
        // Each line is matched whole against the old lines of the changes. A match is replaced by
        // all of its new lines, so a change can also insert lines after the line it names. The old
        // stamp's two lines always map to the fixed clock's, because every edit restamps.
        auto change = std::find_if(changes.begin(), changes.end(), [&](const auto& c) { return c.first == line; });
        if (line == "2 DATE 3 MAR 2020")
            out.push_back("2 DATE 01 FEB 2021");
        else if (line == "3 TIME 10:11:12")
            out.push_back("3 TIME 08:09:10");
        else if (change != changes.end())
            out.insert(out.end(), change->second.begin(), change->second.end());
        else
            out.push_back(line);
    }
    return out;
}

} // namespace

TEST(ChangePerson, AnEditedGroupStaysWhereItStoodAndChangesOnlyTheValueTyped)
{
    struct Case {
        const char* what;
        int item;
        const char* value;
        std::vector<std::pair<std::string, Lines>> changes;
    } const cases[] = {
        {"given names", piGivenNames, "Louis Anderson",
         {{"1 NAME Lewis Anderson /Garner/", {"1 NAME Louis Anderson /Garner/"}},
          {"2 GIVN Lewis Anderson", {"2 GIVN Louis Anderson"}}}},
        {"surname", piSurname, "Garnier",
         {{"1 NAME Lewis Anderson /Garner/", {"1 NAME Lewis Anderson /Garnier/"}},
          {"2 SURN Garner", {"2 SURN Garnier"}}}},
        // A prefix or suffix the value did not hold goes into it as well.
        {"name prefix held by its line only", piNamePrefix, "Prof.",
         {{"1 NAME Lewis Anderson /Garner/", {"1 NAME Prof. Lewis Anderson /Garner/"}},
          {"2 NPFX Dr.", {"2 NPFX Prof."}}}},
        {"nickname", piNickname, "Lou", {{"2 NICK Lew", {"2 NICK Lou"}}}},
        {"suffix", piNameSuffix, "Jr.",
         {{"1 NAME Lewis Anderson /Garner/", {"1 NAME Lewis Anderson /Garner/ Jr."}}, {"2 NSFX Sr", {"2 NSFX Jr."}}}},
        {"a call name new to the name goes behind its other parts", piCallName, "Lewis",
         {{"2 NICK Lew", {"2 NICK Lew", "2 _RUFNAME Lewis"}}}},
        {"birth place", piBirthPlace, "Geburtsort B", {{"2 PLAC Geburtsort A", {"2 PLAC Geburtsort B"}}}},
        {"death place below a TYPE", piDeathPlace, "Sterbeort C", {{"2 PLAC Sterbeort B", {"2 PLAC Sterbeort C"}}}},
        {"christening noted as \"Y\": the Y stays", piChristeningPlace, "Dom", {{"2 PLAC Kirche", {"2 PLAC Dom"}}}},
        {"occupation", piOccupation, "Miller", {{"1 OCCU Farmer", {"1 OCCU Miller"}}}},
        {"religion", piReligion, "Baptist", {{"1 RELI Methodist", {"1 RELI Baptist"}}}},
    };
    // Each case starts from a fresh space, so the expected record is kGarner's lines with only
    // that case's changes and the new stamp.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedClock clock;
        TSpace s = BuildSpace(kGarner);
        const Lines before = RecordText(s, 1);
        Items shown;
        ASSERT_EQ(GetPersByID(shown, s.BlockIndex, s.FieldIndex, 1), 0);
        // The value the reply shows is passed on as the expected shown value, so the precondition
        // check always holds and only the written lines are tested.
        ASSERT_NO_FATAL_FAILURE(
            EditOneField(s, c.item, shown[static_cast<std::size_t>(c.item)].c_str(), c.value));
        EXPECT_EQ(RecordText(s, 1), Replaced(before, c.changes));
    }
    // A date typed: of the two lines "2 DATE 20" only the birth's changes.
    FixedClock clock;
    TSpace s = BuildSpace(kGarner);
    // Replaced with no changes gives the record with only the stamp refreshed. The line right
    // after "1 BIRT" is the birth's own DATE line.
    Lines expected = Replaced(RecordText(s, 1), {});
    expected[static_cast<std::size_t>(std::find(expected.begin(), expected.end(), "1 BIRT") - expected.begin()) + 1] =
        "2 DATE 01 FEB 1900";
    Items shown;
    ASSERT_EQ(GetPersByID(shown, s.BlockIndex, s.FieldIndex, 1), 0);
    // "1.2.1900" is written as "01 FEB 1900". The death's "2 DATE 20", which stands after a TYPE
    // line, must stay as it is.
    ASSERT_NO_FATAL_FAILURE(EditOneField(s, piBirthDate, shown[piBirthDate].c_str(), "1.2.1900"));
    EXPECT_EQ(RecordText(s, 1), expected);
}

TEST(ChangePerson, ANameGoingOnInContLinesIsEditedWhereEachPartStands)
{
    // The generator's name, its slashes only in the CONT lines.
    const std::string first = "1 NAME ä<ö&ü%ß'\"#+#000452#-# Asuda aberabika erami erikiku Asachasulera";
    const std::string name = first + "\n"
                                     "2 CONT NEWLINE /ä<ö&ü%ß'\"#+#000453#-# kinoelki\n"
                                     "2 CONT NEWLINE ä<ö…Ikeranulimo …\n"
                                     "2 CONT NEWLINE/ ä<ö…udki ikerli\n"
                                     "2 CONT NEWLINE\n";
    // Dropping the 7 characters of "1 NAME " leaves the first line's value. The reply shows that
    // value as the surname, with "NN" as given names.
    const std::string given = first.substr(7);
    struct Case {
        const char* what;
        std::string lines;
        int item;
        std::string typed;
        Lines group;
    } const cases[] = {
        {"surname typed where the editor shows none", name, piSurname, "Kinoelki",
         {first, "2 CONT NEWLINE /Kinoelki/ ä<ö…udki ikerli", "2 CONT NEWLINE"}},
        {"surname shown from a SURN line", name + "2 SURN ä<ö&ü%ß'\"#+#000453#-# kinoelki\n", piSurname, "Kinoelki",
         {first, "2 CONT NEWLINE /Kinoelki", "2 CONT NEWLINE ä<ö…Ikeranulimo …", "2 CONT NEWLINE/ ä<ö…udki ikerli",
          "2 CONT NEWLINE", "2 SURN Kinoelki"}},
        {"surname beside prefix, SURN and suffix lines",
         name + "2 NPFX ä<ö&ü%ß'\"#+#000452#-#\n2 SURN ä<ö&ü%ß'\"#+#000453#-# kinoelki\n2 NSFX ä<ö…udki ikerli\n",
         piSurname, "Kinoelki",
         {first, "2 CONT NEWLINE /Kinoelki", "2 CONT NEWLINE ä<ö…Ikeranulimo …", "2 CONT NEWLINE/ ä<ö…udki ikerli",
          "2 CONT NEWLINE", "2 NPFX ä<ö&ü%ß'\"#+#000452#-#", "2 SURN Kinoelki", "2 NSFX ä<ö…udki ikerli"}},
        {"given names", name, piGivenNames, "ä<ö&ü%ß'\"#+#000452#-# Asudo aberabika erami erikiku Asachasulera",
         {"1 NAME ä<ö&ü%ß'\"#+#000452#-# Asudo aberabika erami erikiku Asachasulera",
          "2 CONT NEWLINE /ä<ö&ü%ß'\"#+#000453#-# kinoelki", "2 CONT NEWLINE ä<ö…Ikeranulimo …",
          "2 CONT NEWLINE/ ä<ö…udki ikerli", "2 CONT NEWLINE"}},
        {"a suffix added", name, piNameSuffix, "Jr.",
         {first, "2 CONT NEWLINE /ä<ö&ü%ß'\"#+#000453#-# kinoelki", "2 CONT NEWLINE ä<ö…Ikeranulimo …",
          "2 CONT NEWLINE/ ä<ö…udki ikerli", "2 CONT NEWLINE Jr.", "2 NSFX Jr."}},
        {"a nickname: the value stays", name, piNickname, "Asu",
         {first, "2 CONT NEWLINE /ä<ö&ü%ß'\"#+#000453#-# kinoelki", "2 CONT NEWLINE ä<ö…Ikeranulimo …",
          "2 CONT NEWLINE/ ä<ö…udki ikerli", "2 CONT NEWLINE", "2 NICK Asu"}},
        // A value cut into CONC pieces, without GIVN line.
        {"given names of a name in CONC pieces", "1 NAME Wilhelmine Charlotte /Lange\n2 CONC nbein-Ostermann/\n",
         piGivenNames, "Wilma", {"1 NAME Wilma /Langenbein-Ostermann/"}},
        {"surname in CONC pieces", "1 NAME Wilhelmine Charlotte /Lange\n2 CONC nbein-Ostermann/\n", piSurname,
         "Langenbein", {"1 NAME Wilhelmine Charlotte /Langenbein/"}},
        {"a surname that takes in the suffix keeps the suffix", "1 NAME  /尤/ 氏\n2 SURN 尤\n2 NSFX 氏\n", piSurname,
         "尤氏", {"1 NAME  /尤氏/ 氏", "2 SURN 尤氏", "2 NSFX 氏"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedClock clock;
        // A second, aka name follows SEX. It is a separate NAME record, and every case must leave
        // it untouched.
        TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n" + c.lines + "1 SEX M\n1 NAME Hans /Aka/\n2 TYPE aka\n");
        Items t;
        ASSERT_EQ(GetPersByID(t, s.BlockIndex, s.FieldIndex, 1), 0);
        // The editor shows a NAME line without slashes as given names only.
        if (t[piGivenNames] == "NN" && t[piSurname] == given) {
            // The value moves from the surname to the given names, so the reply matches what the
            // editor would hand back.
            t[piGivenNames] = given;
            t[piSurname].clear();
        }
        t[static_cast<std::size_t>(c.item)] = c.typed;
        t[piChangeDate] = t[piChangeTime] = "";
        ASSERT_EQ(Change(s, t), 0);
        const Lines after = RecordText(s, 1);
        EXPECT_EQ(NameRecords(after).at(0), c.group);
        // The lines behind the first name record must be exactly SEX, the aka name and the new
        // stamp: the edit adds nothing outside the first record except the CHAN group.
        EXPECT_EQ(Lines(after.begin() + static_cast<std::ptrdiff_t>(NameRecords(after).at(0).size()), after.end()),
                  (Lines{"1 SEX M", "1 NAME Hans /Aka/", "2 TYPE aka", "1 CHAN", "2 DATE 01 FEB 2021",
                         "3 TIME 08:09:10"}));
    }
}
