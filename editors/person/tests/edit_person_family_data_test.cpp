// What is typed into the editor's partnership page and its descriptions
// reaches the data space (and SECRETS.INI) when the field is left, when a
// partner tab is clicked and when the window closes, and only ever the family
// that was shown; the marriage dates are checked against the person's and
// the parents' dates in one box.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/ini_file.h"
#include "core/small_helpers.h"
#include "core/ui/window_helpers.h"
#include "services/tests/dialog_test_support.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

using Texts = std::vector<std::string>;

// Hans (1), born 15 Mar 1850, died 1 Jun 1900, with his mother Eva (2, born
// 1830) and two wives: Ida (3, family F1, married 1875 in Bonn) and Lore (4,
// family F2, no data).
const char* const Hans = "0 HEAD\n"
                         "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 15 MAR 1850\n"
                         "1 DEAT\n2 DATE 1 JUN 1900\n1 FAMC @F9@\n1 FAMS @F1@\n1 FAMS @F2@\n1 NOTE Alt\n"
                         "0 @I2@ INDI\n1 NAME Eva /Meier/\n1 SEX F\n1 BIRT\n2 DATE 3 APR 1830\n1 FAMS @F9@\n"
                         "0 @I3@ INDI\n1 NAME Ida /Erst/\n1 SEX F\n1 FAMS @F1@\n"
                         "0 @I4@ INDI\n1 NAME Lore /Zweit/\n1 SEX F\n1 FAMS @F2@\n"
                         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n2 DATE 1875\n2 PLAC Bonn\n"
                         "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n"
                         "0 @F9@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n"
                         "0 TRLR\n";

class FamilyData : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    // Reads a family's record straight from the binding, so the tests compare what was stored and
    // not what the window shows.
    TFamDataRec Family(int32_t famID)
    {
        TFamDataRec rec;
        binding.GetFamData(famID, rec, false);
        return rec;
    }

    // The note as stored, without the line break the data space ends it with.
    std::string PersonNote(int32_t persID)
    {
        std::string note;
        binding.GetPersText(persID, note, false);
        return WithoutFinalBreak(note);
    }

    // Removes exactly one trailing "\r\n". For example, "Alt\r\n" becomes "Alt", and "Alt\r\n\r\n"
    // becomes "Alt\r\n". Text shorter than two characters, or text that ends any other way, is
    // returned unchanged.
    static std::string WithoutFinalBreak(std::string text)
    {
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
            text.resize(text.size() - 2);
        return text;
    }

    // The family of a partner tab, as the editor built the tabs.
    int32_t TabFamily(int tab) const { return form->FTabFamIDs.at(static_cast<std::size_t>(tab)); }

    // Returns the first tab whose caption starts with the given text, so "Ida" matches a caption
    // that goes on after the name. If nothing matches, it records a non-fatal failure and returns
    // -1, and the test keeps running.
    int TabOf(const char* caption) const
    {
        for (int i = 0; i < form->tctClientBottomClient->count(); ++i)
            if (form->tctClientBottomClient->tabText(i).startsWith(QString::fromUtf8(caption)))
                return i;
        ADD_FAILURE() << "no tab " << caption;
        return -1;
    }

    // A click on a tab takes no focus, as with the mouse.
    void ClickTab(int tab)
    {
        // Clicks the centre of the tab's rectangle with the mouse, so the focus stays in the field
        // that was typed into. The assert only ends this helper, not the calling test.
        QTabBar* bar = form->tctClientBottomClient;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        ASSERT_EQ(bar->currentIndex(), tab);
    }

    // A QTabWidget keeps its pages inside an internal stacked widget, so the page's grandparent is
    // the tab widget. If the grandparent is anything else, nothing happens.
    void Page(QWidget* page)
    {
        if (auto* pages = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
            pages->setCurrentWidget(page);
    }

    // Focusing first makes the later move away count as leaving the memo. Select-all plus Delete
    // clears the old text through a real key event before the new text is inserted. The checks
    // show that a typed "\n" is stored as "\r\n".
    void Type(QPlainTextEdit* memo, const std::string& text)
    {
        Focus(memo);
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        memo->insertPlainText(QString::fromStdString(text));
    }

    // Short names for the family page's marriage, divorce and order edits, which are used
    // throughout the tests.
    QLineEdit* MarriageDate() const { return form->edtClientBottomClientClientClientDateLocClientMarr1Date; }
    QLineEdit* MarriagePlace() const { return form->edtClientBottomClientClientClientDateLocClientMarr1Loc; }
    QLineEdit* DivorceDate() const { return form->edtClientBottomClientClientClientDateLocClientDivDate; }
    QLineEdit* Order() const { return form->edtClientBottomClientClientClientOrderClientOrder; }
};

