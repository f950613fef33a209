// Printing of grids, bitmaps and scroll boxes through the printer layer
// (kernel/printer.h), and the copying of bitmap buttons to another panel.
#pragma once

#include "core/grid_cell_colors.h"
#include "core/string_grid.h"
#include "kernel/printer.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class QPainter;
class QScrollArea;
class QWidget;

namespace tavlo {

// A bitmap that has no readable picture.
class EInvalidGraphic : public std::runtime_error {
public:
    EInvalidGraphic();
};

// The colours, alignment and font style of a grid cell; GetGridCellColors
// (core/grid_cell_colors.h) is one. The state is 0 on paper, forPrint true.
using TGridCellFormatter = std::function<void(const TStringGrid& grid, int32_t col, int32_t row, TGridDrawState state,
                                              bool forPrint, TColor& background, TColor& fontColor,
                                              TGridCellAlignment& alignment, TFontStyles& fontStyle)>;

// Prints the grid over as many pages as it needs: bands of rows, each cut
// into pages of columns, 1 cm margins, every cell framed; each page carries
// the title top left and footerLeft bottom left, and with showPageLabel the
// page label and number top right and footerRight bottom right. Column
// widths and row heights are those of the grid widened to the printed texts;
// the grid itself keeps its sizes. A dry run prints nothing and opens no
// document. fontSize is not used. Returns the number of pages.
int32_t PrintStringGrid(TPrinter& printer, const TStringGrid& grid, int32_t fontSize, const std::string& title,
                        const std::string& footerRight, const std::string& footerLeft, int32_t firstPageNumber,
                        const std::string& pageLabel, bool showPageLabel, bool dryRun,
                        const TGridCellFormatter& formatter);

// The picture as the printer takes it: 24 bits per pixel. A null picture
// raises EInvalidGraphic.
QImage BitmapForPrinting(const QImage& bitmap);

// Prints the bitmap centred on a page, as large as fits below nine tenths of
// the page in both directions, beginning a document when none is open. On
// success the document is ended (finishDocument) or only the page; on
// failure the job is aborted. The steps and any failure go to log.
bool PrintBitMap(const QImage& bitmap, TPrinter& printer, std::vector<std::string>& log, const std::string& title,
                 bool finishDocument);

// Prints the bitmap stretched into rect of the current page; no page or
// document is begun or ended. A failure is shown as a message.
bool PrintBitMapAtPos(const QImage& bitmap, TPrinter& printer, const TRect& rect);

// The first of fileName, then folder/base_1.ext, base_2.ext, ... that names
// no existing file.
std::string FirstFreeFileName(const std::string& fileName);

// Renders the panels of the scroll box page by page, each page as wide as
// the box and as high as the page ratio gives (the printer's, or A4 portrait
// without one), the panel around the box renderWidth wide (0: 1024). Each
// page is smoothed (0 none, 1 soft, 2 strong), then printed with PrintBitMap
// or, without a printer, saved with caption below it as a JPEG under the
// first free name of fileName. Indexes in pageBreaks are logged only: pages
// break where the next panel no longer fits. False when a page failed.
bool PrintScrollBox(QScrollArea& scrollBox, TPrinter* printer, const std::string& fileName,
                    const std::string& caption, const std::vector<int32_t>& pageBreaks, int32_t smoothing,
                    std::vector<std::string>& log, int32_t renderWidth);

// The same for a list that paints its own rows: each row is a panel of the
// given height, painted at (0, y) of a page renderWidth wide (0: 1024).
struct TPrintRows {
    std::vector<int32_t> Heights;
    std::function<void(QPainter& painter, std::size_t row, int32_t y, int32_t width)> Paint;
};
bool PrintScrollBox(const TPrintRows& rows, TPrinter* printer, const std::string& fileName,
                    const std::string& caption, const std::vector<int32_t>& pageBreaks, int32_t smoothing,
                    std::vector<std::string>& log, int32_t renderWidth);

// The smoothing of PrintScrollBox on a 24-bit picture: the picture twice as
// wide and high, then a 3 x 3 mean (1) or a tent filter of radius 1 (2).
QImage SmoothPage(const QImage& page, int32_t smoothing);

// Copies every button of the form that is exactly a TBitBtn (not a derived
// class) and sits on oldParent onto newParent: glyph, tag, bounds, hint,
// click handler and visibility.
void CopyBitBtnsToParent(QWidget* form, QWidget* oldParent, QWidget* newParent);

} // namespace tavlo
