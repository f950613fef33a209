#include "kernel/printer.h"

#include <QPrinter>

#include <cmath>
#include <stdexcept>

namespace tavlo {

namespace {

int DotsPerMeter(int32_t dpi)
{
    return static_cast<int>(std::lround(dpi / 0.0254));
}

} // namespace

TPrinter::~TPrinter() = default;

void TPrinter::MakeMeasureCanvas()
{
    measureImage_ = std::make_unique<QImage>(8, 8, QImage::Format_RGB32);
    measureImage_->setDotsPerMeterX(DotsPerMeter(XDPI()));
    measureImage_->setDotsPerMeterY(DotsPerMeter(YDPI()));
    measurePainter_ = std::make_unique<QPainter>(measureImage_.get());
    canvas_ = std::make_unique<TCanvas>(measurePainter_.get());
}

TCanvas& TPrinter::Canvas()
{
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
    QPainter* painter = DoBeginDoc();
    if (!painter)
        throw std::runtime_error("Printer.BeginDoc");
    canvas_ = std::make_unique<TCanvas>(painter);
    canvas_->SetFont(font);
    canvas_->BrushColor = brush;
    canvas_->BrushClear = clear;
    canvas_->PenColor = pen;
    measurePainter_.reset();
    measureImage_.reset();
    printing_ = true;
    pageEnded_ = false;
    pageNumber_ = 1;
}

void TPrinter::NewPage()
{
    if (!printing_)
        return;
    DoNewPage();
    // Qt gives the page a fresh painter state; the canvas puts its font back.
    canvas_->SetFont(canvas_->Font());
    pageEnded_ = false;
    ++pageNumber_;
}

void TPrinter::EndPage()
{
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
    canvas_.reset();
    DoEndDoc();
    printing_ = false;
    pageEnded_ = false;
    Canvas().SetFont(font);
}

void TPrinter::Abort()
{
    if (!printing_)
        return;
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

QPainter* TQtPrinter::DoBeginDoc()
{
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
    return painter_.begin(&Pages.back()) ? &painter_ : nullptr;
}

QPainter* TRecordingPrinter::DoBeginDoc()
{
    Calls.push_back("BeginDoc");
    if (FailBeginDoc)
        return nullptr;
    return StartPage();
}

void TRecordingPrinter::DoNewPage()
{
    Calls.push_back("NewPage");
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
