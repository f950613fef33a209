/*
 * Tests the godparent links of persons (a level-1 ASSO line followed by "2 RELA Godparent") and
 * the witness links of families (a level-1 _ASSO line followed by a witness relation). Adding
 * appends the group behind the record's last line, then a change stamp, and FixedClock pins that
 * stamp's date and time. Removing blanks the group's lines in place and stamps the record again.
 * Readers are checked both ways, and refused edits must leave the space untouched. The reverse
 * lookups are compared with ScanHolders, a full scan of every holder's chain, and with a
 * TAssociationHolderIndex built from the same arrays: on a loaded space, after each kind of edit,
 * on damaged chains and indexes, and on a space large enough to be split.
 */
#include "store/associations.h"
#include "store/consistency_check.h"
#include "store/person_family_records.h"

#include "store/tests/fixed_clock.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <utility>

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

// Gives the record indexes, as text, that the person's godparent links name. Each read also checks
// that the reader returns 0, so a failing reader shows up inside any test that uses this helper.
Ids Godparents(const TSpace& s, int32_t pers)
{
    Ids out;
    EXPECT_EQ(GetPersGodparent(s.BlockIndex, s.FieldIndex, s.BlockIDX, pers, out), 0);
    return out;
}

// Searches the persons from the space's own FirstPersBlock, as a caller would.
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

