/*
 * Tests of the page-composing print routine. A test sheet builds a shown window whose panel holds
 * a scroll area with a column of fixed-height coloured panels. PrintScrollBox either writes the
 * composed pages as numbered JPEG files or sends them to a recording printer, and appends progress
 * lines to a log that the tests count. Saved pages are read back and checked by sampling pixel
 * colours and by the dark bounds of the caption strip. Further tests cover a row-painting source,
 * the SmoothPage scaler and the copying of bitmap buttons to another parent.
 */
#include "kernel/print_services.h"
#include "kernel/tests/print_test_support.h"

#include "core/tests/temp_folder.h"
#include "core/ui/bit_btn.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tavlo {
namespace {

// A window like the sheets: a panel holding a scroll box whose content is a
// column of coloured panels of the given heights.
class TTestSheet {
public:
    // The window owns every widget through the parent chain. The zero margins let the scroll area
    // fill the window.
    explicit TTestSheet(const std::vector<std::pair<int, QColor>>& panels)
    {
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        pnlClient = new TPanel(&window);
        pnlClient->setObjectName("pnlClient");
        outer->addWidget(pnlClient);
        auto* inner = new QVBoxLayout(pnlClient);
        inner->setContentsMargins(0, 0, 0, 0);
        sbxClient = new QScrollArea(pnlClient);
        sbxClient->setObjectName("sbxClient");
        // A resizable widget takes the viewport's width, so every coloured panel spans the full
        // width of the box.
        sbxClient->setWidgetResizable(true);
        inner->addWidget(sbxClient);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        int n = 0;
        for (const auto& [height, colour] : panels) {
            auto* panel = new TPanel(content);
            // Panels are numbered from 1, both in their object names and in their captions.
            panel->setObjectName(QStringLiteral("pnlBlock%1").arg(++n));
            panel->SetCaption(QStringLiteral("Block %1").arg(n));
            panel->setFixedHeight(height);
            // Without autofill the panel would not paint its palette's Window colour, and the
            // colour checks on the pages would fail.
            panel->setAutoFillBackground(true);
            QPalette pal = panel->palette();
            pal.setColor(QPalette::Window, colour);
            panel->setPalette(pal);
            column->addWidget(panel);
        }
        // The stretch keeps the panels packed at the top when together they are shorter than the
        // viewport.
        column->addStretch();
        sbxClient->setWidget(content);
        window.resize(300, 300);
        // The sheet is shown so that the layouts give the panels their sizes before the print
        // routine reads them.
        window.show();
    }

