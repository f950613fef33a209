// Colours, alignment and font style of a cell of the pivot report's grid,
// the same on screen and on paper.
#pragma once

#include "core/string_grid.h"

#include <cstdint>

namespace tavlo {

// Alignment of a cell's text, numbered as the print formatter reads it.
enum class TGridCellAlignment : int32_t { Left = 0, Centred = 1, Right = 2 };

// The grid's objects in column 0 and row 0 may hold markers: 1 a group
// subtotal row or column, 2 and above totals, negative an inserted label row.
// Selected cells (on screen only) show white bold text on the system
// highlight (grid focused) or 0xF04040; header cells black on 0xC0C0C0,
// banded with 0xF0F0F0 at each change of the outermost header text; marked
// data cells black on 0xCFCFCF (totals), 0x000000 (negative) or 0xF0F0F0;
// other cells 0x606060 on white, centred. On paper (forPrint) a cell counts
// as a header by its place in the fixed rows or columns, whatever the state.
// fontStyle is added to (bold), never cleared.
void GetGridCellColors(const TStringGrid& grid, int32_t col, int32_t row, TGridDrawState state,
                       bool forPrint, TColor& background, TColor& fontColor,
                       TGridCellAlignment& alignment, TFontStyles& fontStyle);

} // namespace tavlo
