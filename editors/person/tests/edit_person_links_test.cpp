// The editor's godparent and witness lists over the real binding: what the
// picker is asked for, removals (only with the link), opening a listed
// person or a witnessed family, the swap of the parents and the shift of the
// window.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/ui/window_helpers.h"
#include "editors/person/add_familie_form.h"
#include "editors/person/person_list_model.h"
#include "services/tests/dialog_test_support.h"
#include "core/ui/tests/timer_test_support.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tavlo;

namespace {

using Ids = std::vector<int32_t>;
using Labelled = std::vector<std::pair<std::string, int32_t>>;

// Anna (1, born 1900) with her parents Karl (2) and Maria (3) and her
// husband Otto (4); Pia (5), Udo (6); Vera (7) alone in family F3.
const char* const Space = "0 HEAD\n"
                          "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 BIRT\n2 DATE 1900\n1 FAMC @F1@\n1 FAMS @F2@\n"
                          "0 @I2@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n"
                          "0 @I3@ INDI\n1 NAME Maria /Berg/\n1 SEX F\n1 FAMS @F1@\n"
                          "0 @I4@ INDI\n1 NAME Otto /Stein/\n1 SEX M\n1 FAMS @F2@\n"
                          "0 @I5@ INDI\n1 NAME Pia /Pate/\n1 SEX F\n"
                          "0 @I6@ INDI\n1 NAME Udo /Kind/\n1 SEX M\n"
                          "0 @I7@ INDI\n1 NAME Vera /Allein/\n1 SEX F\n1 FAMS @F3@\n"
                          "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                          "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n"
                          "0 @F3@ FAM\n1 WIFE @I7@\n"
                          "0 TRLR\n";

class Links : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    void SetUp() override
    {
        TActiveEditPersonFormTest::SetUp();
        StandIn();
    }

    void StandIn()
    {
        form->PersonPicker = [this](const TPersonPickRequest& request) { requests.push_back(request); };
    }

    // The first family the person is a partner of.
    int32_t FamilyOf(int32_t persID)
    {
        TStringObjectList families;
        binding.GetFamIdsByPersId(persID, families, false, false, false);
        // The first entry's string is parsed as the family id; a person with no partner family
        // gives 0.
        return families.Count() > 0 ? std::atoi(families.Strings(0).c_str()) : 0;
    }

    static Ids ListIds(const QListWidget* list)
    {
        Ids ids;
        // Each list entry carries its person or family id in Qt::UserRole.
        for (int i = 0; i < list->count(); ++i)
            ids.push_back(list->item(i)->data(Qt::UserRole).toInt());
        return ids;
    }

    std::vector<TPersonPickRequest> requests;
};

