// The reports over the whole data space run through the main window's menu
// items over the real library: the grid handed to the result window is
// recorded, the reminder file read back byte by byte, the clipboard read.
#include "app/birthday_reminders.h"
#include "app/database_reports.h"
#include "app/main_form.h"
#include "app/tests/app_test_support.h"
#include "core/core_settings.h"
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "services/message_box_hook.h"
#include "services/tests/binding_space_fixture.h"
#include "views/lists/view_grid_form.h"
#include "views/person/tests/sheet_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// One grid as a report handed it to the result window: the cells copied row by row, the caption,
// and whether the user may sort it.
struct TShownGrid {
    Rows Cells;
    std::string Caption;
    bool SortAllowed = false;
};

// Builds a GEDCOM INDI record with the given id and NAME line, followed by lines as given; each of
// those lines must end in "\n". For example, Person(1, "A /B/") gives "0 @I1@ INDI\n1 NAME A
// /B/\n".
std::string Person(int id, const std::string& name, const std::string& lines = std::string())
{
    return "0 @I" + std::to_string(id) + "@ INDI\n1 NAME " + name + "\n" + lines;
}

// Fixture whose SetUp replaces each report link with a recorder, so the reports run over the real
// library while the tests read back what would have been shown.
class DatabaseReports : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        EnsureApp();
        TBindingSpaceTest::SetUp();
        savedSysdata = CoreSettings().SysdataDir;
        // System data moves to a temporary folder so the reminder file is written there; TearDown
        // restores the old folder.
        CoreSettings().SysdataDir = sysdata.Path() + "/";
        // grid.Cells takes the column first, so the copy stores the grid as Cells[row][column],
        // one inner vector per row, header row included.
        DatabaseReportLinks().ShowResultGrid = [this](const TStringGrid& grid, const std::string& caption,
                                                      bool sort) {
            TShownGrid shown{{}, caption, sort};
            for (int32_t r = 0; r < grid.RowCount(); ++r) {
                shown.Cells.emplace_back();
                for (int32_t c = 0; c < grid.ColCount(); ++c)
                    shown.Cells.back().push_back(grid.Cells(c, r));
            }
            grids.push_back(std::move(shown));
        };
        // Each report gets a fresh progress object built on counters that all reports share. Step
        // returns false, which cancels the report, once steps exceeds stepsBeforeCancel; a
        // negative limit never cancels. With a limit of 1, the first step makes steps 1 and goes
        // on, and the second makes it 2 and cancels.
        DatabaseReportLinks().Progress = [this] {
            TReportProgress p;
            p.Start = [this](const std::string&, int32_t) { ++starts; };
            p.Step = [this](int32_t) { return ++steps <= stepsBeforeCancel || stepsBeforeCancel < 0; };
            p.Close = [this] { ++closes; };
            return p;
        };
        // Every message is recorded and answered with 1.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages.push_back(request.Text);
            return 1;
        });
        form = std::make_unique<TfrmMainForm>();
    }
    void TearDown() override
    {
        // Teardown order: the main window goes first, then the hooks and links are reset to
        // defaults, then the remaining windows are destroyed and pending events settled, before
        // the folder and the base fixture are restored.
        form.reset();
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
        DatabaseReportLinks() = TDatabaseReportLinks();
        ApplicationWindows().DestroyAll();
        SettleEvents();
        CoreSettings().SysdataDir = savedSysdata;
        TBindingSpaceTest::TearDown();
    }
    void Click(const char* item)
    {
        QAction* action = form->MenuItem(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }
    Rows ShownRows()
    {
        // The cells of the last grid shown, or no rows when none was shown.
        return grids.empty() ? Rows{} : grids.back().Cells;
    }
    // The reminder file that belongs to the data space named "Test" in the system-data folder set
    // above.
    std::string ReminderFile() { return BirthdayListFileName(CoreSettings().SysdataDir, "Test"); }

    TempFolder sysdata;
    std::string savedSysdata;
    std::unique_ptr<TfrmMainForm> form;
    std::vector<TShownGrid> grids;
    std::vector<std::string> messages;
    int starts = 0, steps = 0, closes = 0;
    // Shared by all reports until a test resets it; -1 means no cancel.
    int stepsBeforeCancel = -1;
};

