/*
 * Builds and runs the printing page of the label window: the template list, the font controls, the
 * paged preview grid, the text-border fields and the frame-style buttons, plus the settings they
 * keep in DEFAULTS.INI. PrintTreeLabels is the entry point. PrepareTreeLabels takes the texts of a
 * grid, fills the lists, reads the stored settings and builds the preview; the modal loop runs;
 * FinishTreeLabels stores the settings on results 1 or 4. The preview rests on the shared members
 * Template, LabelTexts, LabelFont, TextBorderX/Y, WidestLine and FramePreview. Changes of
 * template, font or border end in FitPreviewFont, which searches for the largest font size that
 * fits a preview cell. While lists and tabs are filled in code, filling_ is raised, and the page
 * tab bar's handler ignores changes.
 */
#include "reports/books/print_labels_form.h"
#include "reports/books/print_labels_form_widgets.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/rounding.h"
#include "core/text_utils.h"
#include "core/ui/canvas.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/text_metrics.h"
#include "kernel/printer_choice.h"
#include "services/get_font_form.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavlo {

// The window's global instance pointer; the destructor resets it when it points at this window.
TfrmPrintLabelsForm* frmPrintLabelsForm = nullptr;

// The up-down button beside a text-border field: its position, kept within
// its range, written into the field.
class TUpDownButtons : public QWidget {
public:
    // Two auto-repeating arrow buttons stacked without margins; holding one repeats its click, and
    // each click moves Position by one and writes it into the buddy field, whose textChanged
    // handler then reads it back.
    TUpDownButtons(QWidget* parent, const char* name, QLineEdit* buddy) : QWidget(parent), buddy_(buddy)
    {
        setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (const int delta : {1, -1}) {
            auto* b = new QToolButton(this);
            b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setAutoRepeat(true);
            b->setFixedSize(18, 11);
            connect(b, &QToolButton::clicked, this, [this, delta] { SetPosition(Position + delta, true); });
            layout->addWidget(b);
        }
    }
    // Clamps to 0..100, so the arrows stop at either end: a click up at 100 keeps 100. toBuddy is
    // false when the field's own change handler calls, so the text is not written back while it is
    // being handled.
    void SetPosition(int32_t position, bool toBuddy)
    {
        Position = std::clamp(position, 0, 100);
        if (toBuddy && buddy_)
            buddy_->setText(QString::number(Position));
    }
    // CreatePrintPage sets it from the current text border before any click.
    int32_t Position = 0;

private:
    // The field the position is written into; when null, only Position changes.
    QLineEdit* buddy_;
};

namespace {

// The DEFAULTS.INI section that holds the printing page's settings.
const char* const kSettings = "PrintLabels";

// DEFAULTS.INI in the system data folder, read by ReadSettings and written by WriteSettings.
std::string DefaultsIni()
{
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

using label_window::NewButton;
using label_window::NewEdit;
using label_window::NewLabel;
using label_window::Tr;

// A fixed-choice drop-down at least 220 pixels wide, used for the template and font lists.
QComboBox* NewList(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    c->setMinimumWidth(220);
    return c;
}

// Only "TRUE" in any letter case counts as true; "1", "yes" or an empty text read as false.
// BoolText writes the matching upper-case form.
bool TrueText(const std::string& text)
{
    return QString::fromStdString(text).compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
}

const char* BoolText(bool on)
{
    return on ? "TRUE" : "FALSE";
}

// Matches the name without regard to letter case. A name not in the list selects the first item,
// and an empty list is left with no selection (index -1).
void SelectInList(QComboBox* list, const std::string& name)
{
    const int i = list->findText(QString::fromStdString(name), Qt::MatchFixedString);
    list->setCurrentIndex(i >= 0 ? i : (list->count() > 0 ? 0 : -1));
}

// The frame pictures are Windows bitmaps whatever their extension says.
bool LoadFramePicture(const std::string& path, QImage& picture)
{
    // On a failed load, picture is left untouched, so the caller keeps whatever image it held
    // before.
    QImage loaded;
    if (!loaded.load(QString::fromStdString(path), "BMP") || loaded.isNull())
        return false;
    picture = loaded;
    return true;
}

} // namespace

// Lays out both pages and the OK button, which returns result 1, then connects the page switch and
// runs FormCreate.
TfrmPrintLabelsForm::TfrmPrintLabelsForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintLabelsForm"));
    setWindowTitle(QStringLiteral("Etiketten drucken..."));
    resize(1000, 700);
    // The font chooser as a replaceable function: it returns the chosen font, or nullopt on
    // cancel, so cbxPrintItClientTopFontSetUpClick then changes nothing.
    FontDialog = [](QWidget* owner, const QFont& font) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, owner);
        if (!ok)
            return std::nullopt;
        return chosen;
    };

    pctClient = new QTabWidget(this);
    pctClient->setObjectName(QStringLiteral("pctClient"));
    CreatePrintPage();
    CreateSetUpPage();
    // Result 1 is one of the two results on which FinishTreeLabels stores the settings.
    btnBottomOK = AddResultButton("btnBottomOK", QStringLiteral("Ok"), 1, true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pctClient, 1);
    layout->addLayout(ButtonRow({btnBottomOK}));
    connect(pctClient, &QTabWidget::currentChanged, this, [this] { pctClientChange(); });
    // Runs after both pages exist, because it selects tabs that CreatePrintPage and
    // CreateSetUpPage make.
    FormCreate();
}

