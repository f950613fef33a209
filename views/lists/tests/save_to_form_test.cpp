// The grid save dialog: the delimited text byte by byte, the "#" codes of
// the other fields, the targets, and when the settings are stored.
#include "views/lists/save_to_form.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/string_grid_view.h"
#include "services/message_box_hook.h"
#include "services/tests/dialog_test_support.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

// A numbered work copy as the result window hands it over.
void FillWorkGrid(TStringGrid& g)
{
    // With no fixed rows or columns, row 0 and column 0 are ordinary cells, so the header row and
    // the number column are written like data. That is why every expected text starts with a
    // delimiter before "Name": the corner cell is empty.
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetColCount(3);
    g.SetRowCount(3);
    // The third row holds a real CR LF inside one cell. The expected outputs show it written as
    // "<#13><#10>", so a record never splits. The save also leaves that marking in the grid's
    // cell, which the end of the first test checks.
    const std::vector<std::vector<std::string>> rows = {
        {"", "Name", "Ort"}, {"1", "Meier", "Berlin"}, {"2", "Schulz\r\nJun.", "Köln"}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            g.SetCell(c, r, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    // The preview test expects this width of 60 back when a hidden column is shown again.
    for (int32_t c = 0; c < 3; ++c)
        g.SetColWidth(c, 60);
}

// Finds a dialog control by its object name. A failed lookup is reported with that name, so the
// failing control can be identified.
template <class T>
T* Child(QWidget* w, const char* name)
{
    T* child = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Only the control's state is set here. The dialog reads the state when Run clicks the button
// afterwards.
void Choose(QWidget* w, const char* radio) { Child<QRadioButton>(w, radio)->setChecked(true); }
void Type(QWidget* w, const char* edit, const std::string& text)
{
    Child<QLineEdit>(w, edit)->setText(QString::fromStdString(text));
}
// Entry 0 of the column list stands for the number column, labelled "Rowcount" in the preview
// test. The later entries follow the grid columns in order, so Untick(w, 2) drops "Ort".
void Untick(QWidget* w, int entry)
{
    Child<QListWidget>(w, "clbClientBottomLeftClient")->item(entry)->setCheckState(Qt::Unchecked);
}

class SaveTo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SysdataDir points at the temp folder, so DEFAULTS.INI is written and read there.
        // TearDown restores the old value.
        EnsureQtApp();
        oldSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = dir.Path();
        // Each message text is recorded and answered with 1 instead of showing a box. Tests can
        // then compare the exact messages and their count.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            messages.push_back(r.Text);
            return 1;
        });
        form = std::make_unique<TfrmSaveToForm>();
        FillWorkGrid(grid);
    }
    void TearDown() override
    {
        // Every hook is cleared, including those only some tests set, so a test that stops early
        // leaves nothing behind for the next one.
        form.reset();
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
        SetFileDialogHook(nullptr);
        CoreSettings().SysdataDir = oldSysdata;
    }

    // Runs the dialog: set changes the controls, then "Go" is clicked.
    void Run(const std::function<void(QWidget*)>& set, const char* button = "btnClientBottomClientClientGO")
    {
        // The callback is registered before SaveGridTo because the dialog runs modally inside that
        // call. It changes the controls and then presses the button.
        WhenModalShown([&](QDialog* d) {
            if (set)
                set(d);
            ClickNamed(d, button);
        });
        // With no setter the dialog keeps its start state. On a fresh DEFAULTS.INI this copies to
        // the clipboard, as the clipboard test shows.
        form->SaveGridTo(grid);
    }
    // The file target with the given name.
    std::function<void(QWidget*)> ToFile(const std::function<void(QWidget*)>& more = nullptr)
    {
        // `more` is captured by value because the returned setter outlives this call.
        return [this, more](QWidget* w) {
            Choose(w, "btnClientBottomClientClientSaveToFile");
            Type(w, "edtClientBottomClientClientSaveToFile", out);
            if (more)
                more(w);
        };
    }
    std::string Written()
    {
        std::string data;
        return ReadWholeFile(out, data) ? data : std::string("<none>");
    }
    std::string Defaults(const std::string& key)
    {
        return TIniFile(dir.File("DEFAULTS.INI")).ReadString("SaveToForm", key, "<none>");
    }

    TempFolder dir;
    // `out` is declared after `dir`, so the folder already exists when the file name is built from
    // it.
    std::string out = dir.File("liste.csv");
    std::string oldSysdata;
    std::vector<std::string> messages;
    std::unique_ptr<TfrmSaveToForm> form;
    TStringGrid grid;
};

