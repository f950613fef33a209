/*
 * Implements the row store that compression works on: each row keeps its cells in slots fixed when
 * the grid is copied, plus two Fenwick counters, one marking the slots still in the row and one
 * marking the slots with text. A column maps to a slot by finding the live slot of that rank after
 * the row's lead of empty positions, and a slot maps back by counting the live slots before it.
 * Shifts and column removals only drop slots or change the lead, so no cell moves until StoreInto
 * walks the live slots and writes each row back in one call.
 */
#include "views/tree/shiftable_rows.h"

#include <algorithm>

namespace tavlo {

// ---- counters -----------------------------------------------------------------

void TFenwickCounts::Assign(const std::vector<int32_t>& values)
{
    const auto n = static_cast<int32_t>(values.size());
    // The tree is 1-based: node 0 is never read, so n counters need n + 1 entries.
    tree_.assign(static_cast<std::size_t>(n) + 1, 0);
    total_ = 0;
    for (int32_t i = 1; i <= n; ++i) {
        tree_[static_cast<std::size_t>(i)] += values[static_cast<std::size_t>(i) - 1];
        total_ += values[static_cast<std::size_t>(i) - 1];
        // Linear build: each node passes its finished sum once to the next node covering it (i
        // plus its lowest set bit). For values 1,0,1,1 this gives tree[1] = 1, tree[2] = 1,
        // tree[3] = 1, tree[4] = 3.
        const int32_t parent = i + (i & -i);
        if (parent <= n)
            tree_[static_cast<std::size_t>(parent)] += tree_[static_cast<std::size_t>(i)];
    }
    // top_ is where FindIndex's descent starts: 4 for n = 4 and also for n = 5. For n = 0 the loop
    // leaves 1 and the next check sets 0, so FindIndex returns 0 at once.
    top_ = 1;
    while (top_ * 2 <= n)
        top_ *= 2;
    if (n == 0)
        top_ = 0;
}

// index is 0-based and maps to tree node index + 1. total_ is updated alongside, so Total() needs
// no walk.
void TFenwickCounts::Add(int32_t index, int32_t delta)
{
    const auto n = static_cast<int32_t>(tree_.size()) - 1;
    total_ += delta;
    for (int32_t i = index + 1; i <= n; i += i & -i)
        tree_[static_cast<std::size_t>(i)] += delta;
}

int32_t TFenwickCounts::Prefix(int32_t count) const
{
    int32_t sum = 0;
    // count is clamped to the number of counters; a count of 0 or below sums nothing.
    for (int32_t i = std::min(count, static_cast<int32_t>(tree_.size()) - 1); i > 0; i -= i & -i)
        sum += tree_[static_cast<std::size_t>(i)];
    return sum;
}

int32_t TFenwickCounts::FindIndex(int32_t k) const
{
    const auto n = static_cast<int32_t>(tree_.size()) - 1;
    int32_t pos = 0;
    // Takes each step whose node sum still fits in k. pos ends as the number of leading counters
    // that sum to at most k, which is the 0-based index of the counter holding unit k + 1. With
    // 1,0,1,1 and k = 1: step 4 (sum 3) is too big, step 2 (sum 1) is taken leaving k = 0, and
    // node 3 (sum 1) is too big, so the result is 2.
    for (int32_t step = top_; step > 0; step >>= 1)
        if (pos + step <= n && tree_[static_cast<std::size_t>(pos + step)] <= k) {
            pos += step;
            k -= tree_[static_cast<std::size_t>(pos)];
        }
    return pos;
}

// ---- rows -----------------------------------------------------------------------

TShiftableRows::TShiftableRows(const TStringGrid& grid)
    : rows_(static_cast<std::size_t>(grid.RowCount())), colCount_(grid.ColCount()), leastColCount_(grid.ColCount())
{
    // Each row starts with one live slot per column and no lead. texts is cleared for every row,
    // while alive stays all ones and serves every row.
    const auto width = static_cast<std::size_t>(colCount_);
    std::vector<int32_t> alive(width, 1);
    std::vector<int32_t> texts(width, 0);
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        TRow& row = rows_[static_cast<std::size_t>(r)];
        row.Slot.assign(width, EmptySlot);
        std::fill(texts.begin(), texts.end(), 0);
        // Each stored cell takes the next index in cells_ and a matching flag in hasText_, which
        // HasText and the Texts counters read. A cell with an empty string counts as an object
        // without text.
        for (const TGridStoredCell& stored : grid.StoredCells(r)) {
            const auto col = static_cast<std::size_t>(stored.Col);
            row.Slot[col] = static_cast<int32_t>(cells_.size());
            cells_.push_back(stored.Cell);
            hasText_.push_back(stored.Cell.Text.empty() ? 0 : 1);
            texts[col] = hasText_.back();
        }
        row.Alive.Assign(alive);
        row.Texts.Assign(texts);
    }
}

