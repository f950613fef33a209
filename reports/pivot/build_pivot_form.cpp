/*
 * Lets the user group persons by up to three row criteria and three column criteria chosen in
 * combo boxes, then counts them into a pivot table shown in a string grid view. Go, or the
 * auto-start timer, runs RunPass: it builds a TPivotLayout from the boxes, lets ScanPivotPersons
 * count the persons and BuildPivotTable fill the grid, then fits the columns to the text.
 * DEFAULTS.INI remembers the grid's zoom and the last free choice, and PivotReports.INI holds
 * named reports. CriteriaLock is set while code, not the user, changes the boxes. Printing,
 * export, help and the result grid go through the hooks in BuildPivotFormEntries, and the Report
 * button hands a reduced copy of the table to the chart window.
 */
#include "reports/pivot/build_pivot_form.h"

#include "reports/pivot/build_graphiks_form.h"
#include "reports/pivot/pivot_chart_table.h"

#include "core/core_settings.h"
#include "core/date_format.h"
#include "core/date_time.h"
#include "core/grid_building.h"
#include "core/grid_cell_colors.h"
#include "core/ini_file.h"
#include "core/sort_keys.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/canvas.h"
#include "core/ui/grid_column_widths.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/wait_cursor.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "services/get_a_string_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QTextLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavlo {

// The one open pivot window, if any; the destructor clears it only while it still points at that
// window.
TfrmBuildPivotForm* frmBuildPivotForm = nullptr;

namespace {

// Section of the translated texts and of the window's own NLS keys.
const char* const kSection = "frmBuildPivotForm";

// The file name is appended to SysdataDir as it stands, with no separator added.
std::string DefaultsIni()
{
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

std::string PivotReportsIni()
{
    return CoreSettings().SysdataDir + "PivotReports.INI";
}

// The characters a report name may hold: it becomes an INI section.
const char* const kReportNameChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ- ";
// Passed to GetStringFromUser as the longest name the user may type.
constexpr int32_t kReportNameLength = 24;
// Lowest height of the open criteria panel; the constructor and btnResizeClick take the larger of
// this and the panel's size hint.
constexpr int kTopOpenHeight = 174;

// Empty when the box has no current item, which CodeOf then maps to attribute 0.
std::string Text(const QComboBox* box)
{
    return box->currentText().toStdString();
}

// Selects a stored position: -1 clears the list, other positions outside
// it leave the list as it is.
void SelectPosition(QComboBox* box, int position)
{
    // With 5 entries: 3 selects the fourth, -1 leaves nothing selected, 7 or -2 change nothing, so
    // stale INI positions cannot select past the list.
    if (position == -1 || (position >= 0 && position < box->count()))
        box->setCurrentIndex(position);
}

void SelectText(QComboBox* box, const std::string& text)
{
    // Exact, case-sensitive match only; when no item matches, the selection stays as it was.
    const int i = box->findText(QString::fromStdString(text), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i >= 0)
        box->setCurrentIndex(i);
}

// Trimmed of blanks and control characters at both ends.
std::string TrimReportName(const std::string& text)
{
    // Every byte up to the blank counts as blank, so "  Abc\t" gives "Abc" and a name of blanks
    // only gives "", which the save then drops.
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.substr(b, e - b);
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without auto-default a focused button would take Enter in the dialog; here no button reacts
    // to Enter.
    b->setAutoDefault(false);
    b->setDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QComboBox* NewList(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

int32_t PixelHeightOfPoints(int32_t points)
{
    // Rounds the points to pixels at 96 per inch and returns the result negative: 9 points give 12
    // pixels, returned as -12.
    return -static_cast<int32_t>(std::lround(points * 96 / 72.0));
}

} // namespace

void SortPivotCriteria(std::vector<std::string>& texts)
{
    // Both criteria lists are sorted with the German text order, mode 0.
    SortTextsGerman(texts, 0);
}

TBuildPivotFormEntries& BuildPivotFormEntries()
{
    // Created at the first call and filled by the application; a hook left empty disables its
    // button in PrepareExecute.
    static TBuildPivotFormEntries entries;
    return entries;
}

// ---- TUpDown ---------------------------------------------------------------------

TUpDown::TUpDown(QWidget* parent, const char* name, bool horizontal) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    // Horizontal gives left and right arrows, vertical gives up and down arrows.
    auto* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                              : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    first_ = new QToolButton(this);
    second_ = new QToolButton(this);
    first_->setArrowType(horizontal ? Qt::LeftArrow : Qt::UpArrow);
    second_->setArrowType(horizontal ? Qt::RightArrow : Qt::DownArrow);
    for (QToolButton* b : {first_, second_}) {
        b->setAutoRaise(false);
        b->setFixedSize(horizontal ? QSize(18, 14) : QSize(18, 11));
        layout->addWidget(b);
        // Both arrows call the same OnClick, so the handler swaps its two boxes whichever arrow
        // was pressed.
        connect(b, &QToolButton::clicked, this, [this] {
            if (OnClick)
                OnClick();
        });
    }
}

void TUpDown::Click()
{
    // A disabled control does nothing; otherwise the first arrow's click signal reaches OnClick.
    if (isEnabled())
        first_->click();
}

// ---- the window ------------------------------------------------------------------

TfrmBuildPivotForm::TfrmBuildPivotForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildPivotForm"));
    setWindowTitle(QStringLiteral("Berichtsgenerator"));
    // The window is built in this order: help text, criteria panel, grid view, bottom buttons,
    // with the grid taking the spare height.
    resize(980, 680);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);

