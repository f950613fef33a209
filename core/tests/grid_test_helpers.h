// Small grids for the grid tests, written as rows of texts.
#pragma once

#include "core/string_grid.h"

#include <string>
#include <vector>

namespace tavlo {

using TGridRows = std::vector<std::vector<std::string>>;

// A grid holding exactly these rows (column count: the widest row), with
// the given fixed counts.
inline void FillGrid(TStringGrid& g, const TGridRows& rows, int32_t fixedRows = 0, int32_t fixedCols = 0)
{
    std::size_t cols = 0;
    for (const auto& r : rows)
        cols = std::max(cols, r.size());
    g.SetRowCount(static_cast<int32_t>(rows.size()));
    g.SetColCount(static_cast<int32_t>(cols));
    g.ClearCells();
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r), rows[r][c]);
    g.SetFixedRows(fixedRows);
    g.SetFixedCols(fixedCols);
}

inline TGridRows GridTexts(const TStringGrid& g)
{
    TGridRows rows(static_cast<std::size_t>(g.RowCount()));
    for (int32_t r = 0; r < g.RowCount(); ++r)
        for (int32_t c = 0; c < g.ColCount(); ++c)
            rows[static_cast<std::size_t>(r)].push_back(g.Cells(c, r));
    return rows;
}

inline std::vector<std::string> ColumnTexts(const TStringGrid& g, int32_t col)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < g.RowCount(); ++r)
        out.push_back(g.Cells(col, r));
    return out;
}

} // namespace tavlo
