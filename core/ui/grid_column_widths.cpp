#include "core/ui/grid_column_widths.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavlo {

namespace {

using TMeasured = std::unordered_map<std::string, std::pair<int32_t, int32_t>>;

// The fit in one pass over the rows as they are stored, for the usual table
// whose texts all have one height (no line breaks). A column's width follows
// only its own texts, top to bottom, in either pass; the default row height
// follows every text, column by column, which only gives the same where the
// heights are all alike. False (the grid untouched) where they are not, or a
// cell lies outside the columns.
bool FitInRowOrder(TCanvas& canvas, TStringGrid& grid, int32_t lastRow, bool onlyDefaultWidths, int32_t limit,
                   double zoom, TMeasured& measured)
{
    const std::size_t cols = static_cast<std::size_t>(std::max(0, grid.ColCount()));
    std::vector<int32_t> widths(cols);
    std::vector<char> keep(cols, 0);
    for (std::size_t c = 0; c < cols; ++c) {
        widths[c] = grid.ColWidths(static_cast<int32_t>(c));
        // Whether a column keeps its own width does not change while fitting.
        keep[c] = onlyDefaultWidths && widths[c] != grid.DefaultColWidth() ? 1 : 0;
    }
    std::vector<char> widened(cols, 0);
    bool anyHeight = false;
    int32_t height = 0;
    for (int32_t r = 0; r <= lastRow; ++r)
        for (const TGridStoredCell& cell : grid.StoredCells(r)) {
            if (cell.Cell.Text.empty())
                continue;
            if (cell.Col < 0 || static_cast<std::size_t>(cell.Col) >= cols)
                return false;
            const std::size_t c = static_cast<std::size_t>(cell.Col);
            if (keep[c])
                continue;
            auto [it, added] = measured.try_emplace(cell.Cell.Text);
            if (added)
                it->second = {canvas.TextWidth(cell.Cell.Text), canvas.TextHeight(cell.Cell.Text)};
            // nearbyint rounds halves to even under the default rounding mode.
            auto w = static_cast<int32_t>(std::nearbyint(it->second.first * zoom));
            const auto h = static_cast<int32_t>(std::nearbyint(it->second.second * zoom));
            if (anyHeight && h != height)
                return false;
            anyHeight = true;
            height = h;
            if (widths[c] < w) {
                w = std::min(w, limit);
                if (widths[c] < w) {
                    widths[c] = w + 8;
                    widened[c] = 1;
                }
            }
        }
    grid.BeginUpdate();
    for (std::size_t c = 0; c < cols; ++c)
        if (widened[c])
            grid.SetColWidth(static_cast<int32_t>(c), widths[c]);
    // One height: the rule gives after its first text what it gives after
    // all of them.
    if (anyHeight && grid.DefaultRowHeight() < height) {
        const int32_t h = std::min(height, limit);
        if (grid.DefaultRowHeight() < h)
            grid.SetDefaultRowHeight(h + 8);
    }
    grid.EndUpdate();
    return true;
}

} // namespace

void FitGridColumnWidths(TCanvas& canvas, TStringGrid& grid, bool firstRowOnly, bool /*unused*/,
                         bool onlyDefaultWidths, int32_t limit, double zoom)
{
    const int32_t lastRow = firstRowOnly ? std::min(0, grid.RowCount() - 1) : grid.RowCount() - 1;
    // Tables repeat their texts (places, years, names): each distinct text
    // is measured once.
    TMeasured measured;
    if (FitInRowOrder(canvas, grid, lastRow, onlyDefaultWidths, limit, zoom, measured))
        return;
    // The filled cells column by column, each column top to bottom: only
    // they can widen anything, and a large sparse table has few of them.
    struct TFilled {
        int32_t col, row;
        const std::string* text;
    };
    // Gathered by counting the cells of each column first: a table of a
    // million cells is put in column order without a sort.
    std::vector<std::size_t> start(static_cast<std::size_t>(std::max(0, grid.ColCount())) + 1, 0);
    const auto inColumns = [&](int32_t col) { return col >= 0 && col < grid.ColCount(); };
    std::size_t outside = 0;
    for (int32_t r = 0; r <= lastRow; ++r)
        for (const TGridStoredCell& cell : grid.StoredCells(r))
            if (!cell.Cell.Text.empty()) {
                if (inColumns(cell.Col))
                    ++start[static_cast<std::size_t>(cell.Col) + 1];
                else
                    ++outside;
            }
    std::vector<TFilled> filled;
    if (outside == 0) {
        for (std::size_t c = 1; c < start.size(); ++c)
            start[c] += start[c - 1];
        filled.resize(start.back());
        for (int32_t r = 0; r <= lastRow; ++r)
            for (const TGridStoredCell& cell : grid.StoredCells(r))
                if (!cell.Cell.Text.empty())
                    filled[start[static_cast<std::size_t>(cell.Col)]++] = {cell.Col, r, &cell.Cell.Text};
    } else {
        for (int32_t r = 0; r <= lastRow; ++r)
            for (const TGridStoredCell& cell : grid.StoredCells(r))
                if (!cell.Cell.Text.empty())
                    filled.push_back({cell.Col, r, &cell.Cell.Text});
        std::stable_sort(filled.begin(), filled.end(),
                         [](const TFilled& a, const TFilled& b) { return a.col < b.col; });
    }
    grid.BeginUpdate();
    int32_t column = -1;
    bool skipColumn = false;
    for (const TFilled& f : filled) {
        const int32_t c = f.col;
        // Whether a column keeps its own width is decided before its first text.
        if (c != column) {
            column = c;
            skipColumn = onlyDefaultWidths && grid.ColWidths(c) != grid.DefaultColWidth();
        }
        if (skipColumn)
            continue;
        const std::string& t = *f.text;
        auto [it, added] = measured.try_emplace(t);
        if (added)
            it->second = {canvas.TextWidth(t), canvas.TextHeight(t)};
        // nearbyint rounds halves to even under the default rounding mode.
        auto w = static_cast<int32_t>(std::nearbyint(it->second.first * zoom));
        auto h = static_cast<int32_t>(std::nearbyint(it->second.second * zoom));
        if (grid.ColWidths(c) < w) {
            w = std::min(w, limit);
            if (grid.ColWidths(c) < w)
                grid.SetColWidth(c, w + 8);
        }
        if (grid.DefaultRowHeight() < h) {
            h = std::min(h, limit);
            if (grid.DefaultRowHeight() < h)
                grid.SetDefaultRowHeight(h + 8);
        }
    }
    grid.EndUpdate();
}

} // namespace tavlo
