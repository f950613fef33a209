// The arrangement of the program's other windows on the screen: cascade,
// side by side, one above the other, a grid of tiles, all minimised and all
// back to normal. The windows are top-level windows placed in screen
// coordinates by their outer frame, inside the part of the screen that the
// main window leaves free.
#pragma once

#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QWidget;

namespace tavlo {

// The windows the commands arrange: every visible window of the application's
// list except the main window, in creation order.
std::vector<QWidget*> ArrangedWindows();

// The least frame of one window: its title bar and border around the least
// size of its contents. A window whose contents wrap (button rows, folding
// choices) needs more height where it is narrower: HeightAt gives the least
// frame height at a frame width (empty: Frame's height at every width).
struct TLeastFrame {
    QSize Frame;
    std::function<int(int frameWidth)> HeightAt;
    int LeastHeightAt(int frameWidth) const;
};
// The least frame of a shown window, measured from its layout.
TLeastFrame LeastFrameOf(const QWidget* window);

// The frames the commands give the windows in the area, in the windows'
// order. No window is ever smaller than its least frame, and no frame leaves
// the area while the least frames let it stay inside.
// The tiles share the area without overlapping: side by side, one above the
// other, or column by column in the pattern's grid; a window with a larger
// least frame takes it and the others share the rest. Where the least frames
// do not fit so, the windows go into rows and columns that fit (side by
// side: as few rows as fit; one above the other: as few columns as fit;
// the pattern: the grid nearest its own), and where no grid fits, into the
// cascade.
// The cascade steps 24 px down and right from the area's corner, with
// windows of three quarters of the area; it steps down at least a title
// bar's height, closer where it would leave the area otherwise, so that every
// title bar with its close box stays in view; only where even that does not
// fit does a new run start at the area's top, right of the one before.
std::vector<QRect> CascadeFrames(const std::vector<TLeastFrame>& windows, const QRect& area, int titleHeight);
std::vector<QRect> TileSiblingFrames(const std::vector<TLeastFrame>& windows, const QRect& area, int titleHeight);
std::vector<QRect> TileOverFrames(const std::vector<TLeastFrame>& windows, const QRect& area, int titleHeight);
std::vector<QRect> PatternFrames(const std::vector<TLeastFrame>& windows, const QRect& area, int titleHeight);

// The pattern's column-wise grid: cols x rows cells, the first n of them
// filled.
struct TPatternGrid {
    int Cols = 0;
    int Rows = 0;
};
TPatternGrid PatternGrid(int n);

} // namespace tavlo