TEST_F(Links, PickersGetTheirWindowsSubjectsAndExclusions)
{
    struct {
        const char* name;
        bool undated;
        const char* button;
        TPersonLinkMode mode;
        int32_t fromYear;
        int32_t toYear;
    } const cases[] = {
        {"godparents", false, "btnClientClientGodparentClientRightNew", TPersonLinkMode::plmGodparent, 1800, 1900},
        {"witnesses", false, "btnClientBottomClientClientClientZeugenClientRightNew", TPersonLinkMode::plmWitness,
         1800, 2000},
        {"godchildren", false, "btnClientClientGodParZeugeClientGodParentClientRightNew",
         TPersonLinkMode::plmGodchild, 1910, 2000},
        {"godparents, undated", true, "btnClientClientGodparentClientRightNew", TPersonLinkMode::plmGodparent, 0,
         100},
        {"witnesses, undated", true, "btnClientBottomClientClientClientZeugenClientRightNew",
         TPersonLinkMode::plmWitness, 0, 200},
        // No window at all: everybody is offered.
        {"godchildren, undated", true, "btnClientClientGodParZeugeClientGodParentClientRightNew",
         TPersonLinkMode::plmGodchild, 0, 100},
    };
    // With Anna born in 1900, godparents are offered from 1800 to 1900, witnesses from 1800 to
    // 2000 and godchildren from 1910, ten years after the birth. Without a birth year the ranges
    // start at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string space = Space;
        if (c.undated)
            space.erase(space.find("1 BIRT\n2 DATE 1900\n"), 19);
        Use(space);
        Renew();
        StandIn();
        requests.clear();
        ASSERT_TRUE(binding.AddGodparentToPers(1, 5));
        // Pia becomes Anna's godparent and Udo a witness of Anna and Otto's family, so each of
        // those lists has an entry to exclude.
        ASSERT_TRUE(binding.AddWitnessToFam(FamilyOf(4), 6));
        ShowActive(1);
        ClickNamed(form.get(), c.button);
        ASSERT_EQ(requests.size(), 1u);
        const TPersonPickRequest& r = requests[0];
        EXPECT_EQ(r.Mode, c.mode);
        EXPECT_EQ(r.FromYear, c.fromYear);
        EXPECT_EQ(r.ToYear, c.toYear);
        EXPECT_EQ(r.Sex, 0);
        EXPECT_TRUE(r.SexChoosable);
        // All name parts are empty, so the picker is given no name to prefill.
        EXPECT_EQ(r.Surname + r.Title + r.SurnamePrefix + r.NameSuffix + r.CallName + r.NamePrefix + r.Nickname, "");
        if (c.mode == TPersonLinkMode::plmWitness)
            EXPECT_EQ(r.FamilyID, form->FFamID);
        else
            EXPECT_EQ(r.SubjectID, 1);
        Labelled tail;
        for (int32_t i = std::max(0, r.Exclude.Count() - 4); i < r.Exclude.Count(); ++i)
            tail.emplace_back(r.Exclude.Strings(i), r.Exclude.Objects(i));
        // The last four exclusions are the family around Anna: father 2, mother 3, then Spouse
        // with Anna's own id and Spouse with Otto's.
        EXPECT_EQ(tail, (Labelled{{"Father", 2}, {"Mother", 3}, {"Spouse", 1}, {"Spouse", 4}}));
        // The list's own entries come first.
        const Ids listed = c.mode == TPersonLinkMode::plmGodparent ? Ids{5}
                           : c.mode == TPersonLinkMode::plmWitness ? Ids{6}
                                                                   : Ids{};
        // The godchild list is empty, so only the four family entries are excluded there.
        ASSERT_EQ(r.Exclude.Count(), static_cast<int32_t>(listed.size()) + 4);
        for (std::size_t i = 0; i < listed.size(); ++i)
            EXPECT_EQ(r.Exclude.Objects(static_cast<int32_t>(i)), listed[i]);
    }
}

