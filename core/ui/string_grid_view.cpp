/*
 * Shows a TStringGrid in a QTableView. The model exposes only the non-fixed cells, the two header
 * views stack the fixed rows or columns inside each section, and the filtered corner button paints
 * the cells where they meet; all drawing goes through PaintCell. Grid changes only request a
 * refresh. SyncNow then resets the model when the shape changed, or reports every cell changed
 * otherwise, and copies the look and sizes across. The applying_ flag marks changes the view makes
 * itself, so that header and selection signals do not write them back into the grid. Mouse, key,
 * wheel and focus events call the grid's handlers, and current-cell and selection changes write
 * Col, Row and Selection back.
 */
#include "core/ui/string_grid_view.h"

#include "core/ui/canvas.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <functional>

namespace tavlo {

// ---- model: the non-fixed cells, for selection, scrolling and accessibility ----

class TStringGridModel : public QAbstractTableModel {
public:
    explicit TStringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

    // Resetting around the pointer swap keeps attached views from reading rows of the old grid.
    void SetGrid(TStringGrid* grid)
    {
        beginResetModel();
        grid_ = grid;
        endResetModel();
    }
    // Used when the count of rows, columns or fixed cells changes, so that views drop every index
    // they hold.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    // When only the contents change, one dataChanged over the whole range repaints while keeping
    // the current index and the selection. An empty model emits nothing.
    void AllChanged()
    {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Model row 0 is grid row FixedRows. For example, 10 rows with 1 fixed give 9 model rows.
        return (grid_ && !parent.isValid()) ? grid_->RowCount() - grid_->FixedRows() : 0;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return (grid_ && !parent.isValid()) ? grid_->ColCount() - grid_->FixedCols() : 0;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!grid_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        // Every cell gives the grid's single Hint as its tooltip, and only while ShowHint is set.
        if (role == Qt::ToolTipRole)
            return grid_->ShowHint && !grid_->Hint.empty() ? QVariant(QString::fromStdString(grid_->Hint)) : QVariant();
        // Cells takes the column first, then the row.
        return QString::fromStdString(grid_->Cells(index.column() + grid_->FixedCols(), index.row() + grid_->FixedRows()));
    }
    // The fixed cells of a column (row), joined by line breaks (blanks).
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!grid_ || role != Qt::DisplayRole)
            return {};
        // For example, with 2 fixed rows and 1 fixed column, horizontal section 2 joins cells
        // (3,0) and (3,1).
        QStringList parts;
        if (orientation == Qt::Horizontal) {
            for (int32_t r = 0; r < grid_->FixedRows(); ++r)
                parts << QString::fromStdString(grid_->Cells(section + grid_->FixedCols(), r));
            return parts.join(QLatin1Char('\n'));
        }
        for (int32_t c = 0; c < grid_->FixedCols(); ++c)
            parts << QString::fromStdString(grid_->Cells(c, section + grid_->FixedRows()));
        return parts.join(QLatin1Char(' '));
    }

private:
    TStringGrid* grid_ = nullptr;
};

namespace {

TMouseButton ButtonOf(Qt::MouseButton b)
{
    // Any button other than right or middle, extra buttons included, reports as left.
    return b == Qt::RightButton ? TMouseButton::mbRight : (b == Qt::MiddleButton ? TMouseButton::mbMiddle : TMouseButton::mbLeft);
}

class TGridCellDelegate : public QStyledItemDelegate {
public:
    explicit TGridCellDelegate(TStringGridView* view) : QStyledItemDelegate(view), view_(view) {}
    // Drawing goes only through PaintCell; the base style's painting, selection highlight
    // included, is never called.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TStringGrid* g = view_->Grid();
        if (g)
            view_->PaintCell(painter, option.rect, index.column() + g->FixedCols(), index.row() + g->FixedRows());
    }

private:
    TStringGridView* view_;
};

} // namespace

