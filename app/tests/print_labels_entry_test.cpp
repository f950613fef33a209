// The label window as the running program reaches it: the tree window of
// the person sheet's "Nachkommenbaum" hands the grid of its tab to the
// label entry that the dialog group fills.
#include "app/dialog_windows.h"
#include "app/tests/app_test_support.h"
#include "app/tree_window_entries.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/string_grid_view.h"
#include "kernel/label_printing_entry.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "reports/books/print_labels_form.h"
#include "services/get_font_form.h"
#include "services/message_box_hook.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "views/person/person_sheet.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/stamm_baum_form.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace tavlo::testing {
namespace {

// Fixture that points settings and hooks at test values before each test and puts them back
// afterwards. It owns the tool bar that tree windows register their buttons on, and a guarded
// pointer to the person sheet.
class PrintLabelsEntry : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        // The application object is made before anything else because the tool bar and windows
        // below need one.
        EnsureApp();
        TBindingSpaceTest::SetUp();
        // These copies are restored in TearDown, so later tests see the settings unchanged.
        savedSettings = CoreSettings();
        savedBorders = BordersDir;
        // User system data goes to the test's temporary folder, which is also where the test
        // writes and reads back DEFAULTS.INI.
        CoreSettings().SysdataDir = sysdata.Path();
        CoreSettings().ProgramSysdataDir = TAVLO_SOURCE_DIR "/assets/Tavlo/Sysdata/";
        BordersDir = TAVLO_BINARY_DIR "/bin/Borders/";
        // The descendant-tree hook is saved before InstallTreeWindowHooks replaces it, so TearDown
        // can put the old one back.
        savedHook = PersonSheetHooks().DescendantTree;
        InstallTreeWindowHooks();
        bar = std::make_unique<QToolBar>();
        SetPersonSheetWindowBar(bar.get(), {});
        // Every message box gets the answer 1 without being shown, so no box can block the test.
        SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return 1; });
        // Running every creator of this dialog group is what fills PrintTreeLabelsEntry; the test
        // asserts that it is set.
        for (const auto& create : DialogWindowGroups()[11])
            create();
    }
    void TearDown() override
    {
        // Hooks are cleared first. Then the sheet and windows are destroyed and the global entries
        // are emptied. Pending events are settled before the tool bar and settings go.
        SetMessageBoxHook(nullptr);
        PrinterChoiceHook() = nullptr;
        SetPersonSheetWindowBar(nullptr, {});
        PersonSheetHooks().DescendantTree = savedHook;
        // A QPointer yields null once its sheet is gone, and deleting null does nothing.
        delete sheet.data();
        ApplicationWindows().DestroyAll();
        frmGetFontForm = nullptr;
        PrintTreeLabelsEntry() = nullptr;
        SettleEvents();
        bar.reset();
        BordersDir = savedBorders;
        CoreSettings() = savedSettings;
        // KennedyTree sets the orientation, so it is set back to 1 here.
        StammBaumGridOrientation = 1;
        TBindingSpaceTest::TearDown();
    }
    TfrmStammBaumForm* TreeInBar()
    {
        // qobject_cast gives null on a type mismatch, so other actions and windows are skipped.
        // The first tree window found is returned.
        for (QAction* action : bar->actions())
            if (auto* button = qobject_cast<TWindowBarButton*>(action))
                if (auto* form = qobject_cast<TfrmStammBaumForm*>(button->Window.data()))
                    return form;
        return nullptr;
    }
    // The descendant tree of Patrick Kennedy and Bridget Murphy.
    TfrmStammBaumForm* KennedyTree()
    {
        // Scans every person for Patrick KENNEDY. If several match, the last one wins, and patrick
        // stays 0 if none do.
        TStringObjectList persons;
        EXPECT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
        int32_t patrick = 0;
        for (const TStringObjectItem& person : persons) {
            TPersRec rec;
            if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
                patrick = person.Object;
        }
        // EXPECT rather than ASSERT, so a missing person still reaches ShowPersonSheet, which then
        // decides whether to return null.
        EXPECT_GT(patrick, 0);
        // The orientation is fixed before the sheet opens the tree.
        StammBaumGridOrientation = 1;
        if (!ShowPersonSheet(patrick, sheet))
            return nullptr;
        // The click opens the descendant tree through the installed hooks. Settling the events
        // lets its button appear on the bar, where TreeInBar finds it.
        sheet->btnTreeView->click();
        SettleEvents();
        return TreeInBar();
    }

    TempFolder sysdata;
    TCoreSettings savedSettings;
    std::string savedBorders;
    std::function<void(TfrmSingleNameForm&)> savedHook;
    std::unique_ptr<QToolBar> bar;
    QPointer<TfrmSingleNameForm> sheet;
};

