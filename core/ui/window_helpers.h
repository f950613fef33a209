// Small helpers that many windows share: text drawn at an angle, scrolling a
// control of a scroll area into view, deleting a list entry with the buttons
// that depend on it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QListWidget;
class QPainter;
class QScrollArea;
class QWidget;

namespace tavlo {

// Where rotated text starts and at which angle it is drawn. Text that would
// read upside down (more than 90 degrees either way) is turned by 180 degrees
// and starts at the other end, so it covers the same place and reads upright.
struct TRotatedTextStart {
    QPoint point;
    double angle; // degrees, counter-clockwise
};
TRotatedTextStart RotatedTextStart(QPoint point, double angle, int textWidth, int textHeight);

// Draws the text at the angle (degrees, counter-clockwise, 0 reads left to
// right) in the painter's font and pen, without background; point is the
// top-left corner of the text as it stands before the rotation.
void TextOutRotated(QPainter& canvas, QPoint point, double angle, const QString& text);
// The same for callers that hold the text's box: its left and top are the point.
inline void TextOutRotated(QPainter& canvas, const QRect& box, double angle, const QString& text)
{
    TextOutRotated(canvas, box.topLeft(), angle, text);
}

// Scrolls the scroll area so that the control (on its content widget, or up
// to two panels deeper) is visible; when it is larger than the visible area,
// its left and top edge are shown.
void ScrollControlIntoView(const QWidget& control, QScrollArea& scrollBox);

// The mark of a tab page: 1 while its list holds entries, 0 when it is empty.
// Kept as the page's property "ImageIndex" (-1 when never set), which the
// window's tab bar shows.
void SetTabImageIndex(QWidget& page, int index);
int TabImageIndex(const QWidget& page);

// Deletes the entry at index (nothing when there is none) and selects the
// entry at the previously selected position, or the new last one. Both
// buttons are enabled exactly when entries remain; the tab page, when given,
// gets the image 1 while entries remain and 0 when none are left and stays
// enabled, so the user can add the next entry on it.
void ListBoxDeleteItem(QListWidget& listBox, int index, QWidget* firstButton, QWidget* secondButton,
                       QWidget* tabPage = nullptr);

} // namespace tavlo
