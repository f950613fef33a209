/*
 * A modal dialog for the ornamental chart: the user picks a motif, a font with the texts to show,
 * and either one BMP or PDF file or an immediate print split over one, two, four or eight pages,
 * and the choices are kept in the Ornamental section of DEFAULTS.INI. GetOrnamentalSettings loads
 * the stored values while SettingUp holds the handlers back, runs the dialog, and on OK writes the
 * settings and builds the output. PreviewClick is the hub: it loads the motif picture, shrinks it
 * by PreviewDivisor, draws the person texts and records the scaled motif geometry that
 * btnFontSizeAutoClick reads back through CurrentMotif to fit the font size. BuildOutput reuses it
 * at divisor 1, either saving through SavePicture when WriteToFile is set or leaving the full-size
 * picture in preview_ for PrintPicture. Most handlers redraw first and then refit the size.
 */
#include "views/tree/get_ornamental_settings_form.h"
#include "views/tree/settings_form_controls.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/radio_group.h"
#include "core/ui/text_metrics.h"
#include "core/ui/window_bar.h"
#include "core/utf8.h"
#include "kernel/pdf_picture.h"
#include "kernel/print_services.h"
#include "kernel/printer_choice.h"
#include "platform/ui/desktop_actions.h"
#include "services/error_form.h"
#include "services/get_font_form.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/tree_chart_output.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tavlo {

// The shared dialog pointer; being a QPointer, it reads null again once the object it holds is
// destroyed.
QPointer<TfrmGetOrnamentalSettingsForm> frmGetOrnamentalSettingsForm;

namespace {

// Every key this dialog reads and writes lives in this section of DEFAULTS.INI.
constexpr const char* Section = "Ornamental";
// The pane the stretched preview is fitted into, in pixels; the scroll box's minimum size is these
// plus 4 each way.
constexpr int32_t PaneWidth = 785;
constexpr int32_t PaneHeight = 314;

// DEFAULTS.INI is appended to SysdataDir exactly as that directory text stands.
std::string IniPath() { return CoreSettings().SysdataDir + "DEFAULTS.INI"; }

// The stored text, or def when the key is missing, is turned into a flag by MotifSwitchOn, so
// defaults are given as the same kind of text the file holds.
bool ReadSwitch(const TIniFile& ini, const char* key, const char* def)
{
    return MotifSwitchOn(ini.ReadString(Section, key, def));
}

using settings_form::Button;
using settings_form::CheckBox;
using settings_form::Label;
using settings_form::Named;
using settings_form::Q;
using settings_form::WholeNumber;

// Returns the part from the last dot in upper case, dot included, e.g. "out.pdf" gives ".PDF".
std::string UpperExtension(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    // No dot, or a last dot inside a folder name as in C:\a.b\tree, gives an empty extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return UpperCase(name.substr(dot));
}

// The same text serves an unusable picture and any exception thrown while the output is built.
std::string BuildErrorText()
{
    return GetText("Errors", "EBuildOrnamentalError",
                   "Fehler bei der Erstellung der Schmuckansicht! \r\nIst noch Platz auf dem Datenträger und haben "
                   "Sie die Berechtigung, auf diesem zu schreiben? Bitte überprüfen Sie auch einen eventuell "
                   "bestehenden Schreibschutz!");
}

} // namespace

