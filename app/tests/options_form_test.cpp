/*
 * Tests the options dialog TfrmSetUpColorForm from the settings it reads to the DEFAULTS.INI it
 * writes, and checks page layout at set sizes and screens. Most tests go through Run, which
 * installs a ShowModal hook; the hook acts on the filled form and then answers OK or Cancel, and
 * the test then checks the settings globals and the file in a temporary settings folder. The
 * fixture points the core settings folder at that temporary folder and puts every colour, font,
 * switch and scalar setting back before and after each test. It records message-box texts in
 * `messages`, so tests can count hints. Read and write fault hooks make the settings file fail on
 * demand. Hooks, settings and the screen override are process-wide, so every test or TearDown must
 * put back what it sets.
 */
#include "app/options_form.h"
#include "core/ui/file_dialogs.h"
#include "app/options_settings.h"
#include "app/tests/app_test_support.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/person_caption.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/fitting_layouts.h"
#include "core/ui/radio_group.h"
#include "core/ui/text_metrics.h"
#include "core/ui/window_placement.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFile>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavlo {
namespace {

// Reads the whole file as bytes. A missing file gives an empty string, and the golden-layout test
// relies on that to tell a missing golden file from an existing one.
std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the bytes exact, so two reads of an unchanged file compare equal.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A dialog over a fresh settings folder with every setting at its default;
// message texts are collected instead of shown.
class OptionsFormTest : public ::testing::Test {
protected:
    // Order matters. savedCore is copied before SysdataDir is changed, so TearDown can restore the
    // real folder. Defaults are set before the form is built. The hook table is emptied after
    // construction, so each test starts with no pickers and no ShowModal.
    void SetUp() override
    {
        EnsureApp();
        // ASSERT in SetUp ends the test before any setting is pointed at a folder that does not
        // exist.
        ASSERT_TRUE(dir.isValid());
        savedCore = CoreSettings();
        // The trailing slash is needed because IniPath appends the file name directly.
        CoreSettings().SysdataDir = dir.path().toStdString() + "/";
        ResetValues();
        // Every box is answered with 1, so no test ever waits on a modal message.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            messages.push_back(r.Text);
            return 1;
        });
        form = new TfrmSetUpColorForm;
        SetUpColorHooks() = {};
    }
    // The form is deleted first, while its hooks are still in place. The hooks are cleared next,
    // then the real core settings are restored and the globals reset, so the next test starts from
    // the same defaults.
    void TearDown() override
    {
        delete form;
        SetUpColorHooks() = {};
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
        SetReadFaultHook(nullptr);
        CoreSettings() = savedCore;
        ResetValues();
    }
    // Puts each colour at its Reset value, empties each font name and sets each switch from
    // DefaultSwitches. The scalars are set by hand. The written-file test compares against exactly
    // these values, for example SortSchema "2" and BasicFontSize "10".
    static void ResetValues()
    {
        for (const TColorSetting& c : ColorSettings())
            *c.Value = c.Reset;
        for (const TFontSetting& f : FontSettings())
            f.Value->clear();
        for (const auto& [key, on] : DefaultSwitches())
            *BoolSetting(key).Value = on;
        CoreSettings().SortSchema = 2;
        GedComFileFormat = 1;
        KindOfColorCode = 0;
        PathToColorCodingImage = ".\\FarbkodierungHell.bmp";
        BasicFontSize = 10;
        CaptionSettings().CallNameStart = "'";
        CaptionSettings().CallNameEnd = "'";
        AnchestorsInTreeViewV = "\u2714";
        AnchestorsInTreeViewNV = "\u2715";
    }
    // Lists every boolean setting in BoolSettings order. Each is false unless its key is among the
    // nine names below; for example UseColorCoding becomes true. A name that matches no key
    // changes nothing.
    static std::vector<std::pair<const char*, bool>> DefaultSwitches()
    {
        std::vector<std::pair<const char*, bool>> all;
        for (const TBoolSetting& s : BoolSettings())
            all.emplace_back(s.Key, false);
        for (const char* on : {"ViewBirthDeathInTreeView", "ViewShapedAnchestorsInTreeView",
                               "ShowMarriedInAncestorList", "StammBaumAddSourceToMM", "ViewParentsAtTheEnd",
                               "PlayStartSound", "ForcedDatabaseSelection", "AllowExtendedInput", "UseColorCoding"})
            for (auto& entry : all)
                if (std::string(entry.first) == on)
                    entry.second = true;
        return all;
    }
    // With SysdataDir "/tmp/x/" this gives "/tmp/x/DEFAULTS.INI", the only file the dialog's write
    // is checked against.
    std::string IniPath() const { return CoreSettings().SysdataDir + "DEFAULTS.INI"; }
    // Opens the dialog; during the showing `act` runs, then OK or Cancel.
    void Run(bool ok, const std::function<void(TfrmSetUpColorForm&)>& act = {})
    {
        // ok and act are copied into the hook, so it stays valid after Run returns. It replaces
        // any earlier ShowModal and returns 1 for OK or 0 for Cancel.
        SetUpColorHooks().ShowModal = [ok, act](TfrmSetUpColorForm& f) {
            if (act)
                act(f);
            return ok ? 1 : 0;
        };
        // ExecuteSetUp calls the hook where the modal loop would run, so act sees the form already
        // filled from the settings.
        form->ExecuteSetUp();
    }
    // Some Default buttons reset only the visible page, so the tests show the page by object name
    // before clicking.
    void ShowPage(const char* page) { form->pcSetUp->setCurrentWidget(form->Find<QWidget>(page)); }

    // Removed with the fixture, which takes the test's settings file with it.
    QTemporaryDir dir;
    TCoreSettings savedCore;
    // Owned by the fixture: created in SetUp and deleted in TearDown.
    TfrmSetUpColorForm* form = nullptr;
    // Grows by one entry for each message box the code under test raises.
    std::vector<std::string> messages;
};

