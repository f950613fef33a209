/*
 * Turns grids, pictures and scroll-box panels into printed pages or JPEG files through the printer
 * layer. PrintStringGrid measures a copy of the grid into a TPrintLayout, then PrintGridPages
 * walks bands of rows and pages of columns while TGridPrinter draws the cells and the page
 * decorations. The page counter lives in PrintStringGrid and advances each time a page is closed.
 * PrintScrollBox wraps widgets or self-painting rows in a TPanelSource, and ComposePages fills
 * white pages with AddToBitMap, smooths them and hands each one to PrintBitMap or SaveAsJpeg.
 * PrintBitMap begins a document when none is open and ends only the page here, so ComposePages
 * ends any document still open at the end.
 */
#include "kernel/print_services.h"

#include "core/grid_building.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/ui/bit_btn.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/grid_column_widths.h"
#include "services/nls_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QSaveFile>
#include <QScrollArea>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <typeinfo>

namespace tavlo {

// The message is fixed; BitmapForPrinting raises this for a null picture, and PrintBitMap and
// PrintBitMapAtPos catch it as a std::exception and log or show its text.
EInvalidGraphic::EInvalidGraphic() : std::runtime_error("Bitmap image is not valid") {}

namespace {

// Local date and time as day.month.year hours:minutes:seconds, stamped at the start of the
// PrintBitMap and PrintScrollBox logs.
std::string Now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")).toStdString();
}

// The hourglass for the time of a print run.
class TWaitCursor {
public:
    // Pushes the wait cursor onto the application's override stack; the destructor pops it, so an
    // exception leaving PrintStringGrid still restores the cursor.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Copying is deleted because each copy would pop the override cursor once more when destroyed.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// ---- PrintStringGrid --------------------------------------------------------------

// A font height in screen pixels (96 per inch) at the printer's resolution,
// so the printed text keeps the size it has on screen.
TGridFont FontAtResolution(TGridFont font, int32_t dpi)
{
    // A height of 0 is kept as it is; other heights scale and keep their sign. Example: height 12
    // at 600 dpi gives 12 * 600 / 96 = 75.
    if (font.Height != 0)
        font.Height = RoundHalfEven(font.Height * static_cast<double>(dpi) / 96.0);
    return font;
}

// The sizes the grid is printed with: the grid's own, widened to the texts
// as the printer canvas measures them. The texts are measured on a copy, so
// the grid on screen keeps its widths.
struct TPrintLayout {
    std::vector<int64_t> ColLeft; // one more than columns: the last is the right edge
    // Same as ColLeft for rows: RowTop[r] is the top of row r, and RowTop[RowCount] is the bottom
    // of the last row.
    std::vector<int64_t> RowTop;

