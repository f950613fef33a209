#include "app/window_arrangement.h"
#include "app/main_form.h"

#include "core/rounding.h"
#include "core/ui/application_windows.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tavlo {

namespace {

constexpr int CascadeStep = 24;

// The i-th of n parts of a length, as whole pixels that fill it exactly.
int PartStart(int length, int i, int n)
{
    return static_cast<int>(static_cast<long long>(length) * i / n);
}

// The lengths n windows get side by side in the given length: equal parts,
// except that a window whose minimum is larger gets its minimum and the
// others share the rest. Where the minimums together are too long, equal
// parts all the same (the windows then keep their minimums and overlap).
std::vector<int> SharesOf(int length, const std::vector<int>& minimums)
{
    const int n = static_cast<int>(minimums.size());
    std::vector<bool> atMinimum(minimums.size(), false);
    int rest = length;
    int sharing = n;
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        for (int i = 0; i < n; ++i)
            if (!atMinimum[i] && static_cast<long long>(minimums[i]) * sharing > rest) {
                atMinimum[i] = true;
                rest -= minimums[i];
                --sharing;
                changed = true;
            }
    }
    std::vector<int> shares(minimums.size());
    if (rest < 0) {
        for (int i = 0; i < n; ++i)
            shares[i] = PartStart(length, i + 1, n) - PartStart(length, i, n);
        return shares;
    }
    for (int i = 0, k = 0; i < n; ++i)
        if (atMinimum[i]) {
            shares[i] = minimums[i];
        } else {
            shares[i] = PartStart(rest, k + 1, sharing) - PartStart(rest, k, sharing);
            ++k;
        }
    return shares;
}

} // namespace

std::vector<QWidget*> ArrangedWindows()
{
    std::vector<QWidget*> windows;
    for (QWidget* w : ApplicationWindows().Windows())
        if (!qobject_cast<TfrmMainForm*>(w) && w->isWindow() && w->isVisible())
            windows.push_back(w);
    return windows;
}

std::vector<QRect> CascadeFrames(const std::vector<QSize>& minimums, const QRect& area)
{
    const int n = static_cast<int>(minimums.size());
    std::vector<QRect> frames;
    const int height = RoundHalfEven(area.height() * 0.75);
    const int width = RoundHalfEven(area.width() * 0.75);
    QPoint corner = area.topLeft();
    for (int i = 0; i < n; ++i) {
        frames.emplace_back(corner, QSize(width, height));
        corner += QPoint(CascadeStep, CascadeStep);
        // A long cascade starts again at the top rather than leave the area.
        if (corner.x() + width - 1 > area.right() || corner.y() + height - 1 > area.bottom())
            corner = area.topLeft();
    }
    return frames;
}

std::vector<QRect> TileSiblingFrames(const std::vector<QSize>& minimums, const QRect& area)
{
    std::vector<int> widths;
    for (const QSize& minimum : minimums)
        widths.push_back(minimum.width());
    std::vector<QRect> frames;
    int left = area.left();
    for (int width : SharesOf(area.width(), widths)) {
        frames.emplace_back(left, area.top(), width, area.height());
        left += width;
    }
    return frames;
}

std::vector<QRect> TileOverFrames(const std::vector<QSize>& minimums, const QRect& area)
{
    std::vector<int> heights;
    for (const QSize& minimum : minimums)
        heights.push_back(minimum.height());
    std::vector<QRect> frames;
    int top = area.top();
    for (int height : SharesOf(area.height(), heights)) {
        frames.emplace_back(area.left(), top, area.width(), height);
        top += height;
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

std::vector<QRect> PatternFrames(const std::vector<QSize>& minimums, const QRect& area)
{
    const int n = static_cast<int>(minimums.size());
    std::vector<QRect> frames;
    const TPatternGrid grid = PatternGrid(n);
    for (int k = 0; k < grid.Cols; ++k)
        for (int l = 0; l < grid.Rows; ++l) {
            if (static_cast<int>(frames.size()) == n)
                return frames;
            const int left = area.left() + PartStart(area.width(), k, grid.Cols);
            const int right = area.left() + PartStart(area.width(), k + 1, grid.Cols);
            const int top = area.top() + PartStart(area.height(), l, grid.Rows);
            const int bottom = area.top() + PartStart(area.height(), l + 1, grid.Rows);
            frames.emplace_back(left, top, right - left, bottom - top);
        }
    return frames;
}

QRect FrameThatFits(const QRect& planned, const QSize& minimumFrame, const QRect& area)
{
    QRect frame(planned.topLeft(), planned.size().expandedTo(minimumFrame));
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    return frame;
}

} // namespace tavlo
