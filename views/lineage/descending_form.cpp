/*
 * Runs the descendant list window. The constructor lays out the grid view and the button row,
 * creates the hint timer and a find dialog without a parent, and SetUpGrid makes a TStringGrid
 * owned by grid_ and hands it to the view with the drawing and mouse handlers. ShowDescendants
 * replaces that grid with a new one, has the descendant builder fill it and fits the column
 * widths. Moving the mouse starts a single-shot timer whose tick shows the family summary of the
 * person stored in grid.Tag, and a press and release on the same record cell opens a person sheet.
 * Search, copy, text export, band printing and the summary all read grid_, and the rebuild message
 * closes the window.
 */
#include "views/lineage/descending_form.h"

#include "core/grid_building.h"
#include "core/messages.h"
#include "core/ui/canvas.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/find_dialog.h"
#include "core/ui/grid_column_widths.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_bar.h"
#include "kernel/family_texts.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "kernel/result_grid_entries.h"
#include "kernel/view_settings.h"
#include "services/error_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lineage/descendant_list_model.h"
#include "views/lineage/descending_settings_form.h"
#include "views/lists/grid_band_printing.h"
#include "views/lists/person_summary.h"
#include "views/lists/index_list_forms.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/person_list_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace tavlo {

namespace {

// How long a family summary hint stays up (30 seconds); timHintTimer passes it to DisplayHint.
constexpr int HintShowMilliseconds = 30000;
// The widest band picture the printing makes.

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint, int width)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    // Not auto-default, so a focused button does not become the default that Enter presses.
    b->setAutoDefault(false);
    b->setMinimumSize(width, 32);
    // The button goes into the parent's existing layout, so the parent needs a layout before the
    // call; pnlBottom gets its QHBoxLayout before the first MakeButton.
    parent->layout()->addWidget(b);
    return b;
}

void DisplayHint(QWidget* grid, const QString& text, int msecs)
{
    // When a hint hook is installed it gets the text and duration instead of the tooltip, and no
    // tooltip is shown.
    if (ListHintHook()) {
        ListHintHook()(grid, text, msecs);
        return;
    }
    // An empty text hides the current tooltip; any other text shows at the mouse position over the
    // grid for msecs.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, grid, QRect(), msecs);
}

} // namespace