struct OutputCase {
    const char* Name;
    std::function<void(QWidget*)> Set;
    std::string Expected;
};

TEST_F(SaveTo, WritesTheChosenFormatByteForByte)
{
    // The defaults are semicolon, CR LF, no enclosing character and the number column included,
    // with no break after the last row. The "other" fields have presets: with nothing typed, the
    // delimiter is a backspace byte and the line break is LF followed by CR.
    const std::vector<OutputCase> cases = {
        {"defaults", nullptr, ";Name;Ort\r\n1;Meier;Berlin\r\n2;Schulz<#13><#10>Jun.;Köln"},
        {"without row numbers", [](QWidget* w) { Untick(w, 0); },
         "Name;Ort\r\nMeier;Berlin\r\nSchulz<#13><#10>Jun.;Köln"},
        {"last column left out", [](QWidget* w) { Untick(w, 2); },
         ";Name;\r\n1;Meier;\r\n2;Schulz<#13><#10>Jun.;"},
        {"backspace of the other field",
         [](QWidget* w) { Choose(w, "btnClientBottomClientClientSeperatorFree"); },
         std::string("\bName\bOrt\r\n1\bMeier\bBerlin\r\n2\bSchulz<#13><#10>Jun.\bKöln")},
        {"empty other delimiter",
         [](QWidget* w) {
             // An empty delimiter joins the cells directly. No enclosing is added even though
             // nothing separates them.
             Choose(w, "btnClientBottomClientClientSeperatorFree");
             Type(w, "edtClientBottomClientClientSeperatorFree", "");
         },
         "NameOrt\r\n1MeierBerlin\r\n2Schulz<#13><#10>Jun.Köln"},
        {"umlaut as delimiter",
         [](QWidget* w) {
             Choose(w, "btnClientBottomClientClientSeperatorFree");
             // "#228" is read as a character code. The expected text shows it written in its
             // two-byte UTF-8 form between the cells.
             Type(w, "edtClientBottomClientClientSeperatorFree", "#228");
         },
         "\xC3\xA4Name\xC3\xA4Ort\r\n1\xC3\xA4Meier\xC3\xA4" "Berlin\r\n2\xC3\xA4Schulz<#13><#10>Jun.\xC3\xA4Köln"},
        {"LF CR of the other line break",
         [](QWidget* w) { Choose(w, "btnClientBottomClientClientLineBreakFree"); },
         ";Name;Ort\n\r1;Meier;Berlin\n\r2;Schulz<#13><#10>Jun.;Köln"},
        {"tab, LF and double quotes",
         [](QWidget* w) {
             // With double quotes chosen, every cell is enclosed, even the empty corner cell,
             // which becomes two quote characters.
             Choose(w, "btnClientBottomClientClientSeperatorTAB");
             Choose(w, "btnClientBottomClientClientLineBreakLF");
             Choose(w, "btnClientBottomClientClientAddCharDouble");
         },
         "\"\"\t\"Name\"\t\"Ort\"\n\"1\"\t\"Meier\"\t\"Berlin\"\n\"2\"\t\"Schulz<#13><#10>Jun.\"\t\"Köln\""},
        {"ASCII with the other enclosing character",
         [](QWidget* w) {
             // The ASCII choice writes a comma. The other enclosing field's preset, shown by the
             // expected text, is "!", placed around every cell.
             Choose(w, "btnClientBottomClientClientSeperatorASCII");
             Choose(w, "btnClientBottomClientClientAddCharOther");
         },
         "!!,!Name!,!Ort!\r\n!1!,!Meier!,!Berlin!\r\n!2!,!Schulz<#13><#10>Jun.!,!Köln!"},
    };
    // Each case deletes DEFAULTS.INI, because a successful save stores the settings and the next
    // dialog would start from them. It refills the grid, because the save marks the line break in
    // the cell.
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RemoveFile(dir.File("DEFAULTS.INI"));
        FillWorkGrid(grid);
        messages.clear();
        Run(ToFile(c.Set));
        EXPECT_EQ(Written(), c.Expected);
        // The count of 3 includes the header row: the header plus two data rows.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "3 Zeilen in die Datei geschrieben!");
    }
    // The cells keep their marking.
    EXPECT_EQ(grid.Cells(1, 2), "Schulz<#13><#10>Jun.");
}