TEST_F(OptionsFormTest, UntouchedOkWritesEveryKeyWithItsDefaultInTheFileOrder)
{
    // OK with nothing touched must write the full default file and raise no message.
    Run(true);
    EXPECT_TRUE(messages.empty());
    const TIniFile ini(IniPath());
    // The default of -1 fails the range check, so a missing key is caught as well as an
    // out-of-range one.
    const int r = ini.ReadInteger("RandomTest", "RandomTest", -1);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1073741823);
    for (const TColorSetting& c : ColorSettings())
        EXPECT_EQ(ini.ReadInteger(c.Section, c.Key, -1), c.Reset) << c.Section << " " << c.Key;
    // The default "x" makes a missing key fail. Present switches must read "1" or "0".
    for (const auto& [key, on] : DefaultSwitches())
        EXPECT_EQ(ini.ReadString("Common", key, "x"), on ? "1" : "0") << key;
    // 12058623 is 0xB7FFFF written in decimal, the same AllBack default the panel checks elsewhere
    // expect.
    EXPECT_EQ(ini.ReadString("TreeViewColors", "AllBack", ""), "12058623");
    EXPECT_EQ(ini.ReadString("Common", "SortSchema", ""), "2");
    EXPECT_EQ(ini.ReadString("BasicFontSize", "BasicFontSize", ""), "10");
    EXPECT_EQ(ini.ReadString("Common", "GedComFileFormat", ""), "1");
    EXPECT_EQ(ini.ReadString("Common", "PathToColorCodingImage", ""), ".\\FarbkodierungHell.bmp");
    EXPECT_EQ(ini.ReadString("CallNameChar", "CallNameStart", ""), "'");
    EXPECT_EQ(ini.ReadString("AnchestorsInTreeView", "AnchestorsInTreeViewV", ""), "\u2714");
    // Font names were emptied by ResetValues, so only the key's presence is checked, not its
    // value.
    for (const TFontSetting& f : FontSettings())
        EXPECT_TRUE(ini.ValueExists(f.Section, f.Key)) << f.Section << " " << f.Key;

    // The golden order of sections and keys.
    std::string layout;
    // Builds one line per section, for example "[Common] SortSchema GedComFileFormat", in the
    // order the file holds them.
    for (const std::string& section : ini.ReadSections()) {
        layout += "[" + section + "]";
        for (const std::string& key : ini.ReadSection(section))
            layout += " " + key;
        layout += "\n";
    }
    // TAVLO_SOURCE_DIR comes from the build, so the golden file is read from the source tree, not
    // the build folder.
    const std::string golden = ReadAll(TAVLO_SOURCE_DIR "/app/tests/data/options_defaults_layout.txt");
    // A missing or empty golden file is written from the current layout and the test fails once.
    // Emptying the file therefore records a new order on the next run.
    if (golden.empty()) {
        std::ofstream(TAVLO_SOURCE_DIR "/app/tests/data/options_defaults_layout.txt", std::ios::binary) << layout;
        ADD_FAILURE() << "golden file written";
    }
    EXPECT_EQ(layout, golden);
}

TEST_F(OptionsFormTest, FillingMendsOddValuesAndOkStoresThem)
{
    {
        TIniFile ini(IniPath());
        // A font name that is not installed, written before the dialog opens, so filling must cope
        // with it.
        ini.WriteString("StammBaumFonts", "CaptionFont", "Kein Font Dieses Namens");
    }
    // A format value of 2 together with both tree switches ticked is input the filling has to
    // mend.
    GedComFileFormat = 2;
    ViewOnlyAnchestorsInTreeView = true;
    ViewShapedAnchestorsInTreeView = true;
    Run(true, [](TfrmSetUpColorForm& f) {
        EXPECT_FALSE(f.Box("cbxAskForFileFormat")->isChecked());
        // Of the two exclusive tree switches, only-ancestors wins, so shaped shows unticked and
        // its mark edit is disabled.
        EXPECT_TRUE(f.Box("cbxViewOnlyAnchestorsInTreeView")->isChecked());
        EXPECT_FALSE(f.Box("cbxViewShapedAnchestorsInTreeView")->isChecked());
        EXPECT_FALSE(f.Edit("edtAnchestorsInTreeViewV")->isEnabled());
        // An unknown stored font selects nothing in the list (-1) and leaves the sample panel's
        // face empty.
        EXPECT_EQ(f.FontList("cbxStammBaumCaptionFontName")->currentIndex(), -1);
        EXPECT_EQ(PanelFaceName(f.Panel("pnlStammBaumCaption")), QString());
        // The box does not stand empty: it names the font the list is drawn in.
        EXPECT_FALSE(f.FontList("cbxStammBaumCaptionFontName")->placeholderText().isEmpty());
        // The loading flag must be cleared once filling ends; otherwise later clicks would be
        // handled as filling.
        EXPECT_FALSE(f.LoadingSettings);
    });
    EXPECT_TRUE(messages.empty()); // no hint during the filling
    const TIniFile ini(IniPath());
    // The mended values are what OK writes: format 2, shown as an unticked box, is stored as 1.
    EXPECT_EQ(ini.ReadString("Common", "GedComFileFormat", ""), "1");
    EXPECT_EQ(ini.ReadString("Common", "ViewShapedAnchestorsInTreeView", ""), "0");
    // The unknown font is written back as an empty name.
    EXPECT_EQ(ini.ReadString("StammBaumFonts", "CaptionFont", "x"), "");
}

