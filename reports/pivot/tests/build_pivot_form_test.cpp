/*
 * Drives the pivot report window through its public controls and handlers, comparing what its six
 * criteria lists show after each step. Every test calls PrepareExecute before acting, and it is
 * PrepareExecute that applies a preset chosen earlier through PresetCriteria. Called as (true,
 * false), it arms the start timer. Called as (false, true), it restores stored positions without
 * arming the timer. Named reports go to one INI file, and grid zoom and free-choice selections go
 * to another. The fixture's Runs and Messages record report runs and shown notes, so each test can
 * check both.
 */
#include "reports/pivot/build_pivot_form.h"

#include "core/ui/string_grid_view.h"
#include "pivot_test_support.h"
#include "services/get_a_string_form.h"
#include "services/sel_string_list_item_form.h"
#include "services/tests/dialog_test_support.h"
#include "services/tests/nls_test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

namespace tavlo::testing {
namespace {

// Leading entry of the level-2 and level-3 lists; the catalogue test checks it against
// NoChoiceText.
const char* const kNone = "<Keine Auswahl>";

// Copies a combo box's entries in display order, so a whole list can be compared with one
// EXPECT_EQ; an empty box gives an empty vector.
std::vector<std::string> Items(const QComboBox* box)
{
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(box->itemText(i).toStdString());
    return items;
}

// ---- the catalogue ----------------------------------------------------------------

TEST_F(PivotFormTest, CatalogueSortsTheSameWhateverTheSortSetting)
{
    // Expected display order, identical under every SortSchema: "Änderungsdatum" falls between
    // "Alter" and "Beerdigungsort", so the umlaut sorts with its base letter.
    const std::vector<std::string> sorted = {
        "Alter", "Änderungsdatum", "Beerdigungsort", "Berdigungsjahr", "Beruf", "Geburtsjahr", "Geburtsort",
        "Geburtstag", "Geschlecht", "Heiratsjahr", "Heiratsort", "Nachname", "Nachnamensvorsatz",
        "Nachnamenszusatz", "Religion", "Rufname", "Scheidungsdatum", "Scheidungsort", "Spitzname", "Sterbejahr",
        "Sterbeort", "Taufjahr", "Taufort", "Titel", "Vorname", "Vornamenszusatz"};
    // Only the second and third levels offer the no-choice entry, so the first row and first
    // column always name an attribute.
    std::vector<std::string> withNone = sorted;
    withNone.insert(withNone.begin(), kNone);
    // SortSchema is a shared setting; restoring it after the loop keeps later tests independent,
    // and EXPECT failures do not leave the test early.
    const int32_t saved = CoreSettings().SortSchema;
    for (int32_t schema : {0, 1, 2}) {
        CoreSettings().SortSchema = schema;
        form->FillAttributeCatalogue();
        EXPECT_EQ(Items(form->cbxRow1), sorted) << schema;
        EXPECT_EQ(Items(form->cbxCol1), sorted) << schema;
        for (QComboBox* box : {form->cbxRow2, form->cbxRow3, form->cbxCol2, form->cbxCol3})
            EXPECT_EQ(Items(box), withNone) << schema;
    }
    CoreSettings().SortSchema = saved;
    // AttributeCaptions is indexed by attribute number, not by display position; these numbers are
    // what PresetCriteria takes.
    EXPECT_EQ(form->AttributeCaptions[0], "Nachname");
    EXPECT_EQ(form->AttributeCaptions[11], "Berdigungsjahr");
    EXPECT_EQ(form->AttributeCaptions[14], "Änderungsdatum");
    EXPECT_EQ(form->AttributeCaptions[16], "Nachnamensvorsatz");
    EXPECT_EQ(form->AttributeCaptions[25], "Scheidungsort");
    EXPECT_EQ(form->NoChoiceText, kNone);
    EXPECT_EQ(form->EmptyDataText, "");
    // Without a stored selection each list keeps the entry it showed first.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Nachname", kNone, kNone, "Nachname", kNone, kNone}));
}

TEST_F(PivotFormTest, EveryTextOfTheWindowIsInBothLanguageFiles)
{
    // For each language code, the scope records the text lookups made by a preset prepare;
    // Missing() returns "" when every lookup found its text.
    for (int32_t language : {49, 44}) {
        TNLSRecordingScope nls(language);
        form->PresetCriteria(0, 2, 0, 4, 0, 0);
        form->PrepareExecute(false, true);
        EXPECT_EQ(nls.Missing(), "") << language;
    }
}

// ---- presets --------------------------------------------------------------------------

struct TPresetCase {
    // Used only to label failures; the form never sees it.
    int code; // the report assistant's number
    // Attribute numbers for rows 1-3 and columns 1-3. Level one takes the number itself, so r1 = 2
    // shows AttributeCaptions[2], "Geburtsjahr". Levels two and three are shifted by one, with 0
    // meaning no choice, so r2 = 15 shows AttributeCaptions[14], "Änderungsdatum".
    int32_t r1, r2, r3, c1, c2, c3;
    std::vector<std::string> texts;
};

TEST_F(PivotFormTest, PresetsSelectTheirCriteriaAndLeaveTheCheckBox)
{
    const std::string n = kNone;
    const TPresetCase cases[] = {
        {34, 4, 1, 2, 13, 0, 0, {"Geburtsort", "Nachname", "Vorname", "Geschlecht", n, n}},
        {35, 10, 1, 2, 13, 0, 0, {"Taufort", "Nachname", "Vorname", "Geschlecht", n, n}},
        {36, 6, 1, 2, 13, 0, 0, {"Sterbeort", "Nachname", "Vorname", "Geschlecht", n, n}},
        {37, 12, 1, 2, 13, 0, 0, {"Beerdigungsort", "Nachname", "Vorname", "Geschlecht", n, n}},
        {38, 22, 1, 2, 13, 0, 0, {"Heiratsort", "Nachname", "Vorname", "Geschlecht", n, n}},
        {39, 25, 1, 2, 13, 0, 0, {"Scheidungsort", "Nachname", "Vorname", "Geschlecht", n, n}},
        {26, 8, 0, 0, 13, 0, 0, {"Beruf", n, n, "Geschlecht", n, n}},
        {27, 8, 0, 0, 23, 0, 0, {"Beruf", n, n, "Alter", n, n}},
        {28, 0, 0, 0, 4, 0, 0, {"Nachname", n, n, "Geburtsort", n, n}},
        {29, 0, 2, 0, 4, 0, 0, {"Nachname", "Vorname", n, "Geburtsort", n, n}},
        {30, 0, 0, 0, 4, 3, 0, {"Nachname", n, n, "Geburtsort", "Geburtsjahr", n}},
        {31, 2, 0, 0, 23, 0, 0, {"Geburtsjahr", n, n, "Alter", n, n}},
        {32, 0, 15, 0, 1, 0, 0, {"Nachname", "Änderungsdatum", n, "Vorname", n, n}},
        {33, 3, 0, 0, 0, 2, 0, {"Geburtstag", n, n, "Nachname", "Vorname", n}},
    };
    // Alternating the tick on each round shows that a preset leaves the checkbox as it found it,
    // whichever state that is.
    bool ticked = false;
    for (const TPresetCase& c : cases) {
        form->cbxAddEmptyData->setChecked(ticked);
        form->PresetCriteria(c.r1, c.r2, c.r3, c.c1, c.c2, c.c3);
        // Preset mode: FreeChoice and CriteriaLock must stay false afterwards.
        form->PrepareExecute(true, false);
        EXPECT_EQ(Texts(), c.texts) << c.code;
        EXPECT_EQ(form->cbxAddEmptyData->isChecked(), ticked) << c.code;
        EXPECT_FALSE(form->FreeChoice);
        EXPECT_FALSE(form->CriteriaLock);
        // Row 3 is open exactly when row 2 names an attribute.
        EXPECT_EQ(form->cbxRow3->isEnabled(), c.r2 != 0) << c.code;
        EXPECT_EQ(form->cbxCol3->isEnabled(), c.c2 != 0) << c.code;
        // Stopping the timer armed by PrepareExecute keeps any report from starting during the
        // loop, so Runs is still 0 at the end.
        form->timStartReportGeneration->stop();
        ticked = !ticked;
    }
    // Values out of range leave the lists as filled.
    form->PresetCriteria(26, 27, -1, -1, 99, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Nachname", n, n, "Nachname", n, n}));
    // Neither a preset nor a failed preset shows a note or runs a report.
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Runs, 0);
}

TEST_F(PivotFormTest, APresetStartsItsReportAQuarterSecondAfterShowing)
{
    form->PresetCriteria(0, 2, 0, 4, 0, 0);
    form->PrepareExecute(true, false);
    EXPECT_TRUE(form->timStartReportGeneration->isActive());
    // Interval is in milliseconds.
    EXPECT_EQ(form->timStartReportGeneration->interval(), 250);
    form->show();
    EXPECT_EQ(Runs, 0); // the showing starts nothing by itself
    // The quarter second runs out: the timer's handler runs the report once
    // and stops the timer.
    form->timStartReportGenerationTimer();
    EXPECT_EQ(Runs, 1);
    EXPECT_FALSE(form->timStartReportGeneration->isActive());
    form->hide();
}

// ---- modes --------------------------------------------------------------------------------

TEST_F(PivotFormTest, FreeChoiceRestoresTheStoredPositions)
{
    // With nothing stored, free choice ticks the checkbox and puts both first lists at position
    // 11, which is "Nachname" in the sorted catalogue; positions are display indices, not
    // attribute numbers.
    form->cbxAddEmptyData->setChecked(false);
    form->PrepareExecute(false, true);
    EXPECT_TRUE(form->cbxAddEmptyData->isChecked());
    EXPECT_EQ(Positions(), (std::vector<int>{11, 0, 0, 11, 0, 0}));
    EXPECT_FALSE(form->timStartReportGeneration->isActive());

    {
        // The scope ends the writer before PrepareExecute reads the same file.
        TIniFile ini(Defaults());
        ini.WriteBool("Reports", "IgnoreEmpty", false);
        ini.WriteInteger("Reports", "cbxRow1ItemIndex", 24);
        ini.WriteInteger("Reports", "cbxRow2ItemIndex", 12);
        ini.WriteInteger("Reports", "cbxRow3ItemIndex", -1);
        ini.WriteInteger("Reports", "cbxCol1ItemIndex", 99);
        ini.WriteInteger("Reports", "cbxCol2ItemIndex", -2);
        ini.WriteInteger("Reports", "cbxCol3ItemIndex", 7);
    }
    // Row 1 at 24 shows sorted[24] "Vorname"; row 2 at 12 in the list with "<Keine Auswahl>" first
    // shows "Nachname". Column 3's stored 7 is not applied, because column 2 stays at no choice.
    form->PrepareExecute(false, true);
    EXPECT_FALSE(form->cbxAddEmptyData->isChecked());
    // 99 and -2 change nothing; -1 clears. Column 3 follows column 2, which
    // stays at "<Keine Auswahl>".
    EXPECT_EQ(Positions(), (std::vector<int>{24, 12, -1, 11, 0, 0}));
    EXPECT_EQ(Texts()[0], "Vorname");
    EXPECT_EQ(Texts()[1], "Nachname");
    // Position -1 leaves the list showing no entry.
    EXPECT_EQ(Texts()[2], "");
    EXPECT_TRUE(form->cbxRow3->isEnabled());
    EXPECT_FALSE(form->cbxCol3->isEnabled());
}

// Notes appear only in preset mode (PrepareExecute(false, false)) and only for user changes; free
// choice never shows one.
TEST_F(PivotFormTest, TheOnceOnlyNoteBelongsToPresetReports)
{
    form->PrepareExecute(false, true);
    Choose(form->cbxRow1, "Beruf");
    form->cbxAddEmptyData->click();
    EXPECT_TRUE(Messages.empty());

    form->PresetCriteria(0, 2, 0, 4, 0, 0);
    // Preset mode without arming the start timer.
    form->PrepareExecute(false, false);
    EXPECT_TRUE(Messages.empty());
    Choose(form->cbxCol1, "Geschlecht");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("nicht gespeichert"), std::string::npos);
    form->cbxAddEmptyData->click();
    EXPECT_EQ(Messages.size(), 2u);
    // Switched off in the box, it stays away.
    KeepShowingNotes = false;
    Choose(form->cbxRow1, "Beruf");
    EXPECT_EQ(Messages.size(), 3u);
    Choose(form->cbxRow1, "Vorname");
    form->cbxAddEmptyData->click();
    EXPECT_EQ(Messages.size(), 3u);
}

// ---- coupling ------------------------------------------------------------------------------

TEST_F(PivotFormTest, RowTwoOpensAndClosesRowThree)
{
    // Row 3 keeps its choice while row 2 moves between attributes; clearing row 2 disables row 3
    // and resets it to index 0.
    form->PrepareExecute(false, true);
    EXPECT_FALSE(form->cbxRow3->isEnabled());
    Choose(form->cbxRow2, "Vorname");
    EXPECT_TRUE(form->cbxRow3->isEnabled());
    EXPECT_EQ(form->cbxRow3->currentText().toStdString(), kNone);
    Choose(form->cbxRow3, "Beruf");
    Choose(form->cbxRow2, "Geburtsort");
    EXPECT_TRUE(form->cbxRow3->isEnabled());
    EXPECT_EQ(form->cbxRow3->currentText().toStdString(), "Beruf");
    Choose(form->cbxRow2, kNone);
    EXPECT_FALSE(form->cbxRow3->isEnabled());
    EXPECT_EQ(form->cbxRow3->currentIndex(), 0);
    // The same for the columns.
    Choose(form->cbxCol2, "Alter");
    EXPECT_TRUE(form->cbxCol3->isEnabled());
    Choose(form->cbxCol3, "Beruf");
    Choose(form->cbxCol2, kNone);
    EXPECT_FALSE(form->cbxCol3->isEnabled());
    EXPECT_EQ(form->cbxCol3->currentIndex(), 0);
}

// ---- saved reports ----------------------------------------------------------------------------

class PivotReportsTest : public PivotFormTest {
protected:
    // Saves under the name as typed into the input dialog.
    void SaveTyped(const QString& typed, QString* shown = nullptr)
    {
        // The handler has to be registered before the click, because the save dialog is modal and
        // blocks until closed. Typing with keyClicks sends the text through the field's input
        // filter, and shown receives the text that passes it. A failed ASSERT returns only from
        // the lambda.
        WhenModalShown([typed, shown](QDialog* d) {
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("edtString"));
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, typed);
            if (shown)
                *shown = edit->text();
            ClickNamed(d, "btnBottomOK");
        });
        form->btnTopSaveReportClick();
    }
    // Loads the report of that name from the pick list.
    void LoadNamed(const std::string& name)
    {
        // Requires exactly one exact match, so a duplicate or missing name fails here rather than
        // loading the wrong report.
        WhenModalShown([name](QDialog* d) {
            auto* list = d->findChild<QTreeWidget*>();
            ASSERT_NE(list, nullptr);
            const auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentItem(found[0]);
            ClickNamed(d, "btnClientClientSelectOK");
        });
        form->btnTopLoadReportClick();
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // Reads the names listed in the reports file without needing a form.
        TfrmBuildPivotForm::ReadSavedReportNames(names);
        return names;
    }
};