    pnlTopTop = new QFrame(this);
    pnlTopTop->setObjectName(QStringLiteral("pnlTopTop"));
    auto* topTop = new QHBoxLayout(pnlTopTop);
    topTop->setContentsMargins(0, 0, 0, 0);
    memTop = new QPlainTextEdit(pnlTopTop);
    memTop->setObjectName(QStringLiteral("memTop"));
    memTop->setReadOnly(true);
    memTop->setFixedHeight(72);
    btnTopTopHelp = NewButton(pnlTopTop, "btnTopTopHelp", QStringLiteral("Mehr Hilfe"));
    topTop->addWidget(memTop, 1);
    topTop->addWidget(btnTopTopHelp, 0, Qt::AlignTop);
    main->addWidget(pnlTopTop);

    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(pnlTop);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(4);
    btnTopSaveReport = NewButton(pnlTop, "btnTopSaveReport", QStringLiteral("Speichern"),
                                 QStringLiteral("Report speichern"));
    btnTopLoadReport = NewButton(pnlTop, "btnTopLoadReport", QStringLiteral("Laden"), QStringLiteral("Report laden"));
    btnTopZoomIn = NewButton(pnlTop, "btnTopZoomIn", QStringLiteral("+"), QStringLiteral("Vergrössern"));
    btnTopZoomOut = NewButton(pnlTop, "btnTopZoomOut", QStringLiteral("-"), QStringLiteral("Verkleinern"));
    btnResize = NewButton(pnlTop, "btnResize", QStringLiteral("Aus/Einblenden"));
    btnGo = NewButton(pnlTop, "btnGo", QStringLiteral("Go!"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnTopSaveReport, btnTopLoadReport, btnTopZoomIn, btnTopZoomOut, btnResize})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnGo);
    // The button row spans the seven grid columns that the criteria rows use below it.
    grid->addLayout(buttons, 0, 0, 1, 7);

    lblTopRows = new QLabel(QStringLiteral("Zeilen"), pnlTop);
    lblTopRows->setObjectName(QStringLiteral("lblTopRows"));
    lblTopCols = new QLabel(QStringLiteral("Spalten"), pnlTop);
    lblTopCols->setObjectName(QStringLiteral("lblTopCols"));
    cbxRow1 = NewList(pnlTop, "cbxRow1");
    cbxRow2 = NewList(pnlTop, "cbxRow2");
    cbxRow3 = NewList(pnlTop, "cbxRow3");
    cbxCol1 = NewList(pnlTop, "cbxCol1");
    cbxCol2 = NewList(pnlTop, "cbxCol2");
    cbxCol3 = NewList(pnlTop, "cbxCol3");
    udRow1_2 = new TUpDown(pnlTop, "udRow1_2", false);
    udRow2_3 = new TUpDown(pnlTop, "udRow2_3", false);
    udRow1_3 = new TUpDown(pnlTop, "udRow1_3", false);
    udCol1_2 = new TUpDown(pnlTop, "udCol1_2", false);
    udCol2_3 = new TUpDown(pnlTop, "udCol2_3", false);
    udCol1_3 = new TUpDown(pnlTop, "udCol1_3", false);
    udRowCol = new TUpDown(pnlTop, "udRowCol", true);
    grid->addWidget(lblTopRows, 1, 0);
    grid->addWidget(cbxRow1, 1, 1);
    grid->addWidget(udRow1_2, 1, 2);
    grid->addWidget(cbxRow2, 1, 3);
    grid->addWidget(udRow2_3, 1, 4);
    grid->addWidget(cbxRow3, 1, 5);
    grid->addWidget(udRow1_3, 1, 6);
    grid->addWidget(udRowCol, 2, 1, Qt::AlignLeft);
    grid->addWidget(lblTopCols, 3, 0);
    grid->addWidget(cbxCol1, 3, 1);
    grid->addWidget(udCol1_2, 3, 2);
    grid->addWidget(cbxCol2, 3, 3);
    grid->addWidget(udCol2_3, 3, 4);
    grid->addWidget(cbxCol3, 3, 5);
    grid->addWidget(udCol1_3, 3, 6);
    cbxAddEmptyData = new QCheckBox(QStringLiteral("Personen mit leeren Auswahlfeldern ignorieren"), pnlTop);
    cbxAddEmptyData->setObjectName(QStringLiteral("cbxAddEmptyData"));
    cbxAddEmptyData->setChecked(true);
    grid->addWidget(cbxAddEmptyData, 4, 0, 1, 7);
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(5, 1);
    // The third boxes stay off until cbxChange finds a real choice in the second box of their row
    // or column.
    cbxRow3->setEnabled(false);
    cbxCol3->setEnabled(false);
    // The widgets btnResizeClick hides when folding; the row of buttons is not among them.
    criteria_ = {lblTopRows, cbxRow1,  udRow1_2, cbxRow2,  udRow2_3, cbxRow3, udRow1_3,       udRowCol,
                 lblTopCols, cbxCol1,  udCol1_2, cbxCol2,  udCol2_3, cbxCol3, udCol1_3,       cbxAddEmptyData};
    // Fixed height, so the grid view, not this panel, takes any extra window height.
    pnlTop->setFixedHeight(std::max(kTopOpenHeight, pnlTop->sizeHint().height()));
    main->addWidget(pnlTop);

    // The window owns the grid; the view only gets its raw pointer, which the destructor takes
    // back first.
    grid_ = std::make_unique<TStringGrid>();
    ApplyGridLook();
    StringGrid = new TStringGridView(this, grid_.get());
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->setFocusPolicy(Qt::ClickFocus);
    main->addWidget(StringGrid, 1);

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    btnClientClientExport = NewButton(pnlBottom, "btnClientClientExport", QStringLiteral("Export"));
    btnClientClientPrint = NewButton(pnlBottom, "btnClientClientPrint", QStringLiteral("Ausdruck"));
    btnBottomReport = NewButton(pnlBottom, "btnBottomReport", QStringLiteral("Report"));
    btnBottomOK = NewButton(pnlBottom, "btnBottomOK", QStringLiteral("OK"));
    bottom->addWidget(btnClientClientExport);
    bottom->addWidget(btnClientClientPrint);
    bottom->addWidget(btnBottomReport);
    bottom->addStretch(1);
    bottom->addWidget(btnBottomOK);
    main->addWidget(pnlBottom);

    timStartReportGeneration = new QTimer(this);
    timStartReportGeneration->setObjectName(QStringLiteral("timStartReportGeneration"));
    // Repeating every 250 ms, but its handler stops it before running the report, so it fires once
    // per start.
    timStartReportGeneration->setInterval(250);
    timStartReportGeneration->setSingleShot(false);

    for (QComboBox* box : {cbxRow1, cbxRow2, cbxRow3, cbxCol1, cbxCol2, cbxCol3})
        connect(box, &QComboBox::activated, this, [this, box] { cbxChange(box); });
    connect(cbxAddEmptyData, &QCheckBox::clicked, this, [this] { cbxAddEmptyDataChange(); });
    connect(btnTopSaveReport, &QPushButton::clicked, this, [this] { btnTopSaveReportClick(); });
    connect(btnTopLoadReport, &QPushButton::clicked, this, [this] { btnTopLoadReportClick(); });
    connect(btnTopZoomIn, &QPushButton::clicked, this, [this] { btnTopZoomInClick(); });
    connect(btnTopZoomOut, &QPushButton::clicked, this, [this] { btnTopZoomOutClick(); });
    connect(btnResize, &QPushButton::clicked, this, [this] { btnResizeClick(); });
    connect(btnGo, &QPushButton::clicked, this, [this] { btnGoClick(); });
    // Goes through the done override, which stops the auto-start timer and unfolds the panel.
    connect(btnBottomOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnClientClientPrint, &QPushButton::clicked, this, [this] { btnClientClientPrintClick(); });
    connect(btnClientClientExport, &QPushButton::clicked, this, [this] { btnClientClientExportClick(); });
    connect(btnBottomReport, &QPushButton::clicked, this, [this] { btnBottomReportClick(); });
    // The hook is looked up at each click, so it may be set after the window is built.
    connect(btnTopTopHelp, &QPushButton::clicked, this, [] {
        if (BuildPivotFormEntries().ShowContextHelp)
            BuildPivotFormEntries().ShowContextHelp();
    });
    connect(timStartReportGeneration, &QTimer::timeout, this, [this] { timStartReportGenerationTimer(); });
    udRow1_2->OnClick = [this] { udRow1_2Click(); };
    udRow2_3->OnClick = [this] { udRow2_3Click(); };
    udRow1_3->OnClick = [this] { udRow1_3Click(); };
    udCol1_2->OnClick = [this] { udCol1_2Click(); };
    udCol2_3->OnClick = [this] { udCol2_3Click(); };
    udCol1_3->OnClick = [this] { udCol1_3Click(); };
    udRowCol->OnClick = [this] { udRowColClick(); };

    // FormCreate.
    FreeChoice = true;
    CriteriaLock = false;
    // Sets the swap arrows from the boxes' current positions.
    UpdateSwapButtons();
}