// Places, names and notes as a result table holds them: a cell with the
// delimiter, the enclosing character or a line break reaches a spreadsheet
// as one field; the other cells are written as before.
TEST_F(SaveTo, CellsThatWouldSplitAreEnclosedWithTheirQuotesDoubled)
{
    // One data row covers the three ways a cell could split: commas in the place, double quotes in
    // the name, and a CR LF plus a semicolon in the note.
    const auto fill = [this] {
        grid.SetColCount(4);
        grid.SetRowCount(2);
        const std::vector<std::string> header = {"", "Ort", "Name", "Notiz"};
        const std::vector<std::string> row = {"1", "Ottawa, La Salle, IL, USA", "Karl \"Kalle\" Meier",
                                              "Zeile 1\r\nZeile 2; 'alt'"};
        for (int32_t c = 0; c < 4; ++c) {
            grid.SetCell(c, 0, header[static_cast<std::size_t>(c)]);
            grid.SetCell(c, 1, row[static_cast<std::size_t>(c)]);
            grid.SetColWidth(c, 60);
        }
    };
    // With a semicolon, the place stays bare because it has only commas. The quoted name is
    // enclosed with each quote doubled. The note is enclosed for its semicolon; its line break is
    // already marked, so the break alone would not count.
    const std::vector<OutputCase> cases = {
        {"defaults: semicolon, nothing around", nullptr,
         ";Ort;Name;Notiz\r\n1;Ottawa, La Salle, IL, USA;\"Karl \"\"Kalle\"\" Meier\";"
         "\"Zeile 1<#13><#10>Zeile 2; 'alt'\""},
        {"comma", [](QWidget* w) { Choose(w, "btnClientBottomClientClientSeperatorASCII"); },
         ",Ort,Name,Notiz\r\n1,\"Ottawa, La Salle, IL, USA\",\"Karl \"\"Kalle\"\" Meier\","
         "Zeile 1<#13><#10>Zeile 2; 'alt'"},
        {"comma in double quotes",
         [](QWidget* w) {
             // A chosen double quote encloses every cell, and the name's inner quotes are still
             // doubled.
             Choose(w, "btnClientBottomClientClientSeperatorASCII");
             Choose(w, "btnClientBottomClientClientAddCharDouble");
         },
         "\"\",\"Ort\",\"Name\",\"Notiz\"\r\n\"1\",\"Ottawa, La Salle, IL, USA\",\"Karl \"\"Kalle\"\" Meier\","
         "\"Zeile 1<#13><#10>Zeile 2; 'alt'\""},
        {"apostrophes around every cell",
         [](QWidget* w) { Choose(w, "btnClientBottomClientClientAddCharSingle"); },
         "'';'Ort';'Name';'Notiz'\r\n'1';'Ottawa, La Salle, IL, USA';'Karl \"Kalle\" Meier';"
         "'Zeile 1<#13><#10>Zeile 2; ''alt'''"},
        {"a line break of its own that a cell holds",
         [](QWidget* w) {
             // "#44" makes the comma the line break. The place with commas is now enclosed. The
             // note, which holds a semicolon but no tab or comma, stays bare.
             Choose(w, "btnClientBottomClientClientSeperatorTAB");
             Choose(w, "btnClientBottomClientClientLineBreakFree");
             Type(w, "edtClientBottomClientClientLineBreakFree", "#44");
         },
         "\tOrt\tName\tNotiz,1\t\"Ottawa, La Salle, IL, USA\"\t\"Karl \"\"Kalle\"\" Meier\"\t"
         "Zeile 1<#13><#10>Zeile 2; 'alt'"},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RemoveFile(dir.File("DEFAULTS.INI"));
        // Refilled per case because the previous save replaced the note's CR LF in the grid.
        fill();
        Run(ToFile(c.Set));
        EXPECT_EQ(Written(), c.Expected);
    }
}