    TPrintLayout(TCanvas& canvas, const TStringGrid& grid)
    {
        TStringGrid copy;
        CopyGridCells(grid, copy);
        copy.SetDefaultColWidth(grid.DefaultColWidth());
        copy.SetDefaultRowHeight(grid.DefaultRowHeight());
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            copy.SetColWidth(c, grid.ColWidths(c));
        // Every column width is copied, but only row heights that differ from the default; the
        // other rows follow the copy's default row height set above.
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            if (grid.RowHeights(r) != grid.DefaultRowHeight())
                copy.SetRowHeight(r, grid.RowHeights(r));
        // Measures with the canvas's current font, so PrintGridPages must set the printer-scaled
        // font before building the layout; the factor 1.05 and the limit are passed through as
        // they stand.
        FitGridColumnWidths(canvas, copy, false, false, false, std::numeric_limits<int32_t>::max() - 1, 1.05);
        ColLeft.assign(1, 0);
        for (int32_t c = 0; c < copy.ColCount(); ++c)
            ColLeft.push_back(ColLeft.back() + std::max(0, copy.ColWidths(c)));
        RowTop.assign(1, 0);
        for (int32_t r = 0; r < copy.RowCount(); ++r)
            RowTop.push_back(RowTop.back() + std::max(0, copy.RowHeights(r)));
    }
};

TRect MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    // Clamps to half the int32 range, so a later sum or difference of two coordinates still fits
    // in int32. Example: 3,000,000,000 becomes 1,073,741,823.
    auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min() / 2,
                                                        std::numeric_limits<int32_t>::max() / 2));
    };
    return {clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

class TGridPrinter {
public:
    TGridPrinter(TPrinter& printer, const TStringGrid& grid, const TGridCellFormatter& formatter, bool dryRun)
        : printer_(printer), grid_(grid), formatter_(formatter), dryRun_(dryRun)
    {
    }

    // Draws one cell into pageRect in printer pixels and frames it; the font saved at entry is set
    // back after the formatter path, so the next cell again starts with the printer-scaled grid
    // font.
    void DrawCell(int32_t col, int32_t row, const TRect& pageRect)
    {
        TCanvas& canvas = printer_.Canvas();
        const TGridFont font = canvas.Font();
        const std::string& text = grid_.Cells(col, row);
        // The text area is inset 2 pixels from the frame's left and top; its right and bottom
        // edges lie on the frame.
        const TRect textRect{pageRect.Left + 2, pageRect.Top + 2, pageRect.Right, pageRect.Bottom};
        canvas.BrushClear = true;
        const bool fixed = col < grid_.FixedCols() || row < grid_.FixedRows();
        if (formatter_) {
            TColor background = 0xFFFFFF, fontColor = 0x000000;
            TGridCellAlignment alignment = TGridCellAlignment::Left;
            TFontStyles style = font.Style;
            // The formatter starts from a white background, black text, left alignment and the
            // current style, and may overwrite any of them.
            formatter_(grid_, col, row, 0, true, background, fontColor, alignment, style);
            canvas.BrushColor = background;
            canvas.BrushClear = false;
            canvas.FillRect(textRect);
            canvas.BrushClear = true;
            canvas.SetFontColor(fontColor);
            canvas.SetFontStyle(style);
            // Left alignment adds a further 2-pixel inset. Example: textRect from 100 to 300 and a
            // text width of 60: centred x = 100 + (200 - 60) / 2 = 170, right x = 300 - 2 - 60 =
            // 238.
            const int32_t tw = canvas.TextWidth(text);
            int32_t x = textRect.Left + 2;
            if (alignment == TGridCellAlignment::Centred)
                x = textRect.Left + (textRect.Right - textRect.Left - tw) / 2;
            else if (alignment == TGridCellAlignment::Right)
                x = textRect.Right - 2 - tw;
            // The formatter's cells keep their text 2 pixels below the top.
            canvas.TextRect(textRect, x, textRect.Top + 2, text);
            // Undoes the colour and style set for this cell.
            canvas.SetFont(font);
        } else {
            if (fixed) {
                // Cells in the first row or column get one fill colour and other fixed cells
                // another; non-fixed cells stay unfilled.
                canvas.BrushColor = (row == 0 || col == 0) ? 0xC0C0C0 : 0x00FFFF;
                canvas.BrushClear = false;
                canvas.FillRect(pageRect);
                canvas.BrushClear = true;
            }
            // A single line, centred vertically.
            const int32_t th = canvas.TextHeight(text);
            // Example: a textRect 40 high and a text 16 high put the text at top + 12.
            canvas.TextRect(textRect, textRect.Left, textRect.Top + (textRect.Bottom - textRect.Top - th) / 2, text);
        }
        // The frame is drawn last, so the fills do not cover it.
        canvas.PenColor = 0x000000;
        canvas.Rectangle(pageRect);
    }

    // Writes the header and footer of the current page; PrintStringGrid calls it at every page
    // close, with page already holding that page's number. A dry run draws nothing here, but the
    // caller still counts the page.
    void Decorate(int32_t page, const std::string& title, const std::string& footerRight,
                  const std::string& footerLeft, const std::string& pageLabel, bool showPageLabel)
    {
        if (dryRun_)
            return;
        TCanvas& canvas = printer_.Canvas();
        canvas.BrushClear = true;
        const int32_t w = printer_.PageWidth();
        const int32_t h = printer_.PageHeight();
        // The side inset is 1% of the page width. Example: a page 4960 wide gives 49.
        const int32_t inset = w / 100;
        auto put = [&](const std::string& text, int32_t left, int32_t width, int32_t top, int32_t bottom) {
            const int32_t th = canvas.TextHeight(text);
            canvas.TextRect({left, top, left + width, bottom}, left, top + (bottom - top - th) / 2, text);
        };
        // Left-hand texts get a box 1.25 times their measured width. Example: a width of 400 gives
        // 500.
        auto leftWidth = [&](const std::string& text) { return RoundHalfEven(1.25 * canvas.TextWidth(text)); };
        // The header band runs from y = 10 down to the title's height plus 20; the page label is
        // centred in the same band.
        const int32_t topBottom = canvas.TextHeight(title) + 20;
        put(title, inset, leftWidth(title), 10, topBottom);
        if (showPageLabel) {
            const std::string label = pageLabel + std::to_string(page);
            const int32_t tw = canvas.TextWidth(label);
            // The box ends exactly at the page's right edge. Example: w 4960, inset 49 and a label
            // 300 wide give a box from 4611 to 4960.
            put(label, w - inset - tw, inset + tw, 10, topBottom);
        }
        // The footer band runs from the left footer's height plus 20 above the page bottom down to
        // h; footerRight shares this band, so its own height is not used.
        const int32_t bottomTop = h - canvas.TextHeight(footerLeft) - 20;
        put(footerLeft, inset, leftWidth(footerLeft), bottomTop, h);
        if (showPageLabel) {
            const int32_t tw = canvas.TextWidth(footerRight);
            put(footerRight, w - inset - tw, inset + tw, bottomTop, h);
        }
    }

private:
    TPrinter& printer_;
    const TStringGrid& grid_;
    const TGridCellFormatter& formatter_;
    bool dryRun_;
};

// Lays the grid out in bands of rows, each cut into pages of columns, and
// prints its cells unless running dry; closePage finishes a page and starts
// the next.
void PrintGridPages(TPrinter& printer, const TStringGrid& grid, TGridPrinter& out, bool dryRun,
                    const std::function<void()>& closePage)
{
    // Only a real run opens a document; in a dry run closePage also skips NewPage, and the printer
    // is used only for its canvas and its sizes.
    if (!dryRun)
        printer.BeginDoc();
    TCanvas& canvas = printer.Canvas();
    // The font must be set before the layout is built, because the column widths are measured with
    // it.
    canvas.SetFont(FontAtResolution(grid.Font, printer.YDPI()));
    const TPrintLayout layout(canvas, grid);

    // 1 cm: the pixels per inch divided by 2.54.
    const int32_t marginX = RoundHalfEven(printer.XDPI() * 0.39370078740157477);
    const int32_t marginY = RoundHalfEven(printer.YDPI() * 0.39370078740157477);
    const int64_t usableWidth = printer.PageWidth() - 2 * marginX;
    const int64_t usableHeight = printer.PageHeight() - 2 * marginY;
    // bandRow is the first row of the current band and offsetY is its top in layout coordinates;
    // each pass of the outer loop prints one band across all its column pages.
    int32_t bandRow = 0;
    int64_t offsetY = 0;
    for (;;) {
        int64_t offsetX = 0;
        bool overflow = false;
        int32_t nextBandRow = 0;
        int64_t nextOffsetY = 0;
        // Columns are walked left to right, and each column draws every row of the band before the
        // next column, so a column page is complete before the next page is started.
        for (int32_t c = 0; c < grid.ColCount(); ++c) {
            // A column that starts the page stays on it, however wide it is,
            // so no empty page is closed before it.
            if (layout.ColLeft[c + 1] - offsetX > usableWidth && layout.ColLeft[c] > offsetX) {
                closePage();
                offsetX = layout.ColLeft[c];
            }
            for (int32_t r = bandRow; r < grid.RowCount(); ++r) {
                // The band's first row is printed even when taller than the
                // page (clipped there); otherwise the band would never move on.
                if (r > bandRow && layout.RowTop[r + 1] - offsetY > usableHeight) {
                    if (!overflow) {
                        overflow = true;
                        nextBandRow = r;
                        nextOffsetY = layout.RowTop[r];
                    }
                    break;
                }
                // A dry run still walks every row to find the band breaks, so its page count
                // matches a real run.
                if (dryRun)
                    continue;
                // Layout coordinates are shifted by the margins and back by the page offsets;
                // MakeRect clamps them into int32.
                out.DrawCell(c, r,
                             MakeRect(layout.ColLeft[c] + marginX - offsetX, layout.RowTop[r] + marginY - offsetY,
                                      layout.ColLeft[c + 1] + marginX - offsetX,
                                      layout.RowTop[r + 1] + marginY - offsetY));
            }
        }
        // No row overflowed, so this band was the last; its final page stays open for the caller
        // to finish.
        if (!overflow)
            break;
        // The band's last column page is closed before the next band starts over at column 0.
        closePage();
        bandRow = nextBandRow;
        offsetY = nextOffsetY;
    }
}

} // namespace

