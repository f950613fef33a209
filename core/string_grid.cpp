/*
 * Keeps the grid sparse: each row holds a vector of only its filled cells, sorted by column and
 * searched with lower_bound; At creates a cell on write and DropIfEmpty removes it once both text
 * and object are gone. Column widths and row heights live in vectors where -1 means the default.
 * Reads outside the grid return the shared empty text or object, while writes pass CheckCell and
 * throw std::out_of_range. Every change ends in Changed(), which hands the grid to the notifier so
 * listeners, or a pending EndUpdate, learn of it.
 */
#include "core/string_grid.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tavlo {

// A marker leaves data_ null, but IsSet still holds through isMarker_, even for the value 0.
TGridCellObject TGridCellObject::Marker(int32_t value)
{
    TGridCellObject o;
    o.isMarker_ = true;
    o.marker_ = value;
    return o;
}

TGridCellObject TGridCellObject::Record(const TPersIDFamIDRec& rec)
{
    return Make(rec);
}

// A marker equals only a marker with the same value, never a record. Otherwise the data_ pointers
// are compared, so copies of one object are equal, two separately made records with equal content
// are not, and two empty objects are equal.
bool TGridCellObject::operator==(const TGridCellObject& other) const
{
    if (isMarker_ || other.isMarker_)
        return isMarker_ == other.isMarker_ && marker_ == other.marker_;
    return data_ == other.data_;
}

namespace {

// Cells and Objects return references to these for unstored or outside cells, so a read never
// creates a cell.
const std::string EmptyText;
const TGridCellObject NoObject;

} // namespace

TStringGrid::TStringGrid()
{
    // The fixed counts are assigned after the sizes and without their setters; the size setters
    // lower them to the new size.
    SetColCount(5);
    SetRowCount(5);
    fixedCols_ = 1;
    fixedRows_ = 1;
}

TStringGrid::~TStringGrid()
{
    // Lets listeners such as a view drop their reference before the grid is gone.
    notifier_.Destroyed(*this);
}

void TStringGrid::SetColCount(int32_t count)
{
    count = std::max(count, 0);
    if (count == colCount_)
        return;
    // Because each row is sorted by column, the cells cut off form its tail. For example, cells at
    // columns 0, 3 and 7 with a new count of 4 lose only the cell at 7.
    if (count < colCount_)
        for (auto& row : rows_)
            row.erase(std::lower_bound(row.begin(), row.end(), count,
                                       [](const TGridStoredCell& cell, int32_t col) { return cell.Col < col; }),
                      row.end());
    colCount_ = count;
    // New columns get -1, the default width; shrinking loses the widths of the cut columns.
    colWidths_.resize(static_cast<std::size_t>(count), -1);
    fixedCols_ = std::min(fixedCols_, count);
    Changed();
}

void TStringGrid::SetRowCount(int32_t count)
{
    count = std::max(count, 0);
    if (count == rowCount_)
        return;
    // Added rows are empty; removed rows take their cells with them.
    rows_.resize(static_cast<std::size_t>(count));
    rowCount_ = count;
    rowHeights_.resize(static_cast<std::size_t>(count), -1);
    fixedRows_ = std::min(fixedRows_, count);
    Changed();
}

void TStringGrid::SetFixedCols(int32_t count)
{
    // For example, 7 on a grid of 5 columns gives 5, and -2 gives 0.
    fixedCols_ = std::clamp(count, 0, colCount_);
    Changed();
}

void TStringGrid::SetFixedRows(int32_t count)
{
    fixedRows_ = std::clamp(count, 0, RowCount());
    Changed();
}

void TStringGrid::CheckCell(int32_t col, int32_t row) const
{
    if (!InGrid(col, row))
        throw std::out_of_range("Gitterzelle (" + std::to_string(col) + ", " + std::to_string(row) +
                                ") liegt außerhalb des Gitters");
}

namespace {

auto ColumnLess = [](const TGridStoredCell& cell, int32_t col) { return cell.Col < col; };

} // namespace

// Does not check the row; callers test InGrid or CheckCell first.
const TGridCell* TStringGrid::Find(int32_t col, int32_t row) const
{
    const auto& cells = rows_[static_cast<std::size_t>(row)];
    const auto it = std::lower_bound(cells.begin(), cells.end(), col, ColumnLess);
    return it != cells.end() && it->Col == col ? &it->Cell : nullptr;
}

TGridCell& TStringGrid::At(int32_t col, int32_t row)
{
    auto& cells = rows_[static_cast<std::size_t>(row)];
    auto it = std::lower_bound(cells.begin(), cells.end(), col, ColumnLess);
    // Inserting at the lower_bound position keeps the row in column order.
    if (it == cells.end() || it->Col != col)
        it = cells.insert(it, TGridStoredCell{col, TGridCell{}});
    return it->Cell;
}

