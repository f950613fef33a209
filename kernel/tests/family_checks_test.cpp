// The checks before a sibling is linked, the family picker, the spouse test
// and the persons of the window looked at last, over one fixture data space.
#include "kernel/active_window_selection.h"
#include "kernel/family_checks.h"
#include "kernel/tests/kernel_space_fixture.h"

#include "core/ui/child_windows.h"
#include "services/tests/dialog_test_support.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tavlo {
// Stand-ins for the windows asked, with the class names they will have.
class TfrmSingleNameForm : public QWidget, public TPersonSheetWindow {
    Q_OBJECT
public:
    TIntArray Families;
    int32_t Person = 0;
    // Fills every out-parameter: the name is fixed and the bounds are the widget's geometry, so
    // only the family list and the person id vary between cases.
    void GetFormPlacement(TIntArray& famIds, int32_t& persId, QString& persName, QRect& bounds) override
    {
        famIds = Families;
        persId = Person;
        persName = "Hans Meier";
        bounds = geometry();
    }
};

// Both a QWidget, so it can be passed to SetActiveListForm, and a TPersonListWindow handing back
// Persons unchanged, zeros and duplicates included, so any filtering seen in the tests is the
// selection code's.
class TStandInList : public QWidget, public TPersonListWindow {
    Q_OBJECT
public:
    TIntArray Persons;
    void GetSelectedPersons(TIntArray& persons) override { persons = Persons; }
};
// The selection code is expected to ask this exact class and TfrmDescendingForm; the list-window
// test relies on these names.
class TfrmNachkommenBaumForm : public TStandInList {
    Q_OBJECT
};
class TfrmDescendingForm : public TStandInList {
    Q_OBJECT
};
// Derived from a listed class: not asked.
class TfrmDescendingFormPlus : public TfrmDescendingForm {
    Q_OBJECT
};
// Not listed at all.
class TfrmNamesListForm : public TStandInList {
    Q_OBJECT
};
} // namespace tavlo

using namespace tavlo;
using tavlo::testing::TKernelSpaceTest;