// Every page close counts, the final one in finish included. Example: firstPageNumber 5 and a grid
// needing three pages close pages 5, 6 and 7; page ends at 8 and 3 is returned.
int32_t PrintStringGrid(TPrinter& printer, const TStringGrid& grid, int32_t /*fontSize*/, const std::string& title,
                        const std::string& footerRight, const std::string& footerLeft, int32_t firstPageNumber,
                        const std::string& pageLabel, bool showPageLabel, bool dryRun,
                        const TGridCellFormatter& formatter)
{
    // Pending events, such as repaints, are handled before the run takes over the thread.
    QCoreApplication::processEvents();
    TWaitCursor wait;
    printer.SetTitle("Printing " + title);
    int32_t page = firstPageNumber;
    TGridPrinter out(printer, grid, formatter, dryRun);
    // Captures page by reference, so each decoration shows the number current at that close.
    auto decorate = [&] { out.Decorate(page, title, footerRight, footerLeft, pageLabel, showPageLabel); };
    // The last page is finished and the document ended also when an error
    // passes through.
    auto finish = [&] {
        decorate();
        ++page;
        // Ends the document only when one is still open.
        if (!dryRun && printer.Printing())
            printer.EndDoc();
    };
    try {
        PrintGridPages(printer, grid, out, dryRun, [&] {
            decorate();
            ++page;
            if (!dryRun)
                printer.NewPage();
        });
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return page - firstPageNumber;
}


// ---- PrintBitMap --------------------------------------------------------------------

QImage BitmapForPrinting(const QImage& bitmap)
{
    // A null image has no pixels to convert; EInvalidGraphic reports that instead.
    if (bitmap.isNull())
        throw EInvalidGraphic();
    // RGB888 gives 24 bits per pixel, the same format NewPage uses for the scroll-box pages.
    return bitmap.convertToFormat(QImage::Format_RGB888);
}

namespace {

// a * b / c rounded, without overflow for picture and page sizes.
int64_t MulDiv(int64_t a, int64_t b, int64_t c)
{
    // Adding c before dividing by 2c rounds halves up for positive values. Example: MulDiv(3, 2,
    // 4) = (12 + 4) / 8 = 2, which is 1.5 rounded.
    return (2 * a * b + c) / (2 * c);
}

std::string FormatFact(double fact)
{
    char buffer[32];
    // %g picks fixed or exponent form with at most six significant digits, which fits in 32 bytes.
    std::snprintf(buffer, sizeof buffer, "%g", fact);
    return buffer;
}

// Draws the picture into rect of the current page; the result is the number
// of picture lines drawn (0 when the printer has no page to draw on).
int32_t StretchToPage(TPrinter& printer, const QImage& dib, const TRect& rect)
{
    TCanvas& canvas = printer.Canvas();
    // Without an active painter there is no page to draw on, so nothing is drawn and 0 reports the
    // failure.
    if (!canvas.Painter() || !canvas.Painter()->isActive())
        return 0;
    canvas.StretchDraw(rect, dib);
    // The picture's height stands for the number of lines drawn.
    return dib.height();
}

} // namespace

// Once past the try, the job is always closed: EndDoc or EndPage on success, and Abort when a
// std::exception was caught or nothing was drawn.
bool PrintBitMap(const QImage& bitmap, TPrinter& printer, std::vector<std::string>& log, const std::string& title,
                 bool finishDocument)
{
    log.push_back("PrintBitMap : " + Now());
    bool ok = false;
    try {
        // An empty title falls back to a fixed one.
        printer.SetTitle(title.empty() ? std::string("Printing a Picture...") : title);
        // An open document is reused, so ComposePages can put several pages into one job.
        if (!printer.Printing())
            printer.BeginDoc();
        log.push_back("PrintBitMap : Printer.BeginDoc;");
        const QImage dib = BitmapForPrinting(bitmap);
        const int64_t dibWidth = dib.width(), dibHeight = dib.height();
        const int64_t pageWidth = printer.PageWidth(), pageHeight = printer.PageHeight();
        auto logSizes = [&] {
            log.push_back("PrintBitMap : DIBWidth = " + std::to_string(dibWidth));
            log.push_back("PrintBitMap : Printer.PageHeight = " + std::to_string(pageHeight));
            log.push_back("PrintBitMap : DIBHeight = " + std::to_string(dibHeight));
        };
        double fact = 1.0;
        int64_t printWidth = 0, printHeight = 0;
        // Each pass fits the picture to the page height, or to the page width when it would be too
        // wide, and then divides by fact. Every pass starts again from the full-page fit, so fact
        // is the total shrink. Example: page 4800 x 6800 and picture 1000 x 1000 fit at 4800 x
        // 4800; the passes stop at fact of about 1.12, at 4286 x 4286, below 4320 x 6120.
        do {
            log.push_back("PrintBitMap : MulDiv()");
            logSizes();
            printWidth = MulDiv(dibWidth, pageHeight, dibHeight);
            if (printWidth < pageWidth) {
                printHeight = pageHeight;
            } else {
                printWidth = pageWidth;
                printHeight = MulDiv(dibHeight, pageWidth, dibWidth);
                logSizes();
            }
            log.push_back("PrintBitMap : Fact = " + FormatFact(fact));
            printWidth = RoundHalfEven(printWidth / fact);
            printHeight = RoundHalfEven(printHeight / fact);
            fact += 0.01;
        } while (!(printWidth < pageWidth - pageWidth / 10 && printHeight < pageHeight - pageHeight / 10));
        // Centres the print. Example: page width 4800 and print width 4286 leave (4800 - 4286) / 2
        // = 257 on the left.
        const int64_t leftBorder = (pageWidth - printWidth) / 2;
        const int64_t upperBorder = (pageHeight - printHeight) / 2;
        log.push_back("PrintBitMap : StretchDIBits ");
        const int32_t res = StretchToPage(
            printer, dib, MakeRect(leftBorder, upperBorder, leftBorder + printWidth, upperBorder + printHeight));
        log.push_back("PrintBitMap : StretchDIBits = Res : " + std::to_string(res) + "\r\nDIBWidth : " +
                      std::to_string(dibWidth) + "\r\nDIBHeight : " + std::to_string(dibHeight) +
                      "\r\nLeftBorder : " + std::to_string(leftBorder) + "\r\nUpperBorder : " +
                      std::to_string(upperBorder) + "\r\nPrintWidth : " + std::to_string(printWidth) +
                      "\r\nPrintHeight : " + std::to_string(printHeight));
        // Success means that lines were drawn; StretchToPage returns 0 when there is no active
        // page.
        ok = res > 0;
        if (!ok)
            log.push_back("PrintBitMap : Fehler = " + NLSObject.GetText("Errors", "ENoPrinterPage",
                                                                         "Keine Druckseite zum Zeichnen"));
    } catch (const std::exception& e) {
        log.push_back(std::string("PrintBitMap : Fehler : ") + e.what());
        ok = false;
    }
    if (ok) {
        if (finishDocument)
            printer.EndDoc();
        else
            printer.EndPage();
    } else {
        printer.Abort();
    }
    return ok;
}

bool PrintBitMapAtPos(const QImage& bitmap, TPrinter& printer, const TRect& rect)
{
    try {
        // Failures that throw nothing, such as having no active page, return false without a
        // message.
        return StretchToPage(printer, BitmapForPrinting(bitmap), rect) > 0;
    } catch (const std::exception& e) {
        ShowMessage(std::string("PrintBitMapAtPos - Error : ") + e.what());
        return false;
    }
}

// ---- PrintScrollBox --------------------------------------------------------------------

std::string FirstFreeFileName(const std::string& fileName)
{
    const QString name = QString::fromStdString(fileName);
    // Example: if report.jpg exists, report_1.jpg is tried, then report_2.jpg, until a name is
    // free; a name without a suffix gets no dot.
    if (!QFileInfo::exists(name))
        return fileName;
    const QFileInfo info(name);
    QString folder = info.path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // completeBaseName keeps inner dots: archive.tar.gz gives the base archive.tar and the
    // extension .gz.
    const QString base = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // There is no upper bound on n; the loop runs until a free name turns up.
    for (int n = 1;; ++n) {
        const QString candidate = folder + base + QStringLiteral("_") + QString::number(n) + ext;
        if (!QFileInfo::exists(candidate))
            return candidate.toStdString();
    }
}

namespace {

// A page image at the screen's 96 pixels per inch, 24 bits per pixel.
QImage NewPage(int32_t width, int32_t height)
{
    // Sizes of zero or below become 1, so the image is never null.
    QImage page(std::max(1, width), std::max(1, height), QImage::Format_RGB888);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    // The page starts white, so any area no panel covers prints blank.
    page.fill(Qt::white);
    return page;
}

// The widgets of the scroll box in their order; panels are painted, the rest
// is skipped but counts for the index.
std::vector<QWidget*> ScrollBoxControls(QScrollArea& box)
{
    std::vector<QWidget*> controls;
    // Only direct children of the content widget are taken, in Qt's child order; nested widgets
    // come along when their parent renders its children. Without a content widget the list is
    // empty.
    if (QWidget* content = box.widget())
        for (QObject* child : content->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                controls.push_back(widget);
    return controls;
}

bool IsPanel(const QWidget* widget)
{
    const std::type_info& type = typeid(*widget);
    // Counts as a panel: any TPanel or subclass of it, and widgets whose dynamic type is exactly
    // QFrame or QWidget; a QFrame subclass such as QLabel does not count.
    return qobject_cast<const TPanel*>(widget) != nullptr || type == typeid(QFrame) || type == typeid(QWidget);
}


// The panel around the scroll box is laid out at the render width for the
// time of the rendering and given back its place afterwards, whatever happens.
// Only the panel is resized, not through its parent's layout, so the window
// around it keeps its size.
class TRenderWidth {
public:
    // The geometry is saved before the resize so that the destructor can restore both position and
    // size.
    TRenderWidth(QWidget* panel, int32_t width) : panel_(panel), geometry_(panel->geometry())
    {
        // Only the width changes; Settle then activates the layouts at once, so the children have
        // their new sizes before rendering starts.
        panel_->resize(width, panel_->height());
        Settle(panel_);
    }
    ~TRenderWidth()
    {
        panel_->setGeometry(geometry_);
        Settle(panel_);
    }
    TRenderWidth(const TRenderWidth&) = delete;
    TRenderWidth& operator=(const TRenderWidth&) = delete;

private:
    // Lays out everything inside the widget now.
    static void Settle(QWidget* widget)
    {
        // activate() runs the pending layout now instead of on a later pass of the event loop, for
        // the widget and every descendant that has a layout.
        if (QLayout* layout = widget->layout())
            layout->activate();
        for (QWidget* child : widget->findChildren<QWidget*>())
            if (QLayout* layout = child->layout())
                layout->activate();
    }

    QWidget* panel_;
    QRect geometry_;
};

// The panels a page is composed of: widgets of a scroll box, or the rows of
// a list that paints itself.
struct TPanelSource {
    // The panel indices run from 0 to Count - 1.
    std::size_t Count = 0;
    // False skips the panel completely: it is neither measured nor painted, and y does not move.
    std::function<bool(std::size_t)> Printable;
    // The height in page pixels; y advances by it after painting.
    std::function<int32_t(std::size_t)> Height;
    // Paints panel i with its top at the given y.
    std::function<void(QPainter&, std::size_t, int32_t)> Paint;
};

// Paints the panels from index start on onto the page below each other; the
// first panel of a page is painted even when it is taller (clipped), a later
// one that does not fit starts the next page. Returns the next start index.
std::size_t AddToBitMap(QImage& page, const TPanelSource& panels, std::size_t start,
                        const std::vector<int32_t>& pageBreaks, std::vector<std::string>& log)
{
    // The painter ends when the function returns, before the page is smoothed, printed or saved.
    QPainter painter(&page);
    int32_t y = 0;
    bool first = true;
    std::size_t i = start;
    for (; i < panels.Count; ++i) {
        // pageBreaks only produces a log line here; it does not break the page.
        if (std::find(pageBreaks.begin(), pageBreaks.end(), static_cast<int32_t>(i)) != pageBreaks.end())
            log.push_back("PrintScrollBox : IsInLongIntArray = true ");
        if (!panels.Printable(i))
            continue;
        const int32_t height = panels.Height(i);
        // Example: with a page 1000 high and panels of 600 and 500, the first is painted at 0, and
        // the second would end at 1100, so it starts the next page. A lone panel 1200 high is
        // still painted and clipped at 1000.
        if (!first && y + height > page.height())
            break;
        try {
            log.push_back("PrintScrollBox, AddToBitMap : lCtrl.PaintTo ");
            panels.Paint(painter, i, y);
            log.push_back("PrintScrollBox, AddToBitMap : lCtrl.PaintTo - OK ");
        } catch (const std::exception& e) {
            // A failed paint is logged and its space is still kept, so later panels keep their
            // places.
            log.push_back(std::string("PrintScrollBox, AddToBitMap : Fehler : ") + e.what());
        }
        y += height;
        first = false;
    }
    // Returns Count once every panel has been handled, which ends the loop in ComposePages.
    return i;
}

// The pages of the panels, pageWidth wide, printed or saved.
bool ComposePages(const TPanelSource& panels, int32_t pageWidth, TPrinter* printer, const std::string& fileName,
                  const std::string& caption, const std::vector<int32_t>& pageBreaks, int32_t smoothing,
                  std::vector<std::string>& log);

uint8_t Tent(int a, int b, int c)
{
    // Weights 1, 2, 1, rounded. Example: Tent(0, 100, 200) = (0 + 200 + 200 + 2) / 4 = 100; the
    // largest result, from three values of 255, is still 255.
    return static_cast<uint8_t>((a + 2 * b + c + 2) / 4);
}

} // namespace

QImage SmoothPage(const QImage& page, int32_t smoothing)
{
    // Any other value returns the page unchanged and not doubled.
    if (smoothing != 1 && smoothing != 2)
        return page;
    // FastTransformation repeats each pixel into a 2 x 2 block, which the filter below then
    // blends.
    QImage big = page.convertToFormat(QImage::Format_RGB888)
                     .scaled(page.width() * 2, page.height() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int w = big.width(), h = big.height();
    if (smoothing == 1) {
        // In place, row by row: rows already smoothed feed the next one.
        for (int y = 2; y <= h - 2; ++y) {
            for (int x = 2; x <= w - 2; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy) {
                        const uchar* line = big.constScanLine(y + dy);
                        for (int dx = -1; dx <= 1; ++dx)
                            sum += line[(x + dx) * 3 + ch];
                    }
                    // The integer mean truncates: nine values that sum to 1000 give 111.
                    big.scanLine(y)[x * 3 + ch] = static_cast<uint8_t>(sum / 9);
                }
            }
        }
        return big;
    }
    // Along the rows, then along the columns; the edges repeat.
    QImage rows = big;
    // Reads from big and writes to rows, so each pixel in this pass sees unfiltered neighbours.
    for (int y = 0; y < h; ++y) {
        const uchar* in = big.constScanLine(y);
        uchar* out = rows.scanLine(y);
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < 3; ++ch)
                out[x * 3 + ch] = Tent(in[std::max(0, x - 1) * 3 + ch], in[x * 3 + ch], in[std::min(w - 1, x + 1) * 3 + ch]);
    }
    QImage result = rows;
    // The column pass reads only the row-filtered copy and writes to result.
    for (int y = 0; y < h; ++y) {
        const uchar* above = rows.constScanLine(std::max(0, y - 1));
        const uchar* here = rows.constScanLine(y);
        const uchar* below = rows.constScanLine(std::min(h - 1, y + 1));
        uchar* out = result.scanLine(y);
        for (int i = 0; i < w * 3; ++i)
            out[i] = Tent(above[i], here[i], below[i]);
    }
    return result;
}

