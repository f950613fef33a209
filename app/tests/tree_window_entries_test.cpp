// The tree windows as the running program reaches them: the person sheet's
// "Nachkommenbaum" and the saved window layout.
#include "app/tests/app_test_support.h"
#include "app/tree_window_entries.h"
#include "app/window_layout.h"
#include "core/core_settings.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "services/tests/binding_space_fixture.h"
#include "services/var_const_type.h"
#include "views/person/person_sheet.h"
#include "services/message_box_hook.h"
#include "services/tests/dialog_test_support.h"
#include "views/lineage/generation_dialogs.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/stamm_baum_form.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

namespace tavlo::testing {
namespace {

// Each test runs over a temporary Sysdata folder, with the sheet's tree hooks saved and restored
// and window buttons gathered on a private tool bar.
class TreeWindowEntries : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        EnsureApp();
        TBindingSpaceTest::SetUp();
        savedSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = sysdata.Path();
        // Both sheet hooks are saved before InstallTreeWindowHooks and restored in TearDown, so
        // the next test sees them as they were.
        savedHook = PersonSheetHooks().DescendantTree;
        savedClanHook = PersonSheetHooks().ClanTree;
        InstallTreeWindowHooks();
        bar = std::make_unique<QToolBar>();
        // Windows opened from the sheet get their buttons on this bar, which TreeInBar and the
        // count in the first test search.
        SetPersonSheetWindowBar(bar.get(), {});
    }
    void TearDown() override
    {
        // Tests may install a box hook of their own; it is cleared here before the windows it
        // records from are destroyed.
        SetMessageBoxHook(nullptr);
        SetPersonSheetWindowBar(nullptr, {});
        PersonSheetHooks().DescendantTree = savedHook;
        PersonSheetHooks().ClanTree = savedClanHook;
        // Null if the sheet has closed already, and deleting null does nothing.
        delete sheet.data();
        ApplicationWindows().DestroyAll();
        // Events are settled so deferred deletions finish before the bar is freed.
        SettleEvents();
        bar.reset();
        CoreSettings().SysdataDir = savedSysdata;
        // All three global orientations go back to 1 for the next test.
        StammBaumGridOrientation = SippeGridOrientation = AhnenListeGridOrientation = 1;
        TBindingSpaceTest::TearDown();
    }
    // Returns the first bar button's window that is a tree form, or null when there is none.
    TfrmStammBaumForm* TreeInBar()
    {
        for (QAction* action : bar->actions())
            if (auto* button = qobject_cast<TWindowBarButton*>(action))
                if (auto* form = qobject_cast<TfrmStammBaumForm*>(button->Window.data()))
                    return form;
        return nullptr;
    }

    TempFolder sysdata;
    std::string savedSysdata;
    std::function<void(TfrmSingleNameForm&)> savedHook;
    std::function<void(TfrmSingleNameForm&, int32_t, int32_t)> savedClanHook;
    std::unique_ptr<QToolBar> bar;
    QPointer<TfrmSingleNameForm> sheet;
};

