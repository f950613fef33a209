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

    // The canvas of the current page while a document is open; otherwise one
    // at the printer's resolution that only measures. A page ended by
    // EndPage is followed by a new one when the canvas is asked for again.
    TCanvas& Canvas();
    bool Printing() const { return printing_; }
    // The number of the current page of the open document, from 1.
    int32_t PageNumber() const { return pageNumber_; }

    // Throws std::runtime_error when the job cannot be started.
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
    int32_t width_;
    int32_t height_;
    int32_t dpi_;
    QPainter painter_;
};

} // namespace tavlo