// Searches the families from the space's own FirstFamBlock.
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
    // Person record 1 gets record 2 as godparent, and the ASSO value is written as that record's
    // identifier @I2@.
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
    // The link is read both ways: from the godchild and from the godparent. It never goes the
    // other way round.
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
    // Duplicates stay, in line order: record 2 twice, then record 3.
    EXPECT_EQ(Godparents(s, 1), (Ids{"2", "2", "3"}));
    EXPECT_EQ(Godchildren(s, 2), (Ids{"1", "1"}));

    const std::size_t lines = s.FieldIndex.size();
    // A single removal takes every godparent group that names record 2, and the group naming
    // record 3 stays.
    ASSERT_EQ(RemoveGodparentFromPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, 2), 0);
    EXPECT_EQ(Godparents(s, 1), Ids{"3"});
    // Removing blanks in place; only the new change stamp is appended.
    EXPECT_EQ(s.FieldIndex.size(), lines + 3);
    // The chain keeps a single change stamp, with the fixed date and time, behind the remaining
    // group.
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
    // "godparent" counts in any case. The Friend, the group whose first sub-line is a NOTE and the
    // link without a relation do not count, while the @I4@ link right after that last one does.
    // @I99@ names no record and is listed as "-1". The level-2 ASSO is not a link.
    EXPECT_EQ(Godparents(s, 1), (Ids{"2", "4", "-1"}));
    // Every link to @I3@ here is a Friend, has its relation in the wrong place, has no relation,
    // or sits at level 2, so @I3@ has no godchildren.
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
    // The second group is taken together with its NOTE and the CONT line below it. The third group
    // stays because its RELA is not the line right after the link.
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
    // Record 1 has no link to record 3, yet the call returns 0 and the record still gets a change
    // stamp.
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
    // The records are 0 HEAD, 1 @I1@, 2 @I2@, 3 @I9@, 4 @F1@ and 5 @F2@. The civil and religious
    // variants are read in any case, and the Godparent group under _ASSO is not a witness, so
    // family 4 gives 3 and then 2.
    EXPECT_EQ(Witnesses(s, 4), (Ids{"3", "2"}));
    // The new witness group carries the relation "Witness_of_Marriage", the first of the three
    // relations the readers accept.
    ASSERT_EQ(AddWitnessToFam(s.BlockIndex, s.FieldIndex, s.BlockIDX, 5, 3), 0);
    EXPECT_EQ(RecordText(s, 5), (std::vector<std::string>{"1 _ASSO @I9@", "2 RELA Witness_of_Marriage", "1 CHAN",
                                                          "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    EXPECT_EQ(WitnessedFamilies(s, 3), (Ids{"4", "5"}));
    // Persons are not searched for witnesses, families not for godparents.
    EXPECT_TRUE(Godchildren(s, 3).empty());

    // Only the civil witness group of @I9@ goes. The Godparent group under _ASSO naming the same
    // person stays.
    ASSERT_EQ(RemoveWitnessFromFam(s.BlockIndex, s.FieldIndex, s.BlockIDX, 4, 3), 0);
    EXPECT_EQ(RecordText(s, 4), (std::vector<std::string>{"1 HUSB @I1@", "1 _ASSO @I2@",
                                                          "2 RELA WITNESS_OF_RELIGIOUS_MARRIAGE", "1 _ASSO @I9@",
                                                          "2 RELA Godparent", "1 CHAN", "2 DATE 05 JAN 2020",
                                                          "3 TIME 10:11:12"}));
    EXPECT_EQ(WitnessedFamilies(s, 3), Ids{"5"});
}

TEST(Associations, WrongHolderOrUnknownAssociateChangesNothing)
{
    // Record 5 is a deleted person ("INDI-") and record 6 a second family, so holders of the wrong
    // kind and deleted holders can be tried.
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
    // Every refused call must return -1 and leave both the text and the line count as they were:
    // no stamp and no appended line.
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
    // A holder past the last record or a negative record also gives an empty list rather than an
    // error.
    EXPECT_TRUE(Godparents(s, 99).empty());
    EXPECT_TRUE(Godchildren(s, -5).empty());
}

namespace {

// The reverse lookups as they were first written: every holder's chain walked,
// every link resolved through the index. The faster lookups must give the
// same list in the same order on any data space, damaged ones included.
Ids ScanHolders(const TSpace& s, std::string_view holderTag, std::string_view linkTag,
                const std::vector<std::string>& relations, int32_t associate, int32_t first)
{
    // Search by rereading every line: the result it gives is the one the faster lookups must
    // equal.
    Ids out;
    // An associate outside the records gives an empty list before any holder is read.
    if (associate < 0 || static_cast<std::size_t>(associate) >= s.BlockIndex.size())
        return out;
    // A start of 0 or below reads from record 0.
    for (std::size_t h = first > 0 ? static_cast<std::size_t>(first) : 0; h < s.BlockIndex.size(); ++h) {
        if (s.BlockIndex[h].BlockName.view() != holderTag)
            continue;
        for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, static_cast<int32_t>(h))) {
            const TFieldRef& f = s.FieldIndex[static_cast<std::size_t>(i)];
            // A line's BlockID is its record index plus one. A chain that runs into another
            // record's lines ends the walk at the first such line.
            if (f.BlockID != static_cast<int32_t>(h) + 1)
                break;
            if (f.Level != 1 || f.FieldName.view() != linkTag)
                continue;
            // Only the line the link points to next can be its relation. A link that is the last
            // line, or one that points outside the array, has none.
            const int32_t next = f.NextID;
            if (next <= 0 || static_cast<std::size_t>(next) >= s.FieldIndex.size())
                continue;
            const TFieldRef& rela = s.FieldIndex[static_cast<std::size_t>(next)];
            // The value is upper-cased before the comparison, so "godparent" and "GODPARENT" both
            // meet "GODPARENT" in the list.
            std::string value(rela.DataStr.view());
            for (char& c : value)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (rela.BlockID != f.BlockID || rela.Level != 2 || rela.FieldName.view() != "RELA" ||
                std::find(relations.begin(), relations.end(), value) == relations.end())
                continue;
            // The link's identifier is resolved through the index. A dangling link resolves to no
            // record, so it never matches an associate that passed the range check above.
            if (FindBlockByXref(s.BlockIDX, f.DataStr.view()) == associate)
                out.push_back(std::to_string(h));
        }
    }
    return out;
}

// Both reverse lookups of one record against the full scan; gives the
// godchildren and the witnessed families found.
std::pair<Ids, Ids> ExpectLookupsEqualScan(const TSpace& s, int32_t id, int32_t first)
{
    SCOPED_TRACE("first " + std::to_string(first) + ", record " + std::to_string(id));
    Ids godchildren, witnessed;
    GetPersForGodparent(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, godchildren, first);
    GetPersForWitness(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, witnessed, first);
    // Godchildren are person holders with ASSO lines, and witnessed families are family holders
    // with _ASSO lines and any of the three witness relations.
    EXPECT_EQ(godchildren, ScanHolders(s, "INDI", "ASSO", {"GODPARENT"}, id, first));
    EXPECT_EQ(witnessed,
              ScanHolders(s, "FAM", "_ASSO",
                          {"WITNESS_OF_MARRIAGE", "WITNESS_OF_CIVIL_MARRIAGE", "WITNESS_OF_RELIGIOUS_MARRIAGE"}, id,
                          first));
    // The holder index built from the same arrays answers alike.
    TAssociationHolderIndex index;
    index.Build(s.BlockIndex, s.FieldIndex, s.BlockIDX);
    EXPECT_TRUE(index.Fits(s.BlockIndex, s.FieldIndex, s.BlockIDX));
    Ids indexedGodchildren, indexedWitnessed;
    index.GetPersForGodparent(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, indexedGodchildren, first);
    index.GetPersForWitness(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, indexedWitnessed, first);
    EXPECT_EQ(indexedGodchildren, godchildren);
    EXPECT_EQ(indexedWitnessed, witnessed);
    return {godchildren, witnessed};
}

void ExpectSameAsScan(const TSpace& s, const std::string& step)
{
    SCOPED_TRACE(step);
    const auto n = static_cast<int32_t>(s.BlockIndex.size());
    // Start records run from before the first record to past the last, and record -1 and record n
    // are also out of range. Every combination must still match the scan.
    for (int32_t first : {-1, 0, 2, s.FirstPersBlock, s.FirstFamBlock, n}) {
        for (int32_t id = -1; id <= n; ++id) {
            ExpectLookupsEqualScan(s, id, first);
        }
    }
}

// Several godparents and witnesses per person, a holder before the usual
// first person, a deleted holder, a dangling link, a link under the wrong
// level or tag, an identifier longer than the index keeps.
const char* const kLinkedSpace =
    "0 HEAD\n"
    "0 @I0@ INDI\n1 ASSO @I3@\n2 RELA Godparent\n"
    "0 @S1@ SOUR\n1 ASSO @I3@\n2 RELA Godparent\n"
    "0 @I1@ INDI\n1 NAME Kind /Albers/\n1 ASSO @I3@\n2 RELA Godparent\n1 ASSO @I4@\n2 RELA GODPARENT\n"
    "1 ASSO @I3@\n2 RELA godparent\n1 ASSO @I99@\n2 RELA Godparent\n1 ASSO @I4@\n2 RELA Friend\n"
    "0 @I2@ INDI\n1 ASSO @I4@\n2 RELA Godparent\n1 _ASSO @I3@\n2 RELA Witness_of_Marriage\n"
    "2 ASSO @I3@\n3 RELA Godparent\n"
    "0 @I3@ INDI\n1 NAME Pate /Brandt/\n"
    "0 @I4@ INDI\n1 NAME Zeuge /Claus/\n"
    "0 @I5@ INDI-\n1 ASSO @I3@\n2 RELA Godparent\n"
    "0 @I6@ INDI\n1 ASSO @I_EIN_SEHR_LANGER_VERWEIS_DER_ABGESCHNITTEN_WIRD@\n2 RELA Godparent\n"
    "0 @I_EIN_SEHR_LANGER_VERWEIS_DER_ABGESCHNITTEN_WIRD@ INDI\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 _ASSO @I3@\n2 RELA Witness_of_civil_marriage\n1 _ASSO @I4@\n"
    "2 RELA WITNESS_OF_RELIGIOUS_MARRIAGE\n1 _ASSO @I3@\n2 RELA Witness_of_Marriage\n1 ASSO @I4@\n2 RELA Godparent\n"
    "0 @F2@ FAM-\n1 _ASSO @I3@\n2 RELA Witness_of_Marriage\n"
    "0 @F3@ FAM\n1 _ASSO @I4@\n2 RELA Witness_of_Marriage\n1 _ASSO @F1@\n2 RELA Witness_of_Marriage\n";

} // namespace

