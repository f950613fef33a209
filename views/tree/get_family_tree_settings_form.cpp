/*
 * Collects the settings for a decorative family-tree chart: template, font, output file,
 * compression and label options. They are read from and written to the FamilyTree section of
 * DEFAULTS.INI, and a preview is drawn. GetFamilyTreeSettings repeats RunOnce, which fills every
 * control from the ini with loading_ set, computes an automatic font size, draws the preview and
 * shows the window modally. After OK, RunOnce checks the size against the template and stores the
 * settings. workingFont_ mirrors the font controls and feeds fit_, which judges the font against
 * the grid and template. The accessors are read after the dialog closes. TAssociatedUpDown is a
 * pair of arrow buttons that steps a whole number kept in a line edit.
 */
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/settings_form_controls.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/messages.h"
#include "core/utf8.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/window_bar.h"
#include "services/get_font_form.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include "core/ui/text_metrics.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <QFileInfo>

#include <charconv>
#include <optional>
#include <cmath>

namespace tavlo {

// Shared handle to the dialog; as a QPointer it reads null once the widget is destroyed, so users
// test it before calling through it.
QPointer<TfrmGetFamilyTreeSettingsForm> frmGetFamilyTreeSettingsForm;

namespace {

// Every key read in RunOnce and written in WriteSettings lives in this one ini section.
constexpr const char* Section = "FamilyTree";

// The file name is appended with no separator of its own, so SysdataDir is expected to end with
// one.
std::string IniPath() { return CoreSettings().SysdataDir + "DEFAULTS.INI"; }

// A stored switch counts as on when its upper-case form is "TRUE".
bool ReadSwitch(const TIniFile& ini, const char* key, const char* def)
{
    // The test ignores case, so "true" and "True" are on, while "1" or "yes" read as off; the
    // default string goes through the same test.
    return UpperCase(ini.ReadString(Section, key, def)) == "TRUE";
}

using settings_form::Button;
using settings_form::CheckBox;
using settings_form::Label;
using settings_form::Named;
using settings_form::Q;
using settings_form::WholeNumber;

// Turns the chart's font record into a QFont for the sample panel and the font dialog.
QFont ToQFont(const TChartFont& f)
{
    QFont font(Q(f.Name));
    // A size of zero or less becomes 1, since Qt ignores point sizes that are not positive; an
    // edit showing "0" still gives a visible sample.
    font.setPointSize(std::max(1, f.Size));
    font.setBold(f.Style & fsBold);
    font.setItalic(f.Style & fsItalic);
    font.setUnderline(f.Style & fsUnderline);
    font.setStrikeOut(f.Style & fsStrikeOut);
    return font;
}

// Sets or clears one style flag; the complement is taken in the set type so that only the one flag
// is cleared.
void SetStyle(TChartFont& font, TFontStyle style, bool on)
{
    if (on)
        font.Style |= style;
    else
        font.Style &= ~static_cast<TFontStyles>(style);
}

// A percent typed into an edit counts once it lies within the up-down's
// range; on the way ("4" before "40") the edit keeps what is typed.
bool TakePercent(QLineEdit* edit, TAssociatedUpDown* upDown, int32_t& value)
{
    // WholeNumber yields no value for text that is not a whole number, such as "" or "7a".
    const auto typed = WholeNumber(edit->text());
    // Example with the labels range 25..99: typing "4" fails here and leaves value as it was; the
    // next key, giving "40", is taken.
    if (!typed || *typed < upDown->Min() || *typed > upDown->Max())
        return false;
    value = *typed;
    // An equal position is skipped so SetPosition does not rewrite the edit while the user types.
    if (upDown->Position() != value)
        upDown->SetPosition(value);
    return true;
}

// Leaving the edit puts the value in force back when the text is none.
void ShowPercent(QLineEdit* edit, int32_t value)
{
    // Runs when the edit is left: with dynamicFactor_ at 75 and "4" left behind, the edit shows
    // "75" again.
    const auto typed = WholeNumber(edit->text());
    if (!typed || *typed != value)
        edit->setText(QString::number(value));
}


} // namespace

// ---- up-down ---------------------------------------------------------------------

TAssociatedUpDown::TAssociatedUpDown(QLineEdit* associate, int32_t minimum, int32_t maximum, int32_t position, QWidget* parent)
    : QWidget(parent), associate_(associate), min_(minimum), max_(maximum), position_(position)
{
    // Two stacked arrows with no margins or spacing; the widget holds no number display of its own
    // and reads and writes the associated edit.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    btnUp = new QToolButton(this);
    btnUp->setArrowType(Qt::UpArrow);
    btnDown = new QToolButton(this);
    btnDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {btnUp, btnDown}) {
        b->setFixedSize(18, 12);
        // Auto-repeat makes a held arrow emit clicked over and over, so the value keeps stepping.
        b->setAutoRepeat(true);
        layout->addWidget(b);
    }
    // Each click moves one unit up or down through Step.
    connect(btnUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(btnDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TAssociatedUpDown::SetPosition(int32_t position)
{
    // Clamped into the range: with 0..100, SetPosition(120) gives 100; the edit is written only
    // when its text differs from the clamped number.
    position_ = std::clamp(position, min_, max_);
    const QString text = QString::number(position_);
    if (associate_ && associate_->text() != text)
        associate_->setText(text);
}

void TAssociatedUpDown::Step(int32_t delta)
{
    // The edit's number is where the arrows start from, as the user may
    // have typed one.
    if (associate_)
        if (const auto typed = WholeNumber(associate_->text()))
            position_ = std::clamp(*typed, min_, max_);
    // Example: the edit shows "30" while position_ is 25; the up arrow gives 31, not 26.
    SetPosition(position_ + delta);
}

void TAssociatedUpDown::changeEvent(QEvent* e)
{
    // Passes a change of the widget's enabled state on to both arrow buttons.
    if (e->type() == QEvent::EnabledChange) {
        btnUp->setEnabled(isEnabled());
        btnDown->setEnabled(isEnabled());
    }
    QWidget::changeEvent(e);
}

// ---- window ----------------------------------------------------------------------

TfrmGetFamilyTreeSettingsForm::TfrmGetFamilyTreeSettingsForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmGetFamilyTreeSettingsForm");
    setWindowTitle(QStringLiteral("Auswahl"));

    // pnlClient carries every control except the bottom buttons; c is only a short name for that
    // parent.
    pnlClient = Named(new QFrame(this), "pnlClient");
    QWidget* c = pnlClient;
    lblStyleCapt = Label(c, "lblStyleCapt", "Vorlage / Style");
    ListBox = Named(new QListWidget(c), "ListBox");
    // The list sorts by the shown, translated names, so the row order need not follow the file
    // order of FillSchemaList.
    ListBox->setSortingEnabled(true);
    lblFontCapt = Label(c, "lblFontCapt", "Schrift");
    cbxFontName = Named(new QComboBox(c), "cbxFontName");
    // Not editable: only a family name from the filled list can be chosen.
    cbxFontName->setEditable(false);
    // As wide as a usual family name, not as the longest installed one; the
    // open list shows every name whole.
    cbxFontName->setMinimumContentsLength(10);
    cbxFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnFontName = Button(c, "btnFontName", "...");
    lblFontSize = Label(c, "lblFontSize", "Schriftgröße");
    btnFontSizeAuto = Button(c, "btnFontSizeAuto", "Berechnen");
    edtFontSize = Named(new QLineEdit(c), "edtFontSize");
    // Range 0..100, starting at 0; RunOnce sets the real size before the dialog shows.
    udoFontSize = Named(new TAssociatedUpDown(edtFontSize, 0, 100, 0, c), "udoFontSize");
    cbxFontBold = CheckBox(c, "cbxFontBold", "Fettdruck");
    cbxFontItalic = CheckBox(c, "cbxFontItalic", "Kursiv");
    btnFontSetUp = Button(c, "btnFontSetUp", "Mehr Schriftoptionen");
    // A fixed sample name and dates, drawn in the working font by ShowWorkingFont.
    pnlFontView = Label(c, "pnlFontView", "Mustermann, Max *1900 +1980");
    pnlFontView->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlFontView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnlFontView->setMinimumHeight(40);
    // A sample of the working font, up to 100 points: a panel of the
    // column's width and its own height that shows as much of the sample as
    // fits, never a window wider or higher than the screen.
    pnlFontView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    lblOutPutCapt = Label(c, "lblOutPutCapt", "Ausgabe");
    rbtOutPutMuchFiles = Named(new QRadioButton(QStringLiteral("Viele, direkt druckbare Dateien"), c),
                               "rbtOutPutMuchFiles");
    rbtSingleFile = Named(new QRadioButton(QStringLiteral("Eine einzelne grosse Datei speichern"), c),
                          "rbtSingleFile");
    // Single file starts checked while its edit and button start disabled; RunOnce calls rbtClick,
    // which enables them to match.
    rbtSingleFile->setChecked(true);
    const QString fileHint = QString::fromUtf8(
        "Der Name der Ausgabedatei. Dateiendung .bmp für Windows-BitMap, .pdf für das Portable Document Format");
    edtFileName = Named(new QLineEdit(Q(DefaultOutputFile()), c), "edtFileName");
    edtFileName->setEnabled(false);
    edtFileName->setToolTip(fileHint);
    btnFileName = Button(c, "btnFileName", "...");
    btnFileName->setEnabled(false);
    btnFileName->setToolTip(fileHint);

    lblCompression = Label(c, "lblCompression", "Kompression der Ansicht");
    cbxCompression = CheckBox(c, "cbxCompression", "Baumansicht komprimieren");
    cbxStrongCompression = CheckBox(c, "cbxStrongCompression", "Umfassende Komprimierung");
    cbxSuperStrongCompression = CheckBox(c, "cbxSuperStrongCompression", "Schn. Verdichtung, u.U. fehleranfällig");
    cbxStretched = CheckBox(c, "cbxStretched", "Bildgrösse angepasst");
    cbxSavePaper = CheckBox(c, "cbxSavePaper", "Papier sparen");

    lblDynamicRandomLabels = Label(c, "lblDynamicRandomLabels", "Dynamik und Anordnung");
    cbxDynamicLabels = CheckBox(c, "cbxDynamicLabels", "Dynamische Beschriftung");
    lblDynamicLabelsSizeBefore = Label(c, "lblDynamicLabelsSizeBefore", "Mindestens");
    // The edits start with the same numbers as their up-downs: 75 within 25..99 and 25 within
    // 1..99.
    edtDynamicLabels = Named(new QLineEdit(QStringLiteral("75"), c), "edtDynamicLabels");
    updDynamicLabels = Named(new TAssociatedUpDown(edtDynamicLabels, 25, 99, 75, c), "updDynamicLabels");
    lblDynamicLabelsSizeAfter = Label(c, "lblDynamicLabelsSizeAfter", "% der urspünglichen Größe");
    cbxRandomLabels = CheckBox(c, "cbxRandomLabels", "Zufällige Anordnung");
    lblRandomLabelsSizeBefore = Label(c, "lblRandomLabelsSizeBefore", "Höchstens");
    edtRandomLabels = Named(new QLineEdit(QStringLiteral("25"), c), "edtRandomLabels");
    updRandomLabels = Named(new TAssociatedUpDown(edtRandomLabels, 1, 99, 25, c), "updRandomLabels");
    lblRandomLabelsSizeAfter = Label(c, "lblRandomLabelsSizeAfter", "% Abweichung");
    // These stay disabled until cbxDynamicLabelsClick or cbxRandomLabelsClick enables them from
    // their check box.
    for (QWidget* w : std::initializer_list<QWidget*>{lblDynamicLabelsSizeBefore, edtDynamicLabels, updDynamicLabels,
                                                      lblDynamicLabelsSizeAfter, lblRandomLabelsSizeBefore,
                                                      edtRandomLabels, updRandomLabels, lblRandomLabelsSizeAfter})
        w->setEnabled(false);
    for (QLineEdit* e : {edtFontSize, edtDynamicLabels, edtRandomLabels})
        e->setMaximumWidth(60);

    lblPreview = Label(c, "lblPreview",
                       "Vorschau (Namen sind willkürlich angeordnet, rechts oben sind die letzten möglichen "
                       "Generationen abgebildet)");
    lblPreview->setStyleSheet(QStringLiteral("color: maroon;"));
    lblPreview->setWordWrap(true);
    sbxScrollBox = Named(new QScrollArea(c), "sbxScrollBox");
    sbxScrollBox->setFrameShape(QFrame::NoFrame);
    // The preview is 968 pixels wide where the window has room; narrower, as
    // on a screen 1,024 pixels wide with the window's frame, it scrolls, so
    // the window with its buttons stays on the screen.
    sbxScrollBox->setMinimumSize(968 / 2 + 4, 324 + 4);
    // Created without a parent; setWidget hands it to the scroll area, which then owns it.
    imgImage = Named(new QLabel, "imgImage");
    // Scaling starts on and is switched later by cbxStretchedClick from the stretch check box.
    imgImage->setScaledContents(true);
    sbxScrollBox->setWidget(imgImage);

    pnlBottom = Named(new QFrame(this), "pnlBottom");
    // Result codes 1 and 2; RunOnce treats any ShowModal result other than 1 as a cancel.
    btnOK = AddResultButton("btnOK", QStringLiteral("Ok"), 1, true);
    btnCancel = AddResultButton("btnCancel", QStringLiteral("Abbruch"), 2);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    // Needs every member widget created above, since it only places them.
    BuildLayout();

    // After the selection moved: a click changes the current row first, and
    // the style is read from the selected entry.
    connect(ListBox, &QListWidget::itemSelectionChanged, this, [this] { ListBoxClick(); });
    // Programmatic changes of the combo run under a QSignalBlocker, so only a change by the user
    // reaches this handler.
    connect(cbxFontName, &QComboBox::currentIndexChanged, this, [this] { cbxFontNameChange(); });
    connect(btnFontName, &QPushButton::clicked, this, [this] { btnFontNameClick(); });
    // textChanged fires on each key and on every setText that is not blocked; the code blocks it
    // where it writes the size itself.
    connect(edtFontSize, &QLineEdit::textChanged, this, [this] { edtFontSizeChange(); });
    connect(cbxFontBold, &QCheckBox::clicked, this, [this] { cbxFontBoldClick(); });
    connect(cbxFontItalic, &QCheckBox::clicked, this, [this] { cbxFontItalicClick(); });
    connect(btnFontSetUp, &QPushButton::clicked, this, [this] { btnFontSetUpClick(); });
    connect(rbtOutPutMuchFiles, &QRadioButton::clicked, this, [this] { rbtClick(); });
    connect(rbtSingleFile, &QRadioButton::clicked, this, [this] { rbtClick(); });
    connect(btnFileName, &QPushButton::clicked, this, [this] { btnFileNameClick(); });
    connect(edtFileName, &QLineEdit::editingFinished, this, [this] { edtFileNameExit(); });
    // toggled fires on setChecked too, while the other check boxes use clicked, which fires only
    // for the user; RunOnce therefore calls their handlers itself.
    connect(cbxCompression, &QCheckBox::toggled, this, [this] { cbxCompressionChange(); });
    connect(cbxStretched, &QCheckBox::clicked, this, [this] { cbxStretchedClick(); });
    connect(cbxSavePaper, &QCheckBox::clicked, this, [this] { cbxSavePaperClick(); });
    connect(cbxDynamicLabels, &QCheckBox::clicked, this, [this] { cbxDynamicLabelsClick(); });
    connect(edtDynamicLabels, &QLineEdit::textChanged, this, [this] { edtDynamicLabelsChange(); });
    connect(cbxRandomLabels, &QCheckBox::clicked, this, [this] { cbxRandomLabelsClick(); });
    connect(edtRandomLabels, &QLineEdit::textChanged, this, [this] { edtRandomLabelsChange(); });
    // Leaving a percent edit shows the number in force again if the typed text was not taken.
    connect(edtDynamicLabels, &QLineEdit::editingFinished, this,
            [this] { ShowPercent(edtDynamicLabels, dynamicFactor_); });
    connect(edtRandomLabels, &QLineEdit::editingFinished, this, [this] { ShowPercent(edtRandomLabels, randomSize_); });
    connect(btnFontSizeAuto, &QPushButton::clicked, this, [this] { btnFontSizeAutoClick(); });
    // Resets the working font and the fit helper before first use.
    FormCreate();
}

TfrmGetFamilyTreeSettingsForm::~TfrmGetFamilyTreeSettingsForm() = default;

void TfrmGetFamilyTreeSettingsForm::BuildLayout()
{
    // Four columns across the top: schema list, font, output with compression, labels.
    auto* grid = new QGridLayout;
    // Schema list on the left, font in the middle, output, compression and
    // labels on the right; the preview across the bottom.
    auto* schema = new QVBoxLayout;
    schema->addWidget(lblStyleCapt);
    schema->addWidget(ListBox, 1);
    grid->addLayout(schema, 0, 0);

    auto* font = new QGridLayout;
    font->addWidget(lblFontCapt, 0, 0, 1, 3);
    font->addWidget(cbxFontName, 1, 0, 1, 2);
    font->addWidget(btnFontName, 1, 2);
    font->addWidget(lblFontSize, 2, 0);
    font->addWidget(btnFontSizeAuto, 2, 1, 1, 2);
    auto* size = new QHBoxLayout;
    size->addWidget(edtFontSize);
    size->addWidget(udoFontSize);
    size->addStretch();
    font->addLayout(size, 3, 0, 1, 3);
    font->addWidget(cbxFontBold, 4, 0);
    font->addWidget(cbxFontItalic, 4, 1, 1, 2);
    font->addWidget(btnFontSetUp, 5, 0, 1, 3);
    font->addWidget(pnlFontView, 6, 0, 1, 3);
    // An empty stretching last row keeps the font controls packed at the top.
    font->setRowStretch(7, 1);
    grid->addLayout(font, 0, 1);

    auto* output = new QVBoxLayout;
    output->addWidget(lblOutPutCapt);
    output->addWidget(rbtOutPutMuchFiles);
    output->addWidget(rbtSingleFile);
    auto* file = new QHBoxLayout;
    // Indents the file name under the radio buttons.
    file->addSpacing(18);
    file->addWidget(edtFileName, 1);
    file->addWidget(btnFileName);
    output->addLayout(file);
    output->addWidget(lblCompression);
    output->addWidget(cbxCompression);
    output->addWidget(cbxStrongCompression);
    output->addWidget(cbxSuperStrongCompression);
    output->addWidget(cbxStretched);
    output->addWidget(cbxSavePaper);
    output->addStretch();
    grid->addLayout(output, 0, 2);

    auto* labels = new QGridLayout;
    labels->addWidget(lblDynamicRandomLabels, 0, 0, 1, 4);
    labels->addWidget(cbxDynamicLabels, 1, 0, 1, 4);
    labels->addWidget(lblDynamicLabelsSizeBefore, 2, 0);
    labels->addWidget(edtDynamicLabels, 2, 1);
    labels->addWidget(updDynamicLabels, 2, 2);
    labels->addWidget(lblDynamicLabelsSizeAfter, 2, 3);
    labels->addWidget(cbxRandomLabels, 3, 0, 1, 4);
    labels->addWidget(lblRandomLabelsSizeBefore, 4, 0);
    labels->addWidget(edtRandomLabels, 4, 1);
    labels->addWidget(updRandomLabels, 4, 2);
    labels->addWidget(lblRandomLabelsSizeAfter, 4, 3);
    labels->setColumnStretch(3, 1);
    labels->setRowStretch(5, 1);
    grid->addLayout(labels, 0, 3);
    // Extra width goes to the output and label columns; the list and font columns keep their
    // natural width.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    auto* client = new QVBoxLayout(pnlClient);
    client->addLayout(grid);
    client->addWidget(lblPreview);
    // The preview takes the spare height of the window.
    client->addWidget(sbxScrollBox, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlClient, 1);
    layout->addWidget(pnlBottom);
}

std::string TfrmGetFamilyTreeSettingsForm::DefaultOutputFile()
{
    // Falls back to the home folder when no documents folder is known.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("OUTPUT.BMP")).toStdString();
}

void TfrmGetFamilyTreeSettingsForm::FormCreate()
{
    // fit_ starts cleared with StyleKind set; RunOnce clears it again before each run.
    workingFont_ = TChartFont{};
    fit_.Clear();
    fit_.StyleKind = true;
}

// ---- entry -----------------------------------------------------------------------

int32_t TfrmGetFamilyTreeSettingsForm::GetFamilyTreeSettings(const TChartFont& font, bool descendants,
                                                              const TStringGrid* grid, bool allowManyFiles)
{
    (void)descendants; // handed on unchanged when the dialog opens again, which the loop does
    // A fit test the user does not accept opens the dialog again with
    // everything reread.
    for (;;) {
        // RunOnce returns 1 when accepted, 2 when cancelled and 0 when the user will not go on
        // with a font too large for the template; only 0 repeats.
        const int32_t result = RunOnce(font, grid, allowManyFiles);
        if (result != 0)
            return result;
    }
}

int32_t TfrmGetFamilyTreeSettingsForm::RunOnce(const TChartFont& font, const TStringGrid* grid, bool allowManyFiles)
{
    // While loading_ is set, PreviewClick does nothing and cbxSavePaperClick shows no message, so
    // filling the controls draws nothing.
    loading_ = true;
    workingFont_ = font;
    grid_ = grid;
    fit_.Clear();
    TranslateWindow(this);
    ApplyBasicFontSize();

    // Without the many-files option, its radio button and the save-paper box are hidden, and the
    // switch is forced off below.
    rbtOutPutMuchFiles->setVisible(allowManyFiles);
    cbxSavePaper->setVisible(allowManyFiles);

    {
        // Blocked so that refilling the list does not run cbxFontNameChange on each item.
        const QSignalBlocker blocker(cbxFontName);
        cbxFontName->clear();
        cbxFontName->addItems(FontFamilies());
    }

    {
        TIniFile ini(IniPath());
        // A stored family that is not installed leaves the first family selected, and the working
        // font takes that shown name.
        SelectFontName(ini.ReadString(Section, "FontName", "Arial"));
        workingFont_.Name = cbxFontName->currentText().toStdString();

        const std::string sizeText = ini.ReadString(Section, "FontSize", "8");
        // This setText is not blocked, so edtFontSizeChange runs; the next line sets the size
        // again, with 8 when the text is not a number.
        edtFontSize->setText(Q(sizeText));
        workingFont_.Size = WholeNumber(Q(sizeText)).value_or(8);
        ShowWorkingFont();
        workingFont_.Color = static_cast<TColor>(ini.ReadInteger(Section, "FontColor", 0));
        cbxFontBold->setChecked(ReadSwitch(ini, "FontBold", "false"));
        cbxFontItalic->setChecked(ReadSwitch(ini, "FontItalic", "false"));
        // Bold and italic come from their check boxes; underline and strike-out have no control
        // and live only in the ini and workingFont_.
        SetStyle(workingFont_, fsBold, cbxFontBold->isChecked());
        SetStyle(workingFont_, fsItalic, cbxFontItalic->isChecked());
        SetStyle(workingFont_, fsUnderline, ReadSwitch(ini, "FontUnderline", "false"));
        SetStyle(workingFont_, fsStrikeOut, ReadSwitch(ini, "FontStrikeout", "false"));

        // The list must be filled before the stored schema can be matched against it.
        FillSchemaList();
        {
            const QSignalBlocker blocker(ListBox);
            const QString stored = Q(ini.ReadString(Section, "Schema", "Einfach"));
            const QList<QListWidgetItem*> found = ListBox->findItems(stored, Qt::MatchExactly);
            // The stored text is matched exactly against shown names; with no match row 0 is
            // taken, or none when the list is empty; blocked so ListBoxClick waits.
            ListBox->setCurrentRow(found.isEmpty() ? (ListBox->count() > 0 ? 0 : -1) : ListBox->row(found.first()));
        }

        const bool manyFiles = ReadSwitch(ini, "ManySmallFiles", "false") && allowManyFiles;
        rbtOutPutMuchFiles->setChecked(manyFiles);
        rbtSingleFile->setChecked(!manyFiles);
        // setChecked emits no clicked, so the enabled state of the file controls is set by calling
        // the handler.
        rbtClick();

        edtFileName->setText(Q(ini.ReadString(Section, "OutPutFile", DefaultOutputFile())));

        cbxStretched->setChecked(ReadSwitch(ini, "Stretched", "true"));
        // The stretch switch, compression and label handlers are likewise called by hand after
        // each setChecked.
        cbxStretchedClick();

        cbxCompression->setChecked(ReadSwitch(ini, "Compression", "true"));
        cbxCompressionChange();
        cbxStrongCompression->setChecked(ReadSwitch(ini, "StrongCompression", "false"));
        cbxSuperStrongCompression->setChecked(ReadSwitch(ini, "SuperStrongCompression", "false"));

        cbxDynamicLabels->setChecked(ReadSwitch(ini, "DynamicLabels", "false"));
        cbxDynamicLabelsClick();
        // SetPosition clamps into 25..99; when that changes the edit's text,
        // edtDynamicLabelsChange copies the shown number into dynamicFactor_.
        dynamicFactor_ = ini.ReadInteger(Section, "DynamicFactor", 75);
        updDynamicLabels->SetPosition(dynamicFactor_);
        cbxRandomLabels->setChecked(ReadSwitch(ini, "RandomLabels", "false"));
        cbxRandomLabelsClick();
        // The ini default of 10 differs from the 25 the edit starts with; the read value replaces
        // it.
        randomSize_ = ini.ReadInteger(Section, "RandomSize", 10);
        updRandomLabels->SetPosition(randomSize_);
        cbxSavePaper->setChecked(ReadSwitch(ini, "SavePaper", "false"));
    }
    // Queued events run while loading_ is still set, so they draw no preview.
    QCoreApplication::processEvents();
    loading_ = false;

    // The size read from the ini is replaced by the computed one on each opening, then the preview
    // is drawn once.
    btnFontSizeAutoClick();
    PreviewClick();
    // A cancel returns without writing any settings.
    if (ShowModal() != 1)
        return 2;

    // The chart writes only BMP and PDF files: the name is made right before
    // it is stored, also when the user never left the field.
    edtFileNameExit();
    // Falls back to the working size when the edit does not hold a number.
    const int32_t typed = WholeNumber(edtFontSize->text()).value_or(workingFont_.Size);
    const int32_t automatic = CalcAutoFontSize();
    // A margin of two points: with an automatic size of 12, a typed 9 asks the question and a
    // typed 10 does not.
    if (typed < automatic - 2) {
        const std::string question = GetText(
            "Confirmation", "CFontSizeToSmallMSG",
            "Die gewählte Schriftgröße ist kleiner, als es für die gewählte Vorlage möglich wäre!\r\n\r\n"
            "Bei der Überprüfung aller Felder der Baumansicht fiel auf, dass alle Namen größer dargestellt werden "
            "können. \r\n\r\nMöchten Sie, dass das Programm die optimale Größe der Schrift bestimmt?");
        if (ShowMessageDialog(question, mtConfirmation, mbYesNo) == mrYes) {
            workingFont_.Size = automatic;
            // Blocked so edtFontSizeChange does not run again while the dialog is closing.
            const QSignalBlocker blocker(edtFontSize);
            edtFontSize->setText(QString::number(workingFont_.Size));
            ShowWorkingFont();
        }
    }
    // Stored before the fit test, so a run repeated after a refusal rereads what the user just
    // chose.
    WriteSettings();
    if (!FontFitsSchema()) {
        const std::string question = GetText(
            "Errors", "EFontSizeNotValidMSG",
            "Die gewählte Schriftgröße ist zu groß für die gewählte Vorlage!\r\n\r\n"
            "Bei der Überprüfung aller Felder der Baumansicht fiel auf, dass eine oder mehrere Namen nicht "
            "vollständig in das dafür vorgesehne Ausgabefeld passten. Bitte wählen Sie eine kleinere Schriftgröße "
            "oder eine andere, kompaktere Schriftart.\r\nDie optimale Schriftgröße wird berechnet, wenn Sie die "
            "Schaltfläche mit der Aufschrift \"Berechnen\", ganz oberhalb des Eingabefeldes für die "
            "Schriftgröße, betätigen.\r\n\r\nDennoch fortfahren?");
        // Declining returns 0, and GetFamilyTreeSettings opens the dialog again.
        if (ShowMessageDialog(question, mtConfirmation, mbYesNo) != mrYes)
            return 0;
    }
    return 1;
}

void TfrmGetFamilyTreeSettingsForm::WriteSettings()
{
    // Font switches are written in upper case, the others in lower case; ReadSwitch accepts both.
    const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    const auto fontFlag = [](bool on) { return std::string(on ? "TRUE" : "FALSE"); };
    TIniFile ini(IniPath());
    ini.BeginUpdate();
    ini.WriteString(Section, "FontName", workingFont_.Name);
    ini.WriteInteger(Section, "FontSize", workingFont_.Size);
    ini.WriteInteger(Section, "FontColor", static_cast<int>(workingFont_.Color));
    ini.WriteString(Section, "FontBold", fontFlag(cbxFontBold->isChecked()));
    ini.WriteString(Section, "FontItalic", fontFlag(cbxFontItalic->isChecked()));
    ini.WriteString(Section, "FontUnderline", fontFlag(workingFont_.Style & fsUnderline));
    ini.WriteString(Section, "FontStrikeout", fontFlag(workingFont_.Style & fsStrikeOut));
    const QListWidgetItem* item = ListBox->currentItem();
    // The shown, translated name is stored, which is what RunOnce matches against the list; empty
    // when no row is current.
    ini.WriteString(Section, "Schema", item ? item->text().toStdString() : std::string());
    ini.WriteString(Section, "ManySmallFiles", flag(rbtOutPutMuchFiles->isChecked()));
    ini.WriteString(Section, "OutPutFile", edtFileName->text().toStdString());
    ini.WriteString(Section, "Stretched", flag(cbxStretched->isChecked()));
    ini.WriteString(Section, "Compression", flag(cbxCompression->isChecked()));
    ini.WriteString(Section, "StrongCompression", flag(cbxStrongCompression->isChecked()));
    ini.WriteString(Section, "SuperStrongCompression", flag(cbxSuperStrongCompression->isChecked()));
    ini.WriteString(Section, "DynamicLabels", flag(cbxDynamicLabels->isChecked()));
    // The percents are stored raw, not as the factor GetDynamicLabelFactor derives.
    ini.WriteInteger(Section, "DynamicFactor", dynamicFactor_);
    ini.WriteString(Section, "RandomLabels", flag(cbxRandomLabels->isChecked()));
    ini.WriteInteger(Section, "RandomSize", randomSize_);
    ini.WriteString(Section, "SavePaper", flag(cbxSavePaper->isChecked()));
    ini.EndUpdate();
}

void TfrmGetFamilyTreeSettingsForm::FillSchemaList()
{
    const QSignalBlocker blocker(ListBox);
    ListBox->clear();
    // The progress window is optional; every use is guarded by the null check.
    TfrmStammbaumProgressForm* progress = frmStammbaumProgressForm;
    if (progress) {
        progress->ProgressStart("", 1, false);
        progress->ProgressSetAction(GetText("Information", "LoadSchemaListForTreeView", "Lade Grafikdateien..."));
        progress->ProgressSetMax(1);
    }
    const QDir dir(Q(PicDir));
    // Hidden and system files are listed too, sorted by name, so files sharing a code lie next to
    // each other.
    const QStringList files = dir.entryList({QStringLiteral("*.tvp")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::string previous;
    bool first = true;
    for (const QString& file : files) {
        if (progress)
            progress->ProgressStepActivity();
        // Names starting with a dot are skipped despite the Hidden flag.
        if (file.startsWith(QLatin1Char('.')))
            continue;
        const qsizetype bar = file.indexOf(QLatin1Char('_'));
        // A file without "_" belongs to no schema.
        if (bar <= 0)
            continue;
        const std::string code = file.left(bar).toStdString();
        // Example: "AB_1.tvp", "AB_2.tvp", "XY_1.tvp" give the codes AB and XY; only a run of
        // equal codes is skipped here.
        if (!first && code == previous)
            continue;
        first = false;
        previous = code;
        // The code is shown under its translation, or as itself when none exists; GetSchemaName
        // maps back through DeCodeSchema.
        const QString shown = Q(GetText("EnCodeSchema", code, code));
        // Two codes with the same translation would add a duplicate row, so the shown name is
        // checked first.
        if (ListBox->findItems(shown, Qt::MatchExactly).isEmpty())
            ListBox->addItem(shown);
    }
    if (progress)
        progress->close();
}

void TfrmGetFamilyTreeSettingsForm::SelectFontName(const std::string& name)
{
    const QSignalBlocker blocker(cbxFontName);
    const int index = cbxFontName->findText(Q(name));
    // An unknown name selects the first family, or none in an empty list; blocked so no change
    // handler runs.
    cbxFontName->setCurrentIndex(index >= 0 ? index : (cbxFontName->count() > 0 ? 0 : -1));
}

void TfrmGetFamilyTreeSettingsForm::ShowWorkingFont()
{
    QFont f = ToQFont(workingFont_);
    // Only the sample panel shows the font; the preview picture is drawn by PreviewClick.
    pnlFontView->setFont(f);
}

// ---- accessors --------------------------------------------------------------------

std::string TfrmGetFamilyTreeSettingsForm::GetOutputFileName() const { return edtFileName->text().toStdString(); }

void TfrmGetFamilyTreeSettingsForm::SetOutputFileName(const std::string& name) { edtFileName->setText(Q(name)); }

std::string TfrmGetFamilyTreeSettingsForm::GetSchemaName() const
{
    const QListWidgetItem* item = ListBox->currentItem();
    // Returns an empty name when no row is current or the current row is not selected.
    if (!item || !item->isSelected())
        return {};
    const std::string shown = item->text().toStdString();
    // Maps the shown name back to the schema code the fit helper and preview expect, or keeps the
    // text without a translation.
    return GetText("DeCodeSchema", shown, shown);
}

bool TfrmGetFamilyTreeSettingsForm::GetCompression() const { return cbxCompression->isChecked(); }

bool TfrmGetFamilyTreeSettingsForm::GetStrongCompression() const
{
    // Counts only while compression is on, as cbxCompressionChange disables this box otherwise; a
    // checked box with compression off gives false.
    return cbxStrongCompression->isEnabled() && cbxStrongCompression->isChecked();
}

bool TfrmGetFamilyTreeSettingsForm::GetSuperStrongCompression() const
{
    return cbxSuperStrongCompression->isEnabled() && cbxSuperStrongCompression->isChecked();
}

bool TfrmGetFamilyTreeSettingsForm::GetSingleFile() const { return rbtSingleFile->isChecked(); }

bool TfrmGetFamilyTreeSettingsForm::GetSavePaper() const { return cbxSavePaper->isChecked(); }

double TfrmGetFamilyTreeSettingsForm::GetDynamicLabelFactor() const
{
    if (!cbxDynamicLabels->isChecked())
        return 1.0;
    // The 14th root of the percent: at 75, 0.75^(1/14) is about 0.9797, a factor that multiplied
    // 14 times gives 0.75; without the switch the factor is 1.0.
    return std::pow(dynamicFactor_ / 100.0, 1.0 / 14.0);
}

int32_t TfrmGetFamilyTreeSettingsForm::GetRandomLabelSize() const
{
    // Zero when random placement is off, else the stored percent.
    return cbxRandomLabels->isChecked() ? randomSize_ : 0;
}

// ---- fit and size ----------------------------------------------------------------

bool TfrmGetFamilyTreeSettingsForm::FontFitsSchema() { return fit_.FontFitsSchema(grid_, GetSchemaName(), workingFont_); }

int32_t TfrmGetFamilyTreeSettingsForm::CalcAutoFontSize()
{
    // The fit helper works from the grid, the decoded schema code and the current working font.
    return fit_.CalcAutoFontSize(grid_, GetSchemaName(), workingFont_);
}

void TfrmGetFamilyTreeSettingsForm::btnFontSizeAutoClick()
{
    // Only sets the size and the sample; the preview is redrawn by the callers, and the blocked
    // edit keeps edtFontSizeChange from running.
    workingFont_.Size = CalcAutoFontSize();
    {
        const QSignalBlocker blocker(edtFontSize);
        edtFontSize->setText(QString::number(workingFont_.Size));
    }
    ShowWorkingFont();
}

// ---- handlers ---------------------------------------------------------------------

void TfrmGetFamilyTreeSettingsForm::ListBoxClick()
{
    // loading_ is raised around the sizing and ends false whether it returns or throws, before one
    // preview is drawn.
    loading_ = true;
    try {
        btnFontSizeAutoClick();
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    PreviewClick();
}

void TfrmGetFamilyTreeSettingsForm::cbxFontNameChange()
{
    workingFont_.Name = cbxFontName->currentText().toStdString();
    // The preview is drawn with the size in force before btnFontSizeAutoClick recomputes it; the
    // bold and italic handlers keep the same order.
    PreviewClick();
    btnFontSizeAutoClick();
}

void TfrmGetFamilyTreeSettingsForm::btnFontNameClick()
{
    // Does nothing when the font form does not exist or its dialog does not return 1.
    if (!frmGetFontForm || frmGetFontForm->GetFontName(cbxFontName->currentText().toStdString()) != 1)
        return;
    SelectFontName(frmGetFontForm->GetSelectedFont());
    // SelectFontName is blocked, so the change handler is called here to take the new name.
    cbxFontNameChange();
}

void TfrmGetFamilyTreeSettingsForm::edtFontSizeChange()
{
    const QString text = edtFontSize->text().trimmed();
    // An empty edit is left alone, so the user may clear it before typing.
    if (text.isEmpty())
        return;
    const auto size = WholeNumber(text);
    // Text that is not a whole number keeps the old size and puts the focus back into the edit.
    if (!size) {
        ShowInfoMessage(GetText("Errors", "EIntegerValueInvalid", "Ungültiger Wert für die Schriftgrösse!"));
        edtFontSize->setFocus();
        return;
    }
    // Any whole number is taken, 0 included; ToQFont shows it as 1 point.
    workingFont_.Size = *size;
    ShowWorkingFont();
    if (!loading_)
        PreviewClick();
}

void TfrmGetFamilyTreeSettingsForm::cbxFontBoldClick()
{
    SetStyle(workingFont_, fsBold, cbxFontBold->isChecked());
    PreviewClick();
    btnFontSizeAutoClick();
}

void TfrmGetFamilyTreeSettingsForm::cbxFontItalicClick()
{
    SetStyle(workingFont_, fsItalic, cbxFontItalic->isChecked());
    PreviewClick();
    btnFontSizeAutoClick();
}

void TfrmGetFamilyTreeSettingsForm::btnFontSetUpClick()
{
    TChartFont chosen = workingFont_;
    bool confirmed = false;
    // A font dialog hook, when set, replaces the Qt font dialog.
    if (AskFontDialog) {
        confirmed = AskFontDialog(chosen);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, ToQFont(workingFont_), this);
        if (ok) {
            confirmed = true;
            chosen.Name = f.family().toStdString();
            // pointSize is -1 for a font sized in pixels, which keeps the old size.
            chosen.Size = f.pointSize() > 0 ? f.pointSize() : chosen.Size;
            // The style is rebuilt from the four flags Qt reports, dropping any other bits.
            chosen.Style = 0;
            SetStyle(chosen, fsBold, f.bold());
            SetStyle(chosen, fsItalic, f.italic());
            SetStyle(chosen, fsUnderline, f.underline());
            SetStyle(chosen, fsStrikeOut, f.strikeOut());
        }
    }
    if (confirmed) {
        workingFont_ = chosen;
        SelectFontName(workingFont_.Name);
        {
            const QSignalBlocker blocker(edtFontSize);
            edtFontSize->setText(QString::number(workingFont_.Size));
        }
        ShowWorkingFont();
        // setChecked emits no clicked, so the bold and italic handlers do not run here.
        cbxFontBold->setChecked(workingFont_.Style & fsBold);
        cbxFontItalic->setChecked(workingFont_.Style & fsItalic);
    }
    // Runs even when the dialog was cancelled; the size chosen in the dialog is then replaced by
    // the computed one.
    PreviewClick();
    btnFontSizeAutoClick();
}

void TfrmGetFamilyTreeSettingsForm::rbtClick()
{
    // Save paper applies to many files only, the file name to a single file only.
    const bool single = rbtSingleFile->isChecked();
    cbxSavePaper->setEnabled(!single);
    edtFileName->setEnabled(single);
    btnFileName->setEnabled(single);
}

void TfrmGetFamilyTreeSettingsForm::btnFileNameClick()
{
    TFileDialogRequest request;
    request.Name = QStringLiteral("SaveDialog");
    // Label and pattern alternate, separated by "|".
    request.Filter = QStringLiteral("Windows-BitMap|*.bmp|PDF von Adobes |*.pdf");
    request.PathMustExist = true;
    request.Folder = QFileInfo(edtFileName->text()).absolutePath();
    const QString name = ExecuteSaveFileDialog(this, request);
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    edtFileName->setText(name);
    // Runs the suffix check at once, since a name set by code never finishes editing.
    edtFileNameExit();
}

void TfrmGetFamilyTreeSettingsForm::edtFileNameExit()
{
    const std::string name = edtFileName->text().toStdString();
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    // A dot before the last slash lies in a folder name: "/home/a.b/out" has no suffix and becomes
    // "/home/a.b/out.BMP".
    const std::string ext =
        (dot == std::string::npos || (slash != std::string::npos && dot < slash)) ? "" : UpperCase(name.substr(dot));
    // Case is ignored: ".pdf" and ".Bmp" pass; "out.png" becomes "out.png.BMP".
    if (ext == ".BMP" || ext == ".PDF")
        return;
    edtFileName->setText(Q(name + ".BMP"));
    ShowInfoMessage(GetText("Information", "IFileSuffixChangedToBMP",
                            "Die Dateiendung war ungültig und die Datei wird als Windows-BitMap gespeichert!"));
}

void TfrmGetFamilyTreeSettingsForm::cbxCompressionChange()
{
    const bool on = cbxCompression->isChecked();
    // Both stronger levels follow the main switch, and the getters ignore them while disabled.
    cbxStrongCompression->setEnabled(on);
    cbxSuperStrongCompression->setEnabled(on);
}

void TfrmGetFamilyTreeSettingsForm::cbxStretchedClick()
{
    // Switches the label between scaled and natural size before the redraw.
    imgImage->setScaledContents(cbxStretched->isChecked());
    PreviewClick();
}

void TfrmGetFamilyTreeSettingsForm::cbxSavePaperClick()
{
    // The warning appears only when the box is turned on and not during loading.
    if (!cbxSavePaper->isChecked() || loading_)
        return;
    ShowInfoMessage(GetText(
        "Information", "ISavePaperNotAlwaysProperWarning",
        "Nach Wahl dieser Option ordnet das Programm die Ansicht so, dass die Ausdrucke auch inmitten einer "
        "Schrifttafel geteilt sind. Das spart zwar Papier, sieht aber weniger schön aus.\r\n\r\nBitte versuchen "
        "Sie es vorrangig mit der normalen Erstellung und wählen nur für Probeausdrucke die Papiersparfunktion."));
}

void TfrmGetFamilyTreeSettingsForm::cbxDynamicLabelsClick()
{
    const bool on = cbxDynamicLabels->isChecked();
    // The percent edit, its arrows and both labels follow the switch.
    for (QWidget* w : std::initializer_list<QWidget*>{edtDynamicLabels, updDynamicLabels, lblDynamicLabelsSizeBefore,
                                                      lblDynamicLabelsSizeAfter})
        w->setEnabled(on);
    PreviewClick();
}


void TfrmGetFamilyTreeSettingsForm::edtDynamicLabelsChange()
{
    // Redraws only once the typed percent lies in range.
    if (TakePercent(edtDynamicLabels, updDynamicLabels, dynamicFactor_))
        PreviewClick();
}

void TfrmGetFamilyTreeSettingsForm::cbxRandomLabelsClick()
{
    const bool on = cbxRandomLabels->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{edtRandomLabels, updRandomLabels, lblRandomLabelsSizeBefore,
                                                      lblRandomLabelsSizeAfter})
        w->setEnabled(on);
    PreviewClick();
}

void TfrmGetFamilyTreeSettingsForm::edtRandomLabelsChange()
{
    // Same as the dynamic percent, with the range 1..99.
    if (TakePercent(edtRandomLabels, updRandomLabels, randomSize_))
        PreviewClick();
}

void TfrmGetFamilyTreeSettingsForm::PreviewClick()
{
    // Nothing is drawn while controls are being filled.
    if (loading_)
        return;
    TPreviewSettings settings;
    settings.Schema = GetSchemaName();
    settings.Font = workingFont_;
    settings.DynamicFactor = GetDynamicLabelFactor();
    settings.RandomSize = GetRandomLabelSize();
    // Each redraw builds a new image from the grid and the current settings.
    preview_ = DrawChartPreview(grid_, settings);
    // The size the image is shown at comes from PreviewDisplaySize, given the image size and the
    // stretch switch.
    const QSize shown = PreviewDisplaySize(preview_.width(), preview_.height(), cbxStretched->isChecked());
    // A null image leaves an empty pixmap instead of a converted one.
    imgImage->setPixmap(preview_.isNull() ? QPixmap() : QPixmap::fromImage(preview_));
    // The scroll area does not resize its widget, so this size sets the range that can be
    // scrolled.
    imgImage->resize(shown);
}

void ExplainPictureFileFormatsOnce()
{
    // Shown through ShowInfoMessageOnce under its text id; the note explains that the suffix .PDF
    // or .BMP picks the format.
    ShowInfoMessageOnce(GetText(
        "Information", "IExplainInterestingThingsLikeBMPAndPDFForTreeView",
        "Gleich können Sie die Schmuckansicht der angzeigten Baumansicht konfigurieren. Sie können diese unter "
        "anderem als PDF-Datei oder als BMP-Datei speichern. Die Unterscheidung wird aufgrund der Dateiendung "
        "getroffen. Vergeben Sie \".PDF\" oder \".BMP\" und das Programm speichert automatisch in dem jeweiligen "
        "Format.\r\n\r\nProbieren Sie mit einer kleineren Baumansicht die verschiedenen Funktionen aus, Tavlo bietet "
        "eine breite Palette anspruchsvoller Ansichten!"));
}

} // namespace tavlo
