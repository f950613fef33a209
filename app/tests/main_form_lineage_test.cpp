// The main window's commands along family lines over data spaces of the real
// library: the common ancestor of two persons shown as a pruned descendant
// tree, deleting a person with every partner and descendant, and the
// diagnostic removal of families without members.
#include "app/main_form.h"
#include "app/window_layout.h"
#include "core/core_settings.h"
#include "core/ui/application_windows.h"
#include "core/ui/window_bar.h"
#include "editors/person/sel_person_form.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "platform/drive_info.h"
#include "platform/program_file.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "kernel/active_window_selection.h"
#include "platform/ui/desktop_actions.h"
#include "views/person/person_sheet.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/stamm_baum_form.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>
#include <set>

using namespace tavlo;

namespace {

// Opa and Oma (family 10) with Vater (married to Frau, family 11, son
// Cousin1) and Mutter (married to Mann, family 12, daughter Cousin2);
// Fremder with nobody.
const char* const kCousins = "0 HEAD\n1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME Otto /Opa/\n1 SEX M\n1 FAMS @F1@\n"
                             "0 @I2@ INDI\n1 NAME Olga /Oma/\n1 SEX F\n1 FAMS @F1@\n"
                             "0 @I3@ INDI\n1 NAME Viktor /Opa/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
                             "0 @I4@ INDI\n1 NAME Marta /Opa/\n1 SEX F\n1 FAMC @F1@\n1 FAMS @F3@\n"
                             "0 @I5@ INDI\n1 NAME Frieda /Frau/\n1 SEX F\n1 FAMS @F2@\n"
                             "0 @I6@ INDI\n1 NAME Carl /Opa/\n1 SEX M\n1 FAMC @F2@\n"
                             "0 @I7@ INDI\n1 NAME Max /Mann/\n1 SEX M\n1 FAMS @F3@\n"
                             "0 @I8@ INDI\n1 NAME Clara /Mann/\n1 SEX F\n1 FAMC @F3@\n"
                             "0 @I9@ INDI\n1 NAME Fritz /Fremder/\n1 SEX M\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
                             "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I5@\n1 CHIL @I6@\n"
                             "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I4@\n1 CHIL @I8@\n"
                             "0 TRLR\n";

// Each test starts on the cousin space, with DatabaseDir pointed at the base fixture's folder and
// tones recorded into beeps instead of played. TearDown undoes these steps in reverse and closes
// every window the commands opened.
class MainFormLineage : public tavlo::testing::TPersonDialogTest {
protected:
    void SetUp() override
    {
        TPersonDialogTest::SetUp();
        // The cousin space is loaded before the main window is created, so every test starts on
        // it. UseAs replaces it with a space of its own.
        Use(kCousins);
        NLSObject.SetRecording(false);
        // The old folder is kept for TearDown. The new one ends in '/', like the data folders the
        // portable tests compare against.
        savedDatabaseDir = DatabaseDir;
        DatabaseDir = dir.Path() + "/";
        // The serial of the program file's drive, the value the portable tests also set after
        // start-up for the drive checks of the main window's commands.
        ProgramDriveSerial = platform::GetDriveSerialNumber(platform::ProgramFile());
        CreateForm<TfrmMainForm>(frmMainForm);
        form = frmMainForm;
        // The window-button timer is stopped so it cannot fire between a test's steps.
        form->TimMarkButtonForWindow->stop();
        TavloImport = &binding;
        frmSelPersonForm = &selPerson;
        // With no active list form the delete command has no view to work on, which
        // TheDeleteCommandNeedsAViewAndAPick relies on for its first message.
        ActiveListForm.clear();
        // Each tone is stored as a (frequency, milliseconds) pair, so
        // TheDiagnosticCommandRemovesFamiliesWithoutMembers can compare the exact sequence.
        MainFormBeepHook() = [this](int32_t f, int32_t ms) { beeps.emplace_back(f, ms); };
    }
    void TearDown() override
    {
        // Puts back a hook that plays the tone on the platform, so later tests outside this
        // fixture sound again.
        MainFormBeepHook() = [](int32_t f, int32_t ms) { platform::PlayTone(f, ms); };
        ActiveListForm.clear();
        frmSelPersonForm = nullptr;
        // Closes the tree windows opened by ShowCommonAncestorTree before DatabaseDir goes back to
        // its old value.
        ApplicationWindows().DestroyAll();
        DatabaseDir = savedDatabaseDir;
        TPersonDialogTest::TearDown();
    }
    void UseAs(const std::string& name, const std::string& text)
    {
        // The text is written as a data space of that name in the current data folder and then
        // selected. Each deletion case uses a fresh name so no case sees another case's data.
        WriteSpace(name, text);
        bool readOnly = false;
        ASSERT_TRUE(binding.DsSelect(name, readOnly));
    }
    // The ids of every person still listed, taken from each item's Object. A set makes the
    // comparison with Case::left independent of listing order.
    std::set<int32_t> Alive()
    {
        TStringObjectList list;
        binding.GetAllPersonsName(list, 0, 0, 0, false);
        std::set<int32_t> ids;
        for (const TStringObjectItem& item : list)
            ids.insert(item.Object);
        return ids;
    }
    // Every open application window that is a descendant tree. The tests use this list to count
    // the result windows.
    std::vector<TfrmNachkommenBaumForm*> TreeWindows()
    {
        std::vector<TfrmNachkommenBaumForm*> out;
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* t = qobject_cast<TfrmNachkommenBaumForm*>(w))
                out.push_back(t);
        return out;
    }

