/*
 * Provides a raised, bevelled frame that paints a centred caption and can lay itself out in its
 * parent as a top, left or client panel. SetAlign gives the panel an order among the panels of the
 * same alignment. It installs one shared event filter on the panel and its container, then lays
 * out the container. The filter reacts to resizes, shows and hides by calling AlignChildren.
 * AlignChildren stacks top panels, then left panels beside them, then gives the client panel the
 * rest, and recurses into aligned panels. A busy flag stops the resizes made by that layout from
 * starting another pass.
 */
#include "core/ui/captioned_panel.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace tavlo {

namespace {

// Re-places the aligned panels of every container it watches when the
// container's size changes or a panel inside it changes its size.
class TAlignWatcher : public QObject {
public:
    // The filter never consumes an event; it only triggers layouts.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // setGeometry inside AlignChildren sends Resize events to this same filter; busy_ keeps
        // those from nesting another layout.
        if (busy_ || !watched->isWidgetType())
            return false;
        QWidget* target = nullptr;
        if (event->type() == QEvent::Resize) {
            auto* panel = qobject_cast<TPanel*>(watched);
            // A panel's own resize only matters to its container when it
            // is aligned; its children are handled by its own filter pass.
            if (panel && panel->Align() != TPanel::EAlign::None && panel->parentWidget())
                target = panel->parentWidget();
            // Any watched widget that changes size lays out its own aligned children again.
            PlaceIn(static_cast<QWidget*>(watched));
        } else if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // AlignChildren skips hidden panels, so showing or hiding an aligned panel changes its
            // container's layout.
            if (auto* panel = qobject_cast<TPanel*>(watched); panel && panel->Align() != TPanel::EAlign::None)
                target = panel->parentWidget();
        }
        if (target)
            PlaceIn(target);
        return false;
    }

    void PlaceIn(QWidget* container)
    {
        busy_ = true;
        TPanel::AlignChildren(container);
        busy_ = false;
    }

private:
    bool busy_ = false;
};

TAlignWatcher& AlignWatcher()
{
    // One watcher, created at first use, serves every container and panel.
    static TAlignWatcher watcher;
    return watcher;
}

} // namespace

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TPanel::SetAlign(EAlign align)
{
    QWidget* container = parentWidget();
    if (align != EAlign::None && container) {
        int first = 0;
        int last = 0;
        bool any = false;
        // The loop collects the lowest and highest order among the other panels with the same
        // alignment.
        for (QObject* child : container->children()) {
            auto* other = qobject_cast<TPanel*>(child);
            if (!other || other == this || other->align_ != align)
                continue;
            first = any ? std::min(first, other->alignOrder_) : other->alignOrder_;
            last = any ? std::max(last, other->alignOrder_) : other->alignOrder_;
            any = true;
        }
        // Left alignment compares x; every other alignment compares y.
        const int position = align == EAlign::Left ? x() : y();
        // With orders 0 and 1 already present, a panel at y 0 gets -1 and goes first, while a
        // panel at y 30 gets 2 and goes last. With none present, it gets 0.
        alignOrder_ = !any ? 0 : (position <= 0 ? first - 1 : last + 1);
        container->installEventFilter(&AlignWatcher());
    }
    // The panel is watched even with alignment None, so its own resizes still lay out its
    // children.
    installEventFilter(&AlignWatcher());
    align_ = align;
    if (container)
        AlignChildren(container);
}

void TPanel::AlignChildren(QWidget* container)
{
    if (!container)
        return;
    std::vector<TPanel*> tops;
    std::vector<TPanel*> lefts;
    TPanel* client = nullptr;
    for (QObject* child : container->children()) {
        auto* panel = qobject_cast<TPanel*>(child);
        // Hidden panels take no room; if several panels are client-aligned, the last one in
        // children order is used.
        if (!panel || panel->isHidden())
            continue;
        if (panel->align_ == EAlign::Top)
            tops.push_back(panel);
        else if (panel->align_ == EAlign::Left)
            lefts.push_back(panel);
        else if (panel->align_ == EAlign::Client)
            client = panel;
    }
    const auto byOrder = [](const TPanel* a, const TPanel* b) { return a->alignOrder_ < b->alignOrder_; };
    // The stable sort keeps the children order for panels with equal orders.
    std::stable_sort(tops.begin(), tops.end(), byOrder);
    std::stable_sort(lefts.begin(), lefts.end(), byOrder);
    // contentsRect leaves out the container's frame.
    const QRect area = container->contentsRect();
    int y = area.top();
    for (TPanel* panel : tops) {
        panel->setGeometry(area.left(), y, area.width(), panel->height());
        y += panel->height();
    }
    int x = area.left();
    // With area top 0 and bottom 199, and top panels 30 and 20 high, y is 50 and the rest is 150
    // high.
    const int restHeight = std::max(0, area.bottom() + 1 - y);
    for (TPanel* panel : lefts) {
        panel->setGeometry(x, y, panel->width(), restHeight);
        x += panel->width();
    }
    if (client)
        client->setGeometry(x, y, std::max(0, area.right() + 1 - x), restHeight);
    // Panels inside the moved panels follow their new sizes.
    for (QObject* child : container->children())
        if (auto* panel = qobject_cast<TPanel*>(child); panel && panel->align_ != EAlign::None)
            AlignChildren(panel);
}

void TPanel::SetCaption(const QString& caption)
{
    // An unchanged caption causes no repaint.
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* event)
{
    // The bevel is drawn first so that the caption lies on top of it.
    QFrame::paintEvent(event);
    if (caption_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

} // namespace tavlo