// Builds the widgets, lays them out and wires each signal to its handler; no settings are read
// here, that happens on each GetOrnamentalSettings call.
TfrmGetOrnamentalSettingsForm::TfrmGetOrnamentalSettingsForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmGetOrnamentalSettingsForm");
    setWindowTitle(QStringLiteral("Auswahl"));

    pnlClient = Named(new QFrame(this), "pnlClient");
    QWidget* c = pnlClient;
    lblStyleCapt = Named(new QLabel(QStringLiteral("Vorlage / Style"), c), "lblStyleCapt");
    ListBox = Named(new QListWidget(c), "ListBox");
    // Sorting keeps the motif list alphabetical whatever order LoadMotifs adds the names in, and
    // ReadSettings' findItems searches this sorted list.
    ListBox->setSortingEnabled(true);
    lblFontCapt = Named(new QLabel(QStringLiteral("Schrift"), c), "lblFontCapt");
    cbxFontName = Named(new QComboBox(c), "cbxFontName");
    cbxFontName->setEditable(false);
    btnFontName = Button(c, "btnFontName", "...");
    edtFontSize = Named(new QLineEdit(QStringLiteral("0"), c), "edtFontSize");
    edtFontSize->setMaximumWidth(60);
    // The arrows keep the size between 0 and 256 in edtFontSize, whose textChanged handler then
    // applies it and redraws.
    udoFontSize = Named(new TAssociatedUpDown(edtFontSize, 0, 256, 0, c), "udoFontSize");
    btnFontSizeAuto = Button(c, "btnFontSizeAuto", "Berechnen");
    cbxFontBold = CheckBox(c, "cbxFontBold", "Fettdruck");
    cbxFontItalic = CheckBox(c, "cbxFontItalic", "Kursiv");
    btnFontSetUp = Button(c, "btnFontSetUp", "Mehr Schriftoptionen");
    cbxShortNames = CheckBox(c, "cbxShortNames", "Verkürzte Namen");
    cbxOccupation = CheckBox(c, "cbxOccupation", "Auch Berufe");
    cbxPlaces = CheckBox(c, "cbxPlaces", "Auch Orte");

    lblOutPutCapt = Named(new QLabel(QStringLiteral("Ausgabe"), c), "lblOutPutCapt");
    pctAusgabe = Named(new QTabWidget(c), "pctAusgabe");
    tshAusgabeSelf = Named(new QWidget, "tshAusgabeSelf");
    pctAusgabe->addTab(tshAusgabeSelf, QStringLiteral("Datei / Ausdruck"));
    pnlAusgabeSelfClient = Named(new QFrame(tshAusgabeSelf), "pnlAusgabeSelfClient");
    QWidget* o = pnlAusgabeSelfClient;
    rbtSingleFile = Named(new QRadioButton(QStringLiteral("Eine einzelne grosse Datei speichern"), o), "rbtSingleFile");
    rbtSingleFile->setChecked(true);
    edtFileName = Named(new QLineEdit(Q(DefaultOutputFile()), o), "edtFileName");
    btnFileName = Button(o, "btnFileName", "...");
    rbtPrint = Named(new QRadioButton(QStringLiteral("Sofort drucken"), o), "rbtPrint");
    rgrPrint = Named(new TRadioGroup(o), "rgrPrint");
    rgrPrint->setTitle(QStringLiteral("Anzahl Seiten"));
    // The item index is the print plan that PlanPrint splits by: 0 one page, 1 two, 2 four, 3
    // eight.
    rgrPrint->SetItems({QStringLiteral("Eine"), QStringLiteral("Zwei"), QStringLiteral("Vier"), QStringLiteral("Acht")});
    rgrPrint->SetColumns(4);
    rgrPrint->SetItemIndex(0);
    // Starts disabled because single-file output is the checked choice; rbtSingleFileClick keeps
    // the two sides in step.
    rgrPrint->setEnabled(false);

    lblPreview = Named(new QLabel(QStringLiteral("Vorschau (Stark verkleinert, die originale Ausgabe ist wesentlich "
                                                 "detailierter!)"),
                                  c),
                       "lblPreview");
    lblPreview->setWordWrap(true);
    sbxScrollBox = Named(new QScrollArea(c), "sbxScrollBox");
    sbxScrollBox->setFrameShape(QFrame::NoFrame);
    sbxScrollBox->setMinimumSize(PaneWidth + 4, PaneHeight + 4);
    imgImage = Named(new QLabel, "imgImage");
    imgImage->setScaledContents(false);
    sbxScrollBox->setWidget(imgImage);
    cbxStretched = CheckBox(c, "cbxStretched", "Bildgrösse angepasst");

    pnlBottom = Named(new QFrame(this), "pnlBottom");
    // The result codes 1 and 2 are what GetOrnamentalSettings tests ShowModal's result against.
    btnOK = AddResultButton("btnOK", QStringLiteral("Ok"), 1, true);
    btnCancel = AddResultButton("btnCancel", QStringLiteral("Abbruch"), 2);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    BuildLayout();

    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { ListBoxClick(); });
    connect(cbxFontName, &QComboBox::currentIndexChanged, this, [this] { cbxFontNameChange(); });
    connect(btnFontName, &QPushButton::clicked, this, [this] { btnFontNameClick(); });
    connect(edtFontSize, &QLineEdit::textChanged, this, [this] { edtFontSizeChange(); });
    connect(btnFontSizeAuto, &QPushButton::clicked, this, [this] { btnFontSizeAutoClick(); });
    connect(cbxFontBold, &QCheckBox::clicked, this, [this] { cbxFontBoldClick(); });
    connect(cbxFontItalic, &QCheckBox::clicked, this, [this] { cbxFontItalicClick(); });
    connect(btnFontSetUp, &QPushButton::clicked, this, [this] { btnFontSetUpClick(); });
    // All three text switches share one handler, since each changes the text drawn into the slots
    // and so both the preview and the fitted size.
    for (QCheckBox* box : {cbxShortNames, cbxOccupation, cbxPlaces})
        connect(box, &QCheckBox::clicked, this, [this] { cbxShortNamesClick(); });
    // Both radio buttons run the same handler, which reads only rbtSingleFile to enable one side
    // and disable the other.
    connect(rbtSingleFile, &QRadioButton::clicked, this, [this] { rbtSingleFileClick(); });
    connect(rbtPrint, &QRadioButton::clicked, this, [this] { rbtSingleFileClick(); });
    connect(edtFileName, &QLineEdit::editingFinished, this, [this] { edtFileNameExit(); });
    connect(btnFileName, &QPushButton::clicked, this, [this] { btnFileNameClick(); });
    connect(cbxStretched, &QCheckBox::clicked, this, [this] { cbxStretchedClick(); });
    FormCreate();
}

TfrmGetOrnamentalSettingsForm::~TfrmGetOrnamentalSettingsForm() = default;