TEST_F(OptionsFormTest, CancelKeepsTheFileAndAllButTheImmediateValues)
{
    {
        TIniFile ini(IniPath());
        // 123 is written only to the file. The global keeps its default until the dialog reads the
        // file on opening.
        ini.WriteInteger("TreeViewColors", "AllBack", 123);
    }
    const std::string before = ReadAll(IniPath());
    SetUpColorHooks().PickColor = [] { return QColor(1, 2, 3); };
    Run(false, [](TfrmSetUpColorForm& f) {
        // Sort schema, two colour pickers, the tree view "Alle" button and a check box are all
        // changed before Cancel.
        f.rgrSortSchema->SetItemIndex(0);
        f.Button("btnStammBaumBackGround")->click();
        f.Button("btnStammBaumPersonFont")->click();
        f.Button("btnTreeViewColorAll")->click();
        f.Box("cbxShortNames")->setChecked(true);
    });
    // Cancel leaves the file byte for byte as it was.
    EXPECT_EQ(ReadAll(IniPath()), before);
    // The sort schema is applied on selection, so it stays 0 after Cancel.
    EXPECT_EQ(CoreSettings().SortSchema, 0);
    // QColor(1, 2, 3) is stored as 0x030201, with red in the lowest byte; the picker buttons apply
    // it at once.
    EXPECT_EQ(StammBaumColors.BackGround, 0x030201);
    EXPECT_EQ(StammBaumColors.PersonFont, 0x030201);
    // The global holds the 123 read from the file, so the "Alle" click did not reach the global.
    EXPECT_EQ(TreeViewColors.AllBack, 123);
    // Check boxes take effect only on OK, so Cancel leaves ShortNames at its default.
    EXPECT_FALSE(ShortNames);
    // The scheme buttons set values at once; the next opening reads the file.
    Run(false, [](TfrmSetUpColorForm& f) { f.Button("btnNamensListenBlackWhite")->click(); });
    // After the black-and-white scheme, AllBack is 0xFFFFFF even though the dialog was cancelled.
    EXPECT_EQ(TreeViewColors.AllBack, 0xFFFFFF);
    // The reopened panel shows the file's 123 again, not the 0xFFFFFF the scheme left in the
    // global.
    Run(false, [](TfrmSetUpColorForm& f) { EXPECT_EQ(PanelBackColor(f.Panel("pnlTreeViewColorAll")), 123); });
}

TEST_F(OptionsFormTest, WriteCheckNamesTheFileOnFailedWriteAndOnOlderNumber)
{
    // No file yet and the write fails: the number is missing.
    SetWriteFaultHook([](const std::string&) { return false; });
    // With every write failing and no file yet, OK reports once and names the file in quotes.
    Run(true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"" + IniPath() + "\""), std::string::npos) << messages[0];
    EXPECT_FALSE(QFile::exists(QString::fromStdString(IniPath())));

    // A file that keeps an older number.
    SetWriteFaultHook(nullptr);
    messages.clear();
    // A write that succeeds raises no message.
    Run(true);
    EXPECT_TRUE(messages.empty());
    const std::string before = ReadAll(IniPath());
    // A changed setting whose write fails must leave the earlier file untouched and report its
    // path.
    SetWriteFaultHook([](const std::string&) { return false; });
    Run(true, [](TfrmSetUpColorForm& f) { f.Box("cbxShortNames")->setChecked(true); });
    SetWriteFaultHook(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(IniPath()), std::string::npos);
    EXPECT_EQ(ReadAll(IniPath()), before); // the old file stays whole
}