// The global pointer is cleared only when it points at this window, so another instance stored
// there stays.
TfrmPrintLabelsForm::~TfrmPrintLabelsForm()
{
    FormDestroy();
    if (frmPrintLabelsForm == this)
        frmPrintLabelsForm = nullptr;
}

void TfrmPrintLabelsForm::FormCreate()
{
    // The first tabs are chosen with filling_ raised; then the texts are dropped, the font is
    // reset to its defaults and the preview frame is emptied.
    filling_ = true;
    pctClient->setCurrentWidget(tabPrintIt);
    pctSetUpClient->setCurrentWidget(tabSetUpClientLabels);
    filling_ = false;
    LabelTexts.clear();
    LabelFont = TLabelFont();
    FramePreview = QImage();
}

// Drops the texts and both frame images.
void TfrmPrintLabelsForm::FormDestroy()
{
    LabelTexts.clear();
    FramePreview = QImage();
    FramePicture = QImage();
}

// Top row: template and font controls. Middle: page tab bar, preview grid and print button. Right:
// border, frame and action controls. The handlers are connected last.
void TfrmPrintLabelsForm::CreatePrintPage()
{
    tabPrintIt = new QWidget;
    tabPrintIt->setObjectName(QStringLiteral("tabPrintIt"));
    pctClient->addTab(tabPrintIt, QStringLiteral("Drucken"));

    cbxPrintItClientLabelSel = NewList(tabPrintIt, "cbxPrintItClientLabelSel");
    cbxPrintItClientTopFontName = NewList(tabPrintIt, "cbxPrintItClientTopFontName");
    btnPrintItClientTopFontName = NewButton(tabPrintIt, "btnPrintItClientTopFontName", QStringLiteral("..."));
    cbxPrintItClientTopFontBold = new QCheckBox(QStringLiteral("Fettdruck"), tabPrintIt);
    cbxPrintItClientTopFontBold->setObjectName(QStringLiteral("cbxPrintItClientTopFontBold"));
    cbxPrintItClientTopFontItalic = new QCheckBox(QStringLiteral("Kursiv"), tabPrintIt);
    cbxPrintItClientTopFontItalic->setObjectName(QStringLiteral("cbxPrintItClientTopFontItalic"));
    cbxPrintItClientTopFontSetUp =
        NewButton(tabPrintIt, "cbxPrintItClientTopFontSetUp", QStringLiteral("Mehr Schriftoptionen"));

    auto* top = new QGridLayout;
    top->addWidget(NewLabel(tabPrintIt, "lblPrintItClientLabelSel", QStringLiteral("Name der Etikettenvorlage")), 0,
                   0);
    top->addWidget(cbxPrintItClientLabelSel, 0, 1, 1, 2);
    top->addWidget(NewLabel(tabPrintIt, "lblPrintItClientTopFontName", QStringLiteral("Schrift")), 1, 0);
    top->addWidget(cbxPrintItClientTopFontName, 1, 1);
    top->addWidget(btnPrintItClientTopFontName, 1, 2);
    top->addWidget(cbxPrintItClientTopFontBold, 1, 3);
    top->addWidget(cbxPrintItClientTopFontItalic, 1, 4);
    top->addWidget(cbxPrintItClientTopFontSetUp, 1, 5);
    top->setColumnStretch(6, 1);

    tctPrintItClientClientClient = new QTabBar(tabPrintIt);
    tctPrintItClientClientClient->setObjectName(QStringLiteral("tctPrintItClientClientClient"));
    tctPrintItClientClientClient->setExpanding(false);
    // PreviewGrid is the model the view shows; with default drawing off, DrawPreviewCell paints
    // every cell. It starts as 1×1 until cbxPrintItClientLabelSelChange sizes it to the template.
    PreviewGrid.Name = "stgPrintItClientClientClientClient";
    PreviewGrid.SetFixedCols(0);
    PreviewGrid.SetFixedRows(0);
    PreviewGrid.SetColCount(1);
    PreviewGrid.SetRowCount(1);
    PreviewGrid.DefaultDrawing = false;
    PreviewGrid.Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    PreviewGrid.OnDrawCell = [this](TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState) {
        DrawPreviewCell(grid, col, row, rect);
    };
    stgPrintItClientClientClientClient = new TStringGridView(tabPrintIt, &PreviewGrid);
    stgPrintItClientClientClientClient->setObjectName(QStringLiteral("stgPrintItClientClientClientClient"));
    btnPrintItClientClientClientClientBottomPrint =
        NewButton(tabPrintIt, "btnPrintItClientClientClientClientBottomPrint", QStringLiteral("Seite Drucken"));

    auto* centre = new QVBoxLayout;
    centre->addWidget(tctPrintItClientClientClient);
    centre->addWidget(stgPrintItClientClientClientClient, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnPrintItClientClientClientClientBottomPrint);
    bottom->addStretch(1);
    centre->addLayout(bottom);

    // The right-hand panel: text borders, frame styles, the frame picture.
    auto* right = new QVBoxLayout;
    right->addWidget(NewLabel(tabPrintIt, "lblPrintItClientClientRightBorder", QStringLiteral("Schriftränder")));
    auto* borders = new QGridLayout;
    // Borders are in preview pixels. The fields are read-only, so the user changes them through
    // the arrow buttons.
    edtPrintItClientClientRightBorderX = NewEdit(tabPrintIt, "edtPrintItClientClientRightBorderX", QStringLiteral("14"));
    edtPrintItClientClientRightBorderY = NewEdit(tabPrintIt, "edtPrintItClientClientRightBorderY", QStringLiteral("14"));
    for (QLineEdit* e : {edtPrintItClientClientRightBorderX, edtPrintItClientClientRightBorderY}) {
        e->setReadOnly(true);
        e->setMaximumWidth(48);
    }
    udPrintItClientClientRightBorderX =
        new TUpDownButtons(tabPrintIt, "udPrintItClientClientRightBorderX", edtPrintItClientClientRightBorderX);
    udPrintItClientClientRightBorderY =
        new TUpDownButtons(tabPrintIt, "udPrintItClientClientRightBorderY", edtPrintItClientClientRightBorderY);
    borders->addWidget(NewLabel(tabPrintIt, "lblPrintItClientClientRightBorderX", QStringLiteral("Rechts/Links")), 0, 0);
    borders->addWidget(edtPrintItClientClientRightBorderX, 0, 1);
    borders->addWidget(udPrintItClientClientRightBorderX, 0, 2);
    borders->addWidget(NewLabel(tabPrintIt, "lblPrintItClientClientRightBorderY", QStringLiteral("Oben/Unten")), 1, 0);
    borders->addWidget(edtPrintItClientClientRightBorderY, 1, 1);
    borders->addWidget(udPrintItClientClientRightBorderY, 1, 2);
    borders->setColumnStretch(3, 1);
    right->addLayout(borders);
    // Starts the arrows at the current borders without writing the fields, which already show
    // "14".
    udPrintItClientClientRightBorderX->SetPosition(TextBorderX, false);
    udPrintItClientClientRightBorderY->SetPosition(TextBorderY, false);

    right->addWidget(NewLabel(tabPrintIt, "lblPrintItClientClientRightFrames", QStringLiteral("Zierränder")));
    FrameButtons = new QButtonGroup(this);
    FrameButtons->setExclusive(true);
    auto* frames = new QGridLayout;
    frames->setSpacing(2);
    // Five buttons per row, so the 29 styles fill five rows of five and a sixth row of four; index
    // 28 lands in row 5, column 3.
    int index = 0;
    for (const char* style : LabelFrameStyles) {
        auto* b = new QToolButton(tabPrintIt);
        b->setObjectName(QString::fromStdString(FrameButtonName(style)));
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setFixedSize(40, 30);
        b->setIconSize(QSize(34, 24));
        FrameButtons->addButton(b);
        frames->addWidget(b, index / 5, index % 5);
        // Each button captures itself, so the handler knows which style was chosen; the exclusive
        // group keeps at most one button pressed.
        connect(b, &QToolButton::clicked, this, [this, b] { btnSpeedButtonClick(b); });
        ++index;
    }
    // NoFrame starts pressed; ReadSettings may press another.
    FrameButton(FrameButtonName("NoFrame"))->setChecked(true);
    right->addLayout(frames);
    imgPrintItClientClientRight = new QLabel(tabPrintIt);
    imgPrintItClientClientRight->setObjectName(QStringLiteral("imgPrintItClientClientRight"));
    imgPrintItClientClientRight->setFixedSize(210, 120);
    imgPrintItClientClientRight->setAlignment(Qt::AlignCenter);
    right->addWidget(imgPrintItClientClientRight);
    btnPrintItClientClientRightSearchBiggest =
        NewButton(tabPrintIt, "btnPrintItClientClientRightSearchBiggest", QStringLiteral("Längster Name"));
    btnPrintItClientClientRightPrintAll =
        NewButton(tabPrintIt, "btnPrintItClientClientRightPrintAll", QStringLiteral("Alle Drucken"));
    right->addWidget(btnPrintItClientClientRightSearchBiggest);
    right->addWidget(btnPrintItClientClientRightPrintAll);
    right->addStretch(1);

    auto* client = new QHBoxLayout;
    client->addLayout(centre, 1);
    client->addLayout(right);
    auto* page = new QVBoxLayout(tabPrintIt);
    page->addLayout(top);
    page->addLayout(client, 1);

    connect(cbxPrintItClientLabelSel, &QComboBox::activated, this, [this] { cbxPrintItClientLabelSelChange(); });
    // Skipped while filling_ is raised, as when cbxPrintItClientLabelSelChange rebuilds the tabs
    // and fills the preview once afterwards.
    connect(tctPrintItClientClientClient, &QTabBar::currentChanged, this, [this] {
        if (!filling_)
            tctPrintItClientClientClientChange();
    });
    connect(cbxPrintItClientTopFontName, &QComboBox::activated, this, [this] { cbxPrintItClientTopFontNameChange(); });
    connect(btnPrintItClientTopFontName, &QPushButton::clicked, this, [this] { btnPrintItClientTopFontNameClick(); });
    connect(cbxPrintItClientTopFontBold, &QCheckBox::clicked, this, [this] { cbxPrintItClientTopFontBoldClick(); });
    connect(cbxPrintItClientTopFontItalic, &QCheckBox::clicked, this, [this] { cbxPrintItClientTopFontItalicClick(); });
    connect(cbxPrintItClientTopFontSetUp, &QPushButton::clicked, this, [this] { cbxPrintItClientTopFontSetUpClick(); });
    connect(edtPrintItClientClientRightBorderX, &QLineEdit::textChanged, this,
            [this] { edtPrintItClientClientRightBorderXChange(); });
    connect(edtPrintItClientClientRightBorderY, &QLineEdit::textChanged, this,
            [this] { edtPrintItClientClientRightBorderYChange(); });
    connect(btnPrintItClientClientClientClientBottomPrint, &QPushButton::clicked, this,
            [this] { btnPrintItClientClientClientClientBottomPrintClick(); });
    connect(btnPrintItClientClientRightSearchBiggest, &QPushButton::clicked, this,
            [this] { btnPrintItClientClientRightSearchBiggestClick(); });
    connect(btnPrintItClientClientRightPrintAll, &QPushButton::clicked, this,
            [this] { btnPrintItClientClientRightPrintAllClick(); });
    // Lets eventFilter see when a border field loses focus.
    for (QLineEdit* e : {edtPrintItClientClientRightBorderX, edtPrintItClientClientRightBorderY})
        e->installEventFilter(this);
}