int32_t TShiftableRows::SlotAt(const TRow& row, int32_t c) const
{
    if (c < row.Lead)
        return -1;
    // k is the rank among the row's live slots, so dropped slots are skipped: with Lead 2 and c =
    // 5 this asks for the fourth live slot (k = 3).
    const int32_t k = c - row.Lead;
    if (k >= row.Alive.Total())
        return -1;
    return row.Alive.FindIndex(k);
}

bool TShiftableRows::HasText(int32_t c, int32_t r) const
{
    if (!InGrid(c, r))
        return false;
    const TRow& row = rows_[static_cast<std::size_t>(r)];
    const int32_t slot = SlotAt(row, c);
    if (slot < 0)
        return false;
    const int32_t cell = row.Slot[static_cast<std::size_t>(slot)];
    return cell >= 0 && hasText_[static_cast<std::size_t>(cell)];
}

bool TShiftableRows::Occupied(int32_t c, int32_t r) const
{
    if (!InGrid(c, r))
        return false;
    const TRow& row = rows_[static_cast<std::size_t>(r)];
    const int32_t slot = SlotAt(row, c);
    return slot >= 0 && row.Slot[static_cast<std::size_t>(slot)] >= 0;
}

int32_t TShiftableRows::NearestTextLeft(int32_t c, int32_t r) const
{
    if (r < 0 || r >= RowCount())
        return -1;
    const TRow& row = rows_[static_cast<std::size_t>(r)];
    // Positions up to the lead are empty, so no text lies left of them.
    if (c <= row.Lead)
        return -1;
    // The live slots before position c, then the texts among them.
    const int32_t before = std::min(c - row.Lead, row.Alive.Total());
    // end is the slot at column c, or one past all slots when c lies beyond the last live slot, so
    // Prefix(end) counts the texts strictly left of c. Example: Lead 1, slots A(text), empty,
    // B(text), c = 3: end = slot 2, one text, found at slot 0, which is column 1.
    const int32_t end =
        before == row.Alive.Total() ? static_cast<int32_t>(row.Slot.size()) : row.Alive.FindIndex(before);
    const int32_t texts = row.Texts.Prefix(end);
    if (texts == 0)
        return -1;
    return PositionOf(row, row.Texts.FindIndex(texts - 1));
}

int32_t TShiftableRows::NearestTextRight(int32_t c, int32_t r) const
{
    if (r < 0 || r >= RowCount())
        return colCount_;
    const TRow& row = rows_[static_cast<std::size_t>(r)];
    int32_t textsUpToC = 0;
    // Left of the lead, every text lies to the right, so textsUpToC stays 0 and the search starts
    // at the row's first text.
    if (c >= row.Lead) {
        // upTo counts the live slots up to and including c. The slot of rank upTo is the first one
        // right of c. With Lead 1, slots A(text), empty, B(text) and c = 1: upTo = 1, slot 1, one
        // text skipped, so the answer is slot 2 at column 3.
        const int32_t upTo = c - row.Lead + 1;
        if (upTo >= row.Alive.Total())
            return colCount_;
        textsUpToC = row.Texts.Prefix(row.Alive.FindIndex(upTo));
    }
    if (textsUpToC >= row.Texts.Total())
        return colCount_;
    return PositionOf(row, row.Texts.FindIndex(textsUpToC));
}

