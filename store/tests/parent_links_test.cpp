/*
 * Tests of the functions that link persons to their parents' family and to families as spouse or
 * child, run on data spaces built from record text. Three small wrappers pass the space's index
 * vectors, BlockIDX and first person and family record numbers to the functions under test. Most
 * cases are rows of a TLinkScenario table: a name, the input text, a call, the result it must
 * return, the text the space must have afterwards and a set of record numbers. RunScenario runs
 * each row. Record numbers count records in text order from HEAD as 0, so they differ from the
 * @..@ identifiers.
 */
#include "store/family_links.h"

#include "store/block_index.h"
#include "store/tests/link_scenarios.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Sex "M" makes the parent husband and "F" makes her wife. Family 0 lets the function find or
// create the family. A family number makes the parent a spouse of that family and leaves the
// person as is. The call returns 0 for a normal result and -1 for a refused one.
int32_t Parent(TSpace& s, int32_t pers, int32_t parent, int32_t fam, const char* sex)
{
    return AssignParentToPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.FirstFamBlock, pers,
                                parent, fam, sex);
}

// Takes parent out of the family that person is a child of. As the cases below show, this may move
// the person into another family or leave the old one empty.
int32_t RemoveParent(TSpace& s, int32_t pers, int32_t parent)
{
    return RemoveParentFromPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.FirstFamBlock, pers,
                                  parent);
}

// Makes child a child of family fam. Any existing child line in another family stays.
int32_t Child(TSpace& s, int32_t child, int32_t fam)
{
    return AssignChildToFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, s.FirstPersBlock, s.FirstFamBlock, child, fam);
}

// Child 1, father 2, mother 3; no families.
const char* const kOrphan = "0 HEAD\n"
                            "0 @I1@ INDI\n1 NAME Paul /Kind/\n"
                            "0 @I2@ INDI\n1 NAME Vater /Alt/\n1 SEX M\n"
                            "0 @I3@ INDI\n1 NAME Mutter /Alt/\n1 SEX F\n";

// Child 1 in family 4 (record 4) with father 2 and mother 3; the family has
// no data. Record 5 is a second male person, record 6 a sibling.
const char* const kParents = "0 HEAD\n"
                             "0 @I1@ INDI\n1 FAMC @F1@\n"
                             "0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n"
                             "0 @I3@ INDI\n1 SEX F\n1 FAMS @F1@\n"
                             "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                             "0 @I4@ INDI\n1 SEX M\n";

} // namespace