// Three persons: "Meier" twice, both born in Kiel with one burial in Kiel, and "MEIER", who
// differs only in case and has just a death.
const std::string kMeierSpace = "0 HEAD\n1 CHAR UTF-8\n" +
                                Person(1, "Anna /Meier/", "1 BIRT\n2 DATE 1801\n2 PLAC Kiel\n1 BURI\n2 PLAC Kiel\n") +
                                Person(2, "Bernd /Meier/", "1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Kiel\n") +
                                Person(3, "Carl /MEIER/", "1 DEAT\n2 DATE 1900\n") + "0 TRLR\n";

TEST_F(DatabaseReports, AbstractGroupsByNameAndPlaceAndBlanksTheZeros)
{
    Use(kMeierSpace);
    Click("mnuDatenbankinhaltalsAbrissNamePlace");
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].Caption, "Komprimierte Datenbankübersicht...");
    EXPECT_TRUE(grids[0].SortAllowed);
    // The expected rows are a header and then one row per name and birthplace. "MEIER" and "Meier"
    // are separate rows, so the grouping keeps case. The Meier row reads years 1801 to 1850, two
    // persons, two births and one burial. Zero counts in the birth, baptism and death columns show
    // as empty, while the burial column keeps "0".
    const Rows expected = {
        {"Name", "GeburtsOrt", "Erstes Jahr", "Letztes Jahr", "Anzahl Personen", "Geburten", "Taufen", "Todesfälle",
         "Beerdigungen"},
        {"MEIER", "", "1900", "1900", "1", "", "", "1", "0"},
        {"Meier", "Kiel", "1801", "1850", "2", "2", "", "", "1"},
    };
    EXPECT_EQ(ShownRows(), expected);
    // Every progress that was started was also closed.
    EXPECT_GE(closes, starts);
}

TEST_F(DatabaseReports, AbstractMergesNamesWithInnerBlanksAndKeepsTheBirthZeroInEightColumns)
{
    // "Mei er" has an inner blank and is counted with "Meier": one Ulm row with two persons,
    // spanning 1820 to 1830.
    Use("0 HEAD\n1 CHAR UTF-8\n" + Person(1, "Eva /Mei er/", "1 BIRT\n2 DATE 1820\n2 PLAC Ulm\n") +
        Person(2, "Max /Meier/", "1 BIRT\n2 DATE 1830\n2 PLAC Ulm\n") +
        Person(3, "Ida /Roth/", "1 CHR\n2 PLAC Ulm\n") + "0 TRLR\n");
    Click("mnuDatenbankinhaltalsAbrissNamePlace");
    ASSERT_EQ(grids.size(), 1u);
    const Rows nine = ShownRows();
    ASSERT_EQ(nine.size(), 3u);
    EXPECT_EQ(nine[1][1], "Ulm");
    EXPECT_EQ(nine[1][4], "2");
    EXPECT_EQ(nine[1][2], "1820");
    EXPECT_EQ(nine[1][3], "1830");

    // The name-only abstract has eight columns and no birthplace; row 2 is Roth.
    Click("mnuDatenbankinhaltalsAbrissName");
    ASSERT_EQ(grids.size(), 2u);
    const Rows eight = ShownRows();
    ASSERT_EQ(eight.size(), 3u);
    ASSERT_EQ(eight[0].size(), 8u);
    EXPECT_EQ(eight[0][1], "Erstes Jahr");
    // Roth: no birth ("0" stays in the eight columns), one baptism.
    EXPECT_EQ(eight[2], (std::vector<std::string>{"Roth", "", "", "1", "0", "1", "", ""}));
}