// Linear search of the frame group by component name (as FrameButtonName builds it); nullptr when
// no button carries that name.
QToolButton* TfrmPrintLabelsForm::FrameButton(const std::string& name) const
{
    for (QAbstractButton* b : FrameButtons->buttons())
        if (b->objectName().toStdString() == name)
            return static_cast<QToolButton*>(b);
    return nullptr;
}

// On focus loss of a watched line edit, runs the exit check edtSetUpClientLabelsClientLabelExit,
// then hands the event to the base filter as for every other event.
bool TfrmPrintLabelsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A message box or the window going away is no leaving of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edtSetUpClientLabelsClientLabelExit(edit);
    }
    return TModalDialog::eventFilter(watched, event);
}

// ---- The entry -------------------------------------------------------------------------

int32_t TfrmPrintLabelsForm::PrintTreeLabels(const TStringGrid& grid)
{
    // Returns the modal result, after FinishTreeLabels has stored the settings when it is 1 or 4.
    PrepareTreeLabels(grid);
    const int32_t result = ShowModal();
    FinishTreeLabels(result);
    return result;
}

// Order matters. Texts are collected before the preview exists. Both template lists are filled
// before anything is selected. ReadSettings runs after the lists, font families and frame icons
// exist, because it selects in them. The closing cbxPrintItClientLabelSelChange builds tabs,
// preview and font size from what was read.
void TfrmPrintLabelsForm::PrepareTreeLabels(const TStringGrid& grid)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // Rows come from the last to the first, so the grid's bottom row gives the first labels.
    LabelTexts = CollectLabelTexts(grid);

    // Filling both lists and choosing their first items runs with filling_ raised;
    // ShowSetUpTemplate then shows the first setup template once.
    filling_ = true;
    LoadLabelDefinitions(cbxSetUpClientLabelsClientLabelSel);
    LoadLabelDefinitions(cbxPrintItClientLabelSel);
    cbxSetUpClientLabelsClientLabelSel->setCurrentIndex(0);
    cbxPrintItClientLabelSel->setCurrentIndex(0);
    filling_ = false;
    ShowSetUpTemplate(cbxSetUpClientLabelsClientLabelSel->currentText().toStdString());

    lblSetUpClientPrinterClientStepISelPrinterName->setText(QString::fromStdString(CurrentPrinterCaption()));
    cbxPrintItClientTopFontName->clear();
    cbxPrintItClientTopFontName->addItems(FontFamilies());
    // An empty WidestLine makes the next fitting find the widest text anew with the current font.
    WidestLine.clear();

    // The pictures come from the program's folder, known only once the
    // start-up ran, long after this window was made.
    LoadFrameIcons();
    ReadSettings();
    // Without a stored frame the one shown as pressed is the one printed
    // (its message comes when printing needs it).
    if (FrameFileName.empty())
        if (QToolButton* pressed = FrameButton(GetChosenFrameButton()))
            LoadFrame(pressed, false);
    cbxPrintItClientLabelSelChange();
}