// The name is trimmed on save. Row 2 "Vorname" is stored as 25, its position in the list with the
// leading no-choice entry (24 + 1). The ticked checkbox is stored as "1".
TEST_F(PivotReportsTest, SavedReportsKeepTrimmedNamesAndAreReplacedWithoutAQuestion)
{
    form->PrepareExecute(false, true);
    Choose(form->cbxRow2, "Vorname");
    SaveTyped(QStringLiteral(" Meine Liste "));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Meine Liste"}));
    {
        TIniFile ini(Reports());
        EXPECT_EQ(ini.ReadInteger("Meine Liste", "cbxRow2ItemIndex", -5), 25);
        EXPECT_EQ(ini.ReadString("Meine Liste", "IgnoreEmpty", ""), "1");
    }
    Choose(form->cbxRow2, "Beruf");
    form->cbxAddEmptyData->setChecked(false);
    // Saving under an existing name shows no question and keeps a single entry; the new values
    // overwrite the old ones ("Beruf" becomes 4 + 1 = 5, the unticked box becomes "0").
    SaveTyped(QStringLiteral("Meine Liste"));
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Meine Liste"}));
    TIniFile ini(Reports());
    EXPECT_EQ(ini.ReadInteger("Meine Liste", "cbxRow2ItemIndex", -5), 5);
    EXPECT_EQ(ini.ReadString("Meine Liste", "IgnoreEmpty", ""), "0");
}

