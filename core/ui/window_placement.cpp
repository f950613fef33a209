#include "core/ui/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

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

QMargins MarginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The border and title bar the window manager puts around the window. A
// window about to show has none yet; it will get what the others have.
QMargins FrameMargins(const QWidget* window)
{
    const QMargins own = MarginsOf(window);
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible())
            if (const QMargins margins = MarginsOf(other); !margins.isNull())
                return margins;
    return {};
}

// Whether another shown window has its frame's corner at the point.
bool CornerTaken(const QWidget* window, const QPoint& corner)
{
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->pos() == corner)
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

void FitWindowIntoArea(QWidget* window, const QRect& area)
{
    if (!window || area.isEmpty())
        return;
    const QMargins margins = FrameMargins(window);
    const QSize room = area.marginsRemoved(margins).size();
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    const QSize frame = size.grownBy(margins);

    // move() and pos() of a window are those of its frame.
    QPoint corner = window->pos();
    if (!window->testAttribute(Qt::WA_Moved)) {
        corner = area.topLeft();
        // Windows opened one after another stay apart a little, as long as
        // the next place still leaves the window inside the area.
        constexpr int Step = 24;
        for (int i = 0; i < 32 && CornerTaken(window, corner); ++i) {
            const QPoint next = corner + QPoint(Step, Step);
            if (next.x() + frame.width() - 1 > area.right() || next.y() + frame.height() - 1 > area.bottom())
                break;
            corner = next;
        }
    }
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() - frame.width() + 1)));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() - frame.height() + 1)));
    if (corner != window->pos() || !window->testAttribute(Qt::WA_Moved))
        window->move(corner);
}

} // namespace tavlo
