// The collection of ancestors with their numbers, on the real library.
#include "services/tests/binding_space_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

using Texts = std::vector<std::string>;

// A data space whose records get the given record numbers, so that persons
// and families can be named by their IDs; the numbers in between are notes.
std::string NumberedSpace(const std::map<int32_t, std::string>& records)
{
    std::string text = "0 HEAD\n";
    int32_t next = 1;
    for (const auto& [number, record] : records) {
        for (; next < number; ++next)
            text += "0 @N" + std::to_string(next) + "@ NOTE\n";
        text += record;
        ++next;
    }
    return text + "0 TRLR\n";
}

std::string Person(int32_t id, const std::string& lines)
{
    return "0 @I" + std::to_string(id) + "@ INDI\n1 NAME P" + std::to_string(id) + " /X/\n" + lines;
}

std::string Family(int32_t id, const std::string& lines)
{
    return "0 @F" + std::to_string(id) + "@ FAM\n" + lines;
}

// Person 10 (and sibling 11) of father 20 and mother 30 in family 7. The
// father's parents 21 and 22 have no parents; the mother's father is
// missing, her mother 32 has no parents. Person 40 has only a father, 42.
std::string ThreeGenerations()
{
    return NumberedSpace({
        {7, Family(7, "1 HUSB @I20@\n1 WIFE @I30@\n1 CHIL @I10@\n1 CHIL @I11@\n")},
        {8, Family(8, "1 HUSB @I21@\n1 WIFE @I22@\n1 CHIL @I20@\n")},
        {9, Family(9, "1 WIFE @I32@\n1 CHIL @I30@\n")},
        {10, Person(10, "1 FAMC @F7@\n")},
        {11, Person(11, "1 FAMC @F7@\n")},
        {20, Person(20, "1 SEX M\n1 FAMS @F7@\n1 FAMC @F8@\n")},
        {21, Person(21, "1 SEX M\n1 FAMS @F8@\n")},
        {22, Person(22, "1 SEX F\n1 FAMS @F8@\n")},
        {30, Person(30, "1 SEX F\n1 FAMS @F7@\n1 FAMC @F9@\n")},
        {32, Person(32, "1 SEX F\n1 FAMS @F9@\n")},
        {40, Person(40, "1 FAMC @F41@\n")},
        {41, Family(41, "1 HUSB @I42@\n1 CHIL @I40@\n")},
        {42, Person(42, "1 SEX M\n1 FAMS @F41@\n")},
        {50, Family(50, "")},
    });
}

class AncestorCollection : public TBindingSpaceTest {
protected:
    bool Collect(int32_t famId, int32_t persId, bool onlyThisChild, int32_t startNumber, int32_t genLimit)
    {
        probands.Clear();
        ancestors.Clear();
        counter = -1;
        return binding.CollectAncestors(famId, persId, probands, ancestors, onlyThisChild, counter, startNumber,
                                        genLimit);
    }

    TStringObjectList probands;
    TStringObjectList ancestors;
    int32_t counter = -1;
};

const Texts AllOfPerson10 = {"2;20;", "3;30;", "4;21;", "5;22;", "6;0;32;", "7;32;",
                             "8;0;",  "9;0;",  "10;0;", "11;0;", "14;0;",   "15;0;"};

TEST_F(AncestorCollection, ParentsThenGrandparentsWithTheirNumbers)
{
    Use(ThreeGenerations());
    ASSERT_TRUE(Collect(7, 10, true, 1, 128));
    EXPECT_EQ(probands.Texts(), (Texts{"1;10;"}));
    EXPECT_EQ(ancestors.Texts(), AllOfPerson10);
    // Two for the start family, two for 21 and 22, one for 32 and one for
    // the missing father beside her; none for parents that are both unknown.
    EXPECT_EQ(counter, 6);

    // Every child of the family, in the family's order.
    ASSERT_TRUE(Collect(7, 10, false, 1, 128));
    EXPECT_EQ(probands.Texts(), (Texts{"1;10;", "1;11;"}));
    EXPECT_EQ(ancestors.Texts(), AllOfPerson10);

    // From the person: the parents' family is found among the mother's.
    ASSERT_TRUE(Collect(0, 10, true, 1, 128));
    EXPECT_EQ(probands.Texts(), (Texts{"1;10;"}));
    EXPECT_EQ(ancestors.Texts(), AllOfPerson10);
    EXPECT_EQ(counter, 6);

    // Another start number shifts every number.
    ASSERT_TRUE(Collect(7, 10, true, 3, 128));
    EXPECT_EQ(probands.Texts(), (Texts{"3;10;"}));
    EXPECT_EQ(ancestors.Strings(0), "6;20;");
    EXPECT_EQ(ancestors.Strings(5), "15;32;");
}

TEST_F(AncestorCollection, MissingParentsAndEmptyStarts)
{
    Use(ThreeGenerations());
    // Only a father: the mother's place names him; found among his families.
    ASSERT_TRUE(Collect(0, 40, true, 1, 128));
    EXPECT_EQ(probands.Texts(), (Texts{"1;40;"}));
    EXPECT_EQ(ancestors.Texts(), (Texts{"2;42;", "3;0;42;", "4;0;", "5;0;"}));

    // A person without parents.
    ASSERT_TRUE(Collect(0, 42, true, 1, 128));
    EXPECT_TRUE(probands.Empty());
    EXPECT_TRUE(ancestors.Empty());
    EXPECT_EQ(counter, 2);

    // A family without members, and a person's ID as family.
    EXPECT_FALSE(Collect(50, 0, false, 1, 128));
    EXPECT_FALSE(Collect(10, 0, false, 1, 128));
    EXPECT_TRUE(ancestors.Empty());
}

