// The printing commands of the label window: the shown sheet, the search for
// the sheet with the longest name, and all sheets after a trial print.
#include "reports/books/print_labels_form.h"
#include "reports/books/print_labels_form_widgets.h"

#include "core/rounding.h"
#include "core/text_utils.h"
#include "core/ui/canvas.h"
#include "core/ui/string_grid_view.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>

#include <cmath>

namespace tavlo {

namespace {

using label_window::Tr;

// Shared by both failure paths: a frame file that cannot be read in LoadPrintFrame, and a frame
// that fails to print inside PrintLabelPage.
void ShowCannotLoadBorder()
{
    ShowInfoMessage(Tr("Errors", "ECannotLoadBorder", "Die Datei zu dem gewählten Rahmen kann nicht geladen werden!"));
}

// Logical DPI of the primary screen, rounded and never below 1, so the divisions in BeginLabelJob
// cannot divide by zero; 96 when there is no screen.
int32_t ScreenDpiX()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::max(1, static_cast<int32_t>(std::lround(screen->logicalDotsPerInchX()))) : 96;
}

int32_t ScreenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::max(1, static_cast<int32_t>(std::lround(screen->logicalDotsPerInchY()))) : 96;
}

// True when the cell equals WidestLine. For text containing "\r\n", it is also true when either of
// the first two entries from WidestLineCandidates equals it. Single-line text that differs is
// rejected without splitting.
bool MatchesWidestLine(const std::string& text, const std::string& widest)
{
    if (text == widest)
        return true;
    if (text.find("\r\n") == std::string::npos)
        return false;
    const std::vector<std::string> candidates = WidestLineCandidates(text);
    return candidates[0] == widest || candidates[1] == widest;
}

} // namespace

// Starts the canvas at the label font and its configured size, then lets SearchFontSize try sizes
// through the first lambda. It judges each size with LabelTextsFit over all LabelTexts, using the
// label's width and height in printer dots and the text borders multiplied by the given factors.
void TfrmPrintLabelsForm::FitPrinterFont(TPrinter& printer, int32_t width, int32_t height, int32_t factorX,
                                         int32_t factorY)
{
    TCanvas& canvas = printer.Canvas();
    canvas.SetFont(LabelGridFont());
    canvas.SetFontSize(LabelFont.Size);
    SearchFontSize([&](int32_t n) { canvas.SetFontSize(n); },
                   [&] {
                       return LabelTextsFit(LabelTexts, WidestLine, canvas, TextBorderX * factorX,
                                            TextBorderY * factorY, width, height);
                   });
}

// Walks the template's columns and, inside each, its rows. Empty cells are skipped, so they get no
// frame either. Each filled cell gets the frame picture at its calibrated rect and then its text
// in the inset rect. The first frame that fails to print stops the page and leaves the remaining
// labels unprinted.
bool TfrmPrintLabelsForm::PrintLabelPage(const QImage& frame, TPrinter& printer, int32_t factorX, int32_t factorY)
{
    const TPrinterCaps caps = PrinterCapsOf(printer);
    for (int32_t i = 0; i < Template.CountX; ++i)
        for (int32_t j = 0; j < Template.CountY; ++j) {
            const std::string& text = PreviewGrid.Cells(i, j);
            if (text.empty())
                continue;
            const TRect rect = LabelFrameRect(caps, Scale, Template, i, j);
            if (!PrintBitMapAtPos(frame, printer, rect))
                return false;
            const TRect textRect = LabelTextRect(rect, TextBorderX, TextBorderY, factorX, factorY, Scale);
            TCanvas& canvas = printer.Canvas();
            // BrushClear is set after the frame has been drawn on the same canvas and before the
            // text goes over it.
            canvas.BrushClear = true;
            DrawLabelText(text, canvas, textRect);
        }
    return true;
}

// Reads FrameFileName as BMP. An empty name, a failed load or a null image each show the message
// and leave frame unchanged.
bool TfrmPrintLabelsForm::LoadPrintFrame(QImage& frame)
{
    QImage loaded;
    if (FrameFileName.empty() || !loaded.load(QString::fromStdString(FrameFileName), "BMP") || loaded.isNull()) {
        ShowCannotLoadBorder();
        return false;
    }
    frame = loaded;
    return true;
}

