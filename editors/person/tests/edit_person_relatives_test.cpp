// The editor's commands on parents, partners, children and siblings, on a
// shown window over the real binding: what the pick-or-create dialog is asked
// for (a stand-in records it and links through the binding), the refusals,
// the removal questions and what they change, and the walk through the
// family in one window.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "services/my_message_dlg_form.h"
#include "services/tests/dialog_test_support.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace tavlo;

namespace {

using Texts = std::vector<std::string>;
using Ids = std::vector<int32_t>;

// Anna (1, born 1870, "zu Berg II.") with her parents Karl (2) and Maria (3),
// her sister Lena (6), her husband Graf Otto von Stein d.Ä. (4, born 1850) and
// their son Paul (5). Hans (7, born 1880) alone in a family with his son Jan
// (8); Ida (9) alone with no child; Kurt (10) and Uwe (11) unlinked.
const char* const Berg = "0 HEAD\n"
                         "0 @I1@ INDI\n1 NAME Anna /Berg/\n2 SPFX zu\n2 NSFX II.\n1 SEX F\n"
                         "1 BIRT\n2 DATE 12 MAY 1870\n1 FAMC @F1@\n1 FAMS @F2@\n"
                         "0 @I2@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n"
                         "0 @I3@ INDI\n1 NAME Maria /Berg/\n1 SEX F\n1 FAMS @F1@\n"
                         "0 @I4@ INDI\n1 NAME Otto /Stein/\n2 SPFX von\n2 NSFX d.Ä.\n1 TITL Graf\n1 SEX M\n"
                         "1 BIRT\n2 DATE 1850\n1 FAMS @F2@\n"
                         "0 @I5@ INDI\n1 NAME Paul /Stein/\n1 SEX M\n1 FAMC @F2@\n"
                         "0 @I6@ INDI\n1 NAME Lena /Berg/\n1 SEX F\n1 FAMC @F1@\n"
                         "0 @I7@ INDI\n1 NAME Hans /Solo/\n1 SEX M\n1 BIRT\n2 DATE 1880\n1 FAMS @F3@\n"
                         "0 @I8@ INDI\n1 NAME Jan /Solo/\n1 SEX M\n1 FAMC @F3@\n"
                         "0 @I9@ INDI\n1 NAME Ida /Allein/\n1 SEX F\n1 FAMS @F4@\n"
                         "0 @I10@ INDI\n1 NAME Kurt /Neu/\n1 SEX M\n"
                         "0 @I11@ INDI\n1 NAME Uwe /Neu/\n1 SEX M\n"
                         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I6@\n"
                         "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 CHIL @I5@\n"
                         "0 @F3@ FAM\n1 HUSB @I7@\n1 CHIL @I8@\n"
                         "0 @F4@ FAM\n1 WIFE @I9@\n"
                         "0 TRLR\n";

// Only the first occurrence of from is replaced. A missing pattern records a non-fatal failure
// naming that pattern and returns the text unchanged, so a data edit that no longer matches is
// reported rather than quietly leaving the case to run on the unedited family.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The same without any birth date.
std::string Undated()
{
    std::string text = Berg;
    // Each birth block is erased by its exact text, so the DATE goes with its BIRT. Every one must
    // occur in Berg: for an absent one, find gives npos and erase throws std::out_of_range.
    for (const char* line : {"1 BIRT\n2 DATE 12 MAY 1870\n", "1 BIRT\n2 DATE 1850\n", "1 BIRT\n2 DATE 1880\n"})
        text.erase(text.find(line), std::string(line).size());
    return text;
}

// Fixture for the relatives tests on the edit-person form. SetUp replaces the form's PersonPicker
// with a lambda, so no pick dialog opens. Instead each request is kept in requests for the test to
// inspect.
class Relatives : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because StandIn assigns through form.
        TActiveEditPersonFormTest::SetUp();
        StandIn();
    }

    // The picker stand-in records the request and runs the test's link.
    void StandIn()
    {
        // The lambda first stores the request and records form->result() while the pick is
        // running. Only then does it call link, so a test's binding change happens at the moment a
        // dialog would have linked someone. The table-driven tests call StandIn again after every
        // Renew, before the next case.
        form->PersonPicker = [this](const TPersonPickRequest& request) {
            requests.push_back(request);
            resultDuringPick = form->result();
            if (link)
                link(request);
        };
    }

    void Open(const std::string& space, int32_t id)
    {
        // Loads the GEDCOM text into the binding, then shows the person with this id in the active
        // form.
        Use(space);
        ShowActive(id);
    }

    TPersRec Stored(int32_t id)
    {
        TPersRec rec;
        // The result of GetPersByID is not checked; callers compare the record's fields directly.
        binding.GetPersByID(id, rec);
        return rec;
    }

    // Parents of a person as the binding lists them (father, mother).
    Ids ParentsOf(int32_t id)
    {
        TStringObjectList parents;
        // Each entry's string is parsed with atoi, and entries that give 0 are dropped. A family
        // with only a mother therefore yields {3}, not {0, 3}, while Paul with Otto and Anna gives
        // {4, 1}.
        binding.GetParentIdsByPersId(id, parents, false);
        Ids ids;
        for (int32_t i = 0; i < parents.Count(); ++i)
            if (const int32_t parent = std::atoi(parents.Strings(i).c_str()); parent != 0)
                ids.push_back(parent);
        return ids;
    }

    static Ids ListIds(const QListWidget* list)
    {
        Ids ids;
        for (int i = 0; i < list->count(); ++i)
            ids.push_back(list->item(i)->data(Qt::UserRole).toInt());
        return ids;
    }

    static std::vector<std::pair<std::string, int32_t>> Labelled(const TStringObjectList& list)
    {
        std::vector<std::pair<std::string, int32_t>> items;
        // Pairs each caption with its object value, so a whole exclusion list can be compared with
        // one EXPECT_EQ.
        for (int32_t i = 0; i < list.Count(); ++i)
            items.emplace_back(list.Strings(i), list.Objects(i));
        return items;
    }

    int TabOf(const char* caption) const
    {
        // Returns the index of the first partner tab whose caption contains the text, or -1 if
        // none does. The removal test uses it to tell whether Otto's tab survived.
        for (int i = 0; i < form->tctClientBottomClient->count(); ++i)
            if (form->tctClientBottomClient->tabText(i).contains(QString::fromUtf8(caption)))
                return i;
        return -1;
    }

    // Cleared by the table-driven tests before each case; a pick must add exactly one request.
    std::vector<TPersonPickRequest> requests;
    // When empty, a pick changes nothing in the binding.
    std::function<void(const TPersonPickRequest&)> link;
    // Stays -1 until the picker has been called at least once.
    int resultDuringPick = -1;
};

