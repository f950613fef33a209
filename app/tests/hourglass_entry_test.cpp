// The person sheet's "Sanduhransicht" and "Schmuckansicht" as the running
// program reaches them: the main window and the dialog windows made as the
// start-up makes them, the sheet of Rose Fitzgerald of the Kennedy family,
// the hourglass of her family saved as BMP and as PDF and kept for a look.
#include "app/dialog_windows.h"
#include "app/main_form.h"
#include "app/options_form.h"
#include "app/tests/app_test_support.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/window_bar.h"
#include "editors/person/add_new_person_form.h"
#include "editors/person/add_person_form.h"
#include "editors/person/person_list_model.h"
#include "editors/person/person_pick_panel.h"
#include "editors/person/sel_person_form.h"
#include "platform/ui/desktop_actions.h"
#include "services/error_form.h"
#include "services/get_2ways_form.h"
#include "services/get_a_string_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/message_box_hook.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "tools/chart_tiles/chart_tiles.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/lineage/generation_dialogs.h"
#include "views/person/person_sheet.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/get_ornamental_settings_form.h"
#include "views/tree/hourglass_picture.h"
#include "views/tree/stamm_baum_form.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>

#include <gtest/gtest.h>

namespace tavlo::testing {
namespace {

// Each test starts from the main window and the dialog windows made as at start-up, with every
// folder and hook it touches pointed at temporary folders or recorders. TearDown puts each of them
// back.
class HourglassEntry : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        // The application must exist before the base fixture sets up the binding space and before
        // any widget is made.
        EnsureApp();
        TBindingSpaceTest::SetUp();
        // Each global folder is saved before it is redirected, so TearDown can restore the values
        // other tests expect.
        savedSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = sysdata.Path();
        savedPic = PicDir;
        savedHourGlass = HourGlassDir;
        savedMedia = MultiMediaDir;
        PicDir = pic.Path();
        HourGlassDir = hourglass.Path();
        MultiMediaDir = media.Path();
        // The chart code draws from tile pictures, so both tile sets must exist in the redirected
        // folders before any chart is made.
        ASSERT_TRUE(WriteChartTiles(pic.Path()));
        ASSERT_TRUE(WriteChartTiles(hourglass.Path(), nullptr, TChartTileSet::Hourglass));
        savedHooks = PersonSheetHooks();
        // The shift key always reads as not pressed, so no path that checks it takes its shift
        // branch.
        SetShiftKeyQuery([] { return false; });
        CreateForm<TfrmMainForm>(frmMainForm);
        // The main window's mark timer is stopped so it cannot fire while the test runs.
        frmMainForm->TimMarkButtonForWindow->stop();
        // The main window leaves the binding to the start-up.
        TavloImport = &binding;
        // Made only after TavloImport is set, in the order the start-up uses.
        CreateDialogWindows(nullptr);
        // As an opened data space does: the sheets' buttons in the main bar.
        SetPersonSheetWindowBar(frmMainForm->ToolBar, {});
        // Every message box is answered without being shown, and its text is recorded in boxes.
        // When bit 0 of the requested buttons is set the answer is 6, otherwise 1. The failed
        // assertion after the BMP read prints these texts.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            return (r.Buttons & 1u) ? 6 : 1;
        });
        // Opening a file records its local path in opened and reports success, so the test sees
        // which file the program tried to show.
        platform::SetOpenAddressHook([this](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdString());
            return true;
        });
    }
    void TearDown() override
    {
        // Hooks are removed first, so nothing torn down afterwards can reach the recorders of this
        // fixture.
        SetMessageBoxHook(nullptr);
        platform::SetOpenAddressHook(nullptr);
        SetPersonSheetWindowBar(nullptr, {});
        // sheet is a QPointer. If the sheet is already gone, data() is null and deleting it does
        // nothing.
        delete sheet.data();
        ApplicationWindows().DestroyAll();
        // Lets deferred deletions and pending events run before the global form pointers below are
        // cleared.
        SettleEvents();
        frmStammbaumProgressForm = nullptr;
        frmGet2WaysForm = nullptr;
        frmSelStringListItemForm = nullptr;
        frmErrorForm = nullptr;
        frmGetAStringForm = nullptr;
        frmGetFontForm = nullptr;
        frmGetUTF8Form = nullptr;
        frmSetUpColorForm = nullptr;
        frmAddPersonForm = nullptr;
        frmSelPersonForm = nullptr;
        frmAddNewPersonForm = nullptr;
        // Global registries the main window and the sheets fill are set back to their empty
        // default, and the person sheet hooks to the saved copy.
        MainMenuTargets() = TMainMenuTargets();
        PersonSheetHooks() = savedHooks;
        AncestorListLinks() = TAncestorListLinks();
        TreeChartHook() = nullptr;
        SetShiftKeyQuery({});
        MultiMediaDir = savedMedia;
        HourGlassDir = savedHourGlass;
        PicDir = savedPic;
        CoreSettings().SysdataDir = savedSysdata;
        // The three grid orientation globals may be changed by the chart code, so each is set back
        // to 1 for the next test.
        StammBaumGridOrientation = SippeGridOrientation = AhnenListeGridOrientation = 1;
        TBindingSpaceTest::TearDown();
    }

    // Picks the person in the selection dialog and presses its OK.
    static void PickIn(QDialog* dialog, int32_t persId)
    {
        // Fails through ASSERT_NE, which returns from this void helper, if the modal dialog is not
        // the person selection form.
        auto* form = qobject_cast<TfrmSelPersonForm*>(dialog);
        ASSERT_NE(form, nullptr);
        TPersonPickPanel& pick = *form->pnlClientClientClient;
        const std::vector<TPersonListEntry>& entries = pick.Model()->Entries();
        // Selects the row whose entry ID is the person; if several rows match, the last one stays
        // current. OK is pressed even when no row matched.
        for (std::size_t row = 0; row < entries.size(); ++row)
            if (entries[row].ID == persId)
                pick.lbxClientClient->setCurrentIndex(pick.Model()->index(static_cast<int>(row)));
        pick.btnClientClientSelectOK->click();
    }

    // The hourglass command as the user runs it from the sheet: 2
    // generations before and after, Rose herself, the chart settings' OK.
    void PressHourglass(int32_t rose)
    {
        // The handlers are nested because the dialogs open one after another, each inside the
        // previous one's modal loop. Every handler arms the next before closing its own dialog, so
        // the next dialog is caught when it opens.
        WhenModalShown([rose](QDialog* generations) {
            auto& dialog = *static_cast<TfrmGetGenerationsForm*>(generations);
            // Index 1 in both generation boxes is the choice the comment above calls 2
            // generations.
            dialog.cbxClientClientForward->setCurrentIndex(1);
            dialog.cbxClientClientBackWard->setCurrentIndex(1);
            WhenModalShown([rose](QDialog* pick) {
                WhenModalShown([](QDialog* settings) { ClickNamed(settings, "btnOK"); });
                // The settings handler is armed before PickIn presses OK, which opens the chart
                // settings dialog.
                PickIn(pick, rose);
            });
            ClickNamed(generations, "OK");
        });
        // Returns only after every nested modal dialog has been closed by its handler;
        // SettleEvents then runs what the command left queued.
        sheet->btnNiceViewEX->click();
        SettleEvents();
    }

    // Ancestor-list and tree windows among all application windows; the hourglass command is
    // expected to leave none of them open.
    std::vector<QWidget*> AuxiliaryWindows() const
    {
        std::vector<QWidget*> found;
        for (QWidget* w : ApplicationWindows().Windows())
            if (qobject_cast<TfrmAhnenListeForm*>(w) || qobject_cast<TfrmStammBaumForm*>(w))
                found.push_back(w);
        return found;
    }
    // Captions of window-bar buttons in the main toolbar that are bound to a window, in toolbar
    // order, to compare before and after a command.
    std::vector<QString> BarButtons() const
    {
        std::vector<QString> captions;
        for (QAction* action : frmMainForm->ToolBar->actions())
            if (auto* button = qobject_cast<TWindowBarButton*>(action); button && button->Window)
                captions.push_back(button->text());
        return captions;
    }

    // Program arguments held for the whole test.
    TProgramArguments args{{}};
    // Each TempFolder owns its own folder, and its Path() ends in a separator, since file names
    // are appended to it directly.
    TempFolder sysdata, pic, hourglass, media, out;
    std::string savedSysdata, savedPic, savedHourGlass, savedMedia;
    TPersonSheetHooks savedHooks;
    // Guarded pointer, set by ShowPersonSheet; it reads as null once the sheet is deleted
    // elsewhere.
    QPointer<TfrmSingleNameForm> sheet;
    std::vector<std::string> boxes;
    std::vector<std::string> opened;
};