// ---- headers: the fixed rows (columns) of each column (row), stacked ----

class TGridHeaderView : public QHeaderView {
public:
    TGridHeaderView(Qt::Orientation o, TStringGridView* view) : QHeaderView(o, view), view_(view)
    {
        // Sections are not clickable, so a header click neither sorts nor selects; the grid hears
        // it through HeaderMouse instead. The minimum of 1 lets narrow grid widths through.
        setSectionsClickable(false);
        setHighlightSections(false);
        setMinimumSectionSize(1);
    }

    // Gives every section the size that size(logical index) tells, in one
    // pass: each resizeSection recomputes the positions of all sections, so
    // section by section a tree of thousands of columns took quadratic time.
    // Sizes the header cannot take (below its minimum) are left to the caller.
    void SetAllSectionSizes(const std::function<int(int)>& size)
    {
        bulkSize_ = size;
        // ResizeToContents asks sectionSizeFromContents for each section, and that reads bulkSize_
        // while it is set. Clearing it afterwards brings back normal measuring.
        resizeSections(QHeaderView::ResizeToContents);
        bulkSize_ = nullptr;
    }
    bool SizingAll() const { return bulkSize_ != nullptr; }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (!bulkSize_)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        const int s = bulkSize_(logicalIndex);
        // Only the dimension along the header is used.
        return orientation() == Qt::Horizontal ? QSize(s, 0) : QSize(0, s);
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        TStringGrid* g = view_->Grid();
        if (!g)
            return;
        if (orientation() == Qt::Horizontal) {
            // Fixed rows stack downward inside the section, each at its own grid row height.
            int y = rect.top();
            for (int32_t r = 0; r < g->FixedRows(); ++r) {
                const int h = g->RowHeights(r);
                view_->PaintCell(painter, QRect(rect.left(), y, rect.width(), h), logicalIndex + g->FixedCols(), r);
                y += h;
            }
        } else {
            // Fixed columns stand side by side inside the section, each at its own grid column
            // width.
            int x = rect.left();
            for (int32_t c = 0; c < g->FixedCols(); ++c) {
                const int w = g->ColWidths(c);
                view_->PaintCell(painter, QRect(x, rect.top(), w, rect.height()), c, logicalIndex + g->FixedRows());
                x += w;
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // The header handles the press first, for example the start of a resize or a move, and
        // then OnMouseDown is called.
        QHeaderView::mousePressEvent(event);
        view_->HeaderMouse(this, event, true);
    }
    // The grid hears the release before a dragged column is moved, so the
    // column under the mouse is still the one the drag ended on.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        view_->HeaderMouse(this, event, false);
        QHeaderView::mouseReleaseEvent(event);
    }

private:
    TStringGridView* view_;
    std::function<int(int)> bulkSize_;
};

TStringGridView::TStringGridView(QWidget* parent, TStringGrid* grid) : QTableView(parent)
{
    model_ = new TStringGridModel(this);
    hHeader_ = new TGridHeaderView(Qt::Horizontal, this);
    vHeader_ = new TGridHeaderView(Qt::Vertical, this);
    setHorizontalHeader(hHeader_);
    setVerticalHeader(vHeader_);
    setModel(model_);
    setItemDelegate(new TGridCellDelegate(this));
    setShowGrid(false); // the cells draw their own lines
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setMouseTracking(true);
    // The corner button's paint events are taken over in eventFilter, which draws the fixed corner
    // cells there.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    connect(hHeader_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // When a user drags a section's edge, the new width goes to the grid. Widths that the view
        // sets itself, with applying_ on, are not written back.
        if (grid_ && !applying_ && logical + grid_->FixedCols() < grid_->ColCount()) {
            applying_ = true;
            grid_->SetColWidth(logical + grid_->FixedCols(), size);
            applying_ = false;
        }
    });
    connect(hHeader_, &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
        if (!grid_ || applying_)
            return;
        // The header keeps logical and visual order equal: the move is made
        // in the grid itself, so export, print and sort see the new order.
        applying_ = true;
        // Moving the section back undoes the header's own visual move, so the logical index equals
        // the visual index again. applying_ stops this second sectionMoved from being handled.
        hHeader_->moveSection(newVisual, oldVisual);
        applying_ = false;
        const int32_t fc = grid_->FixedCols();
        // For example, with 1 fixed column, dragging the first scrolled column to visual 2 moves
        // grid column 1 to 3.
        grid_->MoveColumn(oldVisual + fc, newVisual + fc);
        if (grid_->OnColumnMoved)
            grid_->OnColumnMoved(*grid_, oldVisual + fc, newVisual + fc);
        // Syncing at once lays the sections out by the grid's moved widths and contents before the
        // next paint.
        SyncNow();
    });
    SetGrid(grid);
}