// ---- What the picker is asked for ------------------------------------------------------------

struct TPickCase {
    const char* name;
    // Selects the Undated() data instead of Berg, which moves the expected year window to start at
    // 0.
    bool undated;
    int32_t person;
    const char* button;
    TPersonLinkMode mode;
    uint8_t sex;
    bool sexChoosable;
    int32_t fromYear;
    int32_t toYear;
    Texts presets; // Surname, Title, SurnamePrefix, NameSuffix, CallName, NamePrefix, Nickname
    std::vector<std::pair<std::string, int32_t>> labelled; // the labelled tail of the exclusions
    Ids listed;                                             // the IDs of the list entries before it
    int32_t otherParent = 0;
    int32_t parent1 = 0;
    int32_t parent2 = 0;
};

// Seven empty strings, one for each preset field in the order TPickCase lists them.
const Texts NoPresets(7);

TEST_F(Relatives, PickerGetsPresetsSexWindowAndExclusions)
{
    // A new father of Anna gets her surname, prefix and suffix but no title, while the mother
    // cases expect no presets at all.
    const Texts annaAsFather = {"Berg", "", "zu", "II.", "", "", ""};
    // For a child of Anna and Otto, the presets come from Otto, including his title.
    const Texts otto = {"Stein", "Graf", "von", "d.Ä.", "", "", ""};
    const Texts annaAsSibling = {"Berg", "", "zu", "II.", "", "", ""};
    // The labelled tail of the exclusions for Anna: her parents Karl and Maria, then both spouses
    // of her family F2.
    const std::vector<std::pair<std::string, int32_t>> annaParents = {
        {"Father", 2}, {"Mother", 3}, {"Spouse", 1}, {"Spouse", 4}};
    // The expected years are offsets from the subject's birth year. For Anna, born 1870, a parent
    // gets 1770..1860 and a sibling 1780..1960. For Otto (1850) a partner gets 1750..1950, and for
    // children the windows are 1880..1970 (Anna) and 1890..1980 (Hans). Undated data keeps the
    // window's width from 0, e.g. 0..200 for a partner. The listed IDs come first in the
    // exclusions: Paul (5) for Anna's parent and child picks, Lena (6) for her sibling pick.
    const TPickCase cases[] = {
        {"new father", false, 1, "btnClientTopFatherNew", TPersonLinkMode::plmParent, 1, false, 1770, 1860,
         annaAsFather, annaParents, {5}, 3},
        {"new mother", false, 1, "btnClientTopMotherNew", TPersonLinkMode::plmParent, 2, false, 1770, 1860,
         NoPresets, annaParents, {5}, 2},
        {"new father, undated", true, 1, "btnClientTopFatherNew", TPersonLinkMode::plmParent, 1, false, 0, 90,
         annaAsFather, annaParents, {5}, 3},
        {"partner of a man born 1850", false, 4, "btnClientBottomLeftNew", TPersonLinkMode::plmNewPartner, 2, false,
         1750, 1950, NoPresets, {}, {}},
        {"partner, undated", true, 4, "btnClientBottomLeftNew", TPersonLinkMode::plmNewPartner, 2, false, 0, 200,
         NoPresets, {}, {}},
        {"child of a woman married to a von Stein", false, 1, "btnClientBottomClientClientRightNew",
         TPersonLinkMode::plmChild, 0, true, 1880, 1970, otto, annaParents, {5}, 0, 1, 4},
        {"child in an empty second slot of a man", false, 7, "btnClientBottomClientClientRightNew",
         TPersonLinkMode::plmChild, 0, true, 1890, 1980, {"Solo", "", "", "", "", "", ""},
         {{"Father", 0}, {"Mother", 0}, {"Spouse", 7}, {"Spouse", 0}}, {8}, 0, 7, 0},
        {"child in an empty second slot of a woman", true, 9, "btnClientBottomClientClientRightNew",
         TPersonLinkMode::plmChild, 0, true, 0, 90, NoPresets,
         {{"Father", 0}, {"Mother", 0}, {"Spouse", 9}, {"Spouse", 0}}, {}, 0, 9, 0},
        {"sibling", false, 1, "btnClientClientGeschwstrNew", TPersonLinkMode::plmChild, 0, true, 1780, 1960,
         annaAsSibling, {{"Father", 2}, {"Mother", 3}, {"HimSelf", 1}}, {6}, 0, 2, 3},
        {"sibling, undated", true, 1, "btnClientClientGeschwstrNew", TPersonLinkMode::plmChild, 0, true, 0, 180,
         annaAsSibling, {{"Father", 2}, {"Mother", 3}, {"HimSelf", 1}}, {6}, 0, 2, 3},
    };
    for (const TPickCase& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        Open(c.undated ? Undated() : std::string(Berg), c.person);
        ClickNamed(form.get(), c.button);
        ASSERT_EQ(requests.size(), 1u);
        const TPersonPickRequest& r = requests[0];
        // Father and mother picks expect sex 1 and 2 with no choice, and the other parent's ID is
        // given (3 for the father, 2 for the mother). Child and sibling picks leave the sex at 0
        // and let it be chosen.
        EXPECT_EQ(r.Mode, c.mode);
        EXPECT_EQ(r.Sex, c.sex);
        EXPECT_EQ(r.SexChoosable, c.sexChoosable);
        EXPECT_EQ(r.FromYear, c.fromYear);
        EXPECT_EQ(r.ToYear, c.toYear);
        EXPECT_EQ((Texts{r.Surname, r.Title, r.SurnamePrefix, r.NameSuffix, r.CallName, r.NamePrefix, r.Nickname}),
                  c.presets);
        std::vector<std::pair<std::string, int32_t>> expected;
        for (int32_t id : c.listed)
            expected.emplace_back("", id);
        expected.insert(expected.end(), c.labelled.begin(), c.labelled.end());
        auto got = Labelled(r.Exclude);
        // The listed entries carry captions taken from the shown list, which the table does not
        // pin down. Only their IDs are compared.
        for (std::size_t i = 0; i < c.listed.size() && i < got.size(); ++i)
            got[i].first.clear(); // the list entries carry their captions
        EXPECT_EQ(got, expected);
        EXPECT_EQ(r.OtherParentID, c.otherParent);
        EXPECT_EQ(r.Parent1ID, c.parent1);
        EXPECT_EQ(r.Parent2ID, c.parent2);
        // SubjectID is checked only for parent and partner picks; child and sibling picks are
        // checked through Parent1ID and Parent2ID instead.
        if (c.mode == TPersonLinkMode::plmParent || c.mode == TPersonLinkMode::plmNewPartner) {
            EXPECT_EQ(r.SubjectID, c.person);
        }
        // The form's result is expected to be 8 during the pick and back to 0 afterwards, with no
        // message box shown.
        EXPECT_EQ(resultDuringPick, 8);
        EXPECT_EQ(form->result(), 0);
        EXPECT_TRUE(boxes.empty());
        // Every case opens its own data, so the form is renewed and the picker installed again.
        Renew();
        StandIn();
    }
}