TEST_F(DatabaseReports, OnlyNameBlanksRepeatsAndUserSortingIsOffForTheTwoOnlyItems)
{
    // Two surnames, each with one person born in Kiel and one born in Ulm.
    Use("0 HEAD\n1 CHAR UTF-8\n" + Person(1, "A /Berg/", "1 BIRT\n2 PLAC Kiel\n") +
        Person(2, "B /Berg/", "1 BIRT\n2 PLAC Ulm\n") + Person(3, "C /Kern/", "1 BIRT\n2 PLAC Kiel\n") +
        Person(4, "D /Kern/", "1 BIRT\n2 PLAC Ulm\n") + "0 TRLR\n");
    Click("mnuDatenbankinhaltalsAbrissOnlyName");
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_FALSE(grids[0].SortAllowed);
    const Rows rows = ShownRows();
    ASSERT_EQ(rows.size(), 5u);
    // When the name repeats in the next row it is left empty, so the rows read Berg/Kiel, then
    // empty/Ulm, then Kern/Kiel.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"Berg", "Kiel"}, {"", "Ulm"}, {"Kern", "Kiel"}, {"", "Ulm"}};
    for (std::size_t r = 0; r < keys.size(); ++r) {
        EXPECT_EQ(rows[r + 1][0], keys[r].first) << r;
        EXPECT_EQ(rows[r + 1][1], keys[r].second) << r;
    }
    // The place-only abstract also turns user sorting off; place-and-name turns it on and starts
    // its rows with the place Kiel.
    Click("mnuDatenbankinhaltalsAbrissOnlyPlace");
    EXPECT_FALSE(grids.back().SortAllowed);
    Click("mnuDatenbankinhaltalsAbrissPlaceName");
    EXPECT_TRUE(grids.back().SortAllowed);
    EXPECT_EQ(ShownRows()[1][0], "Kiel");
}

TEST_F(DatabaseReports, EmptyDataSpaceShowsNoAbstractAndOnlyTheTitlesOfTheCompleteList)
{
    // An empty data space gives the abstract no grid at all, while the complete list still shows
    // its header row.
    Use("0 HEAD\n1 CHAR UTF-8\n0 TRLR\n");
    Click("mnuDatenbankinhaltalsAbrissNamePlace");
    EXPECT_TRUE(grids.empty());
    Click("mnuListComplete");
    ASSERT_EQ(grids.size(), 1u);
    const Rows expected = {{"ID", "Name", "Vorname", "Geburtsdatum", "Geburtsort", "Sterbedatum", "Sterbeort",
                            "Religion", "Beruf", "Taufe", "Taufort", "Beerdigt", "Beedigungsort", "Geschlecht",
                            "Datum der letzten Änderung", "Zeitpunkt der letzten Änderung", "Titel", "Namenvorsatz",
                            "Spitzname", "Nachnamenvorsatz", "Nachnamennachsatz", "Rufname", "Alter"}};
    EXPECT_EQ(ShownRows(), expected);
}

TEST_F(DatabaseReports, CompleteListShowsSexSignsAndSkipsFamilies)
{
    // Family F2 sits between the persons; the complete list has only the four persons, as rows 1
    // to 4 with ids 1, 3, 4 and 5.
    Use("0 HEAD\n1 CHAR UTF-8\n" + Person(1, "Karl /Berg/", "1 SEX M\n1 BIRT\n2 DATE 3 APR 1850\n1 FAMS @F2@\n") +
        "0 @F2@ FAM\n1 HUSB @I1@\n" + Person(3, "Eva /Roth/", "1 SEX F\n") + Person(4, "Alex /Kern/", "1 SEX X\n") +
        Person(5, "Nils /Kern/") + "0 TRLR\n");
    Click("mnuListComplete");
    ASSERT_EQ(grids.size(), 1u);
    const Rows rows = ShownRows();
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> idSex = {
        {"1", "\u2642"}, {"3", "\u2640"}, {"4", "\u2295"}, {"5", "?"}};
    for (std::size_t r = 0; r < idSex.size(); ++r) {
        EXPECT_EQ(rows[r + 1][0], idSex[r].first);
        EXPECT_EQ(rows[r + 1][13], idSex[r].second);
    }
    // Column 3 shows the birth date as day.month.year: "3 APR 1850" becomes "03.04.1850".
    EXPECT_EQ(rows[1][3], "03.04.1850");
}

TEST_F(DatabaseReports, CancelShowsNothingAndWritesNoFile)
{
    Use(kMeierSpace);
    // A limit of 0 cancels at the first step; steps is set back to 0 before each later report
    // because the counter is shared.
    stepsBeforeCancel = 0;
    Click("mnuDatenbankinhaltalsAbrissNamePlace");
    steps = 0;
    Click("mnuListComplete");
    steps = 0;
    Click("mnuGeburtstagsliste");
    steps = 0;
    Click("mnuGeburtstagslisteRemAdd");
    EXPECT_TRUE(grids.empty());
    EXPECT_TRUE(messages.empty());
    // A cancelled reminder run writes no file and shows no message, and every progress that was
    // started is closed.
    EXPECT_FALSE(std::filesystem::exists(ReminderFile()));
    EXPECT_EQ(closes, starts);
}