TStringGridView::~TStringGridView()
{
    // The change listener captures this, so it is removed before the view goes.
    if (grid_)
        grid_->RemoveChangeListener(listenerId_);
}

void TStringGridView::SetGrid(TStringGrid* grid)
{
    if (grid_)
        grid_->RemoveChangeListener(listenerId_);
    grid_ = grid;
    listenerId_ = 0;
    model_->SetGrid(grid);
    // -1 never equals a real count, so the next SyncNow sees a change of shape and resets the
    // model.
    shownRows_ = shownCols_ = shownFixedRows_ = shownFixedCols_ = -1;
    if (grid_) {
        Listen();
        // The grid's Name becomes the object name only when none was set.
        if (!grid_->Name.empty() && objectName().isEmpty())
            setObjectName(QString::fromStdString(grid_->Name));
        SyncNow();
    }
}

void TStringGridView::Listen()
{
    listenerId_ = grid_->AddChangeListener([this](TStringGrid&, TModelChange change) {
        // A destroyed grid is dropped at once without being touched, and a pending refresh is
        // cancelled, since nothing is left to sync.
        if (change == TModelChange::Destroyed) {
            grid_ = nullptr;
            model_->SetGrid(nullptr);
            refresh_.Done();
            return;
        }
        // Any other change only requests a refresh; SyncNow carries it out and clears it.
        refresh_.Request();
    });
}

void TStringGridView::SyncNow()
{
    // Clearing the request before the work means a request made during the sync stays pending.
    refresh_.Done();
    if (!grid_)
        return;
    ++syncCount_;
    // A change of shape is a change in total or fixed rows or columns; anything else counts as a
    // change of contents only.
    const bool reshaped = shownRows_ != grid_->RowCount() || shownCols_ != grid_->ColCount() ||
                          shownFixedRows_ != grid_->FixedRows() || shownFixedCols_ != grid_->FixedCols();
    if (reshaped) {
        model_->Reset();
        shownRows_ = grid_->RowCount();
        shownCols_ = grid_->ColCount();
        shownFixedRows_ = grid_->FixedRows();
        shownFixedCols_ = grid_->FixedCols();
    } else {
        model_->AllChanged();
    }
    ApplyLook();
    ApplySizes();
    viewport()->update();
    hHeader_->viewport()->update();
    vHeader_->viewport()->update();
}

