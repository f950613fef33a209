/*
 * Drives the family-book settings form held by a FamBookWindowState: the default button on each
 * page, the arrows of the order list, the style presets, reading and writing the settings file,
 * the OK and close paths of Execute, and the autostart. The three lists are the field orders the
 * presets should show, and FirstChecked builds the checks a preset sets on the 21 entries. Modal
 * dialogs are answered through WhenModalShown; questions are answered from state.Answer and
 * recorded in state.Messages.
 */
#include "reports/books/tests/fam_book_test_support.h"

#include "core/ini_file.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavlo::testing {
namespace {

// The tests also expect this order for an unknown style and when the settings file is missing.
const std::vector<std::string> kStandard = {
    "Nachname", "Vorname", "Rufname", "Spitzname", "Beruf", "Verweis auf Familie", "Geburtsdatum",
    "Religion", "Geburtsort", "Sterbedatum", "Sterbeort", "Alter", "Begräbnisdatum", "Begräbnisort",
    "Geschlecht", "Nachnamensnachsatz", "Nachnamensvorsatz", "Vornamensvorsatz", "Taufdatum", "Taufort", "Titel"};
const std::vector<std::string> kAlternative = {
    "Titel", "Vornamensvorsatz", "Vorname", "Rufname", "Spitzname", "Nachnamensvorsatz", "Nachname",
    "Nachnamensnachsatz", "Beruf", "Verweis auf Familie", "Geburtsdatum", "Geburtsort", "Religion",
    "Geschlecht", "Sterbedatum", "Sterbeort", "Alter", "Begräbnisdatum", "Begräbnisort", "Taufdatum", "Taufort"};
const std::vector<std::string> kMinimal = {
    "Nachname", "Vorname", "Verweis auf Familie", "Geburtsdatum", "Geburtsort", "Religion", "Geschlecht",
    "Sterbedatum", "Sterbeort", "Alter", "Begräbnisdatum", "Begräbnisort", "Taufdatum", "Taufort", "Titel",
    "Vornamensvorsatz", "Rufname", "Spitzname", "Nachnamensvorsatz", "Nachnamensnachsatz", "Beruf"};

// 21 is the list's entry count; FirstChecked(11) marks Nachname through Sterbeort of kStandard.
std::vector<bool> FirstChecked(int n)
{
    std::vector<bool> v(21, false);
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = true;
    return v;
}

// The seven numeric fields in a fixed order, compared against the preset vectors.
std::vector<double> Indents(const TfrmCreateFamBookForm& f)
{
    return {f.edtEZName->value(),     f.edtEZFamNumber->value(),     f.edtEZMarried->value(),
            f.edtDiffNameP->value(),  f.edtDiffChilds->value(),      f.edtDiffRemarkFirst->value(),
            f.edtDiffRemarkFollow->value()};
}

class CreateFamBookFormTest : public ::testing::Test {
protected:
    // gtest builds a fresh fixture, and so a fresh window state, for each test.
    FamBookWindowState state;
    TfrmCreateFamBookForm& form() { return *state.form; }
};

TEST_F(CreateFamBookFormTest, EachPagesDefaultsLeaveTheOtherPageAlone)
{
    TfrmCreateFamBookForm& f = form();
    // Change both pages.
    f.rmeBorn->setText(QStringLiteral("b"));
    f.edtEZName->setValue(40);
    f.lbxReihenfolge->setCurrentRow(0);
    f.ArrowDownClick();
    f.edtMarkForFamilieSelfStart->setText(QStringLiteral("["));
    f.cbxFullPlaces->setChecked(true);
    f.BoldItems[4]->setChecked(true);

    // With the marks page current, the button resets the signs and indents only. The moved entry,
    // the family mark, full places and the bold item all stay.
    f.pctClientLeftClient->setCurrentWidget(f.tshClientLeftClientMarks);
    f.btnCaptionsAndExportsDefault->click();
    EXPECT_EQ(f.rmeBorn->text(), QStringLiteral("*"));
    EXPECT_EQ(f.edtEZName->value(), 12);
    EXPECT_EQ(ListTexts(f)[0], "Vorname");
    EXPECT_EQ(f.edtMarkForFamilieSelfStart->text(), QStringLiteral("["));
    EXPECT_TRUE(f.cbxFullPlaces->isChecked());
    EXPECT_TRUE(f.BoldItems[4]->isChecked());

    // rmeBorn is changed again to show that the fields page's default leaves it alone.
    f.rmeBorn->setText(QStringLiteral("b"));
    // With the fields page current, the same button restores the order and checks, the family
    // marks, full places and the style items.
    f.pctClientLeftClient->setCurrentWidget(f.tshClientLeftClientFields);
    f.btnCaptionsAndExportsDefault->click();
    EXPECT_EQ(ListTexts(f), kStandard);
    EXPECT_EQ(ListChecks(f), FirstChecked(11));
    EXPECT_EQ(f.edtMarkForFamilieSelfStart->text(), QStringLiteral("«"));
    EXPECT_FALSE(f.cbxFullPlaces->isChecked());
    EXPECT_FALSE(f.BoldItems[4]->isChecked());
    EXPECT_TRUE(f.ItalicItems[4]->isChecked());
    EXPECT_TRUE(f.UnderlineItems[3]->isChecked());
    EXPECT_EQ(f.rmeBorn->text(), QStringLiteral("b"));
}

TEST_F(CreateFamBookFormTest, ArrowsMoveTheFieldWithItsCheckAndStopAtTheEnds)
{
    TfrmCreateFamBookForm& f = form();
    // selectedAfter is the row expected after the click; changes says whether two entries swap.
    struct Case {
        int row;
        bool up;
        int selectedAfter;
        bool changes;
    } const cases[] = {
        {0, true, 0, false},   // up on the first
        {20, false, 20, false}, // down on the last
        {-1, true, -1, false},  // no selection
        {-1, false, -1, false},
        {10, false, 11, true}, // Sterbeort (checked) below Alter (unchecked)
        {11, true, 10, true},
    };
    for (const Case& c : cases) {
        // Each case starts from the standard order, so no case depends on the one before it.
        f.btnCaptionsAndExportsDefaultClick();
        f.lbxReihenfolge->setCurrentRow(c.row);
        const auto texts = ListTexts(f);
        const auto checks = ListChecks(f);
        c.up ? f.ArrowUp->click() : f.ArrowDown->click();
        EXPECT_EQ(f.lbxReihenfolge->currentRow(), c.selectedAfter) << c.row;
        if (!c.changes) {
            EXPECT_EQ(ListTexts(f), texts) << c.row;
            EXPECT_EQ(ListChecks(f), checks) << c.row;
            continue;
        }
        // A move swaps the two entries, and each keeps its own check.
        const auto other = static_cast<std::size_t>(c.selectedAfter);
        const auto from = static_cast<std::size_t>(c.row);
        EXPECT_EQ(ListTexts(f)[other], texts[from]);
        EXPECT_EQ(ListChecks(f)[other], checks[from]);
        EXPECT_EQ(ListTexts(f)[from], texts[other]);
        EXPECT_EQ(ListChecks(f)[from], checks[other]);
    }
}

TEST_F(CreateFamBookFormTest, PresetsOfTheAssistant)
{
    TfrmCreateFamBookForm& f = form();
    f.PrepareExecute(false, true, kFamBookStyleAlternative);
    EXPECT_EQ(ListTexts(f), kAlternative);
    EXPECT_EQ(ListChecks(f), FirstChecked(19));
    // Alternativ and Minimal share these indents, while Standard has 12, 0, 12.
    EXPECT_EQ(Indents(f), (std::vector<double>{0, 6, 16, 0, 6, 6, 3}));
    EXPECT_FALSE(f.cbxWithoutComment->isChecked());

    f.PrepareExecute(false, true, kFamBookStyleMinimal);
    EXPECT_EQ(ListTexts(f), kMinimal);
    EXPECT_EQ(ListChecks(f), FirstChecked(5));
    EXPECT_EQ(Indents(f), (std::vector<double>{0, 6, 16, 0, 6, 6, 3}));
    EXPECT_TRUE(f.cbxWithoutComment->isChecked());
    EXPECT_TRUE(f.cbxWithoutEmptyLine->isChecked());

    // A saved Alternativ order is not read for an unknown style.
    f.PrepareExecute(false, true, kFamBookStyleAlternative);
    ASSERT_TRUE(f.SaveSettings());
    // Style 99 falls back to the standard order, checks and indents.
    f.PrepareExecute(false, true, 99);
    EXPECT_EQ(ListTexts(f), kStandard);
    EXPECT_EQ(ListChecks(f), FirstChecked(11));
    EXPECT_EQ(Indents(f), (std::vector<double>{12, 0, 12, 0, 6, 6, 3}));
    f.PrepareExecute(false, true, kFamBookStyleStandard);
    EXPECT_EQ(ListTexts(f), kStandard);
}

TEST_F(CreateFamBookFormTest, SettingsReadBackAndMissingKeysKeepTheDefaults)
{
    TfrmCreateFamBookForm& f = form();
    // A missing file leaves every default.
    f.PrepareExecute(true, false, 0);
    EXPECT_EQ(ListTexts(f), kStandard);
    EXPECT_EQ(f.rmeMarriage->text(), QStringLiteral("⚭"));
    EXPECT_EQ(Indents(f), (std::vector<double>{12, 0, 12, 0, 6, 6, 3}));
    // Reading a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(state.Defaults()));

    f.PrepareExecute(false, true, kFamBookStyleAlternative);
    f.lbxReihenfolge->item(20)->setCheckState(Qt::Checked);
    f.lbxReihenfolge->item(0)->setCheckState(Qt::Unchecked);
    f.rmeMarriage->setText(QStringLiteral("oo"));
    f.cbxWithoutComment->setChecked(true);
    f.ItalicItems[0]->setChecked(true);
    f.edtDiffChilds->setValue(7);
    ASSERT_TRUE(f.SaveSettings());
    auto expectedChecks = FirstChecked(19);
    expectedChecks[20] = true;
    expectedChecks[0] = false;

    // Reading back restores the Alternativ order with the changed first and last checks, the
    // changed sign, both boxes and the indent 7.
    f.PrepareExecute(true, false, 0);
    EXPECT_EQ(ListTexts(f), kAlternative);
    EXPECT_EQ(ListChecks(f), expectedChecks);
    EXPECT_EQ(f.rmeMarriage->text(), QStringLiteral("oo"));
    EXPECT_TRUE(f.cbxWithoutComment->isChecked());
    EXPECT_TRUE(f.ItalicItems[0]->isChecked());
    EXPECT_EQ(Indents(f), (std::vector<double>{0, 6, 16, 0, 7, 6, 3}));

    // A key the file lacks keeps the default; a decimal comma is read too;
    // a list item of another language keeps its text.
    {
        TIniFile ini(state.Defaults());
        ini.BeginUpdate();
        ini.DeleteKey("CreateFamBook", "rmeDiff");
        ini.WriteString("CreateFamBook", "edtEZMarried", "17,5");
        ini.WriteString("CreateFamBook", "edtEZName", "kaputt");
        ini.WriteString("CreateFamBook", "EntryNo3", "Call name");
        ASSERT_TRUE(ini.EndUpdate());
    }
    f.PrepareExecute(true, false, 0);
    EXPECT_EQ(f.rmeDiff->text(), QStringLiteral("⚮"));
    // "17,5" is read as 17.5 and shown rounded to 18.
    EXPECT_DOUBLE_EQ(f.edtEZMarried->value(), 18); // shown without decimals
    // "kaputt" is no number and leaves the default 12.
    EXPECT_EQ(f.edtEZName->value(), 12);
    EXPECT_EQ(ListTexts(f)[3], "Call name");
    f.TranslateFieldItems();
    EXPECT_EQ(ListTexts(f)[3], "Call name");
}

TEST_F(CreateFamBookFormTest, OkWithSaveWithoutAskingWritesTheKeysInTheTablesOrder)
{
    TfrmCreateFamBookForm& f = form();
    // OK on the main window's call saves without asking, so no message is recorded.
    WhenModalShown([](QDialog* d) { ClickNamed(d, "btnBottomOK"); });
    f.Execute(true, false, 0);
    EXPECT_TRUE(state.Messages.empty());
    const TIniFile ini(state.Defaults());
    std::vector<std::string> expected;
    // ReadSection returns keys in file order, which fixes the write order: entry and check in
    // pairs, then five items for each style, then the marks, boxes, signs and indents.
    for (int i = 0; i < 21; ++i) {
        expected.push_back("EntryNo" + std::to_string(i));
        expected.push_back("CheckedEntryNo" + std::to_string(i));
    }
    for (const char* group : {"ckgBoldFont", "ckgItalicFont", "ckgUnderlineFont"})
        for (int i = 0; i < 5; ++i)
            expected.push_back(group + std::to_string(i));
    for (const char* key :
         {"edtMarkForFamilieChildhoodStart", "edtMarkForFamilieChildhoodEnd", "edtMarkForFamilieSelfStart",
          "edtMarkForFamilieSelfEnd", "cbxFullPlaces", "cbxWithOutComment", "cbxWithoutEmptyLine", "rmeBorn",
          "rmeMale", "rmeFeMale", "rmeInterSex", "rmeNoneSex", "rmeTaufe", "rmeDead", "rmeBurried", "rmeMarriage",
          "rmeNoMarriage", "rmeDiff", "edtEZName", "edtEZFamNumber", "edtEZMarried", "edtDiffNameP",
          "edtDiffChilds", "edtDiffRemarkFirst", "edtDiffRemarkFollow"})
        expected.push_back(key);
    EXPECT_EQ(ini.ReadSection("CreateFamBook"), expected);
    EXPECT_EQ(ini.ReadString("CreateFamBook", "EntryNo12", ""), "Begräbnisdatum");
    EXPECT_EQ(ini.ReadString("CreateFamBook", "rmeBurried", ""), "▭");
    // A whole-number indent is written without decimals.
    EXPECT_EQ(ini.ReadString("CreateFamBook", "edtEZMarried", ""), "12");
    // Entry 10 lies within the first 11 checked entries, entry 11 does not.
    EXPECT_EQ(ini.ReadString("CreateFamBook", "CheckedEntryNo10", ""), "1");
    EXPECT_EQ(ini.ReadString("CreateFamBook", "CheckedEntryNo11", ""), "0");
}

TEST_F(CreateFamBookFormTest, FromTheAssistantOnlyYesSaves)
{
    TfrmCreateFamBookForm& f = form();
    // A no-op generation, so an autostart from the assistant builds no book.
    f.GenerationOverride = [] {};
    struct Case {
        const char* closeWith; // nullptr: the window's own close
        int answer;
        bool asked;
        bool written;
    } const cases[] = {
        {"btnBottomOK", mrNo, true, false},
        {nullptr, mrYes, false, false},
        {"btnBottomOK", mrYes, true, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(state.Defaults());
        state.Messages.clear();
        state.Answer = c.answer;
        WhenModalShown([&c](QDialog* d) {
            if (c.closeWith)
                ClickNamed(d, c.closeWith);
            else
                d->close();
        });
        f.Execute(false, true, kFamBookStyleMinimal);
        EXPECT_EQ(state.Messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_NE(state.Messages[0].find("Sollen die Einstellungen dennoch"), std::string::npos);
        }
        EXPECT_EQ(std::filesystem::exists(state.Defaults()), c.written);
    }
    // The main window's call closed without OK writes nothing either.
    std::filesystem::remove(state.Defaults());
    // Rejecting closes without OK.
    WhenModalShown([](QDialog* d) { d->reject(); });
    f.Execute(true, false, 0);
    EXPECT_FALSE(std::filesystem::exists(state.Defaults()));
}

TEST_F(CreateFamBookFormTest, AutoStartRunsTheGenerationOnceAfterTheFirstShow)
{
    TfrmCreateFamBookForm& f = form();
    int runs = 0;
    bool visibleAtRun = false;
    f.GenerationOverride = [&] {
        ++runs;
        // Records visibility, to show that the generation starts only once the window is shown.
        visibleAtRun = f.isVisible();
    };
    // The waits give further show and paint events the chance to start a second run.
    WhenModalShown([&](QDialog* d) {
        // Let several paints and events pass before closing.
        for (int i = 0; i < 5; ++i) {
            d->update();
            QTest::qWait(10);
        }
        d->reject();
    });
    f.Execute(false, true, kFamBookStyleStandard);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(visibleAtRun);
    // The flag is cleared after the run, and the later call without autostart runs nothing.
    EXPECT_FALSE(f.AutoStart);
    // Without autostart, nothing runs.
    WhenModalShown([](QDialog* d) { d->reject(); });
    f.Execute(true, false, 0);
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace tavlo::testing