// Two persons share 15 MAR, and Otto has a birth and a death given by year only.
const std::string kBirthdaySpace = "0 HEAD\n1 CHAR UTF-8\n" +
                                   Person(1, "Jörg /Müller/", "1 BIRT\n2 DATE 15 MAR 1950\n2 PLAC Köln\n") +
                                   Person(2, "Eva /Berg/", "1 BIRT\n2 DATE 15 MAR 1960\n") +
                                   Person(3, "Otto /Roth/", "1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1970\n") + "0 TRLR\n";

TEST_F(DatabaseReports, BirthdayListShowsEachDayOnceAsDayAndMonth)
{
    Use(kBirthdaySpace);
    Click("mnuGeburtstagsliste");
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_FALSE(grids[0].SortAllowed);
    // The person with no day and month comes first, with an empty key. The key "15.03" is shown
    // once, and the second person on that day gets an empty key. The date column reads " *year"
    // for a birth and " birth - death" when a death is known.
    const Rows expected = {
        {"Geburtstag", "Name", "GeburtsOrt", "Datum"},
        {"", "Roth, Otto", "", " 1900 - 1970"},
        {"15.03", "Berg, Eva", "", " *1960"},
        {"", "Müller, Jörg", "Köln", " *1950"},
    };
    EXPECT_EQ(ShownRows(), expected);
}

