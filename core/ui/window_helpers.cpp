/*
 * Draws text at an angle without it reading upside down, scrolls a scroll area to show a nested
 * control, and keeps a list's selection, buttons and tab mark in step when an entry goes.
 * TextOutRotated measures the text and lets RotatedTextStart choose the start and angle. The tab
 * mark lives only in a dynamic widget property.
 */
#include "core/ui/window_helpers.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>

#include <cmath>
#include <numbers>

namespace tavlo {

TRotatedTextStart RotatedTextStart(QPoint point, double angle, int textWidth, int textHeight)
{
    const bool upsideDown = (angle > 90 && angle <= 180) || (angle > -180 && angle < -90);
    if (!upsideDown)
        return {point, angle};
    const double r = (angle + 180) * std::numbers::pi / 180;
    const double w = textWidth;
    const double h = textHeight;
    // The start moves to the text's far end. For 180 degrees r is 360, so the text starts at (x -
    // width, y - height) and is drawn at 360, covering the place the upside-down text would.
    const QPoint start(static_cast<int>(std::lround(point.x() - w * std::cos(r) - h * std::sin(r))),
                       static_cast<int>(std::lround(point.y() + w * std::sin(r) - h * std::cos(r))));
    return {start, angle > 0 ? angle + 180 : angle - 180};
}

void TextOutRotated(QPainter& canvas, QPoint point, double angle, const QString& text)
{
    const QFontMetrics metrics(canvas.font());
    const TRotatedTextStart start =
        RotatedTextStart(point, angle, metrics.horizontalAdvance(text), metrics.height());
    // Saving first lets restore() undo the background mode and transform for the caller's later
    // drawing.
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.translate(start.point);
    // Whole tenths of a degree, as fonts turn; the painter turns clockwise.
    canvas.rotate(-std::round(start.angle * 10) / 10);
    // drawText takes the baseline, so moving down by the ascent puts the text's top on the start.
    canvas.drawText(QPoint(0, metrics.ascent()), text);
    canvas.restore();
}

namespace {

// The widget whose coordinates are the scroll area's content coordinates.
bool IsScrollBox(const QWidget* widget, const QScrollArea& scrollBox)
{
    // A null parent counts too, so the walk stops at a top-level widget.
    return widget == nullptr || widget == scrollBox.widget() || widget == scrollBox.viewport() ||
           widget == &scrollBox;
}

// The new scroll position along one axis for a range [low, high) of the
// content, shown in a visible length of client.
int ScrollToShow(int position, int low, int high, int client)
{
    low -= position;
    high -= position;
    if (low < 0)
        return position + low;
    if (client < high) {
        // A range wider than the client is cut to its first client pixels, so its low edge shows:
        // position 0, range 150..450 and client 200 scroll to 150.
        if (high - low > client)
            high = low + client;
        return position + high - client;
    }
    return position;
}

} // namespace

void ScrollControlIntoView(const QWidget& control, QScrollArea& scrollBox)
{
    QRect rect = control.geometry();
    const QWidget* parent = control.parentWidget();
    // Up to two panels' positions bring the control's rectangle into the content widget's
    // coordinates, which the scroll values share.
    if (!IsScrollBox(parent, scrollBox)) {
        rect.translate(parent->pos());
        const QWidget* grandParent = parent->parentWidget();
        if (!IsScrollBox(grandParent, scrollBox))
            rect.translate(grandParent->pos());
    }
    QScrollBar* horizontal = scrollBox.horizontalScrollBar();
    QScrollBar* vertical = scrollBox.verticalScrollBar();
    const QSize client = scrollBox.viewport()->size();
    horizontal->setValue(ScrollToShow(horizontal->value(), rect.left(), rect.left() + rect.width(), client.width()));
    vertical->setValue(ScrollToShow(vertical->value(), rect.top(), rect.top() + rect.height(), client.height()));
}

void SetTabImageIndex(QWidget& page, int index)
{
    page.setProperty("ImageIndex", index);
}

int TabImageIndex(const QWidget& page)
{
    const QVariant value = page.property("ImageIndex");
    return value.isValid() ? value.toInt() : -1;
}

void ListBoxDeleteItem(QListWidget& listBox, int index, QWidget* firstButton, QWidget* secondButton, QWidget* tabPage)
{
    int selected = listBox.currentRow();
    delete listBox.takeItem(index);
    const int count = listBox.count();
    // The row number is kept, pulled back to the new last row: deleting row 4 of 5 selects row 3.
    if (selected >= count)
        selected = count - 1;
    if (count > 0)
        listBox.setCurrentRow(selected);
    const bool remain = count > 0;
    if (firstButton)
        firstButton->setEnabled(remain);
    if (secondButton)
        secondButton->setEnabled(remain);
    if (tabPage)
        SetTabImageIndex(*tabPage, remain ? 1 : 0);
}

} // namespace tavlo