TEST(Associations, ReverseLookupsEqualTheFullScanOnEveryKindOfSpace)
{
    FixedClock clock;
    TSpace s = BuildSpace(kLinkedSpace);
    // Records: 0 HEAD, 1 @I0@, 2 @S1@, 3 @I1@, 4 @I2@, 5 @I3@, 6 @I4@, 7 deleted @I5@, 8 @I6@, 9
    // the long identifier, 10 @F1@, 11 deleted @F2@, 12 @F3@.
    s.FirstPersBlock = 3; // the person before it is not listed from the usual start on
    ExpectSameAsScan(s, "loaded");
    // @I1@ names @I3@ twice with a godparent relation in two cases, so record 3 comes twice. The
    // level-2 ASSO in @I2@ is not read, and the holders before record 3 or not named "INDI" are
    // not searched.
    EXPECT_EQ(Godchildren(s, 5), (Ids{"3", "3"}));
    // Record 3 links to @I4@ with GODPARENT and record 4 with Godparent. The Friend link and the
    // family's ASSO line are not godparent links.
    EXPECT_EQ(Godchildren(s, 6), (Ids{"3", "4"}));
    // @F1@ names @I3@ as civil witness and as witness of marriage, and the deleted @F2@ is not
    // searched.
    EXPECT_EQ(WitnessedFamilies(s, 5), (Ids{"10", "10"}));
    // @I4@ is a religious witness in @F1@ and a witness in @F3@. @F3@'s link to a family
    // identifier does not count for a person.
    EXPECT_EQ(WitnessedFamilies(s, 6), (Ids{"10", "12"}));

    // Edits through the store's own operations.
    const auto F = [&](auto op, int32_t holder, int32_t associate) {
        ASSERT_EQ(op(s.BlockIndex, s.FieldIndex, s.BlockIDX, holder, associate), 0);
    };
    // Person @I4@ gets @I3@ as godparent. Each step below is followed by a full comparison.
    F(AddGodparentToPers, 6, 5);
    ExpectSameAsScan(s, "godparent added");
    F(RemoveGodparentFromPers, 3, 5);
    ExpectSameAsScan(s, "godparent removed");
    F(AddWitnessToFam, 12, 5);
    ExpectSameAsScan(s, "witness added");
    F(RemoveWitnessFromFam, 10, 6);
    ExpectSameAsScan(s, "witness removed");
    // DeletePerson returns 1 when it succeeds, unlike the association operations, which return 0.
    ASSERT_EQ(DeletePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 4), 1);
    ExpectSameAsScan(s, "holder deleted");
    ASSERT_EQ(DeletePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 5), 1);
    ExpectSameAsScan(s, "associate deleted");
    // DeleteFamily takes the record index as its first argument.
    ASSERT_EQ(DeleteFamily(12, s.BlockIndex, s.FieldIndex, s.BlockIDX), 1);
    ExpectSameAsScan(s, "family deleted");
}

