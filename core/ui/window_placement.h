// Where the program's windows open: inside the part of the screen that the
// desktop leaves free, and off the main window, so that every menu command
// and the information panel stay within reach, and above the main window, so
// that a click on its menu never hides them.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

namespace tavlo {

// The band of the screen, in screen coordinates, that new child windows
// leave free: the main window. The main window installs it; without one (or
// with an empty band) nothing is kept free.
using TKeptFreeBand = std::function<QRect()>;
void SetKeptFreeBandHook(TKeptFreeBand hook);

// The part of the window's screen that the desktop leaves to windows (its
// panels taken off); tests set their own (an empty rectangle: the screen's).
QRect AvailableScreenArea(const QWidget* window);
void SetAvailableScreenAreaOverride(const QRect& area);

// The part of the available area that a new child window may take: the
// larger of the parts below and above the kept-free band.
QRect FreeWindowArea(const QWidget* window);

// Whether margins the platform reports describe a frame around the window.
// While the window manager builds a frame it may already hold the window in
// a frame not yet sized; measured then, a side comes out negative, and the
// platform keeps that figure until the window next moves.
bool IsWholeFrame(const QMargins& margins);

// Whether the window manager has given the shown window a frame of its own.
bool HasOwnFrame(const QWidget* window);

// The border and title bar the window manager puts around the window: its
// own once it has them, before that (or while its own are not whole) those
// of the program's other windows (none offscreen).
QMargins FrameMargins(const QWidget* window);

// The window's outer frame on the screen, title bar included, as the
// window manager has made it or, before, as it will.
QRect FrameGeometryOf(const QWidget* window);

// The screen position of the window's frame corner, also before the window
// manager has framed it.
QPoint FrameCorner(const QWidget* window);

// Places the window so that its outer frame, title bar included, has the
// given corner and size as far as the window's minimum size allows.
void SetFrameGeometry(QWidget* window, const QRect& frame);

// A window's inner bounds as a file kept them, brought inside the area
// together with the frame around them: a size larger than the area is cut
// to it (never below the minimum, nor below one pixel), a place outside it
// moved in as little as needed. Any numbers are taken: a damaged file may
// hold sizes of a hundred thousand pixels or more, which would make the
// window ask for a drawing buffer of gigabytes.
QRect BoundsInsideArea(int left, int top, int width, int height, const QMargins& frame, const QSize& minimum,
                       const QRect& area);

// Puts the window's outer frame into the area: a window larger than the
// area is made as small as the area (never below its own minimum), and one
// that reaches out of it is moved in as little as needed. A window without a
// position of its own starts at the area's top-left corner, 24 px further
// down and right for each shown window whose frame already stands there;
// where its minimum no longer fits further down, a new run of such steps
// starts at the area's top, right of all the corners before.
void FitWindowIntoArea(QWidget* window, const QRect& area);

// The window the program's own windows stay above (the main window). Empty:
// none. Under X11 the other windows belong to the program's whole window
// group rather than to the main window: the window manager keeps them above
// it all the same, but minimises each alone. Setting an owner also has
// windows without a parent window join that group as they show, the group's
// windows go with a minimised main window, and a minimised modal window
// come back at once.
void SetOwnerWindow(QWidget* owner);
QWidget* OwnerWindow();

// Keeps a window about to show above the owner window: the window manager
// then never puts the owner over it. Windows that are not top-level, the
// owner itself and windows shown before the owner are left as they are.
void KeepAboveOwnerWindow(QWidget* window);

// Raises the shown window and gives it the keyboard, waiting a moment for
// the window manager, so that a message shown next stands over this window
// and not over the one the user clicked in.
void BringWindowToFront(QWidget* window);

} // namespace tavlo