TEST_F(Relatives, ReplacementNamesTheFamilyAndThePresentPartner)
{
    // Hans's family F3 has no wife. The replacement request passes that empty slot as 0, asks for
    // a woman, and spans 1780..1980 around his birth in 1880.
    Open(Berg, 7);
    ClickNamed(form.get(), "btnClientBottomLeftReplace");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Mode, TPersonLinkMode::plmReplacePartner);
    EXPECT_EQ(requests[0].FamilyID, form->FFamID);
    EXPECT_GE(requests[0].FamilyID, 1);
    EXPECT_EQ(requests[0].PresentPartnerID, 0); // the empty slot, passed as it is
    EXPECT_EQ(requests[0].Sex, 2);
    EXPECT_EQ(requests[0].FromYear, 1780);
    EXPECT_EQ(requests[0].ToYear, 1980);
}

// ---- Refusals ------------------------------------------------------------------------------

TEST_F(Relatives, MissingOrEqualSexesAreRefusedBeforeThePicker)
{
    const std::string needSex = "Die Person braucht ein Geschlecht (Männlich oder Weiblich), damit ein Partner "
                                "zugeordnet werden kann! Sie können das Geschlecht nach der Zuordnung beliebig "
                                "ändern.";
    const std::string needSexChild = "Die Person braucht ein Geschlecht (Männlich oder Weiblich), damit ein Kind "
                                     "zugeordnet werden kann! Sie können das Geschlecht nach der Zuordnung "
                                     "beliebig ändern.";
    // Each case picks the subject and a sex to set in the window. It may also edit the data, then
    // clicks a button that must be refused with exactly the box text given.
    struct {
        const char* name;
        int32_t person;
        const char* radio; // the person's sex set in the window first, or ""
        std::function<std::string(const std::string&)> change;
        const char* button;
        std::string box;
    } const cases[] = {
        {"Unbest. adding a partner", 1, "rbtClientClientGeschlechtN", nullptr, "btnClientBottomLeftNew", needSex},
        {"Divers replacing a partner", 1, "rbtClientClientGeschlechtX", nullptr, "btnClientBottomLeftReplace",
         needSex},
        {"Unbest. adding a child", 1, "rbtClientClientGeschlechtN", nullptr, "btnClientBottomClientClientRightNew",
         needSexChild},
        {"a partner without sex", 1, "",
         [](const std::string& text) { return Replaced(text, "1 TITL Graf\n1 SEX M", "1 TITL Graf\n1 SEX U"); },
         "btnClientBottomClientClientRightNew",
         "Der Partner braucht ein Geschlecht (Männlich oder Weiblich), damit ein Kind zugeordnet werden kann! Sie "
         "können das Geschlecht nach der Zuordnung beliebig ändern."},
        {"two women", 1, "",
         [](const std::string& text) { return Replaced(text, "1 TITL Graf\n1 SEX M", "1 TITL Graf\n1 SEX F"); },
         "btnClientBottomClientClientRightNew",
         "Die Partner brauchen unterschiedliche Geschlechter (Männlich und Weiblich), damit ein Kind zugeordnet "
         "werden kann! Sie können das Geschlecht nach der Zuordnung beliebig ändern."},
        {"a sibling without parents", 4, "", nullptr, "btnClientClientGeschwstrNew",
         "Die Person braucht mindestens ein Elternteil, damit ein Geschwisterkind zugeordnet werden kann!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.change ? c.change(Berg) : std::string(Berg), c.person);
        // An empty radio name means the sex from the data is kept.
        if (*c.radio) {
            QTest::mouseClick(form->findChild<QWidget*>(c.radio), Qt::LeftButton);
            Focus(form->edtClientClientBeruf); // the sex is saved when it is left
        }
        ClickNamed(form.get(), c.button);
        // A refusal must come before the picker: no request is recorded and only the one message
        // box appears.
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(Boxes(), Texts{c.box});
        Renew();
        StandIn();
    }
}

// ---- Removing partners and children -----------------------------------------------------------

TEST_F(Relatives, PartnerRemovalFollowsTheAnswers)
{
    // The partner is named by the caption of the tab.
    auto ask1 = [](const std::string& partner) {
        // The partner's name comes from the tab caption, while the person's name "Anna Berg" is
        // fixed in the expected text.
        return "Jetzt die Person \"" + partner + "\" aus der Familie entfernen? Die Kinder werden, wenn vorhanden, "
               "der Person \"Anna Berg\" zugeordnet!\r\nWenn Sie die Kinder der Person \"" + partner +
               "\" zuordnen wollen, dann verneinen Sie die Frage.";
    };
    auto ask2 = [](const std::string& partner) {
        return "Soll statt dessen jetzt die Person \"Anna Berg\" aus der Familie entfernt werden? Die Kinder werden, "
               "wenn vorhanden, der Person \"" + partner + "\" zugeordnet!";
    };
    // Yes removes Otto and leaves Paul with Anna alone. No then Yes removes Anna and leaves Paul
    // with Otto. Two Noes must leave the whole data space unchanged.
    struct {
        const char* name;
        std::vector<int> answers;
        int questions;
        Ids paulsParents; // afterwards
        bool ottosTab;
    } const cases[] = {
        {"Yes: the partner leaves, the children stay with the person", {mrYes}, 1, {1}, false},
        {"No, then Yes: the person leaves, the children stay with the partner", {mrNo, mrYes}, 2, {4}, false},
        {"No and No: nothing changes", {mrNo, mrNo}, 2, {4, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Berg, 1);
        std::size_t next = 0;
        // Each box is recorded and must be a yes/no question of kind 3. Answers are handed out in
        // order, and once the list runs out every further box gets No.
        SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
            boxes.push_back(request);
            EXPECT_EQ(request.Kind, 3);
            EXPECT_EQ(request.Buttons, mbYesNo);
            return next < c.answers.size() ? c.answers[next++] : mrNo;
        });
        // Snapshot of the whole data space, compared after two Noes to prove nothing was written.
        const std::string before = SpaceText(Loaded());
        const std::string partner = form->tctClientBottomClient->tabText(0).toStdString();
        ASSERT_NE(partner.find("Otto"), std::string::npos);
        ClickNamed(form.get(), "btnClientBottomLeftDelete");
        Texts asked;
        for (const auto& box : boxes)
            asked.push_back(box.Text);
        const Texts both = {ask1(partner), ask2(partner)};
        // The second question is asked only after a No, so a single Yes yields just the first one.
        EXPECT_EQ(asked, Texts(both.begin(), both.begin() + c.questions));
        EXPECT_EQ(ParentsOf(5), c.paulsParents);
        EXPECT_EQ(TabOf("Otto") >= 0, c.ottosTab);
        if (c.answers == std::vector<int>{mrNo, mrNo}) {
            EXPECT_EQ(SpaceText(Loaded()), before);
        }
        Renew();
        StandIn();
    }
}

