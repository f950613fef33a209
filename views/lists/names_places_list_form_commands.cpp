// The persons list's button row, its cell painting, the family hint and the
// grid's keys and wheel.
#include "views/lists/names_places_list_form.h"
#include "views/lists/grid_band_printing.h"
#include "views/lists/person_summary.h"

#include "core/messages.h"
#include "core/ui/canvas.h"
#include "core/ui/find_dialog.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/wait_cursor.h"
#include "kernel/family_texts.h"
#include "kernel/print_services.h"
#include "kernel/printer_choice.h"
#include "kernel/view_settings.h"
#include "services/error_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lists/person_list_commands.h"
#include "views/lists/view_grid_form.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QToolTip>

#include <exception>

namespace tavlo {

namespace {

constexpr TColor clBtnFace = 0x8000000F;
// The widest picture the printing builds.
constexpr int HintShowMilliseconds = 30000;

// An empty text hides whatever tooltip is showing, so the same call both shows and clears a hint.
// Otherwise the tooltip opens at the current pointer position, tied to the grid widget, for msecs
// milliseconds.
void ShowHintAtPointer(QWidget* grid, const QString& text, int msecs)
{
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(QCursor::pos(), text, grid, QRect(), msecs);
}

// Every hint shown or hidden in this file passes through here. When a hook is set, it gets the
// grid, text and time in place of the tooltip, including the empty text and zero time used for
// hiding.
void DisplayHint(QWidget* grid, const QString& text, int msecs)
{
    if (ListHintHook())
        ListHintHook()(grid, text, msecs);
    else
        ShowHintAtPointer(grid, text, msecs);
}

// Whether the row shows a person in column 0 (a further partner's row does not).
bool HasPersonInFirstColumn(const TStringGrid& g, int32_t row)
{
    // The test is >= 0, so a blanked cell (ID 0) still counts as a person row here. Only a
    // negative ID marks a further partner's row.
    return PersonCellID(g, 0, row) >= 0;
}

} // namespace

// A function-local static makes the hook exist once and start empty. DisplayHint checks it on each
// call, so assigning it reroutes every hint without changing the form.
TListHintDisplay& ListHintHook()
{
    static TListHintDisplay hook;
    return hook;
}

// btnPrintClick compares this width of the grid's band picture with MaxGridBandWidth before
// printing.
int32_t TfrmSingleNamesPlacesListForm::ListPrintWidth() const
{
    return GridBandWidth(*grid_);
}

// Renders up to ListPrintSliceRows rows, starting at firstRow, into one image. It uses the view
// stgClient for painting and grid_ for the cell data.
QImage TfrmSingleNamesPlacesListForm::ListSlice(int32_t firstRow)
{
    return PaintGridBand(*stgClient, *grid_, firstRow, ListPrintSliceRows);
}

void TfrmSingleNamesPlacesListForm::btnPrintClick()
{
    // Too wide a list is refused before the print dialog asks anything.
    if (ListPrintWidth() > MaxGridBandWidth) {
        ShowInfoMessage(GetText("Errors", "ToMuchPersonsInList", "Es sind zu viele Personen in der Auswahl!"));
        return;
    }
    // Printing goes band by band, ListPrintSliceRows rows per band, with this form as the parent
    // of any dialog.
    PrintGridInBands(this, *stgClient, *grid_, ListPrintSliceRows, true);
}

void TfrmSingleNamesPlacesListForm::btnFindNameClick()
{
    FindDialog->Execute();
}

// The search starts after the last hit kept in FFoundRow/FFoundCol, so repeated Find steps through
// the matches. On a miss the stored position stays, but FFound turns false, which removes the mark
// stgClientDrawCell paints.
bool TfrmSingleNamesPlacesListForm::FindInGrid(const std::string& text, bool matchCase, bool wholeWord)
{
    TWaitCursor cursor;
    // Working copies: FindNextCell changes row and col only on a hit, and the members are updated
    // only then.
    int32_t row = FFoundRow;
    int32_t col = FFoundCol;
    FFound = FindNextCell(*grid_, text, matchCase, wholeWord, row, col);
    if (FFound) {
        FFoundRow = row;
        FFoundCol = col;
    }
    return FFound;
}

void TfrmSingleNamesPlacesListForm::FindDialogFind()
{
    const bool hit =
        FindInGrid(FindDialog->FindText().toStdString(), FindDialog->MatchCase(), FindDialog->WholeWord());
    TStringGrid& g = *grid_;
    if (hit) {
        g.Row = FFoundRow;
        // The view's model has no fixed rows or columns, so the grid position is shifted. For
        // example, with one fixed row, a hit in grid row 5 scrolls to model row 4; std::max keeps
        // a hit in a fixed row or column at index 0.
        stgClient->scrollTo(stgClient->model()->index(std::max(0, FFoundRow - g.FixedRows()), std::max(0, FFoundCol - g.FixedCols())));
    }
    // The repaint runs on a miss too, so a mark from an earlier hit disappears.
    stgClient->viewport()->update();
    if (!hit)
        ShowInfoMessage(GetText("Confirmation", "NotFound", "Nicht gefunden."));
}

void TfrmSingleNamesPlacesListForm::btnCopyGridClick()
{
    {
        // The inner block ends the wait cursor before the message box opens.
        TWaitCursor cursor;
        QGuiApplication::clipboard()->setText(QString::fromStdString(GridAsTabText(*grid_)));
    }
    ShowInfoMessage(GetText("Common", "DataCopiedToClipboardForTC",
                            "Die Daten wurden in die Zwischenablage kopiert und sollten bevorzugt in eine "
                            "Tabellenkalkulation eingefügt werden!"));
}

void TfrmSingleNamesPlacesListForm::btnExportClick()
{
    // The result window takes its own copy of the cells.
    if (frmViewGridForm)
        frmViewGridForm->ShowResultGrid(
            *grid_, QString::fromStdString(GetText("Common", "CViewSingleNamesList", "Ansicht der Personen...")), true);
}

void TfrmSingleNamesPlacesListForm::btnCompressedViewClick()
{
    TStringGrid summary;
    // The summary covers each distinct person ID found in the data rows. A failed or cancelled
    // build, or a missing result window, shows nothing.
    if (!BuildPersonSummary(SummaryPersonIDs(*grid_), BuildCompressedSummary, summary) || !frmViewGridForm)
        return;
    frmViewGridForm->ShowResultGrid(summary, QString::fromStdString(PersonSummaryCaption()), true);
}

void TfrmSingleNamesPlacesListForm::btnDelSmallIslandsClick()
{
    // This only sets a flag; stgClientDrawCell greys every cell whose text contains '!'. The flag
    // stays set for the life of the form.
    FGreySmallIslands = true;
    stgClient->viewport()->update();
}

// The background is filled first, then the text colours are chosen in a fixed order. Person or
// data defaults come first, then the found-cell mark. A person's own font colours come next and
// override the mark, and greyed islands override everything; the text is then drawn 2 pixels
// inside the cell.
void TfrmSingleNamesPlacesListForm::stgClientDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect,
                                                      TGridDrawState)
{
    TCanvas* canvas = grid.Canvas;
    if (!canvas)
        return;
    TGridFont font = grid.Font;
    const bool fixedRow = row < grid.FixedRows();
    canvas->BrushClear = false;
    if (fixedRow) {
        canvas->BrushColor = clBtnFace;
        canvas->FillRect(rect);
    } else {
        // A person and the rows of its further partners read as one block.
        TRect back = rect;
        // The fill reaches 3 pixels above a partner row and 3 below a row followed by a partner
        // row, closing the gap between the cells of one block.
        if (!HasPersonInFirstColumn(grid, row))
            back.Top -= 3;
        if (row + 1 < grid.RowCount() && !HasPersonInFirstColumn(grid, row + 1))
            back.Bottom += 3;
        canvas->BrushColor = static_cast<TColor>(NamensListenColors.BackGroundC);
        canvas->FillRect(back);
    }

    const int32_t persId = PersonCellID(grid, col, row);
    TColor textColor = 0;
    TColor textBack = 0;
    std::string fontName;
    if (persId >= 0) {
        font.Style |= fsUnderline;
        textColor = static_cast<TColor>(NamensListenColors.PersonenFontC);
        fontName = NamensListeFonts.PersonenFont;
        textBack = static_cast<TColor>(NamensListenColors.PersonenC);
    } else {
        // Data cells drop every style of the grid font, while person cells add underline to it.
        font.Style = 0;
        textColor = static_cast<TColor>(NamensListenColors.PersonenDatenFontC);
        fontName = NamensListeFonts.PersonenDatenFont;
        textBack = static_cast<TColor>(NamensListenColors.PersonenDatenC);
    }
    if (FFound && row == FFoundRow && col == FFoundCol) {
        textColor = static_cast<TColor>(MarkedColors.FontC);
        textBack = static_cast<TColor>(MarkedColors.BackGroundC);
    }
    // A person's own font counts only when it has a name. A colour of -1 from LoadPersonFont keeps
    // the colour chosen so far, and ID 0 (a blanked cell) skips the lookup.
    if (persId > 0) {
        std::string ownFont;
        int32_t ownColor = -1;
        int32_t ownBack = -1;
        LoadPersonFont(ownFont, persId, ownColor, ownBack);
        if (!ownFont.empty()) {
            fontName = ownFont;
            if (ownColor != -1)
                textColor = static_cast<TColor>(ownColor);
            if (ownBack != -1)
                textBack = static_cast<TColor>(ownBack);
        }
    }
    const std::string& text = grid.Cells(col, row);
    // Any '!' in the cell text triggers the fixed colour pair, which wins over every colour chosen
    // above.
    if (FGreySmallIslands && text.find('!') != std::string::npos) {
        textColor = 0x808080;
        textBack = 0xC0C0C0;
    }
    if (!fontName.empty())
        font.Name = fontName;
    font.Color = textColor;
    canvas->SetFont(font);
    canvas->BrushColor = textBack;
    // The header keeps its button face behind the text.
    canvas->BrushClear = fixedRow;
    canvas->TextOut(rect.Left + 2, rect.Top + 2, text);
    // The canvas is shared by all cells, so the filling mode is reset for the next cell.
    canvas->BrushClear = false;
}

