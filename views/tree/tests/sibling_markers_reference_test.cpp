// The sibling markers of the grid compression read each person's parents
// once and compare a cell only with the cells sharing a parent. The plain
// way they replaced (every cell against every later one, parents read for
// each pair) is kept here as the reference: both must mark the very same
// cells, on random rows of the chart family, on descendant grids of
// generated data spaces (loops through marriages among relatives,
// one-parent families, persons entered twice) and of the corpus files.
#include "views/tree/tests/chart_test_support.h"
#include "views/tree/tests/generated_tree_space.h"

#include "views/person/tests/sheet_test_support.h"
#include "views/tree/tree_grid_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

void ReferenceSiblingMarkers(TStringGrid& grid)
{
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        std::vector<int32_t> recordCols;
        for (const TGridStoredCell& stored : grid.StoredCells(r))
            if (stored.Cell.Object.Rec())
                recordCols.push_back(stored.Col);
        const int32_t last = grid.ColCount() - 1;
        int32_t c = 0;
        while (c <= last - 1) {
            const TPersIDFamIDRec* rec = grid.Objects(c, r).Rec();
            if (!rec || (rec->SecondPartnerID <= 0 && rec->FirstPartnerID <= 0 && rec->FamID <= 0)) {
                const auto next = std::upper_bound(recordCols.begin(), recordCols.end(), c);
                c = next == recordCols.end() ? last : *next;
                continue;
            }
            int32_t e = -1;
            bool placed = false;
            auto it = std::upper_bound(recordCols.begin(), recordCols.end(), c);
            for (int32_t prev = c; it != recordCols.end(); prev = *it, ++it) {
                const int32_t k = *it;
                if (k - 1 > prev)
                    e = k - 1;
                if (e < 0)
                    continue;
                if (AreSiblings(rec, grid.Objects(k, r).Rec())) {
                    grid.SetCell(e, r, SiblingMarker);
                    grid.SetObject(e, r, TGridCellObject::Record(TPersIDFamIDRec{-1, -1, -1, -1}));
                    recordCols.insert(std::lower_bound(recordCols.begin(), recordCols.end(), e), e);
                    c = k;
                    placed = true;
                    break;
                }
            }
            if (!placed)
                ++c;
        }
    }
}

void CopyCells(const TStringGrid& from, TStringGrid& to)
{
    to.SetRowCount(from.RowCount());
    to.SetColCount(from.ColCount());
    for (int32_t r = 0; r < from.RowCount(); ++r)
        to.AssignRow(r, from, r);
}

bool IsMarkerRecord(const TGridCellObject& o)
{
    const TPersIDFamIDRec* rec = o.Rec();
    return rec && rec->FirstPartnerID == -1 && rec->SecondPartnerID == -1 && rec->FamID == -1 && rec->NodeMark == -1;
}

// Marks a copy of grid both ways and compares cell by cell: the texts, the
// records by identity, the new markers by their values. Returns the number
// of markers placed, so a fixture that gives none shows.
int32_t ExpectSameMarkers(const TStringGrid& grid, const std::string& what)
{
    TStringGrid expected, actual;
    CopyCells(grid, expected);
    CopyCells(grid, actual);
    ReferenceSiblingMarkers(expected);
    TFakeTreeProgress progress;
    TGridCompressor compressor(actual, TTreeViewKind::Descendants, progress);
    compressor.PlaceSiblingMarkers();
    int32_t markers = 0;
    EXPECT_EQ(expected.ColCount(), actual.ColCount()) << what;
    for (int32_t r = 0; r < expected.RowCount(); ++r) {
        const auto& e = expected.StoredCells(r);
        const auto& a = actual.StoredCells(r);
        EXPECT_EQ(e.size(), a.size()) << what << " row " << r;
        if (e.size() != a.size())
            return markers;
        for (std::size_t i = 0; i < e.size(); ++i) {
            EXPECT_EQ(e[i].Col, a[i].Col) << what << " row " << r;
            EXPECT_EQ(e[i].Cell.Text, a[i].Cell.Text) << what << " row " << r << " column " << e[i].Col;
            const bool newMarker = e[i].Cell.Text == SiblingMarker && IsMarkerRecord(e[i].Cell.Object);
            if (newMarker) {
                ++markers;
                EXPECT_TRUE(IsMarkerRecord(a[i].Cell.Object)) << what << " row " << r << " column " << e[i].Col;
            } else {
                EXPECT_TRUE(e[i].Cell.Object == a[i].Cell.Object) << what << " row " << r << " column " << e[i].Col;
            }
        }
    }
    return markers;
}

using SiblingMarkersReference = GeneratedTreeTest;

TEST_F(SiblingMarkersReference, RandomRowsOfTheChartFamily)
{
    // Siblings (Anna, Berta, Carl), partners, families, fillers, cells
    // without record and gaps, in wide rows.
    const char* const codes[] = {"P3", "P4", "P5", "P6", "P7", "P1", "F1", "F2", "F3", "Z", "N", "T", "", "", ""};
    std::mt19937 rng(2024);
    int32_t markers = 0;
    for (int32_t round = 0; round < 60; ++round) {
        const auto cols = 2 + static_cast<int32_t>(rng() % 60);
        const auto rows = 1 + static_cast<int32_t>(rng() % 4);
        std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(rows));
        for (auto& row : cells)
            for (int32_t c = 0; c < cols; ++c)
                row.push_back(codes[rng() % std::size(codes)]);
        TStringGrid grid;
        Fill(grid, cells, TTreeViewKind::Descendants);
        markers += ExpectSameMarkers(grid, "round " + std::to_string(round));
    }
    EXPECT_GT(markers, 100);
}

TEST_F(SiblingMarkersReference, DescendantGridsOfGeneratedSpaces)
{
    for (const uint32_t seed : {3u, 17u, 91u}) {
        Use(GeneratedSpace(seed));
        int32_t markers = 0;
        // The founders come first: their families hold the largest trees.
        const std::vector<int32_t> families = FamiliesOfFirstPersons(6, 3);
        ASSERT_EQ(families.size(), 3u) << "seed " << seed;
        for (const int32_t fam : families) {
            const TStringGrid* grid = DescendantGrid(fam);
            ASSERT_NE(grid, nullptr) << "seed " << seed << " family " << fam;
            markers += ExpectSameMarkers(*grid, "seed " + std::to_string(seed) + " family " + std::to_string(fam));
        }
        EXPECT_GT(markers, 5) << "seed " << seed;
    }
}

TEST_F(SiblingMarkersReference, DescendantGridsOfCorpusFiles)
{
    struct Case {
        const char* File;
    };
    const Case cases[] = {
        {"D-Jeffrey-gedcom-samples/Kennedy+Family.ged"},
        {"D-Jeffrey-gedcom-samples/royal92.ged"},
    };
    bool any = false;
    for (const Case& c : cases) {
        if (!ImportCorpusFile(binding, c.File, "Korpus"))
            continue;
        any = true;
        int32_t markers = 0;
        for (const int32_t fam : FamiliesOfFirstPersons(80, 25)) {
            const TStringGrid* grid = DescendantGrid(fam);
            if (!grid)
                continue;
            markers += ExpectSameMarkers(*grid, std::string(c.File) + " family " + std::to_string(fam));
        }
        EXPECT_GT(markers, 0) << c.File;
    }
    if (!any)
        GTEST_SKIP() << "GEDCOM corpus not present";
}

} // namespace
} // namespace tavlo::testing