    QWidget window;
    TPanel* pnlClient = nullptr;
    QScrollArea* sbxClient = nullptr;
};

// Each channel may differ by less than 24, which allows for JPEG shifting the colours. For
// example, (250, 228, 215) counts as near (255, 220, 220).
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

// Counts exact matches only, so trailing spaces in the expected lines matter.
std::size_t CountLines(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
}

class PrintScrollBoxTest : public ::testing::Test {
protected:
    // A Qt application must exist before any widget is built.
    PrintScrollBoxTest() { EnsureQtApp(); }
    TempFolder folder_;
    std::vector<std::string> log_;
};

TEST_F(PrintScrollBoxTest, SavesPagesWithCaptionUnderFreeNames)
{
    TTestSheet sheet({{200, QColor(255, 220, 220)},
                      {200, QColor(220, 255, 220)},
                      {200, QColor(220, 220, 255)},
                      {200, QColor(255, 255, 200)},
                      {200, QColor(200, 255, 255)}});
    // Compared at the end: printing must leave pnlClient's geometry and its maximum width as they
    // were.
    const QRect before = sheet.pnlClient->geometry();
    {
        // An existing file under the base name must survive, so the pages have to take other
        // names.
        QFile old(QString::fromStdString(folder_.File("bogen.jpg")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    // With no printer, the pages are written as files.
    ASSERT_TRUE(PrintScrollBox(*sheet.sbxClient, nullptr, folder_.File("bogen.jpg"), "Tafel Nummer: 7", {1, 3}, 0,
                               log_, 400));
    // The earlier file stays; the pages take the next free names.
    QFile old(QString::fromStdString(folder_.File("bogen.jpg")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "alt");
    std::vector<QImage> pages;
    // Five 200-pixel panels at two per page make three pages: 2, 2 and 1.
    for (const char* name : {"bogen_1.jpg", "bogen_2.jpg", "bogen_3.jpg"})
        pages.emplace_back(QString::fromStdString(folder_.File(name)), "JPEG");
    // A fourth file would mean a page was split differently.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder_.File("bogen_4.jpg"))));
    for (const QImage& page : pages)
        ASSERT_FALSE(page.isNull());

    // A page as wide as the box, high by the A4 ratio, with the caption strip.
    const int width = pages[0].width();
    EXPECT_GT(width, 380);
    EXPECT_LE(width, 400);
    // The height is the width divided by the ratio, rounded. For example, a width of 400 gives
    // 565.69, which rounds to 566. Two panels take 400 pixels, and a third would end at 600, past
    // the page.
    EXPECT_EQ(pages[0].height(), static_cast<int>(std::nearbyint(width / 0.70709806157)));
    // Two 200-pixel panels to a page.
    EXPECT_TRUE(Near(pages[0].pixelColor(width / 2, 100), QColor(255, 220, 220)));
    EXPECT_TRUE(Near(pages[0].pixelColor(width / 2, 300), QColor(220, 255, 220)));
    EXPECT_TRUE(Near(pages[0].pixelColor(width / 2, 450), Qt::white));
    // The second page starts with the third panel and the third page with the fifth.
    EXPECT_TRUE(Near(pages[1].pixelColor(width / 2, 100), QColor(220, 220, 255)));
    EXPECT_TRUE(Near(pages[2].pixelColor(width / 2, 100), QColor(200, 255, 255)));
    // The caption in the middle of the strip, white at its ends.
    const QRect strip(0, pages[0].height() - 20, width, 20);
    // The bounds are invalid when no pixel in the strip has all channels below 128.
    const QRect caption = DarkBounds(pages[0], strip);
    ASSERT_TRUE(caption.isValid());
    EXPECT_NEAR(caption.center().x(), width / 2, 4);
    // x 2 is still white, so the caption does not reach the edge of the strip.
    EXPECT_TRUE(Near(pages[0].pixelColor(2, strip.center().y()), Qt::white));
    EXPECT_TRUE(SaveScreenshot(pages[0], "print_scroll_box_page.png"));

    // Each of the three pages is saved once, and each of the five panels is painted once.
    EXPECT_EQ(CountLines(log_, "PrintScrollBox : Vor BitMap.SaveToFile()"), 3u);
    EXPECT_EQ(CountLines(log_, "PrintScrollBox : Kein Weichzeichnen "), 3u);
    EXPECT_EQ(CountLines(log_, "PrintScrollBox : IsInLongIntArray = true "), 2u);
    EXPECT_EQ(CountLines(log_, "PrintScrollBox, AddToBitMap : lCtrl.PaintTo - OK "), 5u);
    EXPECT_EQ(sheet.pnlClient->geometry(), before);
    EXPECT_EQ(sheet.pnlClient->maximumWidth(), QWIDGETSIZE_MAX);
}

// The 2000-pixel panel is far taller than a page of about 566 pixels.
TEST_F(PrintScrollBoxTest, APanelTallerThanThePageIsPrintedOnItsOwnPageClipped)
{
    TTestSheet sheet({{100, QColor(255, 220, 220)}, {2000, QColor(220, 255, 220)}, {100, QColor(220, 220, 255)}});
    ASSERT_TRUE(PrintScrollBox(*sheet.sbxClient, nullptr, folder_.File("s.jpg"), "", {}, 0, log_, 400));
    const QImage tall(QString::fromStdString(folder_.File("s_1.jpg")), "JPEG");
    ASSERT_FALSE(tall.isNull());
    // The tall panel's page is s_1.jpg. Its colour at the top and near the bottom shows the panel
    // filling the page and being cut off there.
    EXPECT_TRUE(Near(tall.pixelColor(tall.width() / 2, 3), QColor(220, 255, 220)));
    EXPECT_TRUE(Near(tall.pixelColor(tall.width() / 2, tall.height() - 23), QColor(220, 255, 220)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_.File("s_2.jpg"))));

    // On a printer: three pages of one job, each ended by the picture.
    TRecordingPrinter printer;
    // The log is cleared so that the counts below cover only the printer run.
    log_.clear();
    ASSERT_TRUE(PrintScrollBox(*sheet.sbxClient, &printer, "", "", {}, 0, log_, 400));
    EXPECT_EQ(printer.Pages.size(), 3u);
    // Each page gets the title first. The first page opens the job with BeginDoc, later pages
    // start with NewPage, every picture ends its page, and EndDoc comes once.
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"Title=Printing a Picture...", "BeginDoc", "EndPage",
                                                       "Title=Printing a Picture...", "NewPage", "EndPage",
                                                       "Title=Printing a Picture...", "NewPage", "EndPage", "EndDoc"}));
    EXPECT_EQ(CountLines(log_, "PrintScrollBox : Vor if PrintBitMap() "), 3u);
    EXPECT_EQ(CountLines(log_, "PrintScrollBox : Printer.PageWidth = 827"), 1u);
}

// Two white panels are enough here. Only the failure path is checked.
TEST_F(PrintScrollBoxTest, AFailingPrinterStopsAndReportsFalse)
{
    TTestSheet sheet({{100, Qt::white}, {2000, Qt::white}});
    TRecordingPrinter printer;
    printer.FailBeginDoc = true;
    EXPECT_FALSE(PrintScrollBox(*sheet.sbxClient, &printer, "", "", {}, 0, log_, 0));
    EXPECT_EQ(CountLines(log_, "PrintScrollBox : PrintBitMap() = False "), 1u);
    // A single attempt shows that the routine stops at the first failed page.
    EXPECT_EQ(CountLines(log_, "PrintScrollBox : Vor if PrintBitMap() "), 1u);
}

TEST_F(PrintScrollBoxTest, AnUnwritableFileIsLoggedAsFailure)
{
    TTestSheet sheet({{100, Qt::white}});
    EXPECT_FALSE(PrintScrollBox(*sheet.sbxClient, nullptr, folder_.File("no/such/folder/s.jpg"), "", {}, 0, log_, 0));
    ASSERT_FALSE(log_.empty());
    // rfind with position 0 tests whether the last line starts with the error prefix.
    EXPECT_EQ(log_.back().rfind("PrintScrollBox : Fehler : ", 0), 0u) << log_.back();
}

// A list that paints its own rows composes the same pages: rows fill a page
// until the next no longer fits, each painted at its place.
TEST_F(PrintScrollBoxTest, RowsPaintedByTheListMakeThePages)
{
    const std::vector<QColor> colours = {QColor(255, 220, 220), QColor(220, 255, 220), QColor(220, 220, 255)};
    // A row source with three rows of 300 pixels each.
    TPrintRows rows;
    rows.Heights = {300, 300, 300};
    std::vector<int32_t> widths;
    // The painter callback records the width it is given and fills its row at the y offset it is
    // handed.
    rows.Paint = [&](QPainter& painter, std::size_t row, int32_t y, int32_t width) {
        widths.push_back(width);
        painter.fillRect(QRect(0, y, width, 300), colours[row]);
    };
    TRecordingPrinter printer;
    // At width 1320 a page is about 1867 pixels high, so the 900 pixels of rows fit on one page.
    ASSERT_TRUE(PrintScrollBox(rows, &printer, "", "", {}, 0, log_, 1320));
    EXPECT_EQ(widths, (std::vector<int32_t>{1320, 1320, 1320}));
    // Portrait A4 at 1320 pixels holds four rows of 300: all on one page.
    ASSERT_EQ(printer.Pages.size(), 1u);
    EXPECT_EQ(printer.Calls.back(), "EndDoc");

    // The row source stops on a failing printer in the same way as the widget source.
    TRecordingPrinter failing;
    failing.FailBeginDoc = true;
    log_.clear();
    EXPECT_FALSE(PrintScrollBox(rows, &failing, "", "", {}, 0, log_, 1320));
    EXPECT_EQ(CountLines(log_, "PrintScrollBox : PrintBitMap() = False "), 1u);
}

TEST(SmoothPage, DoublesThePageAndSmoothsEdges)
{
    QImage page(4, 2, QImage::Format_RGB888);
    page.fill(Qt::white);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            page.setPixelColor(x, y, Qt::black);
    // Level 0 returns the page unchanged.
    EXPECT_EQ(SmoothPage(page, 0), page);

    // Tent: a black-white edge becomes a quarter and three quarters white.
    const QImage tent = SmoothPage(page, 2);
    ASSERT_EQ(tent.size(), QSize(8, 4));
    EXPECT_EQ(tent.pixelColor(2, 1).red(), 0);
    EXPECT_EQ(tent.pixelColor(3, 1).red(), 64);
    EXPECT_EQ(tent.pixelColor(4, 1).red(), 191);
    EXPECT_EQ(tent.pixelColor(5, 1).red(), 255);

    // Mean: the first two rows and columns and the last ones stay; inside,
    // in place from the top left, the edge softens.
    QImage wide(6, 3, QImage::Format_RGB888);
    wide.fill(Qt::white);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            wide.setPixelColor(x, y, Qt::black);
    const QImage mean = SmoothPage(wide, 1);
    ASSERT_EQ(mean.size(), QSize(12, 6));
    EXPECT_EQ(mean.pixelColor(1, 1).red(), 0);
    EXPECT_EQ(mean.pixelColor(11, 5).red(), 255);
    // The 3×3 window around (5, 2) covers columns 4 to 6. Only column 6 is white, so the value is
    // 3 × 255 / 9 = 85.
    EXPECT_EQ(mean.pixelColor(5, 2).red(), (3 * 255) / 9);
    // Pixel (6, 2) already sees the smoothed (5, 2): (85 + 6 x 255) / 9.
    EXPECT_EQ(mean.pixelColor(6, 2).red(), (85 + 6 * 255) / 9);
}

// A button class of a window that derives from the bitmap button.
class TDerivedBitBtn : public TBitBtn {
public:
    using TBitBtn::TBitBtn;
};

// Of source's children, only open and save are exact TBitBtn. The derived button, the plain
// QPushButton and the button under other must be left out.
TEST(CopyBitBtnsToParent, CopiesExactBitmapButtonsOfTheOldParent)
{
    EnsureQtApp();
    QWidget form;
    auto* source = new QWidget(&form);
    auto* other = new QWidget(&form);
    auto* target = new QWidget(&form);
    QPixmap glyph(16, 16);
    glyph.fill(Qt::red);
    auto* open = new TBitBtn(source);
    open->SetGlyph(glyph);
    open->Tag = 7;
    open->setGeometry(4, 5, 30, 28);
    open->setToolTip("Öffnen");
    open->setHidden(true);
    int clicks = 0;
    TBitBtn* clicked = nullptr;
    open->OnClick = [&](TBitBtn* sender) {
        ++clicks;
        clicked = sender;
    };
    auto* save = new TBitBtn(source);
    save->setGeometry(40, 5, 30, 28);
    new TDerivedBitBtn(source);
    new QPushButton(source);
    new TBitBtn(other);

    CopyBitBtnsToParent(&form, source, target);
    // Only direct children are taken, so the copies must be parented to target itself.
    const auto copies = target->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(copies.size(), 2);
    for (QPushButton* copy : copies)
        EXPECT_EQ(typeid(*copy), typeid(TBitBtn));
    auto* first = static_cast<TBitBtn*>(copies[0]);
    EXPECT_EQ(first->Tag, 7);
    EXPECT_EQ(first->geometry(), QRect(4, 5, 30, 28));
    EXPECT_EQ(first->toolTip(), "Öffnen");
    EXPECT_TRUE(first->isHidden());
    // The copy keeps the tag, geometry, tooltip, hidden state and glyph of its original.
    EXPECT_EQ(first->Glyph().toImage(), glyph.toImage());
    EXPECT_FALSE(copies[1]->isHidden());
    EXPECT_EQ(copies[1]->geometry(), QRect(40, 5, 30, 28));
    first->click();
    EXPECT_EQ(clicks, 1);
    // The copied click handler reports the copy as sender, not the original.
    EXPECT_EQ(clicked, first);
    // The originals stay where they were.
    EXPECT_EQ(source->findChildren<TBitBtn*>().size(), 3);
}

} // namespace
} // namespace tavlo
