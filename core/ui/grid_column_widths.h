// Widening a grid's columns and default row height so its texts fit.
#pragma once

#include "core/string_grid.h"
#include "core/ui/canvas.h"

#include <cstdint>

namespace tavlo {

// Measures every non-empty text (of row 0 only when firstRowOnly) with the
// canvas's font, times zoom, rounded half to even. A column narrower than a
// text gets the text's width, at most limit, plus 8; the default row height
// grows the same way to the tallest text. With onlyDefaultWidths, columns
// whose width differs from DefaultColWidth are left alone. Nothing shrinks.
// The fourth argument is not used.
void FitGridColumnWidths(TCanvas& canvas, TStringGrid& grid, bool firstRowOnly, bool unused,
                         bool onlyDefaultWidths, int32_t limit, double zoom);

} // namespace tavlo