TEST_F(Relatives, ChildlessFamilyIsLeftByBothAndItsTabGoes)
{
    // Both Paul's CHIL line and his FAMC line are removed, so F2 is childless without leaving a
    // dangling child link.
    Open(Replaced(Replaced(Berg, "1 CHIL @I5@\n", ""), "1 FAMC @F2@\n", ""), 1);
    // After the single question is answered Yes, Otto belongs to no family and the partner tab is
    // gone.
    answer = mrYes;
    ClickNamed(form.get(), "btnClientBottomLeftDelete");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(form->tctClientBottomClient->count(), 0);
    TStringObjectList families;
    binding.GetFamIdsByPersId(4, families, false, false, false);
    EXPECT_EQ(families.Count(), 0);
}

TEST_F(Relatives, EmptySecondSlotAsksOnlyWithChildrenWithTheOwnName)
{
    // A "%" in a name stands as typed.
    Open(Replaced(Berg, "Hans /Solo/", "Hans /So%slo/"), 7);
    // With No, Jan stays linked to Hans; the second click, answered Yes, removes that link.
    answer = mrNo;
    ClickNamed(form.get(), "btnClientBottomLeftDelete");
    EXPECT_EQ(Boxes(), Texts{"Jetzt die Zuordnung der vorhandenen Kinder zu der Person \"Hans So%slo\" entfernen?"});
    EXPECT_EQ(ParentsOf(8), Ids{7});
    answer = mrYes;
    ClickNamed(form.get(), "btnClientBottomLeftDelete");
    EXPECT_EQ(ParentsOf(8), Ids{});

    boxes.clear();
    Renew();
    StandIn();
    // Ida's family has no partner and no child, so removing the empty slot asks nothing and drops
    // her only tab.
    ShowActive(9); // Ida alone, no child: no question
    ClickNamed(form.get(), "btnClientBottomLeftDelete");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->tctClientBottomClient->count(), 0);
}