TfrmDescendingForm::TfrmDescendingForm(QWidget* parent) : TChildForm(parent)
{
    setObjectName(QStringLiteral("frmDescendingForm"));
    setWindowTitle(QStringLiteral("Nachkommensliste"));
    resize(900, 483);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);

    pnlClient = new QFrame(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlClient->setFrameShape(QFrame::Panel);
    pnlClient->setFrameShadow(QFrame::Sunken);
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    stgClient = new TStringGridView(pnlClient);
    stgClient->setObjectName(QStringLiteral("stgClient"));
    clientLayout->addWidget(stgClient);

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFrameShape(QFrame::Panel);
    pnlBottom->setFrameShadow(QFrame::Sunken);
    pnlBottom->setMinimumHeight(43);
    auto* row = new QHBoxLayout(pnlBottom);
    row->setContentsMargins(4, 4, 4, 4);
    btnPrint = MakeButton(pnlBottom, "btnPrint", "Drucken", "Liste drucken", 140);
    btnExportHTML = MakeButton(pnlBottom, "btnExportHTML", "HTML-Export", "Personen als HTML-Dateien exportieren", 132);
    btnCompressedView = MakeButton(pnlBottom, "btnCompressedView", "Zusammenfassung", "Zusammenfassung anzeigen", 140);
    btnFindName = MakeButton(pnlBottom, "btnFindName", "Suchen", "Namen suchen", 140);
    btnCopyGrid = MakeButton(pnlBottom, "btnCopyGrid", "Kopieren", "Ansicht kopieren", 140);
    btnExport = MakeButton(pnlBottom, "btnExport", "Textexport", "Textexport vorbereiten", 140);
    // The text export button is created and connected but stays hidden.
    btnExport->setVisible(false);
    // The stretch after the buttons keeps them packed at the left edge.
    row->addStretch(1);
    // The book's person pages come from the person sheet's pages.
    btnExportHTML->setEnabled(static_cast<bool>(PersonListLinks().BuildHTMLPage));
    connect(btnExportHTML, &QPushButton::clicked, this, [this] { btnExportHTMLClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnCompressedView, &QPushButton::clicked, this, [this] { btnCompressedViewClick(); });
    connect(btnFindName, &QPushButton::clicked, this, [this] { btnFindNameClick(); });
    connect(btnCopyGrid, &QPushButton::clicked, this, [this] { btnCopyGridClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlClient, 1);
    layout->addWidget(pnlBottom);

    timHint = new QTimer(this);
    timHint->setObjectName(QStringLiteral("timHint"));
    // A 250 ms delay before a hint appears; single-shot, and each start from the mouse handler
    // restarts the count.
    timHint->setInterval(250);
    timHint->setSingleShot(true);
    connect(timHint, &QTimer::timeout, this, [this] { timHintTimer(); });

    // Not a child of the list: translating the list would take the dialog's
    // texts into the list's own section.
    FindDialog = new TFindDialog(nullptr);
    // The search runs each time the dialog reports a find, against whatever grid_ holds at that
    // moment.
    FindDialog->OnFind = [this] { FindDialogFind(); };

    // Runs after stgClient exists, because SetUpGrid passes the new grid to it.
    SetUpGrid();
}

TfrmDescendingForm::~TfrmDescendingForm()
{
    // The dialog has no parent, so it is deleted here. FormDestroy then detaches the grid from the
    // view before freeing it.
    delete FindDialog;
    FormDestroy();
}

void TfrmDescendingForm::SetUpGrid()
{
    // grid_ owns the grid; the view only gets the raw pointer through SetGrid.
    grid_ = std::make_unique<TStringGrid>();
    TStringGrid& g = *grid_;
    g.Name = "stgClient";
    g.Owner = this;
    g.Align = TAlign::alClient;
    g.SetDefaultRowHeight(22);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    // Column sizing lets the user widen columns; thumb tracking scrolls while the scrollbar is
    // dragged.
    g.Options = DefaultGridOptions | goColSizing | goThumbTracking;
    g.ShowHint = true;
    // With default drawing off, every cell is painted by stgClientDrawCell, including cells
    // without a record.
    g.DefaultDrawing = false;
    g.DrawCellOverLines = true;
    g.OnDrawCell = [this](TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state) {
        stgClientDrawCell(grid, col, row, rect, state);
    };
    g.OnMouseMove = [this](TStringGrid& grid, TShiftState s, int32_t x, int32_t y) { stgClientMouseMove(grid, s, x, y); };
    g.OnMouseDown = [this](TStringGrid& grid, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        stgClientMouseDown(grid, b, s, x, y);
    };
    g.OnMouseUp = [this](TStringGrid& grid, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        stgClientMouseUp(grid, b, s, x, y);
    };
    stgClient->SetGrid(grid_.get());
    stgClient->viewport()->setCursor(Qt::PointingHandCursor);
}

void TfrmDescendingForm::FormDestroy()
{
    // Repeat calls do nothing once the grid is gone.
    if (!grid_)
        return;
    // The view is detached first, so it never holds a pointer to a freed grid.
    stgClient->SetGrid(nullptr);
    grid_.reset();
}

void TfrmDescendingForm::ShowDescendants(const QString& title, const TTreeNodes& tree, TDescListLayout layout,
                                         TDescNumberingSystem system, bool resetNumeration, bool additionalChar,
                                         bool additionalCharReplace, bool additionalCharReplacePoint,
                                         const std::string& firstNumber)
{
    QFont f = font();
    // A BasicFontSize of 0 or less falls back to 10 points.
    f.setPointSize(BasicFontSize > 0 ? BasicFontSize : 10);
    setFont(f);
    // -1 matches no person, so the first move over a record cell always starts the hint timer.
    HintPersonID = -1;
    ListTitle = title;
    ListLayout = layout;
    // The highlight and press state of an earlier list are cleared so they do not carry over to
    // the new grid.
    FoundCellActive = false;
    FoundRow = 0;
    FoundCol = 0;
    MouseDownCol = -1;
    MouseDownRow = -1;
    // An exception from building is shown as an info message; the window is still shown
    // afterwards.
    try {
        TWaitCursor cursor;
        // Lets the wait cursor appear before the long build starts.
        QCoreApplication::processEvents();
        // A fresh grid for the list; the old one goes with its records.
        stgClient->SetGrid(nullptr);
        // Detached first, then replaced, so the view never paints the old grid while it is being
        // dropped.
        RenewGridEmpty(grid_);
        TStringGrid& g = *grid_;
        // Six columns to start with; fixed rows and columns are zero, so row 0 headings scroll
        // with the list.
        g.SetColCount(6);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        // Hidden while the builder fills the grid, so a half-built list is not painted.
        stgClient->hide();
        QCoreApplication::processEvents();
        // The builder shows the progress window with "Baue Liste auf...".
        BuildDescendingGrid(g, tree, system, layout, resetNumeration, additionalChar, additionalCharReplace,
                            additionalCharReplacePoint, firstNumber);
        stgClient->SetGrid(grid_.get());
        stgClient->show();
        QCoreApplication::processEvents();
        TCanvas canvas;
        canvas.SetFontSize(font().pointSize() > 0 ? font().pointSize() : 10);
        // Widths are fitted with a cap of 2400 for the extended vertical layout and 800 for the
        // other layouts.
        FitGridColumnWidths(canvas, g, false, false, false, layout == dllVerticalExtended ? 2400 : 800, 1.0);
        g.Changed();
    } catch (const std::exception& e) {
        ShowInfoMessage(e.what());
    }
    show();
}

void TfrmDescendingForm::GetSelectedPersons(TIntArray& persons)
{
    // Duplicates are kept: a person shown in two cells is listed twice.
    DescendantListPersons(*grid_, persons);
}

void TfrmDescendingForm::WMRefresh(int32_t wParam, int32_t lParam)
{
    // Only the rebuild pair of parameters closes the window, because the list is not rebuilt in
    // place.
    if (wParam == RebuildWParam && lParam == RebuildLParam)
        close();
}

void TfrmDescendingForm::WMMessage(int32_t msg, int32_t wParam, int32_t lParam)
{
    // All other messages are ignored.
    if (msg == WM_USER)
        WMRefresh(wParam, lParam);
}

// ---- drawing -------------------------------------------------------------------------------

void TfrmDescendingForm::stgClientDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect,
                                           TGridDrawState)
{
    TCanvas* canvas = grid.Canvas;
    // Without a canvas nothing is drawn.
    if (!canvas)
        return;
    TGridFont font = grid.Font;
    // A couple line and the lines without a record below it read as one
    // block.
    TRect back = rect;
    // When the next row's first cell has no record, the background reaches 3 pixels lower.
    // Example: a couple in row 5 with a data line in row 6 gets row 5's fill extended to its
    // bottom plus 3.
    if (row + 1 < grid.RowCount() && !grid.Objects(0, row + 1).Rec())
        back.Bottom += 3;
    // The background is filled with the list colour, and then the brush is made clear again before
    // the text colours are chosen.
    canvas->BrushClear = false;
    canvas->BrushColor = static_cast<TColor>(NamensListenColors.BackGroundC);
    canvas->FillRect(back);
    canvas->BrushClear = true;

    TColor textColor = 0;
    TColor textBack = 0;
    std::string fontName;
    // Record cells are underlined and take the list's person font and colours unless a person font
    // replaces them.
    if (const TPersIDFamIDRec* rec = grid.Objects(col, row).Rec()) {
        font.Style |= fsUnderline;
        textColor = static_cast<TColor>(NamensListenColors.PersonenFontC);
        textBack = static_cast<TColor>(NamensListenColors.PersonenC);
        fontName = NamensListeFonts.PersonenFont;
        // A couple loads both partners' fonts; a mismatch in name, colour or background keeps the
        // list's person font.
        if (rec->SecondPartnerID != 0 && rec->FirstPartnerID != 0) {
            // A couple takes a person font only when both persons have the
            // same one.
            std::string font2, font1;
            int32_t color2 = -1, back2 = -1, color1 = -1, back1 = -1;
            LoadPersonFont(font2, rec->SecondPartnerID, color2, back2);
            LoadPersonFont(font1, rec->FirstPartnerID, color1, back1);
            if (!font2.empty() && font2 == font1 && color2 == color1 && back2 == back1) {
                fontName = font2;
                // A colour the font file leaves out keeps the list's own.
                if (color2 != -1)
                    textColor = static_cast<TColor>(color2);
                if (back2 != -1)
                    textBack = static_cast<TColor>(back2);
            }
        } else {
            // A single person is read from SecondPartnerID, else FirstPartnerID; an empty loaded
            // font name keeps the list's font.
            const int32_t persId = rec->SecondPartnerID != 0 ? rec->SecondPartnerID : rec->FirstPartnerID;
            std::string own;
            int32_t color = -1, backColor = -1;
            if (persId != 0) {
                LoadPersonFont(own, persId, color, backColor);
                if (!own.empty()) {
                    fontName = own;
                    if (color != -1)
                        textColor = static_cast<TColor>(color);
                    if (backColor != -1)
                        textBack = static_cast<TColor>(backColor);
                }
            }
        }
    } else {
        // Cells without a record (data lines, headings) take no style and the list's data font and
        // colours.
        font.Style = 0;
        textColor = static_cast<TColor>(NamensListenColors.PersonenDatenFontC);
        textBack = static_cast<TColor>(NamensListenColors.PersonenDatenC);
        fontName = NamensListeFonts.PersonenDatenFont;
    }
    // Applied after the person fonts, so the search highlight wins over any person colour.
    if (FoundCellActive && col == FoundCol && row == FoundRow) {
        textColor = static_cast<TColor>(MarkedColors.FontC);
        textBack = static_cast<TColor>(MarkedColors.BackGroundC);
    }
    // An empty font name keeps the grid's own font.
    if (!fontName.empty())
        font.Name = fontName;
    font.Color = textColor;
    canvas->SetFont(font);
    canvas->BrushClear = false;
    canvas->BrushColor = textBack;
    // Left at 2 pixels; the line in the middle of the cell's height, not
    // higher than 2 pixels below its top.
    const std::string& text = grid.Cells(col, row);
    // Example: a 22-pixel row with 14-pixel text gives (22-14)/2 = 4 pixels down; 20-pixel text
    // gives 1, raised to 2.
    const int32_t top = rect.Top + std::max(2, (rect.Bottom - rect.Top - canvas->TextHeight(text)) / 2);
    canvas->TextRect(rect, rect.Left + 2, top, text, false);
}

// ---- hint and person sheet -----------------------------------------------------------------

void TfrmDescendingForm::stgClientMouseMove(TStringGrid& grid, TShiftState, int32_t x, int32_t y)
{
    int32_t col = -1, row = -1;
    const bool onCell = stgClient->MouseToCell(x, y, col, row);
    const int32_t persId = onCell ? DescendantCellPerson(grid, col, row) : 0;
    // Off a cell or on a cell without a record, the timer stops, a shown hint is cleared and the
    // pointer cursor goes.
    if (!onCell || !grid.Objects(col, row).Rec()) {
        timHint->stop();
        if (!grid.Hint.empty()) {
            grid.Hint.clear();
            DisplayHint(stgClient, QString(), 0);
        }
        stgClient->viewport()->unsetCursor();
        return;
    }
    stgClient->viewport()->setCursor(Qt::PointingHandCursor);
    // A new person is stored in HintPersonID and grid.Tag, and the timer restarts. The same person
    // with no hint yet also restarts it. Example: leaving cell A for a heading clears the hint but
    // keeps HintPersonID, so coming back to A shows A's hint again.
    if (persId != HintPersonID) {
        HintPersonID = persId;
        grid.Tag = persId;
        grid.Hint.clear();
        timHint->start();
    } else if (grid.Hint.empty()) {
        timHint->start();
    }
}

void TfrmDescendingForm::timHintTimer()
{
    timHint->stop();
    // The old hint is hidden before the summary for grid.Tag is built. The text is kept in
    // grid.Hint, so further moves over the same person do not restart the timer.
    DisplayHint(stgClient, QString(), 0);
    TStringGrid& g = *grid_;
    g.Hint = BuildFamilySummaryText(static_cast<int32_t>(g.Tag));
    DisplayHint(stgClient, QString::fromStdString(g.Hint), HintShowMilliseconds);
}

void TfrmDescendingForm::stgClientMouseDown(TStringGrid& grid, TMouseButton button, TShiftState, int32_t x,
                                            int32_t y)
{
    // Only the left button counts, both here and on release.
    if (button != TMouseButton::mbLeft)
        return;
    int32_t col = -1, row = -1;
    // Records the pressed cell only inside the grid's non-fixed range; otherwise -1 so no release
    // can match.
    if (stgClient->MouseToCell(x, y, col, row) && col >= grid.FixedCols() && col < grid.ColCount() &&
        row >= grid.FixedRows() && row < grid.RowCount()) {
        MouseDownCol = col;
        MouseDownRow = row;
    } else {
        MouseDownCol = MouseDownRow = -1;
    }
}

void TfrmDescendingForm::stgClientMouseUp(TStringGrid& grid, TMouseButton button, TShiftState, int32_t x, int32_t y)
{
    if (button != TMouseButton::mbLeft)
        return;
    int32_t col = -1, row = -1;
    // A click counts only when the button is released over the cell it was pressed on.
    if (!stgClient->MouseToCell(x, y, col, row) || col != MouseDownCol || row != MouseDownRow)
        return;
    if (!grid.Objects(col, row).Rec())
        return;
    const int32_t persId = DescendantCellPerson(grid, col, row);
    TPersonListLinks& l = PersonListLinks();
    // Needs a person, the import link and a sheet creator; without any of them the click does
    // nothing.
    if (persId == 0 || !TavloImport || !l.CreateSheet)
        return;
    TStringObjectList famList;
    TavloImport->GetFamIdsByPersId(persId, famList, true, false, SwitchParents);
    TIntArray fams;
    for (const std::string& text : famList.Texts()) {
        int32_t id = 0;
        const char* end = text.data() + text.size();
        // Only texts that are wholly decimal become family IDs. Example: "12" gives 12, while
        // "12a" or an empty text is skipped.
        if (auto [p, ec] = std::from_chars(text.data(), end, id); ec == std::errc() && p == end)
            fams.push_back(id);
    }
    // The first open sheet, if any, is handed in together with the creator and the cell's text as
    // caption; with no sheet afterwards nothing more happens.
    QPointer<QWidget> sheet = l.FirstSheet ? l.FirstSheet() : nullptr;
    TWindowBarButton* barButton = nullptr;
    OpenWindowsBarButton(sheet, l.CreateSheet, l.WindowBar, l.RestoreChildWindow, false, true,
                         QString::fromStdString(grid.Cells(col, row)), barButton);
    if (!sheet)
        return;
    // The person is set before the sheet is built from the families found above.
    if (l.SetPerson)
        l.SetPerson(sheet, persId, barButton);
    if (l.BuildSheet)
        l.BuildSheet(sheet, fams, persId);
}

// ---- search, copy, export ------------------------------------------------------------------

void TfrmDescendingForm::btnFindNameClick()
{
    // The dialog is modeless; raising it brings it forward when it is already open.
    FindDialog->show();
    FindDialog->raise();
}

void TfrmDescendingForm::FindDialogFind()
{
    TStringGrid& g = *grid_;
    bool found = false;
    // The walk starts at the current cell: FindDescendantCell looks at the cell to its right first
    // and checks the start cell last, so repeated finds move on to the next hit.
    int32_t col = g.Col, row = g.Row;
    {
        TWaitCursor cursor;
        const QString text = FindDialog->FindText();
        const bool matchCase = FindDialog->MatchCase();
        const bool wholeWord = FindDialog->WholeWord();
        found = FindDescendantCell(
            g,
            [&](const std::string& cell) {
                return CaptionMatches(text, QString::fromStdString(cell), matchCase, wholeWord);
            },
            col, row);
    }
    // On a hit the current cell moves there and the found position is kept for stgClientDrawCell's
    // highlight.
    if (found) {
        stgClient->SetCurrentCell(col, row);
        g.Col = col;
        g.Row = row;
        FoundCol = col;
        FoundRow = row;
        FoundCellActive = true;
        stgClient->viewport()->update();
        return;
    }
    // A miss clears the highlight before the message is shown.
    FoundCellActive = false;
    stgClient->viewport()->update();
    ShowInfoMessage(GetText("Confirmation", "NotFound", "Nicht gefunden."));
}

void TfrmDescendingForm::btnCopyGridClick()
{
    {
        TWaitCursor cursor;
        QGuiApplication::clipboard()->clear();
        // The grid goes to the clipboard as tab-separated text.
        QGuiApplication::clipboard()->setText(QString::fromStdString(GridAsTabText(*grid_)));
    }
    // The horizontal layout gets a note that the data is best pasted into a spreadsheet.
    if (ListLayout == dllHorizontal)
        ShowInfoMessage(GetText("Common", "DataCopiedToClipboardForTC",
                                "Die Daten wurden in die Zwischenablage kopiert und sollten bevorzugt in eine "
                                "Tabellenkalkulation eingefügt werden!"));
    else
        ShowInfoMessage(GetText("Common", "DataCopiedToClipboard", "Die Daten wurden in die Zwischenablage kopiert!"));
}

void TfrmDescendingForm::btnExportClick()
{
    // The result window takes its own copy of the cells.
    if (ResultGridEntries().ShowResultGrid)
        ResultGridEntries().ShowResultGrid(*grid_, GetText("Common", "CViewSingleNamesList", "Ansicht der Personen..."),
                                           true);
}

// ---- printing ------------------------------------------------------------------------------

int32_t TfrmDescendingForm::ListPrintWidth() const
{
    // The print width is the whole grid's band width.
    return GridBandWidth(*grid_);
}

QImage TfrmDescendingForm::ListBand(int32_t firstRow)
{
    // Each band is DescendantPrintBandRows (40) rows starting at firstRow.
    return PaintGridBand(*stgClient, *grid_, firstRow, DescendantPrintBandRows);
}

void TfrmDescendingForm::btnPrintClick()
{
    PrintGridInBands(this, *stgClient, *grid_, DescendantPrintBandRows, false);
}

// ---- summary -------------------------------------------------------------------------------

void TfrmDescendingForm::btnCompressedViewClick()
{
    // Summarises the distinct descendants, with FamilyChildIDs giving each family's children.
    // Nothing is shown when it is cancelled, produces no row or there is no result window.
    TStringGrid summary;
    if (!BuildPersonSummary(DescendantSummaryIDs(*grid_, FamilyChildIDs), BuildDescendantSummary, summary) ||
        !ResultGridEntries().ShowResultGrid)
        return;
    ResultGridEntries().ShowResultGrid(summary, PersonSummaryCaption(), true);
}

TfrmDescendingForm* OpenDescendantList(const QString& tabCaption, const TTreeNodes& tree)
{
    TfrmGetDescendingSettingsForm* settings = frmGetDescendingSettingsForm;
    // Only an Execute result of 1 opens a list; a missing or cancelled dialog gives null.
    if (!settings || settings->Execute() != 1)
        return nullptr;
    TPersonListLinks& l = PersonListLinks();
    QPointer<TfrmDescendingForm> form;
    TWindowBarButton* button = nullptr;
    // OpenWindowsBarButton fills form; when it stays null, no list is opened.
    OpenWindowsBarButton(form, l.WindowBar, l.RestoreChildWindow, true, false, tabCaption, button);
    if (!form)
        return nullptr;
    if (button)
        button->setText(button->text() + QStringLiteral(" ") + tabCaption);
    // The dialog's order and system indexes are cast straight to the layout and numbering enums,
    // so the dialog's item order has to match the enum order.
    form->ShowDescendants(tabCaption, tree, static_cast<TDescListLayout>(settings->GetOrderIndex()),
                          static_cast<TDescNumberingSystem>(settings->GetSystemIndex()), settings->GetResetNumeration(),
                          settings->GetAdditionalChar(), settings->GetAdditionalCharReplace(),
                          settings->GetAdditionalCharReplacePoint(), settings->GetFirstDescNumber());
    return form;
}

} // namespace tavlo