void TShiftableRows::RemovePosition(TRow& row, int32_t c)
{
    // A lead position holds no slot. Shrinking the lead moves the whole row one column left.
    if (c < row.Lead) {
        --row.Lead;
        return;
    }
    const int32_t slot = SlotAt(row, c);
    if (slot < 0)
        return;
    auto& cell = row.Slot[static_cast<std::size_t>(slot)];
    row.Alive.Add(slot, -1);
    if (cell >= 0 && hasText_[static_cast<std::size_t>(cell)])
        row.Texts.Add(slot, -1);
    // The slot stays in the vector so that the other slots keep their indices, which the counters
    // use. Every walk skips it.
    cell = DroppedSlot;
}

bool TShiftableRows::ShiftRowLeft(int32_t j, int32_t r)
{
    // j needs a column to its right. Otherwise nothing is removed and false is returned.
    if (j < 0 || j > colCount_ - 2 || r < 0 || r >= RowCount())
        return false;
    TRow& row = rows_[static_cast<std::size_t>(r)];
    bool moved = false;
    if (j < row.Lead) {
        // From the lead the whole row moves, so any text in the row counts.
        moved = row.Texts.Total() > 0;
    } else {
        const int32_t slot = SlotAt(row, j);
        if (slot < 0)
            return false;
        // Only the texts in the slots after j's slot move. The cell at j itself is dropped, not
        // moved. colCount_ stays, so the row's last position now reads as empty.
        moved = row.Texts.Total() - row.Texts.Prefix(slot + 1) > 0;
    }
    RemovePosition(row, j);
    return moved;
}

void TShiftableRows::AddColumnsLeft(int32_t n)
{
    // Raising every lead shifts every cell right by n without touching any slot or counter.
    for (TRow& row : rows_)
        row.Lead += n;
    colCount_ += n;
}

void TShiftableRows::AddColumnsRight(int32_t n)
{
    // New columns lie past every row's last live slot, so they read as empty.
    colCount_ += n;
}

void TShiftableRows::RemoveEmptyColumns()
{
    std::vector<char> used(static_cast<std::size_t>(std::max(colCount_, 0)), 0);
    // Marks each column where some row has a cell (text or object) in a live slot, walking
    // positions as StoreInto does.
    for (const TRow& row : rows_) {
        int32_t position = row.Lead;
        for (const int32_t cell : row.Slot) {
            if (cell == DroppedSlot)
                continue;
            if (cell >= 0)
                used[static_cast<std::size_t>(position)] = 1;
            ++position;
        }
    }
    const auto kept = static_cast<int32_t>(std::count(used.begin(), used.end(), 1));
    if (kept == colCount_)
        return;
    // Columns go from right to left, so removing one never moves the unvisited columns, which all
    // lie to its left. An unused column inside a row's lead shrinks that lead.
    for (TRow& row : rows_)
        for (int32_t c = colCount_ - 1; c >= 0; --c)
            if (!used[static_cast<std::size_t>(c)])
                RemovePosition(row, c);
    colCount_ = kept;
    // StoreInto needs the narrowest count since the copy was made.
    leastColCount_ = std::min(leastColCount_, colCount_);
}

void TShiftableRows::StoreInto(TStringGrid& grid) const
{
    grid.BeginUpdate();
    if (grid.RowCount() != RowCount())
        grid.SetRowCount(RowCount());
    // Cut to the fewest columns this copy ever had, then grow to colCount_. Example: grid 10,
    // least 7, count 9: cut to 7, then grown to 9, so columns 8 and 9 come back new.
    grid.SetColCount(std::min(grid.ColCount(), leastColCount_));
    grid.SetColCount(colCount_);
    // Without columns every row is empty already.
    for (int32_t r = 0; r < RowCount() && colCount_ > 0; ++r) {
        const TRow& row = rows_[static_cast<std::size_t>(r)];
        std::vector<TGridStoredCell> cells;
        int32_t position = row.Lead;
        for (const int32_t cell : row.Slot) {
            if (cell == DroppedSlot)
                continue;
            if (cell >= 0)
                cells.push_back(TGridStoredCell{position, cells_[static_cast<std::size_t>(cell)]});
            ++position;
        }
        grid.SetRowCells(r, std::move(cells));
    }
    grid.EndUpdate();
}

} // namespace tavlo
