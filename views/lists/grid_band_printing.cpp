/*
 * Prints a string grid as a series of bitmap bands, each a fixed number of rows. The grid view
 * paints each band cell by cell into a white image, which then goes to the chosen printer. A band
 * that is too wide or empty, or whose image cannot be made, stops printing with the "too many
 * persons" message. A failed bitmap print shows the collected error lines instead.
 */
#include "views/lists/grid_band_printing.h"

#include "core/string_grid.h"
#include "core/ui/string_grid_view.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "services/error_form.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QPainter>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace tavlo {

int32_t GridBandWidth(const TStringGrid& grid)
{
    int32_t width = 0;
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        width += grid.ColWidths(c) + 1;
    return width;
}

QImage PaintGridBand(TStringGridView& view, const TStringGrid& grid, int32_t firstRow, int32_t rows)
{
    const int32_t rowHeight = grid.DefaultRowHeight();
    const int32_t width = GridBandWidth(grid);
    if (width <= 0 || width > MaxGridBandWidth || rowHeight <= 0 || rows <= 0)
        return {};
    QImage band(width, rowHeight * rows, QImage::Format_RGB32);
    if (band.isNull())
        return {};
    band.fill(Qt::white);
    QPainter painter(&band);
    // The last band is cut at RowCount, and the rest of it stays white; e.g. 45 rows in bands of
    // 20 paint 20, 20 and 5 rows.
    const int32_t end = std::min(firstRow + rows, grid.RowCount());
    for (int32_t r = std::max(firstRow, 0); r < end; ++r) {
        int32_t x = 0;
        for (int32_t c = 0; c < grid.ColCount(); ++c) {
            const int32_t w = grid.ColWidths(c) + 1;
            view.PaintCell(&painter, QRect(x, (r - firstRow) * rowHeight, w, rowHeight), c, r);
            x += w;
        }
    }
    return band;
}

void PrintGridInBands(QWidget* owner, TStringGridView& view, const TStringGrid& grid, int32_t rows,
                      bool markLastBand)
{
    const std::string tooMany =
        NLSObject.GetText("Errors", "ToMuchPersonsInList", "Es sind zu viele Personen in der Auswahl!");
    try {
        const std::unique_ptr<TPrinter> printer =
            ChoosePrinter(owner, !(GridBandWidth(grid) < grid.DefaultRowHeight() * rows));
        if (!printer)
            return;
        std::vector<std::string> lines;
        for (int32_t first = 0; first < grid.RowCount(); first += rows) {
            const QImage band = PaintGridBand(view, grid, first, rows);
            if (band.isNull()) {
                // A document already started is aborted before the message is shown.
                if (printer->Printing())
                    printer->Abort();
                ShowInfoMessage(tooMany);
                return;
            }
            // Only the band that reaches the last row is marked, and only when markLastBand asks
            // for it.
            const bool last = markLastBand && first + rows >= grid.RowCount();
            if (!PrintBitMap(band, *printer, lines, "Printing a list...", last)) {
                ShowErrorReport(lines);
                return;
            }
        }
        if (printer->Printing())
            printer->EndDoc();
    } catch (const std::exception& e) {
        // Exceptions from choosing the printer or printing end up as an info message.
        ShowInfoMessage(e.what());
    }
}

} // namespace tavlo
