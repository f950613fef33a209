// The ancestor list in the running program: the person sheet's
// "Vorfahrenliste" opens it, and the window layout saves and reopens it.
#include "app/ancestor_list_entries.h"

#include "app/main_form.h"
#include "app/window_layout.h"
#include "core/ini_file.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/window_bar.h"
#include "kernel/result_grid_entries.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/lineage/tests/ancestor_list_test_support.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"
#include "core/tests/temp_folder.h"
#include "views/tree/stamm_baum_form.h"

#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include <gtest/gtest.h>

namespace tavlo::testing {
namespace {

// The fixture extends AncestorListTest. It saves the global window-layout kinds and person-sheet
// hooks, makes the shift-key query always report false, and installs the ancestor-list entries
// with a null argument. TearDown destroys all windows and settles events first, then restores the
// layout kinds, the hooks, the ancestor-list links and the shift-key query, so no test leaks its
// globals into the next.
class AncestorListEntries : public AncestorListTest {
protected:
    void SetUp() override
    {
        AncestorListTest::SetUp();
        savedKinds = WindowLayoutKinds();
        savedHooks = PersonSheetHooks();
        SetShiftKeyQuery([] { return false; });
        InstallAncestorListEntries(nullptr);
    }
    void TearDown() override
    {
        ApplicationWindows().DestroyAll();
        SettleEvents();
        WindowLayoutKinds() = savedKinds;
        PersonSheetHooks() = savedHooks;
        AncestorListLinks() = TAncestorListLinks();
        SetShiftKeyQuery({});
        AncestorListTest::TearDown();
    }
    // Gathers every open ancestor-list window. The tests count them to tell whether a click opened
    // a new window or reused the existing one.
    std::vector<TfrmAhnenListeForm*> Lists() const
    {
        std::vector<TfrmAhnenListeForm*> lists;
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* list = qobject_cast<TfrmAhnenListeForm*>(w))
                lists.push_back(list);
        return lists;
    }
    std::vector<TWindowLayoutKind> savedKinds;
    TPersonSheetHooks savedHooks;
};

TEST_F(AncestorListEntries, SheetButtonOpensTheListAndTheLayoutReopensIt)
{
    Use(KekuleSpace);
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_NE(ShowPersonSheet(Lonely, sheet), nullptr);
    ASSERT_TRUE(sheet->btnAhnenListe->isEnabled());
    sheet->btnAhnenListe->click();
    ASSERT_EQ(Lists().size(), 1u);
    TfrmAhnenListeForm* list = Lists().front();
    // A person without a family of their own gives a list started at that person, with no family
    // ids.
    EXPECT_EQ(list->Model().StartPersID, Lonely);
    EXPECT_TRUE(list->Model().FamIDs.empty());
    EXPECT_EQ(list->Model().Rows[1].Labels.front().Text, "Otto Allein");
    // Printing comes with the program's printer choice.
    EXPECT_TRUE(list->btnPrint->isEnabled());
    // The hidden text export reaches the program's result window.
    ASSERT_TRUE(list->btnExport->isEnabled());
    // The result-grid entry is replaced by a capturing lambda and restored right after the click.
    // The lambda captures by reference, so the export must call it synchronously, during the
    // click, for title and exportedRows to be set.
    const TResultGridEntries savedResults = ResultGridEntries();
    std::string title;
    int32_t exportedRows = 0;
    ResultGridEntries().ShowResultGrid = [&](const TStringGrid& grid, const std::string& t, bool) {
        title = t;
        exportedRows = grid.RowCount();
    };
    list->btnExport->click();
    ResultGridEntries() = savedResults;
    EXPECT_EQ(title, "Ansicht der Personen...");
    EXPECT_GT(exportedRows, 1);

    // Karl's sheet: his own family, Paul the proband; the list window is
    // reused.
    ASSERT_NE(ShowPersonSheet(Karl, sheet), nullptr);
    sheet->btnAhnenListe->click();
    // Still one window: the list pointer taken earlier stays valid and now shows Karl's sheet.
    ASSERT_EQ(Lists().size(), 1u);
    EXPECT_EQ(list->Model().FamIDs, TIntArray{PaulFamily});
    // In Kekule numbering, number 2 is the proband's father, so Karl stands in row "2" under Paul.
    ASSERT_NE(PersonRowOf(list->Model(), "2"), nullptr);
    EXPECT_EQ(PersonRowOf(list->Model(), "2")->Labels[1].Text, "Karl Meier");

    // "Vorfahrenbaum": the ancestor tree of the list's family, in one window
    // that a second click reuses.
    ASSERT_TRUE(list->btnTreeView->isEnabled());
    list->btnTreeView->click();
    SettleEvents();
    // The lambda collects the ancestor-tree windows afresh on each call, so the count before and
    // after the second click can be compared.
    const auto trees = [] {
        std::vector<TfrmVorfahrenbaumForm*> found;
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* tree = qobject_cast<TfrmVorfahrenbaumForm*>(w))
                found.push_back(tree);
        return found;
    };
    ASSERT_EQ(trees().size(), 1u);
    TfrmVorfahrenbaumForm* tree = trees().front();
    ASSERT_FALSE(tree->Model().Tabs.empty());
    EXPECT_GT(tree->Model().Tabs.front()->Tree.Count(), 1);
    list->btnTreeView->click();
    SettleEvents();
    EXPECT_EQ(trees().size(), 1u);
    // The same pointer after the second click shows the tree window was reused, not recreated.
    EXPECT_EQ(trees().front(), tree);

