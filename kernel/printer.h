// The printer as the printing services see it: a title, the page size and
// resolution in printer pixels, a canvas, and the steps of a print job.
// TQtPrinter prints through a QPrinter the window has set up (its print
// dialog stays with the window); TRecordingPrinter draws every page into an
// image and records the calls, for tests and screenshots.
#pragma once

#include "core/ui/canvas.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace tavlo {

// The program's message when a print job cannot be started (no printer,
// an unwritable PDF file); BeginDoc throws it.
std::string PrintJobFailedText();
// The printer name of output into a PDF file.
extern const char* const PdfPrinterName;

class TPrinter {
public:
    virtual ~TPrinter();

    virtual std::string Title() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The printable page in printer pixels, and pixels per inch.
    virtual int32_t PageWidth() const = 0;
    virtual int32_t PageHeight() const = 0;
    virtual int32_t XDPI() const = 0;
    virtual int32_t YDPI() const = 0;

    // The device's own measures, as calibrated label printing needs them:
    // the printer's name, the printable area in dots (HORZRES, VERTRES) and
    // in whole millimetres (HORZSIZE, VERTSIZE), and the unprintable margin
    // left and top in dots (PHYSICALOFFSETX/Y). The canvas origin is the
    // printable area's corner once UsePrintableArea was called.
    virtual std::string PrinterName() const { return std::string(); }
    virtual int32_t HorzRes() const { return PageWidth(); }
    virtual int32_t VertRes() const { return PageHeight(); }
    virtual int32_t HorzSize() const;
    virtual int32_t VertSize() const;
    virtual int32_t PhysicalOffsetX() const { return 0; }
    virtual int32_t PhysicalOffsetY() const { return 0; }
    // Lays the page out on the whole printable area (the printer's minimum
    // margins); call before BeginDoc.
    virtual void UsePrintableArea() {}

    // The canvas of the current page while a document is open; otherwise one
    // at the printer's resolution that only measures. A page ended by
    // EndPage is followed by a new one when the canvas is asked for again.
    TCanvas& Canvas();
    bool Printing() const { return printing_; }
    // The number of the current page of the open document, from 1.
    int32_t PageNumber() const { return pageNumber_; }

    // Throws std::runtime_error (PrintJobFailedText) when the job cannot be
    // started.
    void BeginDoc();
    void NewPage();
    void EndPage();
    void EndDoc();
    void Abort();

protected:
    // Starts the job and returns the painter of its first page.
    virtual QPainter* DoBeginDoc() = 0;
    virtual void DoNewPage() = 0;
    virtual void DoEndPage() {}
    virtual void DoEndDoc() = 0;
    virtual void DoAbort() = 0;

private:
    void MakeMeasureCanvas();

    bool printing_ = false;
    bool pageEnded_ = false;
    int32_t pageNumber_ = 0;
    std::unique_ptr<TCanvas> canvas_;
    std::unique_ptr<QImage> measureImage_;
    std::unique_ptr<QPainter> measurePainter_;
};

class TQtPrinter : public TPrinter {
public:
    // printer is not owned and must outlive this object.
    explicit TQtPrinter(QPrinter& printer);
    ~TQtPrinter() override;

    std::string Title() const override;
    void SetTitle(const std::string& title) override;
    int32_t PageWidth() const override;
    int32_t PageHeight() const override;
    int32_t XDPI() const override;
    int32_t YDPI() const override;
    std::string PrinterName() const override;
    int32_t HorzRes() const override;
    int32_t VertRes() const override;
    int32_t HorzSize() const override;
    int32_t VertSize() const override;
    int32_t PhysicalOffsetX() const override;
    int32_t PhysicalOffsetY() const override;
    void UsePrintableArea() override;

protected:
    QPainter* DoBeginDoc() override;
    void DoNewPage() override;
    void DoEndDoc() override;
    void DoAbort() override;

private:
    QPrinter& printer_;
    QPainter painter_;
};

class TRecordingPrinter : public TPrinter {
public:
    // A portrait A4 page at dpi pixels per inch.
    explicit TRecordingPrinter(int32_t dpi = 100);
    TRecordingPrinter(int32_t pageWidth, int32_t pageHeight, int32_t dpi);
    ~TRecordingPrinter() override;

    std::string Title() const override { return title_; }
    void SetTitle(const std::string& title) override;
    int32_t PageWidth() const override { return width_; }
    int32_t PageHeight() const override { return height_; }
    int32_t XDPI() const override { return dpi_; }
    int32_t YDPI() const override { return dpi_; }
    std::string PrinterName() const override { return name_; }
    int32_t HorzSize() const override;
    int32_t VertSize() const override;
    int32_t PhysicalOffsetX() const override { return offsetX_; }
    int32_t PhysicalOffsetY() const override { return offsetY_; }
    // The device measures of the printer this one stands for; the page
    // (width x height dots) is its printable area. Sizes 0 follow from the
    // page and the resolution.
    void SetDevice(const std::string& name, int32_t horzSizeMm, int32_t vertSizeMm, int32_t offsetX,
                   int32_t offsetY);

    // Every page of every job, white where nothing was drawn.
    std::vector<QImage> Pages;
    // "Title=...", "BeginDoc", "NewPage", "EndPage", "EndDoc", "Abort".
    std::vector<std::string> Calls;
    // Tests make the start of a job fail.
    bool FailBeginDoc = false;

protected:
    QPainter* DoBeginDoc() override;
    void DoNewPage() override;
    void DoEndPage() override { Calls.push_back("EndPage"); }
    void DoEndDoc() override;
    void DoAbort() override;

private:
    QPainter* StartPage();

    std::string title_;
    std::string name_ = "Recording Printer";
    int32_t horzSize_ = 0;
    int32_t vertSize_ = 0;
    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    int32_t width_;
    int32_t height_;
    int32_t dpi_;
    QPainter painter_;
};

} // namespace tavlo
