/*
 * Checks the relation queries over a data space built from GEDCOM-style text. Each record gets a
 * block index in file order, and each relation comes back as a list of those indices written as
 * strings, with "0" standing for an absent person. The Relations helper builds one fixed space and
 * wraps each query, so a test reads the list and, where it asks, the result code: 0 on success, -1
 * on failure. Later tests build their own spaces or rewire the NextID chain in FieldIndex to see
 * how the queries handle dangling links, over-long identifiers, chains that cross into another
 * record, and loops.
 */
#include "store/relation_queries.h"

#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Items = std::vector<std::string>;

// Records: 0 HEAD, 1 Karl (husband in both families), 2 Anna (wife of F2),
// 3..5 children of F1 born 1850, 3 MAR 1848 and undated, 6 F1 (no wife),
// 7 F2, 8 Lena (child of F2).
const char* const kFamilies = "0 HEAD\n"
                              "0 @I1@ INDI\n"
                              "1 NAME Karl /Meier/\n"
                              "1 FAMS @F1@\n"
                              "1 FAMS @F2@\n"
                              "0 @I2@ INDI\n"
                              "1 NAME Anna /Schulz/\n"
                              "1 FAMS @F2@\n"
                              "0 @I3@ INDI\n"
                              "1 NAME Paul /Meier/\n"
                              "1 BIRT\n"
                              "2 DATE 1850\n"
                              "1 FAMC @F1@\n"
                              "0 @I4@ INDI\n"
                              "1 NAME Emma /Meier/\n"
                              "1 BIRT\n"
                              "2 DATE 3 MAR 1848\n"
                              "1 FAMC @F1@\n"
                              "0 @I5@ INDI\n"
                              "1 NAME Otto /Meier/\n"
                              "1 FAMC @F1@\n"
                              "0 @F1@ FAM\n"
                              "1 HUSB @I1@\n"
                              "1 CHIL @I3@\n"
                              "1 CHIL @I4@\n"
                              "1 CHIL @I5@\n"
                              "0 @F2@ FAM\n"
                              "1 HUSB @I1@\n"
                              "1 WIFE @I2@\n"
                              "1 CHIL @I8@\n"
                              "0 @I8@ INDI\n"
                              "1 NAME Lena /Meier/\n"
                              "1 FAMC @F2@\n";

// Builds the kFamilies space for each test and passes its indices to every query. The optional
// result pointer receives the return code and is written only when non-null; families() asserts a
// return of 0 itself.
struct Relations {
    TSpace s = BuildSpace(kFamilies);
    Items partners(int32_t pers, bool removeSelf, int32_t* result = nullptr)
    {
        Items l;
        const int32_t r =
            GetPartIdsByPersId(l, s.BlockIndex, s.FieldIndex, pers, s.FirstFamBlock, removeSelf, s.BlockIDX);
        if (result)
            *result = r;
        return l;
    }
    Items families(int32_t pers)
    {
        Items l;
        EXPECT_EQ(GetFamIdsByPersId(l, s.BlockIndex, s.FieldIndex, pers, s.FirstFamBlock, s.BlockIDX), 0);
        return l;
    }
    Items parents(int32_t pers, bool motherFirst, int32_t* result = nullptr)
    {
        Items l;
        const int32_t r = GetParentIdsByPersId(l, s.BlockIndex, s.FieldIndex, pers, s.BlockIDX, motherFirst);
        if (result)
            *result = r;
        return l;
    }
    Items members(int32_t fam, bool motherFirst, int32_t* result = nullptr)
    {
        Items l;
        const int32_t r =
            GetPersIdsByFamId(l, s.BlockIndex, s.FieldIndex, fam, s.FirstPersBlock, motherFirst, s.BlockIDX);
        if (result)
            *result = r;
        return l;
    }
    // Returns the block index of the family whose parents are p and q, in either order, and which
    // lists child as a child, or -1 otherwise. The tests below pass 0 for a missing parent or for
    // no child.
    int32_t find(int32_t child, int32_t p, int32_t q)
    {
        return FindFamilyByMembers(s.BlockIndex, s.FieldIndex, child, p, q, s.BlockIDX);
    }
};

} // namespace