    TfrmMainForm* form = nullptr;
    TfrmSelPersonForm selPerson;
    std::string savedDatabaseDir;
    std::vector<std::pair<int32_t, int32_t>> beeps;
};

// -1 is the result when no common ancestor is found. For 6 and 8: Carl is the child of family 2
// (Viktor) and Clara the child of family 3 (Marta); Viktor and Marta are children of family 1,
// whose husband is 1, so 1 is expected. The grandfather himself does not count as an ancestor of
// his grandson in either order, so 1 with 6 gives -1.
TEST_F(MainFormLineage, CommonAncestors)
{
    struct Case {
        const char* name;
        int32_t first, second, ancestor;
    };
    const Case cases[] = {
        {"first cousins: their grandfather", 6, 8, 1},
        {"siblings: their father", 3, 4, 1},
        {"grandfather and grandson: his parents are not recorded", 1, 6, -1},
        {"grandson and grandfather", 6, 1, -1},
        {"unrelated persons", 9, 6, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(form->FindCommonAncestor(c.first, c.second), c.ancestor) << c.name;
}

TEST_F(MainFormLineage, RoyalCousinsShareTheirGrandparents)
{
    // ImportCorpusFile returns false when the corpus file is absent, and the test is then skipped
    // rather than failed.
    if (!tavlo::testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/royal92.ged", "Royal"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t george = 0, william = 0, victoria = 0, albert = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (!binding.GetPersByID(person.Object, rec))
            continue;
        if (rec.GivenNames == "George_V" && rec.Surname == "Windsor")
            george = person.Object;
        // The check william == 0 keeps the first match when several persons carry these names.
        if (rec.GivenNames == "William_II" && rec.Surname.empty() && william == 0)
            william = person.Object;
        if (rec.GivenNames == "Victoria" && rec.Surname == "Hanover")
            victoria = person.Object;
        // rfind(prefix, 0) == 0 is a starts-with test on the given names.
        if (rec.GivenNames.rfind("Albert Augustus Charles", 0) == 0)
            albert = person.Object;
    }
    ASSERT_GT(george, 0);
    ASSERT_GT(william, 0);
    const int32_t ancestor = form->FindCommonAncestor(george, william);
    // Either partner of the shared grandparents' family is accepted as the result.
    EXPECT_TRUE(ancestor == victoria || ancestor == albert) << ancestor;
    form->ShowCommonAncestorTree(ancestor, george, william);
    ASSERT_EQ(TreeWindows().size(), 1U);
    const TTreeNodes& nodes = TreeWindows()[0]->Model().ActiveTabPtr()->Tree;
    bool hasGeorge = false, hasWilliam = false;
    // A node matches a person if either partner slot of its record holds that id. Nodes without a
    // record are skipped by the null check.
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext()) {
        const TPersIDFamIDRec* r = n->Data();
        hasGeorge = hasGeorge || (r && (r->FirstPartnerID == george || r->SecondPartnerID == george));
        hasWilliam = hasWilliam || (r && (r->FirstPartnerID == william || r->SecondPartnerID == william));
    }
    EXPECT_TRUE(hasGeorge && hasWilliam);
    // Two lines below the grandparents' family: at most a handful of nodes.
    EXPECT_LE(nodes.Count(), 7);
}

TEST_F(MainFormLineage, TheResultTreeShowsTheTwoLinesInAFurtherWindowEachRun)
{
    // The arguments are the ancestor and the two persons whose lines the tree keeps.
    form->ShowCommonAncestorTree(1, 6, 8);
    ASSERT_EQ(TreeWindows().size(), 1U);
    TfrmNachkommenBaumForm* tree = TreeWindows()[0];
    const TTreeNodes& nodes = tree->Model().ActiveTabPtr()->Tree;
    // Opa and Oma, Vater's family, Carl, Mutter's family, Clara.
    EXPECT_EQ(nodes.Count(), 5);
    // An index of -1 means no node carries an image.
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext())
        EXPECT_EQ(n->ImageIndex(), -1);
    TIntArray fams;
    int32_t person = 0, asc = 0, des = 0, orientation = 0;
    QString name, file;
    // mayBeSaved starts true, so the EXPECT_FALSE below shows that GetFormPlacement itself wrote
    // false.
    bool d = false, a = false, c = false, mayBeSaved = true;
    QRect bounds;
    // The output person is the tree's root, here ancestor 1.
    tree->GetFormPlacement(fams, person, name, d, a, c, file, asc, des, orientation, bounds, mayBeSaved);
    EXPECT_FALSE(mayBeSaved);
    EXPECT_EQ(person, 1);
    ASSERT_NE(tree->WindowButton(), nullptr);
    EXPECT_TRUE(tree->WindowButton()->text().endsWith(QStringLiteral(" - Das Suchergebnis")))
        << tree->WindowButton()->text().toStdString();
    // A second run with the siblings 3 and 4 opens a further window instead of reusing the first,
    // so there are two.
    form->ShowCommonAncestorTree(1, 3, 4);
    EXPECT_EQ(TreeWindows().size(), 2U);
}