void TfrmSingleNamesPlacesListForm::stgClientSelectCell(TStringGrid&, int32_t, int32_t, bool& canSelect)
{
    // The list shows no selected cell of its own; the found cell is marked.
    canSelect = false;
}

void TfrmSingleNamesPlacesListForm::stgClientMouseMove(TStringGrid& grid, TShiftState, int32_t x, int32_t y)
{
    int32_t col = -1, row = -1;
    // A point outside any cell counts as no person (-1).
    const int32_t persId = stgClient->MouseToCell(x, y, col, row) ? PersonCellID(grid, col, row) : -1;
    // A blanked cell (ID 0) names nobody any more.
    if (persId >= 1) {
        stgClient->viewport()->setCursor(Qt::PointingHandCursor);
        // A new person restarts the timer and leaves its ID in grid.Tag for timHintTimer. For the
        // same person the timer restarts only when no hint is stored, so a shown hint is not
        // rebuilt on each move.
        if (persId != FHoverPersonID) {
            FHoverPersonID = persId;
            grid.Tag = persId;
            timHint->start();
        } else if (grid.Hint.empty()) {
            timHint->start();
        }
        return;
    }
    // A hint armed over a person must not appear once the pointer left it.
    timHint->stop();
    if (!grid.Hint.empty()) {
        grid.Hint.clear();
        DisplayHint(stgClient, QString(), 0);
    }
    stgClient->viewport()->unsetCursor();
}

