// The gap-closing passes of the grid compression work on a copy of the
// cells whose rows shift in logarithmic time. The copy is checked against a
// plain dense model under random steps, and the whole compression against
// the passes as they ran on the grid before (kept here as the reference):
// the very same grid, column widths and progress steps, in every strength,
// cancelled at random points, on random grids, on descendant and ancestor
// grids of generated data spaces and of the corpus files.
#include "views/tree/tests/chart_test_support.h"
#include "views/tree/tests/generated_tree_space.h"

#include "core/messages.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/shiftable_rows.h"
#include "views/tree/tree_grid_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavlo::testing {
namespace {

// Starting value of the narrowest gap that CloseGapUpwards measures; the first run it measures is
// below it and replaces it.
constexpr int32_t NoGap = 1073741823;

// The compression's passes as they were before the cells were shifted in
// logarithmic time: every step on the grid itself, a whole row rewritten
// per shift. The markers and the stem's centring were not changed; they
// come from the compressor.
class TReferenceCompressor {
public:
    // Grid and progress are held by reference, so both must outlive the compressor. steps_ works
    // on the same grid, so its markers and the stem's centring see every shift made here.
    TReferenceCompressor(TStringGrid& grid, TTreeViewKind kind, TTreeProgress& progress)
        : grid_(grid), kind_(kind), progress_(progress), steps_(grid, kind, progress)
    {
    }

    // Builds a one-row scratch grid as wide as the grid, copies into it the text and the object of
    // each given cell, and assigns it over row r. A cell with neither text nor object is dropped,
    // which is how a cell whose column has become -1 disappears.
    void ReplaceRow(int32_t r, const std::vector<TGridStoredCell>& cells)
    {
        TStringGrid row;
        row.SetRowCount(1);
        row.SetColCount(grid_.ColCount());
        for (const TGridStoredCell& stored : cells) {
            if (!stored.Cell.Text.empty())
                row.SetCell(stored.Col, 0, stored.Cell.Text);
            if (stored.Cell.Object.IsSet())
                row.SetObject(stored.Col, 0, stored.Cell.Object);
        }
        grid_.AssignRow(r, row, 0);
    }

    // Relies on StoredCells being ordered by column for the binary search. Finds the nearest text
    // strictly left of c; cells holding only an object are passed over. Example: text at 2 and 5,
    // c = 5: lower_bound stops on column 5, one step back gives 2. With no such text the result is
    // -1.
    int32_t NearestTextLeft(int32_t c, int32_t r) const
    {
        const std::vector<TGridStoredCell>& cells = grid_.StoredCells(r);
        auto it = std::lower_bound(cells.begin(), cells.end(), c,
                                   [](const TGridStoredCell& cell, int32_t col) { return cell.Col < col; });
        while (it != cells.begin()) {
            --it;
            if (!it->Cell.Text.empty())
                return it->Col;
        }
        return -1;
    }

    // Finds the nearest text strictly right of c, ignoring stored cells at or past ColCount; with
    // none it returns ColCount. Example: eight columns, text only at 3, c = 3: nothing follows, so
    // the result is 8.
    int32_t NearestTextRight(int32_t c, int32_t r) const
    {
        const std::vector<TGridStoredCell>& cells = grid_.StoredCells(r);
        auto it = std::upper_bound(cells.begin(), cells.end(), c,
                                   [](int32_t col, const TGridStoredCell& cell) { return col < cell.Col; });
        for (; it != cells.end(); ++it)
            if (!it->Cell.Text.empty() && it->Col < grid_.ColCount())
                return it->Col;
        return grid_.ColCount();
    }

    // ---- grid steps
    // ----------------------------------------------------------------

    void ShiftRowLeft(int32_t j, int32_t r, bool& moved)
    {
        // A negative j, or j in the last column, leaves nothing to pull in, so the row stays as it
        // is and moved is untouched.
        if (j < 0 || j > grid_.ColCount() - 2)
            return;
        // Cell k takes cell k + 1 from j on; the last cell of the row empties.
        std::vector<TGridStoredCell> cells;
        // Cells left of j are kept, the cell at j is dropped and each later cell moves one column
        // left. moved only ever turns true, and only for a cell with text, so a shift that moves
        // objects alone leaves it false.
        for (const TGridStoredCell& stored : grid_.StoredCells(r)) {
            if (stored.Col < j) {
                cells.push_back(stored);
            } else if (stored.Col > j) {
                if (!moved && !stored.Cell.Text.empty())
                    moved = true;
                cells.push_back(TGridStoredCell{stored.Col - 1, stored.Cell});
            }
        }
        ReplaceRow(r, cells);
    }

