#include "app/window_arrangement.h"
#include "app/main_form.h"

#include "core/rounding.h"
#include "core/ui/application_windows.h"
#include "core/ui/window_placement.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace tavlo {

namespace {

constexpr int CascadeStep = 24;

// The i-th of n parts of a length, as whole pixels that fill it exactly.
int PartStart(int length, int i, int n)
{
    return static_cast<int>(static_cast<long long>(length) * i / n);
}

long long Sum(const std::vector<int>& lengths)
{
    long long sum = 0;
    for (int length : lengths)
        sum += length;
    return sum;
}

// The lengths n windows get side by side in the given length, which their
// minimums together must not exceed: equal parts, except that a window whose
// minimum is larger gets its minimum and the others share the rest.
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
    for (int i = 0, k = 0; i < n; ++i)
        if (atMinimum[i]) {
            shares[i] = minimums[i];
        } else {
            shares[i] = PartStart(rest, k + 1, sharing) - PartStart(rest, k, sharing);
            ++k;
        }
    return shares;
}

// The windows column by column in a grid of the given shape, each column as
// wide as its widest least frame needs and each window at least as high as
// it needs at its column's width; nothing when the grid does not fit.
std::optional<std::vector<QRect>> GridFrames(const std::vector<TLeastFrame>& windows, const QRect& area,
                                             const TPatternGrid& grid)
{
    const int n = static_cast<int>(windows.size());
    if (grid.Cols <= 0 || grid.Rows <= 0 || static_cast<long long>(grid.Cols) * grid.Rows < n)
        return std::nullopt;
    std::vector<int> leastWidths(grid.Cols, 0);
    for (int i = 0; i < n; ++i)
        leastWidths[i / grid.Rows] = std::max(leastWidths[i / grid.Rows], windows[i].Frame.width());
    if (Sum(leastWidths) > area.width())
        return std::nullopt;
    const std::vector<int> widths = SharesOf(area.width(), leastWidths);
    std::vector<QRect> frames;
    int left = area.left();
    for (int k = 0; k < grid.Cols; ++k) {
        // Empty cells keep their share, as the pattern's grid has them.
        std::vector<int> leastHeights(grid.Rows, 0);
        for (int l = 0; l < grid.Rows && k * grid.Rows + l < n; ++l)
            leastHeights[l] = windows[k * grid.Rows + l].LeastHeightAt(widths[k]);
        if (Sum(leastHeights) > area.height())
            return std::nullopt;
        const std::vector<int> heights = SharesOf(area.height(), leastHeights);
        int top = area.top();
        for (int l = 0; l < grid.Rows && k * grid.Rows + l < n; ++l) {
            frames.emplace_back(left, top, widths[k], heights[l]);
            top += heights[l];
        }
        left += widths[k];
    }
    return frames;
}

// The grid of the given number of rows with no empty column.
TPatternGrid WithRows(int n, int rows)
{
    return {(n + rows - 1) / rows, rows};
}

// The first of the grids that fits, else the cascade.
std::vector<QRect> FirstThatFits(const std::vector<TLeastFrame>& windows, const QRect& area, int titleHeight,
                                 const std::vector<TPatternGrid>& grids)
{
    for (const TPatternGrid& grid : grids)
        if (std::optional<std::vector<QRect>> frames = GridFrames(windows, area, grid))
            return *frames;
    return CascadeFrames(windows, area, titleHeight);
}

} // namespace

int TLeastFrame::LeastHeightAt(int frameWidth) const
{
    return HeightAt ? std::max(Frame.height(), HeightAt(frameWidth)) : Frame.height();
}

TLeastFrame LeastFrameOf(const QWidget* window)
{
    const QMargins margins = FrameMargins(window);
    TLeastFrame least;
    least.Frame = window->minimumSize().expandedTo(window->minimumSizeHint()).grownBy(margins);
    if (const QLayout* layout = window->layout(); layout && layout->hasHeightForWidth())
        least.HeightAt = [layout, margins](int frameWidth) {
            return layout->totalMinimumHeightForWidth(frameWidth - margins.left() - margins.right()) + margins.top() +
                   margins.bottom();
        };
    return least;
}

