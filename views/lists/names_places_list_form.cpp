/*
 * Builds and runs the persons-list window, which shows the persons of one surname, one place or
 * one search in a grid. FillFoundPersons fills the shared FoundPersons vector from the name and
 * its synonyms. BuildPersonList then writes those persons into a fresh grid, under a radio panel
 * that shows the names or the places filter. OpenPersonList and RestorePersonList chain the two
 * steps, always filling before building. A rebuild message either refills the list or blanks its
 * missing persons. A left click that starts and ends on one cell opens that person's sheet through
 * the hooks in PersonListLinks.
 */
#include "views/lists/names_places_list_form.h"

#include <utility>

#include "core/messages.h"
#include "core/synonyms.h"
#include "core/ui/canvas.h"
#include "core/ui/find_dialog.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/grid_column_widths.h"
#include "core/ui/radio_group.h"
#include "core/ui/stored_colors.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/wrapping_row.h"
#include "core/ui/string_grid_view.h"
#include "core/grid_building.h"
#include "core/text_utils.h"
#include "core/utf8.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <exception>

namespace tavlo {

// Written by FillFoundPersons and read by BuildPersonList. Refilling any list replaces its
// contents for every window, so each fill has to come right before the matching build.
std::vector<TPersRec> FoundPersons;

// A function-local static, made on first use. Every caller gets the same instance, which the main
// window and UsePersonSheetClass fill in.
TPersonListLinks& PersonListLinks()
{
    static TPersonListLinks links;
    return links;
}

// The caption is read only while SearchWindowCaption is still empty; later calls return the string
// already read.
QString SearchListCaption()
{
    if (SearchWindowCaption.empty())
        ReadSearchWindowCaption();
    return QString::fromStdString(SearchWindowCaption);
}

namespace {

// A set hook wins. Otherwise the function uses Qt's argument list, where value(1) gives an empty
// string when the program was started without arguments.
QString FirstArgument()
{
    const TPersonListLinks& l = PersonListLinks();
    if (l.FirstArgument)
        return l.FirstArgument();
    return QCoreApplication::arguments().value(1);
}

// Adds the button to the parent's existing layout, so the parent must already have one. Every
// button starts disabled, and wire enables it when it connects a handler.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    // Enabled when its command is connected.
    b->setEnabled(false);
    parent->layout()->addWidget(b);
    return b;
}

// For each of the first count keys, looks up the text in the section and falls back to the
// matching default. Both arrays need at least count entries. The new list replaces all of the
// group's items.
void SetRadioItems(TRadioGroup* group, const char* section, const char* const* keys, const char* const* defaults,
                   int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << NLSText(QString::fromLatin1(section), QString::fromLatin1(keys[i]), QString::fromUtf8(defaults[i]));
    group->SetItems(items);
}

// The radio items as designed; the window translates them from these.
QStringList PlaceItems()
{
    // The position of each item is the index BuildPersonList selects from eventKind, so 0 stands
    // for all places.
    return {QStringLiteral("Alle Orte"),     QStringLiteral("Geburtsorte"), QStringLiteral("Tauforte"),
            QStringLiteral("Sterbeorte"),    QStringLiteral("Begräbnisorte"), QStringLiteral("Heiratsorte"),
            QStringLiteral("Scheidungsorte")};
}

// The position of each item is the index BuildPersonList selects from sexFilter.
QStringList NameItems()
{
    return {QStringLiteral("Alle Namen"), QStringLiteral("Männliche"), QStringLiteral("Weibliche"),
            QStringLiteral("Unbestimmte"), QStringLiteral("Diverse")};
}

} // namespace

