#include "store/block_index.h"
#include "store/line_chain.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

using namespace tavlo;
using namespace tavlo::testing;

TEST(BlockIndex, SortsByUnsignedBytesShorterFirst)
{
    TBlockIDX idx;
    const char* xrefs[] = {"@I2@", "@I10@", "@\xC3\x9C@", "@I1@", "@I1", "@F1@"};
    for (int i = 0; i < 6; ++i)
        idx.push_back(MakeBlockID(i, xrefs[i]));
    SortBlockIDX(idx);
    std::vector<std::string> order;
    for (const auto& e : idx)
        order.push_back(e.Xref.str());
    EXPECT_EQ(order, (std::vector<std::string>{"@F1@", "@I1", "@I10@", "@I1@", "@I2@", "@\xC3\x9C@"}));
}

// The index of a load, sorted in large numbers: the same entries in the same
// order (also among equal identifiers, which keep their record numbers in
// the order the plain comparison gives) as std::sort with the byte-wise
// comparison, whether the bytes behind the identifiers are zero or not.
TEST(BlockIndex, LargeSortEqualsTheByteWiseSort)
{
    std::mt19937 random(7);
    const std::string pieces[] = {"@I", "@F", "@S", "1", "12", "9", "@", "\xC3\x9C", "\xFF", std::string(1, '\0'),
                                  "x", std::string(30, 'L')};
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared);
        TBlockIDX idx;
        for (int i = 0; i < 20000; ++i) {
            std::string xref;
            const int parts = 1 + static_cast<int>(random() % 5);
            for (int k = 0; k < parts; ++k)
                xref += pieces[random() % std::size(pieces)];
            idx.push_back(MakeBlockID(i, xref));
        }
        // Duplicates, and entries whose identifier was cleared with its
        // old bytes left behind.
        for (int i = 0; i < 2000; ++i)
            idx.push_back(MakeBlockID(20000 + i, idx[random() % idx.size()].Xref.view()));
        if (cleared)
            for (int i = 0; i < 50; ++i)
                idx[random() % idx.size()].Xref.clear();
        std::shuffle(idx.begin(), idx.end(), random);
        TBlockIDX expected = idx;
        std::sort(expected.begin(), expected.end(),
                  [](const TBlockID& a, const TBlockID& b) { return a.Xref.view() < b.Xref.view(); });
        SortBlockIDX(idx);
        ASSERT_EQ(idx.size(), expected.size());
        for (std::size_t i = 0; i < idx.size(); ++i) {
            ASSERT_EQ(idx[i].BlockNo, expected[i].BlockNo) << i;
            ASSERT_EQ(idx[i].Xref.view(), expected[i].Xref.view()) << i;
        }
    }
}

TEST(BlockIndex, FindByXrefLinearBelowTenBinaryFromTen)
{
    // Nine unsorted entries are still found.
    TBlockIDX small;
    for (int i = 9; i >= 1; --i)
        small.push_back(MakeBlockID(i, "@I" + std::to_string(i) + "@"));
    EXPECT_EQ(FindBlockByXref(small, "@I3@"), 3);
    EXPECT_EQ(FindBlockByXref(small, "@I10@"), -1);

    TBlockIDX big;
    for (int i = 0; i < 1000; ++i)
        AddBlockIDX(big, i, "@I" + std::to_string(i) + "@");
    EXPECT_TRUE(std::is_sorted(big.begin(), big.end(),
                               [](const TBlockID& a, const TBlockID& b) { return a.Xref.view() < b.Xref.view(); }));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(FindBlockByXref(big, "@I" + std::to_string(i) + "@"), i);
    EXPECT_EQ(FindBlockByXref(big, "@I1000@"), -1);
    EXPECT_EQ(FindBlockByXref(big, ""), -1);

    // An identifier longer than 32 bytes is cut in the index and never found.
    const std::string longXref = "@I" + std::string(30, '7') + "@";
    ASSERT_EQ(longXref.size(), 33u);
    AddBlockIDX(big, 5000, longXref);
    EXPECT_EQ(FindBlockByXref(big, longXref), -1);
    EXPECT_EQ(FindBlockByXref(big, longXref.substr(0, 32)), 5000);
}

// Several records with one identifier (a damaged file): the first of them
// in record order is found, however large the index and wherever the
// search lands among the equal entries.
TEST(BlockIndex, AnIdentifierOfSeveralRecordsFindsTheFirst)
{
    for (const int others : {3, 10, 1000}) {
        SCOPED_TRACE(others);
        for (const int copies : {2, 5}) {
            TBlockIDX idx;
            for (int i = 0; i < others; ++i)
                idx.push_back(MakeBlockID(100 + i, "@I" + std::to_string(i) + "@"));
            for (int k = copies; k >= 1; --k)
                idx.push_back(MakeBlockID(k * 7, "@F1@"));
            std::shuffle(idx.begin(), idx.end(), std::mt19937(static_cast<unsigned>(others + copies)));
            if (idx.size() >= 10)
                SortBlockIDX(idx);
            EXPECT_EQ(FindBlockByXref(idx, "@F1@"), 7);
        }
    }
}

