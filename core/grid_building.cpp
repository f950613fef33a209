/*
 * Replaces string grids with fresh ones that carry the old grid's look and handlers, builds
 * reshaped copies with inserted blank rows or with selected rows and columns, copies and appends
 * grids, saves a grid as tab-separated text and searches for a substring from a position. Each
 * replacement follows one order: NewGridLike opens an update on the new grid, the caller sizes and
 * fills it, TakeFixedCounts copies the fixed counts, and Replace ends the update and moves the new
 * grid into the caller's pointer, which destroys the old one. The old grid is read through a
 * reference until that step, so Replace must come last. CreateGridFromCells advances the shared
 * WorkStepCounter.
 */
#include "core/grid_building.h"

#include "core/file_io.h"

#include <filesystem>
#include <utility>

namespace tavlo {

// Starts at zero and is only ever incremented in this file.
int32_t WorkStepCounter = 0;

namespace {

// Which settings a replacement grid takes over from the old one.
enum class TCarriedSettings {
    Renewed,   // an empty copy in place of the old grid: everything
    Like,      // an empty grid like the old one: no fixed counts, hint or mouse handlers
    Reshaped,  // a reshaped copy: no hint or mouse handlers
};

std::unique_ptr<TStringGrid> NewGridLike(const TStringGrid& old, TCarriedSettings set)
{
    // The new grid is left inside BeginUpdate; Replace ends the update, so every caller must hand
    // the grid to Replace.
    auto g = std::make_unique<TStringGrid>();
    g->BeginUpdate();
    g->Owner = old.Owner;
    g->Name = old.Name;
    g->Align = old.Align;
    g->Font = old.Font;
    g->Color = old.Color;
    g->SetDefaultColWidth(old.DefaultColWidth());
    g->SetDefaultRowHeight(old.DefaultRowHeight());
    g->DefaultDrawing = old.DefaultDrawing;
    g->DrawCellOverLines = old.DrawCellOverLines;
    g->ScrollBars = old.ScrollBars;
    g->Options = old.Options;
    g->TabOrder = old.TabOrder;
    g->TabStop = old.TabStop;
    g->PopupMenu = old.PopupMenu;
    g->Cursor = old.Cursor;
    g->Tag = old.Tag;
    g->OnDrawCell = old.OnDrawCell;
    g->OnSelectCell = old.OnSelectCell;
    g->OnKeyDown = old.OnKeyDown;
    g->OnDblClick = old.OnDblClick;
    g->OnMouseWheelDown = old.OnMouseWheelDown;
    g->OnMouseWheelUp = old.OnMouseWheelUp;
    g->OnColumnMoved = old.OnColumnMoved;
    // Only a renewed grid keeps the mouse-move, -up and -down handlers and the hint; fixed counts
    // are never copied here, only by TakeFixedCounts.
    if (set == TCarriedSettings::Renewed) {
        g->OnMouseMove = old.OnMouseMove;
        g->OnMouseUp = old.OnMouseUp;
        g->OnMouseDown = old.OnMouseDown;
        g->ShowHint = old.ShowHint;
        g->Hint = old.Hint;
    }
    return g;
}

// Fixed counts are set after the size, so they are not lowered on the way.
void TakeFixedCounts(TStringGrid& g, const TStringGrid& old)
{
    g.SetFixedCols(old.FixedCols());
    g.SetFixedRows(old.FixedRows());
}

void Replace(std::unique_ptr<TStringGrid>& grid, std::unique_ptr<TStringGrid> fresh)
{
    // EndUpdate runs on the new grid before the move; the assignment then destroys the old grid,
    // so no reference to it may be used afterwards.
    fresh->EndUpdate();
    grid = std::move(fresh);
}

bool Flag(const std::vector<bool>& flags, int32_t i)
{
    // Negative indices and indices past the end of the vector read as false, so a short flag
    // vector leaves the remaining rows or columns unflagged.
    return i >= 0 && static_cast<std::size_t>(i) < flags.size() && flags[static_cast<std::size_t>(i)];
}

} // namespace

void FreeGridCellRecords(TStringGrid& grid)
{
    grid.BeginUpdate();
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            if (grid.Objects(c, r))
                grid.SetObject(c, r, {});
    grid.EndUpdate();
}

void ResetGridToTwoByTwo(TStringGrid& grid)
{
    grid.BeginUpdate();
    grid.SetRowCount(2);
    grid.SetColCount(2);
    grid.ClearCells();
    grid.EndUpdate();
}

void RenewGridEmpty(std::unique_ptr<TStringGrid>& grid)
{
    // A null pointer gets a default grid with nothing carried over, since there is no old grid to
    // copy from.
    if (!grid) {
        grid = std::make_unique<TStringGrid>();
        ResetGridToTwoByTwo(*grid);
        return;
    }
    // Objects are dropped from the old grid before it is replaced; CreateGridLike skips this step.
    FreeGridCellRecords(*grid);
    auto fresh = NewGridLike(*grid, TCarriedSettings::Renewed);
    TakeFixedCounts(*fresh, *grid); // the fresh grid is still 5 x 5 here
    ResetGridToTwoByTwo(*fresh);
    Replace(grid, std::move(fresh));
}

void CreateGridLike(std::unique_ptr<TStringGrid>& grid)
{
    // A null pointer falls back to RenewGridEmpty, which makes the same default 2 x 2 grid.
    if (!grid) {
        RenewGridEmpty(grid);
        return;
    }
    auto fresh = NewGridLike(*grid, TCarriedSettings::Like);
    ResetGridToTwoByTwo(*fresh);
    Replace(grid, std::move(fresh));
}

void RebuildGridWithBlankRows(std::unique_ptr<TStringGrid>& grid, const std::vector<bool>& rowFlags)
{
    if (!grid)
        return;
    const TStringGrid& old = *grid;
    auto fresh = NewGridLike(old, TCarriedSettings::Reshaped);
    // Example: 3 old rows with flags {false, true} give inserted 1 and 4 new rows: old row 0 at 0,
    // the blank row at 1, old row 1 at 2 and old row 2 at 3, since the missing third flag reads
    // false.
    int32_t inserted = 0;
    for (int32_t r = 0; r < old.RowCount(); ++r)
        inserted += Flag(rowFlags, r) ? 1 : 0;
    fresh->SetColCount(old.ColCount());
    fresh->SetRowCount(old.RowCount() + inserted);
    fresh->ClearCells();
    int32_t dest = 0;
    for (int32_t r = 0; r < old.RowCount(); ++r) {
        if (Flag(rowFlags, r)) {
            // A grid without columns has no column 0 to hold the marker, so the blank row is then
            // only counted.
            if (old.ColCount() > 0)
                fresh->SetObject(0, dest, TGridCellObject::Marker(BlankRowMarker));
            ++dest;
        }
        // dest advances past each blank row and each copied row, so it ends at the new grid's row
        // count.
        fresh->AssignRow(dest++, old, r);
    }
    TakeFixedCounts(*fresh, old);
    Replace(grid, std::move(fresh));
}

void RebuildGridWithBlankRowAt(std::unique_ptr<TStringGrid>& grid, int32_t rowIndex)
{
    if (!grid)
        return;
    std::vector<bool> flags(static_cast<std::size_t>(grid->RowCount()), false);
    if (rowIndex >= 0 && rowIndex < grid->RowCount())
        flags[static_cast<std::size_t>(rowIndex)] = true;
    // The old row 0's objects are needed after the old grid is gone.
    std::vector<TGridCellObject> row0;
    // The objects of row 0 are copied out before the rebuild, because Replace destroys the old
    // grid.
    for (int32_t c = 0; c < grid->ColCount() && grid->RowCount() > 0; ++c)
        row0.push_back(grid->Objects(c, 0));
    RebuildGridWithBlankRows(grid, flags);
    // With rowIndex 0 the new row 0 is the blank row, so this overwrites its BlankRowMarker in
    // column 0 with the object of the old row 0; for any other index, row 0 already holds these
    // objects.
    if (grid->RowCount() > 0) {
        grid->BeginUpdate();
        for (int32_t c = 0; c < static_cast<int32_t>(row0.size()); ++c)
            grid->SetObject(c, 0, row0[static_cast<std::size_t>(c)]);
        grid->EndUpdate();
    }
}

void CreateGridFromCells(std::unique_ptr<TStringGrid>& grid, const std::vector<bool>& rowFlags,
                         const std::vector<bool>& colFlags, const std::function<void()>& step)
{
    if (!grid)
        return;
    const TStringGrid& old = *grid;
    auto fresh = NewGridLike(old, TCarriedSettings::Reshaped);
    int32_t rows = 0;
    int32_t cols = 0;
    for (int32_t r = 0; r < old.RowCount(); ++r)
        rows += Flag(rowFlags, r) ? 1 : 0;
    for (int32_t c = 0; c < old.ColCount(); ++c)
        cols += Flag(colFlags, c) ? 1 : 0;
    // Example: on a grid of 3 rows and 2 columns, row flags {true, false, true} and column flags
    // {false, true} give 1 column and 2 rows holding old column 1's rows 0 and 2.
    fresh->SetColCount(cols);
    fresh->SetRowCount(rows);
    fresh->ClearCells();
    int32_t destCol = 0;
    for (int32_t c = 0; c < old.ColCount(); ++c) {
        if (Flag(colFlags, c)) {
            int32_t destRow = 0;
            for (int32_t r = 0; r < old.RowCount(); ++r)
                if (Flag(rowFlags, r))
                    fresh->SetCell(destCol, destRow++, old.Cells(c, r));
            ++destCol;
        }
        // Counts every old column, flagged or not, so the counter rises by the old grid's column
        // count.
        ++WorkStepCounter;
        if (step)
            step();
    }
    TakeFixedCounts(*fresh, old);
    Replace(grid, std::move(fresh));
}

void CopyGridCells(const TStringGrid& source, TStringGrid& dest)
{
    if (&source == &dest)
        return;
    dest.BeginUpdate();
    // Sets rows, then columns, then assigns each row's texts and objects from the source row with
    // the same index.
    dest.SetRowCount(source.RowCount());
    dest.SetColCount(source.ColCount());
    for (int32_t r = 0; r < source.RowCount(); ++r)
        dest.AssignRow(r, source, r);
    dest.EndUpdate();
}

namespace {

// Grows g to m rows, moving its n rows down so they end on the last row.
// Whole rows move (the row heights stay where they were): a cell at a time
// each move would be a search and an insert in the row.
void GrowBottomAligned(TStringGrid& g, int32_t m)
{
    const int32_t n = g.RowCount();
    if (m <= n)
        return;
    g.SetRowCount(m);
    const int32_t shift = m - n;
    if (g.ColCount() == 0)
        return;
    // Runs from the bottom up, so each target row is new or already emptied before a row moves
    // into it: with n = 3 and m = 4, row 2 goes to 3, row 1 to 2 and row 0 to 1, and row 0 ends
    // empty.
    for (int32_t r = m - 1; r >= shift; --r) {
        g.SetRowCells(r, g.StoredCells(r - shift));
        g.SetRowCells(r - shift, {});
    }
}

} // namespace

void AppendGrid(TStringGrid& dest, TStringGrid& source)
{
    if (&source == &dest)
        return;
    dest.BeginUpdate();
    source.BeginUpdate();
    // A dest of one cell without text is overwritten whole: its cells, if
    // any, do not stay left of source's.
    int32_t offset = 0;
    // In this case offset stays 0, so source's cells are written from column 0 on.
    if (dest.ColCount() == 1 && dest.RowCount() == 1 && dest.Cells(0, 0).empty()) {
        dest.SetColCount(source.ColCount());
        dest.SetRowCount(source.RowCount());
    } else {
        // Otherwise source may change too, gaining rows at the top when it is shorter. Example: a
        // dest of 2 columns and 3 rows with a source of 1 column and 1 row gives dest 3 columns,
        // and source's row moves to row 2 and lands in dest's row 2 at column 2.
        offset = dest.ColCount();
        dest.SetColCount(dest.ColCount() + source.ColCount());
        if (dest.RowCount() < source.RowCount())
            GrowBottomAligned(dest, source.RowCount());
        else
            GrowBottomAligned(source, dest.RowCount());
    }
    // Row by row, source's cells go behind dest's, which all lie left of
    // offset: one append per row instead of an insert per cell.
    if (source.ColCount() > 0) {
        for (int32_t r = 0; r < source.RowCount(); ++r) {
            const std::vector<TGridStoredCell>& from = source.StoredCells(r);
            // A row is skipped when source gives it nothing and dest's cells stay as they are:
            // always when appending, and in the overwrite case only when dest's row is already
            // empty.
            if (from.empty() && (offset > 0 || dest.StoredCells(r).empty()))
                continue;
            std::vector<TGridStoredCell> cells;
            // When overwriting, cells starts empty, so the old single cell's content is dropped;
            // otherwise dest's row is kept and source's cells follow it, shifted by offset.
            if (offset > 0)
                cells = dest.StoredCells(r);
            cells.reserve(cells.size() + from.size());
            for (const TGridStoredCell& cell : from)
                cells.push_back(TGridStoredCell{cell.Col + offset, cell.Cell});
            dest.SetRowCells(r, std::move(cells));
        }
    }
    source.EndUpdate();
    dest.EndUpdate();
}

int32_t SaveGridAsTextFile(const TStringGrid& grid, const std::string& fileName)
{
    try {
        // An empty file name fails at once; the try turns filesystem and allocation exceptions
        // into -1 as well.
        if (fileName.empty())
            return -1;
        const std::filesystem::path path(fileName);
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path());
        std::string text;
        // Each cell counts its text plus one for a tab, and each row adds two bytes for CR LF, so
        // text is allocated once.
        std::size_t size = 0;
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            for (int32_t c = 0; c < grid.ColCount(); ++c)
                size += grid.Cells(c, r).size() + 1;
        text.reserve(size + 2 * static_cast<std::size_t>(grid.RowCount()));
        for (int32_t r = 0; r < grid.RowCount(); ++r) {
            for (int32_t c = 0; c < grid.ColCount(); ++c) {
                if (c > 0)
                    text += '\t';
                text += grid.Cells(c, r);
            }
            text += "\r\n";
        }
        return WriteFileAtomically(fileName, text) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

int32_t PosFrom(std::string_view sub, std::string_view text, int32_t start)
{
    if (sub.empty())
        return 0;
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= text.size())
        return 0;
    const std::size_t p = text.find(sub, from);
    // The result is counted from start: PosFrom("b", "abcb", 3) searches from index 2, finds index
    // 3 and returns 2.
    return p == std::string_view::npos ? 0 : static_cast<int32_t>(p - from + 1);
}

} // namespace tavlo