TEST_F(TreeWindowEntries, TheSheetsDescendantTreeButtonOpensTheWindow)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    // The last matching person wins; 0 means no Patrick KENNEDY was imported.
    int32_t patrick = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
            patrick = person.Object;
    }
    ASSERT_GT(patrick, 0);
    // The global orientation is set before the window opens, since its first tab takes it (checked
    // below).
    StammBaumGridOrientation = 1;
    ASSERT_TRUE(ShowPersonSheet(patrick, sheet));
    ASSERT_TRUE(sheet->btnTreeView->isEnabled());
    sheet->btnTreeView->click();
    SettleEvents();
    TfrmStammBaumForm* form = TreeInBar();
    ASSERT_NE(form, nullptr);
    // The window is reached as the common tree form; its exact class name shows it is the
    // descendant variant.
    EXPECT_EQ(form->ExactClassName(), "TfrmNachkommenBaumForm");
    ASSERT_EQ(form->pctClient->count(), 1);
    // The tab caption names the start couple with their years.
    EXPECT_EQ(form->pctClient->tabText(0), "Patrick KENNEDY 1823 - 1858 / Bridget MURPHY 1821 - 1888");
    EXPECT_EQ(form->Model().Tabs[0]->Orientation, 1);
    EXPECT_TRUE(form->PersName().startsWith("Nachkommenbaum "));
    // A second press brings the same window back.
    sheet->btnTreeView->click();
    SettleEvents();
    // Each bar button whose window is a tree form counts once; a count of 1 shows the second press
    // reused the window rather than adding another.
    int32_t trees = 0;
    for (QAction* action : bar->actions())
        if (auto* button = qobject_cast<TWindowBarButton*>(action))
            trees += qobject_cast<TfrmStammBaumForm*>(button->Window.data()) != nullptr;
    EXPECT_EQ(trees, 1);
}

TEST_F(TreeWindowEntries, TheSheetsFamilyViewButtonOpensTheClanTree)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    // The John Fitzgerald Kennedy married to Jacqueline Bouvier (his son
    // bears the same names).
    int32_t john = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (!binding.GetPersByID(person.Object, rec) || rec.GivenNames != "John Fitzgerald" ||
            rec.Surname != "KENNEDY")
            continue;
        TStringObjectList fams;
        binding.GetFamIdsByPersId(person.Object, fams, true, false, false);
        for (int32_t f = 0; f < fams.Count(); ++f) {
            TStringObjectList members;
            binding.GetPersIdsByFamId(std::stoi(fams.Strings(f)), members, false);
            TPersRec wife;
            if (members.Count() > 1 && binding.GetPersByID(std::stoi(members.Strings(1)), wife) &&
                wife.Surname == "BOUVIER")
                john = person.Object;
        }
    }
    ASSERT_GT(john, 0);
    // A local generations dialog is published through the global pointer and cleared again before
    // it goes out of scope at the end of the test.
    TfrmGetGenerationsForm dialog;
    frmGetGenerationsForm = &dialog;
    SippeGridOrientation = 1;
    ASSERT_TRUE(ShowPersonSheet(john, sheet));
    ASSERT_TRUE(sheet->btnFamilyView->isEnabled());
    std::vector<std::string> messages;
    // Boxes are recorded and answered with 1; the test expects none to appear at all.
    SetMessageBoxHook([&messages](TMessageBoxRequest& r) -> std::optional<int> {
        messages.push_back(r.Text);
        return 1;
    });
    bool asked = false;
    // Answers the generations dialog: forward 3, backward 2, then OK; asked shows it really
    // opened.
    WhenModalShown([&asked](QDialog* d) {
        asked = true;
        // The first list asks the generations before, the second those after.
        d->findChild<QComboBox*>("cbxClientClientForward")->setCurrentText("3");
        d->findChild<QComboBox*>("cbxClientClientBackWard")->setCurrentText("2");
        ClickNamed(d, "OK");
    });
    sheet->btnFamilyView->click();
    SettleEvents();
    // The global must not outlive the stack dialog it points to.
    frmGetGenerationsForm = nullptr;
    EXPECT_TRUE(asked);
    // The clan window built for John (a clan window left open elsewhere is
    // reused by the sheet and stands in another bar).
    TfrmStammBaumForm* form = nullptr;
    // All top-level widgets are searched, not only this test's bar; a match on class name and
    // start person is kept, the last one if there are several.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TfrmStammBaumForm*>(w))
            if (f->ExactClassName() == "TfrmSippenBaumForm" && f->Model().StartPerson == john)
                form = f;
    EXPECT_TRUE(messages.empty());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ExactClassName(), "TfrmSippenBaumForm");
    // The sheet shows John's family: one generation more before.
    EXPECT_EQ(form->Model().MaxGenAsc, 4);
    EXPECT_EQ(form->Model().MaxGenDes, 2);
    ASSERT_EQ(form->pctClient->count(), 1);
    const TTreeTab& tab = *form->Model().Tabs[0];
    bool filler = false;
    // rfind with position 0 tests only for the prefix, so a node whose text starts with "NN NN #"
    // sets the flag.
    for (TTreeNode* n = tab.Tree.GetFirstNode(); n; n = n->GetNext())
        filler = filler || n->Text().rfind("NN NN #", 0) == 0;
    EXPECT_TRUE(filler);
    // The start couple is the selected cell.
    const TStringGrid& grid = *tab.Grid;
    // Tree marks are stripped on both sides before the selected cell is compared with the start
    // text.
    EXPECT_EQ(WithoutTreeMarks(grid.Cells(grid.Col, grid.Row)), WithoutTreeMarks(form->Model().ClanStartText));
    EXPECT_NE(form->Model().ClanStartText.find("John Fitzgerald KENNEDY"), std::string::npos);

    // The window is shown at a fixed size and grabbed into a picture beside the test binary; save
    // returns false if writing fails.
    form->resize(1400, 900);
    form->show();
    SettleEvents();
    const QString file = QCoreApplication::applicationDirPath() + "/clan_tree_kennedy.png";
    EXPECT_TRUE(form->grab().save(file));
}

