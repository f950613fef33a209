// Where child windows open and whom they belong to, offscreen: no frames
// here, so the frame's corner is the inner area's (the window-manager tests
// of app/ see the frames).
#include "core/ui/window_placement.h"

#include "core/ui/child_form.h"
#include "core/ui/tests/qt_test_app.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

class WindowPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetAvailableScreenAreaOverride(QRect(0, 0, 1024, 768));
        owner.setGeometry(0, 0, 1004, 208);
        owner.show();
        SetOwnerWindow(&owner);
        SetKeptFreeBandHook([this] { return owner.frameGeometry(); });
    }
    void TearDown() override
    {
        SetKeptFreeBandHook(nullptr);
        SetOwnerWindow(nullptr);
        SetAvailableScreenAreaOverride(QRect());
    }
    TChildForm* Open(const QSize& size)
    {
        windows.push_back(std::make_unique<TChildForm>());
        windows.back()->resize(size);
        windows.back()->show();
        return windows.back().get();
    }

    // The application comes first: the owner below is a widget, and CTest
    // runs this test alone in its process.
    bool appMade = (EnsureQtApp(), true);
    QWidget owner;
    std::vector<std::unique_ptr<TChildForm>> windows;
};

// A child window is a window of its own with every button of one, and the
// window manager is told it belongs to the main window, which then never
// comes over it; a child form inside another window stays a plain part.
TEST_F(WindowPlacement, ChildWindowsBelongToTheOwnerWindow)
{
    TChildForm* sheet = Open(QSize(400, 300));
    ASSERT_TRUE(sheet->windowHandle());
    EXPECT_EQ(sheet->windowHandle()->transientParent(), owner.windowHandle());
    EXPECT_EQ(sheet->windowType(), Qt::Dialog);
    for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowCloseButtonHint})
        EXPECT_TRUE(sheet->windowFlags() & hint) << hint;

    QWidget host;
    TChildForm part(&host);
    host.show();
    EXPECT_FALSE(part.isWindow());

    // Without an owner, a window belongs to nobody.
    SetOwnerWindow(nullptr);
    TChildForm* alone = Open(QSize(400, 300));
    EXPECT_EQ(alone->windowHandle()->transientParent(), nullptr);
}

// Windows opened one after another start below the main window and step
// 24 px apart; a large one is cut to the room left; one the user moved
// elsewhere leaves its corner free for the next.
TEST_F(WindowPlacement, NewWindowsStepApartBelowTheMainWindow)
{
    // The offscreen platform gives windows a thin frame of its own.
    const QRect area = FreeWindowArea(nullptr);
    ASSERT_EQ(area, QRect(QPoint(0, owner.frameGeometry().bottom() + 1), QPoint(1023, 767)));
    TChildForm* first = Open(QSize(680, 400));
    TChildForm* second = Open(QSize(680, 400));
    TChildForm* third = Open(QSize(680, 400));
    const QSize frame = QSize(680, 400).grownBy(FrameMargins(first));
    EXPECT_EQ(first->frameGeometry(), QRect(area.topLeft(), frame));
    EXPECT_EQ(second->frameGeometry(), QRect(area.topLeft() + QPoint(24, 24), frame));
    EXPECT_EQ(third->frameGeometry(), QRect(area.topLeft() + QPoint(48, 48), frame));

    // A window larger than the area steps on too, cut to the room left.
    TChildForm* huge = Open(QSize(1904, 1300));
    EXPECT_EQ(huge->frameGeometry(), QRect(area.topLeft() + QPoint(72, 72), area.bottomRight()));

    for (const auto& w : windows)
        w->hide();
    second->show();
    second->move(300, 300);
    TChildForm* next = Open(QSize(680, 400));
    EXPECT_EQ(next->frameGeometry().topLeft(), area.topLeft());
}

// The free area is the larger part of the screen below or above the kept
// band; no band, or one off the screen, keeps nothing free.
TEST_F(WindowPlacement, FreeAreaIsTheLargerPartBesideTheBand)
{
    const struct {
        QRect Band;
        QRect Free;
    } cases[] = {
        {QRect(0, 0, 1004, 208), QRect(0, 208, 1024, 560)},
        {QRect(0, 600, 1004, 168), QRect(0, 0, 1024, 600)},
        {QRect(), QRect(0, 0, 1024, 768)},
        {QRect(2000, 0, 100, 100), QRect(0, 0, 1024, 768)},
    };
    for (const auto& c : cases) {
        SetKeptFreeBandHook([&c] { return c.Band; });
        EXPECT_EQ(FreeWindowArea(nullptr), c.Free);
    }
}

// Margins the platform measured while the window manager was still building
// the frame (the window held at its old offset in a frame of 1 x 1 px) are
// no frame: taken as one, they made a window's frame 1 x 1 px at the
// screen's corner, and the window was fitted into the free area by it.
TEST(FrameMarginsReported, OnlyAFrameAroundTheWindowIsAFrame)
{
    const struct {
        QMargins Reported;
        bool Whole;
    } cases[] = {
        {QMargins(1, 20, 1, 1), true},
        {QMargins(0, 0, 0, 0), true},
        {QMargins(49, 301, -736, -860), false},
        {QMargins(1, 20, -1, 1), false},
        {QMargins(-3, 20, 1, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWholeFrame(c.Reported), c.Whole) << c.Reported.left() << "," << c.Reported.top() << ","
                                                      << c.Reported.right() << "," << c.Reported.bottom();
}

// Bounds read from a layout file, damaged or saved on another screen, come
// back with the whole frame inside the area (1,024 x 560 below a band, frame
// 1/20/1/1): too large is cut to the area, never below the minimum; outside
// is moved in as little as needed; any 32-bit numbers are taken.
TEST(SavedBounds, ComeBackWithTheWholeFrameInsideTheArea)
{
    const QRect area(0, 208, 1024, 560);
    const QMargins frame(1, 20, 1, 1);
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    const struct {
        int Left, Top, Width, Height;
        QSize Minimum;
        QRect Expected;
    } cases[] = {
        {100, 300, 680, 400, QSize(), QRect(100, 300, 680, 400)},
        {100, 100, 100000, 100000, QSize(), QRect(1, 228, 1022, 539)},
        {most, most, most, most, QSize(), QRect(1, 228, 1022, 539)},
        {least, least, least, least, QSize(), QRect(1, 228, 1, 1)},
        {900, 700, 680, 400, QSize(), QRect(343, 367, 680, 400)},
        {-50, 0, 0, -40, QSize(200, 150), QRect(1, 228, 200, 150)},
        // A minimum larger than the area keeps the minimum, at the corner.
        {300, 400, 10, 10, QSize(1100, 600), QRect(1, 228, 1100, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Left) + "," + std::to_string(c.Top) + " " + std::to_string(c.Width) + "x" +
                     std::to_string(c.Height));
        EXPECT_EQ(BoundsInsideArea(c.Left, c.Top, c.Width, c.Height, frame, c.Minimum, area), c.Expected);
    }
}

} // namespace
