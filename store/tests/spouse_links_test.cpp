/*
 * Tests the spouse links between person and family records. AssignSpouseToPerson makes a new
 * family for a couple, ReplaceSpouseOfPerson fills or changes a place in a family, and
 * RemoveSpouseFromPerson unlinks one spouse or, given person 0, takes the family out of use. The
 * three helpers pass the space's record, line and xref indexes together with the first-person and
 * first-family markers BuildSpace computed. Most cases run as TLinkScenario entries through
 * RunScenario, each giving a starting text, the call, the expected return and an expected text.
 * Record numbers out of range give -1; records of the wrong kind give 0.
 */
#include "store/family_links.h"

#include "store/block_index.h"
#include "store/person_family_records.h"
#include "store/tests/link_scenarios.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// sex is the role the spouse takes: "M" makes spouse the HUSB and pers the WIFE, and "F" does the
// reverse. "U", "X" and other values are refused with -1.
int32_t Spouse(TSpace& s, int32_t pers, int32_t spouse, const char* sex)
{
    return AssignSpouseToPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.FirstFamBlock, pers,
                                spouse, sex);
}

// An oldSpouse of 0 stands for an empty place in family fam, so newSpouse is added rather than
// swapped in.
int32_t Replace(TSpace& s, int32_t fam, int32_t oldSpouse, int32_t newSpouse)
{
    return ReplaceSpouseOfPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.FirstFamBlock, fam,
                                 oldSpouse, newSpouse);
}

// A pers of 0 takes the whole family out of use instead of removing one spouse.
int32_t RemoveSpouse(TSpace& s, int32_t fam, int32_t pers)
{
    return RemoveSpouseFromPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.FirstFamBlock, fam,
                                  pers);
}

// Two persons, no family.
const char* const kCouple = "0 HEAD\n0 @I1@ INDI\n1 SEX F\n0 @I2@ INDI\n1 SEX M\n";

// Family 4 with husband 1, wife 2 and child 3; records 5 (male) and 6
// (female) are free; 7 has no sex.
const char* const kFamily = "0 HEAD\n"
                            "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n"
                            "0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n"
                            "0 @I3@ INDI\n1 FAMC @F1@\n"
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                            "0 @I5@ INDI\n1 SEX M\n"
                            "0 @I6@ INDI\n1 SEX F\n"
                            "0 @I7@ INDI\n1 SEX U\n";

// The same family with its husband only.
const char* const kHusbandOnly = "0 HEAD\n"
                                 "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n"
                                 "0 @I2@ INDI\n1 SEX F\n"
                                 "0 @I3@ INDI\n1 FAMC @F1@\n"
                                 "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"
                                 "0 @I5@ INDI\n1 SEX M\n";

} // namespace

