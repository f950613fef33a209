#include "core/ui/grid_column_widths.h"

#include "core/parallel_slices.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavlo {

namespace {

using TSize = std::pair<int32_t, int32_t>;

// Whether a cell's text is measured: filled, and not in a column that keeps
// its width.
bool Measured(const TGridStoredCell& cell, const std::vector<char>& keep)
{
    return !cell.Cell.Text.empty() &&
           !(cell.Col >= 0 && static_cast<std::size_t>(cell.Col) < keep.size() && keep[cell.Col]);
}

// Width and height of each distinct text of the cells that can widen a
// column. Tables repeat their texts (places, years, names): each is measured
// once. The texts are parted by their hash into shards, so that a long
// table's texts are gathered and measured on several threads, a shard each.
struct TTextSizes {
    std::vector<std::unordered_map<std::string_view, TSize>> Shards;

    std::size_t ShardOf(std::string_view text) const { return std::hash<std::string_view>()(text) % Shards.size(); }
    // Only reads: several threads may ask at once.
    const TSize& Of(const std::string& text) const { return Shards[ShardOf(text)].at(text); }
};

// The rows are handed to threads in runs of this many.
constexpr std::size_t kRowsPerRun = 2048;

// A table of more texts than a few thousand, on a canvas that may be
// copied onto threads. A canvas that draws on a device of its own (a
// printer) measures alone, and so does one in the application's font
// itself, which every thread would share.
bool MeasureOnThreads(const TCanvas& canvas, const TStringGrid& grid, int32_t lastRow, const std::vector<char>& keep)
{
    if (!canvas.MeasuresOnly() || canvas.Font().Height == 0)
        return false;
    constexpr std::size_t kTextsAlone = 2048;
    std::size_t texts = 0;
    for (int32_t r = 0; r <= lastRow; ++r)
        for (const TGridStoredCell& cell : grid.StoredCells(r))
            if (Measured(cell, keep) && ++texts > kTextsAlone)
                return true;
    return false;
}

TTextSizes MeasureTexts(TCanvas& canvas, const TStringGrid& grid, int32_t lastRow, const std::vector<char>& keep)
{
    TTextSizes sizes;
    if (!MeasureOnThreads(canvas, grid, lastRow, keep)) {
        sizes.Shards.resize(1);
        for (int32_t r = 0; r <= lastRow; ++r)
            for (const TGridStoredCell& cell : grid.StoredCells(r))
                if (Measured(cell, keep))
                    if (auto [it, fresh] = sizes.Shards[0].try_emplace(cell.Cell.Text); fresh)
                        it->second = {canvas.TextWidth(cell.Cell.Text), canvas.TextHeight(cell.Cell.Text)};
        return sizes;
    }
    // A long list's tens of thousands of names and dates: each run of rows
    // sorts its texts into the shards, then each shard is measured with a
    // measuring canvas of its own in the same font (Qt lays text out on any
    // thread with fonts of that thread).
    constexpr std::size_t kShards = 32;
    sizes.Shards.resize(kShards);
    const std::size_t rows = static_cast<std::size_t>(lastRow) + 1;
    std::vector<std::vector<std::vector<std::string_view>>> runTexts(ChunkCount(rows, kRowsPerRun));
    ForEachChunk(rows, kRowsPerRun, [&](std::size_t run, std::size_t from, std::size_t to) {
        std::vector<std::vector<std::string_view>>& shards = runTexts[run];
        shards.resize(kShards);
        for (std::size_t r = from; r < to; ++r)
            for (const TGridStoredCell& cell : grid.StoredCells(static_cast<int32_t>(r)))
                if (Measured(cell, keep))
                    shards[sizes.ShardOf(cell.Cell.Text)].push_back(cell.Cell.Text);
    });
    ForEachChunk(kShards, 1, [&](std::size_t, std::size_t from, std::size_t to) {
        TCanvas own;
        own.SetFont(canvas.Font());
        for (std::size_t shard = from; shard < to; ++shard)
            for (const auto& run : runTexts)
                for (const std::string_view text : run[shard])
                    if (auto [it, fresh] = sizes.Shards[shard].try_emplace(text); fresh) {
                        const std::string copy(text);
                        it->second = {own.TextWidth(copy), own.TextHeight(copy)};
                    }
    });
    return sizes;
}

// What a run of consecutive rows asks of the fit in one pass. A column
// widens at a text only when the text is wider (up to the limit) than every
// text of the column before it in the run, so the run's rising widths are
// all that matter, whatever the column's width before the run.
struct TRowsFit {
    // Per column, the run's rising widths min(width, limit) in row order.
    std::vector<std::vector<int32_t>> Rising;
    bool AnyHeight = false;
    int32_t Height = 0;
    // A second text height, or a cell outside the columns: the one-pass
    // rule does not hold for the table.
    bool Mixed = false;
};

TRowsFit FitOfRows(const TStringGrid& grid, std::size_t from, std::size_t to, const std::vector<char>& keep,
                   int32_t limit, double zoom, const TTextSizes& sizes)
{
    const std::size_t cols = keep.size();
    TRowsFit fit;
    fit.Rising.resize(cols);
    for (std::size_t r = from; r < to; ++r)
        for (const TGridStoredCell& cell : grid.StoredCells(static_cast<int32_t>(r))) {
            if (cell.Cell.Text.empty())
                continue;
            if (cell.Col < 0 || static_cast<std::size_t>(cell.Col) >= cols) {
                fit.Mixed = true;
                return fit;
            }
            const std::size_t c = static_cast<std::size_t>(cell.Col);
            if (keep[c])
                continue;
            const auto& [width, textHeight] = sizes.Of(cell.Cell.Text);
            // nearbyint rounds halves to even under the default rounding mode.
            const auto w = std::min(static_cast<int32_t>(std::nearbyint(width * zoom)), limit);
            const auto h = static_cast<int32_t>(std::nearbyint(textHeight * zoom));
            if (fit.AnyHeight && h != fit.Height) {
                fit.Mixed = true;
                return fit;
            }
            fit.AnyHeight = true;
            fit.Height = h;
            std::vector<int32_t>& rising = fit.Rising[c];
            if (rising.empty() || rising.back() < w)
                rising.push_back(w);
        }
    return fit;
}

// The fit in one pass over the rows as they are stored, for the usual table
// whose texts all have one height (no line breaks), a long table's runs of
// rows on several threads. A column's width follows only its own texts, top
// to bottom, in either pass; the default row height follows every text,
// column by column, which only gives the same where the heights are all
// alike. False (the grid untouched) where they are not, or a cell lies
// outside the columns.
bool FitInRowOrder(TStringGrid& grid, int32_t lastRow, const std::vector<char>& keep, int32_t limit, double zoom,
                   const TTextSizes& sizes)
{
    const std::size_t rows = static_cast<std::size_t>(lastRow) + 1;
    std::vector<TRowsFit> runs(ChunkCount(rows, kRowsPerRun));
    std::atomic<bool> mixed{false};
    ForEachChunk(rows, kRowsPerRun, [&](std::size_t run, std::size_t from, std::size_t to) {
        // A table the rule does not hold for is known by the first run that
        // shows it; the rest need not be looked at.
        if (mixed)
            return;
        runs[run] = FitOfRows(grid, from, to, keep, limit, zoom, sizes);
        if (runs[run].Mixed)
            mixed = true;
    });
    if (mixed)
        return false;
    const std::size_t cols = keep.size();
    std::vector<int32_t> widths(cols);
    for (std::size_t c = 0; c < cols; ++c)
        widths[c] = grid.ColWidths(static_cast<int32_t>(c));
    std::vector<char> widened(cols, 0);
    bool anyHeight = false;
    int32_t height = 0;
    for (const TRowsFit& run : runs) {
        if (run.AnyHeight) {
            if (anyHeight && run.Height != height)
                return false;
            anyHeight = true;
            height = run.Height;
        }
        for (std::size_t c = 0; c < cols; ++c)
            for (const int32_t w : run.Rising[c])
                if (widths[c] < w) {
                    widths[c] = w + 8;
                    widened[c] = 1;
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
    // Whether a column keeps its own width is decided before its first
    // text; only the column itself widens, so the decision is the same
    // taken for every column now.
    const std::size_t cols = static_cast<std::size_t>(std::max(0, grid.ColCount()));
    std::vector<char> keep(cols, 0);
    if (onlyDefaultWidths)
        for (std::size_t c = 0; c < cols; ++c)
            keep[c] = grid.ColWidths(static_cast<int32_t>(c)) != grid.DefaultColWidth() ? 1 : 0;
    const TTextSizes sizes = MeasureTexts(canvas, grid, lastRow, keep);
    if (FitInRowOrder(grid, lastRow, keep, limit, zoom, sizes))
        return;
    // The filled cells column by column, each column top to bottom: only
    // they can widen anything, and a large sparse table has few of them.
    struct TFilled {
        int32_t col, row;
        const std::string* text;
    };
    // Gathered by counting the cells of each column first: a table of a
    // million cells is put in column order without a sort.
    std::vector<std::size_t> start(cols + 1, 0);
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
    // A cell outside the columns is judged by the width the grid gives for
    // it before anything widens, as every column is.
    std::vector<char> skipped(filled.size(), 0);
    if (onlyDefaultWidths)
        for (std::size_t i = 0; i < filled.size(); ++i)
            skipped[i] = i > 0 && filled[i].col == filled[i - 1].col
                             ? skipped[i - 1]
                             : grid.ColWidths(filled[i].col) != grid.DefaultColWidth();
    grid.BeginUpdate();
    for (std::size_t i = 0; i < filled.size(); ++i) {
        if (skipped[i])
            continue;
        const TFilled& f = filled[i];
        const auto& [width, height] = sizes.Of(*f.text);
        // nearbyint rounds halves to even under the default rounding mode.
        auto w = static_cast<int32_t>(std::nearbyint(width * zoom));
        auto h = static_cast<int32_t>(std::nearbyint(height * zoom));
        if (grid.ColWidths(f.col) < w) {
            w = std::min(w, limit);
            if (grid.ColWidths(f.col) < w)
                grid.SetColWidth(f.col, w + 8);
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
