// AppendGrid moves whole rows; the cell-by-cell way it replaced is kept here
// as the reference, and both must leave dest and source exactly alike on
// grids of every shape: the fresh one-cell dest (with and without an object
// in it), empty grids, dest taller or shorter than source, own row heights.
#include "core/grid_building.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tavlo {
namespace {

void ReferenceGrowBottomAligned(TStringGrid& g, int32_t m)
{
    const int32_t n = g.RowCount();
    if (m <= n)
        return;
    g.SetRowCount(m);
    const int32_t shift = m - n;
    for (int32_t c = 0; c < g.ColCount(); ++c) {
        for (int32_t r = m - 1; r >= shift; --r) {
            g.SetCell(c, r, g.Cells(c, r - shift));
            g.SetObject(c, r, g.Objects(c, r - shift));
            g.SetCell(c, r - shift, {});
            g.SetObject(c, r - shift, {});
        }
    }
}

void ReferenceAppendGrid(TStringGrid& dest, TStringGrid& source)
{
    if (&source == &dest)
        return;
    if (dest.ColCount() == 1 && dest.RowCount() == 1 && dest.Cells(0, 0).empty()) {
        dest.SetColCount(source.ColCount());
        dest.SetRowCount(source.RowCount());
    } else {
        dest.SetColCount(dest.ColCount() + source.ColCount());
        if (dest.RowCount() < source.RowCount())
            ReferenceGrowBottomAligned(dest, source.RowCount());
        else
            ReferenceGrowBottomAligned(source, dest.RowCount());
    }
    const int32_t offset = dest.ColCount() - source.ColCount();
    for (int32_t c = source.ColCount() - 1; c >= 0; --c)
        for (int32_t r = source.RowCount() - 1; r >= 0; --r) {
            dest.SetCell(c + offset, r, source.Cells(c, r));
            dest.SetObject(c + offset, r, source.Objects(c, r));
        }
}

// The records a grid pair shares by identity: the same seed gives the same
// texts, and the objects are drawn from one pool, so the reference's copy
// and the tested copy can be compared record for record.
struct TRecordPool {
    std::vector<TGridCellObject> Objects;
    explicit TRecordPool(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Objects.push_back(i % 7 == 0 ? TGridCellObject::Marker(-1)
                                         : TGridCellObject::Record(TPersIDFamIDRec{i, i + 1, i % 3, -1}));
    }
};

// A sparse grid: about a third of the cells hold a text, an object or both.
void FillRandom(TStringGrid& g, int32_t cols, int32_t rows, std::mt19937& rng, const TRecordPool& pool)
{
    g.SetColCount(cols);
    g.SetRowCount(rows);
    g.ClearCells();
    for (int32_t r = 0; r < rows; ++r) {
        if (rng() % 5 == 0)
            g.SetRowHeight(r, 10 + static_cast<int32_t>(rng() % 30));
        for (int32_t c = 0; c < cols; ++c) {
            const uint32_t kind = rng() % 9;
            if (kind == 0 || kind == 1)
                g.SetCell(c, r, "Person " + std::to_string(rng() % 1000));
            if (kind == 1 || kind == 2)
                g.SetObject(c, r, pool.Objects[rng() % pool.Objects.size()]);
        }
    }
}

void ExpectSameGrid(const TStringGrid& expected, const TStringGrid& actual, const std::string& what)
{
    ASSERT_EQ(expected.ColCount(), actual.ColCount()) << what;
    ASSERT_EQ(expected.RowCount(), actual.RowCount()) << what;
    EXPECT_EQ(expected.FixedCols(), actual.FixedCols()) << what;
    EXPECT_EQ(expected.FixedRows(), actual.FixedRows()) << what;
    for (int32_t r = 0; r < expected.RowCount(); ++r) {
        EXPECT_EQ(expected.RowHeights(r), actual.RowHeights(r)) << what << " row " << r;
        // The stored cells too: an emptied cell must not stay behind.
        ASSERT_EQ(expected.StoredCells(r).size(), actual.StoredCells(r).size()) << what << " row " << r;
        for (int32_t c = 0; c < expected.ColCount(); ++c) {
            ASSERT_EQ(expected.Cells(c, r), actual.Cells(c, r)) << what << " cell " << c << "," << r;
            ASSERT_TRUE(expected.Objects(c, r) == actual.Objects(c, r)) << what << " object " << c << "," << r;
        }
    }
    for (int32_t c = 0; c < expected.ColCount(); ++c)
        EXPECT_EQ(expected.ColWidths(c), actual.ColWidths(c)) << what << " column " << c;
}

struct TShape {
    const char* Name;
    int32_t DestCols, DestRows, SourceCols, SourceRows;
    bool FreshDest;         // dest is the one empty cell the tree window starts with
    bool ObjectInFreshDest; // ... holding an object without text
};

const TShape Shapes[] = {
    {"fresh dest", 1, 1, 12, 6, true, false},
    {"fresh dest with an object", 1, 1, 5, 4, true, true},
    {"fresh dest, empty source", 1, 1, 0, 0, true, true},
    {"dest taller", 9, 11, 7, 4, false, false},
    {"source taller", 6, 3, 8, 10, false, false},
    {"same height", 4, 5, 4, 5, false, false},
    {"one-column dest with a text", 1, 1, 3, 4, false, false},
    {"source without columns", 5, 4, 0, 7, false, false},
    {"source without rows", 5, 4, 3, 0, false, false},
    {"dest without columns", 0, 3, 4, 6, false, false},
};

TEST(AppendGridReference, MovesRowsExactlyAsCellByCell)
{
    const TRecordPool pool(40);
    for (const TShape& shape : Shapes) {
        for (uint32_t seed = 1; seed <= 25; ++seed) {
            TStringGrid refDest, refSource, dest, source;
            for (auto* pair : {&refDest, &dest}) {
                std::mt19937 rng(seed);
                FillRandom(*pair, shape.DestCols, shape.DestRows, rng, pool);
                if (shape.FreshDest) {
                    pair->ClearCells();
                    if (shape.ObjectInFreshDest)
                        pair->SetObject(0, 0, pool.Objects[1]);
                } else if (shape.DestCols == 1 && shape.DestRows == 1) {
                    pair->SetCell(0, 0, "Wurzel");
                }
            }
            for (auto* pair : {&refSource, &source}) {
                std::mt19937 rng(seed * 7919u);
                FillRandom(*pair, shape.SourceCols, shape.SourceRows, rng, pool);
            }
            ReferenceAppendGrid(refDest, refSource);
            AppendGrid(dest, source);
            const std::string what = std::string(shape.Name) + " seed " + std::to_string(seed);
            ExpectSameGrid(refDest, dest, what + " dest");
            ExpectSameGrid(refSource, source, what + " source");
        }
    }
}

TEST(AppendGridReference, SeveralTreesSideBySideAsTheTreeWindowBuildsThem)
{
    // The window appends one laid-out grid per root onto the fresh grid.
    const TRecordPool pool(60);
    std::mt19937 sizes(4711);
    TStringGrid ref, grid;
    ref.SetColCount(1);
    ref.SetRowCount(1);
    ref.ClearCells();
    grid.SetColCount(1);
    grid.SetRowCount(1);
    grid.ClearCells();
    for (uint32_t root = 1; root <= 12; ++root) {
        const auto cols = 1 + static_cast<int32_t>(sizes() % 40);
        const auto rows = 1 + static_cast<int32_t>(sizes() % 9);
        TStringGrid a, b;
        std::mt19937 r1(root), r2(root);
        FillRandom(a, cols, rows, r1, pool);
        FillRandom(b, cols, rows, r2, pool);
        ReferenceAppendGrid(ref, a);
        AppendGrid(grid, b);
        ExpectSameGrid(ref, grid, "after root " + std::to_string(root));
    }
}

TEST(StringGridRowCells, RejectsColumnsOutOfOrderOrOutsideAndChangesNothing)
{
    TStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(2);
    g.ClearCells();
    g.SetCell(1, 0, "bleibt");
    const auto cell = [](int32_t col, const char* text) { return TGridStoredCell{col, TGridCell{text, {}}}; };
    EXPECT_THROW(g.SetRowCells(0, {cell(2, "a"), cell(1, "b")}), std::out_of_range);
    EXPECT_THROW(g.SetRowCells(0, {cell(2, "a"), cell(2, "b")}), std::out_of_range);
    EXPECT_THROW(g.SetRowCells(0, {cell(4, "a")}), std::out_of_range);
    EXPECT_THROW(g.SetRowCells(2, {cell(0, "a")}), std::out_of_range);
    EXPECT_EQ(g.Cells(1, 0), "bleibt");
    // Empty cells are not stored.
    g.SetRowCells(0, {cell(0, ""), cell(3, "d")});
    EXPECT_EQ(g.StoredCells(0).size(), 1u);
    EXPECT_EQ(g.Cells(3, 0), "d");
    EXPECT_EQ(g.Cells(1, 0), "");
}

} // namespace
} // namespace tavlo