TfrmBuildPivotForm::~TfrmBuildPivotForm()
{
    if (frmBuildPivotForm == this)
        frmBuildPivotForm = nullptr;
    // grid_ is destroyed after this body but before the base class deletes the child view, so the
    // view must drop its pointer now.
    if (StringGrid)
        StringGrid->SetGrid(nullptr);
}

void TfrmBuildPivotForm::ApplyGridLook()
{
    TStringGrid& g = *grid_;
    g.Name = "StringGrid";
    g.Owner = this;
    g.SetColCount(22);
    g.SetRowCount(22);
    g.SetDefaultColWidth(22);
    g.SetDefaultRowHeight(22);
    // Users may resize columns and select ranges; rows cannot be resized.
    g.Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing;
    g.TabStop = false;
    // With default drawing off, every cell, including the headers, is painted by
    // StringGridDrawCell.
    g.DefaultDrawing = false;
    g.Font.Height = PixelHeightOfPoints(gridFontSize_);
    g.OnDrawCell = [this](TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state) {
        StringGridDrawCell(grid, col, row, rect, state);
    };
}

void TfrmBuildPivotForm::RenewGrid()
{
    // Prepares a fresh grid; the font height is then applied again from gridFontSize_, and the
    // view is pointed at grid_ once more.
    CreateGridLike(grid_);
    grid_->Font.Height = PixelHeightOfPoints(gridFontSize_);
    StringGrid->SetGrid(grid_.get());
}

void TfrmBuildPivotForm::ApplyGridFontSize(int32_t size)
{
    // Stored so that Zoom steps from it and printing passes it on.
    gridFontSize_ = size;
    grid_->Font.Height = PixelHeightOfPoints(size);
    grid_->Changed();
}

// ---- criteria ----------------------------------------------------------------------

void TfrmBuildPivotForm::FillAttributeCatalogue()
{
    // "NoChoise" is the key as the translations spell it; cbxChange reads the same key.
    const std::string noChoice = NLSObject.GetText(kSection, "NoChoise", "<Keine Auswahl>");
    EmptyDataText = NLSObject.GetText(kSection, "EmptyDataStr", "");
    const auto& attributes = PivotAttributes();
    // AttributeCaptions is indexed by attribute code; CodeOf maps a shown caption back to that
    // code by exact comparison.
    for (int32_t k = 0; k < PivotAttributeCount; ++k)
        AttributeCaptions[static_cast<std::size_t>(k)] =
            NLSObject.GetText(kSection, attributes[static_cast<std::size_t>(k)].Key,
                              attributes[static_cast<std::size_t>(k)].Caption);
    NoChoiceText = noChoice;

    // The first boxes never offer "no choice", the others do; swapping and resetting assume the
    // no-choice entry sits at position 0 of the second and third boxes.
    std::vector<std::string> captions(AttributeCaptions.begin(), AttributeCaptions.end());
    std::vector<std::string> withNone = captions;
    withNone.insert(withNone.begin(), noChoice);
    SortPivotCriteria(captions);
    SortPivotCriteria(withNone);
    auto fill = [](QComboBox* box, const std::vector<std::string>& items, const std::string& shown) {
        box->clear();
        for (const std::string& t : items)
            box->addItem(QString::fromStdString(t));
        // The entry that stood first before the sorting stays selected.
        SelectText(box, shown);
    };
    fill(cbxRow1, captions, AttributeCaptions[0]);
    fill(cbxCol1, captions, AttributeCaptions[0]);
    for (QComboBox* box : {cbxRow2, cbxRow3, cbxCol2, cbxCol3})
        fill(box, withNone, noChoice);
}

