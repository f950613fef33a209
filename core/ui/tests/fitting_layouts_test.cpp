#include "core/ui/fitting_layouts.h"

#include "core/ui/tests/qt_test_app.h"
#include "core/ui/window_placement.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

// Two blocks of fixed sizes, 300 x 100 and 200 x 150, ten pixels apart:
// side by side they need 510 pixels.
// The layout goes into a widget or a layout of the test, which then owns it
// and the blocks.
struct TTwoBlocks {
    QWidget* First = new QWidget;
    QWidget* Second = new QWidget;
    TBesideOrBelowLayout* Layout = new TBesideOrBelowLayout;
    TTwoBlocks()
    {
        First->setFixedSize(300, 100);
        Second->setFixedSize(200, 150);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->setSpacing(10);
        Layout->addWidget(First);
        Layout->addWidget(Second);
    }
};

class FittingLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
};

TEST_F(FittingLayoutsTest, BlocksStandBesideWhileBothFitAndBelowWhenNot)
{
    TTwoBlocks blocks;
    QWidget owner;
    owner.setLayout(blocks.Layout);
    EXPECT_EQ(blocks.Layout->sizeHint(), QSize(510, 150));
    EXPECT_EQ(blocks.Layout->minimumSize(), QSize(300, 150));
    const struct {
        int Width;
        bool Beside;
        int Height;
    } cases[] = {{510, true, 150}, {800, true, 150}, {509, false, 260}, {300, false, 260}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(blocks.Layout->Beside(c.Width), c.Beside);
        EXPECT_EQ(blocks.Layout->heightForWidth(c.Width), c.Height);
        blocks.Layout->setGeometry(QRect(0, 0, c.Width, c.Height));
        const QRect first = blocks.First->geometry();
        const QRect second = blocks.Second->geometry();
        EXPECT_EQ(first.topLeft(), QPoint(0, 0));
        if (c.Beside) {
            EXPECT_EQ(second.top(), 0);
            EXPECT_GE(second.left(), first.right() + 1 + 10);
            EXPECT_LE(second.right(), c.Width - 1);
        } else {
            EXPECT_EQ(second.topLeft(), QPoint(0, 110));
        }
    }
    // A hidden block leaves the other alone at the full width.
    blocks.Second->hide();
    EXPECT_FALSE(blocks.Layout->Beside(800));
    EXPECT_EQ(blocks.Layout->heightForWidth(800), 100);
}

// The page never scrolls sideways: it is at least as wide as its content
// needs, scroll bar included; lower than its content, it scrolls up and down,
// and content that grows after it was laid out is laid out anew.
TEST_F(FittingLayoutsTest, APageScrollsUpAndDownOnly)
{
    TTwoBlocks blocks;
    QWidget window;
    auto* tab = new QWidget(&window);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(blocks.Layout);
    TPageScrollArea* area = PutOnScrollingPage(tab, content);
    EXPECT_EQ(content->parentWidget(), area->viewport());
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const int bar = area->verticalScrollBar()->sizeHint().width();
    EXPECT_GE(area->minimumSizeHint().width(), 300 + bar);
    EXPECT_EQ(area->sizeHint().height(), 150);

    tab->resize(area->minimumSizeHint().width(), 120);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_LE(content->width(), area->viewport()->width());
    EXPECT_GE(content->height(), 260);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);

    tab->resize(area->sizeHint().width(), 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(content->height(), 150);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);

    blocks.Second->setFixedSize(200, 400);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(content->height(), 400);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
}

// A window of scrolling pages opens as wide as it likes and as high as its
// tallest page needs at that width, both within the area, and never below
// its minimum.
TEST_F(FittingLayoutsTest, AWindowOpensAsLargeAsItsTallestPageWithinTheArea)
{
    TTwoBlocks blocks;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    layout->addWidget(tabs);
    std::vector<TPageScrollArea*> areas;
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addLayout(blocks.Layout);
        auto* tab = new QWidget;
        tabs->addTab(tab, QStringLiteral("Eins"));
        areas.push_back(PutOnScrollingPage(tab, content));
    }
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* fixed = new QWidget;
        fixed->setFixedSize(250, 200);
        column->addWidget(fixed);
        auto* tab = new QWidget;
        tabs->addTab(tab, QStringLiteral("Zwei"));
        areas.push_back(PutOnScrollingPage(tab, content));
    }
    window.show();
    QCoreApplication::processEvents();
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    // The area holds the window's frame too.
    const QMargins frame = FrameMargins(&window);
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();

    auto fitsWhole = [&](const QSize& size) {
        window.resize(size);
        bool whole = true;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            whole = whole && areas[static_cast<size_t>(i)]->verticalScrollBar()->maximum() == 0;
        }
        return whole;
    };

    const QSize wide = FittingWindowSize(&window, QRect(0, 0, 2000, 2000));
    EXPECT_EQ(wide.width(), window.sizeHint().width());
    EXPECT_TRUE(fitsWhole(wide));

    // Narrower: the blocks go below each other and the window grows down.
    const QRect narrowArea(0, 0, minimum.width() + 20 + frameWidth, 2000);
    const QSize narrow = FittingWindowSize(&window, narrowArea);
    EXPECT_EQ(narrow.width(), minimum.width() + 20);
    EXPECT_GT(narrow.height(), wide.height());
    EXPECT_TRUE(fitsWhole(narrow));

    // Too low for the pages: as low as the area, and the pages scroll.
    const QSize low = FittingWindowSize(
        &window, QRect(0, 0, minimum.width() + 20 + frameWidth, minimum.height() + 10 + frameHeight));
    EXPECT_EQ(low.height(), minimum.height() + 10);
    EXPECT_FALSE(fitsWhole(low));

    // Smaller than the window can be: its minimum.
    EXPECT_EQ(FittingWindowSize(&window, QRect(0, 0, 50, 50)), minimum);
}

} // namespace