TEST_F(Relatives, UnlinkingAChildOrSiblingDropsTheEntryOnlyOnSuccess)
{
    Open(Berg, 1);
    QListWidget* children = form->lbxClientBottomClientClientClient;
    // An entry of no person is refused and stays.
    auto* stale = new QListWidgetItem("Niemand", children);
    stale->setData(Qt::UserRole, 999);
    children->setCurrentItem(stale);
    ClickNamed(form.get(), "btnClientBottomClientClientRightDel");
    EXPECT_EQ(ListIds(children), (Ids{5, 999}));
    // Deleting the QListWidgetItem also removes it from its list widget.
    delete stale;
    children->setCurrentRow(-1);
    ClickNamed(form.get(), "btnClientBottomClientClientRightDel"); // no selection: nothing
    EXPECT_EQ(ListIds(children), Ids{5});
    children->setCurrentRow(0);
    // The text shown for the children's marriages must be the same after the unlink.
    const std::string marriages = form->memClientBottomClientClientClientDateLocClientChilds->toPlainText().toStdString();
    ClickNamed(form.get(), "btnClientBottomClientClientRightDel");
    EXPECT_EQ(ListIds(children), Ids{});
    EXPECT_EQ(ParentsOf(5), Ids{});
    // With no child left, the delete button is disabled.
    EXPECT_FALSE(form->btnClientBottomClientClientRightDel->isEnabled());
    EXPECT_EQ(form->memClientBottomClientClientClientDateLocClientChilds->toPlainText().toStdString(), marriages);

    // Unlinking Lena as Anna's only sibling removes her from F1 while Anna keeps both parents.
    ClickNamed(form.get(), "btnClientClientGeschwstrDel");
    EXPECT_EQ(ListIds(form->lbxClientClientGeschwstrClient), Ids{});
    EXPECT_EQ(ParentsOf(6), Ids{});
    EXPECT_EQ(ParentsOf(1), (Ids{2, 3}));
}

