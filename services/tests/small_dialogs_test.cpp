/*
 * Tests the small dialogs: pick-list sorting and selection, the input filter and input form, the
 * two-ways choice, the font chooser, the special-character table and the error report. A modal
 * dialog is driven by a callback registered with WhenModalShown before the blocking call that
 * opens it, since that call only returns once the callback clicks a named button or sends a key.
 * Message boxes are caught through SetMessageBoxHook in the fixture, and TearDown clears the hook.
 * Tests share process-wide state: the hook, the font-family source (set, then reset to nullptr),
 * the global forms frmGetAStringForm and frmErrorForm, and the clipboard.
 */
#include "services/error_form.h"
#include "services/get_2ways_form.h"
#include "services/get_a_string_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/message_box_hook.h"
#include "services/sel_string_list_item_form.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace tavlo {
namespace {

class SmallDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    // The hook is cleared after every fixture test, so a catcher set by CatchMessages cannot
    // answer message boxes in later tests.
    void TearDown() override { SetMessageBoxHook(nullptr); }

    // Records the messages that would be shown, answering OK.
    void CatchMessages()
    {
        // Texts are appended in arrival order, so a test can compare the whole sequence; the
        // returned 1 is the answer the caller gets in place of a click.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages.push_back(request.Text);
            return 1;
        });
    }
    std::vector<std::string> messages;
};

// ---- Pick list -----------------------------------------------------------

