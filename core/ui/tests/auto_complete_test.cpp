/*
 * Tests AutoCompleteEdit against the place history "Berlin-Spandau", "Berlin" and "Bern", written
 * under a temporary SysdataDir. On a text change the edit gets the rest of the shortest entry that
 * starts with its text, case-insensitively. The typed part is kept, and the added rest is selected
 * with the cursor before it. A suppress flag skips one completion and is cleared by it. A disabled
 * call or another history kind leaves the text alone.
 */
#include "core/ui/auto_complete.h"

#include "core/core_settings.h"
#include "core/edit_history.h"
#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

// A field as the person editors wire it: completion on every change, and the
// suppress flag set by Backspace and Delete in the key handler.
class CompletingField : public QObject {
public:
    explicit CompletingField(uint8_t kind, bool enabled = true) : kind_(kind), enabled_(enabled)
    {
        edit.installEventFilter(this);
        QObject::connect(&edit, &QLineEdit::textChanged, [this] { AutoCompleteEdit(&edit, suppress, kind_, enabled_); });
    }
    // Returns false so the key still reaches the edit; the flag is set first, so the textChanged
    // that Backspace or Delete causes already sees it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
                suppress = true;
        }
        return false;
    }

    QLineEdit edit;
    bool suppress = false;

private:
    uint8_t kind_;
    bool enabled_;
};

// Types characters that QTest's key table does not know, such as umlauts.
void TypeText(QLineEdit* edit, const QString& text)
{
    for (const QChar c : text) {
        // Key_unknown with the character as event text makes QLineEdit insert that text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

class AutoCompleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        CoreSettings().SysdataDir = dir.Path();
        for (const char* place : {"Berlin-Spandau", "Berlin", "Bern"})
            AddEditHistoryEntry(place, ehPlace);
    }
    void TearDown() override { CoreSettings().SysdataDir.clear(); }

    TempFolder dir;
};

} // namespace

TEST_F(AutoCompleteTest, TypingCompletesAndSelectsTheRest)
{
    CompletingField field(ehPlace);
    QTest::keyClicks(&field.edit, "berl");
    EXPECT_EQ(field.edit.text(), "berlin");
    EXPECT_EQ(field.edit.selectedText(), "in");
    // The selection runs from 4 to 6 while the cursor stays at 4, its start.
    EXPECT_EQ(field.edit.selectionStart(), 4);
    EXPECT_EQ(field.edit.cursorPosition(), 4);

    // Typing on replaces the selected completion.
    QTest::keyClicks(&field.edit, "-");
    // No entry starts with "berl-" ("Berlin-Spandau" needs "berlin-"), so nothing is added.
    EXPECT_EQ(field.edit.text(), "berl-");
    QTest::keyClick(&field.edit, Qt::Key_Backspace);
    EXPECT_EQ(field.edit.text(), "berl");
    QTest::keyClicks(&field.edit, "i");
    EXPECT_EQ(field.edit.text(), "berlin");
    EXPECT_EQ(field.edit.selectedText(), "n");
}

TEST_F(AutoCompleteTest, ShortestEntryWinsAndTheWholeEntryGivesNothing)
{
    CompletingField field(ehPlace);
    QTest::keyClicks(&field.edit, "Be");
    // All three entries start with "Be", and Bern, at four characters, is the shortest.
    EXPECT_EQ(field.edit.text(), "Bern");
    EXPECT_EQ(field.edit.selectedText(), "rn");

    CompletingField typed(ehPlace);
    typed.edit.setText("Bern");
    EXPECT_EQ(typed.edit.text(), "Bern");
    EXPECT_FALSE(typed.edit.hasSelectedText());
}

TEST_F(AutoCompleteTest, BackspaceSuppressesOnlyTheNextCompletion)
{
    CompletingField field(ehPlace);
    QTest::keyClicks(&field.edit, "berl");
    ASSERT_EQ(field.edit.text(), "berlin");
    QTest::keyClick(&field.edit, Qt::Key_Backspace); // removes the selected "in"
    EXPECT_EQ(field.edit.text(), "berl");
    // The completion that this Backspace's change skipped also cleared the flag.
    EXPECT_FALSE(field.suppress);
    QTest::keyClick(&field.edit, Qt::Key_Backspace);
    EXPECT_EQ(field.edit.text(), "ber");
    QTest::keyClicks(&field.edit, "l");
    EXPECT_EQ(field.edit.text(), "berlin");
    EXPECT_EQ(field.edit.selectedText(), "in");
}

TEST_F(AutoCompleteTest, DisabledOrOtherKindChangesNothing)
{
    CompletingField off(ehPlace, false);
    QTest::keyClicks(&off.edit, "berl");
    EXPECT_EQ(off.edit.text(), "berl");

    CompletingField names(ehName);
    QTest::keyClicks(&names.edit, "berl");
    EXPECT_EQ(names.edit.text(), "berl");

    // Called directly, the first call only clears the flag and the second completes.
    bool suppress = true;
    QLineEdit plain("Berl");
    AutoCompleteEdit(&plain, suppress, ehPlace, true);
    EXPECT_FALSE(suppress);
    EXPECT_EQ(plain.text(), "Berl");
    AutoCompleteEdit(&plain, suppress, ehPlace, true);
    EXPECT_EQ(plain.text(), "Berlin");
}

TEST_F(AutoCompleteTest, UmlautsCountAsOneCharacter)
{
    AddEditHistoryEntry("Müllerstraße", ehPlace);
    CompletingField field(ehPlace);
    TypeText(&field.edit, "mül");
    EXPECT_EQ(field.edit.text(), "müllerstraße");
    // The three typed characters come before a nine-character selection, so ü and ß count as one
    // each.
    EXPECT_EQ(field.edit.selectedText(), "lerstraße");
}

TEST_F(AutoCompleteTest, ALengthLimitCutsTheSelection)
{
    CompletingField field(ehPlace);
    field.edit.setMaxLength(5);
    QTest::keyClicks(&field.edit, "Berl");
    // "Berl" plus "in" exceeds five characters, so only "i" is added and selected.
    EXPECT_EQ(field.edit.text(), "Berli");
    EXPECT_EQ(field.edit.selectedText(), "i");
}
