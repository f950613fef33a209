/*
 * Drives the tree window (TfrmStammBaumForm and its descendant, ancestor and clan forms) through
 * gtest against the fixture's small family data and, where present, a GEDCOM corpus. It checks the
 * tabs, the copied toolbar buttons, the memos, accessibility, rebuild broadcasts, file-backed
 * lists, a failing build, placement and screenshots. TreeWindowTest loads TreeSpace before each
 * test. Open creates a form, calls FormCreate, wires the fixture's progress and trimming callback
 * into the form's model, and records the window so that TearDown can delete it. Settle pumps
 * posted messages and deferred deletes, so closes and broadcasts take effect before the assertions
 * read Model().Tabs or the widgets.
 */
#include "views/tree/tests/tree_test_support.h"

#include "core/file_io.h"
#include "core/ui/bit_btn.h"
#include "core/ui/find_dialog.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/child_windows.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/tree_view.h"
#include "core/ui/window_placement.h"
#include "kernel/active_window_selection.h"
#include "kernel/tree_list_files.h"
#include "services/link_to_tavlo_dll.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/stamm_baum_form.h"
#include "views/person/person_sheet.h"
#include "core/ui/application_windows.h"

#include <QToolBar>
#include <QScrollBar>
#include <QSplitter>
#include <QWheelEvent>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace tavlo::testing {
namespace {

// Person IDs as the tests use them; the tab titles below pair Hans with Anna and Karl with Eva.
constexpr int32_t Hans = 1, Anna = 2, Karl = 3, Eva = 4, Paul = 5, Kim = 6;
// Family IDs: MeierAdler is titled "Hans Meier / Anna Adler", MeierBerg "Karl Meier *1872 / Eva
// Berg".
constexpr int32_t MeierAdler = 11, MeierBerg = 12;

// Five rounds, because handling one event may post another, such as a posted rebuild that then
// closes or deletes a window.
void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        // processEvents does not deliver DeferredDelete events, so deleteLater'd windows are only
        // destroyed by this explicit send.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class TreeWindowTest : public TTreeModelTest {
protected:
    void SetUp() override
    {
        TTreeModelTest::SetUp();
        // Every test starts from the small family data; tests that call Use again replace it for
        // the rest of that test.
        Use(TreeSpace);
    }
    void TearDown() override
    {
        // A QPointer becomes null once its window is gone, for example after a failed build closed
        // it, so the delete is then a no-op.
        for (QPointer<TfrmStammBaumForm>& w : windows)
            delete w.data();
        // Runs the deferred deletes caused by destroying the windows before the base fixture tears
        // down the data they read.
        Settle();
        TTreeModelTest::TearDown();
    }
    // The descendant form is the default. FormCreate is called by hand before the model is
    // touched. Progress points at the fixture's recorder, so tests can check whether progress is
    // still shown.
    template <class TForm = TfrmNachkommenBaumForm>
    TfrmStammBaumForm* Open()
    {
        auto* form = new TForm;
        form->FormCreate(form);
        form->Model().Progress = &progress;
        form->Model().AskTrimming = model.AskTrimming;
        windows.push_back(form);
        return form;
    }
    // Every window opened by the test, deleted in TearDown unless it is already gone.
    std::vector<QPointer<TfrmStammBaumForm>> windows;
};

TEST_F(TreeWindowTest, OneTabPerStartFamilyOrTheEmptyPanel)
{
    TfrmStammBaumForm* form = Open();
    // The arguments are: the families, the person, three view flags (descendant, ancestor, clan,
    // as GetFormPlacement reports them back), a file name, the ancestor and descendant depths, and
    // the orientation. Two families give two tabs in the given order, and the first tab is
    // current.
    form->BuildTreeList({MeierAdler, MeierBerg}, Hans, true, false, false, "", 0, 0, 1);
    ASSERT_EQ(form->pctClient->count(), 2);
    EXPECT_EQ(form->pctClient->tabText(0), "Hans Meier / Anna Adler");
    EXPECT_EQ(form->pctClient->tabText(1), "Karl Meier *1872 / Eva Berg");
    EXPECT_EQ(form->pctClient->currentIndex(), 0);
    EXPECT_FALSE(form->pnlNoViewPossible->isVisible());
    for (int i = 0; i < 2; ++i) {
        // A root node's record names its family only; both partner fields stay 0 until something
        // fills them.
        const TPersIDFamIDRec* root = form->Model().Tabs[static_cast<std::size_t>(i)]->Tree.GetFirstNode()->Data();
        EXPECT_EQ(root->FamID, i == 0 ? MeierAdler : MeierBerg);
        EXPECT_EQ(root->FirstPartnerID, 0);
        EXPECT_EQ(root->SecondPartnerID, 0);
        // The orientation passed as the last argument to BuildTreeList is stored on each tab.
        EXPECT_EQ(form->Model().Tabs[static_cast<std::size_t>(i)]->Orientation, 1);
    }
    // The grid shows the laid-out tree; the selected cell is the root's.
    TStringGridView* grid = form->ActiveGridView();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->Grid(), form->Model().Tabs[0]->Grid.get());
    // A couple's grid cell joins the two partners with CR LF, and the build selects the root's
    // cell.
    EXPECT_EQ(grid->Grid()->Cells(grid->Grid()->Col, grid->Grid()->Row), "Hans Meier\r\nAnna Adler");
    EXPECT_FALSE(form->IsBuilding());
    EXPECT_TRUE(form->IsInteractive());

    // The person memo is filled from the selected cell once the build ends.
    EXPECT_FALSE(form->memBottomPerson->toPlainText().isEmpty());

    // A person without families: no tab, the panel says why, and the texts
    // below name nobody of the tree before.
    form->BuildTreeList({}, Paul, true, false, false, "", 0, 0, 1);
    EXPECT_EQ(form->pctClient->count(), 0);
    EXPECT_TRUE(form->pnlNoViewPossible->isVisible());
    EXPECT_EQ(form->pnlNoViewPossible->text(),
              "Zur gewählten Person oder Familie kann keine Baumansicht angezeigt werden.");
    // Each of the three memos is cleared, so none still describes a person of the previous tree.
    for (const QPlainTextEdit* memo : {form->memBottomPerson, form->memBottomParent, form->memBottomChilds})
        EXPECT_TRUE(memo->toPlainText().isEmpty()) << memo->objectName().toStdString();
}