// ---- Every field typed reaches the data space on OK; Escape and the close box store nothing --

TEST_F(FamilyData, TypedFieldsAreStoredOnOkAndNotOnCloseBoxOrEscape)
{
    // OK is expected to store, while the close box and Escape are expected to store nothing.
    // Escape goes to whichever widget has the focus at that moment.
    struct {
        const char* way;
        bool stores;
        std::function<void(QDialog*)> close;
    } const ways[] = {
        {"OK", true, [](QDialog* window) { ClickNamed(window, "btnOK"); }},
        {"close box", false, [](QDialog* window) { window->close(); }},
        {"Escape", false, [](QDialog* window) { QTest::keyClick(window->focusWidget(), Qt::Key_Escape); }},
    };
    // Each field is typed last, so that the close itself must save it.
    struct TField {
        const char* name;
        std::function<void()> type;
        std::function<void(int32_t famID)> check;
    };
    // Each entry types into one field and leaves the focus there, so only the closing step can
    // save it. Its check then reads the stored value back.
    const TField fields[] = {
        {"note",
         [this]() {
             Page(form->pctClientClientBeschreibung);
             Type(form->memClientClientBeschreibung, "Erste Zeile\nZweite Zeile");
         },
         [this](int32_t) { EXPECT_EQ(PersonNote(1), "Erste Zeile\r\nZweite Zeile"); }},
        {"confidential note",
         [this]() {
             Page(form->pctClientClientBeschreibungSecret);
             Type(form->memClientClientBeschreibungSecret.data(), "geheim\nzwei");
         },
         [this](int32_t) {
             EXPECT_EQ(ReadPersonSecretNote(binding.GetDataSpace(), 1), "geheim\r\nzwei");
         }},
        {"marriage date", [this]() { Enter(MarriageDate(), "2.3.1876"); },
         [this](int32_t famID) { EXPECT_EQ(Family(famID).MarrDate, "18760302"); }},
        {"marriage place", [this]() { Enter(MarriagePlace(), " Köln "); },
         [this](int32_t famID) { EXPECT_EQ(Family(famID).MarrPlace, "Köln"); }},
        {"family note",
         [this]() {
             Page(form->tshClientBottomClientClientClientBeschreibung);
             Type(form->memClientBottomClientClientClientBeschreibung, "Familie");
         },
         [this](int32_t famID) { EXPECT_EQ(WithoutFinalBreak(Family(famID).Note), "Familie"); }},
        {"order",
         [this]() {
             Page(form->tshClientBottomClientClientClientOrder);
             Enter(Order(), "7");
         },
         [this](int32_t famID) { EXPECT_EQ(Family(famID).FamOrder, 7); }},
    };
    // Every pairing of way and field runs: 3 × 6 = 18 runs, each on a fresh data space loaded by
    // Use.
    for (const auto& way : ways)
        for (const TField& field : fields) {
            SCOPED_TRACE(std::string(way.way) + ", " + field.name);
            Use(Hans);
            std::string spaceBefore, secretBefore;
            int32_t famID = 0;
            // Runs inside the modal loop that ShowPerson starts. The snapshots are taken after
            // typing but before closing, so any difference afterwards comes from the close itself.
            WhenModalShown([&](QDialog* window) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                // The family shown is recorded while the window is still open, because the check
                // needs it after the window closes.
                famID = form->FFamID;
                field.type();
                // What the close itself stores.
                spaceBefore = tavlo::testing::SpaceText(Loaded());
                secretBefore = ReadPersonSecretNote(binding.GetDataSpace(), 1);
                way.close(window);
            });
            form->ShowPerson(1, true, true);
            EXPECT_FALSE(form->isVisible());
            // A famID still at 0 here means the callback never ran.
            ASSERT_GE(famID, 1);
            if (way.stores) {
                field.check(famID);
            } else {
                EXPECT_EQ(tavlo::testing::SpaceText(Loaded()), spaceBefore);
                EXPECT_EQ(ReadPersonSecretNote(binding.GetDataSpace(), 1), secretBefore);
            }
            // The streamed message is evaluated only when the expectation fails, and that only
            // happens when at least one box exists for front() to return.
            EXPECT_TRUE(boxes.empty()) << Boxes().front();
            boxes.clear();
        }
}

