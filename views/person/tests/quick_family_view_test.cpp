// The quick family view: its box model from a small family (places, texts,
// placeholders, the boxes that disappear), the arguments it hands the
// pickers and the editor, the clicks and the refocus, the hand-back to the
// person sheet, printing, and a picture of a real family.
#include "services/tests/binding_space_fixture.h"

#include "core/ui/bit_btn.h"
#include "core/ui/label_memo.h"
#include "core/ui/stored_colors.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/error_form.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"
#include "views/person/person_sheet.h"
#include "views/person/picture_printing.h"
#include "views/person/quick_family_view.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Persons 1-17, families 18-23:
//  18: Franz Probst (2) + Maria Mutter (3), child Peter (1)
//  19: Georg Probst (4) + Gisela Alt (5), child Franz (2)
//  20: Peter (1) + Anna Erste (7), children 9, 10, 11
//  21: Peter (1) + Berta Zweite (8), children 12, 13
//  22: Max Mutter (6) alone, child Maria (3)
//  23: Karl Ohne (16, no birth date) + Lisa Frau (17), no child
//  Otto Allein (14): no parents, no family, no birth date; Xaver (15): sex X
const char* const FamilySpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Peter /Probst/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMC @F1@\n1 FAMS @F3@\n1 FAMS @F4@\n"
    "0 @I2@ INDI\n1 NAME Franz /Probst/\n1 SEX M\n1 BIRT\n2 DATE 1870\n1 FAMC @F2@\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Maria /Mutter/\n1 SEX F\n1 BIRT\n2 DATE 1875\n1 FAMC @F5@\n1 FAMS @F1@\n"
    "0 @I4@ INDI\n1 NAME Georg /Probst/\n1 SEX M\n1 BIRT\n2 DATE 1840\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Gisela /Alt/\n1 SEX F\n1 BIRT\n2 DATE 1845\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Max /Mutter/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 FAMS @F5@\n"
    "0 @I7@ INDI\n1 NAME Anna /Erste/\n1 SEX F\n1 BIRT\n2 DATE 1902\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Berta /Zweite/\n1 SEX F\n1 BIRT\n2 DATE 1905\n1 FAMS @F4@\n"
    "0 @I9@ INDI\n1 NAME Adam /Probst/\n1 SEX M\n1 BIRT\n2 DATE 1925\n1 FAMC @F3@\n"
    "0 @I10@ INDI\n1 NAME Bernd /Probst/\n1 SEX M\n1 BIRT\n2 DATE 1927\n1 FAMC @F3@\n"
    "0 @I11@ INDI\n1 NAME Clara /Probst/\n1 SEX F\n1 BIRT\n2 DATE 1929\n1 FAMC @F3@\n"
    "0 @I12@ INDI\n1 NAME Dora /Probst/\n1 SEX F\n1 BIRT\n2 DATE 1935\n1 FAMC @F4@\n"
    "0 @I13@ INDI\n1 NAME Emil /Probst/\n1 SEX M\n1 BIRT\n2 DATE 1937\n1 FAMC @F4@\n"
    "0 @I14@ INDI\n1 NAME Otto /Allein/\n1 SEX M\n"
    "0 @I15@ INDI\n1 NAME Xaver /Divers/\n1 SEX X\n1 BIRT\n2 DATE 1960\n"
    "0 @I16@ INDI\n1 NAME Karl /Ohne/\n1 SEX M\n1 FAMS @F6@\n"
    "0 @I17@ INDI\n1 NAME Lisa /Frau/\n1 SEX F\n1 BIRT\n2 DATE 1911\n1 FAMS @F6@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
    "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I2@\n"
    "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I7@\n1 CHIL @I9@\n1 CHIL @I10@\n1 CHIL @I11@\n1 MARR\n2 DATE 1924\n"
    "0 @F4@ FAM\n1 HUSB @I1@\n1 WIFE @I8@\n1 CHIL @I12@\n1 CHIL @I13@\n1 MARR\n2 DATE 1934\n"
    "0 @F5@ FAM\n1 HUSB @I6@\n1 CHIL @I3@\n"
    "0 @F6@ FAM\n1 HUSB @I16@\n1 WIFE @I17@\n"
    "0 TRLR\n";