void TStringGrid::DropIfEmpty(int32_t col, int32_t row)
{
    auto& cells = rows_[static_cast<std::size_t>(row)];
    const auto it = std::lower_bound(cells.begin(), cells.end(), col, ColumnLess);
    // Keeps the rule that only cells with a text or an object are stored.
    if (it != cells.end() && it->Col == col && it->Cell.Text.empty() && !it->Cell.Object.IsSet())
        cells.erase(it);
}

const std::vector<TGridStoredCell>& TStringGrid::StoredCells(int32_t row) const
{
    static const std::vector<TGridStoredCell> none;
    if (row < 0 || row >= rowCount_)
        return none;
    return rows_[static_cast<std::size_t>(row)];
}

const std::string& TStringGrid::Cells(int32_t col, int32_t row) const
{
    if (!InGrid(col, row))
        return EmptyText;
    const TGridCell* cell = Find(col, row);
    return cell ? cell->Text : EmptyText;
}

void TStringGrid::SetCell(int32_t col, int32_t row, std::string text)
{
    CheckCell(col, row);
    // Clearing a text touches only a cell that is already stored, so writing nothing never creates
    // a cell.
    if (text.empty()) {
        if (const TGridCell* cell = Find(col, row)) {
            const_cast<TGridCell*>(cell)->Text.clear();
            DropIfEmpty(col, row);
        }
    } else {
        At(col, row).Text = std::move(text);
    }
    Changed();
}

const TGridCellObject& TStringGrid::Objects(int32_t col, int32_t row) const
{
    if (!InGrid(col, row))
        return NoObject;
    const TGridCell* cell = Find(col, row);
    return cell ? cell->Object : NoObject;
}

void TStringGrid::SetObject(int32_t col, int32_t row, TGridCellObject object)
{
    CheckCell(col, row);
    // Same as for texts: a cleared object drops the cell when its text is empty too.
    if (!object.IsSet()) {
        if (const TGridCell* cell = Find(col, row)) {
            const_cast<TGridCell*>(cell)->Object = TGridCellObject();
            DropIfEmpty(col, row);
        }
    } else {
        At(col, row).Object = std::move(object);
    }
    Changed();
}

void TStringGrid::AssignRow(int32_t destRow, const TStringGrid& source, int32_t srcRow)
{
    // Checks only the row, but column 0 must exist, so a grid without columns throws.
    CheckCell(0, destRow);
    // Copied first: source may be this grid.
    std::vector<TGridStoredCell> cells;
    // Columns of source beyond this grid's column count are left out.
    for (const TGridStoredCell& cell : source.StoredCells(srcRow))
        if (cell.Col < colCount_)
            cells.push_back(cell);
    // The whole row is replaced, so columns missing from source become empty.
    rows_[static_cast<std::size_t>(destRow)] = std::move(cells);
    Changed();
}

void TStringGrid::SetRowCells(int32_t row, std::vector<TGridStoredCell> cells)
{
    CheckCell(0, row);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int32_t col = cells[i].Col;
        // Columns must strictly ascend, so a repeated column such as 2, 2 throws as well.
        if (col < 0 || col >= colCount_ || (i > 0 && col <= cells[i - 1].Col))
            throw std::out_of_range("Zellen der Zeile " + std::to_string(row) +
                                    " sind nicht aufsteigend im Gitter");
    }
    // Filtered only after every column has passed the check.
    std::erase_if(cells, [](const TGridStoredCell& c) { return c.Cell.Text.empty() && !c.Cell.Object.IsSet(); });
    rows_[static_cast<std::size_t>(row)] = std::move(cells);
    Changed();
}

void TStringGrid::ReorderRows(int32_t first, const std::vector<int32_t>& order)
{
    const auto n = static_cast<int32_t>(order.size());
    if (n == 0)
        return;
    if (first < 0 || first + n > RowCount())
        throw std::out_of_range("Zeilenbereich liegt außerhalb des Gitters");
    // Checked whole before any row moves: a bad order changes nothing.
    std::vector<char> seen(order.size(), 0);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t from = order[static_cast<std::size_t>(i)];
        // n entries, each inside the range and none repeated, make a permutation. For example,
        // first 3 and order {5, 3, 4} turn rows 3, 4, 5 into the old rows 5, 3, 4.
        if (from < first || from >= first + n || seen[static_cast<std::size_t>(from - first)])
            throw std::out_of_range("Zeilenfolge ist keine Umordnung des Bereichs");
        seen[static_cast<std::size_t>(from - first)] = 1;
    }
    // A row holds only its filled cells, so moving whole rows costs little.
    std::vector<std::vector<TGridStoredCell>> moved(order.size());
    std::vector<int32_t> heights(order.size());
    for (int32_t i = 0; i < n; ++i) {
        const int32_t from = order[static_cast<std::size_t>(i)];
        // Moved out into a buffer first, because writing in place would overwrite rows that later
        // entries still read.
        moved[static_cast<std::size_t>(i)] = std::move(rows_[static_cast<std::size_t>(from)]);
        heights[static_cast<std::size_t>(i)] = rowHeights_[static_cast<std::size_t>(from)];
    }
    std::move(moved.begin(), moved.end(), rows_.begin() + first);
    std::copy(heights.begin(), heights.end(), rowHeights_.begin() + first);
    Changed();
}