// Three columns on top (motif list, font and text switches, output tab), then the preview caption,
// the scroll box that takes the spare height and the stretch switch, with the OK/Cancel panel at
// the bottom.
void TfrmGetOrnamentalSettingsForm::BuildLayout()
{
    auto* top = new QGridLayout;
    auto* motif = new QVBoxLayout;
    motif->addWidget(lblStyleCapt);
    motif->addWidget(ListBox, 1);
    top->addLayout(motif, 0, 0);

    auto* font = new QGridLayout;
    font->addWidget(lblFontCapt, 0, 0, 1, 3);
    font->addWidget(cbxFontName, 1, 0, 1, 2);
    font->addWidget(btnFontName, 1, 2);
    auto* size = new QHBoxLayout;
    size->addWidget(edtFontSize);
    size->addWidget(udoFontSize);
    size->addWidget(btnFontSizeAuto);
    size->addStretch();
    font->addLayout(size, 2, 0, 1, 3);
    font->addWidget(cbxFontBold, 3, 0);
    font->addWidget(cbxFontItalic, 3, 1, 1, 2);
    font->addWidget(btnFontSetUp, 4, 0, 1, 3);
    font->addWidget(cbxShortNames, 5, 0, 1, 3);
    font->addWidget(cbxOccupation, 6, 0, 1, 3);
    font->addWidget(cbxPlaces, 7, 0, 1, 3);
    font->setRowStretch(8, 1);
    top->addLayout(font, 0, 1);

    auto* output = new QGridLayout(pnlAusgabeSelfClient);
    output->addWidget(rbtSingleFile, 0, 0, 1, 2);
    output->addWidget(edtFileName, 1, 0);
    output->addWidget(btnFileName, 1, 1);
    output->addWidget(rbtPrint, 2, 0, 1, 2);
    output->addWidget(rgrPrint, 3, 0, 1, 2);
    output->setRowStretch(4, 1);
    auto* page = new QVBoxLayout(tshAusgabeSelf);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(pnlAusgabeSelfClient);
    auto* out = new QVBoxLayout;
    out->addWidget(lblOutPutCapt);
    out->addWidget(pctAusgabe, 1);
    top->addLayout(out, 0, 2);
    // Spare width goes 1:2 to the motif list and the output column; the font column keeps its
    // natural width.
    top->setColumnStretch(0, 1);
    top->setColumnStretch(2, 2);

    auto* client = new QVBoxLayout(pnlClient);
    client->addLayout(top);
    client->addWidget(lblPreview);
    client->addWidget(sbxScrollBox, 1);
    client->addWidget(cbxStretched);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlClient, 1);
    layout->addWidget(pnlBottom);
}

// Falls back to the home folder when the platform gives no documents folder; ReadSettings uses
// this name when OutPutFile is missing.
std::string TfrmGetOrnamentalSettingsForm::DefaultOutputFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("ORNAMENTAL.BMP")).toStdString();
}

// Resets ChosenFont to Qt's default font; GetOrnamentalSettings later replaces it with the
// caller's font.
void TfrmGetOrnamentalSettingsForm::FormCreate()
{
    ChosenFont = QFont();
}

// ---- entry -----------------------------------------------------------------------

int32_t TfrmGetOrnamentalSettingsForm::GetOrnamentalSettings(const QFont& font, int32_t persId)
{
    // SettingUp stays true until the dialog is filled, which keeps btnFontSizeAutoClick and
    // cbxShortNamesClick from measuring or redrawing against half-loaded state; FirstPaintDone is
    // reset so each opening fits the font size again on its first paint.
    SettingUp = true;
    ExplainPictureFileFormatsOnce();
    edtFontSize->setVisible(true);
    udoFontSize->setVisible(true);
    btnFontSizeAuto->setVisible(true);
    // Preview pictures are looked up with the prefix "_"; only BuildOutput's run has it empty, so
    // SelectedPictureUsable and PreviewClick then use the picture named without it.
    PicturePrefix = "_";
    WriteToFile = false;
    FirstPaintDone = false;
    ChosenFont = font;
    RootPersonID = persId;
    // 4 is only a starting value; PreviewClick replaces it with 6 or 4 from the picture's width.
    PreviewDivisor = 4;

    TranslateWindow(this);
    ApplyBasicFontSize();
    {
        // The family list is refilled with signals blocked so clearing and filling it do not fire
        // cbxFontNameChange and redraw.
        const QSignalBlocker blocker(cbxFontName);
        cbxFontName->clear();
        cbxFontName->addItems(FontFamilies());
    }
    try {
        ReadSettings();
    } catch (...) {
        // The dialog is shown as far as the preparation got.
    }
    {
        // ShortNames is not among the stored keys; the box takes the field's value each time the
        // dialog opens.
        const QSignalBlocker blocker(cbxShortNames);
        cbxShortNames->setChecked(ShortNames);
    }
    // Draws the first preview now that motif, font and stretch switch are set;
    // btnFontSizeAutoClick still returns early because SettingUp is true.
    cbxStretchedClick();
    // Pending events run before SettingUp is cleared, so any handlers they trigger still see the
    // setup flag.
    QCoreApplication::processEvents();
    SettingUp = false;

    const int result = ShowModal();
    // Anything but OK counts as cancel: the preview is released and nothing is written.
    if (result != 1) {
        preview_ = QImage();
        return 2;
    }
    PicturePrefix.clear();
    // Settings are written before BuildOutput enlarges the font, so the stored size is the preview
    // size; the "_" prefix is restored after the output.
    WriteSettings();
    BuildOutput();
    PicturePrefix = "_";
    return 1;
}

