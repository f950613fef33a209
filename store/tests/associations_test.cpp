#include "store/associations.h"

#include "store/tests/fixed_clock.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Ids = std::vector<std::string>;

// Records: 1 godchild, 2 godparent, 3 third person, 4 family.
const char* const kSpace = "0 HEAD\n"
                           "0 @I1@ INDI\n"
                           "1 NAME Kind /Albers/\n"
                           "1 SEX F\n"
                           "0 @I2@ INDI\n"
                           "1 NAME Pate /Brandt/\n"
                           "0 @I3@ INDI\n"
                           "1 NAME Dritte /Claus/\n"
                           "0 @F1@ FAM\n"
                           "1 HUSB @I2@\n";

Ids Godparents(const TSpace& s, int32_t pers)
{
    Ids out;
    EXPECT_EQ(GetPersGodparent(s.BlockIndex, s.FieldIndex, s.BlockIDX, pers, out), 0);
    return out;
}

Ids Godchildren(const TSpace& s, int32_t godparent)
{
    Ids out;
    EXPECT_EQ(GetPersForGodparent(s.BlockIndex, s.FieldIndex, s.BlockIDX, godparent, out, s.FirstPersBlock), 0);
    return out;
}

Ids Witnesses(const TSpace& s, int32_t fam)
{
    Ids out;
    EXPECT_EQ(GetFamWitness(s.BlockIndex, s.FieldIndex, s.BlockIDX, fam, out), 0);
    return out;
}

Ids WitnessedFamilies(const TSpace& s, int32_t witness)
{
    Ids out;
    EXPECT_EQ(GetPersForWitness(s.BlockIndex, s.FieldIndex, s.BlockIDX, witness, out, s.FirstFamBlock), 0);
    return out;
}

} // namespace

TEST(Godparents, AddAppendsTheGroupBehindTheLastLineThenTheStampAndReadsBothWays)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSpace);
    ASSERT_EQ(AddGodparentToPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 2), 0);
    EXPECT_EQ(SpaceText(s), std::string("0 HEAD\n"
                                        "0 @I1@ INDI\n"
                                        "1 NAME Kind /Albers/\n"
                                        "1 SEX F\n"
                                        "1 ASSO @I2@\n"
                                        "2 RELA Godparent\n") +
                                kStampLines +
                                "0 @I2@ INDI\n1 NAME Pate /Brandt/\n0 @I3@ INDI\n1 NAME Dritte /Claus/\n"
                                "0 @F1@ FAM\n1 HUSB @I2@\n");
    EXPECT_EQ(Godparents(s, 1), Ids{"2"});
    EXPECT_EQ(Godchildren(s, 2), Ids{"1"});
    EXPECT_TRUE(Godparents(s, 2).empty());
    EXPECT_TRUE(Godchildren(s, 1).empty());
}

TEST(Godparents, AddingTwiceListsTwiceAndOneRemovalTakesBoth)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSpace);
    AddGodparentToPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 2);
    AddGodparentToPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 2);
    AddGodparentToPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 3);
    EXPECT_EQ(Godparents(s, 1), (Ids{"2", "2", "3"}));
    EXPECT_EQ(Godchildren(s, 2), (Ids{"1", "1"}));

    const std::size_t lines = s.FieldIndex.size();
    ASSERT_EQ(RemoveGodparentFromPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 2), 0);
    EXPECT_EQ(Godparents(s, 1), Ids{"3"});
    // Removing blanks in place; only the new change stamp is appended.
    EXPECT_EQ(s.FieldIndex.size(), lines + 3);
    EXPECT_EQ(RecordText(s, 1), (std::vector<std::string>{"1 NAME Kind /Albers/", "1 SEX F", "1 ASSO @I3@",
                                                          "2 RELA Godparent", "1 CHAN", "2 DATE 05 JAN 2020",
                                                          "3 TIME 10:11:12"}));
}

TEST(Godparents, OnlyTheLineRightAfterTheLinkIsItsRelation)
{
    // Other programs' groups: relation in any case is read; a Friend, a group
    // whose relation is not its first sub-line, and a link without relation
    // are not godparents. A link without relation does not hide the next link.
    TSpace s = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n"
                          "1 ASSO @I2@\n"
                          "2 RELA godparent\n"
                          "1 ASSO @I3@\n"
                          "2 RELA Friend\n"
                          "1 ASSO @I3@\n"
                          "2 NOTE first\n"
                          "2 RELA Godparent\n"
                          "1 ASSO @I3@\n"
                          "1 ASSO @I4@\n"
                          "2 RELA GODPARENT\n"
                          "1 ASSO @I99@\n"
                          "2 RELA Godparent\n"
                          "2 ASSO @I3@\n"
                          "3 RELA Godparent\n"
                          "0 @I2@ INDI\n0 @I3@ INDI\n0 @I4@ INDI\n");
    EXPECT_EQ(Godparents(s, 1), (Ids{"2", "4", "-1"}));
    EXPECT_TRUE(Godchildren(s, 3).empty());
    EXPECT_EQ(Godchildren(s, 4), Ids{"1"});
}