void TfrmSingleNamesPlacesListForm::timHintTimer()
{
    // Stopping makes the timer fire once per hover. The old tooltip is hidden before the text for
    // the person in Tag is built.
    timHint->stop();
    DisplayHint(stgClient, QString(), 0);
    TStringGrid& g = *grid_;
    // Storing the text in grid.Hint tells stgClientMouseMove that a hint is showing and must be
    // cleared when the pointer leaves the person.
    g.Hint = BuildFamilySummaryText(static_cast<int32_t>(g.Tag));
    DisplayHint(stgClient, QString::fromStdString(g.Hint), HintShowMilliseconds);
}

void TfrmSingleNamesPlacesListForm::stgClientKeyDown(TStringGrid& grid, uint16_t& key, TShiftState)
{
    // Each arrow moves one cell and stops at the grid's edge; up can reach row 0. Any other key
    // returns before key is cleared, so the grid handles it as usual.
    switch (key) {
    case 39: // right
        if (grid.Col < grid.ColCount() - 1)
            ++grid.Col;
        break;
    case 37: // left
        if (grid.Col > 0)
            --grid.Col;
        break;
    case 40: // down
        if (grid.Row < grid.RowCount() - 1)
            ++grid.Row;
        break;
    case 38: // up
        if (grid.Row > 0)
            --grid.Row;
        break;
    default:
        return;
    }
    // Clearing the key consumes it, so the grid does not move a second time.
    key = 0;
    // The view scrolls only for a data row, mapping grid row to model row. For example, with one
    // fixed row, grid row 1 scrolls to model row 0.
    if (grid.Row >= grid.FixedRows())
        stgClient->scrollTo(stgClient->model()->index(grid.Row - grid.FixedRows(), std::max(0, grid.Col - grid.FixedCols())));
    stgClient->viewport()->update();
}

void TfrmSingleNamesPlacesListForm::stgClientMouseWheelDown(TStringGrid& grid, TShiftState shift, TPoint, bool& handled)
{
    // One wheel step down acts as one press of the down arrow. Marking it handled keeps the view
    // from scrolling a second time.
    uint16_t key = 40;
    stgClientKeyDown(grid, key, shift);
    handled = true;
}

void TfrmSingleNamesPlacesListForm::stgClientMouseWheelUp(TStringGrid& grid, TShiftState shift, TPoint, bool& handled)
{
    // One wheel step up acts as one press of the up arrow, marked handled in the same way.
    uint16_t key = 38;
    stgClientKeyDown(grid, key, shift);
    handled = true;
}

} // namespace tavlo
