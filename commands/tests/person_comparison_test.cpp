// The comparison engine on persons as the binding reads them: the three
// line lists of the merge, the duplicate pairs, the time-stamp codes, the
// limits and the cancel.
#include "commands/person_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlo {
namespace {

using Lines = std::vector<std::string>;

TComparedPerson P(int id, const std::string& given, const std::string& surname, const std::string& birth = "",
                  const std::string& place = "")
{
    TComparedPerson p;
    p.Rec.PersID = std::to_string(id);
    p.Rec.GivenNames = given;
    p.Rec.Surname = surname;
    p.Rec.BirthDate = birth;
    p.Rec.BirthPlace = place;
    p.Rec.Sex = 2;
    return p;
}

TComparedPerson Stamped(TComparedPerson p, const std::string& date, const std::string& time = "")
{
    p.Rec.ChangeDate = date;
    p.Rec.ChangeTime = time;
    return p;
}

TComparisonLists Merge(const std::vector<TComparedPerson>& first, const std::vector<TComparedPerson>& second,
                       const std::vector<std::string>& synonyms = {}, int level = 3)
{
    TComparisonLists lists;
    EXPECT_TRUE(ComparePersonsForMerge(first, second, level, synonyms, nullptr, lists));
    return lists;
}

TEST(TimeStampCode, ByTheTwoChangeStamps)
{
    const struct {
        const char* dateA;
        const char* timeA;
        const char* dateB;
        const char* timeB;
        const char* code;
    } cases[] = {
        {"", "", "", "", "1"},
        {"20200301", "", "", "", "2"},
        {"", "", "20210505", "", "3"},
        {"20200301", "10:00:00", "20210505", "09:00:00", "5"}, // the other's date is later
        {"20210505", "09:00:00", "20200301", "10:00:00", "4"}, // the target's date is later
        {"20200301", "10:00:00", "20200301", "10:00:01", "5"}, // same day, the other's time later
        {"20200301", "10:00:01", "20200301", "10:00:00", "4"},
        {"20200301", "10:00:00", "20200301", "10:00:00", "6"},
        {"20200301", "", "20200301", "00:00", "6"},            // an empty time is midnight
        {" 20200301 ", " 10:00:00 ", "20200301", "10:00:00", "6"}, // trimmed first
        // A stamp that cannot be read counts as missing.
        {"ABT 2020", "", "20200301", "", "3"},
        {"20200301", "", "2021xx05", "", "2"},
        {"20200301", "25:00:00", "20200301", "10:00:00", "3"},
        {"20200301", "10:00", "20200301", "noon", "2"},
        {"20201331", "", "garbage", "", "1"},
    };
    for (const auto& c : cases) {
        TPersRec a, b;
        a.ChangeDate = c.dateA;
        a.ChangeTime = c.timeA;
        b.ChangeDate = c.dateB;
        b.ChangeTime = c.timeB;
        EXPECT_EQ(TimeStampCode(a, b), c.code) << c.dateA << " " << c.timeA << " / " << c.dateB << " " << c.timeB;
    }
}

// The groups of the other person's lines decide beside the texts: one the
// target lacks makes the pair differ; one in another order of sub-lines,
// the change stamp, the family links and the notes (compared as texts) do not.
TEST(PersonComparison, AGroupTheTargetLacksMakesThePairDiffer)
{
    const Lines target = {"1 NAME Lewis /Garner/", "2 GIVN Lewis", "2 SURN Garner", "1 SEX M",
                          "1 RESI ", "2 DATE 1994", "2 ADDR 1200 North Avenue", "2 SOUR Zensus", "3 PAGE 4",
                          "1 CHAN ", "2 DATE 10 JAN 2020"};
    const struct {
        Lines other;
        bool same;
    } cases[] = {
        {target, true},
        {{"1 NAME Lewis /Garner/", "2 SURN Garner", "2 GIVN Lewis", "1 SEX M", "1 RESI ", "2 SOUR Zensus",
          "3 PAGE 4", "2 ADDR 1200 North Avenue", "2 DATE 1994"},
         true},
        {{"1 NAME Lewis /Garner/", "2 GIVN Lewis", "2 SURN Garner", "1 FAMC Vater / Mutter", "1 NOTE @N1@",
          "1 CHAN ", "2 DATE 1 MAR 2021"},
         true},
        {{"1 NAME Lewis /Garner/", "2 GIVN Lewis", "2 SURN Garner", "1 BAPM ", "2 DATE 1990"}, false},
        {{"1 NAME Lewis /Garner/", "2 GIVN Lewis", "2 SURN Garner", "1 NAME Louis /Garner/"}, false},
        {{"1 SOUR Taufbuch", "2 PAGE 12"}, false},
        {{"1 RESI ", "2 DATE 1994", "2 ADDR 1200 North Avenue", "2 SOUR Zensus", "3 PAGE 5"}, false},
    };
    for (const auto& c : cases) {
        TComparedPerson a = P(1, "Lewis", "Garner"), b = P(1, "Lewis", "Garner");
        a.Lines = target;
        b.Lines = c.other;
        EXPECT_EQ(ComparePersonRecords(a, b), c.same) << c.other.back();
    }
}

TEST(PersonComparison, IdenticalPersonsAreInNoListAndChangedOnesAreKnownPairs)
{
    TComparedPerson target = Stamped(P(1, "Anna", "Meier", "19000101", "Berlin"), "20200301", "12:00:00");
    target.Text = "Notiz";
    TComparedPerson other = target;
    other.Rec.PersID = "7";
    other.Text = "Notiz \r\n";
    EXPECT_TRUE(Merge({target}, {other}).Empty());

    // Every compared field, the sex and the note tell a change.
    const auto changed = [&](auto change) {
        TComparedPerson o = other;
        change(o);
        return Merge({target}, {o});
    };
    // Each line names what differs (the target's value, then the other's).
    const std::vector<std::pair<std::function<void(TComparedPerson&)>, std::string>> changes = {
        {[](TComparedPerson& o) { o.Rec.Occupation = "Bauer"; }, "Occupation\x1f\x1f" "Bauer"},
        {[](TComparedPerson& o) { o.Rec.DeathPlace = "Kiel"; }, "DeathPlace\x1f\x1fKiel"},
        {[](TComparedPerson& o) { o.Rec.BurialDate = "19700101"; }, "BurialDate\x1f\x1f" "01.01.1970"},
        {[](TComparedPerson& o) { o.Rec.Sex = 1; }, "Sex\x1f" "F\x1fM"},
        {[](TComparedPerson& o) { o.Text = "Andere Notiz"; }, "Note\x1f\x1f"},
        // Case counts here, not in the pairing.
        {[](TComparedPerson& o) { o.Rec.BirthPlace = "BERLIN"; }, "BirthPlace\x1f" "Berlin\x1f" "BERLIN"},
    };
    for (const auto& [change, difference] : changes) {
        const TComparisonLists lists = changed(change);
        EXPECT_EQ(lists.Known, Lines{"1\t7\tAnna Meier *1900\tAnna Meier *1900\t6\t" + difference});
        EXPECT_TRUE(lists.Similar.empty());
        EXPECT_TRUE(lists.New.empty());
    }
}

TEST(PersonComparison, SimilarAndNewPersons)
{
    const std::vector<TComparedPerson> first = {
        P(1, "Anna", "Meier", "19000101", "Berlin"),
        P(2, "Hans", "Schmidt"),
        P(3, "Karl", "Müller"),
        P(4, "", ""), // no name: never compared
    };
    const std::vector<TComparedPerson> second = {
        P(11, "Anna", "Meier", "19000101", "Hamburg"), // another birth place: similar
        P(12, "Hans", "Schmied"),                       // synonym surname
        P(13, "Otto", "Neu", "18500505"),               // new
        P(14, "", ""),                                   // no name: in no list
        P(15, "Anna", "Meier"),                          // Anna 1 is taken already: new
        P(16, "NN", "NN"),                               // the library's name for none
    };
    const TComparisonLists lists = Merge(first, second, {"SCHMIDT=Schmied"});
    EXPECT_TRUE(lists.Known.empty());
    // Anna: the same names, sex and birth date, another place: her data are
    // to be taken over; Hans: another surname, to be made anew.
    EXPECT_EQ(lists.Similar, (Lines{"1\t11\tAnna Meier *1900\tAnna Meier *1900\t\tBirthPlace\x1f" "Berlin\x1fHamburg\t0",
                                    "2\t12\tHans Schmidt\tHans Schmied\t\tSurname\x1fSchmidt\x1fSchmied\t"}));
    EXPECT_EQ(lists.New, (Lines{"NoPerson\t13\tNoPerson\tOtto Neu *1850", "NoPerson\t15\tNoPerson\tAnna Meier"}));

    // Without the synonym the surnames are too far apart at level 1.
    const TComparisonLists exact = Merge(first, second, {}, 1);
    EXPECT_EQ(exact.Similar, Lines{"1\t11\tAnna Meier *1900\tAnna Meier *1900\t\tBirthPlace\x1f" "Berlin\x1fHamburg\t0"});
    EXPECT_EQ(exact.New.size(), 3u);
}

TEST(PersonComparison, AKnownListOfAThousandLinesSkipsTheSimilarStage)
{
    std::vector<TComparedPerson> first, second;
    for (int i = 1; i <= 1000; ++i) {
        TComparedPerson a = P(i, "Anna", "Meier" + std::to_string(i));
        TComparedPerson b = a;
        b.Rec.Occupation = "Bauer";
        first.push_back(a);
        second.push_back(b);
    }
    first.push_back(P(2000, "Hans", "Schmidt"));
    second.push_back(P(3000, "Hans", "Schmidt", "", "Kiel")); // would be similar
    const TComparisonLists lists = Merge(first, second);
    EXPECT_EQ(lists.Known.size(), 1000u);
    EXPECT_TRUE(lists.Similar.empty());
    EXPECT_EQ(lists.New, Lines{"NoPerson\t3000\tNoPerson\tHans Schmidt"});
}

TEST(DuplicateSearch, EachPairOnceAtTheLevel)
{
    const std::vector<TComparedPerson> persons = {
        P(1, "Anna", "Meier"), P(2, "Anna", "Meier"), P(3, "Hans", "Meyer"),
        P(4, "Anna", "Meier"), P(5, "", ""),         P(6, "Hans", "Meier"),
    };
    struct Case {
        int level;
        Lines pairs;
    };
    const Case cases[] = {
        {1, {"1\t2\tAnna Meier\tAnna Meier\t0", "1\t4\tAnna Meier\tAnna Meier\t0", "2\t4\tAnna Meier\tAnna Meier\t0"}},
        {3,
         {"1\t2\tAnna Meier\tAnna Meier\t0", "1\t4\tAnna Meier\tAnna Meier\t0", "2\t4\tAnna Meier\tAnna Meier\t0",
          "3\t6\tHans Meyer\tHans Meier\t0"}},
    };
    for (const Case& c : cases) {
        TComparisonLists lists;
        ASSERT_TRUE(FindDuplicatePersons(persons, c.level, {}, nullptr, lists));
        EXPECT_EQ(lists.Known, c.pairs) << c.level;
        EXPECT_TRUE(lists.Similar.empty() && lists.New.empty());
    }
}

TEST(DuplicateSearch, StopsAtAThousandPairs)
{
    std::vector<TComparedPerson> persons;
    for (int i = 1; i <= 50; ++i) // 1225 pairs
        persons.push_back(P(i, "Anna", "Meier"));
    TComparisonLists lists;
    ASSERT_TRUE(FindDuplicatePersons(persons, 1, {}, nullptr, lists));
    EXPECT_EQ(lists.Known.size(), kPairListLimit);
    EXPECT_EQ(lists.Known.front(), "1\t2\tAnna Meier\tAnna Meier\t0");
}

TEST(PersonComparison, CancelAtAnyPositionEndsWithoutResult)
{
    const std::vector<TComparedPerson> first = {P(1, "Anna", "Meier"), P(2, "Hans", "Schmidt")};
    const std::vector<TComparedPerson> second = {P(3, "Anna", "Meier", "", "Kiel"), P(4, "Otto", "Neu")};
    for (int32_t stopAt = 0; stopAt < 3; ++stopAt) {
        std::vector<int32_t> positions;
        TComparisonLists lists;
        EXPECT_FALSE(ComparePersonsForMerge(first, second, 3, {}, [&](int32_t at) {
            positions.push_back(at);
            return at != stopAt;
        }, lists)) << stopAt;
        EXPECT_EQ(positions.back(), stopAt);
        EXPECT_TRUE(lists.New.empty());
    }
    std::vector<int32_t> positions;
    TComparisonLists lists;
    EXPECT_TRUE(ComparePersonsForMerge(first, second, 3, {}, [&](int32_t at) {
        positions.push_back(at);
        return true;
    }, lists));
    // Stage 1 at 0 and 1, stage 2 at count - 1 + i.
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 1, 2}));

    TComparisonLists duplicates;
    EXPECT_FALSE(FindDuplicatePersons(first, 3, {}, [](int32_t at) { return at < 1; }, duplicates));
}

} // namespace
} // namespace tavlo

