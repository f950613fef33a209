#include "core/ui/window_placement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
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

// Under X11, the desktop's root window: a window transient for it belongs to
// the whole group of the program's windows (null elsewhere).
QWindow* ProgramGroup(const QWidget* owner)
{
    static QPointer<QWindow> root;
    if (root || !owner || !owner->windowHandle())
        return root;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    const xcb_query_tree_cookie_t cookie = xcb_query_tree(connection, static_cast<xcb_window_t>(owner->winId()));
    if (xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection, cookie, nullptr)) {
        root = QWindow::fromWinId(reply->root);
        static_cast<QObject*>(root.data())->setParent(qGuiApp);
        std::free(reply);
    }
    return root;
}

// Whether the window belongs to the program's group rather than to one
// window of it.
bool InProgramGroup(const QWidget* window)
{
    const QWindow* group = ProgramGroup(OwnerWindow());
    return group && window->windowHandle() && window->windowHandle()->transientParent() == group;
}

// What the window manager does to the program's windows, made to fit them:
// - a window about to show that would belong to nobody (a dialog without a
//   parent window) or to the main window alone (a dialog or the progress
//   window made with it as parent) belongs to the group too: the program's
//   windows that belong to the group stay above every window that does not,
//   and such a window must not stand below them (nor take the main window
//   and every other window with it when it is minimised);
// - the group's windows go with the main window when it is minimised, as a
//   window that belongs to it would (its restoring brings them back);
// - a modal window cannot be minimised (the button is offered all the same
//   by window managers that ignore the hint): minimised, nothing but it
//   could be used, and it could not be reached; it comes back at once.
class TGroupWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if ((e->type() != QEvent::Show && e->type() != QEvent::WindowStateChange) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow())
            return false;
        QWidget* owner = OwnerWindow();
        // Said as the window shows, before it is mapped: the window manager
        // does not restack a mapped window whose owner changes.
        if (e->type() == QEvent::Show && w != owner && w->windowHandle() && w->windowType() != Qt::Popup &&
            w->windowType() != Qt::ToolTip) {
            const QWindow* current = w->windowHandle()->transientParent();
            if (!current || (owner && current == owner->windowHandle()))
                if (QWindow* group = ProgramGroup(owner))
                    w->windowHandle()->setTransientParent(group);
        }
        if (e->type() == QEvent::WindowStateChange && (w->windowState() & Qt::WindowMinimized)) {
            if (w == owner) {
                for (QWidget* other : QApplication::topLevelWidgets())
                    if (other != owner && other->isVisible() && !other->isModal() && InProgramGroup(other) &&
                        !other->isMinimized())
                        other->showMinimized();
            } else if (w->isModal()) {
                QPointer<QWidget> modal(w);
                QTimer::singleShot(0, w, [modal] {
                    if (modal && modal->isVisible() && modal->isMinimized())
                        modal->showNormal();
                });
            }
        }
        return false;
    }
};

void GroupWatch()
{
    static TGroupWatch* watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new TGroupWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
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

QRect BoundsInsideArea(int left, int top, int width, int height, const QMargins& frame, const QSize& minimum,
                       const QRect& area)
{
    // One side at a time, in 64 bits: the numbers may be anything.
    const auto fit = [](qint64 start, qint64 length, int before, int after, int least, int areaStart,
                        int areaLength) -> std::pair<int, int> {
        const qint64 room = qint64(areaLength) - before - after;
        const qint64 size = std::max<qint64>(std::min(length, room), std::max(least, 1));
        const qint64 last = qint64(areaStart) + areaLength - (size + before + after);
        const qint64 frameStart = std::max<qint64>(areaStart, std::min(start - before, last));
        return {static_cast<int>(frameStart + before), static_cast<int>(size)};
    };
    const auto [x, w] = fit(left, width, frame.left(), frame.right(), minimum.width(), area.left(), area.width());
    const auto [y, h] = fit(top, height, frame.top(), frame.bottom(), minimum.height(), area.top(), area.height());
    return {x, y, w, h};
}

void FitWindowIntoArea(QWidget* window, const QRect& area)
{
    if (!window || area.isEmpty())
        return;
    const QMargins margins = FrameMargins(window);
    const QSize minimum = window->minimumSize().grownBy(margins);

    QPoint corner = FrameCorner(window);
    if (!window->testAttribute(Qt::WA_Moved)) {
        // Windows opened one after another stay apart a little: the next
        // one steps down and right, smaller where needed, as long as its
        // minimum still fits the area there. At the area's foot a new run
        // starts at its top, right of every corner before: a window that
        // lies further right than another's corner never hides it wholly.
        constexpr int Step = 24;
        const int down = std::max(1, (area.height() - minimum.height()) / Step + 1);
        const int along = std::max(1, (area.width() - minimum.width()) / Step + 1);
        corner = area.topLeft();
        for (int i = 0; i < along; ++i) {
            const QPoint next = area.topLeft() + QPoint(i * Step, (i % down) * Step);
            if (!CornerTaken(window, next)) {
                corner = next;
                break;
            }
        }
    }
    // The room from the corner on, or the whole area for a window placed
    // by the user or a saved layout, which is moved in as far as needed.
    const QRect room = window->testAttribute(Qt::WA_Moved) ? area : QRect(corner, area.bottomRight());
    const QSize size = window->size().boundedTo(room.marginsRemoved(margins).size());
    const QRect inner = BoundsInsideArea(corner.x() + margins.left(), corner.y() + margins.top(), size.width(),
                                         size.height(), margins, window->minimumSize(), area);
    if (inner != window->geometry() || !window->testAttribute(Qt::WA_Moved))
        window->setGeometry(inner);
}

void SetOwnerWindow(QWidget* owner)
{
    Owner() = owner;
    if (owner)
        GroupWatch();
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
    // windows are made as). Under X11 the window belongs to the program's
    // whole group instead of the main window alone: it then stays above the
    // main window just the same, but the window manager minimises it alone;
    // one that belongs to the main window would hide the main window and
    // every other window with it.
    QWindow* group = ProgramGroup(owner);
    window->windowHandle()->setTransientParent(group ? group : owner->windowHandle());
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