void TfrmBuildPivotForm::PresetCriteria(int32_t R1, int32_t R2, int32_t R3, int32_t C1, int32_t C2, int32_t C3)
{
    CriteriaLock = true;
    try {
        FillAttributeCatalogue();
        // Codes for the first boxes run from 0 to PivotAttributeCount - 1; any other value leaves
        // attribute 0's caption selected.
        auto first = [this](QComboBox* box, int32_t value) {
            if (value >= 0 && value < PivotAttributeCount)
                SelectText(box, AttributeCaptions[static_cast<std::size_t>(value)]);
        };
        // For the other boxes 0 means no choice and k means attribute k - 1, so R2 = 3 selects
        // AttributeCaptions[2]; out-of-range values keep "no choice".
        auto further = [this](QComboBox* box, int32_t value) {
            if (value == 0)
                SelectText(box, NoChoiceText);
            else if (value >= 1 && value <= PivotAttributeCount)
                SelectText(box, AttributeCaptions[static_cast<std::size_t>(value - 1)]);
        };
        first(cbxRow1, R1);
        first(cbxCol1, C1);
        further(cbxRow2, R2);
        further(cbxRow3, R3);
        further(cbxCol2, C2);
        further(cbxCol3, C3);
    } catch (...) {
    }
    // Events queued by the changes are handled while the lock is still set, so they show no
    // message.
    QCoreApplication::processEvents();
    CriteriaLock = false;
}

void TfrmBuildPivotForm::PrepareExecute(bool AutoStart, bool freeChoice)
{
    // Without free choice the caller is expected to have filled and set the boxes through
    // PresetCriteria, and nothing is read from or written to the remembered choice.
    FreeChoice = freeChoice;
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    memTop->setPlainText(QString::fromStdString(NLSObject.GetText(
        kSection, "TextForHelpMemo",
        "Wählen Sie aus den Auswahllisten die Felder, nach denen der Bericht gruppiert werden soll.\r\n"
        "Es sind je drei Kriterien je Spalte und Zeile möglich. Sobald Sie Ihre Auswahl getroffen haben, "
        "betätigen Sie die \r\n"
        "Schaltfläche mit der \r\n"
        "Aufschrift \"Go!\"; das Programm erstellt dann den Bericht.")));
    if (FreeChoice)
        FillAttributeCatalogue();
    {
        TIniFile ini(DefaultsIni());
        TStringGrid& g = *grid_;
        // Each stored size falls back to the grid's current value when the key is missing.
        g.SetDefaultColWidth(ini.ReadInteger("BuildPivotForm", "GridDefaultColWidth", g.DefaultColWidth()));
        g.SetDefaultRowHeight(ini.ReadInteger("BuildPivotForm", "GridDefaultRowHeight", g.DefaultRowHeight()));
        ApplyGridFontSize(ini.ReadInteger("BuildPivotForm", "GridDefaultFontSize", gridFontSize_));
        if (FreeChoice) {
            cbxAddEmptyData->setChecked(ini.ReadBool("Reports", "IgnoreEmpty", true));
            for (QComboBox* box : {cbxRow1, cbxRow2, cbxRow3, cbxCol1, cbxCol2, cbxCol3})
                SelectPosition(box, ini.ReadInteger("Reports", box->objectName().toStdString() + "ItemIndex",
                                                    box->currentIndex()));
        }
    }
    CriteriaLock = true;
    try {
        // Under the lock this only enables or resets the third boxes to match the second ones,
        // with no message.
        cbxChange(cbxRow2);
        cbxChange(cbxCol2);
    } catch (...) {
    }
    CriteriaLock = false;
    RenewGrid();
    // The window always opens with the criteria panel unfolded.
    if (collapsed_)
        btnResizeClick();
    // Each button is enabled only when its hook is set at this moment.
    btnClientClientPrint->setEnabled(bool(BuildPivotFormEntries().ChoosePrinter));
    btnClientClientExport->setEnabled(bool(BuildPivotFormEntries().SaveGridTo));
    btnTopTopHelp->setEnabled(bool(BuildPivotFormEntries().ShowContextHelp));
    if (AutoStart)
        timStartReportGeneration->start();
}

void TfrmBuildPivotForm::Execute(bool AutoStart, bool freeChoice)
{
    PrepareExecute(AutoStart, freeChoice);
    ShowModal();
}

bool TfrmBuildPivotForm::ReadSavedReportNames(std::vector<std::string>& list)
{
    // The list is emptied first, so on failure the caller sees no stale names.
    list.clear();
    try {
        TIniFile ini(PivotReportsIni());
        // The report names are the keys of the "Reports" section; their values are not used.
        list = ini.ReadSection("Reports");
    } catch (...) {
        return false;
    }
    // False both on a read error and when no report is stored; the caller shows one message for
    // both.
    return !list.empty();
}

void TfrmBuildPivotForm::cbxChange(QComboBox* Sender)
{
    // Only a change by the user in a preset, not freely chosen, view shows the note that the
    // change will not be saved.
    if (!CriteriaLock && !FreeChoice)
        ShowInfoMessageOnce(NLSObject.GetText("Confirmation", "DontSaveTheItemsInPivotReport",
                                              "Die geänderten Kriterien werden nach dem Aufruf nicht gespeichert. "
                                              "Erstellen Sie diesen Report nach Auswahl der wahlfreien "
                                              "Pivot-Ansichten, um ihn automatisch zu sichern oder speichern Sie "
                                              "ihn (Schaltfläche oberes Panel unten Mitte)."),
                            qApp, true, false);
    // A null sender, as from the empty-data checkbox, gets the message only.
    if (!Sender)
        return;
    // Compared with the translated no-choice text, the same text NoChoiceText holds.
    const bool none = Text(Sender) == NLSObject.GetText(kSection, "NoChoise", "<Keine Auswahl>");
    QComboBox* third = Sender == cbxRow2 ? cbxRow3 : (Sender == cbxCol2 ? cbxCol3 : nullptr);
    if (third) {
        third->setEnabled(!none);
        if (none)
            third->setCurrentIndex(0);
    }
    UpdateSwapButtons();
}