TEST_F(DatabaseReports, ReminderFileIsWrittenWholeAndRefreshesTheInformationPanel)
{
    // Person 4 is born on today's day and month, so the information panel reports a birthday
    // today.
    int year = 0, month = 0, day = 0;
    DecodeDate(Today(), year, month, day);
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    Use(kBirthdaySpace + Person(4, "Heute /Kind/",
                                "1 BIRT\n2 DATE " + std::to_string(day) + " " + months[month - 1] + " 1950\n"));
    Click("mnuGeburtstagslisteRemAdd");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(ReminderFile(), bytes));
    // The file's key puts the month first; for example, 15 March gives "03.15", while the grid
    // shows "15.03". Eight bytes hold the five characters and the terminator.
    char key[8];
    std::snprintf(key, sizeof key, "%02d.%02d", month, day);
    std::vector<std::string> lines = {"\tRoth, Otto\t\t 1900 - 1970", "03.15\tBerg, Eva\t\t *1960",
                                      "03.15\tMüller, Jörg\tKöln\t *1950",
                                      std::string(key) + "\tKind, Heute\t\t *1950"};
    // All lines but the first are sorted, because where today's line falls depends on the date;
    // the undated line stays first. Fields are tab-separated and each line ends in "\r\n".
    std::sort(lines.begin() + 1, lines.end());
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(bytes, expected);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("Die Geburtstagsliste für diesen Datenbestand wurde geschrieben"), std::string::npos);
    // The age in the panel is this year minus 1950.
    EXPECT_NE(form->memInfo->toPlainText().toStdString().find("Kind, Heute hat heute Geburtstag. (" +
                                                               std::to_string(year - 1950) + ")"),
              std::string::npos);

    // A failed write keeps the old file and says so.
    messages.clear();
    Use(kMeierSpace);
    // The hook makes every write fail; the file written before keeps its bytes, and one message
    // reports the failure.
    SetWriteFaultHook([](const std::string&) { return false; });
    Click("mnuGeburtstagslisteRemAdd");
    SetWriteFaultHook(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Die Geburtstagsliste konnte nicht geschrieben werden!");
    std::string after;
    ASSERT_TRUE(ReadWholeFile(ReminderFile(), after));
    EXPECT_EQ(after, expected);

    // Deleting removes it once; a second delete does nothing.
    messages.clear();
    Click("mnuGeburtstagslisteRemDel");
    EXPECT_FALSE(std::filesystem::exists(ReminderFile()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Die automatische Anzeige der Geburtstage wurde für diesen Datenbestand deaktiviert!");
    // A second delete finds no file and shows no message.
    Click("mnuGeburtstagslisteRemDel");
    EXPECT_EQ(messages.size(), 1u);
}

// Each person's text is "kurz" or "lang" plus the id and CRLF, and the person whose id equals
// throwAt throws. The preview switches are recorded, and the clipboard is first set to "vorher" so
// a run that copies nothing can be seen.
class WrittenSummary : public DatabaseReports {
protected:
    void SetUp() override
    {
        DatabaseReports::SetUp();
        DatabaseReportLinks().QuestionnaireText = [this](int32_t id, bool compact, std::string& text) {
            if (throwAt == id)
                throw std::runtime_error("Fehler");
            text = (compact ? "kurz " : "lang ") + std::to_string(id) + "\r\n";
        };
        DatabaseReportLinks().SetPreviewPictures = [this](bool on) { previews.push_back(on); };
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    }
    std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
    std::vector<bool> previews;
    int throwAt = -1;
};

TEST_F(WrittenSummary, OnePersonGivesTheMarkAndTheTextWithoutSeparator)
{
    Use("0 HEAD\n1 CHAR UTF-8\n" + Person(1, "Karl /Berg/") + "0 TRLR\n");
    Click("mnuZusammenfassungDetail");
    // A three-byte mark comes first, then the single text with no separator; previews are turned
    // off for the run and on again afterwards.
    EXPECT_EQ(Clipboard(), "\xEF\xBB\xBF" "lang 1\r\n");
    EXPECT_EQ(previews, (std::vector<bool>{false, true}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Die Daten wurden in die Zwischenablage kopiert!");
}

TEST_F(WrittenSummary, ThreePersonsOfOneSurnameAreSeparatedBetweenOnly)
{
    Use("0 HEAD\n1 CHAR UTF-8\n" + Person(1, "A /Kern/") + Person(2, "B /Kern/") + Person(3, "C /Kern/") +
        "0 TRLR\n");
    Click("mnuZusammenfassungKurz");
    // The separator, 80 dashes and CRLF, stands only between persons and never after the last one.
    const std::string sep = std::string(80, '-') + "\r\n";
    EXPECT_EQ(Clipboard(), "\xEF\xBB\xBF" "kurz 1\r\n" + sep + "kurz 2\r\n" + sep + "kurz 3\r\n");
}

TEST_F(WrittenSummary, CancelAndFailureLeaveTheClipboardAndTurnPreviewsOnAgain)
{
    Use("0 HEAD\n1 CHAR UTF-8\n" + Person(1, "A /Kern/") + Person(2, "B /Roth/") + "0 TRLR\n");
    // A limit of 1 cancels at the second step: the clipboard stays as it was, no message appears,
    // and previews are still turned back on.
    stepsBeforeCancel = 1;
    Click("mnuZusammenfassungDetail");
    EXPECT_EQ(Clipboard(), "vorher");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(previews, (std::vector<bool>{false, true}));

    stepsBeforeCancel = -1;
    // The exception thrown for person 2 becomes the only message, "Fehler"; the clipboard stays as
    // it was and every progress is closed.
    throwAt = 2;
    previews.clear();
    Click("mnuZusammenfassungDetail");
    EXPECT_EQ(Clipboard(), "vorher");
    EXPECT_EQ(previews, (std::vector<bool>{false, true}));
    EXPECT_EQ(messages, (std::vector<std::string>{"Fehler"}));
    EXPECT_EQ(closes, starts);
}

TEST_F(DatabaseReports, CorpusAbstractInTheResultWindowAndCompleteList)
{
    // The test is skipped when the corpus file is absent.
    if (!ImportCorpusFile(binding, "frizbog-gedcom4j/willis.ged", "Willis"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    Click("mnuListComplete");
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(ShownRows().size(), 762u);
    Click("mnuDatenbankinhaltalsAbrissNamePlace");
    ASSERT_EQ(grids.size(), 2u);
    const Rows rows = ShownRows();
    ASSERT_GT(rows.size(), 2u);

    // The abstract's rows are copied back into a grid, with the column count taken from the header
    // row.
    TStringGrid grid;
    grid.SetColCount(static_cast<int32_t>(rows[0].size()));
    grid.SetRowCount(static_cast<int32_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r), rows[r][c]);
    TfrmViewGridForm window;
    window.resize(1000, 600);
    // The timer saves a picture of the window 300 ms later and closes it; the check after
    // ShowResultGrid expects the picture to exist by the time that call returns.
    QTimer::singleShot(300, &window, [&window] {
        window.grab().save(QStringLiteral(TAVLO_BINARY_DIR "/database_abstract.png"));
        window.close();
    });
    window.ShowResultGrid(grid, QString::fromStdString(grids.back().Caption), true);
    EXPECT_TRUE(std::filesystem::exists(TAVLO_BINARY_DIR "/database_abstract.png"));
}

} // namespace
} // namespace tavlo::testing