TEST_F(HourglassEntry, RoseFitzgeraldsFamilyAsHourglassAndOrnament)
{
    // Imports the Kennedy sample into a data space of that name. The test is skipped when the
    // corpus is missing.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    // Looked up by given name and surname; a result above 0 means the person was found.
    const int32_t rose = PersonNamed(binding, "Rose", "FITZGERALD");
    ASSERT_GT(rose, 0);
    ASSERT_TRUE(ShowPersonSheet(rose, sheet));
    ASSERT_TRUE(sheet->btnNiceViewEX->isEnabled());
    ASSERT_TRUE(sheet->btnNiceView->isEnabled());
    // Captured so the hourglass runs can be checked to add no window-bar buttons of their own.
    const std::vector<QString> barBefore = BarButtons();
    sheet->resize(1100, 800);
    SettleEvents();
    EXPECT_TRUE(sheet->grab().save(QCoreApplication::applicationDirPath() + "/kennedy_rose_sheet.png"));

    const std::string bmp = out.Path() + "kennedy_sanduhr.bmp";
    // The chart output goes to the file named under FamilyTree/OutPutFile in DEFAULTS.INI of the
    // redirected system folder. Its extension decides between BMP here and PDF below.
    TIniFile(sysdata.Path() + "DEFAULTS.INI").WriteString("FamilyTree", "OutPutFile", bmp);
    PressHourglass(rose);
    const QImage joined(QString::fromStdString(bmp), "BMP");
    // A null image means the BMP was not written or cannot be read. The recorded message-box texts
    // are printed to show why.
    ASSERT_FALSE(joined.isNull()) << ::testing::PrintToString(boxes);
    // Exactly one open request, for the written file and nothing else.
    EXPECT_EQ(opened, std::vector<std::string>{bmp});
    // Joseph Patrick and Rose's start boxes lie on one another: the picture
    // is two halves less one tile row high.
    EXPECT_EQ((joined.height() + ChartTileHeight) % ChartTileHeight, 0);
    EXPECT_EQ(joined.width() % ChartTileWidth, 0);
    // The hourglass is written straight to the file, leaving no chart window open and no new bar
    // buttons.
    EXPECT_TRUE(AuxiliaryWindows().empty());
    EXPECT_EQ(BarButtons(), barBefore);
    EXPECT_EQ(PicDir, pic.Path());
    EXPECT_TRUE(joined.save(QCoreApplication::applicationDirPath() + "/kennedy_hourglass.png"));
    // The middle around the start box, at full size.
    const THourglassStartBoxes start = THourglassStartBoxes::FromCharts();
    // This equals the larger of AncestorLeft and DescendantLeft: with AncestorLeft 10 and
    // DescendantLeft 4 it is 4 + 6 = 10, and with 4 and 10 it is 0 + 10 = 10.
    const int startX = std::max(0, start.AncestorLeft - start.DescendantLeft) + start.DescendantLeft;
    // Seven tile columns, three on each side of the start column, over the full picture height.
    EXPECT_TRUE(joined.copy(startX - 3 * ChartTileWidth, 0, 7 * ChartTileWidth, joined.height())
                    .save(QCoreApplication::applicationDirPath() + "/kennedy_hourglass_middle.png"));

    // The same as PDF, rendered for a look where the renderer is installed.
    const std::string pdf = out.Path() + "kennedy_sanduhr.pdf";
    TIniFile(sysdata.Path() + "DEFAULTS.INI").WriteString("FamilyTree", "OutPutFile", pdf);
    // Cleared so the check below sees only the open request of the PDF run.
    opened.clear();
    PressHourglass(rose);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(pdf, bytes));
    // A PDF file begins with the bytes "%PDF-".
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(opened, std::vector<std::string>{pdf});
    EXPECT_TRUE(AuxiliaryWindows().empty());
    // findExecutable returns an empty string when pdftoppm is not on the path, and then the
    // rendering step is left out.
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!renderer.isEmpty()) {
        const QString target = QCoreApplication::applicationDirPath() + QStringLiteral("/kennedy_hourglass_pdf");
        // -r 20 renders at 20 dpi, and -singlefile writes target.png without a page-number suffix;
        // 0 is the renderer's success exit code.
        EXPECT_EQ(QProcess::execute(renderer, {"-png", "-r", "20", "-singlefile", QString::fromStdString(pdf), target}),
                  0);
        EXPECT_TRUE(QFile::exists(target + ".png"));
    }

    // "Schmuckansicht": Rose picked among her family, the ornamental
    // dialog opens for her.
    bool ornamental = false;
    // The pick handler arms the next one before choosing Rose, so the dialog opened by the pick's
    // OK is caught. It counts as ornamental only if it is the global ornamental settings form.
    WhenModalShown([&](QDialog* pick) {
        WhenModalShown([&](QDialog* dialog) {
            ornamental = dialog == frmGetOrnamentalSettingsForm.data();
            // Cancelling leaves the ornamental chart unmade; the test checks only which dialog
            // opens.
            ClickNamed(dialog, "btnCancel");
        });
        PickIn(pick, rose);
    });
    sheet->btnNiceView->click();
    SettleEvents();
    EXPECT_TRUE(ornamental);
}

} // namespace
} // namespace tavlo::testing