// Each row shows a different way the function may pick, create, reuse or empty a family.
TEST(ParentLinks, AssignAndRemoveParentsBeforeAndAfter)
{
    // In kOrphan, HEAD is 0, the persons are 1 to 3, and a new family is appended as record 4 with
    // identifier @F1@. It gets an empty NOTE line ahead of its CHIL and HUSB lines, so the first
    // row's set is {1, 2, 4}. In the second row the two results are joined with |, so the row
    // fails if either call returns -1: 0|0 is 0, but -1|0 is -1.
    const TLinkScenario cases[] = {
        {"a father without a family of his own gets a new family with the person as child",
         kOrphan, [](TSpace& s) { return Parent(s, 1, 2, 0, "M"); }, 0,
         "0 HEAD\n"
         "0 @I1@ INDI\n1 NAME Paul /Kind/\n1 FAMC @F1@\n"
         "0 @I2@ INDI\n1 NAME Vater /Alt/\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 NAME Mutter /Alt/\n1 SEX F\n"
         "0 @F1@ FAM\n1 NOTE\n1 CHIL @I1@\n1 HUSB @I2@\n",
         {1, 2, 4}},
        {"the mother assigned next becomes wife of that family",
         kOrphan, [](TSpace& s) { return Parent(s, 1, 2, 0, "M") | Parent(s, 1, 3, 0, "F"); }, 0,
         "0 HEAD\n"
         "0 @I1@ INDI\n1 NAME Paul /Kind/\n1 FAMC @F1@\n"
         "0 @I2@ INDI\n1 NAME Vater /Alt/\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 NAME Mutter /Alt/\n1 SEX F\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 NOTE\n1 CHIL @I1@\n1 HUSB @I2@\n1 WIFE @I3@\n",
         {1, 2, 3, 4}},
        {"a mother who heads a family alone takes the person in; no family is created",
         "0 HEAD\n0 @I1@ INDI\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F7@\n"
         "0 @F7@ FAM\n1 WIFE @I3@\n1 CHIL @I9@\n"
         "0 @I9@ INDI\n1 FAMC @F7@\n",
         [](TSpace& s) { return Parent(s, 1, 2, 0, "F"); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F7@\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F7@\n"
         "0 @F7@ FAM\n1 WIFE @I3@\n1 CHIL @I9@\n1 CHIL @I1@\n"
         "0 @I9@ INDI\n1 FAMC @F7@\n",
         {1, 3}},
        {"a new father who shares a family with the mother: the person moves there",
         std::string(kParents) + "1 FAMS @F2@\n0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I3@\n",
         [](TSpace& s) { return Parent(s, 1, 5, 0, "M"); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F2@\n"
         "0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n"
         "0 @I4@ INDI\n1 SEX M\n1 FAMS @F2@\n"
         "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I3@\n1 CHIL @I1@\n",
         {1, 4, 6}},
        {"a new father without such a family replaces the old one for every child",
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F1@\n"
         "0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I5@\n"
         "0 @I4@ INDI\n1 SEX M\n"
         "0 @I5@ INDI\n1 FAMC @F1@\n",
         [](TSpace& s) { return Parent(s, 1, 5, 0, "M"); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F1@\n"
         "0 @I2@ INDI\n1 SEX M\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I5@\n1 HUSB @I4@\n"
         "0 @I4@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I5@ INDI\n1 FAMC @F1@\n",
         {2, 4, 5}},
        {"with a family given, the parent becomes its spouse and the person is not touched",
         std::string(kParents) + "0 @F2@ FAM\n1 WIFE @I3@\n",
         [](TSpace& s) { return Parent(s, 1, 5, 6, "M"); }, 0,
         std::string(kParents) + "1 FAMS @F2@\n0 @F2@ FAM\n1 WIFE @I3@\n1 HUSB @I4@\n",
         {5, 6}},
        {"removing the father: the person moves to a new family of the mother, the old one is emptied",
         kParents, [](TSpace& s) { return RemoveParent(s, 1, 2); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F2@\n"
         "0 @I2@ INDI\n1 SEX M\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F2@\n"
         "0 @F1@ FAM\n"
         "0 @I4@ INDI\n1 SEX M\n"
         "0 @F2@ FAM\n1 NOTE\n1 CHIL @I1@\n1 WIFE @I3@\n",
         {1, 2, 3, 4, 6}},
        {"removing the mother: the person moves to the father's family of his own; she keeps the old one",
         std::string(kParents) + "1 FAMS @F5@\n0 @F5@ FAM\n1 HUSB @I4@\n0 @F6@ FAM\n1 HUSB @I2@\n1 CHIL @I9@\n",
         [](TSpace& s) { return RemoveParent(s, 1, 3); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F6@\n"
         "0 @I2@ INDI\n1 SEX M\n1 FAMS @F6@\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 WIFE @I3@\n"
         "0 @I4@ INDI\n1 SEX M\n1 FAMS @F5@\n"
         "0 @F5@ FAM\n1 HUSB @I4@\n"
         "0 @F6@ FAM\n1 HUSB @I2@\n1 CHIL @I9@\n1 CHIL @I1@\n",
         {1, 2, 4, 7}},
        {"an old family with a marriage date keeps its spouses",
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F1@\n"
         "0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 MARR\n2 DATE 1 MAY 1900\n"
         "0 @I4@ INDI\n1 SEX M\n"
         "0 @F2@ FAM\n1 WIFE @I3@\n",
         [](TSpace& s) { return RemoveParent(s, 1, 2); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F2@\n"
         "0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 MARR\n2 DATE 1 MAY 1900\n"
         "0 @I4@ INDI\n1 SEX M\n"
         "0 @F2@ FAM\n1 WIFE @I3@\n1 CHIL @I1@\n",
         {1, 3, 4, 6}},
        {"removing the only parent leaves the person without parents; no family is created",
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F1@\n0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n",
         [](TSpace& s) { return RemoveParent(s, 1, 2); }, 0,
         "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n1 SEX M\n0 @F1@ FAM\n",
         {1, 2, 3}},
        {"a sibling left in the old family keeps it as it is",
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F1@\n0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n1 CHIL @I5@\n0 @I5@ INDI\n1 FAMC @F1@\n",
         [](TSpace& s) { return RemoveParent(s, 1, 2); }, 0,
         "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I5@\n0 @I5@ INDI\n1 FAMC @F1@\n",
         {1, 3}},
        {"a person in a family gets another one; the old family keeps its child line",
         std::string(kParents) + "0 @F2@ FAM\n1 HUSB @I4@\n",
         [](TSpace& s) { return Child(s, 1, 6); }, 0,
         "0 HEAD\n0 @I1@ INDI\n1 FAMC @F2@\n"
         "0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 SEX F\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
         "0 @I4@ INDI\n1 SEX M\n"
         "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I1@\n",
         {1, 6}},
    };
    // Each row builds its own space, so one row's changes never reach the next.
    for (const TLinkScenario& c : cases)
        RunScenario(c);
}

// Two groups are refused. Out-of-range numbers, a bad sex and a broken parents' link return -1.
// Records of the wrong kind and calls with nothing to remove return 0. Every row expects an empty
// text and an empty set for a space that stays the same.
TEST(ParentLinks, RefusedRequestsChangeNothing)
{
    // The person's FAMC names @F99@, and no record has that identifier.
    const std::string dangling = "0 HEAD\n0 @I1@ INDI\n1 FAMC @F99@\n0 @I2@ INDI\n1 SEX M\n";
    // The FAMC line has no value at all. A BIRT line follows it so that FAMC is not the last line
    // of the chain.
    const std::string emptyFamc = "0 HEAD\n0 @I1@ INDI\n1 FAMC\n1 BIRT\n0 @I2@ INDI\n1 SEX M\n";
    // Adds record 6, a person marked deleted by the "INDI-" tag. The "parent is a deleted person"
    // row uses it.
    const std::string deleted = std::string(kParents) + "0 @I9@ INDI-\n";
    // Record 0 is HEAD, so "nobody" passes parent 0. The "empty sex" row gives a real family, 4,
    // and is still refused.
    const TLinkScenario cases[] = {
        {"sex X", kParents, [](TSpace& s) { return Parent(s, 1, 5, 0, "X"); }, -1, "", {}},
        {"sex U", kOrphan, [](TSpace& s) { return Parent(s, 1, 2, 0, "U"); }, -1, "", {}},
        {"empty sex", kOrphan, [](TSpace& s) { return Parent(s, 1, 2, 4, ""); }, -1, "", {}},
        {"person outside the records", kOrphan, [](TSpace& s) { return Parent(s, 99, 2, 0, "M"); }, -1, "", {}},
        {"parent outside the records", kOrphan, [](TSpace& s) { return Parent(s, 1, -3, 0, "M"); }, -1, "", {}},
        {"family outside the records", kOrphan, [](TSpace& s) { return Parent(s, 1, 2, 40, "M"); }, -1, "", {}},
        {"parents' family that names no record", dangling, [](TSpace& s) { return Parent(s, 1, 2, 0, "M"); }, -1,
         "", {}},
        {"empty parents' family link", emptyFamc, [](TSpace& s) { return Parent(s, 1, 2, 0, "M"); }, -1, "", {}},
        {"remove with a parents' family that names no record", dangling,
         [](TSpace& s) { return RemoveParent(s, 1, 2); }, -1, "", {}},
        {"remove with an empty parents' family link", emptyFamc, [](TSpace& s) { return RemoveParent(s, 1, 2); },
         -1, "", {}},
        {"remove: person outside the records", kParents, [](TSpace& s) { return RemoveParent(s, 77, 2); }, -1, "",
         {}},
        {"remove: parent outside the records", kParents, [](TSpace& s) { return RemoveParent(s, 1, 77); }, -1, "",
         {}},
        {"child outside the records", kParents, [](TSpace& s) { return Child(s, 77, 4); }, -1, "", {}},
        {"family outside the records", kParents, [](TSpace& s) { return Child(s, 1, -1); }, -1, "", {}},
        // Records of the wrong kind: the normal result, nothing linked half.
        {"person is a family", kParents, [](TSpace& s) { return Parent(s, 4, 5, 0, "M"); }, 0, "", {}},
        {"parent is a deleted person", deleted, [](TSpace& s) { return Parent(s, 5, 6, 0, "M"); }, 0, "", {}},
        {"parent is a family", kParents, [](TSpace& s) { return Parent(s, 5, 4, 0, "M"); }, 0, "", {}},
        {"given family is a person", kParents, [](TSpace& s) { return Parent(s, 1, 5, 2, "M"); }, 0, "", {}},
        {"child into a person", kParents, [](TSpace& s) { return Child(s, 5, 3); }, 0, "", {}},
        {"family as child", kParents, [](TSpace& s) { return Child(s, 4, 4); }, 0, "", {}},
        {"remove from a family record", kParents, [](TSpace& s) { return RemoveParent(s, 4, 2); }, 0, "", {}},
        // Nothing to remove.
        {"person without parents' family", kOrphan, [](TSpace& s) { return RemoveParent(s, 1, 2); }, 0, "", {}},
        {"someone who is not a parent", kParents, [](TSpace& s) { return RemoveParent(s, 1, 5); }, 0, "", {}},
        {"nobody", kParents, [](TSpace& s) { return RemoveParent(s, 1, 0); }, 0, "", {}},
    };
    for (const TLinkScenario& c : cases)
        RunScenario(c);
}

// Checks that father and mother given in two separate calls end up in one family and can be taken
// away one at a time.
TEST(ParentLinks, TwoCallsGiveBothParentsAndRemovingThemOneByOneLeavesNoLink)
{
    // How the windows assign a pair of parents, and take them away again.
    FixedClock clock;
    // The FixedClock declared above it is in scope while the space is changed.
    TSpace s = BuildSpace(kOrphan);
    // The first call creates a family with the person as child and 2 as husband.
    ASSERT_EQ(Parent(s, 1, 2, 0, "M"), 0);
    // The second call makes 3 wife of the family the first call created, not a second family.
    ASSERT_EQ(Parent(s, 1, 3, 0, "F"), 0);
    int32_t father = -1, mother = -1;
    // ReadParentsOfPerson fills father and mother with record numbers. A missing parent reads as
    // 0.
    ASSERT_EQ(ReadParentsOfPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, father, mother), 0);
    EXPECT_EQ(father, 2);
    EXPECT_EQ(mother, 3);

    // After the father is removed, the person is still linked to the mother.
    ASSERT_EQ(RemoveParent(s, 1, 2), 0);
    ASSERT_EQ(ReadParentsOfPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, father, mother), 0);
    EXPECT_EQ(father, 0);
    EXPECT_EQ(mother, 3);
    // Removing the last parent leaves both outputs at 0. The loop below also checks that no record
    // line still holds a pointer.
    ASSERT_EQ(RemoveParent(s, 1, 3), 0);
    ASSERT_EQ(ReadParentsOfPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, father, mother), 0);
    EXPECT_EQ(father, 0);
    EXPECT_EQ(mother, 0);
    // No person names a family any more, and no family a person.
    for (int32_t b = 1; b < static_cast<int32_t>(s.BlockIndex.size()); ++b)
        for (const std::string& line : RecordText(s, b))
            EXPECT_EQ(line.find(" @"), std::string::npos) << b << ": " << line;
}

// FindCoupleFamily returns the family record whose HUSB and WIFE lines name the two records, in
// either order. It returns -1 when no family matches.
TEST(FindCoupleFamily, MatchesTheFirstHusbandWifePairInEitherOrder)
{
    // Records 1 to 3 are persons, 4 to 8 are families and 9 is a NOTE. In the NOTE, a HUSB line
    // stands outside any family.
    const TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n"
                                "0 @F1@ FAM\n1 NOTE\n"                                 // 4: no spouse
                                "0 @F2@ FAM\n1 WIFE @I2@\n1 HUSB @I1@\n"               // 5: couple
                                "0 @F3@ FAM\n1 HUSB @I3@\n"                            // 6: 3 alone
                                "0 @F4@ FAM\n1 HUSB @I2@\n1 HUSB @I1@\n1 WIFE @I9@\n"  // 7: wife unknown
                                "0 @F5@ FAM\n1 WIFE @I1@\n"                            // 8: 1 alone
                                "0 @X1@ NOTE\n1 HUSB @I2@\n");
    // a and b are the record numbers of the two partners, and 0 stands for no partner. expected is
    // the family's record number, or -1.
    struct Case {
        int32_t a, b, expected;
    };
    // (0, 3) finds family 6 because 3 heads it alone. (0, 1) skips family 7, which names 1
    // together with 2 and an unknown wife, and finds 8. (0, 2) gets -1 because the only other
    // record that names 2 is the NOTE, and that is no family.
    const Case cases[] = {
        {1, 2, 5}, {2, 1, 5}, {0, 3, 6}, {3, 0, 6}, {0, 1, 8}, {0, 2, -1}, {0, 0, -1}, {-1, -1, -1}, {2, 3, -1},
    };
    // The stream output labels a failing row with its pair.
    for (const Case& c : cases)
        EXPECT_EQ(FindCoupleFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, c.a, c.b), c.expected) << c.a << "," << c.b;
}

// Every refused link step returns false and leaves the whole space as it was. Unlinking removes
// the pointer lines on both sides.
TEST(LinkSteps, LinkBothSidesOrNeitherAndNeverSweepWithAnEmptyIdentifier)
{
    FixedClock clock;
    // Record 1 is the person @I1@ and record 2 the family @F1@. Record 3 is a family without an
    // identifier and record 4 a person without one.
    TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 BIRT\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n"
                          "0 FAM\n1 HUSB @I1@\n1 NOTE\n0 INDI\n1 BIRT\n");
    // The snapshot is taken before any call, so the check at the end covers every refused call.
    const std::string before = SpaceText(s);
    // Record 3 is a family without identifier, record 4 a person without one.
    EXPECT_FALSE(LinkChildToFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, 3, 1));
    // One side of the link is record 4, which has no identifier a pointer could name.
    EXPECT_FALSE(LinkChildToFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, 4));
    // Sex "X" is neither husband nor wife.
    EXPECT_FALSE(LinkSpouseToFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, 1, "X"));
    // Record 1 is given on both sides, and it is a person.
    EXPECT_FALSE(LinkSpouseToFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 1, "M"));
    // An empty identifier is refused, so the call removes no lines at all.
    EXPECT_FALSE(UnlinkPersonAndFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, ""));
    // Record 4 has no identifier, so nothing in a family can point to it.
    EXPECT_FALSE(UnlinkPersonAndFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, 4, "@F1@"));
    // @F9@ names no record.
    EXPECT_FALSE(UnlinkPersonAndFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "@F9@"));
    // Record 99 is beyond the last record.
    EXPECT_FALSE(UnlinkPersonAndFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX, 99, "@F1@"));
    // All the calls above were refused, so the text must match the snapshot exactly.
    EXPECT_EQ(SpaceText(s), before);

    // Unlinking takes a link's sub-lines with it and keeps empty-valued lines.
    TSpace t = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 BIRT\n1 FAMC @F1@\n2 PEDI birth\n1 DEAT\n"
                          "0 @F1@ FAM\n1 MARR\n1 CHIL @I1@\n1 _ASSO @I1@\n2 RELA Witness_of_Marriage\n1 NOTE\n");
    // Both sides point at each other: FAMC in the person, and CHIL and _ASSO in the family.
    EXPECT_TRUE(UnlinkPersonAndFamily(t.BlockIndex, t.FieldIndex, t.BlockIDX, 1, "@F1@"));
    // FAMC goes with its PEDI sub-line, and _ASSO goes with its RELA sub-line. BIRT, DEAT, MARR
    // and NOTE have no value but stay.
    EXPECT_EQ(WithoutNewStamps(t), "0 HEAD\n0 @I1@ INDI\n1 BIRT\n1 DEAT\n0 @F1@ FAM\n1 MARR\n1 NOTE\n");
    // Both records lost lines, so the person (1) and the family (2) are the two stamped records.
    EXPECT_EQ(StampedRecords(t), (std::set<int32_t>{1, 2}));
}
