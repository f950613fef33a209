/*
 * Chooses the background, font colour, alignment and bold style of a pivot-report cell from its
 * selection state, its place among the fixed rows and columns, and the markers held as objects in
 * column 0 and row 0. Cases are tried in order: a selected cell on screen, then a header cell,
 * then a marked data cell, then a plain one. Header backgrounds alternate per band, and
 * BandedHeaderColor finds the band by walking the header texts up to the cell.
 */
#include "core/grid_cell_colors.h"

namespace tavlo {

namespace {

constexpr TColor SelectedUnfocusedColor = 0xF04040;
constexpr TColor HeaderColor = 0xC0C0C0;
constexpr TColor BandColor = 0xF0F0F0;
constexpr TColor TotalColor = 0xCFCFCF;
constexpr TColor PlainColor = 0xFFFFFF;
constexpr TColor NegativeMarkColor = 0x000000;
constexpr TColor SelectedFontColor = 0xFFFFFF;
constexpr TColor HeaderFontColor = 0x000000;
constexpr TColor PlainFontColor = 0x606060;

// The header colour of the count-th band: each change of the outermost
// header text along the walk switches between the two.
TColor BandedHeaderColor(const TStringGrid& grid, bool alongRow1, int32_t upTo)
{
    // Walks column 0 from row 0 for a row header, or row 1 from column 0 for a column header;
    // empty texts continue the current band. Example: column 0 holding "A", "", "B", "B" gives row
    // 3 the band colour, since the change to "B" at row 2 switched once.
    std::string remembered = alongRow1 ? grid.Cells(0, 1) : grid.Cells(0, 0);
    bool band = false;
    for (int32_t k = 1; k <= upTo; ++k) {
        const std::string& t = alongRow1 ? grid.Cells(k, 1) : grid.Cells(0, k);
        if (!t.empty() && t != remembered) {
            band = !band;
            remembered = t;
        }
    }
    return band ? BandColor : HeaderColor;
}

} // namespace

void GetGridCellColors(const TStringGrid& grid, int32_t col, int32_t row, TGridDrawState state,
                       bool forPrint, TColor& background, TColor& fontColor,
                       TGridCellAlignment& alignment, TFontStyles& fontStyle)
{
    // Only header cells change the centred alignment; each of the four paths below sets the
    // background.
    alignment = TGridCellAlignment::Centred;
    fontColor = PlainFontColor;

    if (!forPrint && (state & gdSelected)) {
        background = grid.Focused ? clHighlight : SelectedUnfocusedColor;
        fontColor = SelectedFontColor;
        fontStyle |= fsBold;
        return;
    }

    const bool inFixedRows = row < grid.FixedRows();
    const bool inFixedCols = col < grid.FixedCols();
    // On paper a cell has no drawing state; its place decides.
    const bool header = (state & gdFixed) || (forPrint && (inFixedRows || inFixedCols));
    if (header) {
        fontColor = HeaderFontColor;
        alignment = TGridCellAlignment::Left;
        if (!inFixedRows)
            background = BandedHeaderColor(grid, false, row); // a row header: down column 0
        else if (!inFixedCols)
            background = BandedHeaderColor(grid, true, col);  // a column header: along row 1
        else
            background = HeaderColor;
        return;
    }

    const TGridCellObject& rowMark = grid.Objects(0, row);
    const TGridCellObject& colMark = grid.Objects(col, 0);
    // A row marker in column 0 or a column marker in row 0 makes a marked data cell; a value above
    // 1 on either marker wins over a negative row marker.
    if (rowMark || colMark) {
        fontColor = HeaderFontColor;
        if (rowMark.MarkerValue() > 1 || colMark.MarkerValue() > 1)
            background = TotalColor;
        else if (rowMark.MarkerValue() < 0)
            background = NegativeMarkColor;
        else
            background = BandColor;
        return;
    }
    background = PlainColor;
}

} // namespace tavlo
