// The plausibility checks of the person editor as a table: the person's
// dates and the relatives' stored dates in, the ordered findings out.
#include "editors/person/person_date_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace tavlo;

namespace {

using Keys = std::vector<std::string>;
using Edit = TPersonDateEdit;

// One table row: a label for the trace, which edit was just left, the person's own fields, the
// relatives' stored dates, and the warning keys expected in this exact order.
struct TCase {
    const char* name;
    Edit left;
    TPersonFields person;
    TRelativeDates relatives;
    Keys expected;
};

// The texts are moved in: assigning from a pointer draws a false warning of
// GCC 12 here.
TPersonFields Dates(std::string birth, std::string baptism, std::string death, std::string burial)
{
    // Only the four dates vary between rows. Surname and sex are fixed, so no finding can depend
    // on them.
    TPersonFields person;
    person.Surname = std::string("Meier");
    person.BirthDate = std::move(birth);
    person.BaptismDate = std::move(baptism);
    person.DeathDate = std::move(death);
    person.BurialDate = std::move(burial);
    person.Sex = std::string("M");
    return person;
}

// Fills only the mother's birth and death; every other relative date stays empty and so is not
// checked.
TRelativeDates Mother(std::string birth, std::string death)
{
    TRelativeDates relatives;
    relatives.MotherBirth = std::move(birth);
    relatives.MotherDeath = std::move(death);
    return relatives;
}

// Fills only the partner's birth, for the age-difference check.
TRelativeDates Partner(std::string birth)
{
    TRelativeDates relatives;
    relatives.PartnerBirth = std::move(birth);
    return relatives;
}

// Keeps the keys in the order the warnings came, so comparing vectors also checks the order of the
// findings.
Keys KeysOf(const std::vector<TDateWarning>& warnings)
{
    Keys keys;
    for (const TDateWarning& w : warnings)
        keys.push_back(w.Key);
    return keys;
}

TEST(PersonDateChecks, TableOfCases)
{
    // Mother born 01.01.1901 is after the birth on 10.05.1900. Father died 01.01.1899, 494 days
    // before it: 365 days to 01.01.1900, then 31+28+31+30+9 = 129 more.
    TRelativeDates fourProblems;
    fourProblems.MotherBirth = "01.01.1901";
    fourProblems.FatherDeath = "01.01.1899";
    // Traced day counts: 01.09.1899 to 10.05.1900 is 122 + 129 = 251 days, and 01.07.1899 adds 62
    // more, giving 313. A burial on 30.04.1900 after a death on 01.03.1900 is 31 + 29 = 60 days
    // and passes; 01.05.1900 is 61 days and warns.
    const TCase cases[] = {
        // The mother may have died up to 279 days before the birth.
        {"mother died 251 days before", Edit::Birth, Dates("10.05.1900", "", "", ""), Mother("", "01.09.1899"), {}},
        {"mother died 313 days before", Edit::Birth, Dates("10.05.1900", "", "", ""), Mother("", "01.07.1899"),
         {"PPersonBornAfterMotherDied"}},
        // Her death is checked only when the birth is left.
        {"mother's death, death left", Edit::Death, Dates("10.05.1900", "", "01.01.1960", ""),
         Mother("", "01.07.1899"), {}},
        // A year alone counts as 1 January: 44193 days.
        {"year of birth, death left", Edit::Death, Dates("1800", "", "31.12.1920", ""), {},
         {"PPersonOlderThan120Years"}},
        {"year of birth, birth left", Edit::Birth, Dates("1800", "", "31.12.1920", ""), {},
         {"PPersonOlderThan120Years"}},
        {"buried 60 days after, death left", Edit::Death, Dates("", "", "01.03.1900", "30.04.1900"), {}, {}},
        {"buried 60 days after, burial left", Edit::Burial, Dates("", "", "01.03.1900", "30.04.1900"), {}, {}},
        {"buried 61 days after, death left", Edit::Death, Dates("", "", "01.03.1900", "01.05.1900"), {},
         {"PPersonBurratedALongTimeAfterDying"}},
        {"buried 61 days after, burial left", Edit::Burial, Dates("", "", "01.03.1900", "01.05.1900"), {},
         {"PPersonBurratedALongTimeAfterDying"}},
        {"died and buried on one day", Edit::Burial, Dates("", "", "01.03.1900", "01.03.1900"), {}, {}},
        {"buried before dying", Edit::Death, Dates("", "", "02.03.1900", "01.03.1900"), {},
         {"PPersonDiedBevoreBurrated"}},
        {"four problems in table order", Edit::Birth, Dates("10.05.1900", "01.05.1900", "01.01.1900", ""),
         fourProblems,
         {"PPersonBornBevoreMotherBorn", "PPersonBornAfterFatherDied", "PPersonBornAfterBlessed",
          "PPersonBornAfterDied"}},
        {"baptism before birth, baptism left", Edit::Baptism, Dates("10.05.1900", "01.05.1900", "", "1899"), {},
         {"PPersonBornAfterBlessed", "PPersonBurratedBevoreBlessed"}},
        {"burial before everything", Edit::Burial, Dates("1900", "1901", "1902", "1850"), Mother("1880", ""),
         {"PPersonBurratedBevoreMotherBorn", "PPersonBurratedBevoreBlessed", "PPersonBurratedBevoreDied",
          "PPersonBurratedALongTimeAfterDying", "PPersonBurratedBevoreBorn"}},
        {"no partner", Edit::Birth, Dates("1900", "", "", ""), {}, {}},
        {"partner 61 years older", Edit::Birth, Dates("01.01.1900", "", "", ""), Partner("01.01.1839"),
         {"PSpousesAgeDiffersMoreThan60Years"}},
        {"partner 59 years younger", Edit::Birth, Dates("01.01.1900", "", "", ""), Partner("01.01.1959"), {}},
        // A range reads as no day: only the check against it is skipped.
        {"range of death", Edit::Birth, Dates("10.05.1900", "", "BET 1800 AND 1810", ""),
         Mother("", "01.07.1899"), {"PPersonBornAfterMotherDied"}},
        {"qualified date that converts", Edit::Birth, Dates("ABT 1900", "", "1700", ""), {},
         {"PPersonOlderThan120Years", "PPersonBornAfterDied"}},
        {"left range checks nothing", Edit::Birth, Dates("BET 1900 AND 1910", "1800", "1700", ""),
         Mother("1950", ""), {}},
        {"left edit empty", Edit::Death, Dates("1900", "", "", "1700"), {}, {}},
    };
    // SCOPED_TRACE labels each failure with the row's name, and EXPECT lets the remaining rows run
    // after a failed one.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeysOf(PersonDateWarnings(c.left, c.person, c.relatives)), c.expected);
    }
}

TEST(PersonDateChecks, FindingsCarryTheirGermanTexts)
{
    // Empty relatives, so the only finding is the 61 days between death and burial.
    const auto warnings = PersonDateWarnings(Edit::Death, Dates("", "", "01.03.1900", "01.05.1900"), {});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].DefaultText, "Das Sterbedatum und das Bestattungsdatum liegen mehr als 60 Tage auseinander!");
    // Both years stand alone and read as 1 January, 70 years apart. The gap is the only finding,
    // because no other date is set.
    const auto partner = PersonDateWarnings(Edit::Birth, Dates("1900", "", "", ""), Partner("1830"));
    ASSERT_EQ(partner.size(), 1u);
    EXPECT_EQ(partner[0].DefaultText, "Die Partner sind mehr als 60 Jahre unterschiedlich alt!");
}

} // namespace