TEST_F(MainFormLineage, TheResultTreeLeavesNoProgressRunning)
{
    // The main window's timers wait while the progress window runs.
    const bool own = frmStammbaumProgressForm == nullptr;
    // The progress window is created only when no other code made one, and only such a window is
    // deleted at the end.
    if (own)
        frmStammbaumProgressForm = new TfrmStammbaumProgressForm;
    form->ShowCommonAncestorTree(1, 6, 8);
    // Progress is checked both right after the tree is shown and after every window is closed.
    EXPECT_FALSE(frmStammbaumProgressForm->ProgressMayGoOn());
    ApplicationWindows().DestroyAll();
    EXPECT_FALSE(frmStammbaumProgressForm->ProgressMayGoOn());
    if (own) {
        delete frmStammbaumProgressForm;
        frmStammbaumProgressForm = nullptr;
    }
}

TEST_F(MainFormLineage, TheMenuItemsAndACancelledPick)
{
    // The common-ancestor item is enabled on the cousin space.
    EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuSearchAcendorOfTwoPersons"))->isEnabled());
    // The diagnostic item is hidden without "DEBUG"; shown, it works.
    form->MenuItem(QStringLiteral("mnuSearch"))->setVisible(true);
    EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuSearch"))->isEnabled());
    // The next dialog, the person picker, is answered by clicking its cancel button.
    Answer([&](QDialog* d) { ClickNamed(d, "btnClientBottomCancel"); });
    // Before the picker opens, one message asks for the first person. After the cancel, no further
    // message follows and no tree window opens.
    form->mnuSearchAcendorOfTwoPersonsClick(nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bitte wählen Sie nun die erste Person, zu der ein gemeinsamer "
                                                   "Vorfahre gesucht werden soll."});
    EXPECT_TRUE(TreeWindows().empty());
}