void TfrmBuildPivotForm::cbxAddEmptyDataChange()
{
    // The checkbox has no third box to update, so it only triggers the note.
    cbxChange(nullptr);
}

void TfrmBuildPivotForm::btnTopSaveReportClick()
{
    // Result 1 is the dialog's OK; the entered text is read from the global string form, so a
    // missing form also ends the save.
    if (GetStringFromUser("", NLSObject.GetText("CommonTXT", "TGetNewNameForPivotReportForm", "Name des Reports..."),
                          NLSObject.GetText("CommonTXT", "TGetNewNameForPivotReportLabel", "Name des Reports :"),
                          kReportNameLength, kReportNameChars) != 1 ||
        !frmGetAStringForm)
        return;
    const std::string name = TrimReportName(frmGetAStringForm->GetEnteredText());
    if (name.empty())
        return;
    // The list of reports is a section of the same file: a report of that
    // name would put its keys among the names.
    if (QString::fromStdString(name).compare(QStringLiteral("Reports"), Qt::CaseInsensitive) == 0) {
        ShowInfoMessage(NLSObject.GetText("Errors", "EPivotReportNameReserved",
                                          "Der Name \"Reports\" ist für die Liste der Reporte reserviert."));
        return;
    }
    TIniFile ini(PivotReportsIni());
    ini.BeginUpdate();
    // The name is listed in "Reports" and its settings go to a section of its own name; saving
    // under an existing name overwrites that report.
    ini.WriteString("Reports", name, "1");
    for (QComboBox* box : {cbxRow1, cbxRow2, cbxRow3, cbxCol1, cbxCol2, cbxCol3})
        ini.WriteInteger(name, box->objectName().toStdString() + "ItemIndex", box->currentIndex());
    ini.WriteString(name, "IgnoreEmpty", cbxAddEmptyData->isChecked() ? "1" : "0");
    // All writes are kept until EndUpdate, and one failure message names the file.
    if (!ini.EndUpdate())
        ShowInfoMessage(FillTextTemplate(
            NLSObject.GetText("Errors", "EWritePivotReports", "Der Report konnte nicht gespeichert werden: %s"),
            {PivotReportsIni()}));
}

void TfrmBuildPivotForm::btnTopLoadReportClick()
{
    std::vector<std::string> names;
    if (!ReadSavedReportNames(names)) {
        ShowInfoMessage(NLSObject.GetText("Errors", "EReadPivotReports", "Keine Reporte gespeichert..."));
        return;
    }
    const std::string name = SelectStringListItem(
        names, NLSObject.GetText("Common", "SelectReportSpaces", "Einer der vorhandenen Reporte wählen..."),
        NLSObject.GetText("Common", "lbxSelectReportSpaces", "Die vorhandenen Reporte"));
    // An empty selection means the user cancelled the choice.
    if (name.empty())
        return;
    CriteriaLock = true;
    try {
        TIniFile ini(PivotReportsIni());
        for (QComboBox* box : {cbxRow1, cbxRow2, cbxRow3, cbxCol1, cbxCol2, cbxCol3})
            SelectPosition(box, ini.ReadInteger(name, box->objectName().toStdString() + "ItemIndex",
                                                box->currentIndex()));
        cbxAddEmptyData->setChecked(ini.ReadBool(name, "IgnoreEmpty", cbxAddEmptyData->isChecked()));
    } catch (...) {
    }
    CriteriaLock = false;
    QCoreApplication::processEvents();
    // A loaded report runs at once.
    btnGoClick();
}

// ---- tools ---------------------------------------------------------------------------

void TfrmBuildPivotForm::udRow1_2Click()
{
    // Box 1 lacks the no-choice entry, so position k there is position k + 1 in box 2: with box 1
    // at 3 and box 2 at 5, the attributes swap to box 1 at 4 and box 2 at 4.
    const int p1 = cbxRow1->currentIndex(), p2 = cbxRow2->currentIndex();
    SelectPosition(cbxRow1, p2 - 1);
    SelectPosition(cbxRow2, p1 + 1);
    udRow1_2->Position = 50;
}

void TfrmBuildPivotForm::udRow2_3Click()
{
    const int p2 = cbxRow2->currentIndex(), p3 = cbxRow3->currentIndex();
    // Boxes 2 and 3 hold the same list, so their positions swap unchanged.
    SelectPosition(cbxRow2, p3);
    SelectPosition(cbxRow3, p2);
    udRow2_3->Position = 50;
}

void TfrmBuildPivotForm::udRow1_3Click()
{
    const int p1 = cbxRow1->currentIndex(), p3 = cbxRow3->currentIndex();
    // Same one-place shift as between boxes 1 and 2; the arrow is off while box 3 is at no choice,
    // so -1 is never selected.
    SelectPosition(cbxRow1, p3 - 1);
    SelectPosition(cbxRow3, p1 + 1);
    udRow1_3->Position = 50;
}

void TfrmBuildPivotForm::udCol1_2Click()
{
    const int p1 = cbxCol1->currentIndex(), p2 = cbxCol2->currentIndex();
    SelectPosition(cbxCol1, p2 - 1);
    SelectPosition(cbxCol2, p1 + 1);
    udCol1_2->Position = 50;
}