std::vector<QWidget*> ArrangedWindows()
{
    std::vector<QWidget*> windows;
    for (QWidget* w : ApplicationWindows().Windows())
        if (!qobject_cast<TfrmMainForm*>(w) && w->isWindow() && w->isVisible())
            windows.push_back(w);
    return windows;
}

std::vector<QRect> CascadeFrames(const std::vector<TLeastFrame>& windows, const QRect& area, int titleHeight)
{
    const int n = static_cast<int>(windows.size());
    if (n == 0)
        return {};
    int leastWidth = 0;
    int leastHeight = 0;
    for (const TLeastFrame& w : windows) {
        leastWidth = std::max(leastWidth, w.Frame.width());
        leastHeight = std::max(leastHeight, w.LeastHeightAt(w.Frame.width()));
    }
    // Down by a title bar at least, so that each stays in view with its
    // close box; closer, down to the title bar, where the cascade would
    // leave the area; only where even that does not fit, in runs.
    int down = std::max(CascadeStep, titleHeight);
    int perRun = n;
    const int roomDown = std::max(0, area.height() - leastHeight);
    if (roomDown < (n - 1) * down) {
        if (roomDown >= (n - 1) * std::max(titleHeight, 1))
            down = roomDown / (n - 1);
        else
            perRun = roomDown / down + 1;
    }
    const int roomRight = std::max(0, area.width() - leastWidth);
    const int right = n > 1 ? std::min(CascadeStep, roomRight / (n - 1)) : CascadeStep;
    const int width = RoundHalfEven(area.width() * 0.75);
    const int height = RoundHalfEven(area.height() * 0.75);
    std::vector<QRect> frames;
    for (int i = 0; i < n; ++i) {
        const QPoint corner = area.topLeft() + QPoint(i * right, (i % perRun) * down);
        const int w = std::max(windows[i].Frame.width(), std::min(width, area.right() - corner.x() + 1));
        const int h = std::max(windows[i].LeastHeightAt(w), std::min(height, area.bottom() - corner.y() + 1));
        frames.emplace_back(corner, QSize(w, h));
    }
    return frames;
}

std::vector<QRect> TileSiblingFrames(const std::vector<TLeastFrame>& windows, const QRect& area, int titleHeight)
{
    // Side by side, else in as few rows as fit.
    const int n = static_cast<int>(windows.size());
    std::vector<TPatternGrid> grids;
    for (int rows = 1; rows <= n; ++rows)
        grids.push_back(WithRows(n, rows));
    return FirstThatFits(windows, area, titleHeight, grids);
}

std::vector<QRect> TileOverFrames(const std::vector<TLeastFrame>& windows, const QRect& area, int titleHeight)
{
    // One above the other, else in as few columns as fit.
    const int n = static_cast<int>(windows.size());
    std::vector<TPatternGrid> grids;
    for (int cols = 1; cols <= n; ++cols)
        grids.push_back(WithRows(n, (n + cols - 1) / cols));
    return FirstThatFits(windows, area, titleHeight, grids);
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

std::vector<QRect> PatternFrames(const std::vector<TLeastFrame>& windows, const QRect& area, int titleHeight)
{
    // The pattern's own grid, else the grids nearest it in their number of
    // columns.
    const int n = static_cast<int>(windows.size());
    const TPatternGrid own = PatternGrid(n);
    std::vector<TPatternGrid> grids = {own};
    for (int rows = 1; rows <= n; ++rows)
        grids.push_back(WithRows(n, rows));
    std::stable_sort(grids.begin() + 1, grids.end(), [&own](const TPatternGrid& a, const TPatternGrid& b) {
        return std::abs(a.Cols - own.Cols) < std::abs(b.Cols - own.Cols);
    });
    return FirstThatFits(windows, area, titleHeight, grids);
}

} // namespace tavlo