void TfrmGetOrnamentalSettingsForm::ReadSettings()
{
    TIniFile ini(IniPath());
    SelectFontName(ini.ReadString(Section, "FontName", "Arial"));
    // The family is taken from the combo box, not the stored text, so a stored name that is not
    // listed becomes the first listed family.
    ChosenFont.setFamily(cbxFontName->currentText());

    const std::string sizeText = ini.ReadString(Section, "FontSize", "8");
    // 8 is set first so a size text that is no whole number leaves an 8-point font, while a valid
    // one is raised to at least 1; setText below is not blocked, so edtFontSizeChange runs for it
    // too.
    ChosenFont.setPointSize(8);
    edtFontSize->setText(Q(sizeText)); // a text that is no number is reported here
    if (const auto size = WholeNumber(Q(sizeText)))
        ChosenFont.setPointSize(std::max(1, *size));
    // The color integer is kept as stored; PreviewClick reorders its bytes when drawing.
    const int color = ini.ReadInteger(Section, "FontColor", 0);
    fontColor_ = color;
    {
        const QSignalBlocker bold(cbxFontBold);
        const QSignalBlocker italic(cbxFontItalic);
        cbxFontBold->setChecked(ReadSwitch(ini, "FontBold", "false"));
        cbxFontItalic->setChecked(ReadSwitch(ini, "FontItalic", "false"));
    }
    // Bold and italic come from the boxes just set; underline and strikeout have no control and go
    // straight from the file into the font.
    ChosenFont.setBold(cbxFontBold->isChecked());
    ChosenFont.setItalic(cbxFontItalic->isChecked());
    ChosenFont.setUnderline(ReadSwitch(ini, "FontUnderline", "false"));
    ChosenFont.setStrikeOut(ReadSwitch(ini, "FontStrikeout", "false"));

    // The motif list must be filled before the stored schema is looked up in it.
    LoadMotifs();

    {
        const QSignalBlocker occupation(cbxOccupation);
        const QSignalBlocker places(cbxPlaces);
        cbxOccupation->setChecked(ReadSwitch(ini, "Occupation", "false"));
        cbxPlaces->setChecked(ReadSwitch(ini, "Places", "false"));
    }
    {
        const QSignalBlocker blocker(ListBox);
        const QString stored = Q(ini.ReadString(Section, "Schema", "Einfach"));
        const QList<QListWidgetItem*> found = ListBox->findItems(stored, Qt::MatchExactly);
        // A stored schema not in the list selects the first row, or none when the list is empty;
        // signals are blocked, so no preview is drawn for this change.
        ListBox->setCurrentRow(found.isEmpty() ? (ListBox->count() > 0 ? 0 : -1) : ListBox->row(found.first()));
    }
    edtFileName->setText(Q(ini.ReadString(Section, "OutPutFile", DefaultOutputFile())));
    const bool single = ReadSwitch(ini, "SingleFile", "true");
    rbtSingleFile->setChecked(single);
    // Both buttons are set explicitly and the handler then enables the file edit or the page
    // choice as the stored SingleFile says.
    rbtPrint->setChecked(!single);
    rbtSingleFileClick();
    {
        const QSignalBlocker blocker(cbxStretched);
        cbxStretched->setChecked(ReadSwitch(ini, "Stretched", "false"));
    }
}

void TfrmGetOrnamentalSettingsForm::WriteSettings()
{
    // Font switches are written as TRUE/FALSE and the others as true/false; ReadSettings reads
    // both kinds back through ReadSwitch.
    const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    const auto fontFlag = [](bool on) { return std::string(on ? "TRUE" : "FALSE"); };
    TIniFile ini(IniPath());
    ini.BeginUpdate();
    // The font's own family and size are stored, which after the font dialog is the value the
    // combo box and edit were set from.
    ini.WriteString(Section, "FontName", ChosenFont.family().toStdString());
    ini.WriteInteger(Section, "FontSize", ChosenFont.pointSize());
    ini.WriteInteger(Section, "FontColor", fontColor_);
    ini.WriteString(Section, "FontBold", fontFlag(cbxFontBold->isChecked()));
    ini.WriteString(Section, "FontItalic", fontFlag(cbxFontItalic->isChecked()));
    ini.WriteString(Section, "FontUnderline", fontFlag(ChosenFont.underline()));
    ini.WriteString(Section, "FontStrikeout", fontFlag(ChosenFont.strikeOut()));
    ini.WriteString(Section, "Occupation", flag(cbxOccupation->isChecked()));
    ini.WriteString(Section, "Places", flag(cbxPlaces->isChecked()));
    const QListWidgetItem* item = ListBox->currentItem();
    // With no selected motif an empty schema name is stored.
    ini.WriteString(Section, "Schema", item ? item->text().toStdString() : std::string());
    ini.WriteString(Section, "OutPutFile", edtFileName->text().toStdString());
    ini.WriteString(Section, "SingleFile", flag(rbtSingleFile->isChecked()));
    ini.WriteString(Section, "Stretched", flag(cbxStretched->isChecked()));
    ini.EndUpdate(); // a failed write is not reported: the settings are a convenience
}

void TfrmGetOrnamentalSettingsForm::LoadMotifs()
{
    // Blocked so clearing and refilling the list fire no ListBoxClick redraws.
    const QSignalBlocker blocker(ListBox);
    ListBox->clear();
    // The progress window is optional; without one the list still loads, and the step callback
    // checks the same pointer.
    TfrmStammbaumProgressForm* progress = frmStammbaumProgressForm;
    if (progress) {
        progress->ProgressStart("", 1, false);
        progress->ProgressSetAction(GetText("Information", "LoadSchemaListForTreeView", "Lade Grafikdateien..."));
        progress->ProgressSetMax(1);
    }
    // LoadMotifList gets GetText for its text lookups and a callback that advances the progress
    // window once per step it reports.
    const std::vector<std::string> names = LoadMotifList(
        OrnamentalDir, [](const std::string& s, const std::string& k, const std::string& d) { return GetText(s, k, d); },
        [progress] {
            if (progress)
                progress->ProgressStepActivity();
        });
    for (const std::string& name : names)
        ListBox->addItem(Q(name));
    if (progress)
        progress->close();
}

void TfrmGetOrnamentalSettingsForm::SelectFontName(const std::string& name)
{
    const QSignalBlocker blocker(cbxFontName);
    const int index = cbxFontName->findText(Q(name));
    // An unknown name selects the first family, or nothing in an empty list; signals are blocked
    // so each caller decides when to redraw.
    cbxFontName->setCurrentIndex(index >= 0 ? index : (cbxFontName->count() > 0 ? 0 : -1));
}

