/*
 * Exercises the shared window helpers, each test with a Qt application ensured in SetUp. The
 * helpers covered are rotated-text placement (computed, then painted), scrolling a nested label
 * into a QScrollArea, deleting list entries with their buttons and tab image, text height, and
 * stored-colour conversion. The painting test draws into an offscreen image and compares the
 * centre of its dark pixels with a centre worked out by trigonometry, so it checks position
 * without depending on glyph shapes. Scroll positions are checked against sums of the nested
 * geometries minus the viewport size.
 */
#include "core/ui/window_helpers.h"

#include "core/ui/stored_colors.h"
#include "core/ui/tests/qt_test_app.h"
#include "core/ui/text_metrics.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavlo;

namespace {

class WindowHelpersTest : public ::testing::Test {
protected:
    // Widgets, fonts and painting need the Qt application before any test body runs, so every test
    // ensures it in its own SetUp.
    void SetUp() override { EnsureQtApp(); }
};

// The centre of the dark pixels of an image.
QPointF InkCentre(const QImage& image)
{
    // Sums the coordinates of every pixel darker than mid-grey (qGray below 128) and averages them
    // at the end; antialiased edge pixels count only when they pass that threshold.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                sx += x;
                sy += y;
                ++n;
            }
    // An image with no dark pixel gives (-1, -1), far from any expected centre, so an empty
    // drawing fails the comparisons instead of dividing by zero.
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

TEST_F(WindowHelpersTest, RotatedTextStartTurnsUpsideDownText)
{
    // 45 degrees: nothing moves.
    TRotatedTextStart s = RotatedTextStart(QPoint(100, 100), 45, 80, 20);
    EXPECT_EQ(s.point, QPoint(100, 100));
    EXPECT_EQ(s.angle, 45);
    // 135 degrees: drawn at 315 from the far corner, moved along the text and
    // across its height.
    s = RotatedTextStart(QPoint(100, 100), 135, 80, 20);
    EXPECT_EQ(s.angle, 315);
    // x: 100 - 80 cos 315 - 20 sin 315 = 57.6; y: 100 + 80 sin 315 - 20 cos 315 = 29.3.
    EXPECT_EQ(s.point, QPoint(58, 29));
    // Together these fix the rule: 135 and 180 gain 180 degrees, -135 loses 180, while 45, 90 and
    // -180 keep their angle.
    EXPECT_EQ(RotatedTextStart(QPoint(0, 0), -135, 80, 20).angle, -315);
    EXPECT_EQ(RotatedTextStart(QPoint(0, 0), 180, 80, 20).angle, 360);
    EXPECT_EQ(RotatedTextStart(QPoint(0, 0), -180, 80, 20).angle, -180) << "-180 is not turned";
    EXPECT_EQ(RotatedTextStart(QPoint(0, 0), 90, 80, 20).angle, 90);
}

TEST_F(WindowHelpersTest, TextOutRotatedCoversTheRotatedBox)
{
    // Drawn at 45 degrees the text runs up and right of the point; at 135
    // degrees up and left, in the box the unturned text would cover.
    const QString text = QStringLiteral("MMMMMMMM");
    QFont font;
    font.setPixelSize(20);
    // Each angle is painted on a fresh white image, so ink from the first angle cannot shift the
    // second one's centre.
    for (const double angle : {45.0, 135.0}) {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        int w = 0, h = 0;
        {
            // The painter lives in its own block, so painting has ended before InkCentre reads the
            // image.
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            const QFontMetrics metrics(painter.font());
            // Width and height come from the same painter font that TextOutRotated draws with, so
            // the expected box matches the drawn text.
            w = metrics.horizontalAdvance(text);
            h = metrics.height();
            TextOutRotated(painter, QPoint(150, 150), angle, text);
        }
        const double a = angle * M_PI / 180;
        // Centre of the box: half along the text's direction, half across it
        // (downwards of the text, which is turned with it).
        const QPointF along(std::cos(a), -std::sin(a));
        const QPointF down(std::sin(a), std::cos(a));
        const QPointF expected = QPointF(150, 150) + along * (w / 2.0) + down * (h / 2.0);
        const QPointF centre = InkCentre(image);
        // The tolerance is 0.6 of the line height because the ink of the letters does not fill the
        // whole line box, so an exact match is not expected.
        EXPECT_NEAR(centre.x(), expected.x(), h * 0.6) << angle;
        EXPECT_NEAR(centre.y(), expected.y(), h * 0.6) << angle;
    }
}

TEST_F(WindowHelpersTest, ScrollControlIntoViewTwoPanelsDeep)
{
    QScrollArea area;
    area.setFixedSize(220, 220);
    auto* content = new QWidget;
    content->resize(2000, 2000);
    auto* outer = new QFrame(content);
    outer->setGeometry(300, 1200, 600, 600);
    auto* inner = new QFrame(outer);
    inner->setGeometry(50, 100, 400, 400);
    auto* label = new QLabel(QStringLiteral("Geburt"), inner);
    label->setGeometry(10, 20, 100, 30);
    area.setWidget(content);
    area.show();
    // The viewport can be smaller than the fixed 220 px by the frame and scroll bars, so the
    // expectations use its measured size.
    const QSize client = area.viewport()->size();

    ScrollControlIntoView(*label, area);
    // The label's right edge in content coordinates is 300 + 50 + 10 + 100 = 460; scrolling as
    // little as needed puts that edge at the viewport's right border.
    EXPECT_EQ(area.horizontalScrollBar()->value(), 300 + 50 + 10 + 100 - client.width());
    // Likewise the bottom edge is 1200 + 100 + 20 + 30 = 1350, placed at the viewport's bottom
    // border.
    EXPECT_EQ(area.verticalScrollBar()->value(), 1200 + 100 + 20 + 30 - client.height());
    EXPECT_TRUE(label->visibleRegion().boundingRect().size() == label->size());

    // From further down and right the left and top edge come into view.
    area.horizontalScrollBar()->setValue(1500);
    area.verticalScrollBar()->setValue(1600);
    ScrollControlIntoView(*label, area);
    // Scrolled past the label, it scrolls back only to the left edge 300 + 50 + 10 = 360 and the
    // top edge 1200 + 100 + 20 = 1320.
    EXPECT_EQ(area.horizontalScrollBar()->value(), 360);
    EXPECT_EQ(area.verticalScrollBar()->value(), 1320);

    // Larger than the visible area: its left and top edge are shown.
    outer->setGeometry(0, 0, 1000, 1000);
    inner->setGeometry(0, 0, 1000, 1000);
    label->setGeometry(400, 500, 500, 400);
    area.horizontalScrollBar()->setValue(0);
    area.verticalScrollBar()->setValue(0);
    ScrollControlIntoView(*label, area);
    // The 500 by 400 label is larger than the viewport, so its top-left corner at 400, 500 wins
    // over its bottom-right edge.
    EXPECT_EQ(area.horizontalScrollBar()->value(), 400);
    EXPECT_EQ(area.verticalScrollBar()->value(), 500);
}

TEST_F(WindowHelpersTest, ListBoxDeleteItemSelectsANeighbourAndSetsButtonsAndTab)
{
    QListWidget list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QPushButton del, edit;
    QWidget page;
    list.setCurrentRow(2);

    // Deleting the current last row moves the selection to the row before it; with entries left,
    // both buttons stay enabled and the tab image index is 1.
    ListBoxDeleteItem(list, 2, &del, &edit, &page);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentRow(), 1) << "the new last entry";
    EXPECT_TRUE(del.isEnabled());
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(TabImageIndex(page), 1);