TEST(Associations, ReverseLookupsEqualTheFullScanOnDamagedChainsAndIndexes)
{
    TSpace s = BuildSpace(kLinkedSpace);
    auto line = [&](int32_t i) -> TFieldRef& { return s.FieldIndex[static_cast<std::size_t>(i)]; };
    // A link line outside every chain, owned by a person.
    s.FieldIndex.push_back(MakeField(7, 1, "ASSO", "@I3@"));
    s.FieldIndex.push_back(MakeField(7, 2, "RELA", "Godparent"));
    // The new ASSO line points to its RELA line, so the pair looks like a real group. Only its
    // place in a chain is missing.
    line(static_cast<int32_t>(s.FieldIndex.size()) - 2).NextID = static_cast<int32_t>(s.FieldIndex.size()) - 1;
    ExpectSameAsScan(s, "line outside the chains");
    // A chain of person 1 that runs into another record's lines: the walk ends there.
    const int32_t firstOfPerson1 = s.BlockIndex[3].FieldID;
    const int32_t firstOfPerson2 = s.BlockIndex[4].FieldID;
    // The scan stops at the first line owned by record 4. After that, the rest of @I1@'s lines are
    // no longer in its chain.
    line(firstOfPerson1).NextID = firstOfPerson2;
    ExpectSameAsScan(s, "chain into another record");
    // A chain that loops back on itself, and one that points past the lines.
    line(firstOfPerson2 + 1).NextID = firstOfPerson2;
    // Record 10 is @F1@, and its third line now points far past the end of the array.
    line(s.BlockIndex[10].FieldID + 2).NextID = 100000;
    ExpectSameAsScan(s, "looping and broken chains");
    // A stale index entry that names person 4 by another identifier, and a
    // doubled identifier that resolves to only one of its records.
    s.BlockIDX.push_back(MakeBlockID(6, "@I3@"));
    s.BlockIDX.push_back(MakeBlockID(6, "@I77@"));
    SortBlockIDX(s.BlockIDX);
    // A link to @I77@ owned by record 3 and placed outside every chain.
    s.FieldIndex.push_back(MakeField(4, 1, "ASSO", "@I77@"));
    ExpectSameAsScan(s, "stale index");
    line(s.BlockIndex[3].FieldID).Level = 1;
    // Record 9 loses its identifier, so the long link from record 8 no longer has a record to
    // match.
    s.BlockIndex[9].Adress.clear();
    ExpectSameAsScan(s, "record without identifier");
}