namespace {

using namespace tavlo;

// A take-over is preset only for the same person with a date typed
// otherwise: the same names and sex, and most dates both hold agreeing,
// every other one in its year.
TEST(PersonComparison, ATakeOverIsSuggestedWhereNamesSexAndMostDatesAgree)
{
    const auto person = [](const char* given, const char* birth, const char* death, const char* burial) {
        TPersRec p;
        p.GivenNames = given;
        p.Surname = "Zieliński";
        p.Sex = 2;
        p.BirthDate = birth;
        p.DeathDate = death;
        p.BurialDate = burial;
        return p;
    };
    const TPersRec phoebe = person("Phoebe Emily", "18270412", "18820307", "18820311");
    const struct {
        const char* label;
        TPersRec other;
        bool suggested;
    } cases[] = {
        {"one birth day otherwise", person("Phoebe Emily", "18270414", "18820307", "18820311"), true},
        {"letter case of the names", person("PHOEBE EMILY", "18270414", "18820307", ""), true},
        {"one of two dates otherwise", person("Phoebe Emily", "18270414", "18820307", ""), true},
        {"another birth year", person("Phoebe Emily", "18280412", "18820307", "18820311"), false},
        {"two of three dates otherwise", person("Phoebe Emily", "18270414", "18820309", "18820311"), false},
        {"no date both hold", person("Phoebe Emily", "", "", ""), false},
        {"another given name", person("Phoebe", "18270412", "18820307", "18820311"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuggestsTakeOver(phoebe, c.other), c.suggested) << c.label;
    TPersRec man = phoebe;
    man.Sex = 1;
    EXPECT_FALSE(SuggestsTakeOver(phoebe, man));
}

} // namespace