// A cell is enclosed in double quotes only when it holds the whole delimiter, a double quote or a
// line break character. A lone LF counts even though the break is CR LF. "|" alone does not match
// the delimiter "||". With an empty delimiter nothing is enclosed. A given enclosing character
// surrounds every cell, and its own occurrences are doubled: "!x!" becomes "!!!x!!!".
TEST(DelimitedCell, EnclosesOnlyWhatWouldSplit)
{
    const struct {
        const char* Cell;
        const char* Delimiter;
        const char* Enclosing;
        const char* Expected;
    } cases[] = {
        {"Berlin", ";", "", "Berlin"},
        {"", ";", "", ""},
        {"a;b", ";", "", "\"a;b\""},
        {"a\tb", "\t", "", "\"a\tb\""},
        {"Zoll\"", ";", "", "\"Zoll\"\"\""},
        {"a\nb", ";", "", "\"a\nb\""},
        {"a||b", "||", "", "\"a||b\""},
        {"a|b", "||", "", "a|b"},
        {"!x!", ";", "!", "!!!x!!!"},
        {"x", ";", "!", "!x!"},
        {"a;b", "", "", "a;b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DelimitedCell(c.Cell, c.Delimiter, c.Enclosing, "\r\n"), c.Expected) << c.Cell;
}

TEST_F(SaveTo, ClipboardCountsTheHeaderAndAOneRowTableHasNoBreak)
{
    // No setter and no stored settings, so the default clipboard target is used.
    Run(nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), ";Name;Ort\r\n1;Meier;Berlin\r\n2;Schulz<#13><#10>Jun.;Köln");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "3 Zeilen in die Zwischenablage kopiert!");

    // Only the header row is left. It is copied without a trailing break and still counts as one
    // row.
    grid.SetRowCount(1);
    messages.clear();
    Run(nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), ";Name;Ort");
    EXPECT_EQ(messages, std::vector<std::string>{"1 Zeilen in die Zwischenablage kopiert!"});
}

TEST_F(SaveTo, SettingsAreStoredAfterASuccessAndReadBackLastTrueFirst)
{
    // The run stores "|" as the code "#124", the file target and the number column turned off.
    Run(ToFile([](QWidget* w) {
        Choose(w, "btnClientBottomClientClientSeperatorFree");
        Type(w, "edtClientBottomClientClientSeperatorFree", "#124");
        Untick(w, 0);
    }));
    EXPECT_EQ(Written(), "Name|Ort\r\nMeier|Berlin\r\nSchulz<#13><#10>Jun.|Köln");
    // Choices are stored as "1"/"0", and the typed codes as written. The other line break's preset
    // "#10#13" is stored even though it was not chosen.
    EXPECT_EQ(Defaults("DelimiterSaveOther"), "1");
    EXPECT_EQ(Defaults("DelimiterSaveCSV"), "0");
    EXPECT_EQ(Defaults("DelimiterSaveOtherSTR"), "#124");
    EXPECT_EQ(Defaults("SaveToFile"), "1");
    EXPECT_EQ(Defaults("SaveToFileSTR"), out);
    EXPECT_EQ(Defaults("SaveRowCounts"), "0");
    EXPECT_EQ(Defaults("LineBreakUseOtherSTR"), "#10#13");

    // The next run starts from the stored choice; in a group the last key
    // read as true decides.
    {
        // The block ends the TIniFile before the dialog opens and reads the same file. Both CSV
        // and TAB are true here.
        TIniFile ini(dir.File("DEFAULTS.INI"));
        ini.WriteBool("SaveToForm", "DelimiterSaveCSV", true);
        ini.WriteBool("SaveToForm", "DelimiterSaveTAB", true);
        ini.WriteBool("SaveToForm", "DelimiterSaveOther", false);
    }
    // Both CSV and TAB are stored as true. The tab output shows that TAB, read after CSV, wins.
    // The stored file target and the unticked number column are also taken over.
    Run(nullptr);
    EXPECT_EQ(Written(), "Name\tOrt\r\nMeier\tBerlin\r\nSchulz<#13><#10>Jun.\tKöln");
}

TEST_F(SaveTo, RefusalsWriteNothingAndStoreNoSettings)
{
    struct Refusal {
        const char* Name;
        std::function<void(QWidget*)> Set;
        std::string Message;
    };
    const std::vector<Refusal> cases = {
        {"number above a byte",
         [](QWidget* w) {
             // 256 is one above the largest byte value, so the code is refused with a message.
             Choose(w, "btnClientBottomClientClientSeperatorFree");
             Type(w, "edtClientBottomClientClientSeperatorFree", "#256");
         },
         "ERROR - number must be a byte!"},
        {"# without number",
         [](QWidget* w) {
             Choose(w, "btnClientBottomClientClientLineBreakFree");
             Type(w, "edtClientBottomClientClientLineBreakFree", "#");
         },
         "ERROR - # without number found!"},
        {"empty file name", [](QWidget* w) { Type(w, "edtClientBottomClientClientSaveToFile", ""); },
         "Dateiname fehlt! Bitte geben Sie einen gültigen Namen ein!"},
    };
    // No DEFAULTS.INI needs deleting between cases: each case checks that none was written.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.Name);
        messages.clear();
        Run(ToFile(c.Set));
        EXPECT_EQ(Written(), "<none>");
        EXPECT_EQ(messages, std::vector<std::string>{c.Message});
        EXPECT_FALSE(FileExists(dir.File("DEFAULTS.INI")));
    }
    // Cancel stores nothing either.
    Run(ToFile(), "btnClientBottomClientClientCancel");
    EXPECT_EQ(Written(), "<none>");
    EXPECT_FALSE(FileExists(dir.File("DEFAULTS.INI")));
}