TEST(Associations, ReverseLookupsOnALargeSpaceEqualTheFullScan)
{
    // Enough lines for the pass to be split into stretches; links in early,
    // middle and late lines, and a holder whose chain goes on in lines
    // appended at the end of the array.
    TSpace s = BuildSpace(kLinkedSpace);
    const auto firstFiller = static_cast<int32_t>(s.BlockIndex.size());
    const int32_t fillers = 30000;
    for (int32_t p = 0; p < fillers; ++p) {
        const auto block = static_cast<int32_t>(s.BlockIndex.size());
        const auto line = static_cast<int32_t>(s.FieldIndex.size());
        // Every seventh filler is a family. Every 997th filler carries a link in its second line
        // with a relation in its third, and the others have a NOTE with a CONT.
        s.BlockIndex.push_back(MakeBlock(p % 7 == 0 ? "FAM" : "INDI", "@X" + std::to_string(p) + "@", line));
        const bool links = p % 997 == 0;
        const char* tag = p % 7 == 0 ? "_ASSO" : "ASSO";
        const char* rela = p % 7 == 0 ? "Witness_of_Marriage" : "Godparent";
        const std::string target = p % 2 == 0 ? "@I3@" : "@I4@";
        const std::vector<std::pair<int32_t, std::string>> lines = {
            {1, "NAME"}, {1, links ? tag : "NOTE"}, {2, links ? "RELA" : "CONT"}, {1, "SEX"},
            {1, "BIRT"}, {2, "DATE"},  {2, "PLAC"}, {1, "CHAN"}, {2, "DATE"}};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The second line holds the target, the third the relation or "x", and every other
            // line "y".
            const std::string value = i == 1 ? target : i == 2 ? std::string(links ? rela : "x") : "y";
            // Each line points to the next one, and the last line's 0 ends the chain.
            s.FieldIndex.push_back(MakeField(block + 1, lines[i].first, lines[i].second, value,
                                             i + 1 < lines.size() ? line + static_cast<int32_t>(i) + 1 : 0));
        }
    }
    // The first filler's chain goes on at the end with one more godparent link.
    const auto tail = static_cast<int32_t>(s.FieldIndex.size());
    // The first filler is a family (p = 0). Its extra witness link to @I4@ and the RELA after it
    // sit at the end of the array.
    s.FieldIndex.push_back(MakeField(firstFiller + 1, 1, "_ASSO", "@I4@", tail + 1));
    s.FieldIndex.push_back(MakeField(firstFiller + 1, 2, "RELA", "Witness_of_Marriage"));
    // Offset 8 is the first filler's last line, which now continues into the appended tail.
    s.FieldIndex[static_cast<std::size_t>(s.BlockIndex[static_cast<std::size_t>(firstFiller)].FieldID) + 8].NextID =
        tail;
    // Every filler becomes findable by its @X..@ identifier, and the index is sorted again after
    // the additions.
    for (std::size_t i = static_cast<std::size_t>(firstFiller); i < s.BlockIndex.size(); ++i)
        s.BlockIDX.push_back(MakeBlockID(static_cast<int32_t>(i), s.BlockIndex[i].Adress.view()));
    SortBlockIDX(s.BlockIDX);
    UpdateMarkers(s);
    // 30000 fillers of 9 lines each give 270000 lines, more than 262144.
    ASSERT_GE(s.FieldIndex.size(), 1u << 18);
    for (int32_t id : {5, 6, 3, firstFiller}) {
        for (int32_t first : {0, s.FirstFamBlock, firstFiller + 1}) {
            const auto [godchildren, witnessed] = ExpectLookupsEqualScan(s, id, first);
            // 997 modulo 7 is 3, so filler 997k is a family only when k is a multiple of 7. The
            // odd k up to 29 link to @I4@: 13 persons, plus records 3 and 4, give 15 godchildren.
            // The witnesses are 10 and 12, the families of k 7 and 21, and the first filler
            // through its tail, with record 10 first.
            if (id == 6 && first == 0) {
                EXPECT_GT(godchildren.size(), 10u);
                EXPECT_GT(witnessed.size(), 3u);
                EXPECT_EQ(witnessed.front(), "10");
            }
        }
    }
}
