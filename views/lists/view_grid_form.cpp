/*
 * Shows a private copy of a finished table in a modal window and lets the user sort its data rows
 * by clicking the column headers. ShowResultGrid copies the caller's grid into grid_, resets the
 * sort state, starts a timer that fits the column widths once the window runs, and then blocks in
 * ShowModal. A press records the header column under the mouse, and the release decides whether
 * the gesture was a sort click; only then does it update SortKeys and call SortResultRows.
 * ColumnMoved keeps the keys on their columns after a drag, and the draw handler colours the
 * headers from them. Export and print each work on a fresh copy of the shown grid.
 */
#include "views/lists/view_grid_form.h"

#include "core/date_format.h"
#include "core/date_time.h"
#include "core/grid_building.h"
#include "core/grid_sort.h"
#include "core/messages.h"
#include "core/ui/canvas.h"
#include "core/ui/grid_column_widths.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/wait_cursor.h"
#include "kernel/print_services.h"
#include "kernel/printer_choice.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/lists/save_to_form.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace tavlo {

// The QPointer turns null by itself when the window it points to is destroyed.
QPointer<TfrmViewGridForm> frmViewGridForm;

namespace {

// Background of the fixed cells in the header row and first column that are not coloured as sort
// keys.
constexpr TColor clBtnFace = 0x8000000F;

// The header colours of the sort keys, newest key first.
constexpr std::array<TColor, MaxSortKeys> KeyColors = {0x0000FF, 0x0040C0, 0x008080, 0x00C040, 0x00FF00};

// Shown in the memo from construction on; ShowResultGrid passes the memo's current text to NLSText
// as the default.
QString HelpTextDefault()
{
    return QStringLiteral(
        "Durch Anklicken der Spaltenüberschriften mit der rechten Maustaste lässt sich die Ansicht abwechselnd "
        "auf-/absteigend sortieren. Mehrfachsortierungen sind durch Halten der Schift-Taste und Mausklick auf eine "
        "andere Spaltenüberschrift möglich. Die Spalten lassen sich durch Anklicken der Überschrift und Ziehen bei "
        "gehaltener rechten Maustaste verschieben.");
}

// All cells of a row from the first non-fixed column on, joined.
std::string JoinedRow(const TStringGrid& g, int32_t row)
{
    // The cells are joined without a separator. SortResultRows compares these strings to find the
    // selected row again, and the first row with an equal string wins.
    std::string text;
    for (int32_t c = g.FixedCols(); c < g.ColCount(); ++c)
        text += g.Cells(c, row);
    return text;
}

} // namespace

// Row r is numbered r, starting from 1, whatever the source's FixedRows is. For example, a source
// with 3 columns and 4 rows gives 4 columns: row 0 keeps an empty number cell above the header,
// and rows 1 to 3 read "1" to "3" in column 0.
void BuildNumberedCopy(const TStringGrid& source, TStringGrid& copy)
{
    copy.BeginUpdate();
    copy.SetFixedRows(0);
    copy.SetFixedCols(0);
    // One column more for the numbers; source column c lands in column c + 1, and its width goes
    // with it below.
    copy.SetColCount(source.ColCount() + 1);
    copy.SetRowCount(source.RowCount());
    // Clears the cells so that nothing from an earlier use of the copy shows through.
    copy.ClearCells();
    copy.SetColWidth(0, copy.DefaultColWidth());
    for (int32_t r = 0; r < source.RowCount(); ++r) {
        if (r >= 1)
            copy.SetCell(0, r, std::to_string(r));
        for (int32_t c = 0; c < source.ColCount(); ++c)
            copy.SetCell(c + 1, r, source.Cells(c, r));
    }
    for (int32_t c = 0; c < source.ColCount(); ++c)
        copy.SetColWidth(c + 1, source.ColWidths(c));
    copy.EndUpdate();
}

