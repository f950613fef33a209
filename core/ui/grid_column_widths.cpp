#include "core/ui/grid_column_widths.h"

#include "core/parallel_slices.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavlo {

void FitGridColumnWidths(TCanvas& canvas, TStringGrid& grid, bool firstRowOnly, bool /*unused*/,
                         bool onlyDefaultWidths, int32_t limit, double zoom)
{
    const int32_t lastRow = firstRowOnly ? std::min(0, grid.RowCount() - 1) : grid.RowCount() - 1;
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
    // Whether a column keeps its own width is decided before its first
    // text; only the column itself widens, so the decision is the same
    // taken for every column now.
    std::vector<char> skipped(filled.size(), 0);
    if (onlyDefaultWidths)
        for (std::size_t i = 0; i < filled.size(); ++i)
            skipped[i] = i > 0 && filled[i].col == filled[i - 1].col
                             ? skipped[i - 1]
                             : grid.ColWidths(filled[i].col) != grid.DefaultColWidth();
    // Tables repeat their texts (places, years, names): each distinct text
    // is measured once.
    std::unordered_map<std::string_view, std::size_t> index;
    std::vector<const std::string*> texts;
    std::vector<std::size_t> textOf(filled.size(), 0);
    for (std::size_t i = 0; i < filled.size(); ++i) {
        if (skipped[i])
            continue;
        const auto [it, added] = index.try_emplace(*filled[i].text, texts.size());
        if (added)
            texts.push_back(filled[i].text);
        textOf[i] = it->second;
    }
    index = {};
    std::vector<std::pair<int32_t, int32_t>> measured(texts.size());
    // A long list's tens of thousands of names and dates are measured on
    // several threads, each with a measuring canvas of its own in the same
    // font: Qt lays text out on any thread with fonts of that thread. A
    // canvas that draws on a device of its own (a printer) measures alone,
    // and so does one in the application's font itself, which every thread
    // would share.
    constexpr std::size_t kTextsPerChunk = 2048;
    if (canvas.MeasuresOnly() && canvas.Font().Height != 0 && texts.size() > kTextsPerChunk) {
        ForEachChunk(texts.size(), kTextsPerChunk, [&](std::size_t, std::size_t from, std::size_t to) {
            TCanvas own;
            own.SetFont(canvas.Font());
            for (std::size_t i = from; i < to; ++i)
                measured[i] = {own.TextWidth(*texts[i]), own.TextHeight(*texts[i])};
        });
    } else {
        for (std::size_t i = 0; i < texts.size(); ++i)
            measured[i] = {canvas.TextWidth(*texts[i]), canvas.TextHeight(*texts[i])};
    }
    grid.BeginUpdate();
    for (std::size_t i = 0; i < filled.size(); ++i) {
        if (skipped[i])
            continue;
        const int32_t c = filled[i].col;
        const auto& [width, height] = measured[textOf[i]];
        // nearbyint rounds halves to even under the default rounding mode.
        auto w = static_cast<int32_t>(std::nearbyint(width * zoom));
        auto h = static_cast<int32_t>(std::nearbyint(height * zoom));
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
