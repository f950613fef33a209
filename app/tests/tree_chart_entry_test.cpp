// The drawn chart as the running program reaches it: the tree window that
// the person sheet's "Nachkommenbaum" opens, its chart button, the settings
// dialog and the PDF of a real family.
#include "app/tests/app_test_support.h"
#include "app/tree_window_entries.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "platform/ui/desktop_actions.h"
#include "services/message_box_hook.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "tools/chart_tiles/chart_tiles.h"
#include "views/person/person_sheet.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/stamm_baum_form.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tavlo::testing {
namespace {

class TreeChartEntry : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        EnsureApp();
        TBindingSpaceTest::SetUp();
        // The Sysdata folder is swapped for a temporary one, so the DEFAULTS.INI the test writes
        // lands there; TearDown puts the old path back.
        savedSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = sysdata.Path();
        // PicDir is pointed at a temporary folder and the chart tiles are written into it; a
        // failed write stops the test here, before any window is made.
        savedPic = PicDir;
        PicDir = pic.Path();
        ASSERT_TRUE(WriteChartTiles(pic.Path()));
        // The sheet's DescendantTree hook is saved before InstallTreeWindowHooks runs and put back
        // in TearDown, so later tests see the hook as it was.
        savedHook = PersonSheetHooks().DescendantTree;
        InstallTreeWindowHooks();
        // Windows opened from the sheet get their buttons on this tool bar, and TreeInBar finds
        // the tree window there.
        bar = std::make_unique<QToolBar>();
        SetPersonSheetWindowBar(bar.get(), {});
        // Boxes are recorded rather than shown, and get an answer at once: 6 when bit 0 of Buttons
        // is set, 1 otherwise (Buttons 3 gives 6, Buttons 2 gives 1).
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            return (r.Buttons & 1u) ? 6 : 1;
        });
        // Opening the finished chart records its local path instead of starting a viewer, and
        // reports success so the program carries on.
        platform::SetOpenAddressHook([this](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdString());
            return true;
        });
        // The settings dialog is published through the global pointer for the chart button to
        // find; the fixture owns it and frees it only after all windows are gone.
        settings = std::make_unique<TfrmGetFamilyTreeSettingsForm>();
        frmGetFamilyTreeSettingsForm = settings.get();
    }
    void TearDown() override
    {
        // The hooks go first, since their lambdas capture this fixture and must not fire while it
        // is torn down.
        SetMessageBoxHook(nullptr);
        platform::SetOpenAddressHook(nullptr);
        SetPersonSheetWindowBar(nullptr, {});
        PersonSheetHooks().DescendantTree = savedHook;
        TreeChartHook() = nullptr;
        // A QPointer whose sheet has already closed yields null, and deleting null does nothing.
        delete sheet.data();
        // Deferred deletions run while settling, before the settings dialog and tool bar they may
        // still refer to are freed.
        ApplicationWindows().DestroyAll();
        SettleEvents();
        settings.reset();
        bar.reset();
        PicDir = savedPic;
        CoreSettings().SysdataDir = savedSysdata;
        // All three global grid orientations go back to 1, the value the tests expect at the
        // start.
        StammBaumGridOrientation = SippeGridOrientation = AhnenListeGridOrientation = 1;
        TBindingSpaceTest::TearDown();
    }
    // Returns the first window-bar button whose window is a tree form, or null; qobject_cast skips
    // other actions and buttons of other windows.
    TfrmStammBaumForm* TreeInBar()
    {
        for (QAction* action : bar->actions())
            if (auto* button = qobject_cast<TWindowBarButton*>(action))
                if (auto* form = qobject_cast<TfrmStammBaumForm*>(button->Window.data()))
                    return form;
        return nullptr;
    }

    TempFolder sysdata;
    TempFolder pic;
    TempFolder out;
    std::string savedSysdata;
    std::string savedPic;
    std::function<void(TfrmSingleNameForm&)> savedHook;
    std::unique_ptr<QToolBar> bar;
    std::unique_ptr<TfrmGetFamilyTreeSettingsForm> settings;
    // Becomes null by itself when the sheet window is destroyed, so TearDown can delete it either
    // way.
    QPointer<TfrmSingleNameForm> sheet;
    std::vector<std::string> boxes;
    std::vector<std::string> opened;
};

TEST_F(TreeChartEntry, TheTreeWindowsChartButtonWritesThePdfOfTheKennedys)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    // If more than one person matches, the last id wins; 0 remains when none does.
    int32_t patrick = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
            patrick = person.Object;
    }
    ASSERT_GT(patrick, 0);
    const std::string file = out.Path() + "Kennedy.pdf";
    // The chart takes its output path from [FamilyTree] OutPutFile in DEFAULTS.INI, so the PDF
    // lands in the test's output folder.
    TIniFile(sysdata.Path() + "DEFAULTS.INI").WriteString("FamilyTree", "OutPutFile", file);
    ASSERT_TRUE(ShowPersonSheet(patrick, sheet));
    // The tree window is created through queued events, so they are settled before the bar is
    // searched.
    sheet->btnTreeView->click();
    SettleEvents();
    TfrmStammBaumForm* form = TreeInBar();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->btnNiceView->isEnabled());
    // The settings dialog is modal and would block the click, so its answer is registered first;
    // it presses OK with the defaults.
    WhenModalShown([this](QDialog*) { ClickNamed(settings.get(), "btnOK"); });
    form->btnNiceView->click();
    // A missing file reads as an empty string; substr(0, 4) then yields "" and the check fails
    // without throwing.
    std::ifstream in(file, std::ios::binary);
    const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(pdf.substr(0, 4), "%PDF");
    // Exactly one path is expected, the PDF just written.
    EXPECT_EQ(opened, std::vector<std::string>{file});
    EXPECT_EQ(form->Model().ActiveTabPtr()->Orientation, 1);

    // Rendered for a look, where the renderer is installed.
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Without pdftoppm the test ends here as passed.
    if (renderer.isEmpty())
        return;
    // With -singlefile, pdftoppm appends ".png" to this base name, which is the file checked
    // below; -r 40 renders at 40 dpi.
    const QString target = QCoreApplication::applicationDirPath() + QStringLiteral("/kennedy_chart");
    EXPECT_EQ(QProcess::execute(renderer, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                           QStringLiteral("-singlefile"), QString::fromStdString(file), target}),
              0);
    EXPECT_TRUE(QFile::exists(target + QStringLiteral(".png")));
}

} // namespace
} // namespace tavlo::testing