    // Widens the grid by n and moves every stored cell n columns right, leaving n empty columns at
    // the left.
    void ShiftColumnsRight(int32_t n)
    {
        grid_.SetColCount(grid_.ColCount() + n);
        for (int32_t r = 0; r < grid_.RowCount(); ++r) {
            std::vector<TGridStoredCell> cells = grid_.StoredCells(r);
            for (TGridStoredCell& stored : cells)
                stored.Col += n;
            ReplaceRow(r, cells);
        }
    }

    // True when no row below r has text or an object in column c; for the last row there is
    // nothing below, so it is true.
    bool IsColumnEmptyBelow(int32_t c, int32_t r) const
    {
        for (int32_t k = r + 1; k < grid_.RowCount(); ++k)
            if (HasText(c, k) || grid_.Objects(c, k).IsSet())
                return false;
        return true;
    }

    // A column counts as used when any row stores text or an object in it; target maps each used
    // column to its new index and each unused one to -1. Example: five columns used as 1,0,1,0,1
    // give target 0,-1,1,-1,2 and three columns. When no column is unused the grid is left as it
    // is.
    void RemoveEmptyColumns()
    {
        const int32_t cols = grid_.ColCount();
        std::vector<char> used(static_cast<std::size_t>(std::max(cols, 0)), 0);
        for (int32_t r = 0; r < grid_.RowCount(); ++r)
            for (const TGridStoredCell& stored : grid_.StoredCells(r))
                if (!stored.Cell.Text.empty() || stored.Cell.Object.IsSet())
                    used[static_cast<std::size_t>(stored.Col)] = 1;
        std::vector<int32_t> target(used.size(), -1);
        int32_t next = 0;
        for (std::size_t c = 0; c < used.size(); ++c)
            if (used[c])
                target[c] = next++;
        if (next == cols)
            return;
        // Every cell moves left by the empty columns before it.
        for (int32_t r = 0; r < grid_.RowCount(); ++r) {
            std::vector<TGridStoredCell> cells = grid_.StoredCells(r);
            for (TGridStoredCell& stored : cells)
                stored.Col = target[static_cast<std::size_t>(stored.Col)];
            ReplaceRow(r, cells);
        }
        grid_.SetColCount(next);
    }

    // Looks for a path of cells without text from (c, r) up to row 0, stepping aside around texts
    // in the row above, and on success shifts each row of the path left, the top row first as the
    // recursion unwinds. gapWidth ends as the narrowest run of cells without text along the path.
    bool CloseGapUpwards(int32_t c, int32_t r, bool& moved, int32_t& gapWidth)
    {
        // Outside the grid there is nothing to measure.
        if (!grid_.InGrid(c, r))
            return false;
        // failed_ holds cells already known to fail during this attempt, so a cell reached again
        // by another branch costs nothing; StartAttempt empties it.
        if (UseMemo && failed_.count({c, r}))
            return false;
        ++Visits;
        // A failed branch must not narrow the width, so the value on entry is kept for restoring.
        const int32_t saved = gapWidth;
        // Width of the run without text around c, c included. Example: text at 2 and 6, c = 4: (4
        // - 2 - 1) + (6 - 4 - 1) + 1 = 3, the columns 3 to 5.
        const int32_t run = (c - NearestTextLeft(c, r) - 1) + (NearestTextRight(c, r) - c - 1) + 1;
        if (run < gapWidth)
            gapWidth = run;

        bool ok = false;
        // Reaching row 0 on a cell without text means the gap is open all the way up.
        if (r == 0 && Empty(c, 0)) {
            ok = true;
        } else if (HasText(c, r)) {
            ok = false;
        } else if (Empty(c, r - 1)) {
            ok = CloseGapUpwards(c, r - 1, moved, gapWidth);
        } else {
            // The cell above carries text: walk left while this row is free and the row above has
            // text, to find a column where the path could go up past that text.
            int32_t k = 1;
            while (c - k >= 0 && Empty(c - k, r) && HasText(c - k, r - 1))
                ++k;
            bool second = false;
            // When the walk ended on a text in this row, step back one column and remember that
            // the column beyond it is a second choice to try.
            if (k > 1 && c - k >= 0 && HasText(c - k, r)) {
                --k;
                second = true;
            }
            ok = CloseGapUpwards(c - k, r - 1, moved, gapWidth);
            if (!ok && second)
                ok = CloseGapUpwards(c - k - 1, r - 1, moved, gapWidth);
            // The right side is only searched when every left choice failed, so a path to the left
            // is preferred.
            if (!ok) {
                const int32_t C = grid_.ColCount();
                k = 1;
                while (c + k <= C - 1 && Empty(c + k, r) && HasText(c + k, r - 1))
                    ++k;
                second = false;
                if (k > 1 && c + k <= C - 1 && HasText(c + k, r)) {
                    --k;
                    second = true;
                }
                ok = CloseGapUpwards(c + k, r - 1, moved, gapWidth);
                if (!ok && second)
                    ok = CloseGapUpwards(c + k + 1, r - 1, moved, gapWidth);
            }
        }
        // Restores the width and records the cell as failed, so later branches of this attempt
        // skip it.
        if (!ok) {
            gapWidth = saved;
            if (UseMemo)
                failed_.insert({c, r});
            return false;
        }
        // The shift starts at the leftmost cell of the run without text that ends at c, so the
        // whole run closes from its left edge.
        int32_t j = c;
        while (j > 0 && Empty(j - 1, r))
            --j;
        // Super-strong closes the full measured width at once; otherwise one column per success.
        const int32_t times = SuperStrong ? gapWidth : 1;
        for (int32_t i = 0; i < times; ++i)
            ShiftRowLeft(j, r, moved);
        return true;
    }