// Person 1 is a woman and spouse 2 is given as "M", so she becomes WIFE and he becomes HUSB; her
// line comes first. The family is appended as record 3 with address @F1@ and an empty NOTE as its
// first line.
TEST(SpouseLinks, NewCoupleInAnEmptySpaceGetsFamilyOne)
{
    FixedClock clock;
    TSpace s = BuildSpace(kCouple);
    ASSERT_EQ(Spouse(s, 1, 2, "M"), 0);
    ASSERT_EQ(s.BlockIndex.size(), 4u);
    EXPECT_EQ(s.BlockIndex[3].Adress.view(), "@F1@");
    EXPECT_EQ(RecordText(s, 3), (std::vector<std::string>{"1 NOTE", "1 WIFE @I1@", "1 HUSB @I2@", "1 CHAN",
                                                          "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    // The text from WithoutNewStamps leaves out the CHAN group that RecordText shows above; both
    // persons have gained FAMS @F1@.
    EXPECT_EQ(WithoutNewStamps(s),
              "0 HEAD\n0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @F1@ FAM\n1 NOTE\n"
              "1 WIFE @I1@\n1 HUSB @I2@\n");
    // The new family's xref is already in BlockIDX, so lookups find it at once.
    EXPECT_EQ(FindBlockByXref(s.BlockIDX, "@F1@"), 3);
}

TEST(SpouseLinks, AssignReplaceAndRemoveBeforeAndAfter)
{
    // In the second case both calls run, since | does not short-circuit, and the result is 0 only
    // if both are. A man put in an empty place becomes a second HUSB line, while a man put in the
    // wife's place keeps the WIFE tag. The person who leaves a family loses the FAMS line, and a
    // spouse who is also a CHIL loses both lines and both links.
    const TLinkScenario cases[] = {
        {"a spouse given as wife makes the person the husband", kCouple,
         [](TSpace& s) { return Spouse(s, 2, 1, "F"); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @F1@ FAM\n1 NOTE\n"
         "1 HUSB @I2@\n1 WIFE @I1@\n",
         {1, 2, 3}},
        {"two calls for the same couple make two families", kCouple,
         [](TSpace& s) { return Spouse(s, 1, 2, "M") | Spouse(s, 1, 2, "M"); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
         "0 @F1@ FAM\n1 NOTE\n1 WIFE @I1@\n1 HUSB @I2@\n0 @F2@ FAM\n1 NOTE\n1 WIFE @I1@\n1 HUSB @I2@\n",
         {1, 2, 3, 4}},
        {"an empty wife's place is filled by a woman", kHusbandOnly, [](TSpace& s) { return Replace(s, 4, 0, 2); },
         0,
         "0 HEAD\n0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @I3@ INDI\n1 FAMC @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n1 WIFE @I2@\n0 @I5@ INDI\n1 SEX M\n",
         {2, 4}},
        {"a man for an empty place becomes a second husband", kHusbandOnly,
         [](TSpace& s) { return Replace(s, 4, 0, 5); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX F\n0 @I3@ INDI\n1 FAMC @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n1 HUSB @I5@\n0 @I5@ INDI\n1 SEX M\n1 FAMS @F1@\n",
         {4, 5}},
        {"a man in the wife's place becomes the wife; the child keeps the family", kFamily,
         [](TSpace& s) { return Replace(s, 4, 2, 5); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX F\n0 @I3@ INDI\n1 FAMC @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n1 CHIL @I3@\n0 @I5@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I6@ INDI\n1 SEX F\n0 @I7@ INDI\n1 SEX U\n",
         {2, 4, 5}},
        {"the husband is replaced by a new husband", kFamily, [](TSpace& s) { return Replace(s, 4, 1, 5); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @I3@ INDI\n1 FAMC @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I5@\n1 WIFE @I2@\n1 CHIL @I3@\n0 @I5@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I6@ INDI\n1 SEX F\n0 @I7@ INDI\n1 SEX U\n",
         {1, 4, 5}},
        {"removing a spouse unlinks both sides; the person's witness line in another family stays",
         std::string(kFamily) + "0 @F2@ FAM\n1 HUSB @I5@\n1 _ASSO @I1@\n2 RELA Witness_of_Marriage\n",
         [](TSpace& s) { return RemoveSpouse(s, 4, 1); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @I3@ INDI\n1 FAMC @F1@\n"
         "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n0 @I5@ INDI\n1 SEX M\n0 @I6@ INDI\n1 SEX F\n"
         "0 @I7@ INDI\n1 SEX U\n0 @F2@ FAM\n1 HUSB @I5@\n1 _ASSO @I1@\n2 RELA Witness_of_Marriage\n",
         {1, 4}},
        {"removing a spouse who is also a child of the family takes the child line too",
         "0 HEAD\n0 @I1@ INDI\n1 FAMS @F1@\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n1 NOTE n\n",
         [](TSpace& s) { return RemoveSpouse(s, 2, 1); }, 0, "0 HEAD\n0 @I1@ INDI\n0 @F1@ FAM\n1 NOTE n\n", {1, 2}},
        {"without a person the family goes out of use and every link to it goes", kFamily,
         [](TSpace& s) { return RemoveSpouse(s, 4, 0); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX F\n0 @I3@ INDI\n"
         "0 \n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
         "0 @I5@ INDI\n1 SEX M\n0 @I6@ INDI\n1 SEX F\n0 @I7@ INDI\n1 SEX U\n",
         {}},
    };
    // In the last case the family record stays in place with neither tag nor address, and its
    // HUSB, WIFE and CHIL lines remain, while the persons' FAMS and FAMC lines go.
    for (const TLinkScenario& c : cases)
        RunScenario(c);
}

TEST(SpouseLinks, RefusedRequestsChangeNothing)
{
    // Record 1 has a BIRT and a FAMS without value, and record 2 is a FAM without address whose
    // MARR has no value either.
    const std::string noXref = "0 HEAD\n0 @I1@ INDI\n1 BIRT\n1 FAMS\n0 FAM\n1 HUSB @I1@\n1 MARR\n";
    // In the "without sex" case the appended @I9@ is record 6, so the person offered has no SEX
    // line.
    const TLinkScenario cases[] = {
        {"sex U", kCouple, [](TSpace& s) { return Spouse(s, 1, 2, "U"); }, -1, "", {}},
        {"sex X", kCouple, [](TSpace& s) { return Spouse(s, 1, 2, "X"); }, -1, "", {}},
        {"person outside the records", kCouple, [](TSpace& s) { return Spouse(s, 9, 2, "M"); }, -1, "", {}},
        {"spouse outside the records", kCouple, [](TSpace& s) { return Spouse(s, 1, -2, "M"); }, -1, "", {}},
        {"person is the header", kCouple, [](TSpace& s) { return Spouse(s, 0, 2, "M"); }, 0, "", {}},
        {"spouse is a family", kFamily, [](TSpace& s) { return Spouse(s, 1, 4, "F"); }, 0, "", {}},
        {"replace: family outside the records", kFamily, [](TSpace& s) { return Replace(s, 99, 1, 5); }, -1, "", {}},
        {"replace: new spouse outside the records", kFamily, [](TSpace& s) { return Replace(s, 4, 1, 99); }, -1, "",
         {}},
        {"replace: old spouse outside the records", kFamily, [](TSpace& s) { return Replace(s, 4, -1, 5); }, -1, "",
         {}},
        {"replace: family is a person", kFamily, [](TSpace& s) { return Replace(s, 1, 0, 6); }, 0, "", {}},
        {"replace: new spouse is a family", kFamily, [](TSpace& s) { return Replace(s, 4, 1, 4); }, 0, "", {}},
        {"replace: an empty place for someone without sex", kHusbandOnly + std::string("0 @I9@ INDI\n"),
         [](TSpace& s) { return Replace(s, 4, 0, 6); }, 0, "", {}},
        {"replace: new spouse of sex U", kFamily, [](TSpace& s) { return Replace(s, 4, 0, 7); }, 0, "", {}},
        {"replace: old spouse not in the family", kFamily, [](TSpace& s) { return Replace(s, 4, 6, 5); }, 0, "", {}},
        {"remove: family outside the records", kFamily, [](TSpace& s) { return RemoveSpouse(s, 40, 1); }, -1, "", {}},
        {"remove: person outside the records", kFamily, [](TSpace& s) { return RemoveSpouse(s, 4, 40); }, -1, "", {}},
        {"remove without a person from a person record", kFamily, [](TSpace& s) { return RemoveSpouse(s, 1, 0); },
         0, "", {}},
        // A family without identifier: its empty identifier must not sweep
        // the person's lines without value (BIRT) or the family's (MARR).
        {"remove from a family without identifier", noXref, [](TSpace& s) { return RemoveSpouse(s, 2, 1); }, 0, "",
         {}},
        {"take a family without identifier out of use", noXref, [](TSpace& s) { return RemoveSpouse(s, 2, 0); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 BIRT\n1 FAMS\n0 \n1 HUSB @I1@\n1 MARR\n", {}},
    };
    for (const TLinkScenario& c : cases)
        RunScenario(c);
}

TEST(SpouseLinks, PlaceholderNeverStaysBehind)
{
    FixedClock clock;
    TSpace s = BuildSpace(kHusbandOnly);
    // The first call fills the wife's place, and the second adds I5 as a second husband; both pass
    // 0 as the old spouse.
    ASSERT_EQ(Replace(s, 4, 0, 2), 0);
    ASSERT_EQ(Replace(s, 4, 0, 5), 0);
    // Passing 0 as the old spouse must not leave the number 0 as an xref in any line of the space.
    EXPECT_EQ(SpaceText(s).find("@I0@"), std::string::npos);
}

TEST(SpouseLinks, FamilyTakenOutOfUseLeavesNothingToItsSuccessor)
{
    FixedClock clock;
    TSpace s = BuildSpace(kFamily);
    // Record 4 stays in the list with its address cleared, so @F1@ can be given out again.
    ASSERT_EQ(RemoveSpouse(s, 4, 0), 0);
    // The number is free again, and the old links are gone with the family,
    // so the new family starts without members.
    ASSERT_EQ(CreateFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX), 1);
    const int32_t fam = FindBlockByXref(s.BlockIDX, "@F1@");
    // The new family is appended after the eight existing records as record 8, and @F1@ now leads
    // there, not to the old record 4.
    EXPECT_EQ(fam, 8);
    // The new family's first line is the empty NOTE, as in the family AssignSpouseToPerson made.
    EXPECT_EQ(RecordText(s, fam).front(), "1 NOTE");
    // No line of the former members still names @F1@, so the new family takes over none of their
    // links.
    for (int32_t p : {1, 2, 3})
        for (const std::string& line : RecordText(s, p))
            EXPECT_EQ(line.find("@F1@"), std::string::npos) << p << ": " << line;
}