TEST_F(PrintLabelsEntry, KennedyDescendantsOnDoubleFramedLabels)
{
    // The test is skipped, not failed, when the sample GEDCOM file cannot be imported.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyLabels"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    ASSERT_TRUE(PrintTreeLabelsEntry());
    TfrmStammBaumForm* tree = KennedyTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->ActiveGridView(), nullptr);
    // The grid of the tree's active tab is what the label entry receives.
    const TStringGrid& grid = *tree->ActiveGridView()->Grid();
    {
        // The frame and label template are preset in DEFAULTS.INI. The braces end the TIniFile
        // before the entry is called.
        TIniFile defaults(sysdata.File("DEFAULTS.INI"));
        defaults.WriteString("PrintLabels", "NiceBorder", "btnPrintItClientClientRightDoubleFrame");
        defaults.WriteString("PrintLabels", "Label", "A4 3x8 70x37");
    }
    const QString folder = QCoreApplication::applicationDirPath();
    std::size_t labels = 0;
    std::string firstLabel;
    // Runs when the label dialog opens modally. It records the label count and first preview cell,
    // saves pictures of three tabs, goes back to the print tab, prints one sheet and closes with
    // OK.
    WhenModalShown([&](QDialog* d) {
        auto* form = static_cast<TfrmPrintLabelsForm*>(d);
        labels = form->LabelTexts.size();
        firstLabel = form->PreviewGrid.Cells(0, 0);
        SettleEvents();
        EXPECT_TRUE(form->grab().save(folder + "/label_window_kennedy.png"));
        form->pctClient->setCurrentWidget(form->tabSetUp);
        SettleEvents();
        EXPECT_TRUE(form->grab().save(folder + "/label_window_kennedy_setup.png"));
        form->pctSetUpClient->setCurrentWidget(form->tabSetUpClientPrinter);
        SettleEvents();
        EXPECT_TRUE(form->grab().save(folder + "/label_window_kennedy_calibration.png"));
        form->pctSetUpClient->setCurrentWidget(form->tabSetUpClientLabels);
        form->pctClient->setCurrentWidget(form->tabPrintIt);
        SettleEvents();
        // One sheet through a real printer to PDF.
        PrinterChoiceHook() = [&](QWidget*, bool) -> std::unique_ptr<TPrinter> {
            struct TDevice {
                QPrinter Printer{QPrinter::HighResolution};
            };
            // TDevice is listed first because bases are built in declaration order. That way the
            // QPrinter exists before TQtPrinter is given a reference to it.
            struct TPdfPrinter : TDevice, TQtPrinter {
                TPdfPrinter() : TQtPrinter(Printer) {}
            };
            auto printer = std::make_unique<TPdfPrinter>();
            printer->Printer.setOutputFormat(QPrinter::PdfFormat);
            printer->Printer.setPageSize(QPageSize(QPageSize::A4));
            printer->Printer.setOutputFileName(folder + "/label_sheet_kennedy.pdf");
            return printer;
        };
        form->btnPrintItClientClientClientClientBottomPrintClick();
        ClickNamed(d, "btnBottomOK");
    });
    // With OK clicked inside the callback, the entry returns 1.
    EXPECT_EQ(PrintTreeLabelsEntry()(grid), 1);
    // The Kennedy descendants give more than ten labels.
    EXPECT_GT(labels, 10u);
    EXPECT_FALSE(firstLabel.empty());
    EXPECT_TRUE(std::filesystem::exists((folder + "/label_sheet_kennedy.pdf").toStdString()));
    // Rendered to a picture to look at, where the tool is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                  QStringLiteral("-singlefile"), folder + "/label_sheet_kennedy.pdf",
                                                  folder + "/label_sheet_kennedy"});
        // Waits up to 60000 ms for the render.
        EXPECT_TRUE(render.waitForFinished(60000));
        EXPECT_TRUE(std::filesystem::exists((folder + "/label_sheet_kennedy.png").toStdString()));
    }
    // The choice of frame and template is kept for the next time.
    const TIniFile defaults(sysdata.File("DEFAULTS.INI"));
    EXPECT_EQ(defaults.ReadString("PrintLabels", "NiceBorder", ""), "btnPrintItClientClientRightDoubleFrame");
    EXPECT_EQ(defaults.ReadString("PrintLabels", "Label", ""), "A4 3x8 70x37");
}

} // namespace
} // namespace tavlo::testing