TEST_F(Links, RemovingTheLastGodchildClearsItsMarksUnlessWitnessRolesRemain)
{
    struct {
        const char* name;
        bool witness;
        int outerMark;
    } const cases[] = {{"no witness role", false, 0}, {"a witness role", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(Space);
        Renew();
        StandIn();
        // Udo is Anna's only godchild. In the witness case Anna is also a witness of Vera's
        // family.
        ASSERT_TRUE(binding.AddGodparentToPers(6, 1));
        if (c.witness) {
            ASSERT_TRUE(binding.AddWitnessToFam(FamilyOf(7), 1));
        }
        ShowActive(1);
        QListWidget* godchildren = form->lbxClientClientGodParZeugeClientGodParentClient;
        ASSERT_EQ(ListIds(godchildren), Ids{6});
        EXPECT_EQ(TabImageIndex(*form->pctClientClientGodParZeuge), 1);
        ClickNamed(form.get(), "btnClientClientGodParZeugeClientGodParentClientRightDel");
        EXPECT_EQ(godchildren->count(), 0);
        EXPECT_FALSE(form->btnClientClientGodParZeugeClientGodParentClientRightDel->isEnabled());
        EXPECT_FALSE(form->btnClientClientGodParZeugeClientGodParentClientRightEdit->isEnabled());
        EXPECT_EQ(TabImageIndex(*form->pctClientClientGodParZeugeClientGodParent), 0);
        // The outer tab keeps mark 1 only while a witness role remains.
        EXPECT_EQ(TabImageIndex(*form->pctClientClientGodParZeuge), c.outerMark);
        TStringObjectList godparents;
        binding.GetPersGodparent(6, godparents);
        // The removal also reaches the binding, not just the list.
        EXPECT_EQ(godparents.Count(), 0);
    }
}

TEST_F(Links, RefusedRemovalKeepsTheEntry)
{
    Use(Space);
    ASSERT_TRUE(binding.AddGodparentToPers(1, 5));
    ShowActive(1);
    QListWidget* godparents = form->lbxClientClientGodparentClient;
    // Person 999 has no godparent link with Anna, so the binding refuses the removal and the entry
    // stays listed.
    auto* stale = new QListWidgetItem("Niemand", godparents);
    stale->setData(Qt::UserRole, 999);
    godparents->setCurrentItem(stale);
    ClickNamed(form.get(), "btnClientClientGodparentClientRightDel");
    EXPECT_EQ(ListIds(godparents), (Ids{5, 999}));
}

TEST_F(Links, EnterOpensTheListedPersonOrTheWitnessedFamilysWife)
{
    Use(Space);
    ASSERT_TRUE(binding.AddGodparentToPers(1, 5));
    ASSERT_TRUE(binding.AddWitnessToFam(FamilyOf(7), 1));
    ShowActive(1);
    QListWidget* witnessed = form->lbxClientClientGodParZeugeClientZeugeClientClient;
    ASSERT_EQ(witnessed->count(), 1);
    witnessed->setCurrentRow(0);
    QTest::keyClick(witnessed, Qt::Key_Return);
    EXPECT_EQ(form->FPersID, 7); // the family has no husband
    // The form is rebuilt so that the second half starts again from person 1.
    Renew();
    StandIn();
    ShowActive(1);
    form->lbxClientClientGodparentClient->setCurrentRow(0);
    QTest::keyClick(form->lbxClientClientGodparentClient, Qt::Key_Return);
    EXPECT_EQ(form->FPersID, 5);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Links, SwapExchangesTheParentsAndTheShiftMovesOnlyTheTop)
{
    Use(Space);
    EditPersonViewUpDownButton = true;
    ShowActive(1);
    ASSERT_TRUE(form->btnClientTopFatherMotherSwitch->isEnabled());
    ClickNamed(form.get(), "btnClientTopFatherMotherSwitch");
    // The parent fields hold their person's id in the Tag property, and the swap exchanges 2 and
    // 3.
    EXPECT_EQ(form->edtClientTopFather->property("Tag").toInt(), 3);
    EXPECT_EQ(form->edtClientTopMother->property("Tag").toInt(), 2);

    const QPoint before = form->pos();
    const QSize size = form->size();
    ClickNamed(form.get(), "sbtRightHigh");
    EXPECT_EQ(form->y(), -300);
    EXPECT_EQ(form->x(), before.x());
    // Shifting moves only the window's vertical position; x and size stay.
    EXPECT_EQ(form->size(), size);
    ClickNamed(form.get(), "sbtRightDown");
    EXPECT_EQ(form->y(), 8);
    EXPECT_EQ(form->x(), before.x());
}

// ---- The family choice dialog ------------------------------------------------------------------

// Karl and Maria married 1890, Anna and Otto 1920, Vera without a date.
std::string DatedSpace()
{
    std::string space = Space;
    // 12 is the length of "1 CHIL @I1@\n", so the marriage lines are inserted right after the
    // child line of Karl and Maria's family.
    space.replace(space.find("1 CHIL @I1@\n"), 12, "1 CHIL @I1@\n1 MARR\n2 DATE 3 MAY 1890\n2 PLAC Bonn\n");
    space.replace(space.find("0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n"), 34,
                  "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 MARR\n2 DATE 1920\n2 PLAC Köln\n");
    return space;
}

class FamilyChoice : public Links {
protected:
    void SetUp() override
    {
        Links::SetUp();
        // The global dialog pointer is pointed at an instance the test owns and can inspect.
        // TearDown restores the old pointer before destroying this one, so no dangling global is
        // left.
        owned = std::make_unique<TfrmAddFamilieForm>();
        saved = frmAddFamilieForm;
        frmAddFamilieForm = owned.get();
    }

    void TearDown() override
    {
        frmAddFamilieForm = saved;
        owned.reset();
        Links::TearDown();
    }

    std::vector<int32_t> Offered() const
    {
        std::vector<int32_t> ids;
        // The ids are returned in the model's order.
        for (int32_t i = 0; i < Dialog().Model().Count(); ++i)
            ids.push_back(Dialog().Model().ID(i));
        return ids;
    }

    std::unique_ptr<TfrmAddFamilieForm> owned;
    TfrmAddFamilieForm* saved = nullptr;
    TfrmAddFamilieForm& Dialog() const { return *owned; }
};

TEST_F(FamilyChoice, WitnessAddedByEnterNeverOfferingTheShownOrListedFamilies)
{
    Use(DatedSpace());
    // The family ids are read from the dated space before the space is loaded again without Anna's
    // birth.
    const int32_t parents = FamilyOf(2);
    const int32_t own = FamilyOf(4);
    const int32_t vera = FamilyOf(7);
    // Without a birth year every family is offered but hers and Vera's.
    std::string undated = DatedSpace();
    undated.erase(undated.find("1 BIRT\n2 DATE 1900\n"), 19);
    Use(undated);
    ASSERT_TRUE(binding.AddWitnessToFam(vera, 1));
    Renew();
    StandIn();
    ShowActive(1);
    ASSERT_EQ(form->FFamID, own);
    ASSERT_TRUE(form->btnClientClientGodParZeugeClientZeugeClientRightNew->isEnabled());
    std::vector<int32_t> offered;
    bool closedByDoubleClick = false;
    // The callback runs while the dialog is modal. Cancel is clicked only if Return left the
    // dialog open, so the modal call returns either way.
    WhenModalShown([&](QDialog* window) {
        EXPECT_EQ(window, &Dialog());
        EXPECT_EQ(form->result(), 8);
        offered = Offered();
        // Enter in the list links the selected (first) family as "Auswählen" does.
        QTest::keyClick(Dialog().lbxClientClient, Qt::Key_Return);
        closedByDoubleClick = !Dialog().isVisible();
        if (!closedByDoubleClick)
            ClickNamed(window, "btnClientBottomCancel");
    });
    ClickNamed(form.get(), "btnClientClientGodParZeugeClientZeugeClientRightNew");
    EXPECT_TRUE(closedByDoubleClick);
    // Anna's own family is the one shown, and Vera's is already listed, so only the parents'
    // family remains.
    EXPECT_EQ(offered, std::vector<int32_t>{parents});
    // The witnessed list now holds Vera's family and the parents'.
    EXPECT_EQ(ListIds(form->lbxClientClientGodParZeugeClientZeugeClientClient).size(), 2u);
    TStringObjectList witnesses;
    binding.GetFamWitness(parents, witnesses);
    ASSERT_EQ(witnesses.Count(), 1);
    EXPECT_EQ(witnesses.Strings(0), "1");
    EXPECT_EQ(form->result(), 0);
}

TEST_F(FamilyChoice, WindowOfYearsQuickClicksAndLabels)
{
    Use(DatedSpace());
    const int32_t parents = FamilyOf(2);
    const int32_t own = FamilyOf(4);
    const int32_t vera = FamilyOf(7);
    AlwaysMarried2Assigned = true;
    std::vector<int32_t> offered;
    std::string previewDate;
    std::string previewPlace;
    int previews = 0;
    WhenModalShown([&](QDialog* window) {
        offered = Offered();
        EXPECT_EQ(Dialog().lblClientClientClientClient1Marr->text(), "Verbindung :");
        EXPECT_EQ(Dialog().lblClientClientClientClient2Marr->text(), "Verbindung :");
        QListView* list = Dialog().lbxClientClient;
        QObject::connect(Dialog().timSelTimer, &QTimer::timeout, [&] { ++previews; });
        // The first entry's preview, however busy the machine.
        ASSERT_TRUE(WaitForTimersToFire({Dialog().timSelTimer}));
        previews = 0;
        Dialog().edtClientClientClientClientMarr1Date->clear();
        // The model order is not assumed, so the parents' row is found from offered.
        const int parentsRow = offered[0] == parents ? 0 : 1;
        // Neither row order is assumed: the other family is clicked first, then the parents'. This
        // restarts the timer twice within one pause.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(Dialog().Model().index(1 - parentsRow)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(Dialog().Model().index(parentsRow)).center());
        // The two clicks restarted the pause: one preview, and none left to follow.
        ASSERT_TRUE(WaitForTimersToFire({Dialog().timSelTimer}));
        EXPECT_EQ(previews, 1);
        previewDate = Dialog().edtClientClientClientClientMarr1Date->text().toStdString();
        previewPlace = Dialog().edtClientClientClientClientMarr1Loc->text().toStdString();
        ClickNamed(window, "btnClientBottomCancel");
    });
    TStringObjectList exclude;
    exclude.AddObject("TheOwnFamilie", own);
    // The range 1880 to 1895 takes the parents' 1890 marriage and Vera's undated family. Otto's
    // family is excluded by the list anyway.
    Dialog().SelectFamily(1, 1880, 1895, exclude);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<int32_t>{std::min(parents, vera), std::max(parents, vera)}));
    EXPECT_EQ(previews, 1);
    // The preview shows the file's "3 MAY 1890" as day.month.year.
    EXPECT_EQ(previewDate, "03.05.1890");
    EXPECT_EQ(previewPlace, "Bonn");
    TStringObjectList witnesses;
    binding.GetFamWitness(parents, witnesses);
    // The cancel links no witness.
    EXPECT_EQ(witnesses.Count(), 0);

    // Nothing left to offer: "Auswählen" is disabled.
    WhenModalShown([&](QDialog* window) {
        EXPECT_FALSE(Dialog().btnClientClientSelectOK->isEnabled());
        ClickNamed(window, "btnClientBottomCancel");
    });
    // With both remaining families excluded as well, the list is empty.
    exclude.AddObject("", parents);
    exclude.AddObject("", vera);
    Dialog().SelectFamily(1, 1880, 1895, exclude);
}

} // namespace