    // Mirror of CloseGapUpwards toward the last row, without measuring a width; every success
    // shifts its row left by one column.
    bool CloseGapDownwards(int32_t c, int32_t r, bool& moved)
    {
        if (!grid_.InGrid(c, r))
            return false;
        if (UseMemo && failed_.count({c, r}))
            return false;
        ++Visits;
        const int32_t lastRow = grid_.RowCount() - 1;
        bool ok = false;
        if (r == lastRow && Empty(c, r)) {
            ok = true;
        } else if (HasText(c, r)) {
            ok = false;
        } else if (Empty(c, r + 1)) {
            ok = CloseGapDownwards(c, r + 1, moved);
        } else {
            int32_t k = 1;
            while (c - k >= 0 && Empty(c - k, r) && HasText(c - k, r + 1))
                ++k;
            bool second = false;
            if (k > 1 && c - k >= 0 && HasText(c - k, r)) {
                --k;
                second = true;
            }
            ok = CloseGapDownwards(c - k, r + 1, moved);
            if (!ok && second)
                ok = CloseGapDownwards(c - k - 1, r + 1, moved);
            if (!ok) {
                const int32_t C = grid_.ColCount();
                k = 1;
                while (c + k <= C - 1 && Empty(c + k, r) && HasText(c + k, r + 1))
                    ++k;
                second = false;
                if (k > 1 && c + k <= C - 1 && HasText(c + k, r)) {
                    --k;
                    second = true;
                }
                ok = CloseGapDownwards(c + k, r + 1, moved);
                if (!ok && second)
                    ok = CloseGapDownwards(c + k + 1, r + 1, moved);
            }
        }
        if (!ok) {
            if (UseMemo)
                failed_.insert({c, r});
            return false;
        }
        int32_t j = c;
        while (j > 0 && Empty(j - 1, r))
            --j;
        ShiftRowLeft(j, r, moved);
        return true;
    }

    // Acts only on a text cell with no text or object below it in its column, and searches from
    // the bottom row of that column upward. On success it steps c back by the gap width so cells
    // that came closer are seen again. Example: c = 5 and gapWidth = 3 continue at c = 2; the
    // result is clamped at 0. When the shifts moved no text, columns left empty are removed at
    // once.
    void CellStep(int32_t& c, int32_t r)
    {
        if (Empty(c, r) || !IsColumnEmptyBelow(c, r)) {
            ++c;
            return;
        }
        int32_t gapWidth = NoGap;
        bool moved = false;
        StartAttempt();
        if (CloseGapUpwards(c, grid_.RowCount() - 1, moved, gapWidth)) {
            if (!moved)
                RemoveEmptyColumns();
            c = std::max(0, c - gapWidth);
        } else {
            ++c;
        }
    }

    // The position is recomputed at each step because the grid's width changes. Example: four rows
    // of ten columns, pass 1, row 2, column 3 give 40 + 20 + 3 = 63. The position is reported
    // before the cancel check, so a cancelled step is still counted. CellStep can move c back, so
    // the loop is not bounded by the column count alone.
    void RowPass(int32_t r, int32_t pass)
    {
        int32_t c = 0;
        while (c <= grid_.ColCount() - 1) {
            const int32_t C = grid_.ColCount();
            progress_.SetPosition(pass * grid_.RowCount() * C + r * C + c);
            if (Cancelled())
                break;
            CellStep(c, r);
        }
    }