// Lays the window out as pnlClient, which takes all spare height and holds both radio panels and
// the grid, above the bottom button row.
TfrmSingleNamesPlacesListForm::TfrmSingleNamesPlacesListForm(QWidget* parent) : TChildForm(parent)
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("frmSingleNamesPlacesListForm"));
    setWindowTitle(QStringLiteral("Namensliste"));
    resize(900, 520);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnlClient, 1);

    // Builds one disabled, titled radio panel. With (n + 1) / 2 columns, the seven place items get
    // 4 columns (rows of 4 and 3) and the five name items get 3 columns (rows of 3 and 2).
    auto makeTop = [&](QWidget*& panel, TRadioGroup*& group, const char* panelName, const char* groupName,
                       const QString& caption, const QStringList& items) {
        panel = new QWidget(pnlClient);
        panel->setObjectName(QString::fromLatin1(panelName));
        auto* l = new QVBoxLayout(panel);
        l->setContentsMargins(4, 2, 4, 2);
        group = new TRadioGroup(panel);
        group->setObjectName(QString::fromLatin1(groupName));
        group->setTitle(caption);
        // Two rows: the list stays narrow enough to stand beside another
        // on a small screen.
        group->SetColumns((static_cast<int>(items.size()) + 1) / 2);
        group->SetItems(items);
        // Display only: the list is never rebuilt from here.
        group->setEnabled(false);
        l->addWidget(group);
        client->addWidget(panel);
    };
    makeTop(pnlTopPlaces, rdgPlacesToView, "pnlTopPlaces", "rdgPlacesToView", QStringLiteral("Angezeigte Orte"),
            PlaceItems());
    makeTop(pnlTopNames, rdgNamesToView, "pnlTopNames", "rdgNamesToView", QStringLiteral("Angezeigte Namen"),
            NameItems());

    stgClient = new TStringGridView(pnlClient);
    stgClient->setObjectName(QStringLiteral("stgClient"));
    client->addWidget(stgClient, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* row = new TWrappingRow(pnlBottom);
    row->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(pnlBottom);
    btnPrint = MakeButton(pnlBottom, "btnPrint", QStringLiteral("Drucken"), QStringLiteral("Liste drucken"));
    btnFindName = MakeButton(pnlBottom, "btnFindName", QStringLiteral("Suchen"), QStringLiteral("Namen suchen"));
    btnCopyGrid = MakeButton(pnlBottom, "btnCopyGrid", QStringLiteral("Kopieren"), QStringLiteral("Ansicht kopieren"));
    btnCompressedView = MakeButton(pnlBottom, "btnCompressedView", QStringLiteral("Zusammenfassung"),
                                   QStringLiteral("Zusammenfassung anzeigen"));
    btnExport = MakeButton(pnlBottom, "btnExport", QStringLiteral("Textexport"),
                           QStringLiteral("Textexport vorbereiten"));
    btnExportHTML = MakeButton(pnlBottom, "btnExportHTML", QStringLiteral("HTML-Export"),
                               QStringLiteral("Personen als HTML-Dateien exportieren"));
    // This button is shown only in a DEBUG run, which BuildPersonList checks.
    btnDelSmallIslands = MakeButton(pnlBottom, "btnDelSmallIslands",
                                    QStringLiteral("Kleine Personeninseln unsichtbar machen"), QString());
    btnDelSmallIslands->setVisible(false);
    // Enables the button and connects its click to a member handler through a pointer to member.
    // Every button made above goes through this, so all seven end up enabled.
    const auto wire = [this](QPushButton* button, void (TfrmSingleNamesPlacesListForm::*handler)()) {
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    wire(btnPrint, &TfrmSingleNamesPlacesListForm::btnPrintClick);
    wire(btnFindName, &TfrmSingleNamesPlacesListForm::btnFindNameClick);
    wire(btnCopyGrid, &TfrmSingleNamesPlacesListForm::btnCopyGridClick);
    wire(btnCompressedView, &TfrmSingleNamesPlacesListForm::btnCompressedViewClick);
    wire(btnExport, &TfrmSingleNamesPlacesListForm::btnExportClick);
    wire(btnExportHTML, &TfrmSingleNamesPlacesListForm::btnExportHTMLClick);
    wire(btnDelSmallIslands, &TfrmSingleNamesPlacesListForm::btnDelSmallIslandsClick);

    // A single-shot timer of 250 ms whose timeout calls timHintTimer.
    timHint = new QTimer(this);
    timHint->setObjectName(QStringLiteral("timHint"));
    timHint->setInterval(250);
    timHint->setSingleShot(true);
    connect(timHint, &QTimer::timeout, this, [this] { timHintTimer(); });

    // Not a child of the list: translating the list would take the dialog's
    // texts into the list's own section.
    FindDialog = new TFindDialog(nullptr);
    FindDialog->OnFind = [this] { FindDialogFind(); };

    // Runs last because SetUpGrid hands the grid to stgClient, which must already exist.
    SetUpGrid();
}

// FindDialog has no parent, so it is deleted by hand. FormDestroy detaches the grid from the view
// before destroying it. The view is a Qt child that outlives grid_ during destruction, so without
// this it would briefly hold a dangling grid.
TfrmSingleNamesPlacesListForm::~TfrmSingleNamesPlacesListForm()
{
    delete FindDialog;
    FormDestroy();
}

// One fixed header row and no fixed columns. Because DefaultDrawing is false, stgClientDrawCell
// paints every cell. Each grid event is forwarded to the matching member handler.
void TfrmSingleNamesPlacesListForm::SetUpGrid()
{
    grid_ = std::make_unique<TStringGrid>();
    TStringGrid& g = *grid_;
    g.Name = "stgClient";
    g.Owner = this;
    g.Align = TAlign::alClient;
    g.SetDefaultRowHeight(22);
    g.SetFixedCols(0);
    g.SetFixedRows(1);
    g.Options = DefaultGridOptions | goColSizing | goThumbTracking;
    g.DefaultDrawing = false;
    g.DrawCellOverLines = true;
    g.OnDrawCell = [this](TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state) {
        stgClientDrawCell(grid, col, row, rect, state);
    };
    g.OnSelectCell = [this](TStringGrid& grid, int32_t col, int32_t row, bool& canSelect) {
        stgClientSelectCell(grid, col, row, canSelect);
    };
    g.OnMouseMove = [this](TStringGrid& grid, TShiftState s, int32_t x, int32_t y) { stgClientMouseMove(grid, s, x, y); };
    g.OnKeyDown = [this](TStringGrid& grid, uint16_t& key, TShiftState s) { stgClientKeyDown(grid, key, s); };
    g.OnMouseWheelDown = [this](TStringGrid& grid, TShiftState s, TPoint p, bool& handled) {
        stgClientMouseWheelDown(grid, s, p, handled);
    };
    g.OnMouseWheelUp = [this](TStringGrid& grid, TShiftState s, TPoint p, bool& handled) {
        stgClientMouseWheelUp(grid, s, p, handled);
    };
    g.OnMouseDown = [this](TStringGrid& grid, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        stgClientMouseDown(grid, b, s, x, y);
    };
    g.OnMouseUp = [this](TStringGrid& grid, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        stgClientMouseUp(grid, b, s, x, y);
    };
    // grid_ keeps ownership; the view only gets the pointer.
    stgClient->SetGrid(grid_.get());
}

// Search lists cannot be looked up again by name, so WMRefresh blanks their missing persons
// instead of refilling them.
bool TfrmSingleNamesPlacesListForm::IsSearchList() const
{
    return FListMode == plmKept || FSearchList;
}

// Everything up to the grid's focus runs inside one block, so the wait cursor ends before the
// window is shown.
void TfrmSingleNamesPlacesListForm::BuildPersonList(const QString& name, const QString& second, TPersonListMode mode,
                                                    int32_t eventKind, int32_t sexFilter)
{
    {
        TWaitCursor cursor;
        // Shown only when the first argument, upper-cased, is exactly DEBUG.
        btnDelSmallIslands->setVisible(FirstArgument().toUpper() == QLatin1String("DEBUG"));
        FHoverPersonID = -1;
        QFont f = font();
        // A BasicFontSize of 0 or below falls back to 10 points.
        f.setPointSize(BasicFontSize > 0 ? BasicFontSize : 10);
        setFont(f);
        // The translation looks items up by their text: start from the
        // designed German items, not from an earlier translation.
        rdgPlacesToView->SetItems(PlaceItems());
        rdgNamesToView->SetItems(NameItems());
        NLSObject.TranslateForm(this);

        // Only surname mode shows the names panel. Place mode and kept lists both show the places
        // panel.
        if (mode == plmSurname) {
            pnlTopNames->show();
            pnlTopPlaces->hide();
            rdgNamesToView->setTitle(NLSText(QStringLiteral("frmNamesListFormEX"), QStringLiteral("rdgCaption"),
                                             QStringLiteral("Angezeigter Name")) +
                                     QStringLiteral(" - ") + name);
            static const char* const keys[] = {"IZero", "IOne", "ITwo", "IThree", "IFour"};
            static const char* const defaults[] = {"Alle Namen", "Männliche", "Weibliche", "Unbestimmte", "Diverse"};
            SetRadioItems(rdgNamesToView, "frmNamesListFormEX", keys, defaults, 5);
        } else {
            pnlTopPlaces->show();
            pnlTopNames->hide();
            rdgPlacesToView->setTitle(NLSText(QStringLiteral("frmPlacesListFormEX"), QStringLiteral("rdgCaption"),
                                              QStringLiteral("Angezeigter Ort")) +
                                      QStringLiteral(" - ") + name);
            static const char* const keys[] = {"IZero", "IOne", "ITwo", "IThree", "IFour", "IFive", "ISex"};
            static const char* const defaults[] = {"Alle Orte",     "Geburtsorte", "Tauforte",      "Sterbeorte",
                                                   "Begräbnisorte", "Heiratsorte", "Scheidungsorte"};
            SetRadioItems(rdgPlacesToView, "frmPlacesListFormEX", keys, defaults, 7);
        }

        // Each index is set only when it lies within that group's items (5 names, 7 places). An
        // out-of-range value is still stored below and reused by the rebuild.
        if (sexFilter >= 0 && sexFilter < rdgNamesToView->Count())
            rdgNamesToView->SetItemIndex(sexFilter);
        if (eventKind >= 0 && eventKind < rdgPlacesToView->Count())
            rdgPlacesToView->SetItemIndex(eventKind);
        FSexFilter = sexFilter;
        FEventKind = eventKind;
        FListMode = mode;
        FListName = name;
        // A surname list whose name equals the search caption counts as a search list from now on.
        FSearchList = mode == plmSurname && name == SearchListCaption();
        FGreySmallIslands = false;
        FFound = false;
        // Row 1 is the first row below the header.
        FFoundRow = 1;
        FFoundCol = 0;
        FDownCol = FDownRow = -1;

        // Lets pending events, such as the repaint of the new captions, run before the grid is
        // rebuilt.
        QCoreApplication::processEvents();
        try {
            // RenewGridEmpty takes grid_ itself and may replace the grid, which is why the view is
            // given the pointer again afterwards. On an exception the message is shown and the
            // window stays unbuilt and unshown.
            RenewGridEmpty(grid_);
        } catch (const std::exception& e) {
            ShowInformation(e.what());
            return;
        }
        stgClient->SetGrid(grid_.get());
        QCoreApplication::processEvents();

        TStringGrid& g = *grid_;
        g.Hint.clear();
        cols_ = PersonListColumns(ExpandedMarrPersList, ExpandedDiffPersList);
        // The view stays hidden between BeginUpdate and EndUpdate while all the rows are written.
        g.BeginUpdate();
        g.SetColCount(cols_.ColCount());
        g.SetFixedCols(0);
        stgClient->hide();
        g.Color = static_cast<TColor>(NamensListenColors.BackGroundC);
        const int32_t entries = static_cast<int32_t>(FoundPersons.size());
        // A first estimate of the rows: four per person beyond the first, plus 24, and never fewer
        // than 2. For example, 10 persons give 4 * 9 + 24 = 60 rows and no persons give 20. The
        // count is cut to FRow afterwards.
        g.SetRowCount(std::max<int32_t>(2, 4 * (entries - 1) + 24));
        g.SetFixedRows(1);
        FRow = 1;
        // Without TavloImport, FRow stays 1, so only the header row remains.
        if (TavloImport)
            FRow = FillPersonRows(g, FoundPersons, *TavloImport, cols_,
                                  TPersonListCaptions{ShortNames, AddPersIDToName, AncestorCalculated});
        g.SetRowCount(FRow);
        WritePersonListHeader(g, cols_);
        // Column widths are fitted to text measured at the window's own font size.
        TCanvas canvas;
        canvas.SetFontSize(font().pointSize());
        FitGridColumnWidths(canvas, g, false, false, false, 400, 1.0);
        g.EndUpdate();
        g.Changed();
        stgClient->show();
        QCoreApplication::processEvents();
        stgClient->setFocus();
    }
    // A non-empty second leaves the window built but hidden.
    if (second.isEmpty()) {
        show();
        raise();
        activateWindow();
    }
}

// Looks the list up again with the saved name, mode and filters. If the name has no persons any
// more, the window closes instead of showing an empty list.
void TfrmSingleNamesPlacesListForm::Refill()
{
    FillFoundPersons(FListName, FListMode, FEventKind, FSexFilter);
    if (FoundPersons.empty()) {
        close();
        return;
    }
    BuildPersonList(FListName, QString(), FListMode, FEventKind, FSexFilter);
}

// Reacts to the rebuild pair alone. Ordinary lists are refilled, and the BuildPersonList inside
// that refill shows them. Search lists keep their rows, and cells of persons that no longer exist
// are blanked.
void TfrmSingleNamesPlacesListForm::WMRefresh(int32_t wParam, int32_t lParam)
{
    if (wParam != RebuildWParam || lParam != RebuildLParam)
        return;
    if (!IsSearchList()) {
        Refill();
        return;
    }
    if (TavloImport) {
        BlankMissingPersons(*grid_, *TavloImport, cols_);
        grid_->Changed();
    }
    show();
    raise();
}

// Reads the person IDs straight from the grid's cells, so a blanked cell or a person listed twice
// is reflected as the grid stands.
void TfrmSingleNamesPlacesListForm::GetSelectedPersons(TIntArray& ids) const
{
    ids = PersonIDsOfGrid(*grid_);
}

// std::as_const picks the const overload; without it, the call would resolve to this same override
// and recurse.
void TfrmSingleNamesPlacesListForm::GetSelectedPersons(TIntArray& ids)
{
    std::as_const(*this).GetSelectedPersons(ids);
}

// Converts width and height into right and bottom edges. For example, left 10 with width 900 gives
// right 910.
void TfrmSingleNamesPlacesListForm::GetFormPlacement(QString& name, TRect& bounds, int32_t& eventKind,
                                                     int32_t& sexFilter) const
{
    name = FListName;
    const QRect g = geometry();
    bounds = TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    eventKind = FEventKind;
    sexFilter = FSexFilter;
}

// Only WM_USER is handled; every other message is ignored.
void TfrmSingleNamesPlacesListForm::WMMessage(int32_t msg, int32_t wParam, int32_t lParam)
{
    if (msg == WM_USER)
        WMRefresh(wParam, lParam);
}

// After the first call grid_ is null, so a second call does nothing.
void TfrmSingleNamesPlacesListForm::FormDestroy()
{
    if (!grid_)
        return;
    stgClient->SetGrid(nullptr);
    grid_.reset();
}

// Records the pressed cell only for a left press on a data cell. Any other left press resets both
// values to -1, so the following release cannot match a cell.
void TfrmSingleNamesPlacesListForm::stgClientMouseDown(TStringGrid& grid, TMouseButton button, TShiftState,
                                                       int32_t x, int32_t y)
{
    if (button != TMouseButton::mbLeft)
        return;
    int32_t col = -1, row = -1;
    if (stgClient->MouseToCell(x, y, col, row) && col >= grid.FixedCols() && col < grid.ColCount() &&
        row >= grid.FixedRows() && row < grid.RowCount()) {
        FDownCol = col;
        FDownRow = row;
    } else {
        FDownCol = FDownRow = -1;
    }
}

// Counts as a click only when the left button is released inside the viewport on the same cell it
// was pressed on. A drag from one cell to another opens nothing.
void TfrmSingleNamesPlacesListForm::stgClientMouseUp(TStringGrid& grid, TMouseButton button, TShiftState, int32_t x,
                                                     int32_t y)
{
    if (button != TMouseButton::mbLeft)
        return;
    int32_t col = -1, row = -1;
    if (!stgClient->MouseToCell(x, y, col, row) || col != FDownCol || row != FDownRow ||
        !stgClient->viewport()->rect().contains(x, y))
        return;
    // A blanked cell (ID 0) names no person any more.
    const int32_t persId = PersonCellID(grid, col, row);
    TPersonListLinks& l = PersonListLinks();
    if (persId <= 0 || !TavloImport || !l.CreateSheet)
        return;
    // Collects the person's family IDs, keeping only entries that are entirely a number. For
    // example, "12" becomes 12, while "12a" is dropped because parsing stops before the end.
    TStringObjectList famList;
    TavloImport->GetFamIdsByPersId(persId, famList, true, false, false);
    TIntArray fams;
    for (const std::string& text : famList.Texts()) {
        int32_t id = 0;
        const char* end = text.data() + text.size();
        if (auto [p, ec] = std::from_chars(text.data(), end, id); ec == std::errc() && p == end)
            fams.push_back(id);
    }
    // The sheet starts as the first existing sheet, or null. OpenWindowsBarButton gets CreateSheet
    // and the cell text as the caption. If sheet is still null afterwards, nothing opens.
    QPointer<QWidget> sheet = l.FirstSheet ? l.FirstSheet() : nullptr;
    TWindowBarButton* barButton = nullptr;
    OpenWindowsBarButton(sheet, l.CreateSheet, l.WindowBar, l.RestoreChildWindow, false, true,
                         QString::fromStdString(grid.Cells(col, row)), barButton);
    if (!sheet)
        return;
    // The person is set before the sheet is built, and each step runs only when its hook is
    // linked.
    if (l.SetPerson)
        l.SetPerson(sheet, persId, barButton);
    if (l.BuildSheet)
        l.BuildSheet(sheet, fams, persId);
}

// The names window and the places window differ only in object name and title; OpenPersonList
// picks one of them by placesWindow.
TfrmSingleNamesListForm::TfrmSingleNamesListForm(QWidget* parent) : TfrmSingleNamesPlacesListForm(parent)
{
    setObjectName(QStringLiteral("frmSingleNamesListForm"));
    setWindowTitle(QStringLiteral("Namensliste"));
}

TfrmSinglePlacesListForm::TfrmSinglePlacesListForm(QWidget* parent) : TfrmSingleNamesPlacesListForm(parent)
{
    setObjectName(QStringLiteral("frmSinglePlacesListForm"));
    setWindowTitle(QStringLiteral("Ortsliste"));
}

// Clears FoundPersons first, so without TavloImport the list ends up empty. If the synonym file
// fails, its error is shown and only the name itself is looked up.
void FillFoundPersons(const QString& name, TPersonListMode mode, int32_t eventKind, int32_t sexFilter)
{
    FoundPersons.clear();
    if (!TavloImport)
        return;
    std::vector<std::string> pairs;
    try {
        LoadSynonyms(pairs);
    } catch (const ESynonymsReadError& e) {
        ShowInformation(e.what());
        pairs.clear();
    }
    // The name itself first, so the synonym search lists it only once.
    // Upper-cased the way the library compares names: Qt's locale-aware
    // form turns "ß" into "SS", which no stored name would match.
    std::vector<std::string> names{UpperCase(name.toStdString())};
    FindSynonyms(names.front(), pairs, names);
    // Sorting and removing duplicates looks each spelling up once, even when it appears among its
    // own synonyms.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    TStringObjectList ids;
    for (const std::string& n : names) {
        if (mode == plmSurname)
            TavloImport->GetPersIdsByName(n, ids, sexFilter);
        else
            TavloImport->GetPersIdsByPlace(n, ids, eventKind);
    }
    // The IDs from all spellings are gathered into one list before any person is read.
    FoundPersons.reserve(static_cast<std::size_t>(ids.Count()));
    for (const std::string& text : ids.Texts()) {
        // Entries that are not entirely a number are skipped, and so are negative numbers. For
        // example, "-3" parses but is dropped because it is below 0, and an empty entry fails to
        // parse.
        int32_t id = -1;
        const char* end = text.data() + text.size();
        if (auto [p, ec] = std::from_chars(text.data(), end, id); ec != std::errc() || p != end || id < 0)
            continue; // not a person number: skipped, as an ID below 0
        TPersRec rec;
        TavloImport->GetPersByID(id, rec);
        FoundPersons.push_back(std::move(rec));
    }
}

// Uses the window class chosen by placesWindow. The name is appended to the window-bar button's
// text, and the list is then built and shown from the current FoundPersons. Returns null when no
// window was opened.
TfrmSingleNamesPlacesListForm* OpenPersonList(bool placesWindow, const QString& name, TPersonListMode mode,
                                              int32_t eventKind, int32_t sexFilter)
{
    TPersonListLinks& l = PersonListLinks();
    TWindowBarButton* button = nullptr;
    TfrmSingleNamesPlacesListForm* form = nullptr;
    if (placesWindow) {
        QPointer<TfrmSinglePlacesListForm> window;
        OpenWindowsBarButton(window, l.WindowBar, l.RestoreChildWindow, true, false, name, button);
        form = window.data();
    } else {
        QPointer<TfrmSingleNamesListForm> window;
        OpenWindowsBarButton(window, l.WindowBar, l.RestoreChildWindow, true, false, name, button);
        form = window.data();
    }
    if (!form)
        return nullptr;
    if (button)
        button->setText(button->text() + QStringLiteral(" ") + name);
    form->BuildPersonList(name, QString(), mode, eventKind, sexFilter);
    return form;
}

// Only the two saved kinds are accepted. The persons are looked up before any window is made, so
// an empty result opens nothing. The saved bounds are applied as the reverse of GetFormPlacement,
// with width = Right - Left.
TfrmSingleNamesPlacesListForm* RestorePersonList(const std::string& kind, const QString& name, const TRect& bounds,
                                                 int32_t eventKind, int32_t sexFilter)
{
    const bool places = kind == "SinglePlacesList";
    if (!places && kind != "SingleNamesList")
        return nullptr;
    const TPersonListMode mode = places ? plmPlace : plmSurname;
    FillFoundPersons(name, mode, eventKind, sexFilter);
    if (FoundPersons.empty())
        return nullptr;
    TfrmSingleNamesPlacesListForm* form = OpenPersonList(places, name, mode, eventKind, sexFilter);
    if (form)
        form->setGeometry(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
    return form;
}

} // namespace tavlo