TEST_F(Relatives, SiblingWithOnlyTheMotherKnownLeavesHerToo)
{
    // Karl is removed from F1 both as husband and through his FAMS line. Anna and Lena then have
    // only Maria as a known parent, which the father box shows as Tag 0.
    Open(Replaced(Replaced(Berg, "1 HUSB @I2@\n1 WIFE @I3@", "1 WIFE @I3@"),
                  "Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n", "Karl /Berg/\n1 SEX M\n"),
         1);
    ASSERT_EQ(form->edtClientTopFather->property("Tag").toInt(), 0);
    ASSERT_EQ(ListIds(form->lbxClientClientGeschwstrClient), Ids{6});
    ClickNamed(form.get(), "btnClientClientGeschwstrDel");
    EXPECT_EQ(ParentsOf(6), Ids{});
    EXPECT_EQ(ListIds(form->lbxClientClientGeschwstrClient), Ids{});
}

// ---- Adding through the picker ------------------------------------------------------------------

TEST_F(Relatives, AddedSiblingIsSelectedAndAddedChildStaysOnItsTab)
{
    Open(Berg, 1);
    // A child-mode request whose Parent1ID is 2 is the sibling pick from Karl and Maria, and it
    // links Uwe (11). Any other request links Kurt (10) into the family named by the request.
    link = [this](const TPersonPickRequest& r) {
        ASSERT_TRUE(binding.AssignParentsToPerson(r.FamilyID, 0, 0, r.Mode == TPersonLinkMode::plmChild &&
                                                                                r.Parent1ID == 2
                                                                            ? 11
                                                                            : 10));
    };
    ClickNamed(form.get(), "btnClientClientGeschwstrNew");
    QListWidget* siblings = form->lbxClientClientGeschwstrClient;
    ASSERT_EQ(siblings->count(), 2);
    // The newly added sibling becomes the current entry of the list.
    EXPECT_EQ(siblings->currentItem()->data(Qt::UserRole).toInt(), 11);
    EXPECT_EQ(ParentsOf(11), (Ids{2, 3}));

    const int tab = form->tctClientBottomClient->currentIndex();
    ClickNamed(form.get(), "btnClientBottomClientClientRightNew");
    // Adding a child keeps the current partner tab, and Kurt is linked to Otto and Anna in that
    // order.
    EXPECT_EQ(form->tctClientBottomClient->currentIndex(), tab);
    EXPECT_EQ(ListIds(form->lbxClientBottomClientClientClient), (Ids{5, 10}));
    EXPECT_EQ(ParentsOf(10), (Ids{4, 1}));
    EXPECT_TRUE(form->memClientBottomClientClientClientDateLocClientChilds->toPlainText().contains("Kurt"));
}