TEST_F(MainFormLineage, DeletingWithDescendants)
{
    struct Case {
        const char* name;
        const char* space;
        int32_t person;
        std::set<int32_t> left;
    };
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
    // Each case lists the ids expected to remain. For "two families", A and both wives and both
    // children go, leaving only F (6). In the cousin-marriage case, child 6 is reached through
    // both parents but deleted once.
    const std::vector<Case> cases = {
        {"a person alone", kCousins, 9, {1, 2, 3, 4, 5, 6, 7, 8}},
        // Vater: his wife and son go; his parents and sister's family stay.
        {"a partner's parents and siblings stay", kCousins, 3, {1, 2, 4, 7, 8, 9}},
        // Opa: everybody of his line and their partners.
        {"two generations with partners", kCousins, 1, {9}},
        {"two families",
         "0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME A /P/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
         "0 @I2@ INDI\n1 NAME B /Q/\n1 SEX F\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 NAME C /R/\n1 SEX F\n1 FAMS @F2@\n"
         "0 @I4@ INDI\n1 NAME D /P/\n1 SEX M\n1 FAMC @F1@\n"
         "0 @I5@ INDI\n1 NAME E /P/\n1 SEX F\n1 FAMC @F2@\n"
         "0 @I6@ INDI\n1 NAME F /S/\n1 SEX M\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n"
         "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I5@\n0 TRLR\n",
         1,
         {6}},
        {"a family without husband",
         "0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME A /P/\n1 SEX F\n1 FAMS @F1@\n"
         "0 @I2@ INDI\n1 NAME B /P/\n1 SEX M\n1 FAMC @F1@\n"
         "0 @I3@ INDI\n1 NAME C /S/\n1 SEX M\n"
         "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n0 TRLR\n",
         1,
         {3}},
        // Carl and Clara, cousins, married: their child is reached twice.
        {"a descendant married to a cousin",
         "0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME Otto /Opa/\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I2@ INDI\n1 NAME Viktor /Opa/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
         "0 @I3@ INDI\n1 NAME Marta /Opa/\n1 SEX F\n1 FAMC @F1@\n1 FAMS @F3@\n"
         "0 @I4@ INDI\n1 NAME Carl /Opa/\n1 SEX M\n1 FAMC @F2@\n1 FAMS @F4@\n"
         "0 @I5@ INDI\n1 NAME Clara /Opa/\n1 SEX F\n1 FAMC @F3@\n1 FAMS @F4@\n"
         "0 @I6@ INDI\n1 NAME Kind /Opa/\n1 SEX F\n1 FAMC @F4@\n"
         "0 @I7@ INDI\n1 NAME Fritz /Fremder/\n1 SEX M\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n"
         "0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I4@\n"
         "0 @F3@ FAM\n1 WIFE @I3@\n1 CHIL @I5@\n"
         "0 @F4@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I6@\n0 TRLR\n",
         1,
         {7}},
        // A person recorded as the child of a grandchild's family: the walk ends.
        {"a loop in the data",
         "0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME A /P/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F2@\n"
         "0 @I2@ INDI\n1 NAME B /P/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
         "0 @I3@ INDI\n1 NAME C /S/\n1 SEX M\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
         "0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 TRLR\n",
         1,
         {3}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // k++ gives the names Loeschen0, Loeschen1 and so on, one per case.
        UseAs("Loeschen" + std::to_string(k++), c.space);
        // Every case, including the loop in the data, must end and report true.
        EXPECT_TRUE(form->DeletePersonWithDescendants(c.person));
        EXPECT_EQ(Alive(), c.left);
    }
}

// A single male line: person i is the husband of family i and the child of family i-1. For
// example, I2 has FAMC F1 and FAMS F2, and I20000 has no family of his own. Deleting the first
// person must remove all 20000 generations.
TEST_F(MainFormLineage, ALineOfTwentyThousandGenerationsIsDeleted)
{
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    constexpr int32_t n = 20000;
    for (int32_t i = 1; i <= n; ++i) {
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME P" + std::to_string(i) + " /L/\n1 SEX M\n";
        if (i > 1)
            text += "1 FAMC @F" + std::to_string(i - 1) + "@\n";
        if (i < n)
            text += "1 FAMS @F" + std::to_string(i) + "@\n";
    }
    for (int32_t i = 1; i < n; ++i)
        text += "0 @F" + std::to_string(i) + "@ FAM\n1 HUSB @I" + std::to_string(i) + "@\n1 CHIL @I" +
                std::to_string(i + 1) + "@\n";
    text += "0 TRLR\n";
    UseAs("Linie", text);
    // All n persons are present before the deletion, so the empty result below comes from the
    // command alone.
    ASSERT_EQ(Alive().size(), static_cast<std::size_t>(n));
    form->DeletePersonWithDescendants(1);
    EXPECT_TRUE(Alive().empty());
}

TEST_F(MainFormLineage, TheDeleteCommandNeedsAViewAndAPick)
{
    // Without an active list form the command only shows its message and deletes nothing.
    form->mnuDelPersonAndFamilieClick(nullptr);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Aus dieser Ansicht können Personen nicht direkt gelöscht werden!"});
    // A person sheet of Vater (3) becomes the active view, so the command goes on to its person
    // picker.
    SetActiveListForm(ShowPersonSheet(3));
    boxes.clear();
    // The picker is cancelled, so no message appears and all nine persons of the cousin space
    // remain.
    Answer([&](QDialog* d) { ClickNamed(d, "btnClientBottomCancel"); });
    form->mnuDelPersonAndFamilieClick(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Alive().size(), 9U);
}

TEST_F(MainFormLineage, TheDiagnosticCommandRemovesFamiliesWithoutMembers)
{
    // Family 1 has only a marriage date and no HUSB, WIFE or CHIL, although A lists it with FAMS.
    // Family 2 has both partners.
    UseAs("Leer", "0 HEAD\n1 CHAR UTF-8\n"
                  "0 @I1@ INDI\n1 NAME A /P/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
                  "0 @I2@ INDI\n1 NAME B /Q/\n1 SEX F\n1 FAMS @F2@\n"
                  "0 @F1@ FAM\n1 MARR\n2 DATE 1910\n"
                  "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n");
    form->mnuSearchClick(nullptr);
    // The exact tone sequence recorded by the beep hook during the diagnostic run.
    EXPECT_EQ(beeps, (std::vector<std::pair<int32_t, int32_t>>{{1760, 125}, {440, 500}}));
    TStringObjectList fams;
    // After the run A is linked to one family only, so the family without members is gone.
    ASSERT_TRUE(binding.GetFamIdsByPersId(1, fams, false, false, false));
    EXPECT_EQ(fams.Count(), 1);
}

} // namespace
