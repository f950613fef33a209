/*
 * Checks the record helpers: clearing and copying TPersRec, the same-entry rule of
 * TPersIDFamIDRec, and the life-date texts. FullRecord gives every string field a non-empty value
 * and Sex the value 1, so a field the clear or the copy misses shows up in AllTextsEmpty or in a
 * compared value. The life-date tests hold a CoreSettingsGuard while they change the date
 * switches.
 */
#include "core/person_records.h"
#include "settings_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlo {
namespace {

TPersRec FullRecord()
{
    TPersRec r;
    r.PersID = "12";
    r.Surname = "Meier";
    r.GivenNames = "Hans";
    r.BirthDate = "18500303";
    r.BirthPlace = "Hamburg";
    r.DeathDate = "19011012";
    r.DeathPlace = "Wien";
    r.Religion = "rk";
    r.Occupation = "Bäcker";
    r.BaptismDate = "18500304";
    r.BaptismPlace = "Altona";
    r.BurialDate = "19011015";
    r.BurialPlace = "Wien";
    r.Sex = 1;
    r.ChangeDate = "20200105";
    r.ChangeTime = "10:11:12";
    r.Title = "Dr.";
    r.NamePrefix = "Graf";
    r.Nickname = "Hansi";
    r.SurnamePrefix = "von";
    r.NameSuffix = "jun.";
    r.CallName = "Hans";
    r.Age = "51";
    return r;
}

bool AllTextsEmpty(const TPersRec& r)
{
    // Lists every string field by address; Sex is numeric and is checked separately.
    for (const std::string* s : {&r.PersID, &r.Surname, &r.GivenNames, &r.BirthDate, &r.BirthPlace, &r.DeathDate,
                                 &r.DeathPlace, &r.Religion, &r.Occupation, &r.BaptismDate, &r.BaptismPlace,
                                 &r.BurialDate, &r.BurialPlace, &r.ChangeDate, &r.ChangeTime, &r.Title,
                                 &r.NamePrefix, &r.Nickname, &r.SurnamePrefix, &r.NameSuffix, &r.CallName, &r.Age})
        if (!s->empty())
            return false;
    return true;
}

TEST(PersRec, ClearEmptiesEverythingAndCopyOfClearedStaysEmpty)
{
    TPersRec r = FullRecord();
    ClearPersRec(r);
    EXPECT_TRUE(AllTextsEmpty(r));
    EXPECT_EQ(r.Sex, 0);

    TPersRec copy = FullRecord();
    // Copying the cleared record onto a full one must overwrite each field, not only fill the
    // empty ones.
    CopyPersRec(copy, r);
    EXPECT_TRUE(AllTextsEmpty(copy));
    EXPECT_EQ(copy.Sex, 0);
}

TEST(PersRec, CopyTakesEveryFieldAndCutsAtCapacityBetweenCharacters)
{
    TPersRec source = FullRecord();
    TPersRec dest;
    CopyPersRec(dest, source);
    EXPECT_EQ(dest.Age, "51");
    EXPECT_EQ(dest.CallName, "Hans");
    EXPECT_EQ(dest.Occupation, "Bäcker");
    EXPECT_EQ(dest.Sex, 1);

    // The expected results show the capacities: PersID 10 bytes, Surname 100, BirthDate 40 and Age
    // 40. The surname is 99 'a' plus the two-byte ü, 101 bytes in all; the ü would straddle byte
    // 100, so it is dropped whole, leaving 99 bytes. The age is 39 'x' plus the three-byte €; a
    // cut at 40 would split the €, so 39 bytes remain.
    source.PersID = "123456789012";
    source.Surname = std::string(99, 'a') + "ü"; // 101 bytes: the ü does not fit whole
    source.BirthDate = std::string(50, '1');
    source.Age = std::string(39, 'x') + "€"; // 42 bytes
    CopyPersRec(dest, source);
    EXPECT_EQ(dest.PersID, "1234567890");
    EXPECT_EQ(dest.Surname, std::string(99, 'a'));
    EXPECT_EQ(dest.BirthDate, std::string(40, '1'));
    EXPECT_EQ(dest.Age, std::string(39, 'x'));
}

TEST(PersIDFamIDRec, SameEntryRule)
{
    struct Case {
        TPersIDFamIDRec a, b;
        bool same;
    };
    // Sharing a zero in one slot is no match on its own: zero and zero against zero and one
    // differ, while two all-zero pairs are the same.
    const Case cases[] = {
        {{5, 7, 1, -1}, {5, 9, 2, 1}, true}, // same first number
        {{3, 7, 0, 0}, {4, 7, 0, 0}, true},  // same second number
        {{0, 7, 0, 0}, {0, 7, 0, 0}, true},
        {{0, 0, 3, 0}, {0, 0, 4, 0}, true},  // all four zero: family and mark are not looked at
        {{5, 0, 0, 0}, {0, 5, 0, 0}, false}, // same number in different slots
        {{5, 7, 0, 0}, {6, 8, 0, 0}, false},
        {{0, 0, 0, 0}, {0, 1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SamePersIDFamIDRec(c.a, c.b), c.same)
            << c.a.SecondPartnerID << "," << c.a.FirstPartnerID << " vs " << c.b.SecondPartnerID << ","
            << c.b.FirstPartnerID;
        // The pair form compares the record's second number with the first
        // argument and its first number with the second argument.
        EXPECT_EQ(PersIDFamIDRecMatches(c.a, c.b.FirstPartnerID, c.b.SecondPartnerID), c.same);
    }
    // The pair {5, 0} matches the arguments (0, 5) but not (5, 0), because the argument order is
    // swapped against the fields.
    EXPECT_FALSE(PersIDFamIDRecMatches({5, 0, 0, 0}, 5, 0));
    EXPECT_TRUE(PersIDFamIDRecMatches({5, 0, 0, 0}, 0, 5));
}

// dates is the expected LifeDatesText result and withPlaces the expected LifeDatesWithPlacesText
// result.
struct LifeCase {
    bool longDate;
    const char *birth, *birthPlace, *death, *deathPlace;
    const char *dates, *withPlaces;
};

TEST(LifeDates, ShortAndLongForms)
{
    CoreSettingsGuard guard;
    // With leading zeros kept, days and months show as "05.01" and not "5.1".
    CoreSettings().CutLeadingZeroInDate = false;
    // In the year form, two dates give " 1850 - 1901", a birth alone gets "*" and a death alone
    // "+". Every non-empty result begins with a blank.
    const LifeCase cases[] = {
        {false, "18500403", "", "19011012", "", " 1850 - 1901", " 1850 - 1901"},
        {false, "", "", "19011012", "", " +1901", " +1901"},
        {false, "1850", "", "", "", " *1850", " *1850"},
        {false, "", "", "", "", "", ""},
        {false, "ABT 1850", "", "", "", " *ABT 1850", " *ABT 1850"},
        // Ranges and periods keep their second date in both forms.
        {false, "BET 1794 AND 1796", "", "FROM 1850 TO 1851", "", " BET 1794 AND 1796 - FROM 1850 TO 1851",
         " BET 1794 AND 1796 - FROM 1850 TO 1851"},
        {true, "BET 1794 AND 1796", "Kiel", "", "", " *BET 1794 AND 1796", " *BET 1794 AND 1796 Kiel"},
        // A calendar escape shows as its mark, in a range too; a month
        // date keeps the blank behind its qualifier.
        {false, "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710", "", "ABT178409", "",
         " BET jul. 1700 AND jul. 1710 - ABT 1784", " BET jul. 1700 AND jul. 1710 - ABT 1784"},
        {true, "@#DJULIAN@ 17010105", "", "ABT178409", "", " jul. 05.01.1701 - ABT 09.1784",
         " jul. 05.01.1701 - ABT 09.1784"},
        // A place without its date is dropped in the year form.
        {false, "", "Berlin", "19011012", "Wien", " +1901", " +1901 Wien"},
        {false, "18500403", " Hamburg ", "19011012", "Wien", " 1850 - 1901", " 1850 Hamburg - 1901 Wien"},
        {false, "", "Berlin", "", "Wien", "", ""},
        {true, "18500403", "", "19011012", "", " 03.04.1850 - 12.10.1901", " 03.04.1850 - 12.10.1901"},
        {true, "185004", "", "", "", " *04.1850", " *04.1850"},
        // The empty birth date still gets its place: two leading blanks.
        {true, "", "Berlin", "19011012", "Wien", " +12.10.1901", "  Berlin - 12.10.1901 Wien"},
        {true, "", "", "", "", "", ""},
    };
    for (const LifeCase& c : cases) {
        // The switch is set per case; the guard puts it back when the test ends.
        CoreSettings().MakeAlwasyLongDate = c.longDate;
        EXPECT_EQ(LifeDatesText(c.birth, c.death), c.dates) << c.birth << "|" << c.death << " long " << c.longDate;
        EXPECT_EQ(LifeDatesWithPlacesText(c.birth, c.birthPlace, c.death, c.deathPlace), c.withPlaces)
            << c.birth << "|" << c.birthPlace << "|" << c.death << "|" << c.deathPlace << " long " << c.longDate;
    }
}

TEST(LifeDates, NameAndLifeYears)
{
    CoreSettingsGuard guard;
    CoreSettings().CutLeadingZeroInDate = false;
    // Years whatever the long-date setting says.
    CoreSettings().MakeAlwasyLongDate = true;
    EXPECT_EQ(NameAndLifeDatesText("Hans", "Meier", "1850", ""), "Hans Meier *1850");
    EXPECT_EQ(NameAndLifeDatesText("Hans", "Meier", "18500403", "19011012"), "Hans Meier 1850 - 1901");
    EXPECT_EQ(NameAndLifeDatesText("Hans", "Meier", "", "19011012"), "Hans Meier +1901");
    // An empty given name still leaves the blank in front of the surname, while names of blanks
    // only give an empty text.
    EXPECT_EQ(NameAndLifeDatesText("", "Meier", "", ""), " Meier");
    EXPECT_EQ(NameAndLifeDatesText(" ", " ", "1850", "1901"), "");
}

} // namespace
} // namespace tavlo
