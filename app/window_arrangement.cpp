#include "app/window_arrangement.h"
#include "app/main_form.h"

#include "core/rounding.h"
#include "core/ui/application_windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tavlo {

namespace {

// Left margin, top edge and the cascade's step.
constexpr int MarginLeft = 48;
constexpr int TopEdge = 96;
constexpr int CascadeStep = 24;

QSize& ScreenOverride()
{
    static QSize size;
    return size;
}

} // namespace

QSize PrimaryScreenSize()
{
    if (ScreenOverride().isValid())
        return ScreenOverride();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

void SetPrimaryScreenSizeOverride(QSize size)
{
    ScreenOverride() = size;
}

std::vector<QWidget*> ArrangedWindows()
{
    std::vector<QWidget*> windows;
    for (QWidget* w : ApplicationWindows().Windows())
        if (!qobject_cast<TfrmMainForm*>(w) && w->isWindow() && w->isVisible())
            windows.push_back(w);
    return windows;
}

void SetFrameBounds(QWidget* window, const QRect& frame)
{
    // move() places the frame; the frame's border adds to the client size.
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const int extraWidth = outer.width() - inner.width();
    const int extraHeight = outer.height() - inner.height();
    window->move(frame.topLeft());
    window->resize(frame.width() - extraWidth, frame.height() - extraHeight);
}

std::vector<QRect> CascadeFrames(int n, QSize screen)
{
    std::vector<QRect> frames;
    const int height = RoundHalfEven((screen.height() - 96) * 0.75);
    const int width = RoundHalfEven((screen.width() - 96) * 0.75);
    int x = MarginLeft;
    int y = TopEdge;
    for (int i = 0; i < n; ++i) {
        frames.emplace_back(x, y, width, height);
        x += CascadeStep;
        y += CascadeStep;
    }
    return frames;
}

std::vector<QRect> TileSiblingFrames(int n, QSize screen)
{
    std::vector<QRect> frames;
    if (n <= 0)
        return frames;
    const int width = RoundHalfEven(double(screen.width() - 96) / n);
    const int step = RoundHalfEven(double(screen.width() - 144) / n);
    int x = MarginLeft;
    for (int i = 0; i < n; ++i) {
        frames.emplace_back(x, TopEdge, width, screen.height() - 192);
        x += step;
    }
    return frames;
}

std::vector<QRect> TileOverFrames(int n, QSize screen)
{
    std::vector<QRect> frames;
    if (n <= 0)
        return frames;
    const int height = RoundHalfEven(double(screen.height() - 144) / n);
    const int step = RoundHalfEven(double(screen.height() - 192) / n);
    int y = TopEdge;
    for (int i = 0; i < n; ++i) {
        frames.emplace_back(MarginLeft, y, screen.width() - 96, height);
        y += step;
    }
    return frames;
}

TPatternGrid PatternGrid(int n)
{
    TPatternGrid grid;
    if (n <= 0)
        return grid;
    const double s = std::sqrt(double(n));
    grid.Cols = RoundHalfEven(s);
    grid.Rows = s == grid.Cols ? grid.Cols : static_cast<int>(s) + 1;
    return grid;
}

std::vector<QRect> PatternFrames(int n, QSize screen)
{
    std::vector<QRect> frames;
    const TPatternGrid grid = PatternGrid(n);
    for (int k = 1; k <= grid.Cols; ++k)
        for (int l = 1; l <= grid.Rows; ++l) {
            if (static_cast<int>(frames.size()) == n)
                return frames;
            const int width = RoundHalfEven(double(screen.width() - 96) / grid.Cols);
            const int left = width * (k - 1) + MarginLeft;
            const int top = RoundHalfEven(double(screen.height() - 192) / grid.Rows) * (l - 1) + TopEdge;
            frames.emplace_back(left, top, width, RoundHalfEven(double(screen.height() - 144) / grid.Rows));
        }
    return frames;
}

} // namespace tavlo
