#pragma once
// Printing a long list grid as pictures of a few dozen rows each: the whole
// list as one widget or one picture would outgrow what a window and memory
// allow. The persons lists and the descendant list print this way.

#include <QImage>

#include <cstdint>

class QWidget;

namespace tavlo {

class TStringGrid;
class TStringGridView;

// The widest picture a band may be.
constexpr int32_t MaxGridBandWidth = 32767;

// The grid's width on paper: every column's width plus its line.
int32_t GridBandWidth(const TStringGrid& grid);

// The grid's rows from firstRow on, rows rows of default height, painted by
// the view as on screen over white. Painted in the painter's own 32-bit form
// (24 bits of colour): drawing into a packed 24-bit picture is many times
// slower, and the printing takes the picture as 24 bits per pixel. A null
// image when the band cannot be made.
QImage PaintGridBand(TStringGridView& view, const TStringGrid& grid, int32_t firstRow, int32_t rows);

// Asks for a printer (portrait while the list is narrower than one band is
// high) and prints the grid band by band; tooMany is shown when a band cannot
// be made, the error window when the printer fails. markLastBand tells the
// bitmap printer which band is the last one.
void PrintGridInBands(QWidget* owner, TStringGridView& view, const TStringGrid& grid, int32_t rows,
                      bool markLastBand);

} // namespace tavlo
