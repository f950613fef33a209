/*
 * Lays out its items at the places their widgets held when added or, when those do not all fit the
 * width, left to right in rows that wrap. addItem and takeAt keep items_ and designed_ in step
 * index for index. Arrange serves both setGeometry, which places the items, and heightForWidth,
 * which only measures.
 */
#include "core/ui/wrapping_row.h"

#include <QWidget>

#include <algorithm>

namespace tavlo {

TWrappingRow::TWrappingRow(QWidget* parent) : QLayout(parent) {}

TWrappingRow::~TWrappingRow()
{
    // The layout owns its items, so each is taken out and deleted.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TWrappingRow::addItem(QLayoutItem* item)
{
    items_.append(item);
    // A place is recorded only after KeepDesignedPlaces and only for widget items: the widget's
    // geometry in its parent at the moment it is added.
    designed_.append(keepPlaces_ && item->widget() ? item->widget()->geometry() : QRect());
}

QLayoutItem* TWrappingRow::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    designed_.removeAt(index);
    return items_.takeAt(index);
}

bool TWrappingRow::DesignedPlacesFit(int width) const
{
    if (items_.isEmpty())
        return false;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i]->isEmpty())
            continue;
        const QRect& place = designed_[i];
        // Every shown item needs a place whose right edge plus the right margin stays left of
        // width. Hidden items are skipped, and an empty list never fits.
        if (place.isEmpty() || place.right() + contentsMargins().right() >= width)
            return false;
    }
    return true;
}

int TWrappingRow::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

void TWrappingRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

QSize TWrappingRow::sizeHint() const
{
    // One row, or the designed places.
    QSize size;
    int designedRight = 0;
    int designedBottom = 0;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_[i];
        if (item->isEmpty())
            continue;
        // Each shown item adds its width and one Gap, the last one included.
        size = QSize(size.width() + item->sizeHint().width() + Gap, std::max(size.height(), item->sizeHint().height()));
        designedRight = std::max(designedRight, designed_[i].right() + 1);
        designedBottom = std::max(designedBottom, designed_[i].bottom() + 1);
    }
    size = size.grownBy(contentsMargins());
    // The width passed is one past the right-most place plus the margin, so this only asks whether
    // every shown item has a designed place.
    if (DesignedPlacesFit(designedRight + contentsMargins().right() + 1))
        return QSize(designedRight, designedBottom).grownBy(QMargins(0, 0, contentsMargins().right(),
                                                                     contentsMargins().bottom()));
    return size;
}

QSize TWrappingRow::minimumSize() const
{
    // The widest button alone.
    QSize size;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    return size.grownBy(contentsMargins());
}

int TWrappingRow::Arrange(const QRect& rect, bool place) const
{
    if (DesignedPlacesFit(rect.x() + rect.width())) {
        int bottom = 0;
        for (qsizetype i = 0; i < items_.size(); ++i) {
            if (items_[i]->isEmpty())
                continue;
            // The designed place is the widget's own, in its parent.
            if (place)
                items_[i]->widget()->setGeometry(designed_[i]);
            bottom = std::max(bottom, designed_[i].bottom() + 1);
        }
        return bottom + contentsMargins().bottom();
    }
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int x = inner.left();
    int y = inner.top();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // An item wraps only when it is not first in its row, so one wider than the row still gets
        // a row of its own. With an inner width of 200, buttons 80 wide and Gap 6, x runs 0, 86,
        // 172; the third button's right edge 251 passes 199, so it starts the next row.
        if (x > inner.left() && x + size.width() - 1 > inner.right()) {
            x = inner.left();
            y += rowHeight + Gap;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + Gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight - rect.top() + contentsMargins().bottom();
}

} // namespace tavlo
