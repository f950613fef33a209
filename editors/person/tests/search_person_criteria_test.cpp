// The person search's criteria against person records, without a window.
#include "core/gedcom_dates.h"
#include "editors/person/search_person_criteria.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tavlo {
namespace {

// PersID is set non-empty; all fields not named here keep their defaults.
TPersRec Person(const std::string& given, const std::string& surname)
{
    TPersRec r;
    r.PersID = "1";
    r.GivenNames = given;
    r.Surname = surname;
    return r;
}

// Stores the birth date in the internal form, as converted from a GEDCOM date.
TPersRec BornOn(const std::string& gedcomDate)
{
    TPersRec r = Person("Anna", "Meier");
    r.BirthDate = GedcomDateToInternal(gedcomDate);
    return r;
}

// Prepares the criteria anew on every call, so changes made to c between checks are always seen.
bool Matches(const TSearchPersonCriteria& c, const TPersRec& r)
{
    return TPreparedPersonCriteria(c).PersonMatches(r);
}

// With one-is-enough, which is the default here, no given criterion means nothing is met: false,
// and true when inverted. With all-must-be-met, nothing given counts as met: true, and false when
// inverted.
TEST(SearchPersonCriteria, NoCriterionDependsOnTheCombinationAndTheInversion)
{
    const TPersRec r = Person("Anna", "Meier");
    TSearchPersonCriteria c;
    EXPECT_FALSE(Matches(c, r));
    c.Invert = true;
    EXPECT_TRUE(Matches(c, r));
    c.OneIsEnough = false;
    EXPECT_FALSE(Matches(c, r));
    c.Invert = false;
    EXPECT_TRUE(Matches(c, r));
}

struct TTextCase {
    const char* criterion;
    TTextComparison comparison;
    const char* stored;
    bool met;
};

class SearchPersonText : public ::testing::TestWithParam<TTextCase> {};

TEST_P(SearchPersonText, GivenNamesCriterion)
{
    const TTextCase& t = GetParam();
    TSearchPersonCriteria c;
    c.GivenNames = {t.criterion, t.comparison};
    EXPECT_EQ(Matches(c, Person(t.stored, "X")), t.met) << t.criterion << " / " << t.stored;
}

// tcExact ignores case, umlauts included, and blanks around both texts, but the whole field must
// match, and ß never equals ss. tcSimilar accepts Maier for Meier and ? for one letter, but not
// Hanz for Hans, and never an empty field.
INSTANTIATE_TEST_SUITE_P(Cases, SearchPersonText,
                         ::testing::Values(TTextCase{"anna", tcExact, "Anna", true},
                                           TTextCase{"anna", tcExact, " ANNA ", true},
                                           TTextCase{"anna", tcExact, "Anna Maria", false},
                                           TTextCase{" anna ", tcExact, "Anna", true},
                                           TTextCase{"Weiß", tcExact, "WEIß", true},
                                           TTextCase{"Weiß", tcExact, "Weiss", false},
                                           TTextCase{"müller", tcExact, "MÜLLER", true},
                                           TTextCase{"Meier", tcSimilar, "Maier", true},
                                           TTextCase{"Hans", tcSimilar, "Hanz", false},
                                           TTextCase{"M?ier", tcSimilar, "Maier", true},
                                           TTextCase{"Meier", tcSimilar, "", false}));

// Every text row reads its own field.
TEST(SearchPersonCriteria, EachTextRowReadsItsField)
{
    // Member pointers pair each criterion with the record field it must read. Each row sets only
    // its own criterion, fails on the bare record, then passes once only that field holds "KÖLN".
    struct TRow {
        TTextCriterion TSearchPersonCriteria::*criterion;
        std::string TPersRec::*field;
    };
    const TRow rows[] = {{&TSearchPersonCriteria::GivenNames, &TPersRec::GivenNames},
                         {&TSearchPersonCriteria::Surname, &TPersRec::Surname},
                         {&TSearchPersonCriteria::BirthPlace, &TPersRec::BirthPlace},
                         {&TSearchPersonCriteria::BaptismPlace, &TPersRec::BaptismPlace},
                         {&TSearchPersonCriteria::DeathPlace, &TPersRec::DeathPlace},
                         {&TSearchPersonCriteria::BurialPlace, &TPersRec::BurialPlace},
                         {&TSearchPersonCriteria::Occupation, &TPersRec::Occupation}};
    for (const TRow& row : rows) {
        TSearchPersonCriteria c;
        c.OneIsEnough = false;
        c.*row.criterion = {"Köln", tcExact};
        TPersRec r = Person("Anna", "Meier");
        EXPECT_FALSE(Matches(c, r));
        r.*row.field = "KÖLN";
        EXPECT_TRUE(Matches(c, r));
    }
}

struct TDateCase {
    const char* criterion;
    TDateComparison comparison;
    const char* stored; // GEDCOM date
    bool met;
};

class SearchPersonDate : public ::testing::TestWithParam<TDateCase> {};

TEST_P(SearchPersonDate, BirthDateCriterion)
{
    const TDateCase& t = GetParam();
    TSearchPersonCriteria c;
    c.BirthDate = {t.criterion, t.comparison};
    EXPECT_EQ(Matches(c, BornOn(t.stored)), t.met) << t.criterion << " / " << t.stored;
}

// A year criterion meets any day of that year, "MM.YYYY" a month, and a full date only that day; a
// stored month alone misses a day criterion. Before and after are strict. An empty stored date is
// never met.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchPersonDate,
    ::testing::Values(TDateCase{"1890", dcExact, "3 JUL 1890", true}, TDateCase{"1890", dcExact, "1890", true},
                      TDateCase{"1890", dcExact, "3 JUL 1895", false},
                      TDateCase{"1895", dcExact, "3 JUL 1895", true},
                      TDateCase{"1900", dcExact, "31 DEC 1900", true},
                      TDateCase{"1900", dcExact, "5 MAY 1901", false},
                      TDateCase{"05.1890", dcExact, "17 MAY 1890", true},
                      TDateCase{"05.1890", dcExact, "17 JUN 1890", false},
                      TDateCase{"10.1890", dcExact, "15 OCT 1890", true},
                      TDateCase{"10.1890", dcExact, "15 NOV 1890", false},
                      TDateCase{"20.10.1890", dcExact, "20 OCT 1890", true},
                      TDateCase{"20.10.1890", dcExact, "21 OCT 1890", false},
                      TDateCase{"20.10.1890", dcExact, "OCT 1890", false},
                      TDateCase{"1900", dcBefore, "31 DEC 1899", true},
                      TDateCase{"1900", dcBefore, "1 JAN 1900", false},
                      TDateCase{"1900", dcAfter, "1 JAN 1900", true},
                      TDateCase{"1900", dcAfter, "1899", false},
                      TDateCase{"1890", dcExact, "ABT 1890", true},
                      TDateCase{"02.1890", dcExact, "ABT 1890", false},
                      TDateCase{"ABT 1890", dcExact, "1 JAN 1890", true},
                      TDateCase{"ABT 1890", dcExact, "2 JAN 1890", false},
                      TDateCase{"1890", dcExact, "", false}, TDateCase{"1890", dcBefore, "", false},
                      // A qualifier with a day or month: the date part counts.
                      TDateCase{"1701", dcBefore, "ABT 26 OCT 1700", true},
                      TDateCase{"1700", dcAfter, "ABT 26 OCT 1700", true},
                      TDateCase{"10.1700", dcExact, "ABT 26 OCT 1700", true},
                      TDateCase{"1764", dcBefore, "BEF 20 JUN 1763", true},
                      TDateCase{"07.1763", dcAfter, "BEF 20 JUN 1763", false},
                      TDateCase{"09.1737", dcAfter, "AFT 1 OCT 1737", true},
                      TDateCase{"1737", dcBefore, "AFT 1 OCT 1737", false},
                      TDateCase{"09.1784", dcExact, "ABT SEP 1784", true},
                      TDateCase{"10.1784", dcBefore, "ABT SEP 1784", true},
                      TDateCase{"1750", dcBefore, "BET 1746 AND 1755", true},
                      TDateCase{"1750", dcAfter, "BET 1746 AND 1755", false},
                      TDateCase{"05.1800", dcExact, "FROM 3 MAY 1800 TO 1810", true},
                      // As "1700" itself, which is not after 1700.
                      TDateCase{"1700", dcAfter, "ABT 1700", false}, TDateCase{"1700", dcAfter, "1700", false}));