// Gives each frame button its small picture "_<style>.tvp" from BordersDir; a picture that fails
// to load leaves the button with no icon rather than an older one.
void TfrmPrintLabelsForm::LoadFrameIcons()
{
    for (QAbstractButton* b : FrameButtons->buttons()) {
        const std::string style = FrameStyleOfButton(b->objectName().toStdString());
        QImage icon;
        if (LoadFramePicture(BordersDir + "_" + style + ".tvp", icon))
            b->setIcon(QIcon(QPixmap::fromImage(icon)));
        else
            b->setIcon(QIcon());
    }
}

// The texts are dropped whatever the result; 1 is the OK button's result.
void TfrmPrintLabelsForm::FinishTreeLabels(int32_t modalResult)
{
    if (modalResult == 1 || modalResult == 4)
        WriteSettings();
    LabelTexts.clear();
}

// Each value falls back to its default when the key is missing.
void TfrmPrintLabelsForm::ReadSettings()
{
    try {
        const TIniFile ini(DefaultsIni());
        const std::string fontName = ini.ReadString(kSettings, "FontName", "Arial");
        // The stored family is untagged and looked up in the font list. LabelFont.Name takes the
        // list's current text, so a family absent from the list becomes the list's first family.
        SelectInList(cbxPrintItClientTopFontName, UntaggedFamily(QString::fromStdString(fontName)).toStdString());
        LabelFont.Name = cbxPrintItClientTopFontName->currentText().toStdString();
        // "12.0" or "abc" is not a whole number and gives 8. The fitting at the end of
        // PrepareTreeLabels replaces this size in any case.
        LabelFont.Size = ReadLabelInteger(ini.ReadString(kSettings, "FontSize", "8")).value_or(8);
        LabelFont.Color = static_cast<TColor>(ini.ReadInteger(kSettings, "FontColor", 0));
        const bool bold = TrueText(ini.ReadString(kSettings, "FontBold", "false"));
        const bool italic = TrueText(ini.ReadString(kSettings, "FontItalic", "false"));
        // Underline and strike-out have no check boxes on this page; they live only in
        // LabelFont.Style.
        const bool underline = TrueText(ini.ReadString(kSettings, "FontUnderline", "false"));
        const bool strikeOut = TrueText(ini.ReadString(kSettings, "FontStrikeout", "false"));
        cbxPrintItClientTopFontBold->setChecked(bold);
        cbxPrintItClientTopFontItalic->setChecked(italic);
        LabelFont.Style = (bold ? TFontStyles{fsBold} : TFontStyles{0}) | (italic ? TFontStyles{fsItalic} : TFontStyles{0}) | (underline ? TFontStyles{fsUnderline} : TFontStyles{0}) |
                          (strikeOut ? TFontStyles{fsStrikeOut} : TFontStyles{0});
        SelectInList(cbxPrintItClientLabelSel, ini.ReadString(kSettings, "Label", ""));
        // A text different from the shown one fires textChanged, which sets the border through
        // SetBorderFromText and refits the font. A stored text that is not a whole number is shown
        // but leaves the border unchanged.
        edtPrintItClientClientRightBorderX->setText(QString::fromStdString(ini.ReadString(kSettings, "FontBorderX", "14")));
        edtPrintItClientClientRightBorderY->setText(QString::fromStdString(ini.ReadString(kSettings, "FontBorderY", "14")));
        // NiceBorder holds a button's component name as GetChosenFrameButton wrote it;
        // ChooseFrameButton presses and loads it, reporting missing pictures.
        const std::string frame = ini.ReadString(kSettings, "NiceBorder", "");
        if (!frame.empty())
            ChooseFrameButton(frame);
    } catch (const std::exception&) {
        // What was read so far stays.
    }
}