// A settings file that cannot be read when OK writes it keeps every key,
// those of other windows too, and the dialog says that nothing was written.
TEST_F(OptionsFormTest, AnUnreadableSettingsFileIsKeptAndTheFailureShown)
{
    Run(true);
    ASSERT_TRUE(messages.empty());
    // A key from another window, used to show that OK keeps keys it does not own.
    ASSERT_TRUE(TIniFile(IniPath()).WriteString("Common", "DefaultDB", "Meier"));
    const std::string before = ReadAll(IniPath());
    // Returns false only for the settings file, so only that read fails while other paths read
    // normally.
    SetReadFaultHook([this](const std::string& path) { return path != IniPath(); });
    Run(true, [](TfrmSetUpColorForm& f) { f.Box("cbxShortNames")->setChecked(true); });
    SetReadFaultHook(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    // The message quotes the path and says nothing was written.
    EXPECT_NE(messages[0].find("\"" + IniPath() + "\" konnten nicht geschrieben werden"), std::string::npos)
        << messages[0];
    EXPECT_EQ(ReadAll(IniPath()), before);
    // The other window's key survives, because the file was left alone.
    EXPECT_EQ(TIniFile(IniPath()).ReadString("Common", "DefaultDB", ""), "Meier");
}

TEST_F(OptionsFormTest, PickersAndPairs)
{
    Run(false, [](TfrmSetUpColorForm& f) {
        // Cancelled pickers change nothing.
        SetUpColorHooks().PickColor = [] { return std::nullopt; };
        SetUpColorHooks().PickFont = [](const std::string&) { return std::nullopt; };
        SetUpColorHooks().PickChar = [] { return std::nullopt; };
        SetUpColorHooks().PickPicture = [] { return std::nullopt; };
        const int32_t back = PanelBackColor(f.Panel("pnlMarked"));
        f.Button("btnMarked")->click();
        f.Button("btnStammBaumCaptionFontName")->click();
        f.Button("btnAnchestorsInTreeViewV")->click();
        f.Button("btnPathToExternCodePicture")->click();
        EXPECT_EQ(PanelBackColor(f.Panel("pnlMarked")), back);
        // The mark edit still holds the default check mark.
        EXPECT_EQ(f.Edit("edtAnchestorsInTreeViewV")->text(), QString::fromUtf8("\u2714"));

        // Without a picker of its own the picture is asked for through the
        // program's file dialog, which offers pictures first.
        SetUpColorHooks().PickPicture = nullptr;
        const int kind = f.rgrKindOfColorCode->ItemIndex();
        // The path button is enabled only for this kind, so the ASSERT guards the file-dialog
        // step.
        f.rgrKindOfColorCode->SetItemIndex(8); // a picture of the user's own
        ASSERT_TRUE(f.Button("btnPathToExternCodePicture")->isEnabled());
        QString offered;
        // The file dialog hook records the offered filter and returns a fixed path. It is removed
        // at once, so no later dialog is answered.
        SetFileDialogHook([&](const TFileDialogRequest& request) {
            offered = request.Filter;
            return QStringLiteral("/bilder/legende.png");
        });
        f.Button("btnPathToExternCodePicture")->click();
        SetFileDialogHook(nullptr);
        // The filter is in "label|patterns" form, with pictures offered first.
        EXPECT_TRUE(offered.startsWith(QStringLiteral("Bilder|"))) << offered.toStdString();
        EXPECT_TRUE(offered.contains(QStringLiteral("*.png"))) << offered.toStdString();
        EXPECT_EQ(f.Edit("edtPathToExternCodePicture")->text(), QStringLiteral("/bilder/legende.png"));
        // Puts the previous kind back, so the colour-coding checks below start from it.
        f.rgrKindOfColorCode->SetItemIndex(kind);

        // "Alle": element backgrounds only.
        SetUpColorHooks().PickColor = [] { return QColor(0x10, 0x20, 0x30); };
        f.Button("btnStammBaumBackGround")->click();
        const int32_t fontBefore = PanelFontColor(f.Panel("pnlStammBaumPerson"));
        // The family tree's "Alle" sets the background of each of the six element panels and
        // leaves their font colours alone.
        f.Button("btnStammBaum")->click();
        for (const char* p : {"pnlStammBaumCaption", "pnlStammBaumFamilie", "pnlStammBaumPerson",
                              "pnlStammBaumPersonData", "pnlStammBaumPersonFree", "pnlStammBaumSource"})
            EXPECT_EQ(PanelBackColor(f.Panel(p)), 0x302010) << p;
        EXPECT_EQ(PanelFontColor(f.Panel("pnlStammBaumPerson")), fontBefore);
        // The background panel draws its text in the inverse colour: 0x302010 ^ 0xFFFFFF =
        // 0xCFDFEF.
        EXPECT_EQ(PanelFontColor(f.Panel("pnlStammBaumBackGround")), 0x302010 ^ 0xFFFFFF);
        // The tree view panel is on another page and keeps its default 0xB7FFFF.
        EXPECT_EQ(PanelBackColor(f.Panel("pnlTreeViewColorAll")), 0xB7FFFF);

        // A chosen font the list lacks: no selection, empty face.
        SetUpColorHooks().PickFont = [](const std::string&) { return std::string("Nicht Installiert"); };
        f.Button("btnAhnenListeKekuleFontName")->click();
        EXPECT_EQ(f.FontList("cbxAhnenListeKekuleFontName")->currentIndex(), -1);
        EXPECT_EQ(PanelFaceName(f.Panel("pnlAhnenListeKekule")), QString());

        // The tree pair.
        QCheckBox* only = f.Box("cbxViewOnlyAnchestorsInTreeView");
        QCheckBox* shaped = f.Box("cbxViewShapedAnchestorsInTreeView");
        // Ticking only-ancestors unticks shaped and disables the NV mark button. Unticking it does
        // not tick shaped back.
        only->setChecked(true);
        EXPECT_FALSE(shaped->isChecked());
        EXPECT_FALSE(f.Button("btnAnchestorsInTreeViewNV")->isEnabled());
        only->setChecked(false);
        EXPECT_FALSE(shaped->isChecked());
        EXPECT_FALSE(f.Button("btnAnchestorsInTreeViewNV")->isEnabled());
        // Ticking shaped unticks only-ancestors and enables the mark labels again.
        shaped->setChecked(true);
        EXPECT_FALSE(only->isChecked());
        EXPECT_TRUE(f.Find<QWidget>("lblAnchestorsInTreeViewV")->isEnabled());

        // The "Verbunden" pair.
        QCheckBox* missing = f.Box("cbxCaptionsAndExportsMarried2Assigned");
        QCheckBox* always = f.Box("cbxCaptionsAndExportsAlwaysMarried2Assigned");
        // Each box of this pair unticks the other when ticked, so at most one stays ticked.
        missing->setChecked(true);
        always->setChecked(true);
        EXPECT_FALSE(missing->isChecked());
        missing->setChecked(true);
        EXPECT_FALSE(always->isChecked());

        // Colour coding.
        f.rgrKindOfColorCode->SetItemIndex(3);
        EXPECT_FALSE(f.Edit("edtPathToExternCodePicture")->isEnabled());
        f.Box("cbxUseColorCoding")->setChecked(false);
        EXPECT_FALSE(f.rgrKindOfColorCode->isEnabled());
        f.Box("cbxUseColorCoding")->setChecked(true);
        EXPECT_TRUE(f.Edit("edtPathToExternCodePicture")->isEnabled());
        EXPECT_TRUE(f.Button("btnPathToExternCodePicture")->isEnabled());
        // Kind 8 enables the path edit.
        f.rgrKindOfColorCode->SetItemIndex(8);
        EXPECT_TRUE(f.Edit("edtPathToExternCodePicture")->isEnabled());
        // The sample image is shown at 160 x 87.
        EXPECT_EQ(f.imgColorCode->pixmap().size(), QSize(160, 87));
    });
}

TEST_F(OptionsFormTest, HintsOnTickAndAltNameListOnEveryClick)
{
    Run(false, [this](TfrmSetUpColorForm& f) {
        // This box raises a hint on each click, so a tick and an untick give two.
        f.Box("cbxAltNameList")->setChecked(true);
        f.Box("cbxAltNameList")->setChecked(false);
        EXPECT_EQ(messages.size(), 2u);
        // This box raises a hint only when ticked, so the count grows by one, to three.
        f.Box("cbxSwitchParents")->setChecked(true);
        f.Box("cbxSwitchParents")->setChecked(false);
        EXPECT_EQ(messages.size(), 3u);
        EXPECT_NE(messages.back().find("getauscht"), std::string::npos);
    });
}

TEST_F(OptionsFormTest, SortSampleFollowsTheSchema)
{
    Run(false, [](TfrmSetUpColorForm& f) {
        // Index 1 first, so that choosing 2 is a real change and the sample is redrawn.
        f.rgrSortSchema->SetItemIndex(1);
        f.rgrSortSchema->SetItemIndex(2);
        // The sample's first line is the heading; the names follow in schema 2 order.
        EXPECT_EQ(f.memSortSchema->toPlainText(),
                  QString::fromUtf8("-Beispiel für die Sortierung\nBadke\nBaecker\nBäcker\nBädke\nGoethe\nGoldmann\n"
                                    "Göbel\nGöthe\nGötz"));
        f.rgrSortSchema->SetItemIndex(1);
        const QStringList lines = f.memSortSchema->toPlainText().split('\n');
        // Variant II spells the umlauts out: Bäcker sorts as Baecker.
        EXPECT_EQ(std::abs(lines.indexOf(QString::fromUtf8("Bäcker")) - lines.indexOf("Baecker")), 1)
            << f.memSortSchema->toPlainText().toStdString();
        // The schema reaches CoreSettings as soon as it is chosen, before OK.
        f.rgrSortSchema->SetItemIndex(0);
        EXPECT_EQ(CoreSettings().SortSchema, 0);
        const QStringList v1 = f.memSortSchema->toPlainText().split('\n');
        EXPECT_LT(v1.indexOf(QString::fromUtf8("Bädke")), v1.indexOf("Baecker"));
    });
}

TEST_F(OptionsFormTest, SchemeButtonsFollowTheTable)
{
    // Each row pairs a scheme button with the scheme that SchemeValue is asked for.
    const struct {
        const char* Button;
        TColorScheme Scheme;
    } cases[] = {{"btnNamensListenReset", csReset},
                 {"btnNamensListenSchema", csSchema},
                 {"btnAhnenlisteBlackWhite", csBlackWhite},
                 {"btnTreeViewWhiteBlack", csWhiteBlack}};
    Run(false, [&](TfrmSetUpColorForm& f) {
        for (const auto& c : cases) {
            f.Button(c.Button)->click();
            // Every colour setting is checked for each button, so one scheme button sets all
            // colours, not only those of its page. Font settings are read from the panel's font
            // colour, the others from its background.
            for (const TColorSetting& s : ColorSettings()) {
                EXPECT_EQ(*s.Value, SchemeValue(s, c.Scheme)) << c.Button << " " << s.Key;
                EXPECT_EQ(s.Font ? PanelFontColor(f.Panel(s.Panel)) : PanelBackColor(f.Panel(s.Panel)),
                          SchemeValue(s, c.Scheme));
            }
        }
        // White-on-black must be the bitwise inverse of black-on-white for every setting, for
        // example 0x000000 against 0xFFFFFF.
        f.Button("btnNamensListenBlackWhite")->click();
        std::vector<int32_t> blackWhite;
        for (const TColorSetting& s : ColorSettings())
            blackWhite.push_back(*s.Value);
        f.Button("btnNamensListenWhiteBlack")->click();
        std::size_t i = 0;
        for (const TColorSetting& s : ColorSettings())
            EXPECT_EQ(*s.Value, blackWhite[i++] ^ 0xFFFFFF) << s.Key;
        EXPECT_EQ(MarkedColors.BackGroundC, 0xFFFFFF);

        // The schema unticks the HTML box with the hint; re-ticking is refused.
        messages.clear();
        f.Button("btnNamensListenSchema")->click();
        EXPECT_TRUE(messages.empty());
        // Signals are blocked so the box is ticked without its handler running.
        f.Box("cbxUseLocalSettingsForHTML")->blockSignals(true);
        f.Box("cbxUseLocalSettingsForHTML")->setChecked(true);
        f.Box("cbxUseLocalSettingsForHTML")->blockSignals(false);
        // The schema now unticks the box and raises one hint.
        f.Button("btnNamensListenSchema")->click();
        EXPECT_FALSE(f.Box("cbxUseLocalSettingsForHTML")->isChecked());
        ASSERT_EQ(messages.size(), 1u);
        // Ticking the box by hand is refused and adds a second hint.
        f.Box("cbxUseLocalSettingsForHTML")->setChecked(true);
        EXPECT_FALSE(f.Box("cbxUseLocalSettingsForHTML")->isChecked());
        EXPECT_EQ(messages.size(), 2u);
        EXPECT_NE(messages.back().find("unleserlichen"), std::string::npos);
    });
}

TEST_F(OptionsFormTest, DefaultButtonResetsOnlyItsPage)
{
    int recreated = 0;
    // Counts how often the edit-person form is recreated. It is cleared after Run because the hook
    // is global.
    RecreateEditPersonFormHook = [&recreated] { ++recreated; };
    Run(false, [&](TfrmSetUpColorForm& f) {
        // White-on-black first, so each page's default can be told apart from values left on other
        // pages.
        f.Button("btnNamensListenWhiteBlack")->click();
        ShowPage("tshStammtafel");
        f.Button("btnStammBaumDefault")->click();
        // Only the family tree page is reset: PersonFont returns to 0xFF0000, while AllBack keeps
        // the scheme's 0x000000.
        EXPECT_EQ(StammBaumColors.PersonFont, 0xFF0000);
        EXPECT_EQ(TreeViewColors.AllBack, 0x000000);
        ShowPage("tshTreeView");
        f.Button("btnTreeViewDefault")->click();
        EXPECT_EQ(TreeViewColors.AllBack, 0xB7FFFF);
        // The page default turns ViewBirthDeathInTreeView off, although the fixture starts it on.
        EXPECT_FALSE(ViewBirthDeathInTreeView);
        EXPECT_FALSE(f.Box("cbxTreeViewShowDateBirthDeath")->isChecked());
        EXPECT_TRUE(f.Edit("edtAnchestorsInTreeViewV")->isEnabled());
        ShowPage("tshMarkedI");
        f.Button("btnMarkedDefault")->click();
        // The marked page's default sets the sort schema to 0, both in the group and in
        // CoreSettings.
        EXPECT_EQ(f.rgrSortSchema->ItemIndex(), 0);
        EXPECT_EQ(CoreSettings().SortSchema, 0);
        ShowPage("tshMarkedII");
        // Size 13, then the default restores 10, and the edit-person form is recreated exactly
        // once.
        f.udoBasicFontSize->setValue(13);
        f.Button("btnCaptionsAndExportsDefault")->click();
        EXPECT_EQ(f.edtBasicFontSize->text(), "10");
        EXPECT_EQ(recreated, 1);
        ShowPage("tshColorCoding");
        f.Box("cbxUseColorCoding")->setChecked(false);
        // The colour-coding default ticks UseColorCoding again.
        f.Button("btnColorCodingDefault")->click();
        EXPECT_TRUE(f.Box("cbxUseColorCoding")->isChecked());
    });
    RecreateEditPersonFormHook = nullptr;
    // No Default button raises a hint.
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionsFormTest, MarksAreCutAtCharacterBoundaries)
{
    Run(true, [](TfrmSetUpColorForm& f) {
        // "«" is two bytes in UTF-8. The stored mark keeps it whole and drops the "x".
        f.Edit("edtCallNameStart")->setText(QString::fromUtf8("«x"));
        // "ab" is two bytes and "✕" is three more. The cut keeps "ab" rather than part of "✕".
        f.Edit("edtAnchestorsInTreeViewNV")->setText(QString::fromUtf8("ab\u2715"));
    });
    EXPECT_EQ(CaptionSettings().CallNameStart, "«");
    EXPECT_EQ(AnchestorsInTreeViewNV, "ab");
}

TEST_F(OptionsFormTest, MenuCommandTakesTheFontSize)
{
    TProgramArguments args({});
    auto* main = new TfrmMainForm;
    TfrmSetUpColorForm* saved = frmSetUpColorForm;
    // The menu handler uses the global dialog, so the fixture's form is swapped in and the saved
    // one is restored afterwards.
    frmSetUpColorForm = form;
    // The hook stands in for the user: it sets 12 and answers OK.
    SetUpColorHooks().ShowModal = [](TfrmSetUpColorForm& f) {
        f.udoBasicFontSize->setValue(12);
        return 1;
    };
    main->mnuMainSetUpColorClick(nullptr);
    // OK applies the size both to the main form's font and to BasicFontSize.
    EXPECT_EQ(main->font().pointSize(), 12);
    EXPECT_EQ(BasicFontSize, 12);
    frmSetUpColorForm = saved;
    delete main;
}

// Every font list names each installed family once, without the foundry
// the system adds ("C059 [urw]"), and a family stored with such a tag (or
// without one) is shown: the list's text is not left empty.
TEST_F(OptionsFormTest, FontListsNameEachFamilyOnceAndShowTheStoredOne)
{
    // Test data is taken from the installed fonts, so with none the test cannot run.
    const QStringList families = FontFamilies();
    if (families.isEmpty())
        GTEST_SKIP() << "no font installed";
    // C059 comes from two foundries where Ghostscript's fonts are installed.
    const QString family = families.contains(QStringLiteral("C059")) ? QStringLiteral("C059")
                                                                      : families.value(families.size() / 2);
    {
        TIniFile ini(IniPath());
        // One name is stored with a foundry tag and one without; both must be found.
        ini.WriteString("NamensListeFonts", "KapitaleFont", family.toStdString() + " [urw]");
        ini.WriteString("NamensListeFonts", "PersonenFont", family.toStdString());
    }
    Run(true, [&](TfrmSetUpColorForm& f) {
        for (const TFontSetting& font : FontSettings()) {
            SCOPED_TRACE(font.List);
            const QComboBox* list = f.FontList(font.List);
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
            // Each list must equal FontFamilies in content and order, so every family appears
            // once.
            EXPECT_EQ(items, families);
            // Matches a trailing " [tag]", for example " [urw]".
            EXPECT_EQ(items.filter(QRegularExpression(QStringLiteral(" \\[[^]]*\\]$"))), QStringList());
        }
        EXPECT_EQ(f.FontList("cbxNamensListenKapitaleFontName")->currentText(), family);
        EXPECT_EQ(f.FontList("cbxNamensListenPersonenFontName")->currentText(), family);
        // The sample panel takes the family without the tag.
        EXPECT_EQ(PanelFaceName(f.Panel("pnlNamensListenKapitale")), family);
        // What the user sees: the page and the opened list.
        f.pcSetUp->setCurrentWidget(f.Find<QWidget>("tshNameList"));
        f.resize(f.sizeHint());
        f.show();
        // Screenshots go to the working folder to be inspected by eye; only a successful save is
        // checked.
        EXPECT_TRUE(f.grab().save(QDir::currentPath() + "/options_font_lists.png"));
        QComboBox* list = f.FontList("cbxNamensListenKapitaleFontName");
        list->showPopup();
        // The open popup is its own window, so it is grabbed separately.
        EXPECT_TRUE(list->view()->window()->grab().save(QDir::currentPath() + "/options_font_list_open.png"));
        list->hidePopup();
        f.hide();
    });
    // OK writes the name back without the foundry tag.
    EXPECT_EQ(TIniFile(IniPath()).ReadString("NamensListeFonts", "KapitaleFont", ""), family.toStdString());
}

// The base font size is one control: the spin box, which also shows a size
// set by the "Standard" button; the edit behind it is not shown.
TEST_F(OptionsFormTest, BaseFontSizeIsOneControl)
{
    // Set before opening, so the spin box must show the stored 12.
    BasicFontSize = 12;
    Run(true, [](TfrmSetUpColorForm& f) {
        f.pcSetUp->setCurrentWidget(f.Find<QWidget>("tshMarkedII"));
        f.resize(f.sizeHint());
        f.show();
        EXPECT_FALSE(f.edtBasicFontSize->isVisible());
        EXPECT_TRUE(f.udoBasicFontSize->isVisible());
        EXPECT_EQ(f.udoBasicFontSize->value(), 12);
        // The spin box is not stretched beyond its preferred width.
        EXPECT_LE(f.udoBasicFontSize->width(), f.udoBasicFontSize->sizeHint().width());
        f.Button("btnCaptionsAndExportsDefault")->click();
        EXPECT_EQ(f.udoBasicFontSize->value(), 10);
        f.udoBasicFontSize->setValue(13);
        // The hidden edit follows the spin box, and OK then stores 13.
        EXPECT_EQ(f.edtBasicFontSize->text(), "13");
        f.hide();
    });
    EXPECT_EQ(BasicFontSize, 13);
}

// The dialog with every page fits a screen 1,280 pixels wide.
TEST_F(OptionsFormTest, FitsAScreenOf1280Pixels)
{
    Run(false, [](TfrmSetUpColorForm& f) {
        // Both the preferred and the least width must fit 1280.
        EXPECT_LE(f.sizeHint().width(), 1280);
        EXPECT_LE(f.minimumSizeHint().width(), 1280);
        // Each page's least width must stay at most 1240.
        for (int i = 0; i < f.pcSetUp->count(); ++i)
            EXPECT_LE(f.pcSetUp->widget(i)->minimumSizeHint().width(), 1240)
                << f.pcSetUp->widget(i)->objectName().toStdString();
    });
}

// Every label of every page shows its whole text, at the dialog's own size
// and at the smallest it can be made: none is cut at its bottom or side.
TEST_F(OptionsFormTest, EveryLabelShowsItsWholeText)
{
    Run(false, [](TfrmSetUpColorForm& f) {
        f.show();
        // Checked at the preferred size, then at the least size.
        for (const QSize size : {f.sizeHint(), f.minimumSizeHint()}) {
            f.resize(size);
            for (int i = 0; i < f.pcSetUp->count(); ++i) {
                f.pcSetUp->setCurrentIndex(i);
                // Lets the newly shown page finish its layout before geometry is read.
                QCoreApplication::processEvents();
                QWidget* page = f.pcSetUp->widget(i);
                for (const QLabel* label : page->findChildren<QLabel*>()) {
                    // Hidden and empty labels cannot be cut, so they are skipped.
                    if (!label->isVisibleTo(page) || label->text().isEmpty())
                        continue;
                    const std::string where = page->objectName().toStdString() + " " +
                                              label->objectName().toStdString() + " at " +
                                              std::to_string(size.width()) + "x" + std::to_string(size.height());
                    if (label->wordWrap()) {
                        // A wrapped label must be at least as high as its text needs at its
                        // current width.
                        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << where;
                    }
                    EXPECT_GE(label->width(), label->minimumSizeHint().width()) << where;
                    EXPECT_GE(label->height(), label->minimumSizeHint().height()) << where;
                }
            }
        }
        f.pcSetUp->setCurrentIndex(0);
        f.hide();
    });
}

// Every control of a page stands whole and apart: texts are not cut, no
// control lies over another, and each lies inside the page's content, which
// scrolls where the page is lower. Returns what is wrong, one line each.
std::vector<std::string> PageFaults(QWidget* page, const std::string& where)
{
    std::vector<std::string> faults;
    // The first scroll area below the page is taken. Without one, or without content in it, the
    // page gives this single fault.
    auto* area = page->findChild<QScrollArea*>();
    if (!area || !area->widget())
        return {where + ": no scrolling content"};
    QWidget* content = area->widget();
    std::vector<QWidget*> controls;
    // Only direct children that would be visible are checked, so controls nested in panels are
    // judged only through their parent.
    for (QWidget* w : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(content))
            controls.push_back(w);
    auto name = [](const QWidget* w) { return w->objectName().toStdString(); };
    for (QWidget* w : controls) {
        // Geometry is in the content's coordinates, so containment is tested against
        // content->rect().
        if (!content->rect().contains(w->geometry()))
            faults.push_back(where + ": " + name(w) + " lies outside the page's content");
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            // Wrapped labels are checked by height for their width; unwrapped labels by width
            // against their size hint.
            if (label->wordWrap() ? label->height() < label->heightForWidth(label->width())
                                  : label->width() < label->sizeHint().width())
                faults.push_back(where + ": label " + name(w) + " is cut");
        }
        // A push button's text needs its width and the button's margins (the
        // style's least width of a button is no part of it); a check box's
        // text needs the box beside it as well.
        if (auto* button = qobject_cast<QPushButton*>(w); button && !button->text().isEmpty()) {
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            // For example, 80 pixels of text with a 6-pixel margin needs a button at least 92
            // pixels wide.
            if (button->width() < button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin)
                faults.push_back(where + ": " + name(w) + " is cut");
        } else if (auto* box = qobject_cast<QCheckBox*>(w); box && box->width() < box->minimumSizeHint().width()) {
            faults.push_back(where + ": " + name(w) + " is cut");
        }
    }
    // Each pair is compared once. Controls that only share an edge do not intersect and pass.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                faults.push_back(where + ": " + name(controls[i]) + " lies over " + name(controls[j]));
    return faults;
}