    // Returns whether the progress allowed going on, so a cancel yields false even though the grid
    // has been partly compressed.
    bool Compress(bool strong, bool superStrong)
    {
        const std::string text = GetText("Information", "CompressGridForPrinting", "Komprimiere die Ansicht...");
        try {
            if (kind_ == TTreeViewKind::Ancestors) {
                SuperStrong = false;
                progress_.Start(text, grid_.ColCount(), true);
                progress_.SetAction(text);
                // The child markers are placed only when not strong, and removed again below.
                if (!strong)
                    steps_.PlaceChildMarkers();
                int32_t c = 0;
                while (c <= grid_.ColCount() - 1) {
                    progress_.SetPosition(c);
                    // After a cancel the loop still walks every column, reporting each position
                    // without doing any work.
                    if (Cancelled()) {
                        ++c;
                        continue;
                    }
                    bool moved = false;
                    StartAttempt();
                    if (CloseGapDownwards(c, 0, moved)) {
                        if (!moved)
                            RemoveEmptyColumns();
                        // Steps back one column so the column that moved in is tried again, and
                        // the maximum is reset because the grid's size has changed.
                        c = std::max(0, c - 1);
                        progress_.SetMax(grid_.ColCount() * grid_.RowCount());
                    } else {
                        ++c;
                    }
                }
                if (!strong)
                    steps_.RemoveChildMarkers();
            } else {
                SuperStrong = superStrong;
                // The maximum allows three passes over every cell and is recomputed after each
                // widening.
                const auto whole = [this] { return grid_.ColCount() * 3 * grid_.RowCount(); };
                progress_.Start(text, whole(), true);
                progress_.SetAction(text);
                if (!strong)
                    steps_.PlaceSiblingMarkers();
                // Unlike the two passes below, this loop does not stop on a cancel: each remaining
                // row still calls RowPass, which reports one position before breaking.
                for (int32_t r = 0; r < grid_.RowCount(); ++r) {
                    RowPass(r, 0);
                    if (!Cancelled())
                        RemoveEmptyColumns();
                }
                for (int32_t r = 0; r < grid_.RowCount() && !Cancelled(); ++r) {
                    // Room of two empty columns at the left before each row of the second pass.
                    ShiftColumnsRight(2);
                    progress_.SetMax(whole());
                    RowPass(r, 1);
                    if (!Cancelled())
                        RemoveEmptyColumns();
                }
                if (!Cancelled())
                    RemoveEmptyColumns();
                for (int32_t r = 0; r < grid_.RowCount() && !Cancelled(); ++r) {
                    // The third pass gets its two extra columns at the right instead, with no
                    // cells moved.
                    grid_.SetColCount(grid_.ColCount() + 2);
                    progress_.SetMax(whole());
                    RowPass(r, 2);
                    if (!Cancelled())
                        RemoveEmptyColumns();
                }
                if (!strong)
                    steps_.RemoveSiblingMarkers();
            }
            // Runs even after a cancel, so the grid never keeps columns that are fully empty.
            RemoveEmptyColumns();
            steps_.CentreStem();
            const bool goOn = progress_.MayGoOn();
            progress_.Close();
            return goOn;
        } catch (...) {

            // On any exception both kinds of marker are taken away again and the progress is
            // closed before false is returned.
            steps_.RemoveChildMarkers();
            steps_.RemoveSiblingMarkers();
            progress_.Close();
            return false;
        }
    }

private:
    // Empty and HasText look at text only, so a cell holding just an object counts as empty for
    // every path search.
    bool Empty(int32_t c, int32_t r) const { return grid_.Cells(c, r).empty(); }
    bool HasText(int32_t c, int32_t r) const { return !grid_.Cells(c, r).empty(); }
    bool Cancelled() const { return !progress_.MayGoOn(); }
    void StartAttempt() { failed_.clear(); }