TEST_F(AncestorCollection, GenerationLimitEndsTheCollection)
{
    Use(ThreeGenerations());
    struct TLimitCase {
        int32_t FamId;
        int32_t Limit;
        std::size_t Entries;
    };
    const TLimitCase cases[] = {
        {7, 2, 2},    // family start: the parents only, always added
        {7, 3, 6},    // and the grandparents
        {7, -256, 2}, // the lowest limit still admitted
        {0, 3, 2},    // person start: one generation less
        {0, 4, 6},
    };
    for (const TLimitCase& c : cases) {
        SCOPED_TRACE("family " + std::to_string(c.FamId) + ", limit " + std::to_string(c.Limit));
        EXPECT_TRUE(Collect(c.FamId, 10, true, 1, c.Limit));
        EXPECT_EQ(ancestors.Texts(), Texts(AllOfPerson10.begin(), AllOfPerson10.begin() + c.Entries));
    }

    // Below -256 nothing is touched.
    probands.Clear();
    ancestors.Clear();
    probands.Add("a");
    ancestors.Add("b");
    counter = 77;
    EXPECT_FALSE(binding.CollectAncestors(7, 10, probands, ancestors, true, counter, 1, -257));
    EXPECT_EQ(counter, 77);
    EXPECT_EQ(probands.Texts(), (Texts{"a"}));
    EXPECT_EQ(ancestors.Texts(), (Texts{"b"}));
}

TEST_F(AncestorCollection, NumbersStayExactOverSeventyGenerations)
{
    // Person g's father is person g + 1 (IDs from 1), in family 100 + g.
    std::map<int32_t, std::string> records;
    for (int32_t g = 1; g <= 71; ++g) {
        std::string lines = "1 SEX M\n";
        if (g < 71)
            lines += "1 FAMC @F" + std::to_string(100 + g) + "@\n";
        if (g > 1)
            lines += "1 FAMS @F" + std::to_string(99 + g) + "@\n";
        records[g] = Person(g, lines);
        if (g < 71)
            records[100 + g] = Family(100 + g, "1 HUSB @I" + std::to_string(g + 1) + "@\n1 CHIL @I" +
                                                   std::to_string(g) + "@\n");
    }
    Use(NumberedSpace(records));
    ASSERT_TRUE(Collect(0, 1, true, 1, 128));
    // Two entries per generation and the two unknown parents of the last.
    ASSERT_EQ(ancestors.Count(), 142);
    EXPECT_EQ(ancestors.Strings(126), "18446744073709551616;65;");     // 2^64
    EXPECT_EQ(ancestors.Strings(127), "18446744073709551617;0;65;");
    EXPECT_EQ(ancestors.Strings(138), "1180591620717411303424;71;");   // 2^70
    EXPECT_EQ(ancestors.Strings(141), "2361183241434822606849;0;");
    EXPECT_EQ(counter, 140);
}

TEST_F(AncestorCollection, BoundOf8192EndsTheCollectionWithFalse)
{
    // Sixteen generations of couples, both of each couple children of the
    // couple above: every ancestor entry finds two parents, so the entries
    // double with each generation while the data space stays small.
    std::map<int32_t, std::string> records;
    records[1] = Person(1, "1 FAMC @F100@\n");
    for (int32_t g = 0; g < 16; ++g) {
        const int32_t man = 10 + 2 * g;
        const int32_t woman = man + 1;
        std::string up = g < 15 ? "1 FAMC @F" + std::to_string(101 + g) + "@\n" : "";
        records[man] = Person(man, "1 SEX M\n1 FAMS @F" + std::to_string(100 + g) + "@\n" + up);
        records[woman] = Person(woman, "1 SEX F\n1 FAMS @F" + std::to_string(100 + g) + "@\n" + up);
        std::string children = g == 0 ? "1 CHIL @I1@\n"
                                      : "1 CHIL @I" + std::to_string(man - 2) + "@\n1 CHIL @I" +
                                            std::to_string(man - 1) + "@\n";
        records[100 + g] = Family(100 + g, "1 HUSB @I" + std::to_string(man) + "@\n1 WIFE @I" +
                                               std::to_string(woman) + "@\n" + children);
    }
    Use(NumberedSpace(records));
    EXPECT_FALSE(Collect(0, 1, true, 1, 128));
    EXPECT_EQ(counter, 8192);
    EXPECT_EQ(ancestors.Count(), 8192);
    EXPECT_EQ(ancestors.Strings(8191), "8193;35;");
}

// Parents of person 20 cannot be read; everyone else's come from the library.
int32_t ParentsFailingFor20(const char* name, int32_t id, char* buffer, int32_t size, int32_t motherFirst)
{
    return id == 20 ? -1 : ::GGetParentIdsByPersId(name, id, buffer, size, motherFirst);
}

TEST_F(AncestorCollection, AnAncestorThatCannotBeReadStaysUnexpanded)
{
    WriteSpace("Test", ThreeGenerations());
    TTavloExports exports;
    exports.GGetParentIdsByPersId = &ParentsFailingFor20;
    TTavloImport failing(exports);
    bool readOnly = false;
    ASSERT_TRUE(failing.DsSelect("Test", readOnly));
    int32_t count = 0;
    ASSERT_TRUE(failing.CollectAncestors(7, 10, probands, ancestors, true, count, 1, 128));
    EXPECT_EQ(ancestors.Texts(), (Texts{"2;20;", "3;30;", "6;0;32;", "7;32;", "14;0;", "15;0;"}));
    EXPECT_EQ(count, 4);
}

} // namespace