// Builds the help memo, the grid view and the button row. grid_ owns the grid data, and the view
// only gets a raw pointer to it.
TfrmViewGridForm::TfrmViewGridForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmViewGridForm"));
    setWindowTitle(QStringLiteral("Show result"));
    resize(900, 600);

    auto* outer = new QVBoxLayout(this);
    memTop = new QPlainTextEdit(this);
    memTop->setObjectName(QStringLiteral("memTop"));
    memTop->setReadOnly(true);
    memTop->setPlainText(HelpTextDefault());
    memTop->setFixedHeight(72);
    outer->addWidget(memTop);

    grid_ = std::make_unique<TStringGrid>();
    TStringGrid& g = *grid_;
    g.Name = "StringGrid";
    g.Owner = this;
    g.SetFixedCols(0);
    g.SetFixedRows(1);
    g.SetDefaultColWidth(18);
    g.SetDefaultRowHeight(18);
    // goColMoving lets the user drag columns, which reaches ColumnMoved through OnColumnMoved.
    g.Options = DefaultGridOptions | goRowSelect | goColSizing | goColMoving;
    // With default drawing off, every cell, headers included, is painted by StringGridDrawCell.
    g.DefaultDrawing = false;
    g.OnMouseDown = [this](TStringGrid& grid, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        StringGridMouseDown(grid, b, s, x, y);
    };
    g.OnMouseUp = [this](TStringGrid& grid, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        StringGridMouseUp(grid, b, s, x, y);
    };
    g.OnDrawCell = [this](TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state) {
        StringGridDrawCell(grid, col, row, rect, state);
    };
    g.OnColumnMoved = [this](TStringGrid&, int32_t from, int32_t to) { ColumnMoved(from, to); };
    // The view holds grid_.get() without owning it; the destructor detaches it.
    StringGrid = new TStringGridView(this, grid_.get());
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    outer->addWidget(StringGrid, 1);

    timFitGridTimer = new QTimer(this);
    timFitGridTimer->setObjectName(QStringLiteral("timFitGridTimer"));
    // The timer repeats, but its handler stops it first, so each start() fits the widths once.
    timFitGridTimer->setInterval(25);
    timFitGridTimer->setSingleShot(false);
    connect(timFitGridTimer, &QTimer::timeout, this, [this] { timFitGridTimerTimer(); });

    btnClientClientExport = new QPushButton(QStringLiteral("Export"), this);
    btnClientClientExport->setObjectName(QStringLiteral("btnClientClientExport"));
    btnClientClientExport->setAutoDefault(false);
    connect(btnClientClientExport, &QPushButton::clicked, this, [this] { btnClientClientExportClick(); });
    btnClientClientPrint = new QPushButton(QStringLiteral("Ausdruck"), this);
    btnClientClientPrint->setObjectName(QStringLiteral("btnClientClientPrint"));
    btnClientClientPrint->setAutoDefault(false);
    connect(btnClientClientPrint, &QPushButton::clicked, this, [this] { btnClientClientPrintClick(); });
    btnBottomOK = AddResultButton("btnBottomOK", QStringLiteral("Ok"), 1);
    auto* row = new QHBoxLayout;
    row->addWidget(btnClientClientExport);
    row->addWidget(btnClientClientPrint);
    row->addStretch(1);
    row->addWidget(btnBottomOK);
    outer->addLayout(row);
}

TfrmViewGridForm::~TfrmViewGridForm()
{
    // grid_ is freed when the members are destroyed after this body, while the view, a Qt child,
    // is deleted later by the QObject base. Detaching here keeps the view from holding a pointer
    // to the freed grid.
    StringGrid->SetGrid(nullptr);
}

void TfrmViewGridForm::ResetSortState()
{
    // SortAllowed is left alone; ShowResultGrid sets it right after calling this.
    MouseDownColumn = -1;
    LastSortColumn = -1;
    SortDescending = false;
    SortKeys.fill(-1);
    SortKeyCount = 0;
    MultiColumnSort = false;
}

void TfrmViewGridForm::ShowResultGrid(const TStringGrid& grid, const QString& caption, bool sortAllowed)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    setWindowTitle(caption);
    memTop->setPlainText(NLSText(QStringLiteral("frmViewGridForm"), QStringLiteral("TextForHelpMemo"),
                                 memTop->toPlainText()));
    // The keys of the previous table name columns that the new copy may not have.
    ResetSortState();
    SortAllowed = sortAllowed;
    TStringGrid& g = *grid_;
    g.BeginUpdate();
    CopyGridCells(grid, g);
    // The copy may have fewer fixed rows than the window wants: a table of
    // one row is all header.
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    // Starts the selection on the first data row.
    g.Row = g.FixedRows();
    g.Col = 0;
    g.EndUpdate();
    StringGrid->SyncNow();
    // ShowModal runs its own event loop, so the 25 ms timer fires only after the window is up and
    // has its font.
    timFitGridTimer->start();
    ShowModal();
    // Stops a timer that had no chance to fire before the window closed.
    timFitGridTimer->stop();
    // Resets the fitted widths, so that the next call starts from the default width before it fits
    // again.
    for (int32_t c = 0; c < g.ColCount(); ++c)
        g.SetColWidth(c, g.DefaultColWidth());
}

void TfrmViewGridForm::showEvent(QShowEvent* event)
{
    TModalDialog::showEvent(event);
    FormActivate();
}

void TfrmViewGridForm::FormActivate()
{
    // Only a table with at least one data row gets a selected cell.
    if (grid_->RowCount() > 1)
        StringGrid->SetCurrentCell(0, 1);
    StringGrid->setFocus();
}