void TfrmBuildPivotForm::udCol2_3Click()
{
    const int p2 = cbxCol2->currentIndex(), p3 = cbxCol3->currentIndex();
    SelectPosition(cbxCol2, p3);
    SelectPosition(cbxCol3, p2);
    udCol2_3->Position = 50;
}

void TfrmBuildPivotForm::udCol1_3Click()
{
    const int p1 = cbxCol1->currentIndex(), p3 = cbxCol3->currentIndex();
    SelectPosition(cbxCol1, p3 - 1);
    SelectPosition(cbxCol3, p1 + 1);
    udCol1_3->Position = 50;
}

void TfrmBuildPivotForm::udRowColClick()
{
    // Row and column boxes at the same level hold the same lists, so their positions swap
    // unchanged.
    const std::array<QComboBox*, 3> rowsBoxes{cbxRow1, cbxRow2, cbxRow3};
    const std::array<QComboBox*, 3> colsBoxes{cbxCol1, cbxCol2, cbxCol3};
    for (std::size_t i = 0; i < 3; ++i) {
        const int r = rowsBoxes[i]->currentIndex();
        const int c = colsBoxes[i]->currentIndex();
        SelectPosition(colsBoxes[i], r);
        SelectPosition(rowsBoxes[i], c);
    }
    udRowCol->Position = 50;
    // Selecting by position does not fire activated, so the third boxes are updated here
    // explicitly.
    cbxChange(cbxRow2);
    cbxChange(cbxCol2);
}

void TfrmBuildPivotForm::UpdateSwapButtons()
{
    // An arrow is enabled only while its lower box is not at position 0, the no-choice entry.
    udRow1_2->setEnabled(cbxRow2->currentIndex() != 0);
    udRow2_3->setEnabled(cbxRow3->currentIndex() != 0);
    udRow1_3->setEnabled(cbxRow3->currentIndex() != 0);
    udCol1_2->setEnabled(cbxCol2->currentIndex() != 0);
    udCol2_3->setEnabled(cbxCol3->currentIndex() != 0);
    udCol1_3->setEnabled(cbxCol3->currentIndex() != 0);
}

void TfrmBuildPivotForm::btnResizeClick()
{
    // Folded, the area keeps only its row of buttons, whole: the criteria
    // rows squeezed into a low panel would leave slivers nobody can click.
    // The bottom buttons stay, so the table can still be exported, printed,
    // charted and closed while it has the room.
    collapsed_ = !collapsed_;
    pnlTopTop->setVisible(!collapsed_);
    for (QWidget* w : criteria_)
        w->setVisible(!collapsed_);
    pnlBottom->show();
    // The layout is invalidated first so the size hint counts only the widgets that are still
    // visible.
    pnlTop->layout()->invalidate();
    const int needed = pnlTop->sizeHint().height();
    pnlTop->setFixedHeight(collapsed_ ? needed : std::max(kTopOpenHeight, needed));
    StringGrid->setFocus();
}

void TfrmBuildPivotForm::Zoom(int32_t step)
{
    const int32_t size = gridFontSize_ + step;
    // Sizes run from 3 to 12; a step past either end keeps the size but still refits the grid.
    if (size >= 3 && size <= 12) {
        TStringGrid& g = *grid_;
        g.SetDefaultColWidth(8);
        ApplyGridFontSize(size);
        // The row height follows the font: size 9 gives 19.8, rounded to 20 pixels.
        g.SetDefaultRowHeight(static_cast<int32_t>(std::lround(size * 2.2)));
        // A write-protected settings file costs only the remembered zoom.
        TIniFile ini(DefaultsIni());
        ini.BeginUpdate();
        ini.WriteInteger("BuildPivotForm", "GridDefaultColWidth", g.DefaultColWidth());
        ini.WriteInteger("BuildPivotForm", "GridDefaultRowHeight", g.DefaultRowHeight());
        ini.WriteInteger("BuildPivotForm", "GridDefaultFontSize", gridFontSize_);
        ini.EndUpdate();
    }
    // Pending events are handled before FitGrid measures the view.
    QCoreApplication::processEvents();
    FitGrid();
    StringGrid->setFocus();
}

void TfrmBuildPivotForm::btnTopZoomInClick()
{
    Zoom(1);
}

void TfrmBuildPivotForm::btnTopZoomOutClick()
{
    Zoom(-1);
}

namespace {

// The height of the line a text is laid out in: a sign taken from another
// font than the letters makes it taller than the letters' own line.
double TextLineHeight(const QString& text, const QFontMetrics& metrics, const QFont& font)
{
    // Text whose characters all lie below U+0100 keeps the metrics' own line height; anything else
    // is laid out to measure the line, including signs from other fonts.
    bool beyondLatin = false;
    for (const QChar ch : text)
        beyondLatin = beyondLatin || ch.unicode() >= 0x100;
    if (!beyondLatin)
        return metrics.height();
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The laid-out line only ever raises the height, never lowers it below the font's.
    return line.isValid() ? std::max<double>(metrics.height(), line.height()) : metrics.height();
}

} // namespace

void TfrmBuildPivotForm::FitGrid()
{
    TCanvas canvas;
    canvas.SetFont(grid_->Font);
    // At least 100 pixels are assumed, so a view not yet laid out still gets a fifth of 100, that
    // is 20, as the last argument before the scale.
    const int32_t width = std::max(StringGrid->width(), 100);
    FitGridColumnWidths(canvas, *grid_, false, false, false, width / 5, 1.0);
    // The header signs (the sexes' "♀" and "♂", say) may come from another
    // font than the letters, one whose glyphs reach past their advance or
    // stand taller than the letters: each header keeps room for its ink.
    TStringGrid& g = *grid_;
    const QFontMetrics metrics(canvas.ToQFont());
    // Only header rows are measured; data rows keep the heights FitGridColumnWidths left them.
    for (int32_t r = 0; r < std::min(g.FixedRows(), g.RowCount()); ++r) {
        int32_t height = g.RowHeights(r);
        for (int32_t c = 0; c < g.ColCount(); ++c) {
            const QString text = QString::fromStdString(g.Cells(c, r));
            if (text.isEmpty())
                continue;
            const QRect ink = metrics.boundingRect(text);
            // 2 pixels before the text as it is drawn, 2 after it.
            const int32_t needed = 2 + std::max(metrics.horizontalAdvance(text), ink.right() + 1) + 2;
            if (g.ColWidths(c) < needed)
                g.SetColWidth(c, needed);
            height = std::max({height, static_cast<int32_t>(ink.height()) + 2,
                               static_cast<int32_t>(std::ceil(TextLineHeight(text, metrics, canvas.ToQFont())))});
        }
        // Widths and heights only grow here; cells that already fit keep their size.
        if (height > g.RowHeights(r))
            g.SetRowHeight(r, height);
    }
    // One change notice repaints the view after all the size changes.
    grid_->Changed();
}

