// Layouts that let a window with much on it fit a small screen without
// cutting anything: two blocks side by side where the width allows and one
// below the other where it does not, a page whose content scrolls up and
// down when the window is lower than the page, and the size such a window
// opens at.
#pragma once

#include <QLayout>
#include <QRect>
#include <QScrollArea>
#include <QSize>

#include <vector>

class QTabWidget;

namespace tavlo {

// Two blocks (widgets or layouts): the first on the left and the second on
// the right while both fit there at their preferred widths, else the second
// below the first at the full width. The width it needs is that of the wider
// block; the height follows from the width (height for width), so it belongs
// where the height for width is honoured, as in a TPageScrollArea.
class TBesideOrBelowLayout : public QLayout {
public:
    explicit TBesideOrBelowLayout(QWidget* parent = nullptr);
    ~TBesideOrBelowLayout() override;

    // The first item added is the left or upper block, the second the right
    // or lower one; a third is not taken.
    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

    // Whether the blocks stand side by side at this outer width.
    bool Beside(int width) const;

private:
    int Gap() const;
    // Each block's rectangle in a rectangle of the given outer width.
    std::vector<QRect> Arrange(const QRect& rect) const;
    std::vector<QLayoutItem*> items_;
};

// A tab page's scrolling area: as wide as its content needs at least (it never
// scrolls sideways), as high as the content prefers, but content taller than
// the window scrolls up and down. The content's layout decides its height
// for the width it is given.
class TPageScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit TPageScrollArea(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The content's height at the area's width (at the given width before
    // the area is laid out).
    int ContentHeightFor(int width) const;
    // Measures the content and lays it out anew. A page that is not shown
    // when its font changes keeps the sizes its inner layouts measured
    // before, and would put its controls over each other when shown.
    void LayOutAnew();
};

// Puts the content, filled and laid out, onto the page in a TPageScrollArea
// that fills the page. The area measures its content at once, so the content
// is filled before (a layout filled later would keep the sizes it had empty).
TPageScrollArea* PutOnScrollingPage(QWidget* page, QWidget* content);

// The size, frame and title bar not counted, that a window with scrolling
// pages opens at in the area (the screen's free part, frame included): its
// preferred width and the height its tallest page needs at that width, as
// far as the area holds them, never below the window's minimum size.
QSize FittingWindowSize(QWidget* window, const QRect& area);

} // namespace tavlo
