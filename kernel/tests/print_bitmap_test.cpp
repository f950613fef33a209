/*
 * Drives PrintBitMap, BitmapForPrinting and PrintBitMapAtPos against TRecordingPrinter, which
 * keeps pages as images and calls as strings, and once against a Qt printer writing PDF. The
 * checks cover where a picture lands on the page and the log lines of a print. They also cover the
 * calls that open, continue and end a document depending on the last argument. Finally, they show
 * how invalid bitmaps and a failed BeginDoc are logged and abort the job.
 */
#include "kernel/print_services.h"
#include "kernel/tests/print_test_support.h"

#include "core/messages.h"
#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>

#include <algorithm>
#include <string>
#include <vector>

namespace tavlo {
namespace {

QImage Filled(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

bool IsRed(const QColor& c)
{
    // A colour counts as red within these bounds, not only at exactly 255, 0, 0.
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

class PrintBitMapTest : public ::testing::Test {
protected:
    PrintBitMapTest() { EnsureQtApp(); }
    // A portrait A4 page at 100 pixels per inch: 827 x 1169.
    TRecordingPrinter printer_;
    std::vector<std::string> log_;
};

TEST_F(PrintBitMapTest, AWideBitmapIsPrintedJustUnderNinetyPercentCentred)
{
    ASSERT_EQ(printer_.PageWidth(), 827);
    ASSERT_EQ(printer_.PageHeight(), 1169);
    ASSERT_TRUE(PrintBitMap(Filled(200, 100, Qt::red), printer_, log_, "", true));
    ASSERT_EQ(printer_.Pages.size(), 1u);
    const QRect printed = BoundsOf(printer_.Pages[0], printer_.Pages[0].rect(), IsRed);
    // 827 / 1.12 = 738.4 gives the width 738. The borders are (827 - 738) / 2 = 44.5 and (1169 -
    // 370) / 2 = 399.5, kept as 44 and 399.
    EXPECT_EQ(printed, QRect(44, 399, 738, 370));
    EXPECT_LT(printed.width(), 0.9 * 827);
    EXPECT_GT(printed.width(), 0.88 * 827);
    // The bottom margin is 1169 - bottom - 1, here 1169 - 768 - 1 = 400 against a top of 399.
    EXPECT_LE(std::abs((1169 - printed.bottom() - 1) - printed.top()), 1);
    // With the last argument true, the document is begun and ended in one call, with no NewPage or
    // EndPage.
    EXPECT_EQ(printer_.Calls,
              (std::vector<std::string>{"Title=Printing a Picture...", "BeginDoc", "EndDoc"}));
}

TEST_F(PrintBitMapTest, TheLogOfAGoodPrint)
{
    ASSERT_TRUE(PrintBitMap(Filled(200, 100, Qt::red), printer_, log_, "Printing a list...", false));
    ASSERT_GE(log_.size(), 3u);
    // rfind at position 0 is a starts-with test.
    EXPECT_EQ(log_[0].rfind("PrintBitMap : ", 0), 0u);
    EXPECT_EQ(log_[1], "PrintBitMap : Printer.BeginDoc;");
    const std::vector<std::string> firstStep{"PrintBitMap : MulDiv()", "PrintBitMap : DIBWidth = 200",
                                             "PrintBitMap : Printer.PageHeight = 1169",
                                             "PrintBitMap : DIBHeight = 100", "PrintBitMap : DIBWidth = 200",
                                             "PrintBitMap : Printer.PageHeight = 1169",
                                             "PrintBitMap : DIBHeight = 100", "PrintBitMap : Fact = 1"};
    EXPECT_EQ(std::vector<std::string>(log_.begin() + 2, log_.begin() + 2 + firstStep.size()), firstStep);
    // Thirteen turns of the fit, from Fact 1 to 1.12.
    std::vector<std::string> facts;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(facts),
                 [](const std::string& l) { return l.rfind("PrintBitMap : Fact = ", 0) == 0; });
    ASSERT_EQ(facts.size(), 13u);
    EXPECT_EQ(facts.back(), "PrintBitMap : Fact = 1.12");
    EXPECT_EQ(log_[log_.size() - 2], "PrintBitMap : StretchDIBits ");
    EXPECT_EQ(log_.back(), "PrintBitMap : StretchDIBits = Res : 100\r\nDIBWidth : 200\r\nDIBHeight : 100\r\n"
                           "LeftBorder : 44\r\nUpperBorder : 399\r\nPrintWidth : 738\r\nPrintHeight : 370");
    // Only the page is ended: the next picture goes on a page of its own.
    EXPECT_EQ(printer_.Calls.back(), "EndPage");
    // The document is still open from the call above, so this one sets the title again, starts
    // with NewPage and ends the document.
    ASSERT_TRUE(PrintBitMap(Filled(100, 100, Qt::blue), printer_, log_, "Printing a list...", true));
    EXPECT_EQ(printer_.Calls, (std::vector<std::string>{"Title=Printing a list...", "BeginDoc", "EndPage",
                                                        "Title=Printing a list...", "NewPage", "EndDoc"}));
    EXPECT_EQ(printer_.Pages.size(), 2u);
}

TEST_F(PrintBitMapTest, AFailedPrintIsLoggedAndAbortsTheJob)
{
    const struct {
        QImage Bitmap;
        bool FailBeginDoc;
        std::string Logged;
    } cases[] = {
        {QImage(), false, "PrintBitMap : Fehler : Bitmap image is not valid"},
        {QImage(0, 50, QImage::Format_RGB32), false, "PrintBitMap : Fehler : Bitmap image is not valid"},
        {Filled(10, 10, Qt::red), true, "PrintBitMap : Fehler : " + PrintJobFailedText()},
    };
    for (const auto& c : cases) {
        TRecordingPrinter printer;
        printer.FailBeginDoc = c.FailBeginDoc;
        std::vector<std::string> log;
        EXPECT_FALSE(PrintBitMap(c.Bitmap, printer, log, "", true));
        EXPECT_EQ(log.back(), c.Logged);
        EXPECT_FALSE(printer.Printing());
        // The last call is expected to be Abort only where BeginDoc succeeds.
        if (!c.FailBeginDoc) {
            EXPECT_EQ(printer.Calls.back(), "Abort");
        }
    }
}

TEST_F(PrintBitMapTest, InvalidGraphicSaysSo)
{
    try {
        BitmapForPrinting(QImage());
        FAIL() << "no error raised";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
    EXPECT_EQ(BitmapForPrinting(Filled(3, 2, Qt::red)).format(), QImage::Format_RGB888);
}

TEST_F(PrintBitMapTest, AtPosDrawsIntoTheRectangleOfTheOpenPage)
{
    printer_.BeginDoc();
    // The rectangle runs from (100, 200) to (160, 220), so the 30x10 bitmap is stretched to 60x20.
    EXPECT_TRUE(PrintBitMapAtPos(Filled(30, 10, Qt::red), printer_, {100, 200, 160, 220}));
    EXPECT_EQ(BoundsOf(printer_.Pages[0], printer_.Pages[0].rect(), IsRed), QRect(100, 200, 60, 20));
    std::vector<std::string> shown;
    // The sink collects the error text. It is reset right after, before the captured vector goes
    // out of scope.
    SetMessageSink([&](const std::string& text) { shown.push_back(text); });
    EXPECT_FALSE(PrintBitMapAtPos(QImage(), printer_, {0, 0, 10, 10}));
    SetMessageSink({});
    EXPECT_EQ(shown, std::vector<std::string>{"PrintBitMapAtPos - Error : Bitmap image is not valid"});
    // The failed call adds no printer calls, so the page stays open until EndDoc below.
    EXPECT_EQ(printer_.Calls, std::vector<std::string>{"BeginDoc"});
    printer_.EndDoc();
}

TEST_F(PrintBitMapTest, PrintsToARealPrinterInPdfMode)
{
    const QString file = QDir::current().filePath("print_bitmap_smoke.pdf");
    // Any old file is removed first so the check reads this run's output.
    QFile::remove(file);
    QPrinter qprinter;
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(file);
    TQtPrinter printer(qprinter);
    EXPECT_TRUE(PrintBitMap(Filled(200, 100, Qt::red), printer, log_, "", false));
    // The first call leaves the document open and the second ends it, so Printing() is false
    // afterwards.
    EXPECT_TRUE(PrintBitMap(Filled(100, 200, Qt::blue), printer, log_, "", true));
    EXPECT_FALSE(printer.Printing());
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

} // namespace
} // namespace tavlo