// Person IDs from FamilySpace. Families are numbered after the 17 persons, so F3 (Peter and Anna)
// is 20 and F6 (Karl and Lisa) is 23.
constexpr int32_t Peter = 1, Maria = 3, Max = 6, Anna = 7, Berta = 8, Otto = 14, Xaver = 15, Karl = 16,
                  Lisa = 17, PeterAnnaFamily = 20;

// One person married eleven times, each partner with one child: rows 0 to 11.
std::string ElevenFamiliesSpace()
{
    // Person 1 gets FAMS F1 to F11. For family f the wife has ID 2f and the child 2f+1. For
    // example, f = 11 gives wife 22, child 23 and a marriage in 1911. The family records follow
    // all persons.
    std::string persons = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Vielfach/\n1 SEX M\n";
    std::string fams;
    for (int f = 1; f <= 11; ++f) {
        const std::string wife = std::to_string(2 * f), child = std::to_string(2 * f + 1), fam = std::to_string(f);
        persons += "1 FAMS @F" + fam + "@\n";
        fams += "0 @I" + wife + "@ INDI\n1 NAME Frau" + fam + " /Partner/\n1 SEX F\n1 FAMS @F" + fam + "@\n";
        fams += "0 @I" + child + "@ INDI\n1 NAME Kind" + fam + " /Vielfach/\n1 FAMC @F" + fam + "@\n";
    }
    std::string famRecords;
    for (int f = 1; f <= 11; ++f)
        famRecords += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I1@\n1 WIFE @I" + std::to_string(2 * f) +
                      "@\n1 CHIL @I" + std::to_string(2 * f + 1) + "@\n1 MARR\n2 DATE " + std::to_string(1900 + f) +
                      "\n";
    return persons + fams + famRecords + "0 TRLR\n";
}

std::string Ids(const TStringObjectList& list)
{
    // Joins entries as "Text=Object " with a trailing space, so a whole exclude list can be
    // compared as one string.
    std::string text;
    for (const TStringObjectItem& item : list)
        text += item.Text + "=" + std::to_string(item.Object) + " ";
    return text;
}

// What a picker entry was handed.
struct TPick {
    // Filled by the recording entries below. Only PickParent and PickChild hand an exclude list,
    // and PickPartner leaves First at 0. Sex stays -1 when no picker ran.
    std::string Entry;
    // For PickParent the other parent, for PickChild the family.
    int32_t First = 0; // other parent, family
    std::string Surname, Title, SurnamePrefix, NameSuffix;
    int Sex = -1;
    // Subject is the person the pick is for. Second is set only for children, whose picker gets
    // both parents.
    int32_t Subject = 0, Second = 0; // subject (parent, partner); both parents (child)
    int32_t From = 0, To = 0;
    std::string Exclude;
};