void TfrmViewGridForm::timFitGridTimerTimer()
{
    // Stopped first, so the repeating timer fits the widths only once per start.
    timFitGridTimer->stop();
    TCanvas canvas;
    // QFont::pointSize() is -1 for a font sized in pixels; 10 is then used.
    canvas.SetFontSize(font().pointSize() > 0 ? font().pointSize() : 10);
    FitGridColumnWidths(canvas, *grid_, false, false, false, 400, 1.0);
}

void TfrmViewGridForm::StringGridMouseDown(TStringGrid&, TMouseButton, TShiftState, int32_t x, int32_t y)
{
    int32_t col = -1, row = -1;
    StringGrid->MouseToCell(x, y, col, row);
    // Read by StringGridMouseUp to tell a click from a column drag.
    MouseDownColumn = col;
}

void TfrmViewGridForm::StringGridMouseUp(TStringGrid& grid, TMouseButton, TShiftState shift, int32_t x, int32_t y)
{
    int32_t col = -1, row = -1;
    const bool inCell = StringGrid->MouseToCell(x, y, col, row);
    const TRect r = StringGrid->CellRect(col, row);
    const int32_t w = r.Right - r.Left;
    // A press near a column border resizes, a press and release in two
    // columns moves a column: only a click in the middle of one header sorts.
    const bool sort = inCell && col == MouseDownColumn && row < grid.FixedRows() && x > r.Left + w / 10 &&
                      x < r.Right - w / 10;
    // Cleared so that a later release without its own press never matches.
    MouseDownColumn = -1;
    if (!sort)
        return;
    if (!SortAllowed) {
        ShowInfoMessage(GetText("Errors", "EListSortNotAllowed_BecouseDestroyed",
                                "Das Sortieren ist in der gewählten Ansicht nicht möglich, da diese sonst "
                                "unwiederbringlich unlerserlich würde."));
        return;
    }
    // A second click on the same column flips the direction; a new column starts ascending. The
    // one direction applies to all the keys.
    SortDescending = col == LastSortColumn ? !SortDescending : false;
    LastSortColumn = col;
    TWaitCursor cursor;
    // Newest key at index 0. For example, keys {2, 0} with count 2 and a Shift-click on column 4
    // give {4, 2, 0} with count 3. The oldest of five keys drops out. A Shift-click on the newest
    // key only flips the direction.
    if (shift & ssShift) {
        if (SortKeyCount == 0) {
            SortKeys.fill(-1);
            SortKeys[0] = col;
            SortKeyCount = 1;
        } else if (SortKeys[0] != col) {
            for (int32_t i = MaxSortKeys - 1; i > 0; --i)
                SortKeys[static_cast<std::size_t>(i)] = SortKeys[static_cast<std::size_t>(i - 1)];
            SortKeys[0] = col;
            SortKeyCount = std::min(SortKeyCount + 1, MaxSortKeys);
        }
        MultiColumnSort = true;
    } else {
        // A plain click replaces all the keys with this column.
        SortKeys.fill(-1);
        SortKeys[0] = col;
        SortKeyCount = 1;
        MultiColumnSort = false;
    }
    SortResultRows();
}

void TfrmViewGridForm::SortResultRows()
{
    TStringGrid& g = *grid_;
    const int32_t first = g.FixedRows();
    // A table with only header rows has nothing to sort.
    if (g.RowCount() <= first)
        return;
    // Remembers the selected row by its text, because sorting moves the rows.
    const bool hadRow = g.Row >= first && g.Row < g.RowCount();
    const std::string selected = hadRow ? JoinedRow(g, g.Row) : std::string();
    // Only the first SortKeyCount entries are used, newest key first.
    std::vector<int32_t> keys(SortKeys.begin(), SortKeys.begin() + SortKeyCount);
    SortGridRows(g, first, g.RowCount() - 1, keys, SortDescending, false);
    // Falls back to the last row when there was no selection or no equal row is found.
    int32_t found = g.RowCount() - 1;
    if (hadRow)
        for (int32_t r = first; r < g.RowCount(); ++r)
            if (JoinedRow(g, r) == selected) {
                found = r;
                break;
            }
    // Keeps the current column, but never a fixed one.
    StringGrid->SetCurrentCell(std::max(g.Col, g.FixedCols()), found);
}