TEST(SelListOrder, BackupsNewestFirstNamesInByteOrder)
{
    struct Case {
        std::vector<std::string> rows;
        std::vector<std::string> sorted;
    };
    // Case one puts backups newest first: 15.03.2021 goes before both 2020 rows, and 11:00 goes
    // before 10:00 on the same day. Case two is plain byte order: upper-case ASCII sorts before
    // lower-case, and "Ärzte", whose first UTF-8 byte is above all ASCII, sorts last.
    const std::vector<Case> cases = {
        {{"01.02.2020 10:00:00 Sicherung A", "15.03.2021 09:00:00 Sicherung B", "01.02.2020 11:00:00 Sicherung C"},
         {"15.03.2021 09:00:00 Sicherung B", "01.02.2020 11:00:00 Sicherung C", "01.02.2020 10:00:00 Sicherung A"}},
        {{"bravo", "Zulu", "alpha", "Alpha", "Ärzte"}, {"Alpha", "Zulu", "alpha", "bravo", "Ärzte"}},
        // A date alone reads, so does a time without seconds; a word after the
        // date within the 20 characters makes the row plain text.
        {{"03.03.2003", "04.04.2004 12:00", "05.05.2005 Fünf"}, {"04.04.2004 12:00", "03.03.2003", "05.05.2005 Fünf"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = c.rows;
        SortSelListRows(rows);
        EXPECT_EQ(rows, c.sorted);
    }
}

TEST(SelListOrder, MixedRowsStayAPermutation)
{
    // Date rows compare by date and others by bytes: no consistent order,
    // yet the sort must neither lose nor invent rows.
    std::vector<std::string> rows;
    // Each pass adds a date row (day 10–27, month 01–09, year 2010–2022, for example "10.01.2010
    // 12:00:00" at i = 0) and a text row starting with a digit, such as "0 Name 0". Byte
    // comparison then interleaves the two kinds; 600 rows in all.
    for (int i = 0; i < 300; ++i) {
        rows.push_back(std::to_string(10 + i % 18) + ".0" + std::to_string(1 + i % 9) + ".20" +
                       std::to_string(10 + i % 13) + " 12:00:00");
        rows.push_back(std::string(1, static_cast<char>('0' + i % 10)) + " Name " + std::to_string(i));
    }
    std::vector<std::string> sorted = rows;
    SortSelListRows(sorted);
    // Both copies are sorted by bytes before comparing, so only the set of rows with their repeats
    // is checked, not the mixed order.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> check = sorted;
    std::sort(check.begin(), check.end());
    EXPECT_EQ(check, rows);
}

TEST_F(SmallDialogsTest, PreselectedRowIsSelectedAndScrolledIntoView)
{
    // The rows run from Raum1000 to Raum1199, so the preselected Raum1150 is row 150.
    TfrmSelStringListItemForm form;
    std::vector<std::string> items;
    for (int i = 0; i < 200; ++i)
        items.push_back("Raum" + std::to_string(1000 + i));
    form.show();
    ASSERT_TRUE(form.PrepareList(items, "Namen", "Raum1150"));
    QTreeWidgetItem* item = form.lbxClientClient->topLevelItem(150);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(form.lbxClientClient->currentItem(), item);
    // Scrolling to the preselected row runs from timUpDate. The test waits up to 5000 ms for the
    // timer to stop and lets events run, then checks that the row is still current and lies wholly
    // in the viewport.
    EXPECT_TRUE(form.timUpDate->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.timUpDate->isActive(); }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(form.lbxClientClient->currentItem(), item);
    const QRect rect = form.lbxClientClient->visualItemRect(item);
    EXPECT_TRUE(form.lbxClientClient->viewport()->rect().contains(rect)) << rect.top();
    EXPECT_EQ(form.SelectedText(), "Raum1150");

    // With a preselection not in the list, the first row becomes current and no timer starts; the
    // second argument becomes the header of column 0.
    ASSERT_TRUE(form.PrepareList(items, "Namen", "Unbekannt"));
    EXPECT_EQ(form.lbxClientClient->currentItem(), form.lbxClientClient->topLevelItem(0));
    EXPECT_FALSE(form.timUpDate->isActive());
    EXPECT_EQ(form.lbxClientClient->headerItem()->text(0), "Namen");
}

TEST_F(SmallDialogsTest, PickListAnswersTheChosenRowOrNothing)
{
    const std::vector<std::string> items = {"Meier", "Alt", "Zeh"};
    WhenModalShown([](QDialog* window) {
        EXPECT_EQ(window->windowTitle(), "Eine Datenbank wählen");
        ClickNamed(window, "btnClientClientSelectOK");
    });
    EXPECT_EQ(SelectStringListItem(items, "Eine Datenbank wählen", "Namen", "Zeh"), "Zeh");

    // Cancel empties the out parameter even though it held "alt" before.
    WhenModalShown([](QDialog* window) { ClickNamed(window, "btnClientBottomCancel"); });
    std::string result = "alt";
    SelectStringListItem(result, items, "Titel", "Namen", "Zeh");
    EXPECT_EQ(result, "");

    // Return in the tree accepts the current row. Without a preselection this is the first row
    // after sorting, "Alt", not the first item passed.
    WhenModalShown([](QDialog* window) {
        QTest::keyClick(window->findChild<QTreeWidget*>("lbxClientClient"), Qt::Key_Return);
    });
    EXPECT_EQ(SelectStringListItem(items, "Titel", "Namen"), "Alt");
}

TEST_F(SmallDialogsTest, EmptyPickListGivesTheMessageAndNoResult)
{
    // An empty list opens no dialog: exactly one message is caught and the result is emptied.
    CatchMessages();
    std::string result = "vorher";
    SelectStringListItem(result, {}, "Titel", "Namen", "");
    EXPECT_EQ(result, "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Keine Auswahl gefunden!");
}

// ---- Input dialog ----------------------------------------------------------

TEST(InputFilter, WholeCharactersPassOrGo)
{
    struct Case {
        const char* text;
        const char* allowed;
        const char* result;
        int lastRemoved;
    };
    // lastRemoved is the position in the filtered result where the last dropped character stood,
    // or -1 if nothing was dropped. "a1b2c3" drops '3' after keeping "abc", which gives 3; "Hans
    // Peter-Karl" drops the blank after "Hans", which gives 4.
    const Case cases[] = {
        {"Hans Peter-Karl", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-", "HansPeter-Karl", 4},
        {"größe ç", "gröeß§ü", "größe", 5},        // "ç" shares no character with the set
        {"a1b2c3", "abc", "abc", 3},
        {"abc", "", "", 0},                         // an empty set lets nothing through
        {"abc", "abc", "abc", -1},
        {"x\xF0\x9F\x98\x80y", "xy\xF0\x9F\x98\x80", "x\xF0\x9F\x98\x80y", -1}, // a pair stays whole
    };
    for (const Case& c : cases) {
        // Starting at -2 shows that the function writes lastRemoved in every case, including -1.
        int lastRemoved = -2;
        const QString result = FilterAllowedChars(QString::fromUtf8(c.text), QString::fromUtf8(c.allowed), lastRemoved);
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.text;
        EXPECT_EQ(lastRemoved, c.lastRemoved) << c.text;
    }
}

TEST_F(SmallDialogsTest, TypedOrPastedCharactersOutsideTheSetGo)
{
    TfrmGetAStringForm form;
    form.Prepare("abcd", "Neuer Name", "Name:", 24, "abcd");
    EXPECT_EQ(form.windowTitle(), "Neuer Name");
    EXPECT_EQ(form.lblString->text(), "Name:");
    form.show();
    form.edtString->setFocus();
    form.edtString->setCursorPosition(2);
    // 'X' is not in the set, so the text and the cursor at 2 stay unchanged; the following 'c' is
    // inserted at the cursor.
    QTest::keyClick(form.edtString, Qt::Key_X);
    EXPECT_EQ(form.edtString->text(), "abcd");
    EXPECT_EQ(form.edtString->cursorPosition(), 2);
    QTest::keyClicks(form.edtString, "c");
    EXPECT_EQ(form.edtString->text(), "abccd");

    // Pasted text goes through the same filter: only 'a' and 'b' of "x1a2b3" are in the set.
    QGuiApplication::clipboard()->setText("x1a2b3");
    form.edtString->setText("");
    form.edtString->paste();
    EXPECT_EQ(form.GetEnteredText(), "ab");

    // The length limit of 5 counts characters, not UTF-8 bytes, and the comma is filtered out.
    form.Prepare("Ünsinn, gefiltert", "T", "L", 5, "Üaeginrst");
    EXPECT_EQ(form.GetEnteredText(), "Ünsin"); // five characters, "Ü" is one
}

TEST_F(SmallDialogsTest, InputDialogReturnsOkOrCancel)
{
    // After End, "e!" is typed: 'e' is in the set and '!' is not, so the text becomes "Name". OK
    // makes GetStringFromUser return 1, Escape makes it return 2, and the text is read from the
    // global frmGetAStringForm.
    WhenModalShown([](QDialog* window) {
        auto* edit = window->findChild<QLineEdit*>("edtString");
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "e!");
        ClickNamed(window, "btnBottomOK");
    });
    EXPECT_EQ(GetStringFromUser("Nam", "Neu", "Name", 24, "Name"), 1);
    EXPECT_EQ(frmGetAStringForm->GetEnteredText(), "Name");
    WhenModalShown([](QDialog* window) { QTest::keyClick(window, Qt::Key_Escape); });
    EXPECT_EQ(GetStringFromUser("Nam", "Neu", "Name", 24, "Name"), 2);
}

// ---- Two ways ----------------------------------------------------------------

TEST_F(SmallDialogsTest, TwoWaysSetsTheChoiceOnlyOnOk)
{
    // 7 matches neither button, so a change proves that OK wrote the choice.
    int choice = 7;
    WhenModalShown([](QDialog* window) {
        EXPECT_EQ(window->windowTitle(), "Ihre Entscheidung...");
        EXPECT_EQ(window->findChild<QRadioButton*>("rbtChoise2")->text(), "Zusammenführen");
        window->findChild<QRadioButton*>("rbtChoise2")->setChecked(true);
        ClickNamed(window, "btnOK");
    });
    AskTwoWays("Was soll geschehen?", {"Ersetzen", "Zusammenführen"}, choice);
    EXPECT_EQ(choice, 2);

    // The second run opens with the second button still checked from the first run. Closing
    // without OK leaves choice at 7 even though the first button was checked before closing.
    choice = 7;
    bool keptSecond = false;
    WhenModalShown([&](QDialog* window) {
        keptSecond = window->findChild<QRadioButton*>("rbtChoise2")->isChecked();
        window->findChild<QRadioButton*>("rbtChoise1")->setChecked(true);
        window->close();
    });
    AskTwoWays("Was soll geschehen?", {"Ersetzen", "Zusammenführen"}, choice);
    EXPECT_TRUE(keptSecond);
    EXPECT_EQ(choice, 7);
}

// ---- Font chooser --------------------------------------------------------------

std::vector<std::string> FakeFonts()
{
    // Three names out of order and in mixed case, plus Mittel 10 to Mittel 29, give 23 families.
    // With the heading row the grid has 24 rows. Sorted without regard to case: Alpha Serif (row
    // 1), beta mono (2), Mittel 10–29 (3–22), Zeta Sans (23); Mittel 22 is therefore row 15.
    std::vector<std::string> fonts = {"Zeta Sans", "Alpha Serif", "beta mono"};
    for (int i = 10; i < 30; ++i)
        fonts.push_back("Mittel " + std::to_string(i));
    return fonts;
}

std::vector<std::string> NoFonts()
{
    return {};
}

TEST_F(SmallDialogsTest, FontChooserSortsAndSelects)
{
    TfrmGetFontForm::SetFontFamiliesSource(FakeFonts);
    TfrmGetFontForm form;
    // An unknown preselection selects row 1, the first font below the heading.
    ASSERT_TRUE(form.PrepareGrid("Nicht installiert"));
    EXPECT_EQ(form.StringGrid->item(0, 0)->text(), "Installierte Schriften...");
    EXPECT_EQ(form.StringGrid->item(1, 0)->text(), "Alpha Serif");
    EXPECT_EQ(form.StringGrid->item(2, 0)->text(), "beta mono");
    EXPECT_EQ(form.StringGrid->rowCount(), 24);
    EXPECT_EQ(form.StringGrid->currentRow(), 1);
    EXPECT_EQ(form.GetSelectedFont(), "Alpha Serif");
    EXPECT_EQ(form.Memo->font().family(), "Alpha Serif");
    ASSERT_TRUE(form.PrepareGrid("Zeta Sans"));
    EXPECT_EQ(form.StringGrid->currentRow(), 23);
    EXPECT_EQ(form.GetSelectedFont(), "Zeta Sans");
    // The sample is drawn in the preselected family, not the default one.
    EXPECT_EQ(form.Memo->font().family(), "Zeta Sans");
    // The sample field must be at least two lines high in its current font.
    EXPECT_GE(form.Memo->maximumHeight(), QFontMetrics(form.Memo->font()).lineSpacing() * 2);

    WhenModalShown([](QDialog* window) {
        auto* grid = window->findChild<QTableWidget*>("StringGrid");
        auto* memo = window->findChild<QPlainTextEdit*>("Memo");
        // The preselected row 15 is scrolled so that five rows stand above it: the top visible row
        // is 10.
        EXPECT_EQ(grid->rowAt(0), 15 - 5);
        EXPECT_EQ(memo->font().family(), "Mittel 22");
        // Chosen by the keys, the sample follows too.
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(memo->font().family(), "Mittel 23");
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    EXPECT_EQ(form.GetFontName("Mittel 22"), 1); // row 15
    EXPECT_EQ(form.GetSelectedFont(), "Mittel 22");
    EXPECT_EQ(form.Memo->font().family(), "Mittel 22");
    // The source is reset so that later tests use the default font list.
    TfrmGetFontForm::SetFontFamiliesSource(nullptr);
}

TEST_F(SmallDialogsTest, FontChooserWithoutFontsShowsTheMessage)
{
    // With no families GetFontName returns 0 and shows only the message, without a dialog.
    TfrmGetFontForm::SetFontFamiliesSource(NoFonts);
    TfrmGetFontForm form;
    CatchMessages();
    EXPECT_EQ(form.GetFontName("Arial"), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Keine Auswahl gefunden!"});
    TfrmGetFontForm::SetFontFamiliesSource(nullptr);
}

// ---- Special characters ----------------------------------------------------------

TEST_F(SmallDialogsTest, SpecialCharacterTableAndChoice)
{
    // The table has 1384 entries, with an empty entry at index 0. Indices 15 and 16 jump from '/'
    // to ':', so the digits are not in the table.
    const std::vector<std::string>& table = SpecialCharacterTable();
    ASSERT_EQ(table.size(), 1384u);
    EXPECT_EQ(table[0], "");
    EXPECT_EQ(table[1], "!");
    EXPECT_EQ(table[15], "/");
    EXPECT_EQ(table[16], ":");
    EXPECT_EQ(table[29], "~");
    EXPECT_EQ(table[30], "\xC2\xA1");         // ¡
    EXPECT_EQ(table[57], "\xE2\x86\x90");     // ←
    EXPECT_EQ(table.back(), "\xE2\x9E\xBF"); // U+27BF

    TfrmGetUTF8Form form;
    EXPECT_EQ(form.lbxClient->count(), 1384);
    // Before any choice the selected character is empty.
    EXPECT_EQ(form.GetSelectedChar(), "");
    WhenModalShown([](QDialog* window) {
        auto* list = window->findChild<QListWidget*>("lbxClient");
        // Ten entries to a row.
        EXPECT_EQ(list->visualItemRect(list->item(9)).top(), list->visualItemRect(list->item(0)).top());
        EXPECT_GT(list->visualItemRect(list->item(10)).top(), list->visualItemRect(list->item(9)).top());
        // Row 57 is the arrow entry checked in the table above; OK makes Execute return 1.
        list->setCurrentRow(57);
        ClickNamed(window, "btnOK");
    });
    EXPECT_EQ(form.Execute(), 1);
    EXPECT_EQ(form.GetSelectedChar(), "\xE2\x86\x90");
}

// ---- Error report ------------------------------------------------------------------

TEST_F(SmallDialogsTest, ErrorReportGoesToTheClipboard)
{
    // Button1 is clicked before the dialog is closed with BitBtn1. The clipboard then holds the
    // heading, an empty line, a dash line and the report lines joined by newlines, and the global
    // frmErrorForm is titled "Fehler".
    WhenModalShown([](QDialog* window) {
        ClickNamed(window, "Button1");
        ClickNamed(window, "BitBtn1");
    });
    ShowErrorReport({"Fenster: Stammbaum", "Fehler: Zugriffsverletzung"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Ein Fehler ist aufgetreten!\n\n-----\nFenster: Stammbaum\nFehler: Zugriffsverletzung");
    EXPECT_EQ(frmErrorForm->windowTitle(), "Fehler");
}

} // namespace
} // namespace tavlo