class QuickFamilyView : public TBindingSpaceTest {
protected:
    // Each test starts with fathers on the left, with message boxes answered by a recorder
    // returning 1 instead of showing a window, and with every picker and the editor replaced by
    // recorders. The form is created only after these hooks are installed.
    void SetUp() override
    {
        EnsureQtApp();
        TBindingSpaceTest::SetUp();
        Use(FamilySpace);
        SwitchParents = false;
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            shown.push_back(request.Text);
            return 1;
        });
        TFastViewEntries& e = FastViewEntries();
        // The three unnamed strings and the bool are not recorded; the tests check surname, sex,
        // subject, window and exclude list only.
        e.PickParent = [this](int32_t other, const std::string& sn, const std::string& ti, const std::string& sp,
                              const std::string& ns, const std::string&, const std::string&, const std::string&,
                              uint8_t sex, bool, int32_t subject, int32_t from, int32_t to,
                              const TStringObjectList& exclude) {
            picks.push_back({"PickParent", other, sn, ti, sp, ns, sex, subject, 0, from, to, Ids(exclude)});
        };
        e.PickPartner = [this](const std::string& sn, const std::string& ti, const std::string& sp,
                               const std::string& ns, const std::string&, const std::string&, const std::string&,
                               uint8_t sex, bool, int32_t subject, int32_t from, int32_t to) {
            picks.push_back({"PickPartner", 0, sn, ti, sp, ns, sex, subject, 0, from, to, ""});
        };
        e.PickChild = [this](int32_t fam, const std::string& sn, const std::string& ti, const std::string& sp,
                             const std::string& ns, const std::string&, const std::string&, const std::string&,
                             uint8_t sex, bool, int32_t p1, int32_t p2, int32_t from, int32_t to,
                             const TStringObjectList& exclude) {
            picks.push_back({"PickChild", fam, sn, ti, sp, ns, sex, p1, p2, from, to, Ids(exclude)});
        };
        e.EditPerson = [this](int32_t id, bool show, bool okSelect) {
            edited.push_back(std::to_string(id) + (show ? " show" : "") + (okSelect ? " select" : ""));
        };
        form = new TfrmFastViewForm;
    }
    void TearDown() override
    {
        // The form is deleted and its deferred deletions flushed before the global hooks and
        // SwitchParents are reset. The next test then starts with default entries and no leftover
        // widgets.
        delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FastViewEntries() = TFastViewEntries{};
        PersonSheetHooks() = TPersonSheetHooks{};
        PrinterChoiceHook() = nullptr;
        SetMessageBoxHook({});
        SwitchParents = false;
        TBindingSpaceTest::TearDown();
    }
    TLabel* Label(const std::string& panelName) const
    {
        // A panel's label is its first TLabel child. A missing panel gives nullptr, which Click
        // turns into a failed assertion.
        auto* panel = form->findChild<TFastViewPanel*>(QString::fromStdString(panelName));
        return panel ? panel->findChild<TLabel*>() : nullptr;
    }
    const TFastViewBox& Box(const std::string& name) const
    {
        // A missing name adds a failure but still returns a reference, to a static empty box, so
        // the remaining checks of the test can run.
        const TFastViewBox* box = form->Model().Find(name);
        EXPECT_NE(box, nullptr) << name;
        static const TFastViewBox none;
        return box ? *box : none;
    }
    // Clicks the box's label as the user does and lets the rebuild run.
    void Click(const std::string& panelName)
    {
        TLabel* label = Label(panelName);
        ASSERT_NE(label, nullptr) << panelName;
        QTest::mouseClick(label, Qt::LeftButton);
    }
    // The repaint timer's time runs out: its handler runs now, as the timer
    // would run it.
    void WaitForRebuild()
    {
        // Pending events run first. If the repaint timer is still pending, its handler is called
        // directly instead of waiting for the timer, and the panels it replaced are then deleted.
        QCoreApplication::processEvents();
        if (form->timRePaintTimer->isActive())
            form->timRePaintTimerTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TfrmFastViewForm* form = nullptr;
    std::vector<std::string> shown;
    std::vector<TPick> picks;
    std::vector<std::string> edited;
};