// Stores the page as it stands: bold and italic from the check boxes, underline and strike-out
// from LabelFont.Style, the border texts as shown, and the pressed frame button's name (empty when
// none is pressed). FontSize is the last fitted size.
void TfrmPrintLabelsForm::WriteSettings()
{
    TIniFile ini(DefaultsIni());
    ini.BeginUpdate();
    ini.WriteString(kSettings, "FontName", LabelFont.Name);
    ini.WriteString(kSettings, "FontSize", std::to_string(LabelFont.Size));
    ini.WriteInteger(kSettings, "FontColor", static_cast<int>(LabelFont.Color));
    ini.WriteString(kSettings, "FontBold", BoolText(cbxPrintItClientTopFontBold->isChecked()));
    ini.WriteString(kSettings, "FontItalic", BoolText(cbxPrintItClientTopFontItalic->isChecked()));
    ini.WriteString(kSettings, "FontUnderline", BoolText(LabelFont.Style & fsUnderline));
    ini.WriteString(kSettings, "FontStrikeout", BoolText(LabelFont.Style & fsStrikeOut));
    ini.WriteString(kSettings, "Label", cbxPrintItClientLabelSel->currentText().toStdString());
    ini.WriteString(kSettings, "FontBorderX", edtPrintItClientClientRightBorderX->text().toStdString());
    ini.WriteString(kSettings, "FontBorderY", edtPrintItClientClientRightBorderY->text().toStdString());
    ini.WriteString(kSettings, "NiceBorder", GetChosenFrameButton());
    // The settings of the printing page are a convenience; a failed write
    // loses nothing the user typed.
    ini.EndUpdate();
}

