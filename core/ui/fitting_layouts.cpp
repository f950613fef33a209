/*
 * Lays out crowded windows by width. TBesideOrBelowLayout holds at most two blocks, and Arrange
 * computes their rectangles from one outer width: side by side when both preferred widths plus a
 * gap fit, else stacked. heightForWidth and setGeometry both go through Arrange, so measuring and
 * placing agree. TPageScrollArea holds a page's content, never scrolls sideways and reports the
 * content's height for a width. FittingWindowSize combines the window's hints with each page's
 * needed height, clamped to the screen area.
 */
#include "core/ui/fitting_layouts.h"

#include "core/ui/window_placement.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace tavlo {

namespace {

// The height an item takes at the width, never below its minimum.
int ItemHeight(const QLayoutItem* item, int width)
{
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(height, item->minimumSize().height());
}

} // namespace

// ---- TBesideOrBelowLayout ------------------------------------------------------

TBesideOrBelowLayout::TBesideOrBelowLayout(QWidget* parent) : QLayout(parent)
{
}

TBesideOrBelowLayout::~TBesideOrBelowLayout()
{
    // takeAt(0) shrinks the list each time, so the loop deletes every item still held and stops at
    // the null returned once it is empty.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TBesideOrBelowLayout::addItem(QLayoutItem* item)
{
    // Arrange places only two blocks; a third item is warned about and deleted here, so the caller
    // must not use it after adding it.
    if (items_.size() >= 2) {
        qWarning("TBesideOrBelowLayout holds two blocks; a third is not laid out");
        delete item;
        return;
    }
    // A nested layout without a parent is taken as this layout's child, so that it follows the
    // owner widget.
    if (QLayout* layout = item->layout(); layout && !layout->parent())
        addChildLayout(layout);
    items_.push_back(item);
    invalidate();
}

int TBesideOrBelowLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem* TBesideOrBelowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* TBesideOrBelowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int TBesideOrBelowLayout::Gap() const
{
    // A spacing set on the layout wins. Otherwise the owner's style gives the horizontal spacing,
    // or 6 pixels without an owner or style value. The same gap also separates stacked blocks.
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    const int gap = owner ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : -1;
    return gap >= 0 ? gap : 6;
}

bool TBesideOrBelowLayout::Beside(int width) const
{
    if (count() < 2 || items_[0]->isEmpty() || items_[1]->isEmpty())
        return false;
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    // The width inside the margins must hold both preferred widths plus one gap: an inner 400
    // holds 200 + 6 + 150 = 356, so the blocks stand beside.
    return inner >= items_[0]->sizeHint().width() + Gap() + items_[1]->sizeHint().width();
}

std::vector<QRect> TBesideOrBelowLayout::Arrange(const QRect& rect) const
{
    const QRect inner = rect.marginsRemoved(contentsMargins());
    std::vector<QRect> rects(items_.size());
    if (Beside(rect.width())) {
        // The width beyond both preferred widths is shared evenly.
        const int first = items_[0]->sizeHint().width();
        const int second = items_[1]->sizeHint().width();
        // Worked: inner 500, preferred 200 and 150 and gap 6 give extra 144, w1 272 and w2 222;
        // with an odd extra the second block gets the leftover pixel.
        const int extra = inner.width() - first - Gap() - second;
        const int w1 = first + extra / 2;
        const int w2 = inner.width() - Gap() - w1;
        rects[0] = QRect(inner.left(), inner.top(), w1, ItemHeight(items_[0], w1));
        rects[1] = QRect(inner.left() + w1 + Gap(), inner.top(), w2, ItemHeight(items_[1], w2));
        return rects;
    }
    // Stacked, each visible block takes the full inner width and starts one gap below the previous
    // bottom; an empty block keeps an invalid rectangle.
    int top = inner.top();
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->isEmpty())
            continue;
        rects[i] = QRect(inner.left(), top, inner.width(), ItemHeight(items_[i], inner.width()));
        top = rects[i].bottom() + 1 + Gap();
    }
    return rects;
}

QSize TBesideOrBelowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    int width = 0;
    // The preferred width puts both visible blocks side by side, so Beside holds at the hint
    // width.
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            width += (width > 0 ? Gap() : 0) + item->sizeHint().width();
    width += m.left() + m.right();
    return {width, heightForWidth(width)};
}

QSize TBesideOrBelowLayout::minimumSize() const
{
    QSize size(0, 0);
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size.grownBy(m);
}

Qt::Orientations TBesideOrBelowLayout::expandingDirections() const
{
    Qt::Orientations directions;
    for (const QLayoutItem* item : items_)
        directions |= item->expandingDirections();
    return directions;
}

bool TBesideOrBelowLayout::hasHeightForWidth() const
{
    return true;
}