void TfrmBuildPivotForm::FormClose()
{
    // Unfolds, so the panel and its controls come back visible.
    if (collapsed_)
        btnResizeClick();
}

void TfrmBuildPivotForm::closeEvent(QCloseEvent* e)
{
    FormClose();
    TModalDialog::closeEvent(e);
}

void TfrmBuildPivotForm::done(int r)
{
    // Stops a pending auto-start so no report runs after the window has closed.
    timStartReportGeneration->stop();
    FormClose();
    TModalDialog::done(r);
}

void TfrmBuildPivotForm::timStartReportGenerationTimer()
{
    // The timer repeats, so it is stopped before the pass.
    timStartReportGeneration->stop();
    btnGoClick();
}

// ---- the report -------------------------------------------------------------------------

int32_t TfrmBuildPivotForm::CodeOf(const QComboBox* box) const
{
    // Exact caption match; the no-choice text or an empty box gives 0, which RunPass avoids by
    // skipping no-choice boxes.
    const std::string text = Text(box);
    for (int32_t k = 0; k < PivotAttributeCount; ++k)
        if (AttributeCaptions[static_cast<std::size_t>(k)] == text)
            return k;
    return 0;
}

void TfrmBuildPivotForm::btnGoClick()
{
    // When set, the hook replaces the whole pass.
    if (ReportRunOverride) {
        ReportRunOverride();
        return;
    }
    RunPass();
}

void TfrmBuildPivotForm::RunPass()
{
    // Only a free choice is remembered as the next opening's default; saved reports live in
    // PivotReports.INI instead.
    if (FreeChoice) {
        TIniFile ini(DefaultsIni());
        ini.BeginUpdate();
        ini.WriteBool("Reports", "IgnoreEmpty", cbxAddEmptyData->isChecked());
        for (QComboBox* box : {cbxRow1, cbxRow2, cbxRow3, cbxCol1, cbxCol2, cbxCol3})
            ini.WriteInteger("Reports", box->objectName().toStdString() + "ItemIndex", box->currentIndex());
        ini.EndUpdate();
    }
    TPivotLayout layout;
    // The first row and column criteria always count; second and third follow only when chosen, so
    // Row2 chosen and Row3 at no choice give two row codes.
    layout.RowCodes.push_back(CodeOf(cbxRow1));
    layout.RowCaptions.push_back(Text(cbxRow1));
    for (QComboBox* box : {cbxRow2, cbxRow3})
        if (Text(box) != NoChoiceText) {
            layout.RowCodes.push_back(CodeOf(box));
            layout.RowCaptions.push_back(Text(box));
        }
    layout.ColCodes.push_back(CodeOf(cbxCol1));
    layout.ColCaptions.push_back(Text(cbxCol1));
    for (QComboBox* box : {cbxCol2, cbxCol3})
        if (Text(box) != NoChoiceText) {
            layout.ColCodes.push_back(CodeOf(box));
            layout.ColCaptions.push_back(Text(box));
        }

    TPivotTexts texts;
    texts.SearchPersons = NLSObject.GetText("Information", "ISearchPersons", "Durchsuche Personen...");
    texts.CopyDataset = NLSObject.GetText("Information", "ICopyDataset", "Übertrage Daten...");
    texts.FitGrid = NLSObject.GetText("Information", "IFitGridToData", "Passe Ausgabegröße an...");
    texts.CalculateSums = NLSObject.GetText("Information", "ICalculateSumInDataset", "Berechne Datenwerte...");
    texts.CalculateLastSums =
        NLSObject.GetText("Information", "ICalculateLastSumInDataset", "Berechne letzte Summenwerte...");
    texts.CalculateGroups = NLSObject.GetText("Information", "ICalculateGroupsInDataset", "Berechne Gruppenwerte...");
    texts.Sum = NLSObject.GetText("CommonTXT", "Summe", "Summe");
    texts.Total = NLSObject.GetText("CommonTXT", "Gesamt", "Gesamt");

    TPivotProgress progress;
    TfrmStammbaumProgressForm* form = frmStammbaumProgressForm;
    // Without a progress window the hooks stay empty.
    if (form) {
        progress.Start = [form](const std::string& action, int32_t maximum, bool withCancel) {
            form->ProgressStart("", maximum, withCancel);
            form->ProgressSetAction(action);
        };
        progress.SetPosition = [form](int32_t position) { form->ProgressSetPosition(position); };
        progress.MayGoOn = [form] { return form->ProgressMayGoOn(); };
    }

    RenewGrid();
    // One repaint at the end: the view takes no change while the pass runs.
    StringGrid->SetGrid(nullptr);
    TPivotOutcome outcome = TPivotOutcome::NoData;
    try {
        // Starts empty, so without an import the row count is 0 and the outcome stays NoData.
        TPivotCounts counts(static_cast<int32_t>(layout.RowCodes.size()), static_cast<int32_t>(layout.ColCodes.size()));
        if (TavloImport)
            counts = ScanPivotPersons(*TavloImport, layout.RowCodes, layout.ColCodes, cbxAddEmptyData->isChecked(),
                                      EmptyDataText, progress, texts.SearchPersons);
        // A Cancel in the scan ends the scan only.
        if (form && !form->ProgressMayGoOn())
            form->close();
        if (counts.Rows() > 0)
            outcome = BuildPivotTable(counts, layout, *grid_, texts, progress);
    } catch (...) {
        // Any exception from scanning or building counts as a cancel, with no message.
        outcome = TPivotOutcome::Cancelled;
    }
    if (form)
        form->close();
    if (outcome == TPivotOutcome::NoData) {
        const std::string message = NLSObject.GetText("Confirmation", "NotFoundAnyData", "Keine Daten gefunden.");
        // On NoData the grid is renewed empty and kept detached while the message is up.
        RenewGrid();
        StringGrid->SetGrid(nullptr);
        ShowInfoMessage(message);
    }
    // Reattached in all outcomes; raise brings the window back above the closed progress window
    // before the fit.
    StringGrid->SetGrid(grid_.get());
    raise();
    QCoreApplication::processEvents();
    StringGrid->setFocus();
    FitGrid();
    StringGrid->setFocus();
}