std::string TfrmGetOrnamentalSettingsForm::GetSelectedMotifFile() const
{
    // The list shows entry texts; MotifFileOfEntry maps the selected one to its motif file, and no
    // selection gives an empty name.
    const QListWidgetItem* item = ListBox->currentItem();
    if (!item)
        return {};
    return MotifFileOfEntry(item->text().toStdString(),
                            [](const std::string& s, const std::string& k, const std::string& d) {
                                return GetText(s, k, d);
                            });
}

std::string TfrmGetOrnamentalSettingsForm::GetLifeDatesLine(const TPersRec& person) const
{
    // Places are added to the life-dates line only while the Places switch is on.
    return tavlo::GetLifeDatesLine(person, cbxPlaces->isChecked());
}

TSlotTextOptions TfrmGetOrnamentalSettingsForm::TextOptions() const
{
    // Collects the three text switches and the fields that affect slot text into one value, so
    // preview drawing and font fitting build the same texts.
    TSlotTextOptions o;
    o.ShortNames = cbxShortNames->isChecked();
    o.Occupation = cbxOccupation->isChecked();
    o.Places = cbxPlaces->isChecked();
    o.AddPersID = AddPersIDToName;
    o.AncestorCalculated = AncestorCalculated;
    o.SwitchParents = SwitchParents;
    return o;
}

TMotifValues TfrmGetOrnamentalSettingsForm::CurrentMotif() const
{
    // Returns the geometry PreviewClick last computed for the current divisor, so AutoFontSize
    // measures the same slots the preview was drawn with.
    TMotifValues m;
    m.PreviewDivisor = PreviewDivisor;
    m.LeftOffset = leftOffset_;
    m.TileWidth = MotifTileWidth;
    m.TileHeight = MotifTileHeight;
    m.LineCount = MotifLineCount;
    m.GenCount = MotifGenCount;
    m.CenterText = MotifCenterText;
    m.RaiseFirstLine = MotifRaiseFirstLine;
    m.AngleInTenths = MotifAngleInTenths;
    return m;
}

int32_t TfrmGetOrnamentalSettingsForm::PrintPages() const
{
    const int index = rgrPrint->ItemIndex();
    // No selected item (-1) counts as one page.
    return index < 0 ? 0 : index;
}

void TfrmGetOrnamentalSettingsForm::SetPrintPages(int32_t index)
{
    rgrPrint->SetItemIndex(index);
}

// ---- drawing ----------------------------------------------------------------------

bool TfrmGetOrnamentalSettingsForm::SelectedPictureUsable() const
{
    // Checks that the selected motif's picture loads as BMP with the current PicturePrefix;
    // BuildOutput calls it with the prefix empty, that is for the picture the output is built
    // from.
    const std::string file = GetSelectedMotifFile();
    if (file.empty())
        return false;
    const TIniFile motif(OrnamentalDir + file);
    const std::string path = MotifPicturePath(OrnamentalDir, PicturePrefix, ReadMotifCommon(motif).PictureFile);
    QImage probe;
    return !path.empty() && probe.load(Q(path), "BMP");
}

void TfrmGetOrnamentalSettingsForm::PreviewClick()
{
    // The wait cursor is restored by Restore's destructor on every return, the early one and
    // exceptions included.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;

    const std::string file = GetSelectedMotifFile();
    QImage picture;
    TMotifCommon common;
    std::unique_ptr<TIniFile> motif;
    if (!file.empty()) {
        // The motif INI stays open until the slots are drawn, since DrawAncestorSlot reads from
        // it.
        motif = std::make_unique<TIniFile>(OrnamentalDir + file);
        common = ReadMotifCommon(*motif);
        const std::string path = MotifPicturePath(OrnamentalDir, PicturePrefix, common.PictureFile);
        if (!path.empty())
            picture.load(Q(path), "BMP");
    }
    if (picture.isNull()) {
        // No motif or no usable picture: nothing to show, nothing to save.
        preview_ = QImage();
        imgImage->setPixmap(QPixmap());
        imgImage->resize(0, 0);
        // In save mode a missing picture is a failed save, which BuildOutput reports.
        if (WriteToFile)
            SaveFailed = true;
        return;
    }

    // Past the null test a motif file was selected, so motif is set when it is dereferenced below.
    QSize working = picture.size();
    // Pictures up to 3333 pixels wide are used at their own size with divisor 6 handed to
    // ScaleMotif; wider ones shrink by 4, e.g. 6000x4000 becomes 1500x1000. A divisor of 1, set by
    // BuildOutput, is kept in both branches and yields the full-size picture.
    if (picture.width() <= 3333) {
        if (PreviewDivisor != 1)
            PreviewDivisor = 6;
    } else {
        if (PreviewDivisor != 1)
            PreviewDivisor = 4;
        working = QSize(picture.width() / PreviewDivisor, picture.height() / PreviewDivisor);
    }
    // At its own size the picture is taken as it is: stretching a full-size
    // picture onto itself only costs time.
    QImage work;
    if (working == picture.size()) {
        work = picture.convertToFormat(QImage::Format_RGB32);
    } else {
        work = QImage(working, QImage::Format_RGB32);
        // Filled white first so transparent parts of the picture end up white after the scaled
        // draw.
        work.fill(Qt::white);
        QPainter scale(&work);
        scale.drawImage(QRect(QPoint(0, 0), working), picture);
    }
    // The source is released before the text is drawn; only work is needed from here on.
    picture = QImage();
    {
        QPainter canvas(&work);
        canvas.setFont(ChosenFont);
        // The stored integer has red in its lowest byte and blue in its third, so the two are
        // swapped into QRgb order: a stored 255 (0x0000FF) draws as 0xFF0000, red.
        canvas.setPen(QColor::fromRgb(static_cast<QRgb>(fontColor_ & 0xFF) << 16 | (fontColor_ & 0xFF00) |
                                      static_cast<QRgb>((fontColor_ >> 16) & 0xFF)));
        canvas.setRenderHint(QPainter::TextAntialiasing);

        // ScaleMotif turns the motif's geometry into values for this divisor; copying them into
        // the fields lets CurrentMotif hand the same geometry to AutoFontSize later.
        const TMotifValues values = ScaleMotif(common, PreviewDivisor);
        leftOffset_ = values.LeftOffset;
        MotifTileWidth = values.TileWidth;
        MotifTileHeight = values.TileHeight;
        MotifLineCount = values.LineCount;
        MotifGenCount = values.GenCount;
        MotifCenterText = values.CenterText;
        MotifRaiseFirstLine = values.RaiseFirstLine;
        MotifAngleInTenths = values.AngleInTenths;

        // DrawLineHook, when set, is given to the slots as their DrawLine.
        TOrnamentalSlots places(values, TextOptions());
        if (DrawLineHook)
            places.DrawLine = DrawLineHook;
        // The ancestor slots are drawn from the root key "P" for RootPersonID at the chosen point
        // size, starting at the scaled TopOffset.
        places.DrawAncestorSlot(canvas, *motif, "P", RootPersonID, ChosenFont.pointSize(), values.TopOffset);
    }
    motif.reset();

    // In save mode the picture goes to the file and is never shown; SaveFailed carries the result
    // back to BuildOutput.
    if (WriteToFile) {
        SaveFailed = !SavePicture(work);
        return;
    }
    preview_ = work;
    imgImage->setPixmap(QPixmap::fromImage(preview_));
    // Unstretched, the label takes the picture's own size and the scroll box scrolls it.
    if (!cbxStretched->isChecked()) {
        imgImage->setScaledContents(false);
        imgImage->resize(preview_.size());
        return;
    }
    // The factor fits the whole picture into the pane: width counts only above 785, height always,
    // and the larger ratio wins. E.g. 1500x1000 gives 1.91 and 3.18, so 471x314; a 400x200 picture
    // gets 0.64 and is enlarged to 628x314.
    double factor = preview_.width() > PaneWidth ? static_cast<double>(preview_.width()) / PaneWidth : 0.0;
    if (static_cast<double>(preview_.height()) / PaneHeight > factor)
        factor = static_cast<double>(preview_.height()) / PaneHeight;
    imgImage->setScaledContents(true);
    imgImage->resize(RoundHalfEven(preview_.width() / factor), RoundHalfEven(preview_.height() / factor));
}