void TfrmViewGridForm::ColumnMoved(int32_t from, int32_t to)
{
    // Maps an old column index to its place after the drag. For example, from 1 to 3: 1 becomes 3,
    // while 2 and 3 become 1 and 2. From 3 to 1: 3 becomes 1, while 1 and 2 become 2 and 3. Unused
    // keys of -1 stay -1.
    const auto moved = [from, to](int32_t c) {
        if (c < 0)
            return c;
        if (c == from)
            return to;
        if (from < to && c > from && c <= to)
            return c - 1;
        if (to < from && c >= to && c < from)
            return c + 1;
        return c;
    };
    for (int32_t& k : SortKeys)
        k = moved(k);
    // MouseDownColumn is not remapped, because the move ends the gesture and the release clears
    // it.
    LastSortColumn = moved(LastSortColumn);
}

void TfrmViewGridForm::StringGridDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect,
                                          TGridDrawState state)
{
    TCanvas* canvas = grid.Canvas;
    if (!canvas)
        return;
    TGridFont font = grid.Font;
    TColor background = clWindow;
    font.Color = 0x000000;
    font.Style = 0;
    // The branches are tested in order. A selected cell wins over a fixed cell, and the selection
    // is drawn in a second blue when the grid has no focus.
    if ((state & gdSelected) && grid.Focused) {
        background = clHighlight;
        font.Color = 0xFFFFFF;
        font.Style = fsBold;
    } else if (state & gdSelected) {
        background = 0xF04040;
        font.Color = 0xFFFFFF;
        font.Style = fsBold;
    } else if ((state & gdFixed) && (row == 0 || col == 0)) {
        background = clBtnFace;
        if (row == 0) {
            // With a single key, only the last clicked column is coloured, with the newest key's
            // colour.
            if (!MultiColumnSort) {
                if (col == LastSortColumn)
                    background = KeyColors[0];
            } else {
                // The newest key a header is decides its colour.
                for (int32_t i = SortKeyCount - 1; i >= 0; --i)
                    if (SortKeys[static_cast<std::size_t>(i)] == col)
                        background = KeyColors[static_cast<std::size_t>(i)];
            }
        }
    } else if (state & gdFixed) {
        background = 0x00FFFF;
    }
    canvas->BrushColor = background;
    // The background is filled first; the brush is then marked clear only while the text is
    // written.
    canvas->BrushClear = false;
    canvas->FillRect(rect);
    canvas->SetFont(font);
    canvas->BrushClear = true;
    const std::string& text = grid.Cells(col, row);
    const int32_t h = canvas->TextHeight(text);
    // Centres the text vertically but keeps it at least 2 px below the top. For example, rect
    // height 18 and text height 14 give 2, and height 30 gives 8.
    const int32_t top = rect.Top + std::max(2, (rect.Bottom - rect.Top - h) / 2);
    canvas->TextRect(rect, rect.Left + 2, top, text);
    canvas->BrushClear = false;
}

void TfrmViewGridForm::btnClientClientExportClick()
{
    // Without the save dialog the button does nothing.
    if (!frmSaveToForm)
        return;
    try {
        TStringGrid work;
        // The save dialog gets a numbered copy, so the shown grid keeps its columns.
        BuildNumberedCopy(*grid_, work);
        frmSaveToForm->SaveGridTo(work);
    } catch (const std::exception& e) {
        // Any std::exception from the copy or the save is shown as a message instead of leaving
        // the handler.
        ShowInfoMessage(e.what());
    }
}

void TfrmViewGridForm::btnClientClientPrintClick()
{
    try {
        std::unique_ptr<TPrinter> printer = ChoosePrinter(this, true);
        // A null printer means no printer was chosen, and nothing is printed.
        if (!printer)
            return;
        TStringGrid work;
        const TStringGrid& g = *grid_;
        work.Font = g.Font;
        // The print copy has no fixed rows or columns but keeps the font, the column widths, the
        // row heights and all the cells, header row included.
        work.SetFixedRows(0);
        work.SetFixedCols(0);
        work.SetRowCount(g.RowCount());
        work.SetColCount(g.ColCount());
        for (int32_t c = 0; c < g.ColCount(); ++c)
            work.SetColWidth(c, g.ColWidths(c));
        for (int32_t r = 0; r < g.RowCount(); ++r) {
            work.SetRowHeight(r, g.RowHeights(r));
            for (int32_t c = 0; c < g.ColCount(); ++c)
                work.SetCell(c, r, g.Cells(c, r));
        }
        TWaitCursor cursor;
        const TDateTime now = Now();
        // The window title is the heading, and the current date and time are passed as text. The
        // page label is the translated word followed by a blank.
        PrintStringGrid(*printer, work, font().pointSize(), windowTitle().toStdString(),
                        DateToStr(now) + " " + TimeToStr(now), std::string(), 1,
                        GetText("CommonTXT", "PageString", "Seite") + " ", true, false, TGridCellFormatter());
    } catch (const std::exception& e) {
        // Errors from choosing the printer or printing end as a message.
        ShowInfoMessage(e.what());
    }
}

} // namespace tavlo