TEST_F(QuickFamilyView, BoxModelOfAProbandWithTwoFamilies)
{
    form->BuildView(Peter);
    struct Expected {
        const char* Name;
        int32_t Pers, Left, Top, Width;
        bool Visible;
    };
    // Grandparents are 190 wide at top 32, parents 382 wide at 152, and the proband 386 wide at
    // 264. Partner rows start at 392 and lie 104 apart: a box height of 96 plus 8. Children are
    // 194 wide at 408 + 200·k. Each family ends with one empty child box, and after the families
    // comes one empty partner row.
    const Expected boxes[] = {
        {"pnlClientPersFatherFather", 4, 8, 32, 190, true},
        {"pnlClientPersFatherMother", 5, 200, 32, 190, true},
        {"pnlClientPersMotherFather", Max, 398, 32, 190, true},
        {"pnlClientPersMotherMother", 0, 590, 32, 190, true},
        {"pnlClientPersFather", 2, 8, 152, 382, true},
        {"pnlClientPersMother", Maria, 398, 152, 382, true},
        {"pnlClientPers", Peter, 200, 264, 386, true},
        {"pnlClientPart0", Anna, 8, 392, 386, true},
        {"pnlClientPart0Child0", 9, 408, 392, 194, true},
        {"pnlClientPart0Child1", 10, 608, 392, 194, true},
        {"pnlClientPart0Child2", 11, 808, 392, 194, true},
        {"pnlClientPart0Child3", 0, 1008, 392, 194, true},
        {"pnlClientPart1", Berta, 8, 496, 386, true},
        {"pnlClientPart1Child0", 12, 408, 496, 194, true},
        {"pnlClientPart1Child1", 13, 608, 496, 194, true},
        {"pnlClientPart1Child2", 0, 808, 496, 194, true},
        {"pnlClientPart2", 0, 8, 600, 386, true},
    };
    ASSERT_EQ(form->Model().Boxes.size(), std::size(boxes));
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        const TFastViewBox& box = form->Model().Boxes[i];
        SCOPED_TRACE(boxes[i].Name);
        EXPECT_EQ(box.Name, boxes[i].Name);
        EXPECT_EQ(box.PersID, boxes[i].Pers);
        EXPECT_EQ(box.Left, boxes[i].Left);
        EXPECT_EQ(box.Top, boxes[i].Top);
        EXPECT_EQ(box.Width, boxes[i].Width);
        EXPECT_EQ(box.Height, 96);
        EXPECT_EQ(box.Visible, boxes[i].Visible);
    }
    // The empty partner row keeps no child box: the proband has no family
    // without partner.
    EXPECT_EQ(form->Model().Find("pnlClientPart2Child0"), nullptr);
    // The width is where a fifth child would start: 408 + 200·4 = 1208. The height is one row step
    // below the last row: 600 + 104 = 704.
    EXPECT_EQ(form->ViewWidth(), 1208);
    EXPECT_EQ(form->ViewHeight(), 704);

    // Texts: caption, line break, count text; placeholders in empty boxes.
    EXPECT_EQ(Box("pnlClientPart1").Text, "Berta Zweite *1905\r\n\r\nEine Familie.  2 Kinder.");
    EXPECT_EQ(Box("pnlClientPers").Text, "Peter Probst *1900\r\n\r\n2 Familien.  5 Kinder.");
    EXPECT_EQ(Box("pnlClientPersFather").Text, "Franz Probst *1870\r\n\r\nEine Familie. Ein Kind.");
    EXPECT_EQ(Box("pnlClientPersMotherMother").Text, "Klicken, um eine neue Großmutter anzulegen");
    EXPECT_EQ(Box("pnlClientPart0Child3").Text, "Klicken, um ein neues Kind anzulegen");
    EXPECT_EQ(Box("pnlClientPart2").Text, "Klicken, um einen neuen Partner anzulegen");

    // The window shows the model: run-time boxes, tags, colours.
    TLabel* berta = Label("pnlClientPart1");
    ASSERT_NE(berta, nullptr);
    // The run-time label is named after its panel plus "_" and tagged with the person ID. Its text
    // has the CRLFs turned into plain line breaks.
    EXPECT_EQ(berta->objectName(), "pnlClientPart1_");
    EXPECT_EQ(berta->Tag, Berta);
    EXPECT_EQ(berta->text(), "Berta Zweite *1905\n\nEine Familie.  2 Kinder.");
    EXPECT_TRUE(berta->autoFillBackground());
    // Empty placeholder boxes get no filled background.
    EXPECT_FALSE(Label("pnlClientPart2")->autoFillBackground());
    EXPECT_EQ(form->findChild<TFastViewPanel*>("pnlClientPart1Child1")->geometry(), QRect(608, 496, 194, 96));
}