int TBesideOrBelowLayout::heightForWidth(int width) const
{
    // Arranging at height 0 is enough because Arrange uses only the top, left and width. The
    // lowest valid bottom plus the bottom margin is the height, and an empty layout gives just the
    // two margins.
    int bottom = contentsMargins().top();
    for (const QRect& r : Arrange(QRect(0, 0, width, 0)))
        if (r.isValid())
            bottom = std::max(bottom, r.bottom() + 1);
    return bottom + contentsMargins().bottom();
}

void TBesideOrBelowLayout::setGeometry(const QRect& rect)
{
    // The base call stores the rectangle as the layout's geometry; a block with an invalid
    // rectangle (a hidden one) is not moved.
    QLayout::setGeometry(rect);
    const std::vector<QRect> rects = Arrange(rect);
    for (size_t i = 0; i < items_.size(); ++i)
        if (rects[i].isValid())
            items_[i]->setGeometry(rects[i]);
}

// ---- TPageScrollArea ---------------------------------------------------------------

TPageScrollArea::TPageScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int TPageScrollArea::ContentHeightFor(int width) const
{
    const QWidget* content = widget();
    if (!content)
        return 0;
    // The content's width is the given width less the frame on both sides. Layouts with height for
    // width are asked at it, and others give their preferred height.
    const int inner = width - 2 * frameWidth();
    const QLayout* layout = content->layout();
    const int height = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(inner)
                                                             : content->sizeHint().height();
    return std::max(height, content->minimumSizeHint().height()) + 2 * frameWidth();
}

void TPageScrollArea::LayOutAnew()
{
    QWidget* content = widget();
    if (!content || !content->layout())
        return;
    // Every nested layout drops its cached sizes before the top one is activated, so the new
    // measures reach upward.
    for (QLayout* layout : content->findChildren<QLayout*>())
        layout->invalidate();
    content->layout()->activate();
    // The area sizes its content to the new needs (as on a layout request
    // of its own), and the content's controls take their places in it.
    QEvent request(QEvent::LayoutRequest);
    // Only the base handler gets the made-up request. The content layout then places its controls
    // in the content's new rectangle, and updateGeometry tells the area's parent that its hints
    // changed.
    QScrollArea::event(&request);
    content->layout()->setGeometry(content->rect());
    updateGeometry();
}

QSize TPageScrollArea::minimumSizeHint() const
{
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::minimumSizeHint();
    // Room for the scroll bar is always kept, so that the content keeps its
    // width when the bar comes; a dozen lines are enough to scroll through.
    const QSize least = content->minimumSizeHint().expandedTo(content->minimumSize());
    // Example: a content minimum of 300 by 800, a 17-pixel bar and 15-pixel lines give 317 by 180
    // without a frame.
    const int bar = verticalScrollBar()->sizeHint().width();
    const int lines = 12 * fontMetrics().height();
    return {least.width() + bar + 2 * frameWidth(), std::min(least.height(), lines) + 2 * frameWidth()};
}

QSize TPageScrollArea::sizeHint() const
{
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const int bar = verticalScrollBar()->sizeHint().width();
    // The height is asked at the width less the bar, which leaves the content exactly its
    // preferred width.
    const int width = content->sizeHint().width() + bar + 2 * frameWidth();
    return {width, ContentHeightFor(width - bar)};
}

TPageScrollArea* PutOnScrollingPage(QWidget* page, QWidget* content)
{
    auto* area = new TPageScrollArea(page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(area);
    area->setWidget(content);
    return area;
}

// ---- Opening size ------------------------------------------------------------------

QSize FittingWindowSize(QWidget* window, const QRect& area)
{
    // A nested layout keeps the sizes it measured until the window lays
    // itself out again, which a window not yet shown has not done since its
    // font changed: every layout measures anew.
    for (QLayout* layout : window->findChildren<QLayout*>())
        layout->invalidate();
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize hint = window->sizeHint().expandedTo(minimum);
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!area.isEmpty())
        room = area.size().shrunkBy(FrameMargins(window));
    // The preferred width is cut to the room, but the minimum wins over a screen that is too
    // small.
    const int width = std::max(std::min(hint.width(), room.width()), minimum.width());

    // What the window holds around its pages is what its preferred size
    // holds beyond the widest and the tallest page.
    const QList<TPageScrollArea*> pages = window->findChildren<TPageScrollArea*>();
    int height = hint.height();
    if (!pages.isEmpty()) {
        int widest = 0;
        int tallest = 0;
        for (const TPageScrollArea* page : pages) {
            widest = std::max(widest, page->sizeHint().width());
            tallest = std::max(tallest, page->sizeHint().height());
        }
        // Example: a 900 hint with an 820 widest page leaves 80 around the pages, so a 700-wide
        // window gives them 620. A hint height of 600, a tallest page of 500 and a page needing
        // 750 at 620 then give 850.
        const int pageWidth = width - (hint.width() - widest);
        int needed = 0;
        for (const TPageScrollArea* page : pages)
            needed = std::max(needed, page->ContentHeightFor(pageWidth));
        height = hint.height() - tallest + needed;
    }
    height = std::max(std::min(height, room.height()), minimum.height());
    return {width, height};
}

} // namespace tavlo
