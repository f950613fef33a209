#include "kernel/print_services.h"
#include "kernel/tests/print_test_support.h"

#include "core/grid_cell_colors.h"
#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>

#include <string>
#include <tuple>
#include <vector>

namespace tavlo {
namespace {

class PrintStringGridTest : public ::testing::Test {
protected:
    PrintStringGridTest() { EnsureQtApp(); }

    // cols x rows cells named "c/r", the first row and column fixed.
    static void Fill(TStringGrid& grid, int32_t cols, int32_t rows, int32_t colWidth, int32_t rowHeight)
    {
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        grid.SetDefaultColWidth(colWidth);
        grid.SetDefaultRowHeight(rowHeight);
        grid.Font.Height = -12;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                grid.SetCell(c, r, QStringLiteral("%1/%2").arg(c).arg(r).toStdString());
    }

    int32_t Print(TPrinter& printer, const TStringGrid& grid, bool dryRun, const TGridCellFormatter& formatter = {})
    {
        return PrintStringGrid(printer, grid, 10, "Personenliste", "Seitenende", "12.12.2026 21:40", 1, "Seite ",
                               true, dryRun, formatter);
    }
};

// At 100 pixels per inch the margins are 39 pixels: 522 x 722 pixels of a
// 600 x 800 page are printed on.
TEST_F(PrintStringGridTest, ThreePagesWideAndTwoBandsHigh)
{
    TStringGrid grid;
    Fill(grid, 6, 12, 250, 100);
    TRecordingPrinter printer(600, 800, 100);
    std::vector<std::tuple<int32_t, int32_t, int32_t>> printed; // page, column, row
    const TGridCellFormatter record = [&](const TStringGrid&, int32_t col, int32_t row, TGridDrawState state,
                                          bool forPrint, TColor& bg, TColor& fg, TGridCellAlignment& align,
                                          TFontStyles&) {
        EXPECT_EQ(state, 0u);
        EXPECT_TRUE(forPrint);
        printed.emplace_back(printer.PageNumber(), col, row);
        bg = 0xFFFFFF;
        fg = 0;
        align = TGridCellAlignment::Left;
    };

    TRecordingPrinter dry(600, 800, 100);
    EXPECT_EQ(Print(dry, grid, true, record), 6);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(dry.Pages.empty());
    EXPECT_EQ(dry.Calls, std::vector<std::string>{"Title=Printing Personenliste"});

    EXPECT_EQ(Print(printer, grid, false, record), 6);
    ASSERT_EQ(printer.Pages.size(), 6u);
    const std::vector<std::string> calls{"Title=Printing Personenliste", "BeginDoc", "NewPage", "NewPage",
                                         "NewPage", "NewPage", "NewPage", "EndDoc"};
    EXPECT_EQ(printer.Calls, calls);
    // Columns 0-1, 2-3 and 4-5 on pages 1 to 3 for rows 0 to 6, then on 4 to 6 for rows 7 to 11.
    ASSERT_EQ(printed.size(), 72u);
    for (const auto& [page, col, row] : printed) {
        const int32_t expected = col / 2 + 1 + (row >= 7 ? 3 : 0);
        EXPECT_EQ(page, expected) << col << "/" << row;
    }
}

TEST_F(PrintStringGridTest, AOnePageGridCarriesTitlePageLabelAndFooters)
{
    TStringGrid grid;
    Fill(grid, 3, 4, 80, 30);
    TRecordingPrinter printer(600, 800, 100);
    EXPECT_EQ(Print(printer, grid, false), 1);
    ASSERT_EQ(printer.Pages.size(), 1u);
    const QImage& page = printer.Pages[0];
    EXPECT_TRUE(SaveScreenshot(page, "print_grid_page.png"));
    // Title top left, page label top right, footers at the bottom corners.
    EXPECT_TRUE(DarkBounds(page, {0, 0, 300, 38}).isValid());
    EXPECT_TRUE(DarkBounds(page, {400, 0, 200, 38}).isValid());
    EXPECT_TRUE(DarkBounds(page, {0, 740, 300, 60}).isValid());
    EXPECT_TRUE(DarkBounds(page, {400, 740, 200, 60}).isValid());
    // The corner cell is silver, framed in black, at the margins.
    EXPECT_EQ(page.pixelColor(39, 39), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(44, 60), QColor(0xC0, 0xC0, 0xC0));
    // A data cell is white.
    EXPECT_EQ(page.pixelColor(39 + 90, 39 + 40), QColor(Qt::white));

    // Without the page label only the title and the left footer.
    TRecordingPrinter plain(600, 800, 100);
    EXPECT_EQ(PrintStringGrid(plain, grid, 10, "Liste", "Seitenende", "links", 1, "Seite ", false, false, {}), 1);
    EXPECT_FALSE(DarkBounds(plain.Pages[0], {400, 0, 200, 38}).isValid());
    EXPECT_FALSE(DarkBounds(plain.Pages[0], {400, 740, 200, 60}).isValid());
    EXPECT_TRUE(DarkBounds(plain.Pages[0], {0, 740, 300, 60}).isValid());
}

TEST_F(PrintStringGridTest, FixedCellsBeyondTheFirstRowAndColumnAreYellow)
{
    TStringGrid grid;
    Fill(grid, 3, 4, 80, 30);
    grid.SetFixedRows(2);
    TRecordingPrinter printer(600, 800, 100);
    Print(printer, grid, false);
    // Cell (1, 1): a fixed cell outside row and column 0.
    EXPECT_EQ(printer.Pages[0].pixelColor(39 + 80 + 70, 39 + 30 + 26), QColor(Qt::yellow));
}

TEST_F(PrintStringGridTest, TheShownGridKeepsItsSizes)
{
    TStringGrid grid;
    Fill(grid, 4, 3, 20, 10);
    grid.SetCell(2, 1, "Ein langer Text");
    grid.SetColWidth(3, 33);
    TRecordingPrinter printer(1200, 800, 300);
    EXPECT_EQ(Print(printer, grid, false), 1);
    EXPECT_EQ(grid.ColWidths(0), 20);
    EXPECT_EQ(grid.ColWidths(2), 20);
    EXPECT_EQ(grid.ColWidths(3), 33);
    EXPECT_EQ(grid.DefaultRowHeight(), 10);
    // On paper the long text got its room: the frame of column 2 ends far right.
    const QRect dark = DarkBounds(printer.Pages[0], {118, 118, 482, 100});
    EXPECT_GT(dark.right(), 400);
}

TEST_F(PrintStringGridTest, ARowTallerThanThePageEndsAndTheRunGoesOn)
{
    TStringGrid grid;
    Fill(grid, 2, 3, 100, 30);
    grid.SetRowHeight(1, 2000);
    TRecordingPrinter dry(600, 800, 100);
    // Row 0 and the tall row 1 (clipped) and row 2 each on a page of their own.
    EXPECT_EQ(Print(dry, grid, true), 3);
    TRecordingPrinter printer(600, 800, 100);
    EXPECT_EQ(Print(printer, grid, false), 3);
}

TEST_F(PrintStringGridTest, APivotGridPrintsCentredCellsCentredAndHeadersInHeaderColours)
{
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetDefaultColWidth(120);
    grid.SetDefaultRowHeight(30);
    grid.Font.Height = -12;
    const char* cells[3][3] = {{"Ort", "1900", "1950"}, {"Bonn", "8", "12"}, {"Köln", "3", "1"}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            grid.SetCell(c, r, cells[r][c]);
    TRecordingPrinter printer(600, 800, 100);
    Print(printer, grid, false, GetGridCellColors);
    const QImage& page = printer.Pages[0];
    EXPECT_TRUE(SaveScreenshot(page, "print_pivot_page.png"));
    // Header cells in the header colours (banded at each change of the
    // outermost header), the corner in silver.
    const auto isHeaderColour = [](const QColor& c) { return c == QColor(0xC0, 0xC0, 0xC0) || c == QColor(0xF0, 0xF0, 0xF0); };
    EXPECT_EQ(page.pixelColor(39 + 5, 39 + 4), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_PRED1(isHeaderColour, page.pixelColor(39 + 120 + 5, 39 + 4));
    EXPECT_PRED1(isHeaderColour, page.pixelColor(39 + 5, 39 + 30 + 4));
    EXPECT_EQ(page.pixelColor(39 + 120 + 5, 39 + 30 + 4), QColor(Qt::white));
    // Data cell (1, 1) "8": its text in the middle of the text area.
    const QRect cell(39 + 120 + 2, 39 + 30 + 2, 118, 28);
    const QRect text = BoundsOf(page, cell.adjusted(1, 1, -1, -1), [](const QColor& c) { return c.red() < 200; });
    ASSERT_TRUE(text.isValid());
    EXPECT_NEAR(text.center().x(), cell.center().x(), 3);
    // The header "Bonn" starts at the left.
    const QRect header = DarkBounds(page, QRect(39 + 2, 39 + 30 + 2, 118, 28).adjusted(1, 1, -1, -1));
    ASSERT_TRUE(header.isValid());
    EXPECT_LT(header.left(), 39 + 12);
}

TEST_F(PrintStringGridTest, PrintsToARealPrinterInPdfMode)
{
    TStringGrid grid;
    Fill(grid, 5, 40, 120, 24);
    const QString file = QDir::current().filePath("print_grid_smoke.pdf");
    QFile::remove(file);
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(file);
    TQtPrinter printer(qprinter);
    const int32_t dryCount = Print(printer, grid, true);
    EXPECT_GE(dryCount, 1);
    EXPECT_EQ(Print(printer, grid, false), dryCount);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

} // namespace
} // namespace tavlo
