// The arrangement of the program's other windows on the screen: cascade,
// side by side, one above the other, a grid of tiles, all minimised and all
// back to normal. The windows are top-level windows placed in screen
// coordinates by their outer frame.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace tavlo {

// The primary screen's full size; tests set their own (empty: the real one).
QSize PrimaryScreenSize();
void SetPrimaryScreenSizeOverride(QSize size);

// The windows the commands arrange: every visible window of the application's
// list except the main window, in creation order.
std::vector<QWidget*> ArrangedWindows();

// Places the window so that its outer frame has the given bounds.
void SetFrameBounds(QWidget* window, const QRect& frame);

// The frames the commands give n windows on a screen of the given size.
std::vector<QRect> CascadeFrames(int n, QSize screen);
std::vector<QRect> TileSiblingFrames(int n, QSize screen);
std::vector<QRect> TileOverFrames(int n, QSize screen);
// Column-wise grid; cols x rows cells, the first n of them filled.
struct TPatternGrid {
    int Cols = 0;
    int Rows = 0;
};
TPatternGrid PatternGrid(int n);
std::vector<QRect> PatternFrames(int n, QSize screen);

} // namespace tavlo