void TStringGridView::ApplyLook()
{
    // The TCanvas only turns the grid's font into a QFont; nothing is drawn on it.
    TCanvas measure;
    measure.SetFont(grid_->Font);
    setFont(measure.ToQFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(grid_->Color));
    setPalette(pal);
    // goRangeSelect allows a contiguous block to be selected, and goRowSelect makes a selection
    // take whole rows.
    setSelectionMode((grid_->Options & goRangeSelect) ? QAbstractItemView::ContiguousSelection
                                                       : QAbstractItemView::SingleSelection);
    setSelectionBehavior((grid_->Options & goRowSelect) ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectItems);
    const auto policy = [](TScrollStyle s, bool horizontal) {
        const bool on = s == TScrollStyle::ssBoth || (horizontal ? s == TScrollStyle::ssHorizontal : s == TScrollStyle::ssVertical);
        const bool automatic = s == TScrollStyle::ssAutoBoth ||
                               (horizontal ? s == TScrollStyle::ssAutoHorizontal : s == TScrollStyle::ssAutoVertical);
        return on ? Qt::ScrollBarAsNeeded : (automatic ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    };
    setHorizontalScrollBarPolicy(policy(grid_->ScrollBars, true));
    setVerticalScrollBarPolicy(policy(grid_->ScrollBars, false));
    // Users can drag column widths only with goColSizing set, and move columns only with
    // goColMoving set.
    hHeader_->setSectionResizeMode((grid_->Options & goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
    hHeader_->setSectionsMovable((grid_->Options & goColMoving) != 0);
    setToolTip(grid_->ShowHint ? QString::fromStdString(grid_->Hint) : QString());
    setFocusPolicy(grid_->TabStop ? Qt::StrongFocus : Qt::ClickFocus);
    // Without a parent, showing the view would open it as a window of its own, so visibility is
    // copied only once the view is embedded.
    if (parentWidget())
        setVisible(grid_->Visible);
}

int TStringGridView::sizeHintForColumn(int column) const
{
    // During a bulk pass, ResizeToContents also consults the view's own column size hint.
    // Returning 0 lets the grid's width alone decide and spares measuring every cell.
    return hHeader_->SizingAll() ? 0 : QTableView::sizeHintForColumn(column);
}

void TStringGridView::ApplySizes()
{
    applying_ = true;
    const int32_t fc = grid_->FixedCols();
    const int32_t fr = grid_->FixedRows();
    // The minimum of 1 keeps a zero or negative default height out of the header.
    vHeader_->setDefaultSectionSize(std::max(grid_->DefaultRowHeight(), 1));
    int32_t differing = 0;
    // Counts the columns whose section width differs from the grid's width.
    for (int32_t c = fc; c < grid_->ColCount(); ++c)
        if (hHeader_->sectionSize(c - fc) != grid_->ColWidths(c))
            ++differing;
    // A few columns one by one; many in one pass of the header.
    if (differing > 8)
        hHeader_->SetAllSectionSizes([this, fc](int logical) { return grid_->ColWidths(logical + fc); });
    // After a bulk pass, this walk finds only the sections the pass could not set.
    for (int32_t c = fc; c < grid_->ColCount(); ++c)
        if (hHeader_->sectionSize(c - fc) != grid_->ColWidths(c))
            hHeader_->resizeSection(c - fc, grid_->ColWidths(c));
    for (int32_t r = fr; r < grid_->RowCount(); ++r)
        if (grid_->RowHeights(r) != grid_->DefaultRowHeight() || vHeader_->sectionSize(r - fr) != grid_->DefaultRowHeight())
            vHeader_->resizeSection(r - fr, grid_->RowHeights(r));
    int headerHeight = 0;
    for (int32_t r = 0; r < fr; ++r)
        headerHeight += grid_->RowHeights(r);
    int headerWidth = 0;
    for (int32_t c = 0; c < fc; ++c)
        headerWidth += grid_->ColWidths(c);
    // Each header is shown only when there are fixed rows, or fixed columns, to paint in it.
    hHeader_->setVisible(fr > 0);
    vHeader_->setVisible(fc > 0);
    // The header height is the sum of the fixed row heights. For example, fixed rows of 20 and 18
    // give a header 38 pixels high.
    hHeader_->setFixedHeight(headerHeight);
    vHeader_->setFixedWidth(headerWidth);
    updateGeometries();
    applying_ = false;
}

void TStringGridView::PaintCell(QPainter* painter, const QRect& rect, int32_t col, int32_t row)
{
    if (!grid_)
        return;
    // Fixed cells never show as selected, but the current cell shows as focused even when it is
    // fixed.
    const bool fixed = col < grid_->FixedCols() || row < grid_->FixedRows();
    TGridDrawState state = 0;
    if (fixed)
        state |= gdFixed;
    else if (grid_->IsCellSelected(col, row))
        state |= gdSelected;
    if (col == grid_->Col && row == grid_->Row)
        state |= gdFocused;
    // QRect's right and bottom edges are inclusive, while TRect's are exclusive. For example, a
    // rect 10 pixels wide at x 0 gives Left 0 and Right 10.
    const TRect r{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};

    painter->save();
    // The clip keeps the fill, the text and the handler's drawing inside the cell.
    painter->setClipRect(rect);
    const auto drawLines = [&] {
        const TGridOptions lines = fixed ? (goFixedHorzLine | goFixedVertLine) : (goHorzLine | goVertLine);
        // Fixed cells get the darker of the two greys.
        painter->setPen(QColor(fixed ? 0x80 : 0xD0, fixed ? 0x80 : 0xD0, fixed ? 0x80 : 0xD0));
        if (grid_->Options & lines & (goFixedHorzLine | goHorzLine))
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        if (grid_->Options & lines & (goFixedVertLine | goVertLine))
            painter->drawLine(rect.topRight(), rect.bottomRight());
    };
    // With DrawCellOverLines set and a handler present, the lines are drawn first and the
    // handler's rect shrinks by one pixel per line, so it does not cover them. Otherwise the lines
    // are drawn last, over whatever was painted.
    const bool linesFirst = grid_->DrawCellOverLines && grid_->OnDrawCell;
    if (linesFirst)
        drawLines();
    TCanvas canvas(painter);
    canvas.SetFont(grid_->Font);
    if (grid_->DefaultDrawing) {
        if (fixed)
            canvas.BrushColor = 0xC0C0C0;
        else if (state & gdSelected)
            canvas.BrushColor = clHighlight;
        else
            canvas.BrushColor = grid_->Color;
        canvas.FillRect(r);
        if (state & gdSelected)
            canvas.SetFontColor(0xFFFFFF);
        canvas.BrushClear = true;
        const std::string& text = grid_->Cells(col, row);
        const int32_t h = canvas.TextHeight(text);
        // Text is indented 2 pixels and centred vertically. For example, 14-pixel text in a
        // 20-pixel row starts 3 pixels down, and text taller than the row starts at the top.
        canvas.TextRect(r, r.Left + 2, r.Top + std::max(0, (rect.height() - h) / 2), text);
        canvas.BrushClear = false;
        canvas.SetFont(grid_->Font);
    }
    if (grid_->OnDrawCell) {
        // The handler draws through grid_->Canvas, which points at this stack canvas only for the
        // duration of the call.
        grid_->Canvas = &canvas;
        try {
            TRect cell = r;
            if (linesFirst) {
                const TGridOptions lines = fixed ? (goFixedHorzLine | goFixedVertLine) : (goHorzLine | goVertLine);
                if (grid_->Options & lines & (goFixedHorzLine | goHorzLine))
                    --cell.Bottom;
                if (grid_->Options & lines & (goFixedVertLine | goVertLine))
                    --cell.Right;
            }
            grid_->OnDrawCell(*grid_, col, row, cell, state);
        } catch (...) {
            // A failing handler must not take the paint event down with it.
        }
        grid_->Canvas = nullptr;
    }
    if (!linesFirst)
        drawLines();
    painter->restore();
}

bool TStringGridView::eventFilter(QObject* watched, QEvent* event)
{
    // The corner where fixed rows and columns meet.
    if (grid_ && event->type() == QEvent::Paint && watched == findChild<QAbstractButton*>()) {
        auto* corner = static_cast<QWidget*>(watched);
        // Fixed cell (c, r) is placed from the corner's top left using the grid's widths and
        // heights. Returning true keeps the button's own painting out.
        QPainter p(corner);
        int y = 0;
        for (int32_t r = 0; r < grid_->FixedRows(); ++r) {
            int x = 0;
            for (int32_t c = 0; c < grid_->FixedCols(); ++c) {
                PaintCell(&p, QRect(x, y, grid_->ColWidths(c), grid_->RowHeights(r)), c, r);
                x += grid_->ColWidths(c);
            }
            y += grid_->RowHeights(r);
        }
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

TPoint TStringGridView::GridPoint(const QPoint& viewportPos) const
{
    // Viewport positions start right of and below the headers, so adding the header sizes gives
    // grid coordinates, with 0,0 at the top left of the fixed cells.
    const int dx = vHeader_->isVisible() ? vHeader_->width() : 0;
    const int dy = hHeader_->isVisible() ? hHeader_->height() : 0;
    return {viewportPos.x() + dx, viewportPos.y() + dy};
}

bool TStringGridView::MouseToCell(int32_t x, int32_t y, int32_t& col, int32_t& row) const
{
    // A coordinate that hits no cell leaves its output at -1; the result is true only when both a
    // column and a row were found.
    col = row = -1;
    if (!grid_)
        return false;
    const int dx = vHeader_->isVisible() ? vHeader_->width() : 0;
    const int dy = hHeader_->isVisible() ? hHeader_->height() : 0;
    // Fixed columns (rows) lie left of (above) the scrolled part.
    if (x < dx) {
        // Walks the fixed columns, adding up their widths. For example, widths of 30 and 40 put x
        // 50 in column 1.
        for (int32_t c = 0, left = 0; c < grid_->FixedCols(); left += grid_->ColWidths(c), ++c)
            if (x >= left && x < left + grid_->ColWidths(c))
                col = c;
    } else if (const int logical = hHeader_->logicalIndexAt(x - dx); logical >= 0) {
        col = logical + grid_->FixedCols();
    }
    if (y < dy) {
        for (int32_t r = 0, top = 0; r < grid_->FixedRows(); top += grid_->RowHeights(r), ++r)
            if (y >= top && y < top + grid_->RowHeights(r))
                row = r;
    } else if (const int logical = vHeader_->logicalIndexAt(y - dy); logical >= 0) {
        row = logical + grid_->FixedRows();
    }
    return col >= 0 && row >= 0;
}

TRect TStringGridView::CellRect(int32_t col, int32_t row) const
{
    if (!grid_ || !grid_->InGrid(col, row))
        return {};
    const int dx = vHeader_->isVisible() ? vHeader_->width() : 0;
    const int dy = hHeader_->isVisible() ? hHeader_->height() : 0;
    TRect r;
    if (col < grid_->FixedCols()) {
        // Fixed cells sit at positions counted from the origin and ignore scrolling. Scrolled
        // cells take the header's viewport position, which is negative for a cell scrolled off to
        // the left or top.
        for (int32_t c = 0; c < col; ++c)
            r.Left += grid_->ColWidths(c);
        r.Right = r.Left + grid_->ColWidths(col);
    } else {
        const int logical = col - grid_->FixedCols();
        r.Left = dx + hHeader_->sectionViewportPosition(logical);
        r.Right = r.Left + hHeader_->sectionSize(logical);
    }
    if (row < grid_->FixedRows()) {
        for (int32_t i = 0; i < row; ++i)
            r.Top += grid_->RowHeights(i);
        r.Bottom = r.Top + grid_->RowHeights(row);
    } else {
        const int logical = row - grid_->FixedRows();
        r.Top = dy + vHeader_->sectionViewportPosition(logical);
        r.Bottom = r.Top + vHeader_->sectionSize(logical);
    }
    return r;
}

void TStringGridView::SetCurrentCell(int32_t col, int32_t row)
{
    if (!grid_ || !grid_->InGrid(col, row))
        return;
    // Fixed cells have no model index, so only Col and Row change, with no selection and no
    // scrolling.
    if (col < grid_->FixedCols() || row < grid_->FixedRows()) {
        grid_->Col = col;
        grid_->Row = row;
        return;
    }
    // A pending refresh may leave the model in its old shape, which would make the index below
    // wrong, so the view syncs first.
    if (refresh_.Pending())
        SyncNow();
    const QModelIndex index = model_->index(row - grid_->FixedRows(), col - grid_->FixedCols());
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (grid_->Options & goRowSelect)
        flags |= QItemSelectionModel::Rows;
    // setCurrentIndex goes through currentChanged and therefore through OnSelectCell; Col and Row
    // are then written here as well.
    selectionModel()->setCurrentIndex(index, flags);
    grid_->Col = col;
    grid_->Row = row;
    scrollTo(index);
    viewport()->update();
}

void TStringGridView::HeaderMouse(QHeaderView* header, QMouseEvent* event, bool press)
{
    if (!grid_)
        return;
    const QPoint pos = event->position().toPoint();
    TPoint p;
    // The position is moved into grid coordinates: the horizontal header lies right of the
    // vertical one, and the vertical header lies below the horizontal one.
    if (header == hHeader_)
        p = {pos.x() + (vHeader_->isVisible() ? vHeader_->width() : 0), pos.y()};
    else
        p = {pos.x(), pos.y() + (hHeader_->isVisible() ? hHeader_->height() : 0)};
    // The header's press or release reaches the same OnMouseDown or OnMouseUp handlers as a press
    // or release in the cells.
    const TMouseEvent& handler = press ? grid_->OnMouseDown : grid_->OnMouseUp;
    if (handler)
        handler(*grid_, ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), p.X, p.Y);
}

TShiftState TStringGridView::ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) const
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

uint16_t VirtualKeyOf(int qtKey)
{
    // Letters and digits keep their Qt code, which for these keys equals their uppercase ASCII
    // code. F1 to F24 map to consecutive codes from 112, and unlisted keys give 0.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(112 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

void TStringGridView::keyPressEvent(QKeyEvent* event)
{
    if (grid_ && grid_->OnKeyDown) {
        uint16_t key = VirtualKeyOf(event->key());
        // Keys with no code skip OnKeyDown and go straight to the table.
        if (key != 0) {
            grid_->OnKeyDown(*grid_, key, ShiftOf(event->modifiers(), Qt::NoButton));
            if (key == 0 || !grid_) // handled, or the handler replaced the grid
                return;
        }
    }
    // The table's own key handling moves the current cell and the selection.
    QTableView::keyPressEvent(event);
}

void TStringGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // OnDblClick runs after the table has handled the double-click.
    if (grid_ && grid_->OnDblClick)
        grid_->OnDblClick(*grid_);
}

void TStringGridView::SelectCurrentAfterRefusal()
{
    // refused_ is set only by currentChanged, when OnSelectCell refused a cell during the mouse
    // handler that has just run.
    if (!refused_)
        return;
    refused_ = false;
    const QModelIndex current = currentIndex();
    if (!grid_ || !current.isValid())
        return;
    // The item view selects the cell under the mouse after it asked to make
    // it current; a refused cell must not stay selected (screen readers and
    // the grid's Selection read the selection).
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (grid_->Options & goRowSelect)
        flags |= QItemSelectionModel::Rows;
    selectionModel()->select(current, flags);
}

void TStringGridView::mousePressEvent(QMouseEvent* event)
{
    // Cleared before the base handler, so that only a refusal during this event counts.
    refused_ = false;
    QTableView::mousePressEvent(event);
    SelectCurrentAfterRefusal();
    if (grid_ && grid_->OnMouseDown) {
        // The viewport position is shifted past the headers into grid coordinates, the same
        // coordinates MouseToCell reads.
        const TPoint p = GridPoint(event->position().toPoint());
        grid_->OnMouseDown(*grid_, ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), p.X, p.Y);
    }
}

void TStringGridView::mouseReleaseEvent(QMouseEvent* event)
{
    refused_ = false;
    QTableView::mouseReleaseEvent(event);
    SelectCurrentAfterRefusal();
    if (grid_ && grid_->OnMouseUp) {
        const TPoint p = GridPoint(event->position().toPoint());
        grid_->OnMouseUp(*grid_, ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), p.X, p.Y);
    }
}

void TStringGridView::mouseMoveEvent(QMouseEvent* event)
{
    refused_ = false;
    QTableView::mouseMoveEvent(event);
    SelectCurrentAfterRefusal();
    if (grid_ && grid_->OnMouseMove) {
        const TPoint p = GridPoint(event->position().toPoint());
        grid_->OnMouseMove(*grid_, ShiftOf(event->modifiers(), event->buttons()), p.X, p.Y);
    }
}

void TStringGridView::wheelEvent(QWheelEvent* event)
{
    if (grid_) {
        // The direction comes from the vertical angle delta, and a delta of zero counts as up.
        const bool down = event->angleDelta().y() < 0;
        const auto& handler = down ? grid_->OnMouseWheelDown : grid_->OnMouseWheelUp;
        if (handler) {
            // A handler that sets handled stops the table from scrolling.
            bool handled = false;
            const QPoint pos = event->position().toPoint();
            // The handler receives the viewport position, not shifted past the headers.
            handler(*grid_, ShiftOf(event->modifiers(), event->buttons()), {pos.x(), pos.y()}, handled);
            if (handled)
                return;
        }
    }
    QTableView::wheelEvent(event);
}

void TStringGridView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The grid's Focused flag follows the view's focus, and the viewport repaints to show the
    // change.
    if (grid_)
        grid_->Focused = true;
    viewport()->update();
}