TEST_F(TreeWindowTest, TabPanelsHoldCopiesOfTheTemplateButtons)
{
    TfrmStammBaumForm* form = Open();
    form->BuildTreeList({MeierAdler}, Hans, true, false, false, "", 0, 0, 1);
    // Each tab page carries its own copies of the form's template buttons.
    QWidget* page = form->pctClient->widget(0);
    struct Case {
        const char* name;
        const char* hint;
        bool enabled;
    };
    // The descendant view disables the list, label and fancy-view buttons; the other copies are
    // enabled.
    const Case cases[] = {
        {"btnOpenTreeView", "Gespeicherte Liste öffnen", true},
        {"btnBuildDescendantList", "Nachkommenliste erzeugen", false},
        {"btnTurnView", "Ansicht drehen", true},
        {"btnTopZoomIn", "Vergrössern", true},
        {"btnTopZoomOut", "Verkleinern", true},
        {"btnFindName", "Namen suchen", true},
        {"btnCopyGrid", "Ansicht kopieren", true},
        {"btnPrintLabel", "Angezeigte Personen auf Etiketten drucken", false},
        {"btnNiceView", "Ansicht als Schmuckansicht erstellen und ausdrucken", false},
        {"btnDoStammListeMale", "Stammliste der männlichen Nachfahren vom gewählten Probanden an erstellen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto copies = page->findChildren<TBitBtn*>(QString::fromLatin1(c.name));
        // Exactly one copy per name on a page; a copy made twice would fail here.
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(copies.front()->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(copies.front()->isEnabled(), c.enabled);
        EXPECT_FALSE(copies.front()->Glyph().isNull());
    }
    // The copy of the turn button turns the active tab.
    page->findChild<TBitBtn*>(QStringLiteral("btnTurnView"))->click();
    EXPECT_EQ(form->Model().Tabs[0]->Orientation, 2);
}

// What a screen reader learns of a tab: every picture button says its hint
// and has its place on the screen, and the selected cell is the framed one,
// also after a click on an empty cell (which the grid refuses).
TEST_F(TreeWindowTest, ScreenReadersHearTheButtonsAndTheFramedCell)
{
    // A screen that takes the window whole, so that every button lies on it.
    struct TWholeScreen {
        // Overrides the available screen area so the window's buttons lie on the screen; the
        // destructor restores the default even when an ASSERT leaves the test early.
        TWholeScreen() { SetAvailableScreenAreaOverride(QRect(0, 0, 1920, 1200)); }
        ~TWholeScreen() { SetAvailableScreenAreaOverride(QRect()); }
    } screen;
    TfrmStammBaumForm* form = Open();
    form->resize(1000, 700);
    form->show();
    form->BuildTreeList({MeierAdler, MeierBerg}, Hans, true, false, false, "", 0, 0, 1);
    // Each tab's copies, the tab shown.
    for (int tab = 1; tab >= 0; --tab) {
        SCOPED_TRACE(tab);
        form->pctClient->setCurrentIndex(tab);
        Settle();
        int shown = 0;
        for (TBitBtn* button : form->pctClient->widget(tab)->findChildren<TBitBtn*>()) {
            SCOPED_TRACE(button->objectName().toStdString());
            // Buttons hidden for this view type are not counted and need no accessible name.
            if (button->isHidden())
                continue;
            ++shown;
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(spoken, nullptr);
            EXPECT_FALSE(button->toolTip().isEmpty());
            EXPECT_EQ(spoken->text(QAccessible::Name), button->toolTip());
            EXPECT_FALSE(spoken->rect().isEmpty());
            // Each shown button's accessible rectangle must overlap the window's, i.e. it has a
            // real place on the screen.
            EXPECT_TRUE(spoken->rect().intersects(QAccessible::queryAccessibleInterface(form)->rect()));
        }
        // At least 20 visible buttons per tab, a floor for the copied set.
        EXPECT_GE(shown, 20);
    }

    TStringGridView* view = form->ActiveGridView();
    ASSERT_NE(view, nullptr);
    TStringGrid& grid = *view->Grid();
    // The build selected the root's cell, which has text.
    const int32_t col = grid.Col, row = grid.Row;
    ASSERT_FALSE(grid.Cells(col, row).empty());
    // The first empty cell of the grid.
    int32_t emptyCol = -1, emptyRow = -1;
    // The search starts past the fixed rows and columns and stops at the first empty cell in row
    // order.
    for (int32_t r = grid.FixedRows(); r < grid.RowCount() && emptyCol < 0; ++r)
        for (int32_t c = grid.FixedCols(); c < grid.ColCount() && emptyCol < 0; ++c)
            if (grid.Cells(c, r).empty()) {
                emptyCol = c;
                emptyRow = r;
            }
    ASSERT_GE(emptyCol, 0);
    // Model indices leave out the fixed rows and columns. For example, with one fixed row and one
    // fixed column, grid cell (3, 2) is model index row 1, column 2.
    const QModelIndex emptyIndex = view->model()->index(emptyRow - grid.FixedRows(), emptyCol - grid.FixedCols());
    view->scrollTo(emptyIndex);
    // Clicking an empty cell must not move the selection; the grid refuses it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(emptyIndex).center());
    Settle();
    EXPECT_EQ(grid.Col, col);
    EXPECT_EQ(grid.Row, row);
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(view)->tableInterface();
    ASSERT_NE(table, nullptr);
    const QList<QAccessibleInterface*> selected = table->selectedCells();
    // Exactly one accessible cell is selected, and it is the framed one, not the clicked empty
    // cell.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front()->tableCellInterface()->columnIndex(), col - grid.FixedCols());
    EXPECT_EQ(selected.front()->tableCellInterface()->rowIndex(), row - grid.FixedRows());
    EXPECT_TRUE(view->selectionModel()->isSelected(view->currentIndex()));
}

TEST_F(TreeWindowTest, TheAncestorViewSwapsLabelsAndColours)
{
    // TColor keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue, which QColor
    // gives as (0, 0, 255).
    TreeViewColors.ParentBack = 0x0000FF; // red
    TreeViewColors.ChildBack = 0xFF0000;  // blue
    TfrmStammBaumForm* form = Open<TfrmVorfahrenbaumForm>();
    form->BuildTreeList({MeierAdler}, Hans, false, true, false, "", 0, 0, 1);
    // In the ancestor view the two labels trade texts: the right label reads "Kinder :" where the
    // descendant view has "Eltern :".
    EXPECT_EQ(form->lblBottomClientRightClient->text(), "Kinder :");
    EXPECT_EQ(form->lblBottomClientClientClient->text(), "Eltern :");
    // The colours swap with the labels. The parent memo gets ChildBack (blue) and the child memo
    // gets ParentBack (red).
    EXPECT_EQ(form->memBottomParent->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(form->memBottomChilds->palette().color(QPalette::Base), QColor(255, 0, 0));
    QWidget* page = form->pctClient->widget(0);
    // Buttons that only make sense for descendants are hidden on the ancestor page, while the turn
    // button stays.
    for (const char* name : {"btnBuildDescendantList", "btnDoStammListeMale", "btnDoStammListeFeMale", "btnNiceViewList"})
        EXPECT_TRUE(page->findChild<TBitBtn*>(QString::fromLatin1(name))->isHidden()) << name;
    EXPECT_FALSE(page->findChild<TBitBtn*>(QStringLiteral("btnTurnView"))->isHidden());
    // A second build keeps the swap; the rebuild broadcast translates first.
    form->BuildTreeList({MeierAdler}, Hans, false, true, false, "", 0, 0, 1);
    EXPECT_EQ(form->lblBottomClientRightClient->text(), "Kinder :");
    PostWindowMessage(form, 0, RebuildWParam, RebuildLParam);
    Settle();
    EXPECT_EQ(form->lblBottomClientRightClient->text(), "Kinder :");
    // TreeViewColors is global, so it is reset for the later windows and tests.
    TreeViewColors = TTreeViewColors();

    TfrmStammBaumForm* desc = Open();
    desc->BuildTreeList({MeierAdler}, Hans, true, false, false, "", 0, 0, 1);
    // A descendant form keeps the unswapped label.
    EXPECT_EQ(desc->lblBottomClientRightClient->text(), "Eltern :");
}

TEST_F(TreeWindowTest, ActivationAndCloseKeepTheActiveListWindow)
{
    TfrmStammBaumForm* first = Open();
    TfrmStammBaumForm* second = Open();
    first->BuildTreeList({MeierAdler}, Hans, true, false, false, "", 0, 0, 1);
    second->BuildTreeList({MeierBerg}, Karl, true, false, false, "", 0, 0, 1);
    QEvent activate(QEvent::WindowActivate);
    // A WindowActivate event makes the form the active list window.
    QApplication::sendEvent(first, &activate);
    EXPECT_EQ(ActiveListForm.data(), first);
    QApplication::sendEvent(second, &activate);
    EXPECT_EQ(ActiveListForm.data(), second);
    // Closing a window that is not the active one leaves the active one and its recorded class
    // name alone.
    first->close();
    Settle();
    EXPECT_EQ(ActiveListForm.data(), second);
    EXPECT_EQ(ActiveListFormClass, "TfrmNachkommenBaumForm");
}

TEST_F(TreeWindowTest, SelectedPersonsOfTheActiveTab)
{
    TfrmStammBaumForm* form = Open();
    form->BuildTreeList({MeierAdler}, Hans, true, false, false, "", 0, 0, 1);
    // Root (Hans, Anna), Karl's family (Karl, Eva), Paul, Kim.
    TIntArray persons;
    // Couple nodes give both partners and person nodes give one, in the order of the tree's nodes.
    form->GetSelectedPersons(persons);
    EXPECT_EQ(persons, (TIntArray{Hans, Anna, Karl, Eva, Paul, Kim}));

    // A person twice is given twice; a family without wife gives 0.
    TTreeTab& tab = *form->Model().Tabs[0];
    // Appends nodes at top level. Paul's own node repeats him, and the Vogt family's record yields
    // 0 and then 9. The node with no record adds nothing.
    tab.Tree.AddChildObject(nullptr, "Paul", {0, Paul, 0, -1});
    tab.Tree.AddChildObject(nullptr, "Vogt", {9, 0, 15, -1});
    tab.Tree.AddChild(nullptr, "ohne Daten");
    form->GetSelectedPersons(persons);
    EXPECT_EQ(persons, (TIntArray{Hans, Anna, Karl, Eva, Paul, Kim, Paul, 0, 9}));

    // The selection service asks the window the user activated last.
    QEvent activate(QEvent::WindowActivate);
    // GetActiveWindowSelection asks the window activated last. Its result drops the repeated Paul
    // and the 0 that GetSelectedPersons returned.
    QApplication::sendEvent(form, &activate);
    TIntArray selection;
    GetActiveWindowSelection(selection);
    EXPECT_EQ(selection, (TIntArray{Hans, Anna, Karl, Eva, Paul, Kim, 9}));
}

TEST_F(TreeWindowTest, FamilyInformationOfACell)
{
    TfrmStammBaumForm* form = Open();
    // The first text starts non-empty to show that the call overwrites it.
    std::string first = "alt", couple;
    std::vector<std::string> children;
    // Two records, one per partner of the cell, which the call fills.
    TPersIDFamIDRecArray current(2);
    // Karl and Eva's couple: the couple text, Paul as the only child, Karl in the first record,
    // Eva in the second, and MeierBerg as the family of the first record.
    form->GetPersonFamilyInfo(first, children, couple, Karl, 0, current, Eva);
    EXPECT_EQ(first, "");
    EXPECT_EQ(couple, "Karl Meier *1872\r\nEva Berg");
    EXPECT_EQ(children, (std::vector<std::string>{"Paul Meier"}));
    EXPECT_EQ(current[0].FirstPartnerID, Karl);
    EXPECT_EQ(current[0].SecondPartnerID, 0);
    EXPECT_EQ(current[1].SecondPartnerID, Eva);
    EXPECT_EQ(current[0].FamID, MeierBerg);

    // Two families with the same partner: the last one's records, the
    // children of both.
    Use("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
        "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
        "0 @I3@ INDI\n1 NAME Erst /Meier/\n1 FAMC @F1@\n0 @I4@ INDI\n1 NAME Zweit /Meier/\n1 FAMC @F2@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1900\n"
        "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 MARR\n2 DATE 1910\n0 TRLR\n");
    children.clear();
    // Person IDs 1 and 2 are Hans and Anna of the new data. The children of both families are
    // listed, and both records carry the same family ID.
    form->GetPersonFamilyInfo(first, children, couple, 1, 0, current, 2);
    EXPECT_EQ(children, (std::vector<std::string>{"Erst Meier", "Zweit Meier"}));
    EXPECT_EQ(current[0].FamID, 6);
    EXPECT_EQ(current[1].FamID, 6);
    // Person 0 gives nothing.
    children.clear();
    // Person ID 0 has no families, so no children are added.
    form->GetPersonFamilyInfo(first, children, couple, 0, 0, current, 2);
    EXPECT_TRUE(children.empty());
}

TEST_F(TreeWindowTest, RebuildBroadcast)
{
    TfrmStammBaumForm* form = Open();
    form->BuildTreeList({MeierAdler}, Hans, true, false, false, "", 0, 0, 1);
    const int32_t count = form->Model().Tabs[0]->Tree.Count();
    // Other values are ignored.
    const TTreeTab* before = form->Model().Tabs[0].get();
    PostWindowMessage(form, 0, 1111, 9998);
    Settle();
    EXPECT_EQ(form->Model().Tabs[0].get(), before);

    // A child added since shows after the broadcast, the turn kept.
    form->ButtonDClick(nullptr);
    std::string text = TreeSpace;
    // Adds a new child after the first "1 CHIL @I6@" line and a matching INDI record before the
    // trailer, then reloads the data.
    const std::string f1 = "1 CHIL @I6@\n";
    text.insert(text.find(f1) + f1.size(), "1 CHIL @I11@\n");
    text.insert(text.find("0 TRLR"), "0 @I11@ INDI\n1 NAME Neu /Meier/\n1 FAMC @F1@\n");
    Use(text);
    PostWindowMessage(form, 0, RebuildWParam, RebuildLParam);
    Settle();
    ASSERT_EQ(form->Model().Tabs.size(), 1u);
    // The rebuild reads the changed data: one more node, same tab count, same orientation.
    EXPECT_EQ(form->Model().Tabs[0]->Tree.Count(), count + 1);
    EXPECT_EQ(form->Model().Tabs[0]->Orientation, 2);

    // A broadcast that arrives during a build is held and runs once after it.
    int32_t builds = 0;
    // Wraps the tab hook, keeping the original call. During the first build it posts two
    // broadcasts and pumps events while the build is still running.
    form->Model().OnTabAdded = [&builds, form, orig = form->Model().OnTabAdded](TTreeTab& tab) {
        ++builds;
        orig(tab);
        if (builds == 1) {
            PostWindowMessage(form, 0, RebuildWParam, RebuildLParam);
            PostWindowMessage(form, 0, RebuildWParam, RebuildLParam);
            Settle();
        }
    };
    form->BuildTreeList({MeierAdler}, Hans, true, false, false, "", 0, 0, 1);
    Settle();
    // The held broadcasts run as one rebuild after the build, not two and not during it: one
    // original build plus one rebuild.
    EXPECT_EQ(builds, 2);
}

TEST_F(TreeWindowTest, AFileWindowReadsItsFileAgain)
{
    // Builds one fixed-size list record. Byte 0 holds the text length, the text follows from byte
    // 1, and four 32-bit values sit at their offsets in native byte order. The text must be
    // shorter than 256 bytes and end before the level offset.
    const auto record = [](const std::string& text, int32_t level, int32_t woman, int32_t man, int32_t fam) {
        std::string r(TreeListRecordSize, '\0');
        r[0] = static_cast<char>(text.size());
        std::memcpy(&r[1], text.data(), text.size());
        std::memcpy(&r[TreeListLevelOffset], &level, 4);
        std::memcpy(&r[TreeListWomanOffset], &woman, 4);
        std::memcpy(&r[TreeListManOffset], &man, 4);
        std::memcpy(&r[TreeListFamilyOffset], &fam, 4);
        return r;
    };
    const std::string file = sysdata.File("Baum.tvs");
    // Two records: the root couple of family 11 at level 0, and Karl at level 1.
    ASSERT_TRUE(WriteFileAtomically(file, record("Hans / Anna", 0, 0, 0, 11) + record("Karl", 1, 0, 3, 0)));
    TfrmStammBaumForm* form = Open();
    // A non-empty file name makes the window read its tree from the file: two records give two
    // nodes.
    form->BuildTreeList({MeierAdler}, Hans, true, false, false, file, 0, 0, 1);
    ASSERT_EQ(form->Model().Tabs.size(), 1u);
    EXPECT_EQ(form->Model().Tabs[0]->Tree.Count(), 2);
    ASSERT_TRUE(WriteFileAtomically(file, record("Hans / Anna", 0, 0, 0, 11) + record("Karl", 1, 0, 3, 0) +
                                              record("Kim", 1, 0, 6, 0)));
    // A broadcast makes a file window read its file again, so the third record shows up; the tab
    // is titled with the file path.
    PostWindowMessage(form, 0, RebuildWParam, RebuildLParam);
    Settle();
    ASSERT_EQ(form->Model().Tabs.size(), 1u);
    EXPECT_EQ(form->Model().Tabs[0]->Tree.Count(), 3);
    EXPECT_EQ(form->pctClient->tabText(0).toStdString(), file);
}

TEST_F(TreeWindowTest, AFailingBuildSaysSoAndClosesTheWindow)
{
    QPointer<TfrmStammBaumForm> form = Open<TfrmSippenBaumForm>();
    // The clan builder throws, so the build fails inside BuildTreeList.
    form->Model().ClanBuilder = [](TTreeTab&, int32_t) -> bool { throw std::runtime_error("kaputt"); };
    // Clan view with depths 2 and 2; the exception must not escape the call.
    form->BuildTreeList({MeierAdler}, Hans, false, false, true, "", 2, 2, 1);
    // The window is still there when the call returns.
    ASSERT_FALSE(form.isNull());
    // One generic error message is shown to the user, and the progress display is hidden again.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Ein unbekannter Fehler ist aufgetreten, die Ansicht kann nicht erstellt werden.");
    EXPECT_FALSE(progress.shown);
    Settle();
    // After the deferred events run, the window is either deleted or marked as closing.
    EXPECT_TRUE(form.isNull() || form->Closing());
}

TEST_F(TreeWindowTest, PlacementForTheSavedLayout)
{
    // A screen that takes the saved bounds whole.
    SetAvailableScreenAreaOverride(QRect(0, 0, 1920, 1200));
    TfrmStammBaumForm* form = Open<TfrmSippenBaumForm>();
    form->setGeometry(40, 50, 900, 600);
    form->BuildTreeList({MeierAdler}, Hans, false, false, true, "", 3, 2, 2);
    TIntArray fams;
    int32_t pers = 0, asc = 0, des = 0, orientation = 0;
    QString name, file;
    // Each out flag starts at the opposite of its expected value, so the assertions prove the call
    // writes it.
    bool d = true, a = true, c = false, saveable = false;
    QRect bounds;
    // Reports back what BuildTreeList got (families, person, view flags, depths, orientation) plus
    // the bounds, whether the layout can be saved, and the exact class name.
    form->GetFormPlacement(fams, pers, name, d, a, c, file, asc, des, orientation, bounds, saveable);
    EXPECT_EQ(fams, TIntArray{MeierAdler});
    EXPECT_EQ(pers, Hans);
    EXPECT_FALSE(d);
    EXPECT_FALSE(a);
    EXPECT_TRUE(c);
    EXPECT_EQ(asc, 3);
    EXPECT_EQ(des, 2);
    EXPECT_EQ(orientation, 2);
    EXPECT_EQ(bounds.size(), QSize(900, 600));
    EXPECT_TRUE(saveable);
    EXPECT_EQ(form->ExactClassName(), "TfrmSippenBaumForm");
    SetAvailableScreenAreaOverride(QRect());
}

TEST_F(TreeWindowTest, KennedyScreenshot)
{
    // Tests on the corpus are skipped when the GEDCOM file is not available.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyWindow"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t patrick = 0;
    // Scans every person; if several are named Patrick KENNEDY, the last one found wins.
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
            patrick = person.Object;
    }
    ASSERT_GT(patrick, 0);
    TStringObjectList fams;
    binding.GetFamIdsByPersId(patrick, fams, true, false, false);
    ASSERT_EQ(fams.Count(), 1);
    TfrmStammBaumForm* form = Open();
    form->resize(1280, 800);
    form->BuildTreeList({MemberId(fams, 0)}, patrick, true, false, false, "", 0, 0, 1);
    ASSERT_EQ(form->pctClient->count(), 1);
    // A click on the cell of Joseph Patrick Kennedy and Rose Fitzgerald.
    TStringGrid& grid = *form->Model().Tabs[0]->Grid;
    int32_t col = -1, row = -1;
    // Column-major search for the cell holding both names; the first hit stops both loops.
    for (int32_t c = 0; c < grid.ColCount() && col < 0; ++c)
        for (int32_t r = 0; r < grid.RowCount() && col < 0; ++r)
            if (grid.Cells(c, r).find("Joseph Patrick KENNEDY 1888") != std::string::npos &&
                grid.Cells(c, r).find("Rose FITZGERALD") != std::string::npos) {
                col = c;
                row = r;
            }
    ASSERT_GE(col, 0);
    form->show();
    Settle();
    // Selecting the cell through the view sets the grid's Col and Row; the memos then follow.
    form->ActiveGridView()->setCurrentIndex(form->ActiveGridView()->model()->index(row, col));
    Settle();
    EXPECT_EQ(grid.Col, col);
    EXPECT_EQ(grid.Row, row);
    // The memos describe the couple: the cell, its parents' family, its children.
    EXPECT_TRUE(form->memBottomPerson->toPlainText().startsWith(QString::fromUtf8("\u2714 Joseph Patrick KENNEDY")));
    EXPECT_TRUE(form->memBottomParent->toPlainText().contains("Patrick Joseph KENNEDY"));
    EXPECT_TRUE(form->memBottomChilds->toPlainText().contains("John Fitzgerald KENNEDY"));
    // The tree list selects the couple's node.
    ASSERT_NE(form->Model().Tabs[0]->Tree.Selected(), nullptr);
    // The tree list follows the grid: the couple's node is selected, at level 2.
    EXPECT_EQ(form->Model().Tabs[0]->Tree.Selected()->Level(), 2);
    const QString folder = QCoreApplication::applicationDirPath();
    // The screenshot is saved next to the test executable.
    ASSERT_TRUE(form->grab().save(folder + "/tree_window_kennedy.png"));
}

TEST_F(TreeWindowTest, DoubleClickOpensThePersonSheet)
{
    QToolBar bar;
    // Gives person sheets a toolbar to register with, so that a double click can open one.
    SetPersonSheetWindowBar(&bar, {});
    TfrmStammBaumForm* form = Open();
    form->BuildTreeList({MeierAdler}, Hans, true, false, false, "", 0, 0, 1);
    TTreeTab& tab = *form->Model().Tabs[0];
    // Collects the open person sheets from the application's windows.
    const auto sheets = [] {
        std::vector<TfrmSingleNameForm*> open;
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* s = qobject_cast<TfrmSingleNameForm*>(w))
                open.push_back(s);
        return open;
    };
    // Karl's family node: the first partner, his families.
    tab.Tree.SetSelected(tab.Tree.Item(1));
    form->TreeViewDBLClick();
    ASSERT_EQ(sheets().size(), 1u);
    TfrmSingleNameForm* sheet = sheets().front();
    EXPECT_EQ(sheet->PersID(), Karl);
    EXPECT_EQ(sheet->FamIDs(), TIntArray{MeierBerg});
    // The root (a family without partners in its record): its first partner
    // is written into the record; the same sheet shows him.
    tab.Tree.SetSelected(tab.Tree.GetFirstNode());
    form->TreeViewDBLClick();
    ASSERT_EQ(sheets().size(), 1u);
    EXPECT_EQ(sheets().front(), sheet);
    EXPECT_EQ(sheet->PersID(), Hans);
    EXPECT_EQ(tab.Tree.GetFirstNode()->Data()->FirstPartnerID, Hans);
    EXPECT_EQ(tab.Tree.GetFirstNode()->Data()->SecondPartnerID, 0);
    // The window keeps its own button.
    EXPECT_EQ(form->WindowButton(), nullptr);

    // A family without first partner opens the second; an empty family, a
    // filler and a node without record open nothing.
    struct Case {
        const char* name;
        TPersIDFamIDRec rec;
        bool withRecord;
        int32_t shown;
    };
    // Every case expects person 9. The wife-only family opens its second partner, 9, and the later
    // cases open nothing, so the sheet keeps showing 9.
    const Case cases[] = {
        {"wife only", {0, 0, 15, -1}, true, 9},
        {"empty family", {0, 0, 14, -1}, true, 9},
        {"filler", {2147483647 - 3, 2147483647 - 3, 2147483647 - 3, -1}, true, 9},
        {"no record", {}, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeNode* n = c.withRecord ? tab.Tree.AddChildObject(nullptr, c.name, c.rec) : tab.Tree.AddChild(nullptr, c.name);
        tab.Tree.SetSelected(n);
        form->TreeViewDBLClick();
        ASSERT_EQ(sheets().size(), 1u);
        EXPECT_EQ(sheet->PersID(), c.shown);
    }
    // Four nodes were appended, so Count() - 4 is the wife-only node; the double click wrote 9
    // into its record.
    EXPECT_EQ(tab.Tree.Item(tab.Tree.Count() - 4)->Data()->SecondPartnerID, 9);
    // Deletes the sheet and unregisters the toolbar so that later tests open with no sheet and no
    // bar.
    delete sheet;
    SetPersonSheetWindowBar(nullptr, {});
}

TEST_F(TreeWindowTest, FindDialogSaysWhenNothingMatches)
{
    TfrmStammBaumForm* form = Open();
    form->BuildTreeList({MeierAdler}, Hans, true, false, false, "", 0, 0, 1);
    QWidget* page = form->pctClient->widget(0);
    // The copy on the tab page opens the form's find dialog.
    TBitBtn* find = page->findChild<TBitBtn*>(QStringLiteral("btnFindName"));
    ASSERT_TRUE(find->isEnabled());
    find->click();
    EXPECT_TRUE(form->FindDialog->isVisible());
    form->FindDialog->SetFindText("Paul");
    // Finding "Paul" moves the grid to his cell and updates the person memo, with no message.
    form->FindDialog->OnFind();
    const TStringGrid& grid = *form->Model().Tabs[0]->Grid;
    EXPECT_EQ(grid.Cells(grid.Col, grid.Row), "\u2714 Paul Meier");
    EXPECT_EQ(form->memBottomPerson->toPlainText(), "\u2714 Paul Meier");
    EXPECT_TRUE(shown.empty());
    // The only match is the selected cell.
    form->FindDialog->OnFind();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Nicht gefunden.");
    // Called by the window, not the dialog: no message.
    form->FindDialogFind(false);
    EXPECT_EQ(shown.size(), 1u);
    form->FindDialog->hide();
}

TEST_F(TreeWindowTest, PanelsWheelAndTreeColours)
{
    TfrmStammBaumForm* form = Open();
    form->resize(1000, 600);
    form->BuildTreeList({MeierAdler, MeierBerg}, Hans, true, false, false, "", 0, 0, 1);
    form->show();
    Settle();
    // A panel dragged to 10 pixels stays at 30.
    auto* splitter = form->pctClient->widget(0)->findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    // Dragging the left panel to 10 pixels is clamped to a 30-pixel minimum.
    splitter->setSizes({10, 900});
    Settle();
    EXPECT_EQ(splitter->sizes()[0], 30);
    // The wheel does not move the grid.
    TStringGridView* view = form->ActiveGridView();
    // 200 rows make the grid scrollable. SyncNow pushes the new size into the view so the wheel
    // has room to act on.
    form->Model().Tabs[0]->Grid->SetRowCount(200);
    view->SyncNow();
    Settle();
    const int before = view->verticalScrollBar()->value();
    // One wheel notch down; the scroll position must not change.
    QWheelEvent wheel(QPointF(20, 20), view->mapToGlobal(QPoint(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(view->verticalScrollBar()->value(), before);
    // A tab change shows the new tab's selected cell in the memos.
    form->pctClient->setCurrentIndex(1);
    Settle();
    // Switching tabs refreshes the memos from the new tab's selected cell; the memo text separates
    // the partners with a line feed.
    EXPECT_EQ(form->memBottomPerson->toPlainText(), "Karl Meier *1872\nEva Berg");

    // Tree nodes: white on navy when selected, marked ones in the mark colours.
    TTreeNodes nodes;
    TTreeNode* plain = nodes.AddChild(nullptr, "a");
    TTreeNode* marked = nodes.AddChild(nullptr, "b");
    // Image index 1 marks a node.
    marked->SetImageIndex(1);
    struct Case {
        const TTreeNode* node;
        bool selected;
        TColor back, font;
    };
    // A selected node is navy with white text, marked or not. Unselected nodes take the mark
    // colours or the plain colours from TreeViewColors.
    const Case cases[] = {
        {plain, true, 0x800000, 0xFFFFFF},
        {marked, true, 0x800000, 0xFFFFFF},
        {marked, false, static_cast<TColor>(TreeViewColors.MarkedBack), static_cast<TColor>(TreeViewColors.MarkedFont)},
        {plain, false, static_cast<TColor>(TreeViewColors.AllBack), static_cast<TColor>(TreeViewColors.AllFont)},
    };
    for (const Case& c : cases) {
        // Both start at 1, so the assertions prove that TreeNodeColors writes them.
        TColor back = 1, font = 1;
        TreeNodeColors(*c.node, c.selected, back, font);
        EXPECT_EQ(back, c.back);
        EXPECT_EQ(font, c.font);
    }
}

// A window of each state, saved for a look: two tabs of Jacqueline
// Bouvier's families, the ancestors of her daughter Caroline, and a person
// without families. Under xvfb-run the same test shows the platform's look.
TEST_F(TreeWindowTest, ScreenshotsOfTheThreeStates)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyStates"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const int32_t jacqueline = PersonNamed(binding, "Jacqueline", "BOUVIER");
    const int32_t caroline = PersonNamed(binding, "Caroline Bouvier", "KENNEDY");
    ASSERT_GT(jacqueline, 0);
    ASSERT_GT(caroline, 0);
    TStringObjectList fams;
    // Jacqueline has two families, which give the two-tab window.
    binding.GetFamIdsByPersId(jacqueline, fams, true, false, false);
    ASSERT_EQ(fams.Count(), 2);
    const QString folder = QCoreApplication::applicationDirPath();

    TfrmStammBaumForm* two = Open();
    two->resize(1100, 700);
    two->BuildTreeList({MemberId(fams, 0), MemberId(fams, 1)}, jacqueline, true, false, false, "", 0, 0, 1);
    ASSERT_EQ(two->pctClient->count(), 2);
    two->show();
    Settle();
    ASSERT_TRUE(two->grab().save(folder + "/tree_window_two_tabs.png"));

    TfrmStammBaumForm* up = Open<TfrmVorfahrenbaumForm>();
    up->resize(1100, 700);
    // The ancestor view of Caroline needs no family list and still builds one tab with more than
    // four nodes.
    up->BuildTreeList({}, caroline, false, true, false, "", 0, 0, 1);
    ASSERT_EQ(up->pctClient->count(), 1);
    EXPECT_GT(up->Model().Tabs[0]->Tree.Count(), 4);
    up->show();
    Settle();
    ASSERT_TRUE(up->grab().save(folder + "/tree_window_ancestors.png"));

    TfrmStammBaumForm* none = Open();
    none->resize(800, 500);
    // The descendant view of Caroline has no families to start from, so it shows the panel in
    // place of a tree.
    none->BuildTreeList({}, caroline, true, false, false, "", 0, 0, 1);
    none->show();
    Settle();
    EXPECT_TRUE(none->pnlNoViewPossible->isVisible());
    ASSERT_TRUE(none->grab().save(folder + "/tree_window_empty.png"));
}

} // namespace
} // namespace tavlo::testing
