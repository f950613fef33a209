/*
 * Checks how TCanvas draws through a QPainter onto a 40 by 30 white RGB32 image. It tests
 * rectangles with a frame and a fill, lines that move the pen, and pictures placed at their own
 * size or stretched. Each test ends its painter before it reads pixels, either by leaving an inner
 * block or by calling end(). Colours are given with red in the low byte: 0x0000FF is checked
 * against Qt::red and 0x00FFFF against Qt::yellow.
 */
#include "core/ui/canvas.h"
#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace tavlo {
namespace {

class CanvasDrawingTest : public ::testing::Test {
protected:
    CanvasDrawingTest() : image_(40, 30, QImage::Format_RGB32)
    {
        // The application object has to exist before any widget or painter work in the tests.
        EnsureQtApp();
        image_.fill(Qt::white);
    }
    QImage image_;
};

TEST_F(CanvasDrawingTest, RectangleFramesItsCellsAndFillsInside)
{
    {
        QPainter painter(&image_);
        TCanvas canvas(&painter);
        canvas.PenColor = 0x000000;
        canvas.BrushColor = 0x00FFFF; // yellow
        canvas.Rectangle({5, 5, 15, 12});
    }
    // The frame covers columns 5 to 14 and rows 5 to 11, nothing beyond.
    EXPECT_EQ(image_.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(image_.pixelColor(14, 11), QColor(Qt::black));
    EXPECT_EQ(image_.pixelColor(15, 11), QColor(Qt::white));
    EXPECT_EQ(image_.pixelColor(14, 12), QColor(Qt::white));
    // The point (10, 8) lies inside the frame, so it shows the brush colour and not the pen.
    EXPECT_EQ(image_.pixelColor(10, 8), QColor(Qt::yellow));
}

TEST_F(CanvasDrawingTest, ClearBrushLeavesTheInside)
{
    {
        QPainter painter(&image_);
        TCanvas canvas(&painter);
        canvas.BrushClear = true;
        canvas.Rectangle({5, 5, 15, 12});
    }
    EXPECT_EQ(image_.pixelColor(10, 8), QColor(Qt::white));
    // The pen was never set here, so the frame is drawn black, while the cleared brush leaves the
    // inside white.
    EXPECT_EQ(image_.pixelColor(5, 8), QColor(Qt::black));
}

TEST_F(CanvasDrawingTest, LineToMovesThePen)
{
    QPainter painter(&image_);
    TCanvas canvas(&painter);
    canvas.PenColor = 0x0000FF; // red
    canvas.MoveTo(2, 20);
    canvas.LineTo(30, 20);
    canvas.LineTo(30, 25);
    // This painter is not scoped, so it is ended by hand before the image is read; PenPos still
    // answers after painting has ended.
    painter.end();
    EXPECT_EQ(canvas.PenPos().X, 30);
    EXPECT_EQ(canvas.PenPos().Y, 25);
    // The point (16, 20) lies on the first segment, (30, 23) on the second, and (16, 22) on
    // neither.
    EXPECT_EQ(image_.pixelColor(16, 20), QColor(Qt::red));
    EXPECT_EQ(image_.pixelColor(30, 23), QColor(Qt::red));
    EXPECT_EQ(image_.pixelColor(16, 22), QColor(Qt::white));
}

TEST_F(CanvasDrawingTest, DrawKeepsThePictureSizeAndStretchDrawFillsTheRect)
{
    QImage green(4, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    {
        QPainter painter(&image_);
        TCanvas canvas(&painter);
        canvas.Draw(1, 1, green);
        canvas.StretchDraw({20, 10, 30, 20}, green);
    }
    // A 4 by 3 picture drawn at (1, 1) covers columns 1 to 4 and rows 1 to 3, so (4, 3) is its
    // last pixel. The stretched copy fills columns 20 to 29 and rows 10 to 19.
    EXPECT_EQ(image_.pixelColor(4, 3), QColor(Qt::green));
    EXPECT_EQ(image_.pixelColor(5, 3), QColor(Qt::white));
    EXPECT_EQ(image_.pixelColor(29, 19), QColor(Qt::green));
    EXPECT_EQ(image_.pixelColor(30, 19), QColor(Qt::white));
}

} // namespace
} // namespace tavlo