    TWindowLayoutKind* kind = FindWindowLayoutKind("AhnenListe");
    ASSERT_TRUE(kind->Report && kind->Reopen);
    TWindowState state;
    // Report writes the list's state into the TWindowState that Reopen later rebuilds the window
    // from.
    kind->Report(list, state);
    EXPECT_EQ(state.Ids, TIntArray{PaulFamily});
    EXPECT_EQ(state.PersId, Karl);
    EXPECT_EQ(state.StartKekNum, 1);
    EXPECT_EQ(state.MaxGen, 129 + 1);
    EXPECT_EQ(state.MinGen, 0);
    // The bounds are set before Reopen so that the geometry check below proves Reopen applies
    // them.
    state.Bounds = QRect(30, 40, 900, 500);
    QWidget* reopened = kind->Reopen(state);
    ASSERT_NE(reopened, nullptr);
    auto* again = qobject_cast<TfrmAhnenListeForm*>(reopened);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, list);
    // A new window with rows identical to the old one's: the saved state alone is enough to
    // rebuild the list.
    EXPECT_EQ(RowLines(again->Model()), RowLines(list->Model()));
    EXPECT_EQ(again->geometry(), state.Bounds);
}

} // namespace
} // namespace tavlo::testing

namespace tavlo::testing {
namespace {

// Saved with the open windows into <space>_FORMS.INI and reopened from it by
// the main window: the same list, built without a family.
TEST_F(AncestorListEntries, FamilyBookAndHtmlBookComeWithThePersonSheet)
{
    // The fixture does not restore PersonListLinks, so this test saves them here and puts them
    // back at its end.
    const TPersonListLinks savedLinks = PersonListLinks();
    UsePersonSheetClass<TfrmSingleNameForm>();
    Use(KekuleSpace);
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_NE(ShowPersonSheet(Karl, sheet), nullptr);
    sheet->btnAhnenListe->click();
    ASSERT_EQ(Lists().size(), 1u);
    EXPECT_TRUE(Lists().front()->btnPrintFamBook->isEnabled());
    EXPECT_TRUE(Lists().front()->btnExportHTML->isEnabled());
    // The family book's pages are the sheet's numbered pictures.
    TempFolder media;
    std::vector<std::string> log;
    ASSERT_TRUE(AncestorListLinks().PrintNumberedSheet);
    // Printing the numbered sheet must report success and leave the named file in the temporary
    // folder.
    EXPECT_TRUE(AncestorListLinks().PrintNumberedSheet(sheet, log, media.File("000001 Karl_Meier.tvf")));
    EXPECT_TRUE(std::filesystem::exists(media.File("000001 Karl_Meier.tvf")));
    PersonListLinks() = savedLinks;
}

TEST_F(AncestorListEntries, LayoutFileReopensTheSameList)
{
    Use(KekuleSpace);
    // The main window is needed because SaveWindowLayout and RestoreWindowLayout are its methods.
    CreateForm<TfrmMainForm>(frmMainForm);
    QPointer<TfrmMainForm> main = frmMainForm;
    ASSERT_TRUE(main);
    // TimMarkButtonForWindow is stopped so that its timeouts do not run during the test's event
    // settling.
    main->TimMarkButtonForWindow->stop();
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_NE(ShowPersonSheet(Paul, sheet), nullptr);
    ViewAhnenListeShowChildGen = true;
    sheet->btnAhnenListe->click();
    ASSERT_EQ(Lists().size(), 1u);
    const std::vector<std::string> rows = RowLines(Lists().front()->Model());
    EXPECT_TRUE(Lists().front()->Model().FamIDs.empty());
    {
        TIniFile ini(WindowLayoutFileName());
        ini.EraseSection("FORMCOMMON");
        ini.WriteString("FORMCOMMON", "SaveAll", "TRUE");
    }
    main->SaveWindowLayout();
    const TIniFile saved(WindowLayoutFileName());
    bool found = false;
    // Only the section's suffix is fixed, so every section name is checked for it.
    for (const std::string& section : saved.ReadSections())
        if (section.ends_with("AhnenListeCOM")) {
            found = true;
            EXPECT_EQ(saved.ReadInteger(section, "PERS", 0), Paul);
            EXPECT_EQ(saved.ReadInteger(section, "MaxGen", 0), 129 + 2);
        }
    EXPECT_TRUE(found);
    // Deleting both the list and the sheet leaves nothing to reuse, so RestoreWindowLayout has to
    // build the list from the file alone.
    delete Lists().front();
    delete sheet.data();
    SettleEvents();
    ASSERT_TRUE(Lists().empty());
    main->RestoreWindowLayout();
    SettleEvents();
    ASSERT_EQ(Lists().size(), 1u);
    EXPECT_EQ(RowLines(Lists().front()->Model()), rows);
}

} // namespace
} // namespace tavlo::testing