namespace {

// The page with a white strip of 20 pixels below it, the caption centred in it.
QImage WithCaptionStrip(const QImage& page, const std::string& caption)
{
    // The strip is added below the page, so the saved picture is 20 pixels higher than the
    // composed page.
    QImage result = NewPage(page.width(), page.height() + 20);
    QPainter painter(&result);
    painter.drawImage(0, 0, page);
    // Size 10 is in points.
    QFont font(QStringLiteral("MS Sans Serif"), 10);
    // Where that font is missing, the system's sans-serif face stands in.
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, page.height(), page.width(), 20), Qt::AlignCenter, QString::fromStdString(caption));
    return result;
}

void SaveAsJpeg(const QImage& picture, const std::string& fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves no half-written JPEG; the thrown text carries the file name and the device's
    // error string.
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "JPEG", 97) || !file.commit())
        throw std::runtime_error(NLSObject.GetText("Errors", "EPictureNotSaved", "Bild konnte nicht gespeichert werden") + ": " +
                                 fileName + " (" + file.errorString().toStdString() + ")");
}

} // namespace

namespace {

bool ComposePages(const TPanelSource& panels, int32_t pageWidth, TPrinter* printer, const std::string& fileName,
                  const std::string& caption, const std::vector<int32_t>& pageBreaks, int32_t smoothing,
                  std::vector<std::string>& log)
{
    double ratio = 0.70709806157;
    if (printer) {
        log.push_back("PrintScrollBox : Printer.PageWidth = " + std::to_string(printer->PageWidth()));
        log.push_back("PrintScrollBox : Printer.PageHeight = " + std::to_string(printer->PageHeight()));
        // Width over height. Example: a page of 4960 x 7016 gives about 0.707.
        ratio = static_cast<double>(printer->PageWidth()) / printer->PageHeight();
        log.push_back("PrintScrollBox : WidthDivHeigthPRN = " + FormatFact(ratio));
    }
    bool result = true;
    std::size_t start = 0;
    // Each pass moves start forward by at least one, because the first printable panel of a page
    // is always painted, so the loop ends. With no panels, one blank page is still made.
    do {
        log.push_back("PrintScrollBox : BitMap := TBitMap.Create;");
        // Removing 20 means that a saved page together with its 20-pixel caption strip keeps the
        // page ratio. Example: width 1024 at the default ratio gives 1448 - 20 = 1428.
        const int32_t pageHeight = RoundHalfEven(pageWidth / ratio) - 20;
        QImage page = NewPage(pageWidth, pageHeight);
        log.push_back("PrintScrollBox : BitMap.Width = " + std::to_string(page.width()));
        log.push_back("PrintScrollBox : BitMap.Height = " + std::to_string(page.height()));
        log.push_back("PrintScrollBox : BitMap.PixelFormat = pf24bit");
        start = AddToBitMap(page, panels, start, pageBreaks, log);
        if (smoothing == 1)
            log.push_back("PrintScrollBox : Sanftes Weichzeichnen ");
        else if (smoothing == 2)
            log.push_back("PrintScrollBox : Starkes Weichzeichnen ");
        else
            log.push_back("PrintScrollBox : Kein Weichzeichnen ");
        // The smoothed page for levels 1 and 2 is twice as wide and high; PrintBitMap scales it to
        // the paper anyway.
        page = SmoothPage(page, smoothing);
        if (printer) {
            log.push_back("PrintScrollBox : Vor if PrintBitMap() ");
            // PrintBitMap begins the document with the first page and then ends only each page; a
            // failure there aborts the job and stops the loop.
            if (!PrintBitMap(page, *printer, log, std::string(), false)) {
                log.push_back("PrintScrollBox : PrintBitMap() = False ");
                result = false;
                break;
            }
        } else if (!fileName.empty()) {
            log.push_back("PrintScrollBox : Vor BitMap.SaveToFile()");
            // The free name is looked up for each page, so after the first page is saved under
            // fileName the next gets the _1 suffix. A failed save throws out of the loop to
            // PrintScrollBox, which logs it.
            SaveAsJpeg(WithCaptionStrip(page, caption), FirstFreeFileName(fileName));
        }
    } while (start < panels.Count);
    // Ends the document that PrintBitMap left open with EndPage.
    if (printer && printer->Printing())
        printer->EndDoc();
    return result;
}

} // namespace

