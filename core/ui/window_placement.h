// Where the program's windows open: inside the part of the screen that the
// desktop leaves free, and off the main window's menu and window bar, so
// that every menu command stays within reach of the mouse.
#pragma once

#include <QRect>

#include <functional>

class QWidget;

namespace tavlo {

// The band of the screen, in screen coordinates, that new child windows
// leave free: the main window's menu bar and window bar. The main window
// installs it; without one (or with an empty band) nothing is kept free.
using TKeptFreeBand = std::function<QRect()>;
void SetKeptFreeBandHook(TKeptFreeBand hook);

// The part of the window's screen that the desktop leaves to windows (its
// panels taken off); tests set their own (an empty rectangle: the screen's).
QRect AvailableScreenArea(const QWidget* window);
void SetAvailableScreenAreaOverride(const QRect& area);

// The part of the available area that a new child window may take: the
// larger of the parts below and above the kept-free band.
QRect FreeWindowArea(const QWidget* window);

// Puts the window's outer frame into the area: a window larger than the
// area is made as small as the area (never below its own minimum), and one
// that reaches out of it is moved in as little as needed. A window without a
// position of its own starts at the area's top-left corner, a little further
// down and right while another visible window already stands there.
void FitWindowIntoArea(QWidget* window, const QRect& area);

} // namespace tavlo