// ---- Preview -------------------------------------------------------------------------------

void TfrmPrintLabelsForm::cbxPrintItClientLabelSelChange()
{
    // LABELS.INI is read again at each choice, so the template is taken as the file holds it at
    // that moment. The 3 mm inset makes the preview cells show each label's printing area.
    const TIniFile ini(LabelsIniPath());
    Template = InsetLabelTemplate(ReadLabelTemplate(ini, cbxPrintItClientLabelSel->currentText().toStdString()));
    // BuildPreviewPages.
    PreviewGrid.BeginUpdate();
    PreviewGrid.SetColCount(Template.CountX);
    PreviewGrid.SetRowCount(Template.CountY);
    // Two preview pixels per millimetre, at least 1. An inset width of 62.5 mm rounds half to even
    // to 62, giving a 124-pixel column.
    PreviewGrid.SetDefaultColWidth(std::max(1, 2 * RoundHalfEven(Template.X)));
    PreviewGrid.SetDefaultRowHeight(std::max(1, 2 * RoundHalfEven(Template.Y)));
    PreviewGrid.EndUpdate();
    filling_ = true;
    // Tabs are rebuilt under filling_, so removing and adding them does not refill the preview for
    // each tab; FillPreview runs once below.
    while (tctPrintItClientClientClient->count() > 0)
        tctPrintItClientClientClient->removeTab(0);
    const std::string page = Tr("CommonTXT", "PageString", "Seite");
    // At least one tab, even with no texts.
    const int32_t pages = LabelPageCount(LabelTexts.size(), Template);
    for (int32_t n = 1; n <= pages; ++n)
        tctPrintItClientClientClient->addTab(QString::fromStdString(page + " " + std::to_string(n)));
    tctPrintItClientClientClient->setCurrentIndex(0);
    filling_ = false;
    // Filled before fitting; the fitting measures LabelTexts, not the grid cells.
    FillPreview();
    FitPreviewFont();
}

void TfrmPrintLabelsForm::tctPrintItClientClientClientChange()
{
    FillPreview();
}

// The current tab is the page; index -1 (no tab) is taken as page 0. Each cell gets the text of
// its place on that page, row by row.
void TfrmPrintLabelsForm::FillPreview()
{
    const int32_t page = std::max(0, tctPrintItClientClientClient->currentIndex());
    PreviewGrid.BeginUpdate();
    for (int32_t row = 0; row < PreviewGrid.RowCount(); ++row)
        for (int32_t col = 0; col < PreviewGrid.ColCount(); ++col)
            PreviewGrid.SetCell(col, row, LabelTextAt(LabelTexts, Template, page, col, row));
    PreviewGrid.EndUpdate();
}