// A criterion that does not convert still counts as given, so it keeps everyone out and meets
// nobody.
TEST(SearchPersonCriteria, AnUnreadableDateIsGivenButNotMet)
{
    TSearchPersonCriteria c;
    c.BaptismDate = {"xyz", dcExact};
    TPersRec r = BornOn("3 JUL 1890");
    r.BaptismDate = GedcomDateToInternal("5 JUL 1890");
    // Given: with "all must be met" it keeps everyone out ...
    c.OneIsEnough = false;
    EXPECT_FALSE(Matches(c, r));
    // ... and alone it meets nobody.
    c.OneIsEnough = true;
    EXPECT_FALSE(Matches(c, r));
    c.BaptismDate = {"32.13.1900", dcBefore};
    EXPECT_FALSE(Matches(c, r));
    // An impossible date gives an empty key. A month and year give year then month, and a
    // qualified year alone gives the key of 1 January.
    EXPECT_EQ(DateCriterionKey("32.13.1900"), "");
    EXPECT_EQ(DateCriterionKey("05.1890"), "189005");
    EXPECT_EQ(DateCriterionKey("ABT 1890"), "18900101");
}

TEST(SearchPersonCriteria, SexCodes)
{
    struct TSexCase {
        TSexCriterion criterion;
        uint8_t code;
        bool met;
    };
    // sxNone is met only by code 0, male only by 1, female only by 2; code 3 meets none of them.
    const TSexCase cases[] = {{sxNone, 0, true},   {sxNone, 1, false},  {sxMale, 1, true},   {sxMale, 2, false},
                              {sxFemale, 2, true}, {sxFemale, 0, false}, {sxMale, 3, false}, {sxFemale, 3, false},
                              {sxNone, 3, false}};
    for (const TSexCase& t : cases) {
        TSearchPersonCriteria c;
        c.Sex = t.criterion;
        TPersRec r = Person("Kim", "Meier");
        r.Sex = t.code;
        EXPECT_EQ(Matches(c, r), t.met) << int(t.criterion) << " / " << int(t.code);
    }
    // "Alle" is no criterion: divers passes only while all must be met.
    TSearchPersonCriteria all;
    // With all-must-be-met and sex left as sxNone, no criterion is given, so the record with code
    // 3 passes.
    all.OneIsEnough = false;
    TPersRec divers = Person("Kim", "Meier");
    divers.Sex = 3;
    EXPECT_TRUE(Matches(all, divers));
}