bool TfrmGetOrnamentalSettingsForm::SavePicture(const QImage& picture)
{
    // The extension decides the format: .PDF goes through SavePictureAsPdf, .BMP is encoded here,
    // and any other extension fails without touching the disk.
    const std::string name = edtFileName->text().toStdString();
    const std::string ext = UpperExtension(name);
    std::string reason;
    // The output folder is made first; a failure there fails the save.
    if ((ext == ".PDF" || ext == ".BMP") && !MakeOutputFolder(name, reason))
        return false;
    if (ext == ".PDF") {
        try {
            return SavePictureAsPdf(picture, name);
        } catch (const EPdfWriteError&) {
            return false;
        }
    }
    if (ext != ".BMP")
        return false;
    // The BMP is encoded in memory first, so a failed encode writes nothing; the bytes go to the
    // TempPathFor name and are committed under the real name only when that write succeeded.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP"))
        return false;
    const std::string temp = TempPathFor(name);
    const bool written = WriteTempFile(temp, [&bytes](const std::function<bool(const void*, std::size_t)>& write) {
        return write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    });
    return written && CommitTempFile(temp, name);
}

// ---- output -----------------------------------------------------------------------

void TfrmGetOrnamentalSettingsForm::BuildOutput()
{
    // Any exception from building, drawing or printing ends in the same error text.
    try {
        // A stored name with another extension is made right before it is used.
        if (rbtSingleFile->isChecked())
            edtFileNameExit();
        if (!SelectedPictureUsable()) {
            ShowInfoMessage(BuildErrorText());
            return;
        }
        // The preview was drawn on a shrunk motif, so the font grows by the same divisor for the
        // full-size picture: 6 points at divisor 4 become 24. The divisor then becomes 1, which
        // PreviewClick keeps.
        ChosenFont.setPointSize(std::max(1, ChosenFont.pointSize() * PreviewDivisor));
        PreviewDivisor = 1;
        if (rbtSingleFile->isChecked()) {
            WriteToFile = true;
            SaveFailed = false;
            // Reset clears WriteToFile on every exit from this block, so later previews are shown
            // again instead of saved.
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{WriteToFile};
            PreviewClick();
            // The full-size image is dropped at once instead of being kept as preview.
            preview_ = QImage();
            imgImage->setPixmap(QPixmap());
            if (SaveFailed) {
                ShowMessageDialog(GetText("Confirmation", "CBuildOrnamentalError",
                                          "Es kam zu einem Fehler beim Speichern der Schmuckansicht!\r\n\r\nIst der "
                                          "Dateiname gültig und ist auf dem Ziellaufwerk genügend Platz?"),
                                  mtError, mbOK);
                return;
            }
            const std::string question =
                GetText("Confirmation", "CBuildOrnamentalReady",
                        "Die Schmuckansicht ist nun fertig und unter dem angegebenen Dateinamen gespeichert!\r\n\r\n"
                        "Möchten Sie die Datei mit der verknüpften Anwendung (Meist MSPaint) öffnen??");
            // Only a Yes answer opens the saved file with the platform's handler for it.
            if (ShowMessageDialog(question, mtConfirmation, mbYesNo) == mrYes)
                platform::OpenAddress(QUrl::fromLocalFile(edtFileName->text()));
            return;
        }
        // With WriteToFile off, PreviewClick leaves the full-size picture in preview_, which is
        // what PrintPicture prints.
        PreviewClick();
        PrintPicture();
        preview_ = QImage();
        imgImage->setPixmap(QPixmap());
    } catch (const std::exception&) {
        ShowInfoMessage(BuildErrorText());
    } catch (...) {
        ShowInfoMessage(BuildErrorText());
    }
}