    TStringGrid& grid_;
    TTreeViewKind kind_;
    TTreeProgress& progress_;
    TGridCompressor steps_;
    // Cells that failed in the current attempt, as (column, row) pairs.
    std::set<std::pair<int32_t, int32_t>> failed_;
    // Set by Compress from its argument for descendants and reset to false for ancestors.
    bool SuperStrong = false;
    bool UseMemo = true;
    int64_t Visits = 0;
};

// ---- the shiftable rows against a dense model ----------------------------------

// Each row a vector of cells: 0 empty, 1 an object without text, 2 a text.
struct TDenseRows {
    // Logical column count; a row can be shorter than this after shifts, and its missing cells
    // read as empty.
    int32_t cols = 0;
    std::vector<std::vector<int>> rows;
    int At(int32_t c, int32_t r) const
    {
        const auto& row = rows[static_cast<std::size_t>(r)];
        // Columns outside 0 .. cols - 1 read as empty, matching the border columns -1 and cols the
        // test also queries.
        return c >= 0 && c < static_cast<int32_t>(row.size()) && c < cols ? row[static_cast<std::size_t>(c)] : 0;
    }
    bool Shift(int32_t j, int32_t r)
    {
        auto& row = rows[static_cast<std::size_t>(r)];
        // Rejects the same j as ShiftRowLeft, and also j past the row's stored length, where a
        // shift would change nothing.
        if (j < 0 || j > cols - 2 || j >= static_cast<int32_t>(row.size()))
            return false;
        // Text to the right of j moves when j is erased; erasing shortens the row, which equals
        // emptying its last cell.
        const bool moved = std::any_of(row.begin() + j + 1, row.end(), [](int v) { return v == 2; });
        row.erase(row.begin() + j);
        return moved;
    }
    void RemoveEmpty()
    {
        // Only columns below cols are counted as used; a cell past the stored length of every row
        // leaves its column unused and removed.
        std::vector<char> used(static_cast<std::size_t>(cols), 0);
        for (const auto& row : rows)
            for (std::size_t c = 0; c < row.size() && c < used.size(); ++c)
                used[c] |= row[c] != 0;
        for (auto& row : rows) {
            std::vector<int> kept;
            for (std::size_t c = 0; c < row.size(); ++c)
                if (c >= used.size() || used[c])
                    kept.push_back(row[c]);
            row = std::move(kept);
        }
        // The new width is the number of used columns.
        cols = static_cast<int32_t>(std::count(used.begin(), used.end(), 1));
    }
};

TEST(ShiftableRows, FollowTheDenseModelThroughRandomSteps)
{
    std::mt19937 random(99);
    int32_t moves = 0;
    for (int round = 0; round < 40; ++round) {
        // The round goes into each failure message, so a failure can be reproduced from the fixed
        // seed.
        SCOPED_TRACE(round);
        TDenseRows dense;
        dense.cols = 1 + static_cast<int32_t>(random() % 40);
        const auto rowCount = 1 + static_cast<int32_t>(random() % 5);
        TStringGrid grid;
        grid.SetRowCount(rowCount);
        grid.SetColCount(dense.cols);
        for (int32_t r = 0; r < rowCount; ++r) {
            dense.rows.emplace_back();
            for (int32_t c = 0; c < dense.cols; ++c) {
                // Two thirds of the cells stay empty; the rest hold an object only or text, one
                // sixth each.
                const int v = random() % 3 == 0 ? static_cast<int>(1 + random() % 2) : 0;
                dense.rows.back().push_back(v);
                if (v == 2)
                    grid.SetCell(c, r, "Zelle");
                if (v >= 1)
                    grid.SetObject(c, r, TGridCellObject::Record(TPersIDFamIDRec{c, r, 0, -1}));
            }
        }
        TShiftableRows rows(grid);
        for (int step = 0; step < 60; ++step) {
            // Values 0 to 5 shift, 6 adds columns at the left, 7 at the right, 8 and 9 remove
            // empty columns.
            const uint32_t what = random() % 10;
            const auto r = static_cast<int32_t>(random() % static_cast<uint32_t>(rowCount));
            if (what < 6) {
                // j ranges over -1 .. cols, so both rejected ends, -1 and the last column and
                // beyond, are exercised.
                const int32_t j = static_cast<int32_t>(random() % static_cast<uint32_t>(dense.cols + 2)) - 1;
                const bool moved = dense.Shift(j, r);
                moves += moved;
                ASSERT_EQ(rows.ShiftRowLeft(j, r), moved) << "shift " << j << " in row " << r;
            } else if (what == 6) {
                for (auto& row : dense.rows)
                    row.insert(row.begin(), 2, 0);
                dense.cols += 2;
                rows.AddColumnsLeft(2);
            } else if (what == 7) {
                dense.cols += 2;
                rows.AddColumnsRight(2);
            } else {
                dense.RemoveEmpty();
                rows.RemoveEmptyColumns();
            }
            ASSERT_EQ(rows.ColCount(), dense.cols);
            for (int32_t rr = 0; rr < rowCount; ++rr) {
                // left carries the nearest text seen so far as the scan moves right, so
                // NearestTextLeft is checked against it before it updates.
                int32_t left = -1;
                for (int32_t c = -1; c <= dense.cols; ++c) {
                    ASSERT_EQ(rows.HasText(c, rr), dense.At(c, rr) == 2) << "column " << c << " row " << rr;
                    ASSERT_EQ(rows.Occupied(c, rr), dense.At(c, rr) != 0) << "column " << c << " row " << rr;
                    if (c >= 0 && c < dense.cols) {
                        ASSERT_EQ(rows.NearestTextLeft(c, rr), left) << "column " << c << " row " << rr;
                        int32_t right = c + 1;
                        while (right < dense.cols && dense.At(right, rr) != 2)
                            ++right;
                        ASSERT_EQ(rows.NearestTextRight(c, rr), right) << "column " << c << " row " << rr;
                    }
                    if (dense.At(c, rr) == 2)
                        left = c;
                }
            }
        }
        // Stored back: the cells and records where the model has them.
        TStringGrid back;
        back.SetRowCount(rowCount);
        // Starts at three columns so the check below shows that StoreInto sets the width itself.
        back.SetColCount(3);
        rows.StoreInto(back);
        ASSERT_EQ(back.ColCount(), dense.cols);
        for (int32_t r = 0; r < rowCount; ++r)
            for (int32_t c = 0; c < dense.cols; ++c) {
                EXPECT_EQ(!back.Cells(c, r).empty(), dense.At(c, r) == 2);
                EXPECT_EQ(back.Objects(c, r).IsSet(), dense.At(c, r) != 0);
            }
    }
    // Ensures the shifts often moved text, so the comparison is not met by rows that never change.
    EXPECT_GT(moves, 200);
}

// ---- the whole compression against the reference -----------------------------------

void CopyCells(const TStringGrid& from, TStringGrid& to)
{
    // Only widths that differ from the default are copied, and rows go over whole with AssignRow.
    to.SetRowCount(from.RowCount());
    to.SetColCount(from.ColCount());
    for (int32_t c = 0; c < from.ColCount(); ++c)
        if (from.ColWidths(c) != from.DefaultColWidth())
            to.SetColWidth(c, from.ColWidths(c));
    for (int32_t r = 0; r < from.RowCount(); ++r)
        to.AssignRow(r, from, r);
}

bool IsMarkerRecord(const TGridCellObject& o)
{
    // A record with all four fields -1 counts as a marker; a cell without a record does not.
    const TPersIDFamIDRec* rec = o.Rec();
    return rec && rec->FirstPartnerID == -1 && rec->SecondPartnerID == -1 && rec->FamID == -1 && rec->NodeMark == -1;
}

struct TStrength {
    const char* Name;
    bool Strong, SuperStrong;
};
// Super-strong has Strong false, so it also places and removes markers.
constexpr TStrength Strengths[] = {{"plain", false, false}, {"strong", true, false}, {"super-strong", false, true}};

class CompressionReference : public GeneratedTreeTest {
protected:
    // Compresses a copy of grid both ways, cancelled after stopAfter
    // progress steps unless it is negative, and compares the outcome, the
    // cells (records by identity, markers left by a cancel by value), the
    // column widths and the progress steps. Returns whether the grid
    // narrowed, so a fixture that never moves anything shows.
    bool ExpectSameCompression(const TStringGrid& grid, TTreeViewKind kind, const TStrength& strength,
                               int32_t stopAfter, const std::string& what)
    {
        TStringGrid expected, actual;
        CopyCells(grid, expected);
        CopyCells(grid, actual);
        TFakeTreeProgress oldProgress, newProgress;
        if (stopAfter >= 0) {
            // Each fake cancels once its own positions exceed stopAfter, so both compressors stop
            // at the same point in their progress.
            oldProgress.cancelNow = [&oldProgress, stopAfter] { return oldProgress.positions > stopAfter; };
            newProgress.cancelNow = [&newProgress, stopAfter] { return newProgress.positions > stopAfter; };
        }
        TReferenceCompressor reference(expected, kind, oldProgress);
        // The reference runs first on its own copy and progress fake, so neither run sees the
        // other's state.
        const bool expectedOk = reference.Compress(strength.Strong, strength.SuperStrong);
        TGridCompressor compressor(actual, kind, newProgress);
        const bool actualOk = compressor.Compress(strength.Strong, strength.SuperStrong);
        const std::string where = what + " " + strength.Name + " stop " + std::to_string(stopAfter);
        EXPECT_EQ(expectedOk, actualOk) << where;
        EXPECT_EQ(oldProgress.positions, newProgress.positions) << where;
        EXPECT_EQ(oldProgress.maxima, newProgress.maxima) << where;
        EXPECT_EQ(expected.RowCount(), actual.RowCount()) << where;
        EXPECT_EQ(expected.ColCount(), actual.ColCount()) << where;
        // With different sizes the cells cannot be lined up, so the comparison ends there.
        if (expected.ColCount() != actual.ColCount() || expected.RowCount() != actual.RowCount())
            return false;
        for (int32_t c = 0; c < expected.ColCount(); ++c)
            EXPECT_EQ(expected.ColWidths(c), actual.ColWidths(c)) << where << " column " << c;
        for (int32_t r = 0; r < expected.RowCount(); ++r) {
            const auto& e = expected.StoredCells(r);
            const auto& a = actual.StoredCells(r);
            EXPECT_EQ(e.size(), a.size()) << where << " row " << r;
            // The stored cells must match one for one, so a different count ends the comparison
            // before indexing.
            if (e.size() != a.size())
                return false;
            for (std::size_t i = 0; i < e.size(); ++i) {
                EXPECT_EQ(e[i].Col, a[i].Col) << where << " row " << r;
                EXPECT_EQ(e[i].Cell.Text, a[i].Cell.Text) << where << " row " << r << " column " << e[i].Col;
                if (IsMarkerRecord(e[i].Cell.Object))
                    EXPECT_TRUE(IsMarkerRecord(a[i].Cell.Object)) << where << " row " << r;
                else
                    EXPECT_TRUE(e[i].Cell.Object == a[i].Cell.Object)
                        << where << " row " << r << " column " << e[i].Col;
            }
        }
        // Narrowing is measured against the input grid.
        return actual.ColCount() < grid.ColCount();
    }