// ---- Marriage-date checks -------------------------------------------------------------------

TEST_F(FamilyData, LeftMarriageDateIsSavedAndCheckedInOneBox)
{
    const std::string beforeBirth = "Das Ehe/Scheidungsdatum der Person liegt vor dem Geburtsdatum!\r\n";
    // Worked example for the first case: "1850" counts as 1 January 1850, which is before Hans's
    // birth on 15 March 1850, so the box appears. The divorce on 1 June 1900, his death day, is
    // neither before nor after it.
    struct {
        const char* name;
        const char* space; // "" for Hans
        std::function<QLineEdit*()> edit;
        const char* typed;
        std::string stored;
        Texts boxes;
    } const cases[] = {
        {"a year is the first of January, before the birth", "", [this]() { return MarriageDate(); },
         "1850", "1850", {beforeBirth}},
        {"a divorce on the death day finds nothing", "", [this]() { return DivorceDate(); }, "1.6.1900",
         "19000601", {}},
        {"before the mother's birth and after the death: one box, mother first", "",
         [this]() { return MarriageDate(); }, "1.1.1829", "18290101",
         {"Das Ehe/Scheidungsdatum liegt vor dem Geburtsdatum der Mutter!\r\n" + beforeBirth}},
        {"after the death", "", [this]() { return MarriageDate(); }, "7.7.1901", "19010707",
         {"Das Ehe/Scheidungsdatum der Person liegt nach dem Sterbedatum!\r\n"}},
        {"a text that is no date is saved as typed, unchecked", "", [this]() { return MarriageDate(); },
         "irgendwann", "irgendwann", {}},
        {"no parents, no death or burial: those checks are skipped",
         "0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1800\n1 FAMS @F1@\n"
         "0 @I2@ INDI\n1 NAME Ida /Erst/\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n",
         [this]() { return MarriageDate(); }, "1.1.1990", "19900101", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty space text selects the Hans data. Each case starts from freshly loaded data,
        // and Renew clears up at the end.
        Use(*c.space ? c.space : Hans);
        ShowActive(1);
        const int32_t famID = form->FFamID;
        ASSERT_GE(famID, 1);
        boxes.clear();
        QLineEdit* edit = c.edit();
        Enter(edit, c.typed);
        // Moves the focus to a different field so the edit is left. The marriage place would go to
        // the date instead, though no case types the place here.
        Focus(MarriagePlace() == edit ? MarriageDate() : MarriagePlace());
        EXPECT_EQ(Boxes(), c.boxes);
        const TFamDataRec stored = Family(famID);
        // The divorce case reads DivDate; every other case reads MarrDate.
        EXPECT_EQ(edit == DivorceDate() ? stored.DivDate : stored.MarrDate, c.stored);
        Renew();
    }
}

TEST_F(FamilyData, LeftPlaceIsSavedUncheckedAndRemembered)
{
    Use(Hans);
    ShowActive(1);
    const int32_t famID = form->FFamID;
    // Typing "1840" and then entering the place leaves the date, and that date check produces the
    // one box counted below.
    Enter(MarriageDate(), "1840"); // before the birth: checked when left
    Enter(MarriagePlace(), "Bonn am Rhein");
    ASSERT_EQ(boxes.size(), 1u);
    // Leaving the place must add no box, because places are not date-checked. The place is saved
    // and also added to the "EditHist" section.
    Focus(DivorceDate());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Family(famID).MarrPlace, "Bonn am Rhein");
    TIniFile ini(folder.File("DEFAULTS.INI"));
    const Texts history = ini.ReadSection("EditHist");
    EXPECT_NE(std::find(history.begin(), history.end(), "Bonn am Rhein"), history.end());
    EXPECT_EQ(TabImageIndex(*form->tshClientBottomClientClientClientDateLoc), 1);
}