// Splits a w x h picture into page pieces by the page index: 1 gives left and right halves, 2 a
// 2x2 grid, 3 four columns by two rows, anything else the whole picture. Integer halves give the
// last column or row the extra pixel: w = 1001 gives 0–499 and 500–1000.
TfrmGetOrnamentalSettingsForm::TPrintPlan TfrmGetOrnamentalSettingsForm::PlanPrint(int32_t w, int32_t h,
                                                                                   int32_t pagesIndex)
{
    TPrintPlan plan;
    const bool wide = w >= h;
    switch (pagesIndex) {
    case 1:
        // Halved pictures print landscape when the whole is taller than wide; the 2x2 grid and the
        // whole picture keep the picture's own orientation.
        plan.Landscape = !wide;
        plan.Pieces = {QRect(QPoint(0, 0), QPoint(w / 2 - 1, h - 1)), QRect(QPoint(w / 2, 0), QPoint(w - 1, h - 1))};
        break;
    case 2:
        plan.Landscape = wide;
        plan.Pieces = {QRect(QPoint(0, 0), QPoint(w / 2 - 1, h / 2 - 1)),
                       QRect(QPoint(w / 2, 0), QPoint(w - 1, h / 2 - 1)),
                       QRect(QPoint(0, h / 2), QPoint(w / 2 - 1, h - 1)),
                       QRect(QPoint(w / 2, h / 2), QPoint(w - 1, h - 1))};
        break;
    case 3: {
        plan.Landscape = !wide;
        // Edges lie at integer quarters and halves and each piece ends one pixel before the next
        // edge, e.g. w = 10 gives widths 2, 3, 2, 3.
        const int32_t cols[] = {0, w / 4, w / 2, 3 * w / 4, w};
        const int32_t rows[] = {0, h / 2, h};
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 4; ++col)
                plan.Pieces.push_back(QRect(QPoint(cols[col], rows[r]), QPoint(cols[col + 1] - 1, rows[r + 1] - 1)));
        break;
    }
    default:
        plan.Landscape = wide;
        plan.Pieces = {QRect(0, 0, w, h)};
        break;
    }
    return plan;
}

void TfrmGetOrnamentalSettingsForm::PrintPicture()
{
    // Nothing is printed without a drawn picture.
    if (preview_.isNull())
        return;
    const int32_t w = preview_.width();
    const int32_t h = preview_.height();
    const int32_t pages = PrintPages();
    const TPrintPlan plan = PlanPrint(w, h, pages);
    // With no printer returned, nothing is printed.
    std::unique_ptr<TPrinter> printer = ChoosePrinter(this, plan.Landscape);
    if (!printer)
        return;
    std::vector<std::string> log;
    const std::string title = "Printing a picture...";
    try {
        // One page prints the whole picture in a single PrintBitMap call with true as last
        // argument and no EndDoc here; split pages pass false and the document is ended after the
        // last piece.
        if (pages == 0) {
            if (!PrintBitMap(preview_, *printer, log, title, true))
                ShowErrorReport(log);
            return;
        }
        // Every piece has the size of the table, also where the last column
        // or row is one pixel wider.
        const QSize pieceSize = pages == 1 ? QSize(w / 2, h) : pages == 2 ? QSize(w / 2, h / 2) : QSize(w / 4, h / 2);
        for (const QRect& source : plan.Pieces) {
            QImage piece(pieceSize, QImage::Format_RGB888);
            piece.fill(Qt::white);
            {
                QPainter p(&piece);
                p.drawImage(QRect(QPoint(0, 0), pieceSize), preview_, source);
            }
            // The first failed piece stops the print and shows the collected log; EndDoc is then
            // not called.
            if (!PrintBitMap(piece, *printer, log, title, false)) {
                ShowErrorReport(log);
                return;
            }
        }
        printer->EndDoc();
    } catch (const std::exception& e) {
        ShowInfoMessage(e.what());
    }
}

// ---- handlers ---------------------------------------------------------------------

void TfrmGetOrnamentalSettingsForm::paintEvent(QPaintEvent* event)
{
    // Only the first paint of each opening schedules the automatic font size;
    // GetOrnamentalSettings resets FirstPaintDone.
    TModalDialog::paintEvent(event);
    if (!FirstPaintDone && isVisible()) {
        FirstPaintDone = true;
        // Not inside the paint: the size changes the edit and redraws.
        QTimer::singleShot(0, this, [this] { btnFontSizeAutoClick(); });
    }
}

void TfrmGetOrnamentalSettingsForm::ListBoxClick()
{
    // The preview comes first because AutoFontSize measures against preview_ and the motif values
    // PreviewClick sets.
    PreviewClick();
    btnFontSizeAutoClick();
}

void TfrmGetOrnamentalSettingsForm::cbxFontNameChange()
{
    ChosenFont.setFamily(cbxFontName->currentText());
    PreviewClick();
    // The fitted size's new text redraws once more through edtFontSizeChange.
    btnFontSizeAutoClick();
}