bool PrintScrollBox(QScrollArea& scrollBox, TPrinter* printer, const std::string& fileName,
                    const std::string& caption, const std::vector<int32_t>& pageBreaks, int32_t smoothing,
                    std::vector<std::string>& log, int32_t renderWidth)
{
    log.push_back("PrintScrollBox : " + Now());
    bool result = true;
    // The parent of the scroll box is resized for rendering; a box without a parent is resized
    // itself.
    QWidget* panel = scrollBox.parentWidget() ? scrollBox.parentWidget() : &scrollBox;
    try {
        // The guard restores the panel's geometry when the try block ends, before any failure is
        // logged.
        const TRenderWidth width(panel, renderWidth == 0 ? 1024 : renderWidth);
        const std::vector<QWidget*> controls = ScrollBoxControls(scrollBox);
        TPanelSource panels;
        panels.Count = controls.size();
        // The lambdas hold controls by reference; ComposePages runs inside this block, so the
        // vector outlives every call.
        panels.Printable = [&](std::size_t i) { return IsPanel(controls[i]) && !controls[i]->isHidden(); };
        panels.Height = [&](std::size_t i) { return controls[i]->height(); };
        // render paints the widget's background and its children with the widget's top-left at (0,
        // y) on the page.
        panels.Paint = [&](QPainter& painter, std::size_t i, int32_t y) {
            controls[i]->render(&painter, QPoint(0, y), QRegion(),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
        };
        // Pages are as wide as the box's viewport after the resize, not renderWidth itself.
        result = ComposePages(panels, scrollBox.viewport()->width(), printer, fileName, caption, pageBreaks,
                              smoothing, log);
    } catch (const std::exception& e) {
        log.push_back(std::string("PrintScrollBox : Fehler : ") + e.what());
        result = false;
    }
    return result;
}

bool PrintScrollBox(const TPrintRows& rows, TPrinter* printer, const std::string& fileName,
                    const std::string& caption, const std::vector<int32_t>& pageBreaks, int32_t smoothing,
                    std::vector<std::string>& log, int32_t renderWidth)
{
    log.push_back("PrintScrollBox : " + Now());
    bool result = true;
    try {
        TPanelSource panels;
        // Every row counts as printable, and each row's height comes straight from Heights.
        panels.Count = rows.Heights.size();
        panels.Printable = [&](std::size_t) { return true; };
        panels.Height = [&](std::size_t i) { return rows.Heights[i]; };
        const int32_t width = renderWidth == 0 ? 1024 : renderWidth;
        // The page width is also passed to each row's Paint, so rows can fill the page.
        panels.Paint = [&](QPainter& painter, std::size_t i, int32_t y) { rows.Paint(painter, i, y, width); };
        result = ComposePages(panels, width, printer, fileName, caption, pageBreaks, smoothing, log);
    } catch (const std::exception& e) {
        log.push_back(std::string("PrintScrollBox : Fehler : ") + e.what());
        result = false;
    }
    return result;
}

// ---- CopyBitBtnsToParent ------------------------------------------------------------------

void CopyBitBtnsToParent(QWidget* form, QWidget* oldParent, QWidget* newParent)
{
    // Any null argument makes this a no-op.
    if (!form || !oldParent || !newParent)
        return;
    // findChildren searches the whole tree under form; the parent check keeps only the buttons
    // sitting directly on oldParent.
    for (TBitBtn* button : form->findChildren<TBitBtn*>()) {
        if (typeid(*button) != typeid(TBitBtn) || button->parentWidget() != oldParent)
            continue;
        // newParent takes ownership of the copy through Qt's parent-child tree; the original
        // button stays where it was.
        auto* copy = new TBitBtn(newParent);
        copy->SetGlyph(button->Glyph());
        copy->Tag = button->Tag;
        copy->setGeometry(button->geometry());
        copy->setToolTip(button->toolTip());
        // The click handler is copied, so both buttons run the same handler.
        copy->OnClick = button->OnClick;
        copy->setHidden(button->isHidden());
    }
}

} // namespace tavlo