void TStringGrid::MoveColumn(int32_t from, int32_t to)
{
    if (from < 0 || from >= colCount_ || to < 0 || to >= colCount_)
        throw std::out_of_range("Spalte liegt außerhalb des Gitters");
    if (from == to)
        return;
    // The column at from lands at to; the ones between shift by one towards from.
    const auto newColumn = [from, to](int32_t c) {
        if (c == from)
            return to;
        if (from < to && c > from && c <= to)
            return c - 1;
        if (to < from && c >= to && c < from)
            return c + 1;
        return c;
    };
    for (auto& row : rows_) {
        for (TGridStoredCell& cell : row)
            cell.Col = newColumn(cell.Col);
        // Renumbering breaks the column order in a row, which Find and At rely on, so each row is
        // sorted again.
        std::sort(row.begin(), row.end(),
                  [](const TGridStoredCell& a, const TGridStoredCell& b) { return a.Col < b.Col; });
    }
    // Widths a b c d with from 1 and to 3 become a c d b; with from 3 and to 1 they become a d b
    // c.
    if (from < to)
        std::rotate(colWidths_.begin() + from, colWidths_.begin() + from + 1, colWidths_.begin() + to + 1);
    else
        std::rotate(colWidths_.begin() + to, colWidths_.begin() + from, colWidths_.begin() + from + 1);
    Changed();
}

void TStringGrid::ClearCells()
{
    for (auto& row : rows_)
        row.clear();
    Changed();
}

void TStringGrid::SetDefaultColWidth(int32_t width)
{
    defaultColWidth_ = width;
    Changed();
}

void TStringGrid::SetDefaultRowHeight(int32_t height)
{
    defaultRowHeight_ = height;
    Changed();
}

int32_t TStringGrid::ColWidths(int32_t col) const
{
    if (col < 0 || col >= colCount_)
        return defaultColWidth_;
    const int32_t w = colWidths_[static_cast<std::size_t>(col)];
    // Only -1 means the default, because SetColWidth never stores a negative value.
    return w < 0 ? defaultColWidth_ : w;
}

void TStringGrid::SetColWidth(int32_t col, int32_t width)
{
    if (col < 0 || col >= colCount_)
        throw std::out_of_range("Spalte " + std::to_string(col) + " liegt außerhalb des Gitters");
    // A negative width becomes 0, so a width once set never falls back to the default.
    colWidths_[static_cast<std::size_t>(col)] = std::max(width, 0);
    Changed();
}

int32_t TStringGrid::RowHeights(int32_t row) const
{
    if (row < 0 || row >= RowCount())
        return defaultRowHeight_;
    const int32_t h = rowHeights_[static_cast<std::size_t>(row)];
    return h < 0 ? defaultRowHeight_ : h;
}

void TStringGrid::SetRowHeight(int32_t row, int32_t height)
{
    if (row < 0 || row >= RowCount())
        throw std::out_of_range("Zeile " + std::to_string(row) + " liegt außerhalb des Gitters");
    rowHeights_[static_cast<std::size_t>(row)] = std::max(height, 0);
    Changed();
}

bool TStringGrid::IsCellSelected(int32_t col, int32_t row) const
{
    // Both corners count; the test does not check that the cell lies inside the grid.
    return col >= Selection.Left && col <= Selection.Right && row >= Selection.Top && row <= Selection.Bottom;
}

void TStringGrid::BeginUpdate()
{
    notifier_.BeginUpdate();
}

void TStringGrid::EndUpdate()
{
    // The notifier receives the grid so it can tell listeners once if anything changed during the
    // update.
    notifier_.EndUpdate(*this);
}

void TStringGrid::Changed()
{
    notifier_.Changed(*this);
}

int32_t TStringGrid::AddChangeListener(TChangeListener listener)
{
    // Returns the id that RemoveChangeListener takes.
    return notifier_.Add(std::move(listener));
}

void TStringGrid::RemoveChangeListener(int32_t id)
{
    notifier_.Remove(id);
}

} // namespace tavlo
