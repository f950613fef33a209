// The cells of a grid while the compression closes its gaps: the passes
// take a position out of one row again and again, every cell right of it
// moving one column left. In the grid itself each such step rewrites the
// whole row; here a row keeps its cells in fixed slots and counts the live
// slots and the slots with text in two Fenwick trees, so a step, a look-up
// and the search for the nearest text each take time by the logarithm of
// the row's width.
#pragma once

#include "core/string_grid.h"

#include <cstdint>
#include <vector>

namespace tavlo {

// Prefix sums over a fixed number of counters, each changed and summed in
// logarithmic time.
class TFenwickCounts {
public:
    // One counter per value, set to it.
    void Assign(const std::vector<int32_t>& values);
    void Add(int32_t index, int32_t delta);
    // The sum of the first count counters.
    int32_t Prefix(int32_t count) const;
    int32_t Total() const { return total_; }
    // The index of the counter holding the (k + 1)-th unit: the smallest
    // index whose prefix up to and including it exceeds k. The counters
    // must be 0 or 1 and k below Total().
    int32_t FindIndex(int32_t k) const;

private:
    std::vector<int32_t> tree_;
    int32_t total_ = 0;
    int32_t top_ = 0; // the highest power of two not above the size
};

class TShiftableRows {
public:
    // A copy of the grid's cells; copies share the records, so a record
    // keeps its identity when the cells are stored back.
    explicit TShiftableRows(const TStringGrid& grid);

    int32_t ColCount() const { return colCount_; }
    int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
    bool InGrid(int32_t c, int32_t r) const { return c >= 0 && r >= 0 && c < colCount_ && r < RowCount(); }

    // Outside the grid a cell is empty.
    bool HasText(int32_t c, int32_t r) const;
    // A text or an object.
    bool Occupied(int32_t c, int32_t r) const;
    // The nearest column left (right) of c in row r whose cell has text; -1
    // (ColCount) when there is none.
    int32_t NearestTextLeft(int32_t c, int32_t r) const;
    int32_t NearestTextRight(int32_t c, int32_t r) const;

    // Cell k of row r takes cell k + 1 from j on; the cell at j is dropped
    // and the last one of the row empties. Returns whether a cell with text
    // moved. Nothing happens unless 0 <= j <= ColCount - 2.
    bool ShiftRowLeft(int32_t j, int32_t r);
    // n empty columns before the first (every cell moves right) or after
    // the last.
    void AddColumnsLeft(int32_t n);
    void AddColumnsRight(int32_t n);
    // Drops every column without text or object; the cells right of one
    // move left.
    void RemoveEmptyColumns();

    // Gives grid these cells and this column count. Column widths follow
    // the way the count went: a column that was cut off comes back with
    // the default width, as the grid's own steps would leave it.
    void StoreInto(TStringGrid& grid) const;

private:
    static constexpr int32_t EmptySlot = -1;
    static constexpr int32_t DroppedSlot = -2;
    struct TRow {
        // Empty positions before the first slot.
        int32_t Lead = 0;
        // The cell of each slot (an index into cells_), EmptySlot for an
        // empty position, DroppedSlot for a slot taken out of the row.
        std::vector<int32_t> Slot;
        // 1 per slot still in the row; 1 per such slot holding a text.
        TFenwickCounts Alive;
        TFenwickCounts Texts;
    };
    // The slot at position c, -1 in the lead or past the row's last slot.
    int32_t SlotAt(const TRow& row, int32_t c) const;
    int32_t PositionOf(const TRow& row, int32_t slot) const { return row.Lead + row.Alive.Prefix(slot); }
    // Takes the position c out of the row (nothing past its end).
    void RemovePosition(TRow& row, int32_t c);

    std::vector<TGridCell> cells_;
    std::vector<char> hasText_;
    std::vector<TRow> rows_;
    int32_t colCount_ = 0;
    // The fewest columns the grid had since it was copied.
    int32_t leastColCount_ = 0;
};

} // namespace tavlo