// ---- Order and the tab change ------------------------------------------------------------------

TEST_F(FamilyData, OrderThatIsNoNumberIsSavedAsZero)
{
    // Stores a number, then text that is no number. The text is rewritten to "0" both in the field
    // and in the data space, and the sheet's tab image index drops back from 1 to 0.
    Use(Hans);
    ShowActive(1);
    const int32_t famID = form->FFamID;
    Page(form->tshClientBottomClientClientClientOrder);
    Enter(Order(), "3");
    Focus(MarriageDate());
    EXPECT_EQ(Family(famID).FamOrder, 3);
    EXPECT_EQ(TabImageIndex(*form->tshClientBottomClientClientClientOrder), 1);
    // The order page is chosen again before the second entry, because the focus has been moved to
    // the marriage date.
    Page(form->tshClientBottomClientClientClientOrder);
    Enter(Order(), "x");
    Focus(MarriageDate());
    EXPECT_EQ(Order()->text(), "0");
    EXPECT_EQ(Family(famID).FamOrder, 0);
    EXPECT_EQ(TabImageIndex(*form->tshClientBottomClientClientClientOrder), 0);
}

// The typing happens on Ida's family, then Lore's tab is clicked without taking the focus. The
// save must land in Ida's family, and Lore's record must stay the same in date, order and note.
TEST_F(FamilyData, WhatIsTypedBeforeATabClickLandsInTheFamilyLeft)
{
    struct {
        const char* name;
        std::function<void()> type;
        std::function<void(const TFamDataRec&)> check;
    } const cases[] = {
        {"marriage date", [this]() { Enter(MarriageDate(), "1877"); },
         [](const TFamDataRec& f) { EXPECT_EQ(f.MarrDate, "1877"); }},
        {"order",
         [this]() {
             Page(form->tshClientBottomClientClientClientOrder);
             Enter(Order(), "5");
         },
         [](const TFamDataRec& f) { EXPECT_EQ(f.FamOrder, 5); }},
        {"family description",
         [this]() {
             Page(form->tshClientBottomClientClientClientBeschreibung);
             Type(form->memClientBottomClientClientClientBeschreibung, "Ehe mit Ida");
         },
         [](const TFamDataRec& f) { EXPECT_EQ(WithoutFinalBreak(f.Note), "Ehe mit Ida"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(Hans);
        ShowActive(1);
        const int ida = TabOf("Ida");
        const int lore = TabOf("Lore");
        // Ida's tab may already be the current one when the window opens, so it is only clicked
        // when it is not.
        if (form->tctClientBottomClient->currentIndex() != ida)
            ClickTab(ida);
        // Family IDs come from the tab list the form built, so each tab is matched to the family
        // it really shows.
        const int32_t idaFamily = TabFamily(ida);
        const int32_t loreFamily = TabFamily(lore);
        const TFamDataRec loreBefore = Family(loreFamily);
        c.type();
        ClickTab(lore);
        EXPECT_EQ(form->FFamID, loreFamily);
        c.check(Family(idaFamily));
        const TFamDataRec loreAfter = Family(loreFamily);
        EXPECT_EQ(loreAfter.MarrDate, loreBefore.MarrDate);
        EXPECT_EQ(loreAfter.FamOrder, loreBefore.FamOrder);
        EXPECT_EQ(loreAfter.Note, loreBefore.Note);
        // The page now shows the other family.
        EXPECT_EQ(MarriageDate()->text(), "");
        Renew();
    }
}

// ---- Descriptions -----------------------------------------------------------------------------

TEST_F(FamilyData, LongBlankRunsWarnBeforeTheSaveAndTrailingBlanksWriteNothing)
{
    const std::string warning = "Achtung! Die Eingabe in der Bemerkung hat mehr als 79 aufeinanderfolgende "
                                "Leerzeichen und darum kann es sein, dass bei einem Export zu einem anderen "
                                "Programm Leerzeichen verloren gehen!";
    struct {
        int blanks;
        Texts boxes;
    } const cases[] = {{79, {}}, {80, {warning}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blanks);
        Use(Hans);
        ShowActive(1);
        boxes.clear();
        // For example, with 80 blanks this is "a", then 80 spaces, then "b": 82 characters in
        // total.
        const std::string person = "a" + std::string(static_cast<std::size_t>(c.blanks), ' ') + "b";
        Page(form->pctClientClientBeschreibung);
        Type(form->memClientClientBeschreibung, person);
        Focus(form->edtClientClientBeruf);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(PersonNote(1), person);

        boxes.clear();
        const int32_t famID = form->FFamID;
        Page(form->tshClientBottomClientClientClientBeschreibung);
        Type(form->memClientBottomClientClientClientBeschreibung, person);
        Focus(MarriagePlace());
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(WithoutFinalBreak(Family(famID).Note), person);
        Renew();
    }

    // Blanks added at the end change nothing that is kept.
    Use(Hans);
    ShowActive(1);
    Page(form->pctClientClientBeschreibung);
    Focus(form->memClientClientBeschreibung);
    form->memClientClientBeschreibung->moveCursor(QTextCursor::End);
    form->memClientClientBeschreibung->insertPlainText("   \n ");
    Focus(form->edtClientClientBeruf);
    EXPECT_EQ(PersonNote(1), "Alt");
}

TEST_F(FamilyData, ConfidentialFamilyNoteIsKeptUnderTheFamilyShown)
{
    // The confidential note is typed while Ida's family is shown, then Lore's tab is clicked. The
    // note must be kept under Ida's family ID, Lore's family must have none, and the memo must be
    // emptied for her.
    Use(Hans);
    ShowActive(1);
    const int32_t famID = form->FFamID;
    Page(form->tshClientBottomClientClientClientBeschreibungSecret);
    Type(form->memClientBottomClientClientClientBeschreibungSecret.data(), "nur\nfür uns");
    ClickTab(TabOf("Lore"));
    EXPECT_EQ(ReadFamilySecretNote(binding.GetDataSpace(), famID), "nur\r\nfür uns");
    EXPECT_EQ(ReadFamilySecretNote(binding.GetDataSpace(), form->FFamID), "");
    EXPECT_EQ(form->memClientBottomClientClientClientBeschreibungSecret->toPlainText(), "");
}

// ---- A tab whose family is not found writes into no family -------------------------------------

TEST_F(FamilyData, PageOfAFamilyNotFoundStaysEmptyAndWritesNowhere)
{
    // Person 5 names family F1 (Hans and Ida's) as her own: its tab fails the
    // partner test.
    std::string text = Hans;
    // Inserted before the trailer, so that family F1 gets a third member who is neither its
    // husband nor its wife.
    text.insert(text.find("0 TRLR"), "0 @I5@ INDI\n1 NAME Una /Fremd/\n1 SEX F\n1 FAMS @F1@\n");
    Use(text);
    ShowActive(1);
    // Ida's family is recorded while Hans is shown, so it can be checked after person 5's page has
    // been filled.
    const int32_t idaFamily = TabFamily(TabOf("Ida"));
    if (form->FFamID != idaFamily)
        ClickTab(TabOf("Ida"));
    const TFamDataRec before = Family(idaFamily);
    form->ShowPerson(5, true, true);
    // A family ID of 0 means the family page is bound to no family.
    EXPECT_EQ(form->FFamID, 0);
    EXPECT_EQ(MarriageDate()->text(), "");
    // Each Enter and each page change leaves a field, so any save made on leaving a field must not
    // reach F1. The close after that is checked the same way.
    Enter(MarriageDate(), "1.1.1880");
    Enter(MarriagePlace(), "Trier");
    Page(form->tshClientBottomClientClientClientBeschreibung);
    Type(form->memClientBottomClientClientClientBeschreibung, "falsch");
    Page(form->tshClientBottomClientClientClientOrder);
    Enter(Order(), "9");
    form->close();
    const TFamDataRec after = Family(idaFamily);
    EXPECT_EQ(after.MarrDate, before.MarrDate);
    EXPECT_EQ(after.MarrPlace, before.MarrPlace);
    EXPECT_EQ(after.Note, before.Note);
    EXPECT_EQ(after.FamOrder, before.FamOrder);
}

} // namespace