    // Every strength, whole and cancelled at two random points.
    int32_t ExpectSameCompressions(const TStringGrid& grid, TTreeViewKind kind, const std::string& what,
                                   std::mt19937& random)
    {
        int32_t narrowed = 0;
        for (const TStrength& strength : Strengths) {
            // Only the uncancelled runs count toward narrowing.
            narrowed += ExpectSameCompression(grid, kind, strength, -1, what);
            // At least 1, so the random stop point below is never taken modulo zero.
            const int32_t steps = std::max(1, grid.ColCount() * grid.RowCount());
            for (int k = 0; k < 2; ++k)
                ExpectSameCompression(grid, kind, strength,
                                      static_cast<int32_t>(random() % static_cast<uint32_t>(steps)), what);
        }
        return narrowed;
    }

    // The ancestor grid of a person as the window builds it.
    const TStringGrid* AncestorGrid(int32_t persId)
    {
        // A new window replaces the previous one, so a grid returned earlier by either builder is
        // no longer valid after this call.
        window = std::make_unique<TTreeWindowModel>();
        window->Progress = &progress;
        window->AskTrimming = [](int32_t choice) { return choice; };
        window->BuildTreeList({}, persId, false, true, false, std::string(), 0, 0, 0);
        if (window->Tabs.empty() || !window->Tabs[0]->Grid)
            return nullptr;
        return window->Tabs[0]->Grid.get();
    }