TEST(BlockIndex, FindersWalkTheirRecords)
{
    TSpace s = BuildSpace(R"(0 HEAD
0 @S1@ SOUR
1 TITL Kirchenbuch
0 @S2@ SOUR
1 ABBR Kirchenbuch
1 TITL Something else
0 @R1@ REPO
2 NAME Archiv Level Two
0 @R2@ REPO
1 NAME Stadtarchiv
0 @O1@ OBJE
1 FILE bild.jpg
2 TITL Hochzeit
0 @O2@ OBJE
1 TITL Eins
1 TITL Zwei
1 TITL Drei
0 @S3@ SOUR
1 TITL
)");
    // A short name wins over an earlier title.
    EXPECT_EQ(FindSourceByName("KIRCHENBUCH", s.BlockIndex, s.FieldIndex), "@S2@");
    EXPECT_EQ(FindSourceByName("something ELSE", s.BlockIndex, s.FieldIndex), "@S2@");
    EXPECT_EQ(FindSourceByName("unbekannt", s.BlockIndex, s.FieldIndex), "");
    // An empty text matches an empty value.
    EXPECT_EQ(FindSourceByName("", s.BlockIndex, s.FieldIndex), "@S3@");
    // A repository name on level 2 is not found, an object title on level 2 is.
    EXPECT_EQ(FindRepoByName("Archiv Level Two", s.BlockIndex, s.FieldIndex), "");
    EXPECT_EQ(FindRepoByName("stadtarchiv", s.BlockIndex, s.FieldIndex), "@R2@");
    EXPECT_EQ(FindObjectByTitle("hochzeit", s.BlockIndex, s.FieldIndex), "@O1@");
    // Only the first two candidate lines of a record are compared.
    EXPECT_EQ(FindObjectByTitle("Zwei", s.BlockIndex, s.FieldIndex), "@O2@");
    EXPECT_EQ(FindObjectByTitle("Drei", s.BlockIndex, s.FieldIndex), "");
    // Upper-casing covers umlauts.
    TSpace u = BuildSpace("0 @R1@ REPO\n1 NAME Müller-Archiv\n");
    EXPECT_EQ(FindRepoByName("MÜLLER-ARCHIV", u.BlockIndex, u.FieldIndex), "@R1@");
}

TEST(BlockIndex, NamesWithBracketsOfTheirOwnAreFoundByTheTextWithoutThem)
{
    // Callers drop every "[" and "]" of a name they hand over; a name
    // stored with brackets must still be found, but a name stored exactly
    // as asked wins, and brackets in the wanted text are not ignored.
    TSpace s = BuildSpace(R"(0 @S1@ SOUR
1 ABBR Taufbuch [1]
0 @S2@ SOUR
1 ABBR Taufbuch 1
0 @S3@ SOUR
1 TITL <Akte> [Ost]
0 @R1@ REPO
1 NAME Archiv [Nord]
0 @O1@ OBJE
1 FILE a.jpg
2 TITL Łódź [2]
)");
    struct TCase {
        const char* Wanted;
        std::string (*Find)(std::string_view, const TBlockIndex&, const TFieldIndex&);
        const char* Xref;
    };
    const TCase cases[] = {
        {"Taufbuch [1]", FindSourceByName, "@S1@"},
        {"taufbuch 1", FindSourceByName, "@S2@"},
        {"<akte> ost", FindSourceByName, "@S3@"},
        {"[<Akte> Ost]", FindSourceByName, ""},
        {"Archiv Nord", FindRepoByName, "@R1@"},
        {"[Archiv Nord]", FindRepoByName, ""},
        {"ŁÓDŹ 2", FindObjectByTitle, "@O1@"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Find(c.Wanted, s.BlockIndex, s.FieldIndex), c.Xref) << c.Wanted;
}

TEST(BlockIndex, ForeignLineEndsTheWholeSearch)
{
    TSpace s = BuildSpace("0 @S1@ SOUR\n1 TITL Erste\n0 @S2@ SOUR\n1 ABBR Zweite\n");
    s.FieldIndex[0].BlockID = 7;
    EXPECT_EQ(FindSourceByName("Zweite", s.BlockIndex, s.FieldIndex), "");
}

TEST(LineChain, DamagedChainsEnd)
{
    TSpace s = BuildSpace("0 @I1@ INDI\n1 NAME A\n1 SEX M\n1 NOTE x\n");
    std::vector<int32_t> visited;
    for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, 0))
        visited.push_back(i);
    EXPECT_EQ(visited, (std::vector<int32_t>{0, 1, 2}));

    struct Case {
        int32_t first;
        int32_t next2;
        std::size_t maxVisits;
    } cases[] = {
        {0, 1, 3},     // loops back: bounded by the number of lines
        {0, 99, 3},    // index past the end ends the walk
        {0, -5, 3},    // negative index ends the walk
        {-1, 0, 0},    // "no lines"
        {77, 0, 0},    // first line past the end
    };
    for (const auto& c : cases) {
        TSpace t = s;
        t.FieldIndex[2].NextID = c.next2;
        std::size_t n = 0;
        for (int32_t i : LineChain(t.FieldIndex, c.first)) {
            ASSERT_GE(i, 0);
            ASSERT_LT(i, 3);
            ++n;
        }
        EXPECT_LE(n, c.maxVisits);
    }
    EXPECT_TRUE(RecordLines(s.BlockIndex, s.FieldIndex, 5).begin() == RecordLines(s.BlockIndex, s.FieldIndex, 5).end());
}