TEST_F(SaveTo, AFailedWriteKeepsTheOldFile)
{
    // The old content must survive the failed write below.
    ASSERT_TRUE(WriteFileAtomically(out, "alt"));
    // The write fault hook answers false for the path, so the write fails.
    SetWriteFaultHook([](const std::string&) { return false; });
    Run(ToFile());
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(Written(), "alt");
    ASSERT_EQ(messages.size(), 1u);
    // The single message names the target path. The old file and the settings stay as they were.
    EXPECT_NE(messages[0].find(out), std::string::npos);
    EXPECT_FALSE(FileExists(dir.File("DEFAULTS.INI")));
}

TEST_F(SaveTo, PreviewShowsFiveRowsAndColumnsOfOneHeaderSwitchTogether)
{
    // Column 3 repeats the header "Ort" of column 2, so two list entries share one header. Eight
    // rows means seven data rows, more than the preview shows.
    grid.SetColCount(4);
    grid.SetRowCount(8);
    grid.SetCell(3, 0, "Ort");
    for (int32_t r = 1; r < 8; ++r)
        grid.SetCell(0, r, std::to_string(r));
    grid.SetColWidth(3, 70);
    WhenModalShown([&](QDialog* d) {
        TStringGrid& p = *form->PreviewGrid();
        auto* list = Child<QListWidget>(d, "clbClientBottomLeftClient");
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(0)->text(), "Rowcount");
        EXPECT_EQ(list->item(3)->text(), "Ort");
        // The preview holds the header and data rows 1 to 4. After them come two rows with "..."
        // in the data columns and an empty number column, seven rows in all.
        EXPECT_EQ(p.RowCount(), 7);
        EXPECT_EQ(p.Cells(0, 4), "4");
        EXPECT_EQ(p.Cells(0, 5), "");
        EXPECT_EQ(p.Cells(1, 5), "...");
        EXPECT_EQ(p.Cells(2, 6), "...");
        // Unticking one "Ort" hides both; ticking the last entry shows both.
        list->item(2)->setCheckState(Qt::Unchecked);
        // Columns sharing a header are hidden only when every entry for it is unticked. Ticking
        // any one of them shows all of them again at their own widths.
        EXPECT_EQ(p.ColWidths(2), 60);
        list->item(3)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(p.ColWidths(2), 0);
        EXPECT_EQ(p.ColWidths(3), 0);
        list->item(3)->setCheckState(Qt::Checked);
        EXPECT_EQ(p.ColWidths(2), 60);
        EXPECT_EQ(p.ColWidths(3), 70);
        // Only "Go" reacts to Enter.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            EXPECT_EQ(b->isDefault(), b->objectName() == "btnClientBottomClientClientGO") << b->objectName().toStdString();
        ClickNamed(d, "btnClientBottomClientClientCancel");
    });
    form->SaveGridTo(grid);
}

TEST_F(SaveTo, TheSeekButtonPutsTheChosenNameIntoTheEdit)
{
    // The file dialog hook stands in for the user's choice and returns `out` without showing a
    // dialog.
    SetFileDialogHook([this](const TFileDialogRequest&) { return QString::fromStdString(out); });
    WhenModalShown([&](QDialog* d) {
        ClickNamed(d, "btnClientBottomClientClientSaveToFileSeek");
        EXPECT_EQ(Child<QLineEdit>(d, "edtClientBottomClientClientSaveToFile")->text().toStdString(), out);
        ClickNamed(d, "btnClientBottomClientClientCancel");
    });
    form->SaveGridTo(grid);
}

TEST_F(SaveTo, EveryTextIsInBothLanguageFiles)
{
    // For each of the two language codes, every text looked up during a run is recorded, and none
    // may be missing. Clicking Go also looks up the success message text.
    for (int32_t language : {49, 44}) {
        TNLSRecordingScope nls(language);
        WhenModalShown([&](QDialog* d) { ClickNamed(d, "btnClientBottomClientClientGO"); });
        form->SaveGridTo(grid);
        EXPECT_EQ(nls.Missing(), "") << language;
    }
}

} // namespace