TEST_F(Relatives, NewParentAndParentRemovalRefillTheWindow)
{
    Open(Berg, 5);
    // Removing the mother takes Anna from Paul. The father pick then runs a link that takes Otto
    // from Paul too, so the father box reading 0 proves the window was filled again from the
    // binding after the pick.
    link = [this](const TPersonPickRequest& r) { ASSERT_TRUE(binding.RemoveParentFromPerson(r.SubjectID, 4)); };
    ClickNamed(form.get(), "btnClientTopMotherDel");
    EXPECT_EQ(ParentsOf(5), Ids{4});
    EXPECT_EQ(form->edtClientTopMother->property("Tag").toInt(), 0);
    ClickNamed(form.get(), "btnClientTopFatherNew");
    EXPECT_EQ(form->edtClientTopFather->property("Tag").toInt(), 0); // the refill shows the stand-in's change
    EXPECT_EQ(form->FPersID, 5);
}

// ---- Navigation ----------------------------------------------------------------------------------

TEST_F(Relatives, UnknownRelativesAreReportedInTheirBoxes)
{
    Open(Berg, 4); // Otto: no parents
    QTest::mouseDClick(form->edtClientTopFather, Qt::LeftButton);
    QTest::mouseDClick(form->edtClientTopMother, Qt::LeftButton);
    const std::string unknown = "Die Person ist unbekannt und kann nicht bearbeitet werden!";
    // The father's message is expected with a "plain: " prefix and the mother's without; both
    // carry the same text.
    EXPECT_EQ(Boxes(), (Texts{"plain: " + unknown, unknown}));
    boxes.clear();
    Renew();
    StandIn();
    ShowActive(7); // Hans: an empty partner slot
    ClickNamed(form.get(), "btnClientBottomLeftEdit");
    EXPECT_EQ(Boxes(), Texts{unknown});
    // The refused edit leaves Hans shown.
    EXPECT_EQ(form->FPersID, 7);
}

