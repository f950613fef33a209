#include "core/ui/grid_column_widths.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

namespace tavlo {

void FitGridColumnWidths(TCanvas& canvas, TStringGrid& grid, bool firstRowOnly, bool /*unused*/,
                         bool onlyDefaultWidths, int32_t limit, double zoom)
{
    const int32_t lastRow = firstRowOnly ? std::min(0, grid.RowCount() - 1) : grid.RowCount() - 1;
    // Tables repeat their texts (places, years, names): each distinct text
    // is measured once.
    std::unordered_map<std::string, std::pair<int32_t, int32_t>> measured;
    grid.BeginUpdate();
    for (int32_t c = 0; c < grid.ColCount(); ++c) {
        if (onlyDefaultWidths && grid.ColWidths(c) != grid.DefaultColWidth())
            continue;
        for (int32_t r = 0; r <= lastRow; ++r) {
            const std::string& t = grid.Cells(c, r);
            if (t.empty())
                continue;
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
    }
    grid.EndUpdate();
}

} // namespace tavlo