// Title and printable area are set before BeginDoc. The caps are read only after BeginDoc, so they
// belong to the running job. LoadPrinterScale loads this printer's calibration and also rewrites
// the four measured-value edits.
void TfrmPrintLabelsForm::BeginLabelJob(TPrinter& printer, int32_t& factorX, int32_t& factorY)
{
    printer.UsePrintableArea();
    printer.SetTitle("Print Labels...");
    printer.BeginDoc();
    const TPrinterCaps caps = PrinterCapsOf(printer);
    LoadPrinterScale(printer.PrinterName(), caps);
    TCanvas& canvas = printer.Canvas();
    canvas.SetFont(LabelGridFont());
    canvas.SetFontSize(LabelFont.Size);
    // Printer dots per screen pixel. For example, a 600 dpi printer on a 96 dpi screen gives 6.25,
    // which rounds to 6; 300 dpi gives 3.125, which rounds to 3.
    factorX = RoundHalfEven(static_cast<double>(printer.XDPI()) / ScreenDpiX());
    factorY = RoundHalfEven(static_cast<double>(printer.YDPI()) / ScreenDpiY());
    const double dx = caps.DotsPerMmX() * Scale.XScale;
    const double dy = caps.DotsPerMmY() * Scale.YScale;
    // The label size is its millimetres times dots per mm times the calibration scale. The border
    // factor for fitting is doubled and scaled: factor 6 with XScale 1.0 gives 12.
    FitPrinterFont(printer, RoundHalfEven(Template.X * dx), RoundHalfEven(Template.Y * dy),
                   RoundHalfEven(2 * factorX * Scale.XScale), RoundHalfEven(2 * factorY * Scale.YScale));
}

bool TfrmPrintLabelsForm::PrintShownPage(TPrinter& printer)
{
    // The frame is checked before the job starts, so that a missing frame
    // leaves no empty sheet behind.
    QImage frame;
    if (!LoadPrintFrame(frame))
        return false;
    // Stays false unless PrintLabelPage returns.
    bool ok = false;
    try {
        int32_t fx = 1, fy = 1;
        BeginLabelJob(printer, fx, fy);
        ok = PrintLabelPage(frame, printer, fx, fy);
    } catch (const std::exception& e) {
        // The job could not start (no printer, an unwritable PDF file).
        printer.EndDoc();
        ShowInfoMessage(e.what());
        return false;
    }
    // Reached only when no exception occurred, so EndDoc runs exactly once on either path.
    printer.EndDoc();
    if (!ok)
        ShowCannotLoadBorder();
    return ok;
}

// One job for all sheets, with the frame checked before it starts, as in PrintShownPage. With zero
// tabs, the job begins and ends with nothing printed.
bool TfrmPrintLabelsForm::PrintAllPages(TPrinter& printer)
{
    QImage frame;
    if (!LoadPrintFrame(frame))
        return false;
    bool ok = true;
    try {
        int32_t fx = 1, fy = 1;
        BeginLabelJob(printer, fx, fy);
        const int32_t pages = tctPrintItClientClientClient->count();
        tctPrintItClientClientClient->setCurrentIndex(0);
        for (int32_t p = 0; p < pages && ok; ++p) {
            // filling_ is set around the index change so handlers that check it skip the switch.
            // FillPreview is then called directly, and processEvents lets the preview repaint
            // before printing.
            filling_ = true;
            tctPrintItClientClientClient->setCurrentIndex(p);
            filling_ = false;
            FillPreview();
            QCoreApplication::processEvents();
            ok = PrintLabelPage(frame, printer, fx, fy);
            // A new page only between sheets, so the last sheet adds no blank page. After a failed
            // frame the loop stops.
            if (ok && p + 1 < pages)
                printer.NewPage();
        }
    } catch (const std::exception& e) {
        printer.EndDoc();
        ShowInfoMessage(e.what());
        return false;
    }
    printer.EndDoc();
    if (!ok)
        ShowCannotLoadBorder();
    return ok;
}