void TfrmGetOrnamentalSettingsForm::btnFontNameClick()
{
    // Nothing happens without a font form or when it does not return 1.
    if (!frmGetFontForm || frmGetFontForm->GetFontName(cbxFontName->currentText().toStdString()) != 1)
        return;
    // The chosen name goes through SelectFontName, so a family missing from the combo box falls
    // back to the first one.
    SelectFontName(frmGetFontForm->GetSelectedFont());
    cbxFontNameChange();
}

void TfrmGetOrnamentalSettingsForm::edtFontSizeChange()
{
    const QString text = edtFontSize->text().trimmed();
    // An empty text is ignored, so clearing the edit while typing neither warns nor redraws; a
    // text that is no whole number is reported and the focus kept in the edit.
    if (text.isEmpty())
        return;
    const auto size = WholeNumber(text);
    if (!size) {
        ShowInfoMessage(GetText("Errors", "EIntegerValueInvalid", "Ungültiger Wert für die Schriftgrösse!"));
        edtFontSize->setFocus();
        return;
    }
    // Sizes below 1, such as 0 from the up-down's lower end, are drawn at 1 point.
    ChosenFont.setPointSize(std::max(1, *size));
    PreviewClick();
}

void TfrmGetOrnamentalSettingsForm::btnFontSizeAutoClick()
{
    // Skipped while setting up and without a preview, since the fitting measures against preview_.
    if (SettingUp || preview_.isNull())
        return;
    const TOrnamentalSlots places(CurrentMotif(), TextOptions());
    const int32_t size = places.AutoFontSize(ChosenFont, &preview_, RootPersonID, ChosenFont.pointSize());
    // Setting the text runs edtFontSizeChange, which applies the size and redraws.
    edtFontSize->setText(QString::number(size));
}

void TfrmGetOrnamentalSettingsForm::cbxFontBoldClick()
{
    ChosenFont.setBold(cbxFontBold->isChecked());
    PreviewClick();
    btnFontSizeAutoClick();
}

void TfrmGetOrnamentalSettingsForm::cbxFontItalicClick()
{
    ChosenFont.setItalic(cbxFontItalic->isChecked());
    PreviewClick();
    btnFontSizeAutoClick();
}

void TfrmGetOrnamentalSettingsForm::btnFontSetUpClick()
{
    // A copy is edited so a cancelled dialog leaves ChosenFont untouched; AskFontDialog, when set,
    // takes the place of Qt's font dialog.
    QFont chosen = ChosenFont;
    bool confirmed = false;
    if (AskFontDialog) {
        confirmed = AskFontDialog(chosen);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, ChosenFont, this);
        if (ok) {
            confirmed = true;
            chosen = f;
        }
    }
    if (confirmed) {
        ChosenFont = chosen;
        // The family is matched against the combo box, so an unlisted family becomes the first
        // listed one, and the bold and italic boxes follow the dialog without firing their
        // handlers.
        SelectFontName(ChosenFont.family().toStdString());
        ChosenFont.setFamily(cbxFontName->currentText());
        {
            const QSignalBlocker bold(cbxFontBold);
            const QSignalBlocker italic(cbxFontItalic);
            cbxFontBold->setChecked(ChosenFont.bold());
            cbxFontItalic->setChecked(ChosenFont.italic());
        }
        // The size goes through the edit, whose handler applies it; the preview and fit below run
        // whether or not the dialog was confirmed.
        edtFontSize->setText(QString::number(ChosenFont.pointSize()));
    }
    PreviewClick();
    btnFontSizeAutoClick();
}

void TfrmGetOrnamentalSettingsForm::cbxShortNamesClick()
{
    // During setup the stored switches are applied without drawing.
    if (SettingUp)
        return;
    PreviewClick();
    btnFontSizeAutoClick();
}

void TfrmGetOrnamentalSettingsForm::rbtSingleFileClick()
{
    // Only one of file name and page count is usable at a time.
    const bool single = rbtSingleFile->isChecked();
    edtFileName->setEnabled(single);
    btnFileName->setEnabled(single);
    rgrPrint->setEnabled(!single);
}

void TfrmGetOrnamentalSettingsForm::btnFileNameClick()
{
    TFileDialogRequest request;
    request.Name = QStringLiteral("SaveDialog");
    request.Filter = QStringLiteral("BitMap|*.bmp");
    request.PathMustExist = true;
    // The save dialog opens in the folder of the current name; an empty result means cancelled and
    // changes nothing.
    request.Folder = QFileInfo(edtFileName->text()).absolutePath();
    const QString name = ExecuteSaveFileDialog(this, request);
    if (name.isEmpty())
        return;
    edtFileName->setText(name);
    // The chosen name is checked for a .BMP or .PDF extension right away.
    edtFileNameExit();
}

void TfrmGetOrnamentalSettingsForm::edtFileNameExit()
{
    const std::string name = edtFileName->text().toStdString();
    const std::string ext = UpperExtension(name);
    // Accepts .bmp and .pdf in any case; anything else gets .BMP appended rather than replaced,
    // e.g. "tree.png" becomes "tree.png.BMP" and "tree" becomes "tree.BMP".
    if (ext == ".BMP" || ext == ".PDF")
        return;
    edtFileName->setText(Q(name + ".BMP"));
    ShowInfoMessage(GetText("Information", "IFileSuffixChangedToBMP",
                            "Die Dateiendung war ungültig und die Datei wird als Windows-BitMap gespeichert!"));
}

void TfrmGetOrnamentalSettingsForm::cbxStretchedClick()
{
    // The scaling mode is set before the redraw, and PreviewClick sets it again from the same box.
    imgImage->setScaledContents(cbxStretched->isChecked());
    PreviewClick();
}

} // namespace tavlo