// Converts points to a pixel height at 96 pixels and 72 points per inch, negated. Size 8 gives
// 8*96/72 = 10.67, which rounds to 11, so the height is -11.
TGridFont TfrmPrintLabelsForm::LabelGridFont() const
{
    TGridFont font;
    font.Name = LabelFont.Name;
    font.Height = -static_cast<int32_t>(std::lround(LabelFont.Size * 96 / 72.0));
    font.Color = LabelFont.Color;
    font.Style = LabelFont.Style;
    return font;
}

// Paints white first, so empty cells show neither frame nor text. A filled cell gets the frame
// picture stretched over it, then its text inside the borders: a 124×60 cell with borders of 14
// leaves 96×32.
void TfrmPrintLabelsForm::DrawPreviewCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect)
{
    if (!grid.Canvas)
        return;
    TCanvas& canvas = *grid.Canvas;
    canvas.BrushClear = false;
    canvas.BrushColor = 0xFFFFFF;
    canvas.FillRect(rect);
    const std::string& text = grid.Cells(col, row);
    if (text.empty())
        return;
    if (!FramePreview.isNull())
        canvas.StretchDraw(rect, FramePreview);
    canvas.SetFont(LabelGridFont());
    canvas.SetFontSize(LabelFont.Size);
    // The frame shows through around the letters.
    canvas.BrushClear = true;
    const TRect inner{rect.Left + TextBorderX, rect.Top + TextBorderY, rect.Right - TextBorderX,
                      rect.Bottom - TextBorderY};
    DrawLabelText(text, canvas, inner);
}

// Uses a canvas of its own with the label font and searches in halving steps from 128 for the
// largest size up to 256 at which the texts fit a default cell within the borders. That size
// becomes LabelFont.Size and the grid font. WidestLine is cached between calls; border changes
// keep it, and it is found again after ApplyLabelFontChange or PrepareTreeLabels clear it.
void TfrmPrintLabelsForm::FitPreviewFont()
{
    TCanvas canvas;
    canvas.SetFont(LabelGridFont());
    const int32_t width = PreviewGrid.DefaultColWidth();
    const int32_t height = PreviewGrid.DefaultRowHeight();
    const int32_t size = SearchFontSize([&](int32_t n) { canvas.SetFontSize(n); },
                                        [&] {
                                            return LabelTextsFit(LabelTexts, WidestLine, canvas, TextBorderX,
                                                                 TextBorderY, width, height);
                                        });
    LabelFont.Size = size;
    PreviewGrid.Font = LabelGridFont();
    // Repaints the preview with the fitted font.
    PreviewGrid.Changed();
}

// ---- Font controls ------------------------------------------------------------------------------

void TfrmPrintLabelsForm::ApplyLabelFontChange()
{
    // A new font name or style changes text widths, so the cached widest line is dropped before
    // refitting.
    WidestLine.clear();
    FitPreviewFont();
}

void TfrmPrintLabelsForm::cbxPrintItClientTopFontNameChange()
{
    LabelFont.Name = cbxPrintItClientTopFontName->currentText().toStdString();
    ApplyLabelFontChange();
}

void TfrmPrintLabelsForm::btnPrintItClientTopFontNameClick()
{
    // Without the font chooser window nothing happens, and a result other than 1 leaves the font
    // as it was.
    if (!frmGetFontForm)
        return;
    if (frmGetFontForm->GetFontName(cbxPrintItClientTopFontName->currentText().toStdString()) != 1)
        return;
    SelectInList(cbxPrintItClientTopFontName, frmGetFontForm->GetSelectedFont());
    cbxPrintItClientTopFontNameChange();
}

void TfrmPrintLabelsForm::cbxPrintItClientTopFontBoldClick()
{
    // Only the bold bit changes; the other style bits stay.
    LabelFont.Style = cbxPrintItClientTopFontBold->isChecked() ? (LabelFont.Style | fsBold) : (LabelFont.Style & ~fsBold);
    ApplyLabelFontChange();
}

void TfrmPrintLabelsForm::cbxPrintItClientTopFontItalicClick()
{
    LabelFont.Style =
        cbxPrintItClientTopFontItalic->isChecked() ? (LabelFont.Style | fsItalic) : (LabelFont.Style & ~fsItalic);
    ApplyLabelFontChange();
}

