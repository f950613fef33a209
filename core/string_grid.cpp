#include "core/string_grid.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tavlo {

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

bool TGridCellObject::operator==(const TGridCellObject& other) const
{
    if (isMarker_ || other.isMarker_)
        return isMarker_ == other.isMarker_ && marker_ == other.marker_;
    return data_ == other.data_;
}

namespace {

const std::string EmptyText;
const TGridCellObject NoObject;

} // namespace

TStringGrid::TStringGrid()
{
    SetColCount(5);
    SetRowCount(5);
    fixedCols_ = 1;
    fixedRows_ = 1;
}

TStringGrid::~TStringGrid()
{
    notifier_.Destroyed(*this);
}

void TStringGrid::SetColCount(int32_t count)
{
    count = std::max(count, 0);
    if (count == colCount_)
        return;
    std::vector<TGridCell> cells(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(count));
    const int32_t kept = std::min(count, colCount_);
    for (int32_t r = 0; r < rowCount_; ++r)
        for (int32_t c = 0; c < kept; ++c)
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(count) + static_cast<std::size_t>(c)] =
                std::move(At(c, r));
    cells_ = std::move(cells);
    colCount_ = count;
    colWidths_.resize(static_cast<std::size_t>(count), -1);
    fixedCols_ = std::min(fixedCols_, count);
    Changed();
}

void TStringGrid::SetRowCount(int32_t count)
{
    count = std::max(count, 0);
    if (count == rowCount_)
        return;
    cells_.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(colCount_));
    rowCount_ = count;
    rowHeights_.resize(static_cast<std::size_t>(count), -1);
    fixedRows_ = std::min(fixedRows_, count);
    Changed();
}

void TStringGrid::SetFixedCols(int32_t count)
{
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

const std::string& TStringGrid::Cells(int32_t col, int32_t row) const
{
    if (!InGrid(col, row))
        return EmptyText;
    return At(col, row).Text;
}

void TStringGrid::SetCell(int32_t col, int32_t row, std::string text)
{
    CheckCell(col, row);
    At(col, row).Text = std::move(text);
    Changed();
}

const TGridCellObject& TStringGrid::Objects(int32_t col, int32_t row) const
{
    if (!InGrid(col, row))
        return NoObject;
    return At(col, row).Object;
}

void TStringGrid::SetObject(int32_t col, int32_t row, TGridCellObject object)
{
    CheckCell(col, row);
    At(col, row).Object = std::move(object);
    Changed();
}

void TStringGrid::AssignRow(int32_t destRow, const TStringGrid& source, int32_t srcRow)
{
    CheckCell(0, destRow);
    for (int32_t c = 0; c < colCount_; ++c) {
        auto& cell = At(c, destRow);
        cell.Text = source.Cells(c, srcRow);
        cell.Object = source.Objects(c, srcRow);
    }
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
    for (const int32_t from : order) {
        if (from < first || from >= first + n || seen[static_cast<std::size_t>(from - first)])
            throw std::out_of_range("Zeilenfolge ist keine Umordnung des Bereichs");
        seen[static_cast<std::size_t>(from - first)] = 1;
    }
    // Each cycle of the permutation moves its rows once through one spare
    // row, so a large grid needs no second copy of its cells.
    const auto cols = static_cast<std::size_t>(colCount_);
    std::vector<TGridCell> spare(cols);
    std::vector<char> placed(order.size(), 0);
    const auto rowAt = [&](int32_t row) {
        return cells_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * cols);
    };
    for (int32_t i = 0; i < n; ++i) {
        if (placed[static_cast<std::size_t>(i)] || order[static_cast<std::size_t>(i)] == first + i) {
            placed[static_cast<std::size_t>(i)] = 1;
            continue;
        }
        std::move(rowAt(first + i), rowAt(first + i) + static_cast<std::ptrdiff_t>(cols), spare.begin());
        const int32_t spareHeight = rowHeights_[static_cast<std::size_t>(first + i)];
        int32_t j = i;
        while (order[static_cast<std::size_t>(j)] != first + i) {
            const int32_t from = order[static_cast<std::size_t>(j)];
            std::move(rowAt(from), rowAt(from) + static_cast<std::ptrdiff_t>(cols), rowAt(first + j));
            rowHeights_[static_cast<std::size_t>(first + j)] = rowHeights_[static_cast<std::size_t>(from)];
            placed[static_cast<std::size_t>(j)] = 1;
            j = from - first;
        }
        std::move(spare.begin(), spare.end(), rowAt(first + j));
        rowHeights_[static_cast<std::size_t>(first + j)] = spareHeight;
        placed[static_cast<std::size_t>(j)] = 1;
    }
    Changed();
}

void TStringGrid::MoveColumn(int32_t from, int32_t to)
{
    if (from < 0 || from >= colCount_ || to < 0 || to >= colCount_)
        throw std::out_of_range("Spalte liegt außerhalb des Gitters");
    if (from == to)
        return;
    const auto rotate = [from, to](auto first) {
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else
            std::rotate(first + to, first + from, first + from + 1);
    };
    for (int32_t r = 0; r < RowCount(); ++r)
        rotate(cells_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * static_cast<std::size_t>(colCount_)));
    rotate(colWidths_.begin());
    Changed();
}

void TStringGrid::ClearCells()
{
    for (auto& cell : cells_)
        cell = TGridCell{};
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
    return w < 0 ? defaultColWidth_ : w;
}

void TStringGrid::SetColWidth(int32_t col, int32_t width)
{
    if (col < 0 || col >= colCount_)
        throw std::out_of_range("Spalte " + std::to_string(col) + " liegt außerhalb des Gitters");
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
    return col >= Selection.Left && col <= Selection.Right && row >= Selection.Top && row <= Selection.Bottom;
}

void TStringGrid::BeginUpdate()
{
    notifier_.BeginUpdate();
}

void TStringGrid::EndUpdate()
{
    notifier_.EndUpdate(*this);
}

void TStringGrid::Changed()
{
    notifier_.Changed(*this);
}

int32_t TStringGrid::AddChangeListener(TChangeListener listener)
{
    return notifier_.Add(std::move(listener));
}

void TStringGrid::RemoveChangeListener(int32_t id)
{
    notifier_.Remove(id);
}

} // namespace tavlo
