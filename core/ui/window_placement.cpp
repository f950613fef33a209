#include "core/ui/window_placement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tavlo {

namespace {

TKeptFreeBand& BandHook()
{
    static TKeptFreeBand hook;
    return hook;
}

QRect& AreaOverride()
{
    static QRect area;
    return area;
}

QPointer<QWidget>& Owner()
{
    static QPointer<QWidget> owner;
    return owner;
}

QMargins OwnMargins(const QWidget* window)
{
    // The platform window knows its frame as soon as the window manager
    // names it; the widget's own copy follows only when the window moves.
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible()) {
        const QMargins margins = handle->frameMargins();
        return IsWholeFrame(margins) ? margins : QMargins();
    }
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Whether another shown window has its frame's corner at the point.
bool CornerTaken(const QWidget* window, const QPoint& corner)
{
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && FrameCorner(other) == corner)
            return true;
    return false;
}

} // namespace

void SetKeptFreeBandHook(TKeptFreeBand hook)
{
    BandHook() = std::move(hook);
}

QRect AvailableScreenArea(const QWidget* window)
{
    if (!AreaOverride().isEmpty())
        return AreaOverride();
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void SetAvailableScreenAreaOverride(const QRect& area)
{
    AreaOverride() = area;
}

QRect FreeWindowArea(const QWidget* window)
{
    const QRect area = AvailableScreenArea(window);
    const QRect band = BandHook() ? BandHook()() : QRect();
    if (band.isEmpty() || !band.intersects(area))
        return area;
    const QRect below(QPoint(area.left(), band.bottom() + 1), area.bottomRight());
    const QRect above(area.topLeft(), QPoint(area.right(), band.top() - 1));
    if (below.isEmpty() && above.isEmpty())
        return area;
    return below.height() >= above.height() ? below : above;
}

bool IsWholeFrame(const QMargins& margins)
{
    return margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
}

bool HasOwnFrame(const QWidget* window)
{
    return window && window->isVisible() && window->windowHandle() && !OwnMargins(window).isNull();
}

QMargins FrameMargins(const QWidget* window)
{
    const QMargins own = OwnMargins(window);
    if (!own.isNull())
        return own;
    // The owner first: the program's windows carry the same decoration.
    QList<QWidget*> others = QApplication::topLevelWidgets();
    if (QWidget* owner = OwnerWindow())
        others.prepend(owner);
    for (const QWidget* other : others)
        if (other != window && other->isVisible())
            if (const QMargins margins = OwnMargins(other); !margins.isNull())
                return margins;
    return {};
}

QRect FrameGeometryOf(const QWidget* window)
{
    return window->geometry().marginsAdded(FrameMargins(window));
}

QPoint FrameCorner(const QWidget* window)
{
    // The inner area is where Qt says it is, framed or not; pos() is the
    // frame's corner only once the window manager has framed the window.
    const QMargins margins = FrameMargins(window);
    return window->geometry().topLeft() - QPoint(margins.left(), margins.top());
}

void SetFrameGeometry(QWidget* window, const QRect& frame)
{
    const QMargins margins = FrameMargins(window);
    const QSize inner = frame.size().shrunkBy(margins).expandedTo(window->minimumSize());
    // setGeometry() places the inner area, framed or not; move() would
    // place the frame only once the window manager has made one.
    window->setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), inner));
}

void FitWindowIntoArea(QWidget* window, const QRect& area)
{
    if (!window || area.isEmpty())
        return;
    const QMargins margins = FrameMargins(window);
    const QSize minimum = window->minimumSize().grownBy(margins);

    QPoint corner = FrameCorner(window);
    if (!window->testAttribute(Qt::WA_Moved)) {
        corner = area.topLeft();
        // Windows opened one after another stay apart a little: the next
        // one steps down and right, smaller where needed, as long as its
        // minimum still fits the area there.
        constexpr int Step = 24;
        for (int i = 0; i < 32 && CornerTaken(window, corner); ++i) {
            const QPoint next = corner + QPoint(Step, Step);
            if (next.x() + minimum.width() - 1 > area.right() || next.y() + minimum.height() - 1 > area.bottom())
                break;
            corner = next;
        }
    }
    // The room from the corner on, or the whole area for a window placed
    // by the user or a saved layout, which is moved in as far as needed.
    const QRect room = window->testAttribute(Qt::WA_Moved) ? area : QRect(corner, area.bottomRight());
    const QSize size =
        window->size().boundedTo(room.marginsRemoved(margins).size()).expandedTo(window->minimumSize());
    const QSize frame = size.grownBy(margins);
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() - frame.width() + 1)));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() - frame.height() + 1)));
    const QRect inner(corner + QPoint(margins.left(), margins.top()), size);
    if (inner != window->geometry() || !window->testAttribute(Qt::WA_Moved))
        window->setGeometry(inner);
}

void SetOwnerWindow(QWidget* owner)
{
    Owner() = owner;
}

QWidget* OwnerWindow()
{
    return Owner().data();
}

void KeepAboveOwnerWindow(QWidget* window)
{
    QWidget* owner = OwnerWindow();
    if (!window || !owner || window == owner || !window->isWindow() || !owner->windowHandle() ||
        !window->windowHandle())
        return;
    // The window manager keeps a transient window above the window it
    // belongs to (X11 does so only for dialog-type windows, which child
    // windows are made as).
    window->windowHandle()->setTransientParent(owner->windowHandle());
}

void BringWindowToFront(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (!window->isActiveWindow() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace tavlo