void TfrmPrintLabelsForm::cbxPrintItClientTopFontSetUpClick()
{
    // The dialog starts from the current font, with the size kept at least 1 point.
    QFont font(QString::fromStdString(LabelFont.Name));
    font.setPointSize(std::max(1, LabelFont.Size));
    font.setBold(LabelFont.Style & fsBold);
    font.setItalic(LabelFont.Style & fsItalic);
    font.setUnderline(LabelFont.Style & fsUnderline);
    font.setStrikeOut(LabelFont.Style & fsStrikeOut);
    const std::optional<QFont> chosen = FontDialog ? FontDialog(this, font) : std::nullopt;
    if (!chosen)
        return;
    const QString family = UntaggedFamily(chosen->family());
    const int i = cbxPrintItClientTopFontName->findText(family, Qt::MatchFixedString);
    // A family not in the list selects the first entry, while LabelFont.Name keeps the chosen
    // family.
    cbxPrintItClientTopFontName->setCurrentIndex(i >= 0 ? i : (cbxPrintItClientTopFontName->count() > 0 ? 0 : -1));
    LabelFont.Name = family.toStdString();
    // pointSize is -1 for a font sized in pixels, and the old size then stays.
    // ApplyLabelFontChange refits in either case, so LabelFont.Size ends as the fitted size.
    if (chosen->pointSize() > 0)
        LabelFont.Size = chosen->pointSize();
    LabelFont.Style = (chosen->bold() ? TFontStyles{fsBold} : TFontStyles{0}) | (chosen->italic() ? TFontStyles{fsItalic} : TFontStyles{0}) |
                      (chosen->underline() ? TFontStyles{fsUnderline} : TFontStyles{0}) | (chosen->strikeOut() ? TFontStyles{fsStrikeOut} : TFontStyles{0});
    cbxPrintItClientTopFontBold->setChecked(chosen->bold());
    cbxPrintItClientTopFontItalic->setChecked(chosen->italic());
    ApplyLabelFontChange();
}

// A text that is not a whole number is ignored. A number is clamped to 0..100 ("150" gives 100,
// though the field still shows 150) and set into the arrows without writing back; then the font is
// refitted.
void TfrmPrintLabelsForm::SetBorderFromText(QLineEdit* edit, int32_t& border, TUpDownButtons* upDown)
{
    const std::optional<int32_t> value = ReadLabelInteger(edit->text().toStdString());
    if (!value)
        return;
    border = std::clamp(*value, 0, 100);
    upDown->SetPosition(border, false);
    FitPreviewFont();
}

void TfrmPrintLabelsForm::edtPrintItClientClientRightBorderXChange()
{
    SetBorderFromText(edtPrintItClientClientRightBorderX, TextBorderX, udPrintItClientClientRightBorderX);
}

void TfrmPrintLabelsForm::edtPrintItClientClientRightBorderYChange()
{
    SetBorderFromText(edtPrintItClientClientRightBorderY, TextBorderY, udPrintItClientClientRightBorderY);
}

// ---- Frames ----------------------------------------------------------------------------------------

void TfrmPrintLabelsForm::btnSpeedButtonClick(QToolButton* button)
{
    // A click on a frame button loads its pictures and reports failures.
    LoadFrame(button, true);
}

// FrameFileName names the print picture "<style>.tvp" in BordersDir and is set even when loading
// fails; the preview picture is "_<style>.tvp". A failed load keeps the previous image in
// FramePreview or FramePicture. With report, each failure shows the same message, so it can appear
// twice.
void TfrmPrintLabelsForm::LoadFrame(QToolButton* button, bool report)
{
    const std::string style = FrameStyleOfButton(button->objectName().toStdString());
    FrameFileName = BordersDir + style + ".tvp";
    const std::string message =
        Tr("Errors", "ECannotLoadBorder", "Die Datei zu dem gewählten Rahmen kann nicht geladen werden!");
    if (!LoadFramePicture(BordersDir + "_" + style + ".tvp", FramePreview) && report)
        ShowInfoMessage(message);
    PreviewGrid.Changed();
    if (!LoadFramePicture(FrameFileName, FramePicture)) {
        if (report)
            ShowInfoMessage(message);
    } else {
        imgPrintItClientClientRight->setPixmap(QPixmap::fromImage(FramePicture).scaled(
            imgPrintItClientClientRight->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // Repaints once both loads have run.
    PreviewGrid.Changed();
}

// The pressed button's component name, empty when none is pressed; WriteSettings stores it as
// NiceBorder.
std::string TfrmPrintLabelsForm::GetChosenFrameButton() const
{
    QAbstractButton* down = FrameButtons->checkedButton();
    return down ? down->objectName().toStdString() : std::string();
}

// Unknown names are ignored and the pressed button stays. A known one is pressed and loaded as if
// clicked, with messages on failure.
void TfrmPrintLabelsForm::ChooseFrameButton(const std::string& name)
{
    QToolButton* button = FrameButton(name);
    if (!button)
        return;
    button->setChecked(true);
    btnSpeedButtonClick(button);
}

} // namespace tavlo