TEST_F(TreeWindowEntries, TheLayoutFileKeepsClanLimitsAndTurns)
{
    // Three persons: Hans Meier (I1) and Anna Adler as parents of Karl, all in family F1.
    Use("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @I3@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMC @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
    // The program's own layout entries are installed, so Reopen and Report below build real tree
    // windows.
    InstallTreeWindowLayoutEntries(nullptr);
    struct Case {
        const char* stem;
        bool descendants, ancestors, clan;
        int32_t asc, des;
    };
    // Only the clan row expects the saved limits of 3 and 2 back; the other two expect 0.
    const Case cases[] = {
        {"SippenBaum", false, false, true, 3, 2},
        {"NachkommenBaum", true, false, false, 0, 0},
        {"VorfahrenBaum", false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        TWindowLayoutKind* kind = FindWindowLayoutKind(c.stem);
        ASSERT_TRUE(kind && kind->Report && kind->Reopen);
        // One saved state for every kind: family id 4, person 1, orientation 3, limits 3/2 and
        // fixed bounds.
        TWindowState saved;
        saved.Ids = {4};
        saved.PersId = 1;
        saved.PersName = "Hans Meier";
        saved.GridOrientation = 3;
        saved.MaxGenAsc = 3;
        saved.MaxGenDes = 2;
        saved.Bounds = QRect(30, 40, 800, 500);
        QPointer<QWidget> window = kind->Reopen(saved);
        auto* form = qobject_cast<TfrmStammBaumForm*>(window.data());
        ASSERT_NE(form, nullptr);
        // Class names begin with "Tfrm", so the kind's word is found at index 4, e.g.
        // "TfrmSippenBaumForm".find("Sippen") is 4.
        EXPECT_EQ(form->ExactClassName().toStdString().find(c.clan ? "Sippen" : c.descendants ? "Nachkommen" : "Vorfahren"),
                  4u);
        TWindowState reported;
        kind->Report(form, reported);
        EXPECT_EQ(reported.Ids, TIntArray{4});
        EXPECT_EQ(reported.PersId, 1);
        EXPECT_EQ(reported.GridOrientation, 3);
        // Only a clan window keeps its limits.
        EXPECT_EQ(reported.MaxGenAsc, c.asc);
        EXPECT_EQ(reported.MaxGenDes, c.des);
        // Only the size is compared; the reported position is not checked.
        EXPECT_EQ(reported.Bounds.size(), QSize(800, 500));
        EXPECT_TRUE(reported.Rebuildable);
        // Closing and settling removes the window before the next case opens its own.
        form->close();
        SettleEvents();
    }
}

} // namespace
} // namespace tavlo::testing