// The typed text shows which characters are allowed: "ß", "_" and "." are dropped, letters, digits
// and "-" are kept, and input stops at 24 characters (12 in "Strae1Liste-" plus 12 letters).
TEST_F(PivotReportsTest, ANameTakesTwentyFourOfTheAllowedCharacters)
{
    form->PrepareExecute(false, true);
    QString shown;
    SaveTyped(QStringLiteral("Straße_1.Liste-abcdefghijklmnopqrstuvwxyz"), &shown);
    EXPECT_EQ(shown, QStringLiteral("Strae1Liste-abcdefghijkl"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Strae1Liste-abcdefghijkl"}));
}

// "Reports" is the section that lists saved names, so either spelling is refused, and no file is
// written.
TEST_F(PivotReportsTest, TheListSectionsNameIsRefused)
{
    form->PrepareExecute(false, true);
    for (const QString& name : {QStringLiteral("Reports"), QStringLiteral("reports")}) {
        Messages.clear();
        SaveTyped(name);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_NE(Messages[0].find("reserviert"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(Reports()));
}

// A hook returning false makes the write fail. Removing the hook before the ASSERTs keeps a failed
// assertion from leaving it installed for later tests.
TEST_F(PivotReportsTest, AFailedWriteIsReportedWithTheFile)
{
    form->PrepareExecute(false, true);
    SetWriteFaultHook([](const std::string&) { return false; });
    SaveTyped(QStringLiteral("Liste"));
    SetWriteFaultHook(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "Der Report konnte nicht gespeichert werden: " + Reports());
    EXPECT_TRUE(Names().empty());
}

// With no saved reports, loading shows a note and runs nothing.
TEST_F(PivotReportsTest, LoadingSetsTheListsUnderTheLockAndRunsTheReport)
{
    form->PrepareExecute(false, true);
    form->btnTopLoadReportClick();
    EXPECT_EQ(Messages, (std::vector<std::string>{"Keine Reporte gespeichert..."}));
    EXPECT_EQ(Runs, 0);
    Messages.clear();

    {
        // Only "Orte" gets its own section; "Ohne Abschnitt" is listed in the names but has no
        // values.
        TIniFile ini(Reports());
        ini.WriteString("Reports", "Orte", "1");
        ini.WriteString("Reports", "Ohne Abschnitt", "1");
        ini.WriteInteger("Orte", "cbxRow1ItemIndex", 6);
        ini.WriteInteger("Orte", "cbxRow2ItemIndex", 12);
        ini.WriteInteger("Orte", "cbxRow3ItemIndex", 25);
        ini.WriteInteger("Orte", "cbxCol1ItemIndex", 8);
        ini.WriteString("Orte", "IgnoreEmpty", "0");
    }
    // A preset report: loading is no user change, so no note.
    form->PresetCriteria(0, 0, 0, 4, 0, 0);
    form->PrepareExecute(false, false);
    LoadNamed("Orte");
    EXPECT_EQ(Runs, 1);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Geburtsort", "Nachname", "Vorname", "Geschlecht", kNone, kNone}));
    EXPECT_FALSE(form->cbxAddEmptyData->isChecked());
    // Row 3 stays as it was (disabled) though row 2 names an attribute.
    EXPECT_FALSE(form->cbxRow3->isEnabled());

    const std::vector<int> before = Positions();
    // A name without a section still runs the report, and every position stays as it was.
    LoadNamed("Ohne Abschnitt");
    EXPECT_EQ(Runs, 2);
    EXPECT_EQ(Positions(), before);
}

// ---- tools -----------------------------------------------------------------------------------------

TEST_F(PivotFormTest, SwapButtonsExchangeCriteria)
{
    // Each swap button is enabled only while its lists can be exchanged, so both are off while row
    // 2 shows no choice.
    form->PrepareExecute(false, true);
    EXPECT_FALSE(form->udRow1_2->isEnabled());
    EXPECT_FALSE(form->udRow1_3->isEnabled());
    Choose(form->cbxRow2, "Vorname");
    EXPECT_TRUE(form->udRow1_2->isEnabled());
    // Whatever Position holds before the click, the swap sets it back to 50.
    form->udRow1_2->Position = 51;
    form->udRow1_2->Click();
    // Positions are translated between the two list types: "Vorname" is at 24 in row 1 but at 25
    // in row 2, and "Nachname" is at 11 and 12.
    EXPECT_EQ(form->cbxRow1->currentIndex(), 24);
    EXPECT_EQ(form->cbxRow2->currentIndex(), 12);
    EXPECT_EQ(Texts()[0], "Vorname");
    EXPECT_EQ(Texts()[1], "Nachname");
    EXPECT_EQ(form->udRow1_2->Position, 50);

    Choose(form->cbxRow1, "Geburtsort");
    Choose(form->cbxRow2, "Nachname");
    Choose(form->cbxRow3, "Vorname");
    EXPECT_TRUE(form->udRow1_3->isEnabled());
    // Swaps rows 1 and 3 and leaves row 2 in place.
    form->udRow1_3->Click();
    EXPECT_EQ(Texts()[0], "Vorname");
    EXPECT_EQ(Texts()[1], "Nachname");
    EXPECT_EQ(Texts()[2], "Geburtsort");
    form->udRow2_3->Click();
    EXPECT_EQ(Texts()[1], "Geburtsort");
    EXPECT_EQ(Texts()[2], "Nachname");

    Choose(form->cbxCol2, "Beruf");
    form->udCol1_2->Click();
    EXPECT_EQ(Texts()[3], "Beruf");
    EXPECT_EQ(Texts()[4], "Nachname");
    // No swap starts a report.
    EXPECT_EQ(Runs, 0);
}

TEST_F(PivotFormTest, RowColumnSwapExchangesAllLevelsAndRecouples)
{
    form->PrepareExecute(false, true);
    Choose(form->cbxRow1, "Geburtsort");
    Choose(form->cbxRow2, "Nachname");
    Choose(form->cbxRow3, "Vorname");
    Choose(form->cbxCol1, "Geschlecht");
    // Every level moves between rows and columns. Row 3 is then disabled because row 2 now shows
    // no choice, and the swap buttons follow the new coupling.
    form->udRowCol->Click();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Geschlecht", kNone, kNone, "Geburtsort", "Nachname", "Vorname"}));
    EXPECT_FALSE(form->cbxRow3->isEnabled());
    EXPECT_TRUE(form->cbxCol3->isEnabled());
    EXPECT_FALSE(form->udRow1_2->isEnabled());
    EXPECT_TRUE(form->udCol1_3->isEnabled());
    EXPECT_EQ(form->udRowCol->Position, 50);
}

TEST_F(PivotFormTest, ZoomStepsSetRowHeightsAndRememberThem)
{
    // Font size and the row height that goes with it; the height grows by 2 per step except from 7
    // to 8, where it grows by 3.
    const struct {
        int32_t size, height;
    } cases[] = {{3, 7}, {4, 9}, {5, 11}, {6, 13}, {7, 15}, {8, 18}, {9, 20}, {10, 22}, {11, 24}, {12, 26}};
    for (const auto& c : cases) {
        // The stored size is one step below the target, so a single zoom-in reaches it and writes
        // height, size and a fixed column width of 8.
        TIniFile(Defaults()).WriteInteger("BuildPivotForm", "GridDefaultFontSize", c.size - 1);
        form->PrepareExecute(false, true);
        form->btnTopZoomInClick();
        EXPECT_EQ(form->GridFontSize(), c.size);
        EXPECT_EQ(form->Grid().DefaultRowHeight(), c.height) << c.size;
        EXPECT_EQ(form->Grid().DefaultColWidth(), 8);
        TIniFile ini(Defaults());
        EXPECT_EQ(ini.ReadInteger("BuildPivotForm", "GridDefaultRowHeight", 0), c.height);
        EXPECT_EQ(ini.ReadInteger("BuildPivotForm", "GridDefaultFontSize", 0), c.size);
        EXPECT_EQ(ini.ReadInteger("BuildPivotForm", "GridDefaultColWidth", 0), 8);
    }
    // At the limits nothing changes and nothing is written.
    std::filesystem::remove(Defaults());
    form->btnTopZoomInClick();
    EXPECT_EQ(form->GridFontSize(), 12);
    EXPECT_FALSE(std::filesystem::exists(Defaults()));
    TIniFile(Defaults()).WriteInteger("BuildPivotForm", "GridDefaultFontSize", 3);
    form->PrepareExecute(false, true);
    std::filesystem::remove(Defaults());
    form->btnTopZoomOutClick();
    EXPECT_EQ(form->GridFontSize(), 3);
    EXPECT_FALSE(std::filesystem::exists(Defaults()));
    form->btnTopZoomInClick();
    EXPECT_EQ(form->GridFontSize(), 4);
    EXPECT_EQ(form->Grid().DefaultRowHeight(), 9);
}

// Every shown control of the window is as high as it asks to be: none is
// squeezed into a sliver.
static void ExpectShownControlsWhole(QWidget* window)
{
    // Checks only buttons and combo boxes visible within the window. Capping the hint at
    // maximumHeight lets deliberately small controls pass, and the failure message names the
    // control with its y position and its parent's height.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)))
            continue;
        // Deliberately small parts (the arrows of the swap buttons) keep
        // their own size.
        EXPECT_GE(w->height(), std::min(w->minimumSizeHint().height(), w->maximumHeight()))
            << w->objectName().toStdString() << " " << w->geometry().y() << " in " << w->parentWidget()->height();
        EXPECT_GT(w->width(), 0) << w->objectName().toStdString();
    }
}

// The short waits let queued layout events run before sizes are read; the open top panel is 174
// pixels high.
TEST_F(PivotFormTest, CollapseKeepsEveryShownButtonWholeAndCloseRestoresTheOpenLayout)
{
    form->PrepareExecute(false, true);
    form->show();
    QTest::qWait(20);
    EXPECT_EQ(form->pnlTop->height(), 174);
    ExpectShownControlsWhole(form.get());
    QTest::mouseClick(form->btnResize, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(form->Collapsed());
    EXPECT_TRUE(form->pnlTopTop->isHidden());
    EXPECT_LT(form->pnlTop->height(), 174);
    // The criteria lists are left out, not squeezed; the area's buttons and
    // the bottom buttons stay whole and usable.
    EXPECT_FALSE(form->cbxRow1->isVisible());
    EXPECT_FALSE(form->cbxAddEmptyData->isVisible());
    for (QPushButton* b : {form->btnResize, form->btnGo, form->btnTopZoomIn, form->btnClientClientExport,
                           form->btnClientClientPrint, form->btnBottomReport, form->btnBottomOK})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    ExpectShownControlsWhole(form.get());
    QTest::mouseClick(form->btnResize, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_FALSE(form->Collapsed());
    EXPECT_EQ(form->pnlTop->height(), 174);
    EXPECT_FALSE(form->pnlTopTop->isHidden());
    EXPECT_TRUE(form->cbxRow1->isVisible());
    ExpectShownControlsWhole(form.get());
    // Closing while collapsed restores the open layout, so the next show starts expanded.
    form->btnResizeClick();
    form->close();
    EXPECT_FALSE(form->Collapsed());
    EXPECT_FALSE(form->pnlTopTop->isHidden());
    EXPECT_FALSE(form->cbxRow1->isHidden());
    EXPECT_EQ(form->pnlTop->minimumHeight(), 174);
}

// Help, print and export are disabled while their commands are unset.
TEST_F(PivotFormTest, ButtonsWithoutTheirCommandStayDisabled)
{
    form->PrepareExecute(false, true);
    EXPECT_FALSE(form->btnTopTopHelp->isEnabled());
    EXPECT_FALSE(form->btnClientClientPrint->isEnabled());
    EXPECT_FALSE(form->btnClientClientExport->isEnabled());
    int helps = 0;
    // PrepareExecute re-evaluates the help button, so a handler assigned before it enables the
    // button and receives the click.
    BuildPivotFormEntries().ShowContextHelp = [&] { ++helps; };
    form->PrepareExecute(false, true);
    ASSERT_TRUE(form->btnTopTopHelp->isEnabled());
    form->btnTopTopHelp->click();
    EXPECT_EQ(helps, 1);
    // The go button runs the report once, directly and without the timer.
    form->btnGo->click();
    EXPECT_EQ(Runs, 1);
}

} // namespace
} // namespace tavlo::testing
