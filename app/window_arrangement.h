// The arrangement of the program's other windows on the screen: cascade,
// side by side, one above the other, a grid of tiles, all minimised and all
// back to normal. The windows are top-level windows placed in screen
// coordinates by their outer frame, inside the part of the screen that the
// main window leaves free.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace tavlo {

// The windows the commands arrange: every visible window of the application's
// list except the main window, in creation order.
std::vector<QWidget*> ArrangedWindows();

// The frames the commands give windows of the given minimum frame sizes in
// the area, in the windows' order. The cascade steps 24 px down and right
// from the area's corner with windows of three quarters of its size; the
// tiles share the area without overlapping, a window with a larger minimum
// taking its minimum and the others the rest, as long as the minimums fit.
std::vector<QRect> CascadeFrames(const std::vector<QSize>& minimums, const QRect& area);
std::vector<QRect> TileSiblingFrames(const std::vector<QSize>& minimums, const QRect& area);
std::vector<QRect> TileOverFrames(const std::vector<QSize>& minimums, const QRect& area);
// Column-wise grid; cols x rows cells, the first n of them filled.
struct TPatternGrid {
    int Cols = 0;
    int Rows = 0;
};
TPatternGrid PatternGrid(int n);
std::vector<QRect> PatternFrames(const std::vector<QSize>& minimums, const QRect& area);

// The frame a window gets from its planned one: a window whose minimum size
// is larger keeps its minimum and is moved back into the area as far as it
// fits.
QRect FrameThatFits(const QRect& planned, const QSize& minimumFrame, const QRect& area);

} // namespace tavlo