    list.setCurrentRow(0);
    ListBoxDeleteItem(list, 0, &del, &edit, &page);
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(list.currentItem()->text(), QStringLiteral("b"));

    ListBoxDeleteItem(list, 0, &del, &edit, &page);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_FALSE(del.isEnabled());
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_EQ(TabImageIndex(page), 0);
    EXPECT_TRUE(page.isEnabled()) << "the page stays usable for the next entry";

    // Nothing to delete and no page: buttons only.
    ListBoxDeleteItem(list, 0, &del, nullptr);
    EXPECT_FALSE(del.isEnabled());
}

TEST_F(WindowHelpersTest, TextHeightGrowsWithTheFont)
{
    QFont small;
    small.setPixelSize(10);
    QFont large = small;
    large.setPixelSize(30);
    EXPECT_GE(GetTextHeight(small), 10);
    // Tripling the pixel size should scale the line height by close to three; more than twice
    // leaves room for rounding.
    EXPECT_GT(GetTextHeight(large), 2 * GetTextHeight(small));
    QLabel label;
    label.setFont(large);
    // The widget overload reads the label's own font, so it matches the font overload for that
    // font.
    EXPECT_EQ(GetTextHeight(label), GetTextHeight(large));
}

TEST_F(WindowHelpersTest, StoredColours)
{
    // These three plain values fix the byte order the conversion keeps; QColorToStored at the end
    // checks the way back for the first one.
    EXPECT_EQ(StoredColorToQColor(12058623), QColor(0xFF, 0xFF, 0xB7)) << "red in the low byte";
    EXPECT_EQ(StoredColorToQColor(128), QColor(0x80, 0, 0));
    EXPECT_EQ(StoredColorToQColor(16711680), QColor(0, 0, 0xFF));
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    // This value is expected to resolve through the passed palette's active Highlight colour, and
    // the next one to the fallback colour given as the third argument.
    EXPECT_EQ(StoredColorToQColor(static_cast<int32_t>(0x8000000D), palette), QColor(1, 2, 3));
    EXPECT_EQ(StoredColorToQColor(536870912, palette, QColor(9, 9, 9)), QColor(9, 9, 9));
    // The default stored colour yields an invalid QColor, so callers can tell it apart from any
    // real colour.
    EXPECT_FALSE(StoredColorToQColor(kDefaultStoredColor).isValid());
    EXPECT_EQ(QColorToStored(QColor(0xFF, 0xFF, 0xB7)), 12058623);
}

} // namespace