void TStringGridView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (grid_)
        grid_->Focused = false;
    viewport()->update();
}

void TStringGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // applying_ skips changes the view makes itself, such as the revert below.
    if (!grid_ || !current.isValid() || applying_)
        return;
    const int32_t col = current.column() + grid_->FixedCols();
    const int32_t row = current.row() + grid_->FixedRows();
    if (grid_->OnSelectCell) {
        bool canSelect = true;
        grid_->OnSelectCell(*grid_, col, row, canSelect);
        // The handler may have led to the grid being dropped, since a Destroyed notice sets grid_
        // to null.
        if (!grid_)
            return;
        // A refusal with no previous cell is accepted. Otherwise the current index goes back to
        // the previous cell, and refused_ tells the mouse handler to select that cell again.
        if (!canSelect && previous.isValid()) {
            refused_ = true;
            applying_ = true;
            setCurrentIndex(previous);
            applying_ = false;
            return;
        }
    }
    grid_->Col = col;
    grid_->Row = row;
}

void TStringGridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!grid_)
        return;
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    // An empty selection is stored as the current cell alone.
    if (chosen.isEmpty()) {
        grid_->Selection = {grid_->Col, grid_->Row, grid_->Col, grid_->Row};
    } else {
        // Selection is the bounding box of every selected index, in grid coordinates. For example,
        // model cells (0,1) and (2,3) with 1 fixed row and 1 fixed column give left 1, top 2,
        // right 3, bottom 4.
        int left = chosen.front().column(), right = left, top = chosen.front().row(), bottom = top;
        for (const QModelIndex& i : chosen) {
            left = std::min(left, i.column());
            right = std::max(right, i.column());
            top = std::min(top, i.row());
            bottom = std::max(bottom, i.row());
        }
        grid_->Selection = {left + grid_->FixedCols(), top + grid_->FixedRows(), right + grid_->FixedCols(),
                            bottom + grid_->FixedRows()};
    }
    viewport()->update();
}

} // namespace tavlo