// A cancelled printer choice does nothing. PrintShownPage shows its own errors, so its result is
// not needed here.
void TfrmPrintLabelsForm::btnPrintItClientClientClientClientBottomPrintClick()
{
    std::unique_ptr<TPrinter> printer = ChoosePrinter(this, false);
    if (!printer)
        return;
    PrintShownPage(*printer);
}

// Shows each sheet in turn and scans its cells, columns first. It stops at the first cell matching
// WidestLine, leaving that sheet shown and the cell selected. Without a match, the last sheet
// stays shown.
void TfrmPrintLabelsForm::btnPrintItClientClientRightSearchBiggestClick()
{
    const int32_t pages = tctPrintItClientClientClient->count();
    for (int32_t p = 0; p < pages; ++p) {
        filling_ = true;
        tctPrintItClientClientClient->setCurrentIndex(p);
        filling_ = false;
        FillPreview();
        QCoreApplication::processEvents();
        for (int32_t col = 0; col < PreviewGrid.ColCount(); ++col)
            for (int32_t row = 0; row < PreviewGrid.RowCount(); ++row)
                if (MatchesWidestLine(PreviewGrid.Cells(col, row), WidestLine)) {
                    stgPrintItClientClientClientClient->SetCurrentCell(col, row);
                    return;
                }
    }
}

// Without a confirmed earlier trial, the code searches for the sheet with the longest name and
// prints it as a trial. A "No" to the trial's result ends everything. If the trial's printer
// choice was cancelled, the question about the result is still asked, and the printer is chosen
// again below.
void TfrmPrintLabelsForm::btnPrintItClientClientRightPrintAllClick()
{
    std::unique_ptr<TPrinter> printer;
    if (ShowMessageDialog(Tr("Confirmation", "TrialBevorePrintAllLabels",
                             "Vor dem Ausdruck aller Daten sollten Sie zumindest einen Probeausdruck mit der Seite mit "
                             "dem längsten Namen machen. Haben Sie dies bereits getan?"),
                          mtConfirmation, mbYesNo) != mrYes) {
        ShowInfoMessage(Tr("Information", "DoTrialPrintingForLabels",
                           "Das Programm sucht nun die Seite mit dem längsten Namen und bereitet den Probedruck vor!"));
        btnPrintItClientClientRightSearchBiggestClick();
        printer = ChoosePrinter(this, false);
        if (printer)
            PrintShownPage(*printer);
        if (ShowMessageDialog(Tr("Confirmation", "TrialPrintOK", "Ist der Probedruck nach Ihren Wünschen?"),
                              mtConfirmation, mbYesNo) != mrYes) {
            ShowInfoMessage(
                Tr("Information", "SetUpSizeAndFont", "Bitte passen Sie Größe und Schrift der Etikettvorlage an."));
            return;
        }
    }
    // The trial page's printer prints the rest; only without a trial is
    // the printer asked for here.
    if (!printer) {
        printer = ChoosePrinter(this, false);
        if (!printer)
            return;
    }
    // The tab count is filled into the %s of the confirmation.
    const std::string pages = std::to_string(tctPrintItClientClientClient->count());
    if (ShowMessageDialog(FillTextTemplate(Tr("Confirmation", "PrintAllNow",
                                              "Das Programm beginnt nun mit dem Ausdruck von %s Seiten."),
                                           {pages}),
                          mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
    PrintAllPages(*printer);
    // Asked whatever PrintAllPages returned. "Yes" closes the window with modal result 4.
    if (ShowMessageDialog(Tr("Confirmation", "BuildTreeAfterPrint",
                             "Es ist empfehlenswert sich zur Orientierung auch eine Baumansicht ausdrucken zu lassen. "
                             "Soll das Programm den Dialog zur Baumansicht nun aufrufen?"),
                          mtConfirmation, mbYesNo) == mrYes)
        done(4);
}

} // namespace tavlo