// The dialog fits a screen of 1,024 x 768 with room for its frame, its pages
// scrolling where they are taller; OK and Abbruch stay inside the dialog.
// At its smallest and at the size it opens with on a small and on a larger
// screen, every page shows each control whole and apart. On the larger
// screen the Vorfahrenliste keeps its switches beside its samples; on the
// small one they go below. The dialog's font is the one the test command
// installs, so that the widths do not depend on the machine's fonts.
TEST_F(OptionsFormTest, TheDialogFitsASmallScreen)
{
    // The widths below are measured with this font, so the test is skipped without it.
    if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
        GTEST_SKIP() << "the font DejaVu Sans (fonts-dejavu-core) is not installed";
    form->setFont(QFont(QStringLiteral("DejaVu Sans")));
    const struct {
        QRect Screen;
        bool SwitchesBeside;
    } screens[] = {{QRect(0, 0, 1024, 768), false}, {QRect(0, 0, 1280, 1024), true}};
    for (const auto& screen : screens) {
        // A fake screen area for each case, cleared after the loop so later tests see the real
        // screen.
        SetAvailableScreenAreaOverride(screen.Screen);
        const std::string at = std::to_string(screen.Screen.width()) + "x" + std::to_string(screen.Screen.height());
        Run(false, [&](TfrmSetUpColorForm& f) {
            // The default base font size of 10 sets the dialog's point size.
            EXPECT_EQ(f.font().pointSize(), 10);
            // The least size is the larger of the layout's minimum hint and any fixed minimum.
            const QSize least = f.minimumSizeHint().expandedTo(f.minimumSize());
            EXPECT_LE(least.width(), 1000);
            EXPECT_LE(least.height(), 730);
            // The size it opens with lies inside the screen.
            EXPECT_LE(f.width(), screen.Screen.width()) << at;
            EXPECT_LE(f.height(), screen.Screen.height()) << at;
            // Scroll buttons and no eliding keep each tab title whole when the tabs do not fit.
            EXPECT_TRUE(f.pcSetUp->usesScrollButtons());
            EXPECT_EQ(f.pcSetUp->elideMode(), Qt::ElideNone);

            f.show();
            // Checked first at the size the dialog opened with, then at its least size.
            for (const QSize size : {f.size(), least}) {
                f.resize(size);
                const std::string where = at + " at " + std::to_string(f.width()) + "x" + std::to_string(f.height());
                for (int i = 0; i < f.pcSetUp->count(); ++i) {
                    f.pcSetUp->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    for (const std::string& fault :
                         PageFaults(f.pcSetUp->widget(i), where + " " + f.pcSetUp->widget(i)->objectName().toStdString()))
                        ADD_FAILURE() << fault;
                }
                for (QPushButton* button : {f.btnOK, f.btnCancel}) {
                    EXPECT_TRUE(f.rect().contains(button->geometry())) << where;
                    // OK and Abbruch must stay inside the dialog and not fall below their least
                    // width.
                    EXPECT_GE(button->width(), button->minimumSizeHint().width()) << where;
                }
            }
            // The size the dialog would open with on this screen, so the switch placement is
            // judged as the user sees it.
            f.resize(FittingWindowSize(&f, screen.Screen));
            f.pcSetUp->setCurrentWidget(f.Find<QWidget>("tshAhnenliste"));
            QCoreApplication::processEvents();
            const QRect sample = f.Panel("pnlAhnenListeCaption")->geometry();
            const QRect box = f.Box("cbxAskForKekNum")->geometry();
            // "Beside" means the box starts right of the sample; "below" means it starts under it.
            EXPECT_EQ(box.left() > sample.right(), screen.SwitchesBeside) << at;
            EXPECT_EQ(box.top() > sample.bottom(), !screen.SwitchesBeside) << at;
            f.pcSetUp->setCurrentIndex(0);
            f.hide();
        });
    }
    SetAvailableScreenAreaOverride(QRect());
}