TEST(SearchPersonCriteria, CombinationOfSeveralCriteria)
{
    TSearchPersonCriteria c;
    c.Surname = {"Meier", tcExact};
    c.BirthDate = {"1900", dcBefore};
    c.Sex = sxFemale;
    // Only the surname is met here: the birth is 1901 and the sex is unset.
    TPersRec r = BornOn("1 JAN 1901"); // Anna Meier, no sex
    EXPECT_TRUE(Matches(c, r));        // the surname is enough
    c.OneIsEnough = false;
    // All must now hold, and the birth date and sex fail.
    EXPECT_FALSE(Matches(c, r));
    // A birth in 1899 lies before 1900 and code 2 is female, so all three criteria are met, and
    // inverting the result makes it false.
    r.BirthDate = GedcomDateToInternal("1899");
    r.Sex = 2;
    EXPECT_TRUE(Matches(c, r));
    c.Invert = true;
    EXPECT_FALSE(Matches(c, r));
}

TEST(SearchPersonCriteria, LastChangeCriterion)
{
    TSearchPersonCriteria c;
    c.ChangeDate = {"14.03.2024", dcAfter};
    TPersRec r = Person("Anna", "Meier");
    // After is strict: the 14th itself fails, later days pass, and the 13th fails.
    const std::pair<const char*, bool> changes[] = {
        {"14 MAR 2024", false}, {"15 MAR 2024", true}, {"1 APR 2024", true}, {"13 MAR 2024", false}};
    for (const auto& [date, met] : changes) {
        r.ChangeDate = GedcomDateToInternal(date);
        EXPECT_EQ(Matches(c, r), met) << date;
    }
    // An exact day criterion meets only that day.
    c.ChangeDate = {"20.10.2024", dcExact};
    r.ChangeDate = GedcomDateToInternal("20 OCT 2024");
    EXPECT_TRUE(Matches(c, r));
    r.ChangeDate = GedcomDateToInternal("21 OCT 2024");
    EXPECT_FALSE(Matches(c, r));
}

} // namespace
} // namespace tavlo
