#include "core/ui/grid_column_widths.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavlo {

void FitGridColumnWidths(TCanvas& canvas, TStringGrid& grid, bool firstRowOnly, bool /*unused*/,
                         bool onlyDefaultWidths, int32_t limit, double zoom)
{
    const int32_t lastRow = firstRowOnly ? std::min(0, grid.RowCount() - 1) : grid.RowCount() - 1;
    // Tables repeat their texts (places, years, names): each distinct text
    // is measured once.
    std::unordered_map<std::string, std::pair<int32_t, int32_t>> measured;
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
