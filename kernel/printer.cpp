/*
 * Turns a print job into a canvas that the printing services draw on. TPrinter keeps the job state
 * (printing, page ended, page number) and hands out a canvas: it draws on the job's painter while
 * a document is open, and otherwise on a small measuring image at the printer's resolution.
 * Subclasses supply the device through the Do... steps, which BeginDoc, NewPage, EndPage, EndDoc
 * and Abort call only when the job state allows it. TQtPrinter drives a QPrinter and reports its
 * measures from the page laid out on the minimum margins. TRecordingPrinter paints each page into
 * a white QImage and logs each step in Calls.
 */
#include "kernel/printer.h"

#include "services/nls_support.h"

#include <QPageLayout>
#include <QPrinter>

#include <cmath>
#include <stdexcept>

namespace tavlo {

namespace {

int DotsPerMeter(int32_t dpi)
{
    // 0.0254 metres per inch; at 300 dpi this is 300 / 0.0254 ≈ 11811.02, rounded to 11811 dots
    // per metre.
    return static_cast<int>(std::lround(dpi / 0.0254));
}

int32_t MillimetresOf(int32_t dots, int32_t dpi)
{
    // At 300 dpi, 2480 dots give 2480 * 25.4 / 300 ≈ 209.97, which rounds to 210 mm; a dpi of 0 or
    // less gives 0 instead of dividing by zero.
    return dpi > 0 ? static_cast<int32_t>(std::lround(dots * 25.4 / dpi)) : 0;
}

} // namespace

std::string PrintJobFailedText()
{
    return NLSObject.GetText("Errors", "EPrintJobFailed",
                             "Der Druckauftrag konnte nicht gestartet werden. Bitte prüfen Sie den Drucker "
                             "oder die gewählte PDF-Datei.");
}

const char* const PdfPrinterName = "PDF";

TPrinter::~TPrinter() = default;

int32_t TPrinter::HorzSize() const
{
    return MillimetresOf(HorzRes(), XDPI());
}

int32_t TPrinter::VertSize() const
{
    return MillimetresOf(VertRes(), YDPI());
}

void TPrinter::MakeMeasureCanvas()
{
    // The image is tiny because only its dots per metre matter: text measured through this painter
    // uses the printer's resolution.
    measureImage_ = std::make_unique<QImage>(8, 8, QImage::Format_RGB32);
    measureImage_->setDotsPerMeterX(DotsPerMeter(XDPI()));
    measureImage_->setDotsPerMeterY(DotsPerMeter(YDPI()));
    measurePainter_ = std::make_unique<QPainter>(measureImage_.get());
    canvas_ = std::make_unique<TCanvas>(measurePainter_.get());
}

TCanvas& TPrinter::Canvas()
{
    // A page closed by EndPage is replaced lazily, on the next request for the canvas, so a job
    // ending right after EndPage gets no blank trailing page.
    if (printing_ && pageEnded_)
        NewPage();
    if (!canvas_)
        MakeMeasureCanvas();
    return *canvas_;
}

void TPrinter::BeginDoc()
{
    // What the caller set on the measuring canvas goes on with the job.
    const TCanvas& old = Canvas();
    const TGridFont font = old.Font();
    const TColor brush = old.BrushColor, pen = old.PenColor;
    const bool clear = old.BrushClear;
    // Font and colours are copied before the job starts; if DoBeginDoc fails, the throw leaves the
    // measuring canvas and printing_ unchanged.
    QPainter* painter = DoBeginDoc();
    if (!painter)
        throw std::runtime_error(PrintJobFailedText());
    canvas_ = std::make_unique<TCanvas>(painter);
    canvas_->SetFont(font);
    canvas_->BrushColor = brush;
    canvas_->BrushClear = clear;
    canvas_->PenColor = pen;
    // The old canvas went with the assignment above, then the painter, then the image; the painter
    // must end before the image it paints on is destroyed.
    measurePainter_.reset();
    measureImage_.reset();
    printing_ = true;
    pageEnded_ = false;
    // DoBeginDoc already opened the first page, so counting starts at 1.
    pageNumber_ = 1;
}

void TPrinter::NewPage()
{
    if (!printing_)
        return;
    // DoEndPage is not called here; a page left open by the caller is simply followed by the next
    // one.
    DoNewPage();
    // Qt gives the page a fresh painter state; the canvas puts its font back.
    canvas_->SetFont(canvas_->Font());
    pageEnded_ = false;
    ++pageNumber_;
}

void TPrinter::EndPage()
{
    // A second EndPage on the same page is ignored, so DoEndPage runs once per page.
    if (!printing_ || pageEnded_)
        return;
    DoEndPage();
    pageEnded_ = true;
}

void TPrinter::EndDoc()
{
    if (!printing_)
        return;
    const TGridFont font = canvas_->Font();
    // The canvas drops its painter before DoEndDoc ends it.
    canvas_.reset();
    DoEndDoc();
    printing_ = false;
    pageEnded_ = false;
    // With printing_ now false, Canvas() builds a fresh measuring canvas, which inherits the job's
    // font.
    Canvas().SetFont(font);
}

void TPrinter::Abort()
{
    if (!printing_)
        return;
    // Unlike EndDoc, Abort does not carry the font over to the next measuring canvas.
    canvas_.reset();
    DoAbort();
    printing_ = false;
    pageEnded_ = false;
}

// ---- TQtPrinter -------------------------------------------------------------

TQtPrinter::TQtPrinter(QPrinter& printer) : printer_(printer) {}

TQtPrinter::~TQtPrinter()
{
    if (painter_.isActive())
        painter_.end();
}

std::string TQtPrinter::Title() const
{
    return printer_.docName().toStdString();
}

void TQtPrinter::SetTitle(const std::string& title)
{
    // A running job keeps the name it was started with.
    if (painter_.isActive())
        return;
    printer_.setDocName(QString::fromStdString(title));
}

int32_t TQtPrinter::PageWidth() const
{
    return printer_.width();
}

int32_t TQtPrinter::PageHeight() const
{
    return printer_.height();
}

int32_t TQtPrinter::XDPI() const
{
    return printer_.logicalDpiX();
}

int32_t TQtPrinter::YDPI() const
{
    return printer_.logicalDpiY();
}

namespace {

// The page laid out on the printer's minimum margins: what the printer can
// reach at all.
QPageLayout PrintableLayout(const QPrinter& printer)
{
    QPageLayout layout = printer.pageLayout();
    // Minimum margins make the layout's paint rectangle the whole area the printer can reach.
    layout.setMargins(layout.minimumMargins());
    return layout;
}

} // namespace

std::string TQtPrinter::PrinterName() const
{
    // Output into a file has no printer name of its own; its calibration
    // is kept under one name for every PDF file.
    if (printer_.outputFormat() == QPrinter::PdfFormat)
        return PdfPrinterName;
    return printer_.printerName().toStdString();
}

int32_t TQtPrinter::HorzRes() const
{
    // Pixels at the printer's own resolution; left and top of the same rectangle give the physical
    // offsets below.
    return PrintableLayout(printer_).paintRectPixels(printer_.resolution()).width();
}

int32_t TQtPrinter::VertRes() const
{
    return PrintableLayout(printer_).paintRectPixels(printer_.resolution()).height();
}

int32_t TQtPrinter::HorzSize() const
{
    return static_cast<int32_t>(std::lround(PrintableLayout(printer_).paintRect(QPageLayout::Millimeter).width()));
}

int32_t TQtPrinter::VertSize() const
{
    return static_cast<int32_t>(std::lround(PrintableLayout(printer_).paintRect(QPageLayout::Millimeter).height()));
}

int32_t TQtPrinter::PhysicalOffsetX() const
{
    return PrintableLayout(printer_).paintRectPixels(printer_.resolution()).left();
}

int32_t TQtPrinter::PhysicalOffsetY() const
{
    return PrintableLayout(printer_).paintRectPixels(printer_.resolution()).top();
}

void TQtPrinter::UsePrintableArea()
{
    const QPageLayout layout = printer_.pageLayout();
    // Without full-page mode the painter origin sits at the margin corner; with minimum margins
    // that is the printable area's corner.
    printer_.setFullPage(false);
    printer_.setPageMargins(layout.minimumMargins(), layout.units());
}

QPainter* TQtPrinter::DoBeginDoc()
{
    // A failed begin yields null, which BeginDoc turns into the PrintJobFailedText exception.
    return painter_.begin(&printer_) ? &painter_ : nullptr;
}

void TQtPrinter::DoNewPage()
{
    printer_.newPage();
}

void TQtPrinter::DoEndDoc()
{
    painter_.end();
}

void TQtPrinter::DoAbort()
{
    printer_.abort();
    if (painter_.isActive())
        painter_.end();
}

// ---- TRecordingPrinter ----------------------------------------------------------

TRecordingPrinter::TRecordingPrinter(int32_t dpi)
    : TRecordingPrinter(static_cast<int32_t>(std::lround(210 / 25.4 * dpi)),
                        static_cast<int32_t>(std::lround(297 / 25.4 * dpi)), dpi)
{
}

TRecordingPrinter::TRecordingPrinter(int32_t pageWidth, int32_t pageHeight, int32_t dpi)
    : width_(pageWidth), height_(pageHeight), dpi_(dpi)
{
}

TRecordingPrinter::~TRecordingPrinter()
{
    if (painter_.isActive())
        painter_.end();
}

void TRecordingPrinter::SetDevice(const std::string& name, int32_t horzSizeMm, int32_t vertSizeMm, int32_t offsetX,
                                  int32_t offsetY)
{
    name_ = name;
    horzSize_ = horzSizeMm;
    vertSize_ = vertSizeMm;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
}

int32_t TRecordingPrinter::HorzSize() const
{
    // A device size of 0 or less falls back to the size computed from the page and the resolution.
    return horzSize_ > 0 ? horzSize_ : TPrinter::HorzSize();
}

int32_t TRecordingPrinter::VertSize() const
{
    return vertSize_ > 0 ? vertSize_ : TPrinter::VertSize();
}

void TRecordingPrinter::SetTitle(const std::string& title)
{
    title_ = title;
    Calls.push_back("Title=" + title);
}

QPainter* TRecordingPrinter::StartPage()
{
    QImage page(width_, height_, QImage::Format_RGB32);
    page.setDotsPerMeterX(DotsPerMeter(dpi_));
    page.setDotsPerMeterY(DotsPerMeter(dpi_));
    page.fill(Qt::white);
    Pages.push_back(std::move(page));
    // The painter paints into the vector's last element, so it must be ended before another page
    // is pushed, since growing the vector may move the images.
    return painter_.begin(&Pages.back()) ? &painter_ : nullptr;
}

QPainter* TRecordingPrinter::DoBeginDoc()
{
    Calls.push_back("BeginDoc");
    // "BeginDoc" is logged before failing, so Calls shows the attempt.
    if (FailBeginDoc)
        return nullptr;
    return StartPage();
}

void TRecordingPrinter::DoNewPage()
{
    Calls.push_back("NewPage");
    // Ends the painter before StartPage appends the next image.
    painter_.end();
    StartPage();
}

void TRecordingPrinter::DoEndDoc()
{
    Calls.push_back("EndDoc");
    painter_.end();
}

void TRecordingPrinter::DoAbort()
{
    Calls.push_back("Abort");
    painter_.end();
}

} // namespace tavlo