TEST(RelationQueries, PartnersFollowTheFamsLinesInOrder)
{
    Relations r;
    // -2 is neither 0 nor -1, so the check below shows that the call wrote its result.
    int32_t result = -2;
    // The first family has no wife: its partner is "0".
    EXPECT_EQ(r.partners(1, true, &result), (Items{"0", "2"}));
    EXPECT_EQ(result, 0);
    // Without removeSelf each family gives both partners, husband then wife: F1 gives 1 and 0, and
    // F2 gives 1 and 2.
    EXPECT_EQ(r.partners(1, false), (Items{"1", "0", "1", "2"}));
    EXPECT_EQ(r.partners(2, true), (Items{"1"}));
    EXPECT_EQ(r.partners(3, true), Items{});
}

TEST(RelationQueries, FamiliesOfAPerson)
{
    Relations r;
    // The FAMS families come back as block indices in line order: F1 is record 6 and F2 is record
    // 7.
    EXPECT_EQ(r.families(1), (Items{"6", "7"}));
    EXPECT_EQ(r.families(2), (Items{"7"}));
    EXPECT_EQ(r.families(3), Items{}); // no FAMS line
}

TEST(RelationQueries, ParentsComeFromTheLastFamcLine)
{
    Relations r;
    int32_t result = -2;
    // Lena's FAMC points to F2, which gives husband 1 then wife 2; motherFirst swaps the pair.
    EXPECT_EQ(r.parents(8, false, &result), (Items{"1", "2"}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(r.parents(8, true), (Items{"2", "1"}));
    EXPECT_EQ(r.parents(3, false), (Items{"1", "0"}));
    // Record 0 is the HEAD, not a person, yet the query still returns 0 with two "0" entries
    // instead of failing.
    EXPECT_EQ(r.parents(0, false, &result), (Items{"0", "0"}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(r.parents(1, false, &result), (Items{"0", "0"})); // no FAMC line
    EXPECT_EQ(result, 0);
}

// A FAMS or FAMC line to a family the data space never held (a file of
// another program names it; the link is kept as it came in) names nobody:
// the parents, partners and families read past it, before it and after it.
TEST(RelationQueries, FamilyLinksToNowhereNameNobody)
{
    // Records: 0 HEAD, 1..4 I1..I4, 5 F1, 6 F2; F96 to F99 have no record.
    TSpace s = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n1 FAMC @F97@\n1 FAMC @F1@\n1 FAMS @F98@\n1 FAMS @F2@\n1 FAMS @F99@\n"
                          "0 @I2@ INDI\n1 FAMS @F1@\n"
                          "0 @I3@ INDI\n1 FAMS @F2@\n"
                          "0 @I4@ INDI\n1 FAMC @F96@\n"
                          "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
                          "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n");
    Items l;
    EXPECT_EQ(GetParentIdsByPersId(l, s.BlockIndex, s.FieldIndex, 1, s.BlockIDX, false), 0);
    // F97 is skipped, and F1 gives husband 2 with no wife.
    EXPECT_EQ(l, (Items{"2", "0"}));
    l.clear();
    EXPECT_EQ(GetParentIdsByPersId(l, s.BlockIndex, s.FieldIndex, 4, s.BlockIDX, false), 0);
    EXPECT_EQ(l, (Items{"0", "0"}));
    l.clear();
    EXPECT_EQ(GetPartIdsByPersId(l, s.BlockIndex, s.FieldIndex, 1, s.FirstFamBlock, true, s.BlockIDX), 0);
    // F98 and F99 are skipped; F2 gives wife 3 once person 1 himself is removed.
    EXPECT_EQ(l, (Items{"3"}));
    l.clear();
    EXPECT_EQ(GetFamIdsByPersId(l, s.BlockIndex, s.FieldIndex, 1, s.FirstFamBlock, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{"6"}));
}

TEST(RelationQueries, ChildrenOrderedByBirthUndatedFirst)
{
    Relations r;
    int32_t result = -2;
    // Born 1850 (3), 3 MAR 1848 (4) and undated (5).
    EXPECT_EQ(r.members(6, false, &result), (Items{"1", "0", "5", "4", "3"}));
    EXPECT_EQ(result, 0);
    // motherFirst swaps only the two partner slots and leaves the children's order as it was.
    EXPECT_EQ(r.members(6, true), (Items{"0", "1", "5", "4", "3"}));
    EXPECT_EQ(r.members(7, false), (Items{"1", "2", "8"}));
    EXPECT_EQ(r.members(7, true), (Items{"2", "1", "8"}));
}

TEST(RelationQueries, ChildrenWithEqualOrUnusableDatesKeepTheirOrder)
{
    // Records: 0 HEAD, 1..4 I1..I4, 5 F1, whose CHIL order is I3, I1, I2, I4.
    TSpace s = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n1 BIRT\n2 DATE ABT 1900\n"
                          "0 @I2@ INDI\n1 BIRT\n2 DATE 1890\n"
                          "0 @I3@ INDI\n1 BIRT\n2 DATE 1890\n"
                          "0 @I4@ INDI\n1 BIRT\n2 DATE ohne Datum\n"
                          "0 @F1@ FAM\n1 CHIL @I3@\n1 CHIL @I1@\n1 CHIL @I2@\n1 CHIL @I4@\n");
    Items l;
    ASSERT_EQ(GetPersIdsByFamId(l, s.BlockIndex, s.FieldIndex, 5, s.FirstPersBlock, false, s.BlockIDX), 0);
    // "ABT 1900" and a free text give key 0 and come first in CHIL order;
    // the two children of 1890 keep their order.
    EXPECT_EQ(l, (Items{"0", "0", "1", "4", "3", "2"}));
    // The partners alone are the first two entries of the whole list, also
    // where a husband line names the family itself and so drops out.
    TSpace t = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n1 BIRT\n2 DATE 1900\n"
                          "0 @I2@ INDI\n1 BIRT\n2 DATE 1890\n"
                          "0 @I3@ INDI\n1 BIRT\n2 DATE 1880\n"
                          "0 @F1@ FAM\n1 HUSB @F1@\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n");
    // The last argument limits the list to partners, and both settings must agree on the first two
    // entries.
    for (const bool partnersOnly : {false, true}) {
        Items m;
        ASSERT_EQ(
            GetPersIdsByFamId(m, t.BlockIndex, t.FieldIndex, 4, t.FirstPersBlock, false, t.BlockIDX, partnersOnly), 0);
        // The husband line names no person, so wife 3 leads the full list 3, 1, 3, 2, and
        // partnersOnly cuts it to 3 and 1.
        EXPECT_EQ(m, partnersOnly ? (Items{"3", "1"}) : (Items{"3", "1", "3", "2"})) << partnersOnly;
    }
}

TEST(RelationQueries, MembersOfIdsOutsideTheFamiliesFail)
{
    Relations r;
    int32_t result = 0;
    // 0 is the HEAD, -1 lies below the records, and 9 and 100 lie past the last record, 8. Each
    // fails with -1 and an empty list, and since result starts at 0, the -1 must come from the
    // call.
    for (int32_t id : {0, -1, 9, 100}) {
        EXPECT_EQ(r.members(id, false, &result), Items{}) << id;
        EXPECT_EQ(result, -1) << id;
    }
    // A family without members gives an empty list.
    TSpace s = BuildSpace("0 HEAD\n0 @F1@ FAM\n1 NOTE x\n");
    Items l;
    EXPECT_EQ(GetPersIdsByFamId(l, s.BlockIndex, s.FieldIndex, 1, 0, false, s.BlockIDX), 0);
    // Unlike F1 above, no "0" placeholders for missing partners appear here.
    EXPECT_TRUE(l.empty());
}

TEST(RelationQueries, FindFamilyByMembers)
{
    Relations r;
    EXPECT_EQ(r.find(4, 1, 0), 6); // the second of three children, one-parent family
    // Parent order does not matter: 0, 1 finds F1 as well.
    EXPECT_EQ(r.find(4, 0, 1), 6);
    EXPECT_EQ(r.find(8, 1, 2), 7);
    EXPECT_EQ(r.find(8, 2, 1), 7);
    EXPECT_EQ(r.find(8, 1, 0), -1); // F2 has a wife
    EXPECT_EQ(r.find(3, 2, 1), -1); // not a child of F2
    // Two absent parents match no family here, and -1 as a parent matches none either.
    EXPECT_EQ(r.find(3, 0, 0), -1);
    EXPECT_EQ(r.find(3, -1, 0), -1);
}

TEST(RelationQueries, FamilyWithoutChildrenHasChildZero)
{
    TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n");
    // With child 0, the childless family F1 at index 3 matches husband 1 and wife 2; naming person
    // 1 as its child fails.
    EXPECT_EQ(FindFamilyByMembers(s.BlockIndex, s.FieldIndex, 0, 1, 2, s.BlockIDX), 3);
    EXPECT_EQ(FindFamilyByMembers(s.BlockIndex, s.FieldIndex, 1, 1, 2, s.BlockIDX), -1);
}

TEST(RelationQueries, LinksTheIndexCannotHoldAreFoundByScanning)
{
    // Identifiers longer than the index's 32 bytes are only in the records.
    const std::string fam = "@F" + std::string(40, '1') + "@";
    // Each identifier is 44 characters with its @ signs, longer than the 32 bytes the index holds.
    const std::string pers = "@I" + std::string(40, '2') + "@";
    TSpace s = BuildSpace("0 HEAD\n0 " + pers + " INDI\n1 FAMS " + fam + "\n0 " + fam + " FAM\n1 HUSB " + pers +
                          "\n");
    // Scanning from FirstFamBlock finds the family at block 2, and an identifier no record has
    // gives -1.
    EXPECT_EQ(LocateLinkedRecord(s.BlockIndex, s.BlockIDX, fam, s.FirstFamBlock), 2);
    EXPECT_EQ(LocateLinkedRecord(s.BlockIndex, s.BlockIDX, "@X1@", 0), -1);
    Items l;
    EXPECT_EQ(GetFamIdsByPersId(l, s.BlockIndex, s.FieldIndex, 1, s.FirstFamBlock, s.BlockIDX), 0);
    EXPECT_EQ(l, Items{"2"});
    l.clear();
    // The member query reaches the husband, giving 1, and "0" for the absent wife.
    EXPECT_EQ(GetPersIdsByFamId(l, s.BlockIndex, s.FieldIndex, 2, s.FirstPersBlock, false, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{"1", "0"}));
    // The husband resolves through the index only: not found gives "0".
    l.clear();
    EXPECT_EQ(GetPartIdsByPersId(l, s.BlockIndex, s.FieldIndex, 1, s.FirstFamBlock, false, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{"0", "0"}));
}

TEST(RelationQueries, ChainRunningIntoAnotherRecordFailsTheQuery)
{
    TSpace s = BuildSpace(kFamilies);
    // Person 1's second FAMS line now leads into Anna's lines.
    const int32_t firstFams = s.FieldIndex[static_cast<std::size_t>(s.BlockIndex[1].FieldID)].NextID;
    // That line's NextID now jumps to Anna's first line, so the walk leaves Karl's record after
    // F1.
    s.FieldIndex[static_cast<std::size_t>(firstFams)].NextID = s.BlockIndex[2].FieldID;
    Items l;
    EXPECT_EQ(GetPartIdsByPersId(l, s.BlockIndex, s.FieldIndex, 1, s.FirstFamBlock, true, s.BlockIDX), -1);
    EXPECT_EQ(l, (Items{"1", "0"})); // what was read before stays
    l.clear();
    // The family and parent queries also fail once their walk crosses into Anna's lines.
    EXPECT_EQ(GetFamIdsByPersId(l, s.BlockIndex, s.FieldIndex, 1, s.FirstFamBlock, s.BlockIDX), -1);
    l.clear();
    EXPECT_EQ(GetParentIdsByPersId(l, s.BlockIndex, s.FieldIndex, 1, s.BlockIDX, false), -1);
    // A family whose chain leads into another record.
    const int32_t husb = s.BlockIndex[7].FieldID;
    s.FieldIndex[static_cast<std::size_t>(husb)].NextID = s.BlockIndex[3].FieldID;
    l.clear();
    EXPECT_EQ(GetPersIdsByFamId(l, s.BlockIndex, s.FieldIndex, 7, s.FirstPersBlock, false, s.BlockIDX), -1);
}

TEST(RelationQueries, LoopingChainEnds)
{
    TSpace s = BuildSpace(kFamilies);
    // Karl's lines are taken as consecutive in FieldIndex (NAME, FAMS, FAMS), so +2 is his second
    // FAMS line.
    const int32_t last = s.BlockIndex[1].FieldID + 2;
    // Its NextID now points back to NAME, which closes a loop; the query must still return, with 0
    // and the families it read.
    s.FieldIndex[static_cast<std::size_t>(last)].NextID = s.BlockIndex[1].FieldID;
    Items l;
    EXPECT_EQ(GetFamIdsByPersId(l, s.BlockIndex, s.FieldIndex, 1, s.FirstFamBlock, s.BlockIDX), 0);
    EXPECT_FALSE(l.empty());
}