namespace {

// Persons 1 to 9, families 10 to 13 (numbered in the order of the records).
const char* const kSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F3@\n"
    "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F3@\n"
    "0 @I3@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Otto /Kunz/\n1 SEX M\n"
    "0 @I5@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMC @F1@\n1 FAMC @F2@\n1 FAMS @F4@\n"
    "0 @I6@ INDI\n1 NAME Xaver /Huber/\n1 SEX X\n"
    "0 @I7@ INDI\n1 NAME Nora /Lang/\n"
    "0 @I8@ INDI\n1 NAME Paul /Roth/\n"
    "0 @I9@ INDI\n1 NAME Gerda /Vogel/\n1 SEX F\n1 FAMS @F4@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I5@\n"
    "0 @F2@ FAM\n1 WIFE @I3@\n1 CHIL @I5@\n"
    "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 @F4@ FAM\n1 HUSB @I5@\n1 WIFE @I9@\n"
    "0 TRLR\n";

const std::string kNoParent =
    "Die Person braucht mindestens ein Elternteil, damit ein Geschwisterkind zugeordnet werden kann!";
const std::string kFatherSex = "Der Vater braucht ein Geschlecht (Männlich oder Weiblich), damit ein Kind zugeordnet "
                               "werden kann! Sie können das Geschlecht nach der Zuordnung beliebig ändern.";
const std::string kMotherSex = "Die Mutter braucht ein Geschlecht (Männlich oder Weiblich), damit ein Kind "
                               "zugeordnet werden kann! Sie können das Geschlecht nach der Zuordnung beliebig "
                               "ändern.";
const std::string kSameSex = "Die Partner brauchen unterschiedliche Geschlechter (Männlich und Weiblich), damit ein "
                             "Kind zugeordnet werden kann! Sie können das Geschlecht nach der Zuordnung beliebig "
                             "ändern.";
const std::string kNoFamily = "Die Familie der Person konnte nicht ermittelt werden, das Zuordnen eines "
                              "Geschwisterkinds ist daher nicht möglich.";

// SetUp loads kSpace so the numbers match the comment above it; TearDown clears the active list
// window, since the tests set windows that live only in their own scope.
class FamilyChecks : public TKernelSpaceTest {
protected:
    void SetUp() override
    {
        TKernelSpaceTest::SetUp();
        Use(kSpace);
    }
    void TearDown() override
    {
        SetActiveListForm(nullptr);
        TKernelSpaceTest::TearDown();
    }
};

// First and Second are passed in; Result, Family and Parent are the expected return and out
// values; Message is the one dialog text expected, or nullptr for none.
struct TParentsCase {
    const char* What;
    int32_t First, Second;
    bool Result;
    int32_t Family, Parent;
    const std::string* Message;
};

TEST_F(FamilyChecks, ParentsAreCheckedInOrderAndTheirFamilyFound)
{
    // Traced from kSpace: 0 and 3 give family 11, where 3 is the only spouse; 4 and 2 share no
    // family, so -1 and parent 4; a failed sex check leaves both out values 0; 2 then 1 still
    // gives parent 1, the man; 1 and 2 share 10 and 12, and 10 returns.
    const TParentsCase cases[] = {
        {"no parent", 0, 0, false, 0, 0, &kNoParent},
        {"mother only, family without husband", 0, 3, true, 11, 3, nullptr},
        {"never married to each other", 4, 2, false, -1, 4, &kNoFamily},
        {"father of sex X", 6, 2, false, 0, 0, &kFatherSex},
        {"both of sex 0: the father first", 8, 7, false, 0, 0, &kFatherSex},
        {"mother of sex 0", 1, 7, false, 0, 0, &kMotherSex},
        {"both female", 3, 9, false, 0, 0, &kSameSex},
        {"female first parent", 2, 1, true, 10, 1, nullptr},
        {"two equal families: the first", 1, 2, true, 10, 1, nullptr},
    };
    for (const TParentsCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case runs with messages on and off: the result and out values must match both
        // times, and a message may appear only when the flag is on.
        for (const bool messages : {true, false}) {
            shown.clear();
            int32_t family = 0;
            int32_t parent = 0;
            EXPECT_EQ(ResolveParentsFamily(nullptr, c.First, c.Second, family, parent, messages), c.Result);
            EXPECT_EQ(family, c.Family);
            EXPECT_EQ(parent, c.Parent);
            if (c.Message != nullptr && messages)
                EXPECT_EQ(shown, std::vector<std::string>{*c.Message});
            else
                EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(FamilyChecks, PickerOffersCouplesAndReturnsTheFirstOfEqualLines)
{
    // Families 10 and 12 have the same spouses: whichever line is chosen,
    // the first family comes back.
    QStringList offered;
    // Runs when the picker opens: it records every offered line, selects the last of the two equal
    // couple lines and presses OK.
    WhenModalShown([&offered](QDialog* window) {
        EXPECT_EQ(window->windowTitle(), "Eine Familie auswählen");
        auto* list = window->findChild<QTreeWidget*>("lbxClientClient");
        QTreeWidgetItem* lastEqual = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            offered << list->topLevelItem(i)->text(0);
            if (offered.back() == "Hans Meier / Anna Adler")
                lastEqual = list->topLevelItem(i);
        }
        // Choosing the last equal line shows the result is not the chosen row's family but the
        // first family in the passed array with that couple.
        list->setCurrentItem(lastEqual);
        ClickNamed(window, "btnClientClientSelectOK");
    });
    EXPECT_EQ(SelectFamilyOfPerson({12, 10, 13}), 12); // 12 is the first in the array
    EXPECT_TRUE(offered.contains("Karl Meier / Gerda Vogel")) << offered.join("|").toStdString();
    EXPECT_EQ(offered.count("Hans Meier / Anna Adler"), 2);

    WhenModalShown([](QDialog* window) { ClickNamed(window, "btnClientBottomCancel"); });
    EXPECT_EQ(SelectFamilyOfPerson({10, 13}), -1);
}

TEST_F(FamilyChecks, SpouseTestLooksAtTheFirstTwoMembersOnly)
{
    EXPECT_TRUE(IsSpouseInFamily(1, 10));
    EXPECT_TRUE(IsSpouseInFamily(2, 10));
    EXPECT_FALSE(IsSpouseInFamily(5, 10)); // a child
    EXPECT_TRUE(IsSpouseInFamily(3, 11));  // wife without husband
    // 0 matches in 11 because its husband slot is empty; in 10 both slots are filled, so 0 fails.
    EXPECT_TRUE(IsSpouseInFamily(0, 11));  // 0 is the missing husband
    EXPECT_FALSE(IsSpouseInFamily(0, 10));
    int32_t first = -1;
    int32_t second = -1;
    // The four-argument form also reports the two spouses, husband slot first: 0 for the empty
    // slot, then 3.
    EXPECT_TRUE(IsSpouseInFamily(3, 11, first, second));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
    // With SwitchParents set the order flips: family 13 reports the wife 9 before the husband 5.
    SwitchParents = true;
    EXPECT_TRUE(IsSpouseInFamily(9, 13, first, second));
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, 5);
}

std::vector<int32_t> Objects(const TStringObjectList& list)
{
    std::vector<int32_t> out;
    for (const TStringObjectItem& item : list)
        out.push_back(item.Object);
    return out;
}

TEST_F(FamilyChecks, PersonSheetGivesItsFamiliesMembersOnce)
{
    TfrmSingleNameForm sheet;
    sheet.Person = 4;
    SetActiveListForm(&sheet);
    TStringObjectList list;
    GetActiveWindowSelection(list);
    // Person 4 is in no family, so the result is only himself, named surname first.
    ASSERT_EQ(Objects(list), std::vector<int32_t>{4}); // no family: the person alone
    EXPECT_EQ(list.Strings(0), "Kunz, Otto");

    // Two families sharing the child 5, the missing husband of 11 left out.
    sheet.Person = 1;
    sheet.Families = {10, 11};
    GetActiveWindowSelection(list);
    // Family 10 gives 1, 2, 5; family 11 gives its empty husband 0, 3 and 5 again; dropping 0 and
    // the repeated 5 leaves 1, 2, 5, 3.
    EXPECT_EQ(Objects(list), (std::vector<int32_t>{1, 2, 5, 3}));
    // The child 5 is also the husband of 13.
    sheet.Families = {10, 13};
    // The array form replaces its content: the 77 put in beforehand is gone, and family 13 adds
    // only 9 after 1, 2, 5.
    TIntArray persons = {77};
    GetActiveWindowSelection(persons);
    EXPECT_EQ(persons, (TIntArray{1, 2, 5, 9}));
}

TEST_F(FamilyChecks, ListWindowsAreAskedByTheirExactClass)
{
    TfrmNachkommenBaumForm tree;
    SetActiveListForm(&tree);
    TStringObjectList list;
    // An entry put in first: a window with no marked persons empties the list rather than leaving
    // it.
    list.AddObject("bleibt", 1);
    GetActiveWindowSelection(list); // nothing marked: an empty list
    EXPECT_TRUE(list.Empty());

    TfrmDescendingForm descendants;
    // Gives 5, 2, 9: 0 is dropped and each id keeps the place of its first appearance.
    descendants.Persons = {5, 0, 2, 5, 9, 2};
    SetActiveListForm(&descendants);
    GetActiveWindowSelection(list);
    EXPECT_EQ(Objects(list), (std::vector<int32_t>{5, 2, 9}));

    // A derived or an unlisted class, or no window: the list stays.
    TfrmDescendingFormPlus derived;
    derived.Persons = {1};
    TfrmNamesListForm names;
    names.Persons = {1};
    for (QWidget* window : std::initializer_list<QWidget*>{&derived, &names, nullptr}) {
        SetActiveListForm(window);
        GetActiveWindowSelection(list);
        EXPECT_EQ(Objects(list), (std::vector<int32_t>{5, 2, 9}));
    }
    {
        // The window is destroyed at the end of this block while still set as active; since an
        // asked window with no persons empties the list, the three entries left afterwards show it
        // was not asked.
        auto gone = std::make_unique<TfrmDescendingForm>();
        SetActiveListForm(gone.get());
    }
    GetActiveWindowSelection(list);
    EXPECT_EQ(list.Count(), 3);
}

} // namespace

#include "family_checks_test.moc"