void TfrmBuildPivotForm::StringGridDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect,
                                            TGridDrawState state)
{
    TCanvas* canvas = grid.Canvas;
    if (!canvas)
        return;
    // Defaults before GetGridCellColors: white background, black text, no style.
    TColor background = 0xFFFFFF;
    TColor fontColor = 0;
    TGridCellAlignment alignment = TGridCellAlignment::Left;
    TFontStyles style = 0;
    canvas->SetFontStyle(0);
    GetGridCellColors(grid, col, row, state, false, background, fontColor, alignment, style);
    // Solid brush to fill the cell, then clear so the text leaves no box of its own.
    canvas->BrushClear = false;
    canvas->BrushColor = background;
    canvas->FillRect(rect);
    canvas->SetFontColor(fontColor);
    canvas->SetFontStyle(style);
    canvas->BrushClear = true;
    const std::string& text = grid.Cells(col, row);
    const QFont font = canvas->ToQFont();
    const auto lineHeight = static_cast<int32_t>(
        std::ceil(TextLineHeight(QString::fromStdString(text), QFontMetrics(font), font)));
    // Centred on the taller of the laid-out line and the canvas text height: a 22-pixel cell with
    // a 16-pixel line starts 3 pixels down; taller text starts at the top.
    const int32_t y = rect.Top + std::max(0, (rect.Bottom - rect.Top - std::max(lineHeight, canvas->TextHeight(text))) / 2);
    canvas->TextRect(rect, rect.Left + 2, y, text);
}

void TfrmBuildPivotForm::btnClientClientPrintClick()
{
    // Without the hook the button is disabled and the click does nothing.
    if (!BuildPivotFormEntries().ChoosePrinter)
        return;
    const TStringGrid& g = *grid_;
    long long widths = 0, heights = 0;
    for (int32_t c = 0; c < g.ColCount(); ++c)
        widths += g.ColWidths(c);
    for (int32_t r = 0; r < g.RowCount(); ++r)
        heights += g.RowHeights(r);
    // Landscape when the table is wider than high in pixels: columns of 900 against rows of 600
    // give landscape.
    std::unique_ptr<TPrinter> printer = BuildPivotFormEntries().ChoosePrinter(this, widths > heights);
    if (!printer)
        return;
    // A copy without the selection: paper shows the groups, never a selection.
    TStringGrid copy;
    // The copy takes every column width and row height, so paper keeps the sizes FitGrid gave.
    CopyGridCells(g, copy);
    copy.SetFixedCols(g.FixedCols());
    copy.SetFixedRows(g.FixedRows());
    copy.SetDefaultColWidth(g.DefaultColWidth());
    copy.SetDefaultRowHeight(g.DefaultRowHeight());
    copy.Font = g.Font;
    for (int32_t c = 0; c < g.ColCount(); ++c)
        copy.SetColWidth(c, g.ColWidths(c));
    for (int32_t r = 0; r < g.RowCount(); ++r)
        copy.SetRowHeight(r, g.RowHeights(r));
    TWaitCursor wait;
    QCoreApplication::processEvents();
    try {
        // The page header shows the date and time of printing.
        const TDateTime now = Now();
        printer->SetTitle("Grouped Report");
        PrintStringGrid(*printer, copy, gridFontSize_, "Grouped Report", DateToStr(now) + " " + TimeToStr(now), "",
                        1, NLSObject.GetText("CommonTXT", "PageString", "Seite") + " ", true, false,
                        GetGridCellColors);
    } catch (...) {
    }
}

void TfrmBuildPivotForm::btnBottomReportClick()
{
    // A copy: the window's own table stays as it is.
    TStringGrid table;
    CopyGridCells(*grid_, table);
    // Trims the copy by the grid's fixed column count before it is reduced for the chart.
    KeepPivotChartColumns(table, grid_->FixedCols());
    ReducePivotChartTable(table);
    // The reduced table is shown through the hook, if set, before the chart opens.
    if (BuildPivotFormEntries().ShowResultGrid)
        BuildPivotFormEntries().ShowResultGrid(table, "...");
    // The chart window lives only for this click and works on this reduced copy.
    TfrmBuildGraphiksForm chart(this);
    if (ChartShownOverride) {
        // With show false the chart is filled but not shown, and the override then gets it; source
        // 2 takes data from column 1 and row 2.
        chart.BuildChartData(2, &table, 1, 2, false);
        ChartShownOverride(chart);
    } else {
        chart.BuildChartData(2, &table, 1, 2);
    }
}

void TfrmBuildPivotForm::btnClientClientExportClick()
{
    // Without the hook the button is disabled and the click does nothing.
    if (!BuildPivotFormEntries().SaveGridTo)
        return;
    TStringGrid copy;
    // Exports a numbered copy of the table; the window's own grid stays unchanged.
    PivotNumberedCopy(*grid_, copy);
    BuildPivotFormEntries().SaveGridTo(copy);
}

} // namespace tavlo