TEST_F(QuickFamilyView, CountTexts)
{
    // Berta has one family with two children. Otto has no family, and Karl's family has no child.
    // In each case only the parts that apply follow the leading CRLF.
    EXPECT_EQ(FastViewCountText(binding, Berta), "\r\nEine Familie.  2 Kinder.");
    EXPECT_EQ(FastViewCountText(binding, Otto), "\r\n");
    EXPECT_EQ(FastViewCountText(binding, Karl), "\r\nEine Familie.");
    // A child of a family does not count it as its own.
    EXPECT_EQ(FastViewCountText(binding, 9), "\r\n");
}

TEST_F(QuickFamilyView, PlaceholdersWithAndWithoutSwitchedParents)
{
    struct Case {
        bool Switch;
        const char* Left;
        const char* Right;
    };
    const Case cases[] = {
        {false, "Klicken, um einen neuen Vater anzulegen", "Klicken, um eine neue Mutter anzulegen"},
        {true, "Klicken, um eine neue Mutter anzulegen", "Klicken, um einen neuen Vater anzulegen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Switch);
        // SwitchParents swaps which side the father and mother placeholders take, and with them
        // the sex the left box asks for.
        SwitchParents = c.Switch;
        picks.clear();
        form->BuildView(Otto);
        EXPECT_EQ(Box("pnlClientPersFather").Text, c.Left);
        EXPECT_EQ(Box("pnlClientPersMother").Text, c.Right);
        // No parents: all four grandparent boxes hidden and empty.
        for (const char* name : {"pnlClientPersFatherFather", "pnlClientPersFatherMother",
                                 "pnlClientPersMotherFather", "pnlClientPersMotherMother"}) {
            // Without parents, no grandparent box is shown or given a text, and each of their
            // panels is hidden.
            EXPECT_FALSE(Box(name).Visible) << name;
            EXPECT_EQ(Box(name).Text, "") << name;
            EXPECT_TRUE(form->findChild<TFastViewPanel*>(name)->isHidden()) << name;
        }
        // A parent added in the left box: male, or female with mothers first
        // (then without the surname).
        Click("pnlClientPersFather");
        ASSERT_EQ(picks.size(), 1u);
        // Sex 1 with Otto's surname when fathers come first, sex 2 without a surname when mothers
        // come first.
        EXPECT_EQ(picks[0].Sex, c.Switch ? 2 : 1);
        EXPECT_EQ(picks[0].Surname, c.Switch ? "" : "Allein");
        EXPECT_EQ(picks[0].Subject, Otto);
        EXPECT_EQ(picks[0].First, 0);
        // No birth year: the window [0, 90].
        EXPECT_EQ(picks[0].From, 0);
        EXPECT_EQ(picks[0].To, 90);
        WaitForRebuild();
    }
}

TEST_F(QuickFamilyView, PickerArguments)
{
    struct Case {
        const char* What;
        int32_t Proband;
        const char* Box;
        TPick Expected;
        int32_t Centre; // the person the view shows afterwards
    };
    // Search windows traced from the birth years: Maria (1875) gives 1775 to 1865 for her mother.
    // Peter (1900) gives 1800 to 2000 for a partner, and Lisa (1911) gives 1811 to 2011. A child
    // of Peter and Anna gets 1810 to 1990. Without a birth year, Otto gets 0 to 200. A child
    // picker gets the partner first and the proband second. After a grandmother pick, the view
    // centres on Maria.
    const Case cases[] = {
        {"mother's mother", Peter, "pnlClientPersMotherMother",
         {"PickParent", Max, "", "", "", "", 2, Maria, 0, 1775, 1865, "Father=6 Mother=0 Spouse=3 "}, Maria},
        {"partner of a man", Peter, "pnlClientPart2", {"PickPartner", 0, "", "", "", "", 2, Peter, 0, 1800, 2000, ""},
         Peter},
        {"partner without birth year", Otto, "pnlClientPart0",
         {"PickPartner", 0, "", "", "", "", 2, Otto, 0, 0, 200, ""}, Otto},
        {"partner of a woman", Lisa, "pnlClientPart1", {"PickPartner", 0, "", "", "", "", 1, Lisa, 0, 1811, 2011, ""},
         Lisa},
        {"child of the first row", Peter, "pnlClientPart0Child3",
         {"PickChild", PeterAnnaFamily, "Probst", "", "", "", 0, Anna, Peter, 1810, 1990,
          "Father=7 Mother=1 HimSelf=7 Sibling=0 Sibling=10 Sibling=11 Sibling=7 Sibling=9 "},
         Peter},
        {"child of a father without birth year", Lisa, "pnlClientPart0Child0",
         {"PickChild", 23, "Ohne", "", "", "", 0, Karl, Lisa, 0, 180, "Father=16 Mother=17 HimSelf=16 Sibling=0 Sibling=16 "},
         Lisa},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        picks.clear();
        form->BuildView(c.Proband);
        Click(c.Box);
        ASSERT_EQ(picks.size(), 1u);
        const TPick& p = picks[0];
        EXPECT_EQ(p.Entry, c.Expected.Entry);
        EXPECT_EQ(p.First, c.Expected.First);
        EXPECT_EQ(p.Surname, c.Expected.Surname);
        EXPECT_EQ(p.Sex, c.Expected.Sex);
        EXPECT_EQ(p.Subject, c.Expected.Subject);
        EXPECT_EQ(p.Second, c.Expected.Second);
        EXPECT_EQ(p.From, c.Expected.From);
        EXPECT_EQ(p.To, c.Expected.To);
        EXPECT_EQ(p.Exclude, c.Expected.Exclude);
        // The view is rebuilt after the click, around the person.
        EXPECT_TRUE(form->timRePaintTimer->isActive());
        WaitForRebuild();
        EXPECT_EQ(form->Model().ProbandID, c.Centre);
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(QuickFamilyView, RefusalsShowTheirMessageAndNoPicker)
{
    struct Case {
        const char* What;
        int32_t Proband;
        const char* Sender; // a label name; empty proband for the view of 0
        const char* Message;
        bool Rebuild;
    };
    // The sender is a free-standing label, so a name the model no longer holds, such as the
    // removed child slot of the empty row, can still be clicked. With proband 0 the view does not
    // start the repaint timer.
    const Case cases[] = {
        {"partner for sex X", Xaver, "pnlClientPart0_", "Die Person braucht ein Geschlecht", true},
        // The empty row's child slot as it stood before it was taken away.
        {"child of no pair", Peter, "pnlClientPart2Child0_", "Die Familie der Person konnte nicht", true},
        {"parent without a person below", 0, "pnlClientPersFather_", "Die Person hat keinen Nachfahren", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        shown.clear();
        form->BuildView(c.Proband);
        TLabel sender;
        sender.setObjectName(c.Sender);
        // Calls the click handler directly; it goes by the sender's object name, not by a panel in
        // the window.
        form->DoPartClick(&sender);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.Message), std::string::npos) << shown[0];
        // A refused click never reaches a picker.
        EXPECT_TRUE(picks.empty());
        EXPECT_EQ(form->timRePaintTimer->isActive(), c.Rebuild);
        WaitForRebuild();
    }
}

TEST_F(QuickFamilyView, RowKeyTakesInTheRowsThatStartWithIt)
{
    Use(ElevenFamiliesSpace());
    form->BuildView(1);
    // Eleven families plus the empty row make twelve rows, named Part0 to Part11. The height is
    // 392 + 104·12.
    ASSERT_NE(form->Model().Find("pnlClientPart11"), nullptr);
    EXPECT_EQ(form->ViewHeight(), 392 + 104 * 12);
    // The row key cuts the child suffix. A row name that is itself longer, like Part10, stays
    // whole.
    EXPECT_EQ(FastViewRowKey("pnlClientPart1Child1"), "pnlClientPart1");
    EXPECT_EQ(FastViewRowKey("pnlClientPart10"), "pnlClientPart10");
    Click("pnlClientPart1Child1");
    ASSERT_EQ(picks.size(), 1u);
    // Row 1 is the family with Frau2 (4) and Kind2 (5); row 10 with Frau11
    // (22) and Kind11 (23) is excluded too.
    EXPECT_EQ(picks[0].Exclude,
              "Father=4 Mother=1 HimSelf=4 Sibling=0 Sibling=22 Sibling=23 Sibling=4 Sibling=5 ");
}

TEST_F(QuickFamilyView, ClicksRefocusEditAndHandBack)
{
    form->BuildView(Peter);
    // A filled box: the view centres on that person 100 ms later.
    Click("pnlClientPersFather");
    EXPECT_EQ(form->Model().ProbandID, Peter);
    EXPECT_TRUE(form->timRePaintTimer->isActive());
    WaitForRebuild();
    EXPECT_EQ(form->Model().ProbandID, 2);
    EXPECT_EQ(Box("pnlClientPersFather").PersID, 4);

    // The proband: the editor opens, then the view is rebuilt.
    Click("pnlClientPers");
    // Clicking the proband opens the editor with show set and okSelect not set, then starts a
    // rebuild.
    EXPECT_EQ(edited, std::vector<std::string>{"2 show"});
    EXPECT_TRUE(form->timRePaintTimer->isActive());
    WaitForRebuild();

    // An empty proband cannot be edited.
    form->BuildView(0);
    Click("pnlClientPers");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Die Person ist unbekannt und kann nicht bearbeitet werden!");
    // The refusal does not call the editor, which still has only its earlier entry.
    EXPECT_EQ(edited.size(), 1u);
    WaitForRebuild();

    // "OK und neue Stammtafel öffnen" hands back the proband shown last;
    // a later close by the close box hands back nothing.
    QTimer::singleShot(0, form, [this] {
        Click("pnlClientPart0Child1"); // Bernd
        WaitForRebuild();
        form->btnBottomOKAndNewFocus->click();
    });
    form->ShowPerson(Peter);
    EXPECT_EQ(form->SelectedPersID(), 10);
    QTimer::singleShot(0, form, [this] { form->close(); });
    form->ShowPerson(Peter);
    EXPECT_EQ(form->SelectedPersID(), -1);
}

TEST_F(QuickFamilyView, TheSheetShowsThePersonChosenThere)
{
    // Routes the sheet's fast-view button to the test's form, returning the person chosen there.
    PersonSheetHooks().FastView = [this](int32_t persId) {
        form->ShowPerson(persId);
        return form->SelectedPersID();
    };
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_TRUE(ShowPersonSheet(Peter, sheet));
    ASSERT_TRUE(sheet->btnFastView->isEnabled());
    QTimer::singleShot(0, form, [this] {
        EXPECT_EQ(form->Model().ProbandID, Peter);
        Click("pnlClientPart1"); // Berta
        WaitForRebuild();
        form->btnBottomOKAndNewFocus->click();
    });
    sheet->btnFastViewClick();
    // The sheet takes the chosen person through its posted message.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->PersID(), Berta);
    delete sheet;
}

// A recording printer whose record outlives the print job.
class TKeptPrinter : public TRecordingPrinter {
public:
    TKeptPrinter(std::vector<std::string>& calls, std::vector<QImage>& pages, bool failStart)
        : TRecordingPrinter(1169, 827, 100), calls_(calls), pages_(pages)
    {
        FailBeginDoc = failStart;
    }
    ~TKeptPrinter() override
    {
        calls_ = Calls;
        pages_ = Pages;
    }

private:
    std::vector<std::string>& calls_;
    std::vector<QImage>& pages_;
};

TEST_F(QuickFamilyView, PrintsTheWholeChartInLandscape)
{
    form->BuildView(Peter);
    std::vector<bool> orientations;
    std::vector<std::string> calls;
    std::vector<QImage> pages;
    bool failStart = false;
    // Records the orientation asked for and hands out a printer that fails at BeginDoc once
    // failStart is set.
    PrinterChoiceHook() = [&](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
        orientations.push_back(landscape);
        return std::make_unique<TKeptPrinter>(calls, pages, failStart);
    };
    form->btnBottomPrint->click();
    EXPECT_EQ(orientations, std::vector<bool>{true});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(calls.back(), "EndDoc");

    // The picture holds the whole chart, also what lies beyond the window.
    const QImage picture = RenderWholeWidget(*form->sbxContent, QSize(form->ViewWidth(), form->ViewHeight()));
    EXPECT_EQ(picture.size(), QSize(1208, 704));
    const QColor back = StoredColorToQColor(StammBaumColors.PersonBack);
    // 808 + 188 and 392 + 90 lie inside Clara's box (808–1002 by 392–488). The point at 1200, 700
    // lies below the last row, which ends at 600 + 96 = 696, so it stays white.
    EXPECT_EQ(picture.pixelColor(808 + 188, 392 + 90), back); // Clara, the third child
    EXPECT_EQ(picture.pixelColor(1200, 700), QColor(Qt::white));

    // A job that cannot start: the error report with the printing's lines.
    failStart = true;
    QString report;
    // The error form is modal. The queued lambda reads its memo and closes it so the print click
    // returns.
    QTimer::singleShot(0, form, [&] {
        ASSERT_NE(frmErrorForm, nullptr);
        report = frmErrorForm->Memo->toPlainText();
        frmErrorForm->close();
    });
    form->btnBottomPrint->click();
    EXPECT_FALSE(report.isEmpty());
    // Each printer's destructor overwrites calls, so the count covers the failed job alone.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndDoc"), 0);
}

TEST_F(QuickFamilyView, KennedyFamilyPicture)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "GEDCOM corpus not present";
    // Loads the corpus file directly into a data space named Kennedy, replacing its content.
    bool readOnly = false;
    binding.DsSelect("Kennedy", readOnly);
    ASSERT_TRUE(binding.ImpLoadFile(file, false));
    ASSERT_TRUE(binding.ImpReplace());
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t jacqueline = 0;
    for (const TStringObjectItem& person : persons)
        if (person.Text.find("Jacqueline") != std::string::npos && person.Text.find("BOUVIER") != std::string::npos)
            jacqueline = person.Object;
    ASSERT_GT(jacqueline, 0);
    form->BuildView(jacqueline);
    // Parents, two families, children.
    EXPECT_NE(Box("pnlClientPersFather").PersID, 0);
    EXPECT_NE(Box("pnlClientPersMother").PersID, 0);
    EXPECT_NE(Box("pnlClientPart1").PersID, 0);
    EXPECT_NE(Box("pnlClientPart0Child0").PersID, 0);
    // Every text fits its label.
    for (TLabel* label : form->sbxContent->findChildren<TLabel*>()) {
        if (label->Tag < 0 || label->text().isEmpty())
            continue;
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->objectName().toStdString();
        EXPECT_LE(label->y() + label->height(), label->parentWidget()->height()) << label->objectName().toStdString();
    }
    // The window is made 40 and 110 pixels larger than the chart before the picture is taken.
    form->resize(form->ViewWidth() + 40, form->ViewHeight() + 110);
    form->show();
    QCoreApplication::processEvents();
    const QString path = QCoreApplication::applicationDirPath() + "/quick_family_view_kennedy.png";
    ASSERT_TRUE(form->grab().save(path));
    form->hide();
}

// Pictures of the proband with grandparents, two families and children, with
// fathers and with mothers first (run under Xvfb for the real platform too).
TEST_F(QuickFamilyView, FixturePictures)
{
    // One picture with fathers first and one with mothers first. The second file name carries the
    // "_switched" suffix.
    for (const bool switched : {false, true}) {
        SwitchParents = switched;
        form->BuildView(Peter);
        form->resize(form->ViewWidth() + 40, form->ViewHeight() + 110);
        form->show();
        QCoreApplication::processEvents();
        const QString path = QCoreApplication::applicationDirPath() + "/quick_family_view_peter" +
                             (switched ? "_switched" : "") + ".png";
        EXPECT_TRUE(form->grab().save(path));
        form->hide();
    }
}

} // namespace
