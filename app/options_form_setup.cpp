// The options dialog's filling, saving with the write check, its default and
// colour-scheme buttons, and the main menu's command that opens it.
#include "app/main_form.h"
#include "app/options_form.h"
#include "app/options_settings.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/person_caption.h"
#include "core/profiler.h"
#include "core/random.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/fitting_layouts.h"
#include "core/ui/radio_group.h"
#include "core/ui/text_metrics.h"
#include "core/ui/window_placement.h"
#include "core/utf8.h"
#include "kernel/view_settings.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace tavlo {

namespace {

// Clears the flag on every way out of the filling and the buttons.
class TLoadingScope {
public:
    // Sets the flag when the scope opens, so anything that reads LoadingSettings sees true for as
    // long as the scope lives.
    explicit TLoadingScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Writes false rather than the earlier value, so a scope opened inside another one clears the
    // flag when it ends, before the outer scope has finished.
    ~TLoadingScope() { flag_ = false; }
    // Copies are deleted so that each scope pairs exactly one setting of the flag with one
    // clearing.
    TLoadingScope(const TLoadingScope&) = delete;
    TLoadingScope& operator=(const TLoadingScope&) = delete;

private:
    // Held by reference: the bool must outlive the scope, and here it is always the dialog's own
    // LoadingSettings member.
    bool& flag_;
};

// These are the tree page's three switches. FillControls sets them first and runs the two tree
// handlers on them before it fills every other switch, which the second loop finds by skipping
// these names.
const char* const ColorBoxes[] = {"cbxTreeViewShowDateBirthDeath", "cbxViewOnlyAnchestorsInTreeView",
                                  "cbxViewShapedAnchestorsInTreeView"};

// Reads the stored std::string as UTF-8, the encoding QString::fromStdString assumes.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Copies the current settings into the controls while the loading flag is set. The order matters:
// translation comes first, then the font size, then the lists and tree switches, and the enabled
// states come last, after every value they depend on is in place.
void TfrmSetUpColorForm::FillControls()
{
    TLoadingScope loading(LoadingSettings);
    NLSObject.TranslateForm(this);

    edtBasicFontSize->setText(QString::number(BasicFontSize));
    ApplyBasicFontSize();

    LoadTreeColors();
    LoadTreeFonts();
    // Times only the font lists, since each list is filled with every installed family.
    ProfilerStart("Font");
    const QStringList families = FontFamilies();
    // A list with no font of its own draws in the program's font: the box
    // names that font in grey instead of standing empty, and stores nothing.
    const QString programFont = UntaggedFamily(QFontInfo(font()).family());
    // Each list is cleared and refilled while its signals are blocked, so the filling fires no
    // change handler. cbxFontNameChange is then called once by hand to bring that list's sample
    // panel into line.
    for (const TFontSetting& font : FontSettings()) {
        QComboBox* list = FontList(font.List);
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(families);
        list->setPlaceholderText(programFont);
        // An empty stored face gives index -1, so the grey placeholder with the program font
        // shows. A stored face that is not installed also gets -1 from findText and looks the
        // same.
        list->setCurrentIndex(font.Value->empty() ? -1 : list->findText(UntaggedFamily(Q(*font.Value))));
        cbxFontNameChange(list);
    }
    ProfilerStop("Font");

    // Matches each of the three tree boxes against the setting table by box name. A name with no
    // table entry leaves its box untouched.
    for (const char* name : ColorBoxes) {
        for (const TBoolSetting& setting : BoolSettings())
            if (QLatin1String(setting.Box) == QLatin1String(name))
                Box(name)->setChecked(*setting.Value);
    }
    // Run after the three boxes hold their stored states, so the tree page's dependent controls
    // follow those states.
    cbxViewOnlyAnchestorsInTreeViewChange(nullptr);
    cbxViewShapedAnchestorsInTreeViewChange(nullptr);

    // The remaining switches (the tree's three are set above).
    for (const TBoolSetting& setting : BoolSettings()) {
        // Compares names as Latin-1 strings, so any table entry whose box is not one of the three
        // tree boxes sets its box here.
        if (std::find_if(std::begin(ColorBoxes), std::end(ColorBoxes), [&](const char* n) {
                return QLatin1String(n) == QLatin1String(setting.Box);
            }) == std::end(ColorBoxes))
            Box(setting.Box)->setChecked(*setting.Value);
    }
    // The box stands for format 0: a stored 0 ticks it and any other value leaves it clear.
    // SaveSettings maps it back, writing 0 when ticked and 1 when clear.
    Box("cbxAskForFileFormat")->setChecked(GedComFileFormat == 0);
    rgrSortSchema->SetItemIndex(CoreSettings().SortSchema);
    rgrKindOfColorCode->SetItemIndex(KindOfColorCode);
    Edit("edtPathToExternCodePicture")->setText(Q(PathToColorCodingImage));

    ShowColorValues();

    Edit("edtCallNameStart")->setText(Q(CaptionSettings().CallNameStart));
    Edit("edtCallNameEnd")->setText(Q(CaptionSettings().CallNameEnd));
    Edit("edtAnchestorsInTreeViewV")->setText(Q(AnchestorsInTreeViewV));
    Edit("edtAnchestorsInTreeViewNV")->setText(Q(AnchestorsInTreeViewNV));
    // The folder name is appended straight to ProgramDir with no separator added. For example, a
    // ProgramDir of "/opt/t/" shows "/opt/t/Database/".
    Edit("edtDataBase32")->setText(Q(ProgramDir + "Database/"));
    Edit("edtDataBase64")->setText(Q(DatabaseDir));

    // The picture and the enabled states follow the filled values once, and
    // the up-down control starts from the size shown.
    rgrKindOfColorCodeClick(nullptr);
    // The handler runs only for a cleared box; a ticked box keeps the states the controls already
    // have.
    if (!Box("cbxUseColorCoding")->isChecked())
        cbxUseColorCodingChange(nullptr);
    // The blocker lasts to the end of the method, so setting the start value sends no valueChanged
    // signal to any connected handler.
    const QSignalBlocker quiet(udoBasicFontSize);
    udoBasicFontSize->setValue(BasicFontSize);
}

void TfrmSetUpColorForm::ExecuteSetUp()
{
    FillControls();
    // As wide as the pages like to be and as high as the tallest needs, as
    // far as the screen holds it: the filling may have changed the font.
    resize(FittingWindowSize(this, AvailableScreenArea(this)));
    // When the test hook is set, it replaces the modal loop and supplies the result. Any result
    // other than QDialog::Accepted skips SaveSettings, so the file is not written.
    const int result = SetUpColorHooks().ShowModal ? SetUpColorHooks().ShowModal(*this) : ShowModal();
    if (result != QDialog::Accepted)
        return;
    SaveSettings();
}

// Copies every control into its global and into DEFAULTS.INI as one batch. It then reads the file
// back to check that a freshly drawn marker arrived.
void TfrmSetUpColorForm::SaveSettings()
{
    const std::string fileName = CoreSettings().SysdataDir + "DEFAULTS.INI";
    // Seeds from the current time in milliseconds, so a marker left in the file by an earlier save
    // is unlikely to match the new one.
    RandomSeed(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
    const int32_t r = RandomInt(1073741823);
    // Stays false unless EndUpdate reports that the whole-file write succeeded.
    bool written = false;
    {
        // The block around this object ends before the check, so the check opens the file on its
        // own after this write is finished.
        TIniFile ini(fileName);
        // Everything goes out in one whole-file write, so a failed save leaves
        // the old file whole.
        ini.BeginUpdate();
        WriteIniInteger(ini, "RandomTest", "RandomTest", r);

        // Each colour goes from its sample panel into its global and then into the file. The part
        // argument splits a section in two: StammBaumColors writes its backgrounds early with 1
        // and its font colours later with 2, so every key is written exactly once.
        auto colors = [&](const char* section, int part) {
            // part: 0 all, 1 backgrounds only, 2 font colours only
            for (const TColorSetting& setting : ColorSettings()) {
                if (QLatin1String(setting.Section) != QLatin1String(section) || (part == 1 && setting.Font) ||
                    (part == 2 && !setting.Font))
                    continue;
                TPanel* panel = Panel(setting.Panel);
                *setting.Value = setting.Font ? PanelFontColor(panel) : PanelBackColor(panel);
                WriteIniColor(ini, section, setting.Key, *setting.Value);
            }
        };
        // Looks up each key's setting, copies its box state into the global and writes that value
        // under Common.
        auto switches = [&](std::initializer_list<const char*> keys) {
            for (const char* key : keys) {
                const TBoolSetting& setting = BoolSetting(key);
                *setting.Value = Box(setting.Box)->isChecked();
                WriteIniBool(ini, "Common", key, *setting.Value);
            }
        };
        // An empty face name means the view's own font and is stored as an empty string. Any other
        // name is first passed through Utf8Cut with a limit of 128.
        auto fonts = [&](const char* section) {
            for (const TFontSetting& font : FontSettings()) {
                if (QLatin1String(font.Section) != QLatin1String(section))
                    continue;
                *font.Value = Utf8Cut(PanelFaceName(Panel(font.Panel)).toStdString(), 128);
                WriteIniString(ini, section, font.Key, *font.Value);
            }
        };
        // Assigns the global first and writes it afterwards, so the file and memory always hold
        // the same number.
        auto integer = [&](const char* key, int32_t& value, int32_t from) {
            value = from;
            WriteIniInteger(ini, "Common", key, value);
        };

        colors("TreeViewColors", 0);
        switches({"ViewBirthDeathInTreeView", "ViewOnlyAnchestorsInTreeView", "ViewShapedAnchestorsInTreeView",
                  "ViewAhnenListeShowRoman", "ViewAhnenListeShowChildGen", "AskForKekNum", "AskForMaxGen",
                  "AskForMinGen", "ShowMarriedInAncestorList"});
        colors("StammBaumColors", 1);
        switches({"StammBaumCenterLeft", "StammBaumAddSourceToMM", "StammBaumShowAge", "ViewParentsAtTheEnd",
                  "EditPersonViewGedCom", "HTMLExportFilterData"});
        // Worked case: a ticked box writes 0 and a cleared one writes 1, which is the reverse of
        // the test in FillControls.
        integer("GedComFileFormat", GedComFileFormat, Box("cbxAskForFileFormat")->isChecked() ? 0 : 1);
        switches({"ShortNames", "AltNameList", "PlayStartSound", "ForcedDatabaseSelection",
                  "EditPersonViewUpDownButton", "AllowSubSources", "AllowExtendedInput", "ExpandedMarrPersList",
                  "ExpandedDiffPersList"});
        integer("SortSchema", CoreSettings().SortSchema, rgrSortSchema->ItemIndex());
        switches({"ShowMarriedDateInTree", "AddPersIDToName", "ShowBiggerMarksInPageCTRL", "ViewGodParentsWithDate",
                  "CutLeadingZeroInDate", "ViewSecretDescription", "MakeAlwasyLongDate", "UseLocalSettingsForHTML",
                  "SavePostitionOfMainForm", "SwitchParents", "UseColorCoding"});
        integer("KindOfColorCode", KindOfColorCode, rgrKindOfColorCode->ItemIndex());
        // The path is taken as typed, with nothing checked or changed.
        PathToColorCodingImage = Edit("edtPathToExternCodePicture")->text().toStdString();
        WriteIniString(ini, "Common", "PathToColorCodingImage", PathToColorCodingImage);
        colors("StammBaumColors", 2);
        fonts("StammBaumFonts");
        colors("AhnenListeColors", 0);
        fonts("AhnenListeFonts");
        colors("NamensListenColors", 0);
        fonts("NamensListeFonts");
        colors("MarkedColors", 0);

        TCaptionSettings& caption = CaptionSettings();
        caption.CallNameStart = FirstUtf8Char(Edit("edtCallNameStart")->text().toStdString());
        caption.CallNameEnd = FirstUtf8Char(Edit("edtCallNameEnd")->text().toStdString());
        WriteIniString(ini, "CallNameChar", "CallNameStart", caption.CallNameStart);
        WriteIniString(ini, "CallNameChar", "CallNameEnd", caption.CallNameEnd);
        AnchestorsInTreeViewV = Utf8Cut(Edit("edtAnchestorsInTreeViewV")->text().toStdString(), 4);
        AnchestorsInTreeViewNV = Utf8Cut(Edit("edtAnchestorsInTreeViewNV")->text().toStdString(), 4);
        WriteIniString(ini, "AnchestorsInTreeView", "AnchestorsInTreeViewV", AnchestorsInTreeViewV);
        WriteIniString(ini, "AnchestorsInTreeView", "AnchestorsInTreeViewNV", AnchestorsInTreeViewNV);
        switches({"Married2Assigned", "AlwaysMarried2Assigned", "MainSecondMarried2Married"});
        // Text that does not parse as an integer, such as "" or "1x", keeps the previous
        // BasicFontSize, and that old value is written again.
        bool ok = false;
        const int size = edtBasicFontSize->text().toInt(&ok);
        if (ok)
            BasicFontSize = size;
        WriteIniInteger(ini, "BasicFontSize", "BasicFontSize", BasicFontSize);
        written = ini.EndUpdate();
    }

    // Lets pending events run before the main window rebuilds its child windows from the globals
    // that were just set.
    QApplication::processEvents();
    // The rebuild broadcast belongs to the main window.
    if (frmMainForm)
        frmMainForm->RefreshChildWindows();

    // No drawn number is -1, so a key that did not reach the file fails too.
    const TIniFile check(fileName);
    // Both conditions must pass: a write that was reported as done still fails if the marker read
    // back differs from r.
    if (!written || check.ReadInteger("RandomTest", "RandomTest", -1) != r) {
        std::string text = NLSObject.GetText("Errors", "RandomTestFailed",
                                             "Die Daten in \"%s\" konnten nicht geschrieben werden! Bitte überprüfen "
                                             "Sie einen evtl. bestehenden Schreibschutz und Ihre Schreibrechte!");
        // Only the first "%s" is replaced by the file name. A translated text without "%s" is
        // shown unchanged.
        const std::size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, fileName);
        ShowInfoMessage(text);
    }
}

// ---- Defaults and colour schemes ---------------------------------------------

void TfrmSetUpColorForm::SetSchemeColumn(int column)
{
    // Overwrites the colour globals of every section with the chosen scheme's values, then
    // repaints all the sample panels from those globals.
    for (const TColorSetting& setting : ColorSettings())
        *setting.Value = SchemeValue(setting, static_cast<TColorScheme>(column));
    ShowColorValues();
}

void TfrmSetUpColorForm::btnNamensListenResetClick(QObject*)
{
    // Each scheme button sets the loading flag for the whole repaint.
    TLoadingScope loading(LoadingSettings);
    SetSchemeColumn(csReset);
}

void TfrmSetUpColorForm::btnBlackWhiteClick(QObject*)
{
    TLoadingScope loading(LoadingSettings);
    SetSchemeColumn(csBlackWhite);
}

void TfrmSetUpColorForm::btnWhiteBlackClick(QObject*)
{
    TLoadingScope loading(LoadingSettings);
    SetSchemeColumn(csWhiteBlack);
}

void TfrmSetUpColorForm::btnNamensListenSchemaClick(QObject*)
{
    TLoadingScope loading(LoadingSettings);
    SetSchemeColumn(csSchema);
    // Applying the schema switches off the colours for HTML output. The hint appears only if that
    // box was ticked; otherwise nothing further happens.
    QCheckBox* html = Box("cbxUseLocalSettingsForHTML");
    if (html->isChecked()) {
        html->setChecked(false);
        ShowHint("NamensListenSchemaHint",
                 "Bitte beachten Sie, dass die Vorgaben des Schemas oftmals keine gültigen Farbwerte darstellen. Die "
                 "Übernahme der Farben in die HTML-Ausgabe wurde daher deaktiviert.");
    }
}

void TfrmSetUpColorForm::btnDefaultClick(QObject*)
{
    TLoadingScope loading(LoadingSettings);
    // Only the page currently showing is reset, chosen by the object name of its tab. A name with
    // no branch below changes nothing.
    const QString page = pcSetUp->currentWidget()->objectName();
    // Puts each colour of the section back to its Reset value and then repaints every panel.
    auto resetColors = [this](const char* section) {
        for (const TColorSetting& setting : ColorSettings())
            if (QLatin1String(setting.Section) == QLatin1String(section))
                *setting.Value = setting.Reset;
        ShowColorValues();
    };
    // An empty face with list index -1 shows the program font as a placeholder and gives the panel
    // the view's own font, just as FillControls shows an empty stored face.
    auto resetFonts = [this](const char* section) {
        for (const TFontSetting& font : FontSettings()) {
            if (QLatin1String(font.Section) != QLatin1String(section))
                continue;
            font.Value->clear();
            FontList(font.List)->setCurrentIndex(-1);
            SetPanelFace(Panel(font.Panel), QString());
        }
    };
    // Changes the global and its box together, so both already hold the default before OK is
    // pressed.
    auto set = [this](const char* key, bool value) {
        const TBoolSetting& setting = BoolSetting(key);
        *setting.Value = value;
        Box(setting.Box)->setChecked(value);
    };
    if (page == QLatin1String("tshTreeView")) {
        resetColors("TreeViewColors");
        set("ViewBirthDeathInTreeView", false);
        set("ViewOnlyAnchestorsInTreeView", false);
        set("ViewShapedAnchestorsInTreeView", true);
        AnchestorsInTreeViewV = "\u2714";
        AnchestorsInTreeViewNV = "\u2715";
        Edit("edtAnchestorsInTreeViewV")->setText(Q(AnchestorsInTreeViewV));
        Edit("edtAnchestorsInTreeViewNV")->setText(Q(AnchestorsInTreeViewNV));
        // Run again after the shaped switch is ticked, so the controls that depend on it follow.
        cbxViewShapedAnchestorsInTreeViewChange(nullptr);
        set("ShowMarriedDateInTree", false);
    } else if (page == QLatin1String("tshStammtafel")) {
        resetColors("StammBaumColors");
        set("StammBaumCenterLeft", false);
        set("StammBaumAddSourceToMM", true);
        set("StammBaumShowAge", false);
        set("ViewParentsAtTheEnd", true);
        resetFonts("StammBaumFonts");
    } else if (page == QLatin1String("tshAhnenliste")) {
        resetColors("AhnenListeColors");
        resetFonts("AhnenListeFonts");
        // Only the boxes change here. Their globals take the box states when SaveSettings runs.
        Box("cbxAhnenListeShowRoman")->setChecked(false);
        Box("cbxAhnenListeShowChildGen")->setChecked(false);
        set("AskForKekNum", false);
        set("AskForMaxGen", false);
        set("AskForMinGen", false);
        set("ShowMarriedInAncestorList", true);
    } else if (page == QLatin1String("tshNameList")) {
        resetColors("NamensListenColors");
        resetFonts("NamensListeFonts");
    } else if (page == QLatin1String("tshMarkedI")) {
        resetColors("MarkedColors");
        set("EditPersonViewGedCom", false);
        set("HTMLExportFilterData", false);
        Box("cbxAskForFileFormat")->setChecked(false);
        // 1 matches the cleared box, which SaveSettings would also write as 1.
        GedComFileFormat = 1;
        // Only the edits change; the CallName globals take these values on save.
        Edit("edtCallNameStart")->setText(QStringLiteral("'"));
        Edit("edtCallNameEnd")->setText(QStringLiteral("'"));
        for (const auto& [key, value] :
             {std::pair{"ShortNames", false}, {"AltNameList", false}, {"PlayStartSound", true},
              {"ForcedDatabaseSelection", true}, {"EditPersonViewUpDownButton", false}, {"AllowSubSources", false},
              {"AllowExtendedInput", true}, {"ExpandedMarrPersList", false}, {"ExpandedDiffPersList", false}})
            set(key, value);
        CoreSettings().SortSchema = 0;
        // The global and the radio group are both set to 0, so they agree.
        rgrSortSchema->SetItemIndex(0);
    } else if (page == QLatin1String("tshMarkedII")) {
        for (const char* key : {"Married2Assigned", "AlwaysMarried2Assigned", "MainSecondMarried2Married",
                                "AddPersIDToName", "ShowBiggerMarksInPageCTRL", "ViewGodParentsWithDate",
                                "CutLeadingZeroInDate", "ViewSecretDescription", "MakeAlwasyLongDate",
                                "UseLocalSettingsForHTML"})
            set(key, false);
        BasicFontSize = 10;
        edtBasicFontSize->setText(QStringLiteral("10"));
        // The person editor is rebuilt at once, with BasicFontSize already set to 10, rather than
        // waiting for OK.
        if (RecreateEditPersonFormHook)
            RecreateEditPersonFormHook();
        set("SavePostitionOfMainForm", false);
        set("SwitchParents", false);
    } else if (page == QLatin1String("tshColorCoding")) {
        set("UseColorCoding", true);
        KindOfColorCode = 0;
        rgrKindOfColorCode->SetItemIndex(0);
        // Sets only the path edit; PathToColorCodingImage takes this value on save.
        Edit("edtPathToExternCodePicture")->setText(QStringLiteral(".\\FarbkodierungHell.bmp"));
    }
}

// ---- Main menu ----------------------------------------------------------------

void TfrmMainForm::mnuMainSetUpColorClick(QObject*)
{
    // If the dialog object is missing, nothing is shown, but the font below is still applied.
    if (frmSetUpColorForm)
        frmSetUpColorForm->ExecuteSetUp();
    // The main window's font takes BasicFontSize after the dialog closes, whether OK or Cancel was
    // pressed. After a Cancel this is whatever the global holds, and the default button on the
    // tshMarkedII page sets that to 10 straight away.
    QFont own = font();
    own.setPointSize(BasicFontSize);
    setFont(own);
}

} // namespace tavlo
