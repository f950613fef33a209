// The thin Qt view of a TStringGrid (core/string_grid.h). The grid's fixed
// rows and columns stay in view as header cells; the view paints every cell
// (default drawing and the grid's OnDrawCell), keeps the grid's selection,
// focus and column widths current and calls the grid's key, mouse, wheel,
// double-click and select handlers. Changes to the grid repaint the view
// once, after the current event, however many cells changed.
#pragma once

#include "core/string_grid.h"
#include "core/ui/deferred_refresh.h"

#include <QTableView>

class QHeaderView;

namespace tavlo {

class TStringGridModel;
class TGridHeaderView;

class TStringGridView : public QTableView {
    Q_OBJECT
public:
    explicit TStringGridView(QWidget* parent = nullptr, TStringGrid* grid = nullptr);
    ~TStringGridView() override;

    // Shows grid (not owned; nullptr shows nothing). A grid that is freed
    // while shown is dropped from the view.
    void SetGrid(TStringGrid* grid);
    TStringGrid* Grid() const { return grid_; }

    // Takes a pending change now instead of after the current event.
    void SyncNow();
    // How many times the view has taken a change of its grid.
    int32_t SyncCount() const { return syncCount_; }

    // The grid cell under a point given in the grid's client coordinates
    // (as the mouse handlers get them); false outside every cell.
    bool MouseToCell(int32_t x, int32_t y, int32_t& col, int32_t& row) const;

    // Draws one cell of the grid into rect, as the view does; headers and
    // the corner use it too.
    void PaintCell(QPainter* painter, const QRect& rect, int32_t col, int32_t row);

    // The rectangle of a cell in the grid's client coordinates (right and
    // bottom excluded); empty for a cell outside the grid.
    TRect CellRect(int32_t col, int32_t row) const;
    // Makes the cell the current one (the whole row with goRowSelect) and
    // scrolls it into view; fixed cells only set the grid's Col and Row.
    void SetCurrentCell(int32_t col, int32_t row);

    // The header's mouse presses and releases, given to the grid's handlers
    // like those of the cells (the header rows are the grid's fixed rows).
    void HeaderMouse(QHeaderView* header, QMouseEvent* event, bool press);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // While the header sizes all columns at once it asks the view too; the
    // grid's widths alone count then, so the view answers nothing.
    int sizeHintForColumn(int column) const override;

private:
    void Listen();
    void ApplyLook();
    void ApplySizes();
    TPoint GridPoint(const QPoint& viewportPos) const;
    TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) const;
    // After a mouse step: when the grid refused the cell the mouse reached,
    // the selection goes back to the current cell, where the grid stays.
    void SelectCurrentAfterRefusal();

    TStringGrid* grid_ = nullptr;
    TStringGridModel* model_ = nullptr;
    TGridHeaderView* hHeader_ = nullptr;
    TGridHeaderView* vHeader_ = nullptr;
    int32_t listenerId_ = 0;
    TDeferredRefresh refresh_{this, [this] { SyncNow(); }};
    bool applying_ = false;
    bool refused_ = false;
    int32_t syncCount_ = 0;
    int32_t shownRows_ = -1;
    int32_t shownCols_ = -1;
    int32_t shownFixedRows_ = -1;
    int32_t shownFixedCols_ = -1;
};

// The platform key code of a Qt key (letters and digits as their upper-case
// ASCII codes, arrows 37 to 40, Enter 13, Escape 27, Delete 46, F1 112 ...);
// 0 for keys without one.
uint16_t VirtualKeyOf(int qtKey);

} // namespace tavlo