    // Persons from the end of the data space: the youngest, with the
    // longest lines of ancestors.
    std::vector<int32_t> LastPersons(std::size_t most)
    {
        TStringObjectList all;
        binding.GetAllPersonsName(all, 0, 0, 0, false);
        std::vector<int32_t> ids;
        for (const TStringObjectItem& p : all)
            ids.push_back(p.Object);
        // Sorted descending, then every seventh id is taken from the highest. Example: most = 3
        // takes the ids at indices 0, 7 and 14.
        std::sort(ids.rbegin(), ids.rend());
        std::vector<int32_t> out;
        for (std::size_t i = 0; i < ids.size() && out.size() < most; i += 7)
            out.push_back(ids[i]);
        return out;
    }
};

TEST_F(CompressionReference, RandomGrids)
{
    // The chart family's persons, families, fillers, cells without record
    // or without text, in wide rows with the start alone in the last row.
    const char* const codes[] = {"P3", "P4", "P5", "P6", "P7", "P1", "P2", "F1", "F2", "F3",
                                 "N",  "T",  "O",  "",   "",   "",   "",   "",   "",   ""};
    std::mt19937 random(1848);
    int32_t narrowed = 0;
    for (int32_t round = 0; round < 60; ++round) {
        const bool ancestors = round % 2 == 1;
        const auto kind = ancestors ? TTreeViewKind::Ancestors : TTreeViewKind::Descendants;
        const auto cols = 3 + static_cast<int32_t>(random() % 50);
        const auto rowCount = 2 + static_cast<int32_t>(random() % 6);
        Rows rows(static_cast<std::size_t>(rowCount));
        std::vector<std::pair<int32_t, int32_t>> textless;
        for (int32_t r = 0; r < rowCount; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                // The last row is empty except for the single start cell set below.
                std::string code = r + 1 < rowCount ? codes[random() % std::size(codes)] : "";
                if (code == "O") {
                    textless.emplace_back(c, r);
                    code.clear();
                }
                rows[static_cast<std::size_t>(r)].push_back(code);
            }
        rows.back()[random() % static_cast<uint32_t>(cols)] = ancestors ? "P7" : "F1";
        TStringGrid grid;
        Fill(grid, rows, kind);
        // Set after Fill, these cells carry a record but no text.
        for (const auto& [c, r] : textless)
            grid.SetObject(c, r, TGridCellObject::Record(TPersIDFamIDRec{3, 0, 0, -1}));
        // Every fifth round one column gets a non-default width, checking that widths follow the
        // columns through both compressions.
        if (round % 5 == 0)
            grid.SetColWidth(static_cast<int32_t>(random() % static_cast<uint32_t>(cols)), 77);
        narrowed += ExpectSameCompressions(grid, kind, "round " + std::to_string(round), random);
    }
    // Sixty rounds give at most 180 uncancelled runs; more than 40 must have narrowed their grid.
    EXPECT_GT(narrowed, 40);
}

TEST_F(CompressionReference, GridsOfGeneratedSpaces)
{
    std::mt19937 random(7);
    for (const uint32_t seed : {3u, 17u, 91u}) {
        Use(GeneratedSpace(seed));
        int32_t narrowed = 0;
        // Up to three families reached from the first six persons, each compared as a descendant
        // grid.
        for (const int32_t fam : FamiliesOfFirstPersons(6, 3)) {
            const TStringGrid* grid = DescendantGrid(fam);
            ASSERT_NE(grid, nullptr) << "seed " << seed << " family " << fam;
            narrowed +=
                ExpectSameCompressions(*grid, TTreeViewKind::Descendants,
                                       "seed " + std::to_string(seed) + " family " + std::to_string(fam), random);
        }
        for (const int32_t person : LastPersons(3)) {
            const TStringGrid* grid = AncestorGrid(person);
            ASSERT_NE(grid, nullptr) << "seed " << seed << " person " << person;
            narrowed +=
                ExpectSameCompressions(*grid, TTreeViewKind::Ancestors,
                                       "seed " + std::to_string(seed) + " person " + std::to_string(person), random);
        }
        // Up to six grids in three strengths per seed; more than five must narrow.
        EXPECT_GT(narrowed, 5) << "seed " << seed;
    }
}

TEST_F(CompressionReference, GridsOfCorpusFiles)
{
    const char* const files[] = {"D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "D-Jeffrey-gedcom-samples/royal92.ged"};
    std::mt19937 random(11);
    bool any = false;
    for (const char* file : files) {
        // A file that does not import is passed over; the test is skipped only when none imports.
        if (!ImportCorpusFile(binding, file, "Korpus"))
            continue;
        any = true;
        int32_t narrowed = 0;
        for (const int32_t fam : FamiliesOfFirstPersons(80, 12)) {
            // A missing grid is tolerated here, unlike the generated spaces, where it fails the
            // test.
            if (const TStringGrid* grid = DescendantGrid(fam))
                narrowed += ExpectSameCompressions(*grid, TTreeViewKind::Descendants,
                                                   std::string(file) + " family " + std::to_string(fam), random);
        }
        for (const int32_t person : LastPersons(6)) {
            if (const TStringGrid* grid = AncestorGrid(person))
                narrowed += ExpectSameCompressions(*grid, TTreeViewKind::Ancestors,
                                                   std::string(file) + " person " + std::to_string(person), random);
        }
        EXPECT_GT(narrowed, 0) << file;
    }
    if (!any)
        GTEST_SKIP() << "GEDCOM corpus not present";
}

} // namespace
} // namespace tavlo::testing