TEST_F(Relatives, WalkThroughTheFamilyInOneWindow)
{
    Use(Berg);
    int depth = 0;
    // Runs inside the modal window opened by ShowPerson. depth shows afterwards that the hook
    // actually ran.
    WhenModalShown([&](QDialog* window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        depth = 1;
        // The surname is typed, and leaving the field stores it; it is checked on Anna after the
        // window closes.
        Enter(form->edtClientClientNachName, "Bergmann"); // typed, then away
        QTest::mouseDClick(form->edtClientTopMother, Qt::LeftButton);
        EXPECT_EQ(form->FPersID, 3);
        // From Maria (3), editing her partner goes to Karl (2), whose children list holds Anna and
        // Lena.
        ClickNamed(window, "btnClientBottomLeftEdit");
        EXPECT_EQ(form->FPersID, 2);
        // Enter in the children list opens the selected child and goes no further.
        QListWidget* children = form->lbxClientBottomClientClientClient;
        children->setFocus();
        const Ids ids = ListIds(children);
        ASSERT_EQ(ids.size(), 2u);
        // The order of the two children is not fixed, so the row holding Lena (6) is chosen by its
        // ID.
        children->setCurrentRow(ids[0] == 6 ? 0 : 1);
        QTest::keyClick(form->lbxClientBottomClientClientClient, Qt::Key_Return);
        EXPECT_EQ(form->FPersID, 6);
        EXPECT_TRUE(window->isVisible());
        // From Lena, editing the sibling goes back to Anna, then to her father Karl, whom OK
        // returns as the selection.
        ClickNamed(window, "btnClientClientGeschwstrEdit");
        EXPECT_EQ(form->FPersID, 1);
        ClickNamed(window, "btnClientTopFatherEdit");
        ClickNamed(window, "btnOkSelect");
    });
    form->ShowPerson(1, true, true);
    EXPECT_EQ(depth, 1);
    // The selection is the father last opened in the walk, and no message box appeared on the way.
    EXPECT_EQ(form->SelectedPersID(), 2);
    EXPECT_EQ(Stored(1).Surname, "Bergmann");
    EXPECT_TRUE(boxes.empty());
}

// ---- A real data space, the real picker ------------------------------------------------------

TEST_F(Relatives, SiblingAddedThroughThePickerAndUnlinkedLeavesTheParentsAsBefore)
{
    // Runs only when the corpus file can be imported; otherwise the test is skipped.
    if (!tavlo::testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    int32_t jackie = 0;
    // Scans IDs 1..999 and stops at the first person named Jacqueline BOUVIER.
    for (int32_t id = 1; id < 1000 && jackie == 0; ++id) {
        const TPersRec rec = Stored(id);
        if (rec.GivenNames == "Jacqueline" && rec.Surname == "BOUVIER")
            jackie = id;
    }
    ASSERT_GT(jackie, 0);
    // A real add-person form is set as frmAddPersonForm for this pick and restored after the
    // click, and PickPersonWithDialog replaces the recording lambda.
    TfrmAddPersonForm picker;
    TfrmAddPersonForm* const saved = frmAddPersonForm;
    frmAddPersonForm = &picker;
    form->PersonPicker = PickPersonWithDialog;
    ShowActive(jackie);
    const Ids parents = ParentsOf(jackie);
    ASSERT_EQ(parents.size(), 2u);
    const Ids siblings = ListIds(form->lbxClientClientGeschwstrClient);

    // The real dialog opens modally with the edit form's result at 8. Her surname is preset, and a
    // given name and female sex are filled in before confirming.
    WhenModalShown([&](QDialog* window) {
        EXPECT_EQ(window, &picker);
        EXPECT_EQ(form->result(), 8);
        picker.edtClientClientPreName->setText("Lee");
        EXPECT_EQ(picker.edtClientClientSurName->text(), "BOUVIER"); // her own surname preset
        picker.rbtClientClientSexFeMale->setChecked(true);
        picker.btnClientClientCreateOK->click();
    });
    ClickNamed(form.get(), "btnClientClientGeschwstrNew");
    frmAddPersonForm = saved;
    QListWidget* list = form->lbxClientClientGeschwstrClient;
    ASSERT_EQ(list->count(), static_cast<int>(siblings.size()) + 1);
    // Her sister Lee is listed under the same caption: the new entry is told
    // apart by its person.
    const int32_t lee = list->currentItem()->data(Qt::UserRole).toInt();
    EXPECT_EQ(std::count(siblings.begin(), siblings.end(), lee), 0);
    EXPECT_EQ(Stored(lee).GivenNames, "Lee");
    EXPECT_EQ(ParentsOf(lee), parents);
    EXPECT_EQ(form->result(), 0);
    EXPECT_TRUE(form->isVisible());

    // Unlinking the selected new sister brings the list back to the old siblings. It leaves her
    // without parents and leaves Jacqueline's and every old sibling's parents as they were.
    ClickNamed(form.get(), "btnClientClientGeschwstrDel");
    EXPECT_EQ(ListIds(list), siblings);
    EXPECT_EQ(ParentsOf(lee), Ids{});
    EXPECT_EQ(ParentsOf(jackie), parents);
    for (int32_t sibling : siblings)
        EXPECT_EQ(ParentsOf(sibling), parents) << sibling;
}

} // namespace