// A base font size changed while the dialog is open lays every page out
// anew at the larger font: nothing is cut and nothing lies over another.
TEST_F(OptionsFormTest, ALargerBaseFontKeepsEveryControlWhole)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
        GTEST_SKIP() << "the font DejaVu Sans (fonts-dejavu-core) is not installed";
    form->setFont(QFont(QStringLiteral("DejaVu Sans")));
    SetAvailableScreenAreaOverride(QRect(0, 0, 1024, 768));
    Run(false, [](TfrmSetUpColorForm& f) {
        f.show();
        QCoreApplication::processEvents();
        f.pcSetUp->setCurrentWidget(f.Find<QWidget>("tshMarkedII"));
        // Changing the spin box applies the new size to the dialog at once, before OK.
        f.udoBasicFontSize->setValue(12);
        EXPECT_EQ(f.font().pointSize(), 12);
        // Every page is laid out again at 12 pt and checked as on the small screen.
        for (int i = 0; i < f.pcSetUp->count(); ++i) {
            f.pcSetUp->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const std::string& fault :
                 PageFaults(f.pcSetUp->widget(i), "12 pt " + f.pcSetUp->widget(i)->objectName().toStdString()))
                ADD_FAILURE() << fault;
        }
        f.hide();
    });
    SetAvailableScreenAreaOverride(QRect());
}

TEST_F(OptionsFormTest, PageScreenshots)
{
    Run(false, [](TfrmSetUpColorForm& f) {
        // At the preferred size, each page is saved as options_<objectName>.png in the working
        // folder.
        f.resize(f.sizeHint());
        for (int i = 0; i < f.pcSetUp->count(); ++i) {
            f.pcSetUp->setCurrentIndex(i);
            const QString name = f.pcSetUp->widget(i)->objectName();
            EXPECT_TRUE(f.grab().save(QDir::currentPath() + "/options_" + name + ".png"));
        }
        // Page 0 is shown again when the screenshots are done.
        f.pcSetUp->setCurrentIndex(0);
    });
}

} // namespace
} // namespace tavlo