TEST(Godparents, RemovalKeepsOtherAssociationsWithTheSamePerson)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n"
                          "1 ASSO @I2@\n"
                          "2 RELA Friend\n"
                          "1 ASSO @I2@\n"
                          "2 RELA Godparent\n"
                          "2 NOTE taufe\n"
                          "3 CONT more\n"
                          "1 SEX M\n"
                          "1 ASSO @I2@\n"
                          "2 NOTE first\n"
                          "2 RELA Godparent\n"
                          "0 @I2@ INDI\n");
    ASSERT_EQ(RemoveGodparentFromPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 2), 0);
    // The godparent group goes with every sub-line; the Friend and the group
    // the readers do not see as a godparent stay.
    EXPECT_EQ(RecordText(s, 1), (std::vector<std::string>{"1 ASSO @I2@", "2 RELA Friend", "1 SEX M", "1 ASSO @I2@",
                                                          "2 NOTE first", "2 RELA Godparent", "1 CHAN",
                                                          "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
}

TEST(Godparents, RemovingAGodparentThePersonDoesNotHaveStillStamps)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSpace);
    ASSERT_EQ(RemoveGodparentFromPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 3), 0);
    EXPECT_EQ(RecordText(s, 1), (std::vector<std::string>{"1 NAME Kind /Albers/", "1 SEX F", "1 CHAN",
                                                          "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
}

TEST(Witnesses, AddReadAndRemoveWithTheCivilAndReligiousVariants)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n0 @I2@ INDI\n0 @I9@ INDI\n"
                          "0 @F1@ FAM\n"
                          "1 HUSB @I1@\n"
                          "1 _ASSO @I9@\n"
                          "2 RELA Witness_of_civil_marriage\n"
                          "1 _ASSO @I2@\n"
                          "2 RELA WITNESS_OF_RELIGIOUS_MARRIAGE\n"
                          "1 _ASSO @I9@\n"
                          "2 RELA Godparent\n"
                          "0 @F2@ FAM\n");
    EXPECT_EQ(Witnesses(s, 4), (Ids{"3", "2"}));
    ASSERT_EQ(AddWitnessToFam(s.BlockIndex, s.FieldIndex, s.BlockIDX, 5, 3), 0);
    EXPECT_EQ(RecordText(s, 5), (std::vector<std::string>{"1 _ASSO @I9@", "2 RELA Witness_of_Marriage", "1 CHAN",
                                                          "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    EXPECT_EQ(WitnessedFamilies(s, 3), (Ids{"4", "5"}));
    // Persons are not searched for witnesses, families not for godparents.
    EXPECT_TRUE(Godchildren(s, 3).empty());

    ASSERT_EQ(RemoveWitnessFromFam(s.BlockIndex, s.FieldIndex, s.BlockIDX, 4, 3), 0);
    EXPECT_EQ(RecordText(s, 4), (std::vector<std::string>{"1 HUSB @I1@", "1 _ASSO @I2@",
                                                          "2 RELA WITNESS_OF_RELIGIOUS_MARRIAGE", "1 _ASSO @I9@",
                                                          "2 RELA Godparent", "1 CHAN", "2 DATE 05 JAN 2020",
                                                          "3 TIME 10:11:12"}));
    EXPECT_EQ(WitnessedFamilies(s, 3), Ids{"5"});
}

TEST(Associations, WrongHolderOrUnknownAssociateChangesNothing)
{
    TSpace s = BuildSpace(kSpace + std::string("0 @I5@ INDI-\n0 @F2@ FAM\n"));
    const std::string before = SpaceText(s);
    const std::size_t lines = s.FieldIndex.size();
    struct Case {
        const char* what;
        int32_t (*op)(TBlockIndex&, TFieldIndex&, TBlockIDX&, int32_t, int32_t);
        int32_t holder;
        int32_t associate;
    };
    const Case cases[] = {
        {"witness to a person", AddWitnessToFam, 1, 2},
        {"godparent to a family", AddGodparentToPers, 4, 2},
        {"godparent to a deleted person", AddGodparentToPers, 5, 2},
        {"remove witness from a person", RemoveWitnessFromFam, 1, 2},
        {"remove godparent from a family", RemoveGodparentFromPers, 4, 2},
        {"holder outside the records", AddGodparentToPers, 99, 2},
        {"associate outside the records", AddGodparentToPers, 1, 99},
        {"negative associate", AddWitnessToFam, 4, -1},
        {"associate without identifier", AddGodparentToPers, 1, 0},
        {"remove associate without identifier", RemoveGodparentFromPers, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.op(s.BlockIndex, s.FieldIndex, s.BlockIDX, c.holder, c.associate), -1) << c.what;
        EXPECT_EQ(SpaceText(s), before) << c.what;
        EXPECT_EQ(s.FieldIndex.size(), lines) << c.what;
    }
    // The associate may be any record with an identifier: a family, a deleted person.
    EXPECT_EQ(AddGodparentToPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 5), 0);
    EXPECT_EQ(AddGodparentToPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 4), 0);
    EXPECT_EQ(Godparents(s, 1), (Ids{"5", "4"}));
    // Readers give an empty list for a holder of the wrong kind.
    EXPECT_TRUE(Godparents(s, 4).empty());
    EXPECT_TRUE(Witnesses(s, 1).empty());
    EXPECT_TRUE(Godparents(s, 99).empty());
    EXPECT_TRUE(Godchildren(s, -5).empty());
}
