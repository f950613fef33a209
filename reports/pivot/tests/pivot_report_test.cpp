/*
 * Tests the pivot report from scan to paper. ScanPivotPersons reads the persons of the binding's
 * open data space into TPivotCounts. BuildPivotTable lays those counts out in a TStringGrid with
 * headers, "Summe" rows, group totals and marker objects. TfrmBuildPivotForm runs both from its Go
 * button, then draws, zooms and prints the table. The PivotScan fixture imports GEDCOM text,
 * redirects the settings folder and captures message boxes, and TearDown undoes each of these.
 * Small handwritten spaces check exact grids; random work rows, generated spaces and corpus files
 * are checked cell by cell against a brute-force count and against the reference pass of
 * pivot_reference.h.
 */
#include "reports/pivot/pivot_report.h"

#include "core/core_settings.h"
#include "core/parallel_slices.h"
#include "core/ini_file.h"
#include "core/sort_keys.h"
#include "core/tests/temp_folder.h"
#include "core/ui/canvas.h"
#include "core/ui/string_grid_view.h"
#include "kernel/printer.h"
#include "core/ui/tests/qt_test_app.h"
#include "reports/pivot/build_pivot_form.h"
#include "reports/pivot/tests/pivot_reference.h"
#include "services/message_box_hook.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QTextLayout>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace tavlo::testing {
namespace {

using TRows = std::vector<std::vector<std::string>>;

// Imports a file of the shared corpus into a data space; false when absent.
bool ImportCorpusFile(TTavloImport& binding, const std::string& relative, const std::string& space)
{
    // The corpus lives under TAVLO_TESTDATA_DIR/gedcom. A missing file returns false, so callers
    // can skip instead of failing.
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/" + relative;
    if (!std::filesystem::exists(file))
        return false;
    // DsSelect takes readOnly by reference; its value after the call is not looked at here.
    bool readOnly = false;
    binding.DsSelect(space, readOnly);
    // The && makes ImpReplace run only after a successful ImpLoadFile, and the result is true only
    // when both succeed.
    return binding.ImpLoadFile(file, false) && binding.ImpReplace();
}

// Copies the texts only, row by row, so a whole grid can be compared with a TRows literal in one
// EXPECT_EQ. Marker objects are not part of the copy and are checked separately.
TRows GridTexts(const TStringGrid& g)
{
    TRows rows;
    for (int32_t r = 0; r < g.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int32_t c = 0; c < g.ColCount(); ++c)
            row.push_back(g.Cells(c, r));
        rows.push_back(row);
    }
    return rows;
}

// Each caption is taken from PivotAttributes() at the code's index, in the same order as the
// codes. The grids below show that code 0 gives "Nachname", 1 gives "Vorname", 4 gives
// "Geburtsort" and 13 gives "Geschlecht".
TPivotLayout Layout(std::vector<int32_t> rows, std::vector<int32_t> cols)
{
    TPivotLayout l;
    l.RowCodes = rows;
    l.ColCodes = cols;
    for (int32_t c : rows)
        l.RowCaptions.push_back(PivotAttributes()[static_cast<std::size_t>(c)].Caption);
    for (int32_t c : cols)
        l.ColCaptions.push_back(PivotAttributes()[static_cast<std::size_t>(c)].Caption);
    return l;
}

// One INDI record: NAME with the surname between slashes, then GIVN, SURN and SEX. `more` is
// appended as given, so it must hold whole level-1 lines that each end in a newline.
std::string Person(int id, const std::string& given, const std::string& surname, const std::string& sex,
                   const std::string& more = "")
{
    return "0 @I" + std::to_string(id) + "@ INDI\n1 NAME " + given + " /" + surname + "/\n2 GIVN " + given +
           "\n2 SURN " + surname + "\n1 SEX " + sex + "\n" + more;
}

// Fixture for every test that needs imported data; each change SetUp makes to global state has a
// matching restore in TearDown.
class PivotScan : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        EnsureQtApp();
        // DEFAULTS.INI written by the window lands in the temporary folder instead of the real
        // settings, and the old path comes back in TearDown.
        oldSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = settings.Path();
        // Each message box text is appended to Messages and answered with 1 without showing
        // anything, so a run that would wait for the user goes on and the test can check what was
        // said.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            return 1;
        });
    }
    void TearDown() override
    {
        // An ASSERT that ends a test early can skip a test's own SetSlicesForced(false), so it is
        // reset here for the next test.
        SetSlicesForced(false);
        SetMessageBoxHook(nullptr);
        CoreSettings().SysdataDir = oldSysdata;
        TBindingSpaceTest::TearDown();
    }

    // The action text passed to the scan is always empty here; the progress object defaults to a
    // plain TPivotProgress.
    TPivotCounts Scan(const TPivotLayout& l, bool ignoreEmpty, const std::string& emptyText = "",
                      const TPivotProgress& progress = {})
    {
        return ScanPivotPersons(binding, l.RowCodes, l.ColCodes, ignoreEmpty, emptyText, progress, "");
    }

    // Scan and build in one call with default texts and progress. The tests call it several times
    // on one grid and expect each build to replace the whole table.
    TPivotOutcome Build(const TPivotLayout& l, bool ignoreEmpty, TStringGrid& grid, const std::string& emptyText = "")
    {
        return BuildPivotTable(Scan(l, ignoreEmpty, emptyText), l, grid, TPivotTexts{}, TPivotProgress{});
    }

    TempFolder settings;
    std::string oldSysdata;
    std::vector<std::string> Messages;
};

// Three Meiers (two male, one female) and one female Schulz: the counts behind the cross table of
// the next test.
const std::string kMeierSchulz = "0 HEAD\n" + Person(1, "Hans", "Meier", "M") + Person(2, "Karl", "Meier", "M") +
                                 Person(3, "Anna", "Meier", "F") + Person(4, "Eva", "Schulz", "F") + "0 TRLR\n";

TEST_F(PivotScan, SurnamesBySexGiveTheCrossTable)
{
    Use(kMeierSchulz);
    TStringGrid g;
    // Surname rows (code 0) against sex columns (code 13), with empty values dropped.
    ASSERT_EQ(Build(Layout({0}, {13}), true, g), TPivotOutcome::Built);
    // Shape for one level on each side: a caption row and a value row per column level, one label
    // column per row level, then one total column per row level and one total row per column
    // level. A zero count is left empty rather than written as "0": Schulz has no male, so that
    // cell stays "".
    EXPECT_EQ(GridTexts(g), (TRows{{"", "Geschlecht", "", "Gesamt Nachname"},
                                   {"Nachname", "♀", "♂", ""},
                                   {"Meier", "1", "2", "3"},
                                   {"Schulz", "1", "", "1"},
                                   {"Gesamt Geschlecht", "2", "2", "4"}}));
    EXPECT_EQ(g.FixedRows(), 2);
    EXPECT_EQ(g.FixedCols(), 1);
    // The total column and total row carry marker 2 (level index 0 plus 2), the caption row's
    // first cell carries -1, and a data row's label cell carries no object at all.
    EXPECT_EQ(g.Objects(3, 0).MarkerValue(), 2);
    EXPECT_EQ(g.Objects(0, 4).MarkerValue(), 2);
    EXPECT_EQ(g.Objects(0, 0).MarkerValue(), -1);
    EXPECT_FALSE(g.Objects(0, 2));
}

TEST_F(PivotScan, ValuesOfPersonsAndFamilies)
{
    // Person 1 has an X sex and a full birth date, person 2 a U sex and a birth date without a
    // day. Person 3 is wife in F1 and F2 and child in F3. F1 has two marriage events; F2's first
    // marriage has an empty DATE line.
    Use("0 HEAD\n" + Person(1, "Otto", "Alt", "X", "1 BIRT\n2 DATE 12 APR 1856\n1 FAMS @F3@\n") +
        Person(2, "Ida", "Alt", "U", "1 BIRT\n2 DATE APR 1856\n") +
        "0 @I3@ INDI\n1 NAME Eva /Berg/\n2 GIVN Eva\n2 SURN Berg\n2 SPFX von\n2 NPFX Dr.\n1 SEX F\n"
        "1 FAMS @F1@\n1 FAMS @F2@\n1 FAMC @F3@\n" +
        Person(4, "Max", "Kurz", "M", "1 FAMS @F1@\n") + Person(5, "Jan", "Lang", "M", "1 FAMS @F2@\n") +
        "0 @F1@ FAM\n1 HUSB @I4@\n1 WIFE @I3@\n1 MARR\n2 DATE 1880\n2 PLAC Berlin\n1 MARR\n2 DATE 1881\n2 PLAC "
        "Potsdam\n"
        "0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I3@\n1 MARR\n2 DATE\n2 PLAC Hamburg\n1 MARR\n2 DATE 1890\n"
        "0 @F3@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n1 MARR\n2 DATE 1850\n"
        "0 TRLR\n");
    // Person attributes: one row each.
    EXPECT_EQ(Scan(Layout({0}, {13}), false).Rows(), 5);
    // Row is the person's id minus one. Code 3 is the birthday, held month first: 12 APR gives
    // "04.12". A date without a day gives an empty birthday, while code 2 still yields the year
    // 1856.
    const struct {
        std::size_t row;
        int32_t code;
        std::string value;
    } personCases[] = {
        {0, 13, "⊕"}, {1, 13, "?"}, {2, 13, "♀"}, {3, 13, "♂"},
        {0, 3, "04.12"}, {1, 3, ""}, {0, 2, "1856"},
        {2, 16, "von"}, {2, 18, "Dr."}, {0, 16, ""},
        {0, 21, ""}, // a person row holds no family value
    };
    for (const auto& c : personCases) {
        TPersRec person;
        ASSERT_TRUE(binding.GetPersByID(static_cast<int32_t>(c.row) + 1, person));
        // With no family passed, a family code such as 21 yields an empty value, as the last case
        // expects.
        EXPECT_EQ(PivotValue(person, nullptr, c.code), c.value) << "row " << c.row << " code " << c.code;
        // The scan counts that very value (a family value comes per family).
        if (PivotIsFamilyAttribute(c.code))
            continue;
        // Given name (code 1) against the case's code, with "(leer)" as the empty text. The five
        // given names are distinct, so a tuple pairing the name with the value (or with "(leer)"
        // where the value is empty) can only come from this person.
        const TPivotCounts one = Scan(Layout({1}, {c.code}), false, "(leer)");
        bool found = false;
        // The values come as row levels then column levels, so v[0] is the given name and v[1] the
        // tested value.
        one.ForEachTuple([&](const std::vector<std::string>& v, long long) {
            found = found || (v[0] == person.GivenNames && v[1] == (c.value.empty() ? "(leer)" : c.value));
        });
        EXPECT_TRUE(found) << "row " << c.row << " code " << c.code;
    }

    // Family attributes: a row per family in which the person is a partner
    // (Otto's family F3 holds Eva as a child: no row for her there).
    const TPivotCounts families = Scan(Layout({1}, {21, 22}), true);
    // A multiset, because one tuple may stand for several rows. The expected texts show that F1's
    // two marriage places are joined as "Berlin/Potsdam", with the first date, 1880. F2 gets 1890,
    // from its second marriage, and Hamburg, from its first.
    std::multiset<std::string> eva;
    families.ForEachTuple([&](const std::vector<std::string>& v, long long count) {
        for (long long i = 0; v[0] == "Eva" && i < count; ++i)
            eva.insert(v[1] + " " + v[2]);
    });
    // Eva's F3, where she is a child, gives no entry.
    EXPECT_EQ(eva, (std::multiset<std::string>{"1880 Berlin/Potsdam", "1890 Hamburg"}));
    // Ida has no family, so her value of code 21 is empty and the row is dropped. Eva's F3, where
    // she is a child, adds nothing.
    EXPECT_EQ(Scan(Layout({0, 1}, {21}), true).Rows(), 5); // Eva twice, Max, Jan, Otto
}

TEST_F(PivotScan, EmptyValuesAreDroppedOrCountedUnderTheEmptyText)
{
    // Persons 1 and 3 were born in Ulm; person 2 has no birth event and so no birth place.
    Use("0 HEAD\n" + Person(1, "Hans", "Meier", "M", "1 BIRT\n2 PLAC Ulm\n") + Person(2, "Anna", "Meier", "F") +
        Person(3, "Eva", "Schulz", "F", "1 BIRT\n2 PLAC Ulm\n") + "0 TRLR\n");
    TStringGrid g;
    // Birth place (code 4) against sex with empties dropped leaves only Ulm. That gives two header
    // rows, the Ulm row and the total row, 4 rows in all, and Ulm's row total in column 3 is 2.
    ASSERT_EQ(Build(Layout({4}, {13}), true, g), TPivotOutcome::Built);
    EXPECT_EQ(g.Cells(3, 3), "2");
    EXPECT_EQ(g.RowCount(), 4);
    // Kept under "(leer)", the empty place becomes a row of its own before Ulm, holding the one
    // female without a place. The overall total then counts all three persons.
    ASSERT_EQ(Build(Layout({4}, {13}), false, g, "(leer)"), TPivotOutcome::Built);
    EXPECT_EQ(GridTexts(g)[2], (std::vector<std::string>{"(leer)", "1", "", "1"}));
    EXPECT_EQ(g.Cells(3, 4), "3");
    // Unticked with the empty default: the empty value is a row of its own.
    ASSERT_EQ(Build(Layout({4}, {13}), false, g), TPivotOutcome::Built);
    // The empty label sorts before "Ulm", so the row without a place comes first.
    EXPECT_EQ(GridTexts(g)[2], (std::vector<std::string>{"", "1", "", "1"}));
    EXPECT_EQ(GridTexts(g)[3], (std::vector<std::string>{"Ulm", "1", "1", "2"}));
    // Nobody has a death place.
    EXPECT_EQ(Build(Layout({6}, {13}), true, g), TPivotOutcome::NoData);
    // Even with empties kept, the one row level holds only empty values. The outcome is NoData,
    // not a table with a blank header.
    EXPECT_EQ(Build(Layout({6}, {13}), false, g), TPivotOutcome::NoData);
}

TEST_F(PivotScan, CancelKeepsWhatWasReachedAndTheWindowShowsIt)
{
    // Forty persons with distinct given names, odd ids Meier and even ids Schulz, and every third
    // one female.
    std::string text = "0 HEAD\n";
    for (int i = 1; i <= 40; ++i)
        text += Person(i, "P" + std::to_string(i), i % 2 ? "Meier" : "Schulz", i % 3 ? "M" : "F");
    Use(text + "0 TRLR\n");
    const TPivotLayout l = Layout({1}, {13});
    // Cancel after the twelfth record in the scan.
    int asked = 0;
    // MayGoOn counts its own calls and refuses from the 13th on. The expected 12 rows show that
    // the scan asks once per person it goes on to read.
    TPivotProgress progress;
    progress.MayGoOn = [&] { return ++asked <= 12; };
    TPivotCounts counts = Scan(l, true, "", progress);
    EXPECT_EQ(counts.Rows(), 12);
    TStringGrid g;
    // The partial counts still build a full table, whose bottom-right total is the 12 persons
    // counted.
    ASSERT_EQ(BuildPivotTable(counts, l, g, TPivotTexts{}, TPivotProgress{}), TPivotOutcome::Built);
    EXPECT_EQ(g.Cells(g.ColCount() - 1, g.RowCount() - 1), "12");

    // Cancel in the counts: the headers stand, some counts are written.
    counts = Scan(l, true);
    // Start runs at each stage and sets `counting` only for the stage named "Berechne
    // Datenwerte..." (the count stage). MayGoOn counts down only in that stage, so the header
    // stages always go on.
    bool counting = false;
    int countRows = 0;
    progress.Start = [&](const std::string& action, int32_t, bool) { counting = action == "Berechne Datenwerte..."; };
    progress.MayGoOn = [&] { return !counting || ++countRows <= 5; };
    // Though cancelled, the grid keeps its full size: 2 header rows, one row per distinct given
    // name (40), and 1 total row.
    ASSERT_EQ(BuildPivotTable(counts, l, g, TPivotTexts{}, progress), TPivotOutcome::Cancelled);
    EXPECT_EQ(g.RowCount(), 2 + 40 + 1);
    int filled = 0;
    // Every data row has its label, but only 5 rows got a count in either sex column, one per
    // permitted call. The overall total stays empty because the totals come after the counts.
    for (int32_t r = 2; r < 42; ++r) {
        EXPECT_FALSE(g.Cells(0, r).empty());
        filled += !g.Cells(1, r).empty() || !g.Cells(2, r).empty();
    }
    EXPECT_EQ(filled, 5);
    EXPECT_EQ(g.Cells(g.ColCount() - 1, g.RowCount() - 1), "");
}

TEST_F(PivotScan, TwoRowLevelsGetSumRowsAndGroupTotals)
{
    // Persons 1 and 3 share name and sex, so they make a single row with count 2.
    Use("0 HEAD\n" + Person(1, "Hans", "Meier", "M") + Person(2, "Karl", "Meier", "M") +
        Person(3, "Hans", "Meier", "M") + Person(4, "Eva", "Schulz", "F") + "0 TRLR\n");
    TStringGrid g;
    ASSERT_EQ(Build(Layout({0, 1}, {13}), true, g), TPivotOutcome::Built);
    // Shape for two row levels. The outer label is written only on the first row of its group, and
    // a "Summe" row closes each surname group with that group's counts per column. The group total
    // ("Gesamt Nachname", 3 for Meier) sits on the group's last row, and "Gesamt Vorname" holds
    // each row's own total.
    EXPECT_EQ(GridTexts(g), (TRows{{"", "", "Geschlecht", "", "Gesamt Nachname", "Gesamt Vorname"},
                                   {"Nachname", "Vorname", "♀", "♂", "", ""},
                                   {"Meier", "Hans", "", "2", "", "2"},
                                   {"", "Karl", "", "1", "3", "1"},
                                   {"Summe Geschlecht", "", "", "3", "", ""},
                                   {"Schulz", "Eva", "1", "", "1", "1"},
                                   {"Summe Geschlecht", "", "1", "", "", ""},
                                   {"Gesamt Geschlecht", "", "1", "3", "", "4"}}));
    // Marker 1 marks a "Summe" row. The total columns carry their level index plus 2, giving 2 and
    // 3.
    EXPECT_EQ(g.Objects(0, 4).MarkerValue(), 1);
    EXPECT_EQ(g.Objects(4, 0).MarkerValue(), 2);
    EXPECT_EQ(g.Objects(5, 0).MarkerValue(), 3);
    EXPECT_EQ(g.FixedCols(), 2);
}

TEST_F(PivotScan, ThreeColumnLevelsAndTheBirthdayHeaders)
{
    // Three persons with distinct names, birth dates and places, so every column tuple is
    // different.
    Use("0 HEAD\n" + Person(1, "Hans", "Meier", "M", "1 BIRT\n2 DATE 3 FEB 1850\n2 PLAC Ulm\n") +
        Person(2, "Karl", "Meier", "M", "1 BIRT\n2 DATE 1 DEC 1851\n2 PLAC Ulm\n") +
        Person(3, "Eva", "Schulz", "F", "1 BIRT\n2 DATE 20 JAN 1852\n2 PLAC Bonn\n") + "0 TRLR\n");
    TStringGrid g;
    // Three column levels give 6 fixed rows, with each caption in column 1 on an even row. They
    // also give three total rows at the bottom, marked 2 to 4 from the outermost level in.
    ASSERT_EQ(Build(Layout({4}, {0, 1, 13}), true, g), TPivotOutcome::Built);
    EXPECT_EQ(g.FixedRows(), 6);
    const int32_t last = g.RowCount() - 1;
    EXPECT_EQ(g.Cells(0, last - 2), "Gesamt Nachname");
    EXPECT_EQ(g.Cells(0, last - 1), "Gesamt Vorname");
    EXPECT_EQ(g.Cells(0, last), "Gesamt Geschlecht");
    EXPECT_EQ(g.Objects(0, last - 2).MarkerValue(), 2);
    EXPECT_EQ(g.Objects(0, last).MarkerValue(), 4);
    EXPECT_EQ(g.Cells(1, 0), "Nachname");
    EXPECT_EQ(g.Cells(1, 2), "Vorname");
    EXPECT_EQ(g.Cells(1, 4), "Geschlecht");
    // The overall total counts the three persons.
    EXPECT_EQ(g.Cells(g.ColCount() - 1, last), "3");

    // The birthday as column: day first, January to December.
    ASSERT_EQ(Build(Layout({4}, {3}), true, g), TPivotOutcome::Built);
    // Birthday columns are sorted by the month-first value (01.20, 02.03, 12.01) and shown day
    // first, so January comes before December.
    EXPECT_EQ(GridTexts(g)[1], (std::vector<std::string>{"Geburtsort", "20.01", "03.02", "01.12", ""}));
}

// ---- the oracle: random work rows against a brute-force count ---------------------------------

// Same size, fixed rows and columns, texts and marks, cell by cell.
void ExpectSameGrid(const TStringGrid& now, const TStringGrid& before)
{
    // The sizes must agree before any cell is read, and ASSERT ends the comparison when they do
    // not.
    ASSERT_EQ(now.RowCount(), before.RowCount());
    ASSERT_EQ(now.ColCount(), before.ColCount());
    EXPECT_EQ(now.FixedRows(), before.FixedRows());
    EXPECT_EQ(now.FixedCols(), before.FixedCols());
    // At most five differing cells are reported. The row loop stops once five are found, and the
    // `<= 5` check also caps the rest of the current row.
    int differences = 0;
    for (int32_t r = 0; r < now.RowCount() && differences < 5; ++r)
        for (int32_t c = 0; c < now.ColCount(); ++c) {
            // A cell is the same only if its text, whether it has an object, and the object's
            // marker value all agree.
            const bool same = now.Cells(c, r) == before.Cells(c, r) &&
                              now.Objects(c, r).IsSet() == before.Objects(c, r).IsSet() &&
                              now.Objects(c, r).MarkerValue() == before.Objects(c, r).MarkerValue();
            if (!same && ++differences <= 5)
                ADD_FAILURE() << "cell " << c << "," << r << ": \"" << now.Cells(c, r) << "\" (mark "
                              << now.Objects(c, r).MarkerValue() << ") instead of \"" << before.Cells(c, r)
                              << "\" (mark " << before.Objects(c, r).MarkerValue() << ")";
        }
}

// The chosen values of work rows, counted as the scan counts them.
TPivotCounts Counted(const std::vector<TPivotWorkRow>& rows, const TPivotLayout& l)
{
    // Row values first, then column values, one Add per work row. This is the order the scan uses
    // and the order ForEachTuple reports.
    TPivotCounts counts(static_cast<int32_t>(l.RowCodes.size()), static_cast<int32_t>(l.ColCodes.size()));
    std::vector<std::string> values;
    for (const TPivotWorkRow& w : rows) {
        values.clear();
        for (const auto* codes : {&l.RowCodes, &l.ColCodes})
            for (int32_t code : *codes)
                values.push_back(w[static_cast<std::size_t>(code)]);
        counts.Add(values);
    }
    return counts;
}

// Counts are keyed by (row tuple, column tuple). The row and column tuples are kept in grid order,
// with the bottom-right total alongside.
struct TParsed {
    std::map<std::pair<std::vector<std::string>, std::vector<std::string>>, long long> counts;
    std::vector<std::vector<std::string>> rowTuples;
    std::vector<std::vector<std::string>> colTuples;
    long long overall = 0;
};

// Reads the counts back from the grid, carrying each header down or right.
TParsed Parse(const TStringGrid& g, int32_t nR, int32_t nC)
{
    TParsed p;
    // The last nR columns are total columns and the last nC rows are total rows, so data columns
    // run from nR up to firstTotalCol.
    const int32_t firstTotalCol = g.ColCount() - nR;
    const int32_t firstTotalRow = g.RowCount() - nC;
    std::vector<std::string> col(static_cast<std::size_t>(nC));
    std::vector<int32_t> dataCols;
    // A header value is written only where its level changes, so the last non-empty value of each
    // level is carried right. With two levels, a column whose level-0 cell is empty keeps the
    // value of the column before it.
    for (int32_t c = nR; c < firstTotalCol; ++c) {
        for (int32_t k = 0; k < nC; ++k)
            if (!g.Cells(c, 2 * k + 1).empty())
                col[static_cast<std::size_t>(k)] = g.Cells(c, 2 * k + 1);
        p.colTuples.push_back(col);
        dataCols.push_back(c);
    }
    std::vector<std::string> row(static_cast<std::size_t>(nR));
    // Data starts below the 2·nC header rows. Rows marked 1 are "Summe" rows and are skipped, and
    // row labels are carried down the same way column headers are carried right.
    for (int32_t r = 2 * nC; r < firstTotalRow; ++r) {
        if (g.Objects(0, r).MarkerValue() == 1)
            continue;
        for (int32_t k = 0; k < nR; ++k)
            if (!g.Cells(k, r).empty())
                row[static_cast<std::size_t>(k)] = g.Cells(k, r);
        p.rowTuples.push_back(row);
        long long rowSum = 0;
        for (std::size_t j = 0; j < dataCols.size(); ++j) {
            const std::string& t = g.Cells(dataCols[j], r);
            if (!t.empty()) {
                // Non-empty counts only: an empty cell stands for zero and adds no key, which
                // matches the brute-force map holding only combinations that occur.
                p.counts[{row, p.colTuples[j]}] += std::stoll(t);
                rowSum += std::stoll(t);
            }
        }
        // The last column of a data row must hold the sum of its counts, or stay empty when that
        // sum is zero.
        EXPECT_EQ(g.Cells(g.ColCount() - 1, r), rowSum ? std::to_string(rowSum) : "");
    }
    // Each data column's value in the last row must equal the sum of the parsed counts under its
    // column tuple.
    for (std::size_t j = 0; j < dataCols.size(); ++j) {
        long long colSum = 0;
        for (const auto& [key, n] : p.counts)
            if (key.second == p.colTuples[j])
                colSum += n;
        EXPECT_EQ(g.Cells(dataCols[j], g.RowCount() - 1), colSum ? std::to_string(colSum) : "");
    }
    const std::string& overall = g.Cells(g.ColCount() - 1, g.RowCount() - 1);
    // An empty overall cell is read as 0.
    p.overall = overall.empty() ? 0 : std::stoll(overall);
    return p;
}

// Each exact value of each level forms one run among the tuples.
void ExpectContiguous(const std::vector<std::vector<std::string>>& tuples, const char* what)
{
    // Holds every whole tuple met so far, so the final loop can catch a repeat.
    std::set<std::vector<std::string>> seenTuples;
    // For each prefix length, a prefix once left must not come back. With (A,x), (B,y), (A,z),
    // prefix A is closed at (B,y), and (A,z) fails.
    for (std::size_t level = 1; level <= (tuples.empty() ? 0 : tuples[0].size()); ++level) {
        std::set<std::vector<std::string>> closed;
        std::vector<std::string> current;
        for (const auto& t : tuples) {
            const std::vector<std::string> prefix(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(level));
            if (prefix == current)
                continue;
            EXPECT_FALSE(closed.count(prefix)) << what << " group split at level " << level;
            closed.insert(current);
            current = prefix;
        }
    }
    // No whole tuple may appear twice.
    for (const auto& t : tuples)
        EXPECT_TRUE(seenTuples.insert(t).second) << what << " tuple twice";
}

TEST(PivotOracle, CountsMatchABruteForceCountForEveryLevelCount)
{
    EnsureQtApp();
    // Values differing only by case, by umlaut or by spelling, plus an empty value, so the order
    // and the grouping of values that fold alike are both exercised.
    const std::vector<std::string> pool = {"Meier", "meier", "MEIER", "Müller", "Muller", "Mueller",
                                           "Äbel",  "Abel",  "abel",  "Schulz", "",       "Zorn"};
    // Codes: surname, given name, birth place (text), sex.
    const int32_t codes[] = {0, 1, 4, 13};
    // A fixed seed gives the same work rows on every run.
    std::mt19937 random(20261213);
    // Every mix of one to three row and column levels, with empties both dropped and kept: 18
    // layouts.
    for (int32_t nR = 1; nR <= 3; ++nR)
        for (int32_t nC = 1; nC <= 3; ++nC)
            for (bool ignoreEmpty : {true, false}) {
                // Row codes are the first nR codes and column codes the last nC in reverse. With
                // three of each, codes 1 and 4 appear on both sides.
                std::vector<int32_t> rowCodes(codes, codes + nR);
                std::vector<int32_t> colCodes;
                for (int32_t k = 0; k < nC; ++k)
                    colCodes.push_back(codes[3 - k]);
                const TPivotLayout l = Layout(rowCodes, colCodes);
                std::vector<TPivotWorkRow> rows;
                for (int i = 0; i < 300; ++i) {
                    TPivotWorkRow w;
                    for (int32_t code : codes)
                        w[static_cast<std::size_t>(code)] = pool[random() % pool.size()];
                    // Under ignoreEmpty a row with an empty chosen value is dropped; otherwise the
                    // empty value is replaced by "–".
                    if (PivotCommitWorkRow(w, rowCodes, colCodes, ignoreEmpty, "–"))
                        rows.push_back(w);
                }
                // The brute-force count: every (row tuple, column tuple) that occurs, with its
                // number of work rows.
                std::map<std::pair<std::vector<std::string>, std::vector<std::string>>, long long> expected;
                for (const TPivotWorkRow& w : rows) {
                    std::vector<std::string> r, c;
                    for (int32_t code : rowCodes)
                        r.push_back(w[static_cast<std::size_t>(code)]);
                    for (int32_t code : colCodes)
                        c.push_back(w[static_cast<std::size_t>(code)]);
                    ++expected[{r, c}];
                }
                // The counting pass builds from the counts of the rows. The reference is then
                // built from the rows themselves, and both grids must match.
                TStringGrid g;
                ASSERT_EQ(BuildPivotTable(Counted(rows, l), l, g, TPivotTexts{}, TPivotProgress{}),
                          TPivotOutcome::Built);
                SCOPED_TRACE(std::to_string(nR) + " x " + std::to_string(nC) + (ignoreEmpty ? " ignore" : ""));
                // ReferenceBuild takes the rows by non-const reference, so it is given a copy.
                std::vector<TPivotWorkRow> sorted = rows;
                TStringGrid before;
                ASSERT_EQ(reference::ReferenceBuild(sorted, l, before, TPivotTexts{}, TPivotProgress{}),
                          TPivotOutcome::Built);
                ExpectSameGrid(g, before);
                // The table read back must give exactly the brute-force counts, and an overall
                // total equal to the number of committed rows.
                const TParsed p = Parse(g, nR, nC);
                EXPECT_EQ(p.counts, expected);
                EXPECT_EQ(p.overall, static_cast<long long>(rows.size()));
                ExpectContiguous(p.rowTuples, "rows");
                ExpectContiguous(p.colTuples, "columns");
                // The outer headers follow the German order with case ignored.
                for (std::size_t i = 1; i < p.rowTuples.size(); ++i)
                    EXPECT_LE(GermanCaseIgnoringKey(p.rowTuples[i - 1][0]), GermanCaseIgnoringKey(p.rowTuples[i][0]));
                // Every group total equals the sum of its group.
                for (int32_t level = 1; level < nR; ++level) {
                    // One row-group total column per level. The test expects its cells from the
                    // first data row down to add up to the overall total: one value per group,
                    // with "Summe" and total rows leaving it empty.
                    long long sum = 0;
                    for (int32_t r = 2 * nC; r < g.RowCount(); ++r) {
                        const std::string& t = g.Cells(g.ColCount() - nR + level - 1, r);
                        sum += t.empty() ? 0 : std::stoll(t);
                    }
                    EXPECT_EQ(sum, p.overall) << "row level " << level;
                }
                for (int32_t level = 1; level < nC; ++level) {
                    // The same for the column-group total rows, summed from the first data column
                    // to the last column.
                    long long sum = 0;
                    for (int32_t c = nR; c < g.ColCount(); ++c) {
                        const std::string& t = g.Cells(c, g.RowCount() - nC + level - 1);
                        sum += t.empty() ? 0 : std::stoll(t);
                    }
                    EXPECT_EQ(sum, p.overall) << "column level " << level;
                }
            }
}

TEST(PivotCounts, CombinationsComeCountedInTheOrderOfTheirNumbers)
{
    // Few values, one value per level, and levels with thousands of values,
    // whose numbers together need more than 64 bits in the last case.
    struct TCase {
        // Levels on each side, the number of distinct values drawn per level, and how many tuples
        // are added.
        int32_t RowLevels, ColLevels;
        unsigned Values;
        int Rows;
    } const cases[] = {{1, 1, 1, 50}, {2, 1, 7, 400}, {1, 2, 4000, 3000}, {2, 2, 3000, 4000}, {3, 3, 3000, 4000}};
    // A fixed seed, so the same tuples on every run.
    std::mt19937 random(1213);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.RowLevels + c.ColLevels) + " levels of " + std::to_string(c.Values) + " values");
        TPivotCounts counts(c.RowLevels, c.ColLevels);
        std::map<std::vector<std::string>, long long> expected;
        for (int i = 0; i < c.Rows; ++i) {
            std::vector<std::string> values;
            for (int32_t k = 0; k < c.RowLevels + c.ColLevels; ++k)
                values.push_back("Wert " + std::to_string(random() % c.Values));
            counts.Add(values);
            ++expected[values];
        }
        std::map<std::vector<std::string>, long long> counted;
        // Each distinct tuple must be reported exactly once, with the number of times it was
        // added.
        counts.ForEachTuple([&](const std::vector<std::string>& values, long long count) {
            EXPECT_TRUE(counted.emplace(values, count).second);
        });
        EXPECT_EQ(counted, expected);
        std::vector<std::vector<int32_t>> numbers;
        // One number per level for each tuple. The sequence must be strictly increasing in
        // lexicographic order: adjacent_find with greater_equal looks for a pair whose first is
        // not less than its second.
        counts.ForEachTupleNumbers([&](const int32_t* n, long long) {
            numbers.emplace_back(n, n + c.RowLevels + c.ColLevels);
        });
        EXPECT_EQ(numbers.size(), expected.size());
        EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<>()) == numbers.end());
    }
}

// The copy gains a first column that numbers the rows from the second row on, starting at 1. Every
// other cell and marker moves one column right, so the marker at (0,3) ends up at (1,3).
TEST(PivotExport, TheCopyIsNumberedFromItsSecondRow)
{
    TStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(4);
    g.SetCell(1, 0, "Geschlecht");
    g.SetCell(0, 2, "Meier");
    g.SetObject(0, 3, TGridCellObject::Marker(2));
    TStringGrid copy;
    PivotNumberedCopy(g, copy);
    EXPECT_EQ(copy.ColCount(), 4);
    EXPECT_EQ(GridTexts(copy), (TRows{{"", "", "Geschlecht", ""},
                                      {"1", "", "", ""},
                                      {"2", "Meier", "", ""},
                                      {"3", "", "", ""}}));
    EXPECT_EQ(copy.Objects(1, 3).MarkerValue(), 2);
}

// ---- the window's pass ---------------------------------------------------------------------

TEST_F(PivotScan, GoBuildsTheTableAndStoresTheFreeChoice)
{
    Use(kMeierSchulz);
    TfrmBuildPivotForm form;
    form.PrepareExecute(false, true);
    form.cbxCol1->setCurrentIndex(form.cbxCol1->findText(QStringLiteral("Geschlecht")));
    // Go with the default row choice and sex as column. The default rows turn out to be surnames,
    // and the overall total at (3,4) counts the four persons.
    form.btnGo->click();
    EXPECT_EQ(form.Grid().Cells(3, 4), "4");
    EXPECT_EQ(form.Grid().Cells(0, 2), "Meier");
    EXPECT_TRUE(Messages.empty());
    // The chosen column index is stored in the temporary DEFAULTS.INI under Reports. The -5
    // fallback would show up if the key were never written.
    EXPECT_EQ(TIniFile(settings.File("DEFAULTS.INI")).ReadInteger("Reports", "cbxCol1ItemIndex", -5), 8);

    // Nothing to count: the message, and an empty table.
    form.cbxRow1->setCurrentIndex(form.cbxRow1->findText(QStringLiteral("Sterbeort")));
    // Nobody has a death place. The hook records exactly one message, and the grid is left without
    // a data row.
    form.btnGo->click();
    EXPECT_EQ(Messages, (std::vector<std::string>{"Keine Daten gefunden."}));
    EXPECT_EQ(form.Grid().Cells(0, 2), "");
}

// Zoomed out step by step, the table keeps every column header whole: the
// sex signs, drawn from another font than the letters where the grid's font
// lacks them, fit their columns as the view paints them.
TEST_F(PivotScan, ZoomedOutHeadersStayWhole)
{
    Use(kMeierSchulz);
    TfrmBuildPivotForm form;
    form.PrepareExecute(false, true);
    form.cbxCol1->setCurrentIndex(form.cbxCol1->findText(QStringLiteral("Geschlecht")));
    // Shown at a fixed size, so widths and heights come from a realized widget.
    form.resize(1000, 700);
    form.show();
    QTest::qWait(30);
    form.btnGo->click();
    QTest::qWait(30);
    // Eight zoom-out steps. At each font size every non-empty header in row 1 must fit its column
    // and row.
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(form.GridFontSize());
        const TStringGrid& g = form.Grid();
        const QFontMetrics metrics(form.StringGrid->font());
        for (int32_t c = 0; c < g.ColCount(); ++c) {
            const QString text = QString::fromStdString(g.Cells(c, 1));
            if (text.isEmpty())
                continue;
            // The text starts 2 pixels into its cell.
            EXPECT_LE(2 + metrics.horizontalAdvance(text), g.ColWidths(c)) << text.toStdString();
            // The glyphs' ink, a sign from a fallback font included.
            const QRect ink = metrics.boundingRect(text);
            // The right edge of boundingRect is inclusive, so the ink reaches one pixel beyond it.
            EXPECT_LE(2 + ink.right() + 1, g.ColWidths(c)) << text.toStdString();
            EXPECT_LE(ink.height(), g.RowHeights(1)) << text.toStdString();
            // The line the text is laid out in, with every font it takes.
            QTextLayout layout(text, form.StringGrid->font());
            // Laying the text out in a line takes the height of every font the text uses,
            // fallbacks included. The half-pixel allows for a fractional line height.
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            EXPECT_LE(line.height(), g.RowHeights(1) + 0.5) << text.toStdString();
        }
        // Screenshots are written only when TAVLO_SCREENSHOT_DIR is set, one per font size.
        if (const char* shots = std::getenv("TAVLO_SCREENSHOT_DIR"))
            form.grab().save(QString::fromUtf8(shots) + QStringLiteral("/pivot_zoom_%1.png").arg(form.GridFontSize()));
        form.btnTopZoomOutClick();
        QTest::qWait(10);
    }
    form.hide();
}

// The pivot window is modal in the program: its run's progress window
// shows above it and a user's click on Abbruch ends the scan; the table
// counts the persons read until then.
TEST_F(PivotScan, AbbruchOverTheModalPivotWindowEndsTheScan)
{
    std::string text = "0 HEAD\n";
    for (int i = 1; i <= 40; ++i)
        text += Person(i, "P" + std::to_string(i), i % 2 ? "Meier" : "Schulz", i % 3 ? "M" : "F");
    Use(text + "0 TRLR\n");
    TfrmStammbaumProgressForm progress;
    // The program's progress window is this one until the test ends, on
    // every way out.
    const struct TRestore {
        // The global progress window pointer is saved when the struct is built and restored by its
        // destructor, also when an ASSERT returns early.
        TfrmStammbaumProgressForm* Saved = frmStammbaumProgressForm;
        ~TRestore() { frmStammbaumProgressForm = Saved; }
    } restore;
    // The pivot run uses this progress window, so the test can watch its bar and press its button.
    frmStammbaumProgressForm = &progress;
    TfrmBuildPivotForm form;
    form.PrepareExecute(false, true);
    form.cbxCol1->setCurrentIndex(form.cbxCol1->findText(QStringLiteral("Geschlecht")));
    // Application-modal, as in the program, so the progress window must appear above it.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    QWidget* owner = nullptr;
    int clicks = 0;
    // The scan moves the bar for the first time: the run has lasted long
    // enough for the window to show, and the user presses Abbruch.
    QObject::connect(progress.pbaClient, &QProgressBar::valueChanged, &progress, [&](int value) {
        // Reacts once, at the first non-zero bar value, when the scan is known to be under way.
        if (value == 0 || clicks > 0)
            return;
        ++clicks;
        // The test expects the progress window's parent during the run to be the pivot form.
        owner = progress.parentWidget();
        // Calls the delayed-show handler directly so the window shows at once, then clicks Abbruch
        // the way a user would.
        progress.timShowDelayedTimer();
        ClickAsTheUser(progress.btnCancel);
    });
    // The click runs the whole build before it returns, cancel included.
    form.btnGo->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(owner, &form);
    const TStringGrid& g = form.Grid();
    ASSERT_GT(g.RowCount(), 2);
    // The overall total counts the persons read before the cancel: more than none and fewer than
    // all 40.
    const int total = std::stoi(g.Cells(g.ColCount() - 1, g.RowCount() - 1));
    EXPECT_GT(total, 0);
    EXPECT_LT(total, 40);
    // After the run the progress window is hidden and its delayed-show timer stopped. Once the
    // form hides, the window no longer has a parent.
    EXPECT_FALSE(progress.isVisible());
    EXPECT_FALSE(progress.timShowDelayed->isActive());
    form.hide();
    EXPECT_EQ(progress.parentWidget(), nullptr);
}

TEST_F(PivotScan, PresetOverACorpusFileMatchesTheBruteForceCount)
{
    // The test skips when the corpus file is not there.
    if (!ImportCorpusFile(binding, "frizbog-gedcom4j/willis.ged", "Willis"))
        GTEST_SKIP() << "corpus file absent";
    TfrmBuildPivotForm form;
    // The preset's table is compared with a direct scan of surname and given name rows against
    // birth place columns.
    form.PresetCriteria(0, 2, 0, 4, 0, 0);
    form.PrepareExecute(false, false);
    form.resize(1100, 760);
    form.show();
    form.btnGo->click();
    // Lets pending events run before the grid is read.
    QTest::qWait(50);
    const TStringGrid& g = form.Grid();
    ASSERT_GT(g.RowCount(), 3);

    const TPivotLayout l = Layout({0, 1}, {4});
    const TPivotCounts counts = Scan(l, true);
    std::map<std::pair<std::vector<std::string>, std::vector<std::string>>, long long> expected;
    // The scan's tuples are regrouped into (row tuple, column tuple) keys, the form Parse returns.
    counts.ForEachTuple([&](const std::vector<std::string>& v, long long n) { expected[{{v[0], v[1]}, {v[2]}}] += n; });
    const TParsed p = Parse(g, 2, 1);
    EXPECT_EQ(p.counts, expected);
    EXPECT_EQ(p.overall, counts.Rows());

    // The picture is saved in the working folder.
    const std::string png = (std::filesystem::current_path() / "pivot_preset29_willis.png").string();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(png)));
    form.hide();
}


// ---- the counting pass against the first one ------------------------------------------------

// The report assistant's presets (rows, then columns; 0 = none beyond the
// first) and some more layouts: numbers, dates and birthdays as columns, one
// attribute on both sides, three levels each.
struct TPresetLayout {
    // Attribute codes of the row levels and of the column levels, outermost first.
    std::vector<int32_t> rows, cols;
};
const std::vector<TPresetLayout>& ComparedLayouts()
{
    // Built once on first use and shared by every comparison.
    static const std::vector<TPresetLayout> layouts = {
        {{8}, {13}},       {{8}, {23}},        {{0}, {4}},         {{0, 1}, {4}},       {{0}, {4, 2}},
        {{2}, {23}},       {{0, 14}, {1}},     {{3}, {0, 1}},      {{4, 0, 1}, {13}},   {{10, 0, 1}, {13}},
        {{6, 0, 1}, {13}}, {{12, 0, 1}, {13}}, {{22, 0, 1}, {13}}, {{25, 0, 1}, {13}},  {{14}, {2}},
        {{23}, {0}},       {{5, 11}, {21}},    {{16, 17, 18}, {19, 20, 15}},           {{7}, {7, 9, 24}},
    };
    return layouts;
}

// A random data space of a few hundred persons: families with both
// partners, one-parent families and families of children alone, partners
// who married twice, lines that run in a circle, persons entered twice,
// several NAME records, places with tabs and blanks, dates of every form,
// ages that read as numbers or not, and names that differ only in case or
// umlaut.
std::string RandomPivotSpace(unsigned seed, int size)
{
    // The same seed and size always give the same text.
    std::mt19937 random(seed);
    const auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    // Names that look like numbers ("12", "1850") and case and umlaut variants, so levels are
    // sorted as numbers or as folded text.
    const std::vector<std::string> surnames = {"Meier", "meier", "MEIER", "Müller", "Mueller", "Muller", "Äbel",
                                               "Abel",  "Schulz", "von Berg", "12", "1850", "Zorn", "Öhler"};
    const std::vector<std::string> givens = {"Anna", "anna", "Hans", "Hans Peter", "Käthe", "Kaethe", "Jo", "3"};
    const std::vector<std::string> places = {"Ulm", "ulm", "Köln", "Koeln", "Bad\tTölz", "Berlin, Mitte",
                                             "  Ulm", "1850", "12,5", "Zürich", "Åre"};
    const std::vector<std::string> dates = {"12 APR 1856", "APR 1856", "1856", "ABT 1790", "BEF 1800",
                                            "BET 1700 AND 1710", "3 FEB 1850", "1 DEC 1851", "29 FEB 1904",
                                            "", "@#DJULIAN@ 5 MAR 1700", "12 JAN 2001", "(unbekannt)"};
    const std::vector<std::string> words = {"Bauer", "bauer", "Bäcker", "ev.", "rk.", "Dr.", "von", "jr.", "III",
                                            "7",     "Hansi", "Graf", ""};
    // An event appears 60% of the time. It carries a DATE line when the picked date is non-empty,
    // and otherwise only 20% of the time, as an empty DATE. A place is added 70% of the time.
    const auto event = [&](const char* tag) {
        std::string t;
        if (chance(60)) {
            t += std::string("1 ") + tag + "\n";
            if (const std::string d = pick(dates); !d.empty() || chance(20))
                t += "2 DATE " + d + "\n";
            if (chance(70))
                t += "2 PLAC " + pick(places) + "\n";
        }
        return t;
    };
    struct TFam {
        int husband = 0, wife = 0;
        std::vector<int> children;
    };
    // Index 0 is a placeholder, so person number p and family number f are at index p and f.
    std::vector<std::string> persons(1);
    std::vector<char> sexes(1);
    std::vector<TFam> families(1);
    for (int p = 1; p <= size; ++p) {
        const std::string surname = pick(surnames), given = pick(givens);
        std::string t = "1 NAME " + given + " /" + surname + "/\n";
        if (chance(70))
            t += "2 GIVN " + given + "\n2 SURN " + surname + "\n";
        if (chance(20))
            t += "2 NPFX " + pick(words) + "\n";
        if (chance(20))
            t += "2 SPFX " + pick(words) + "\n";
        if (chance(15))
            t += "2 NSFX " + pick(words) + "\n2 NICK " + pick(words) + "\n";
        if (chance(25)) // a married name or an "aka"
            t += "1 NAME " + pick(givens) + " /" + pick(surnames) + "/\n2 TYPE married\n2 SURN " + pick(surnames) +
                 "\n2 NPFX " + pick(words) + "\n";
        // One of four sex letters, all drawn with equal chance.
        const char sex = "MFUX"[random() % 4];
        t += std::string("1 SEX ") + sex + "\n";
        t += event("BIRT") + event("CHR") + event("DEAT") + event("BURI");
        if (chance(40))
            t += "1 OCCU " + pick(words) + "\n";
        if (chance(30))
            t += "1 RELI " + pick(words) + "\n";
        if (chance(15))
            t += "1 TITL " + pick(words) + "\n";
        if (chance(15))
            t += "1 _RUFNAME " + pick(givens) + "\n";
        if (chance(70))
            t += "1 CHAN\n2 DATE " + pick(dates) + "\n3 TIME 12:00:00\n";
        persons.push_back(t);
        sexes.push_back(sex);
    }
    // Persons entered twice: the same lines under another number.
    for (int k = 0; k < size / 20; ++k) {
        // Copies the lines of a random earlier person. Its FAMS and FAMC lines come from `links`
        // and are added later under its own number.
        persons.push_back(persons[1 + random() % static_cast<unsigned>(size)]);
        sexes.push_back('M');
    }
    const int all = static_cast<int>(persons.size()) - 1;
    // A person number from 1 to all, duplicates included.
    const auto anyone = [&] { return 1 + static_cast<int>(random() % static_cast<unsigned>(all)); };
    // Half as many families as persons. Each partner is present 85% of the time, and there are
    // zero to three children, any of whom may also be a partner or an ancestor.
    for (int f = 0; f < all / 2; ++f) {
        TFam fam;
        fam.husband = chance(85) ? anyone() : 0;
        fam.wife = chance(85) ? anyone() : 0;
        for (int c = static_cast<int>(random() % 4); c > 0; --c)
            fam.children.push_back(anyone()); // sometimes an ancestor: a circle
        families.push_back(fam);
    }
    // The FAMS and FAMC lines of each person, gathered while the families are written, so each
    // INDI record can end with its links.
    std::vector<std::vector<std::string>> links(persons.size());
    std::string famText;
    for (int f = 1; f < static_cast<int>(families.size()); ++f) {
        const TFam& fam = families[static_cast<std::size_t>(f)];
        const std::string ref = "@F" + std::to_string(f) + "@";
        famText += "0 " + ref + " FAM\n";
        if (fam.husband) {
            famText += "1 HUSB @I" + std::to_string(fam.husband) + "@\n";
            links[static_cast<std::size_t>(fam.husband)].push_back("1 FAMS " + ref + "\n");
        }
        if (fam.wife) {
            famText += "1 WIFE @I" + std::to_string(fam.wife) + "@\n";
            links[static_cast<std::size_t>(fam.wife)].push_back("1 FAMS " + ref + "\n");
        }
        for (int c : fam.children) {
            famText += "1 CHIL @I" + std::to_string(c) + "@\n";
            links[static_cast<std::size_t>(c)].push_back("1 FAMC " + ref + "\n");
        }
        famText += event("MARR");
        if (chance(30))
            famText += event("MARR");
        if (chance(20))
            famText += event("DIV");
    }
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int p = 1; p <= all; ++p) {
        text += "0 @I" + std::to_string(p) + "@ INDI\n" + persons[static_cast<std::size_t>(p)];
        for (const std::string& link : links[static_cast<std::size_t>(p)])
            text += link;
    }
    return text + famText + "0 TRLR\n";
}

// Every layout over the data space the binding has open, with the empty
// values dropped and kept under both texts: the table of the counting pass
// is the table of the first one, cell for cell. With shortStretches the
// counting pass also reads the persons a few records at a time, each
// stretch on several threads, builds the table's rows on several threads,
// and must give the same table.
void ExpectSameTablesAsBefore(TTavloImport& binding, const std::string& what, bool shortStretches = false)
{
    // Every compared layout, once with empties dropped, once kept empty, and once kept under
    // "(leer)".
    for (const TPresetLayout& preset : ComparedLayouts())
        for (const auto& [ignoreEmpty, emptyText] :
             std::vector<std::pair<bool, std::string>>{{true, ""}, {false, ""}, {false, "(leer)"}}) {
            const TPivotLayout l = Layout(preset.rows, preset.cols);
            std::string name = what + ":";
            for (int32_t c : preset.rows)
                name += " " + std::to_string(c);
            name += " /";
            for (int32_t c : preset.cols)
                name += " " + std::to_string(c);
            SCOPED_TRACE(name + (ignoreEmpty ? " ohne Leere" : " mit \"" + emptyText + "\""));
            // The reference scan gives the work rows and the counting scan gives the counts. Both
            // must agree on the number of rows before the tables are compared.
            std::vector<TPivotWorkRow> rows =
                reference::ReferenceScan(binding, l.RowCodes, l.ColCodes, ignoreEmpty, emptyText, {}, "");
            const TPivotCounts counts =
                ScanPivotPersons(binding, l.RowCodes, l.ColCodes, ignoreEmpty, emptyText, {}, "");
            ASSERT_EQ(counts.Rows(), static_cast<long long>(rows.size()));
            TStringGrid before, now;
            // The reference is built only when it has rows; with none, both sides stand as NoData.
            const TPivotOutcome expected =
                rows.empty() ? TPivotOutcome::NoData
                             : reference::ReferenceBuild(rows, l, before, TPivotTexts{}, TPivotProgress{});
            const TPivotOutcome outcome =
                counts.Rows() == 0 ? TPivotOutcome::NoData
                                   : BuildPivotTable(counts, l, now, TPivotTexts{}, TPivotProgress{});
            ASSERT_EQ(outcome, expected);
            // Only a built table is compared; NoData and Cancelled only need the same outcome.
            if (outcome == TPivotOutcome::Built)
                ExpectSameGrid(now, before);
            if (!shortStretches)
                continue;
            // The table too is then built with its rows made on several
            // threads.
            SetSlicesForced(true);
            // Scanned again with slices forced and the extra argument. The row count and the table
            // built from it must equal those of the plain scan and of the reference.
            const TPivotCounts stretched =
                ScanPivotPersons(binding, l.RowCodes, l.ColCodes, ignoreEmpty, emptyText, {}, "", 7);
            ASSERT_EQ(stretched.Rows(), counts.Rows());
            TStringGrid fromStretches;
            if (outcome == TPivotOutcome::Built) {
                ASSERT_EQ(BuildPivotTable(stretched, l, fromStretches, TPivotTexts{}, TPivotProgress{}), outcome);
                ExpectSameGrid(fromStretches, before);
            }
            // Switched off again before the next layout, so the plain pass is compared on the
            // normal path.
            SetSlicesForced(false);
        }
}

TEST_F(PivotScan, GeneratedSpacesGiveTheSameTablesAsBefore)
{
    // Four seeds and sizes, down to a space of two persons.
    for (const auto& [seed, size] : std::vector<std::pair<unsigned, int>>{{7, 300}, {11, 450}, {23, 40}, {5, 2}}) {
        Use(RandomPivotSpace(seed, size));
        ExpectSameTablesAsBefore(binding, "seed " + std::to_string(seed), true);
    }
}

// The length of the persons' part of a stretch reply: everything before its
// first family.
std::size_t PersonsPartLength(std::string_view reply, bool withFamilies)
{
    // Reads a reply of person entries, each 'P', an id and ':', then one piece, or two with
    // families. A piece is "result:length:" followed by length bytes. It stops at the first
    // character that is not 'P' and returns 0 for a malformed entry.
    std::size_t at = 0;
    const auto number = [&](int64_t& value) {
        const auto res = std::from_chars(reply.data() + at, reply.data() + reply.size(), value);
        // Every number must be followed by ':', which the parse then skips.
        if (res.ec != std::errc{} || res.ptr == reply.data() + reply.size() || *res.ptr != ':')
            return false;
        at = static_cast<std::size_t>(res.ptr - reply.data()) + 1;
        return true;
    };
    const auto piece = [&] {
        int64_t result = 0, length = 0;
        if (!number(result) || !number(length) || length < 0)
            return false;
        at += static_cast<std::size_t>(length);
        // A length that runs past the reply's end counts as malformed.
        return at <= reply.size();
    };
    while (at < reply.size() && reply[at] == 'P') {
        ++at;
        int64_t id = 0;
        // With families, each person entry is followed by two pieces.
        if (!number(id) || !piece() || (withFamilies && !piece()))
            return 0;
    }
    return at;
}

TEST_F(PivotScan, FamiliesAStretchLacksAreReadAloneWithTheSameTables)
{
    // The library's stretch reply without its families: each person still
    // names its families, whose partners and data the scan must then read
    // one by one, and count as before.
    Use(RandomPivotSpace(7, 300));
    // Calls the library's own function into an 8 MiB buffer and cuts the reply down to its
    // persons' part. It copies as much as fits into the caller's buffer, always ending in a NUL,
    // and returns the length of the cut reply, not the number of bytes copied.
    binding.Exports().GGetPersonsOfStretch = [](const char* name, int32_t fromId, int32_t toId,
                                                int32_t withFamilies, char* buffer, int32_t size) -> int32_t {
        std::string whole(8u << 20, '\0');
        const int32_t result = ::GGetPersonsOfStretch(name, fromId, toId, withFamilies, whole.data(),
                                                      static_cast<int32_t>(whole.size()));
        if (result < 0)
            return result;
        // Drops everything after the first NUL, so the cut below works on the reply's text only.
        whole.resize(std::strlen(whole.c_str()));
        whole.resize(PersonsPartLength(whole, withFamilies != 0));
        const std::size_t copied = std::min(whole.size(), static_cast<std::size_t>(std::max(size, 1) - 1));
        std::memcpy(buffer, whole.data(), copied);
        buffer[copied] = '\0';
        return static_cast<int32_t>(whole.size());
    };
    TPersonStretch stretch;
    // Over the whole range the stretch now holds persons but no families, while at least one
    // person still names a family. The comparison therefore exercises the reads of single
    // families.
    ASSERT_TRUE(binding.GetPersonsOfStretch(0, binding.DsCntDB(), true, stretch));
    ASSERT_FALSE(stretch.Persons.empty());
    ASSERT_TRUE(stretch.Families.empty());
    ASSERT_TRUE(std::any_of(stretch.Persons.begin(), stretch.Persons.end(),
                            [](const TStretchPerson& p) { return p.Families.Count() > 0; }));
    ExpectSameTablesAsBefore(binding, "ohne Familien im Abschnitt", true);
}

TEST_F(PivotScan, CorpusFilesGiveTheSameTablesAsBefore)
{
    const std::string corpus = TAVLO_TESTDATA_DIR "/gedcom";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "GEDCOM corpus not present";
    int compared = 0;
    // Each file goes into its own data space, numbered by how many files were compared before it.
    for (const std::string& path : CorpusGedcomFiles(corpus)) {
        const std::string file = std::filesystem::relative(path, corpus).string();
        if (!ImportCorpusFile(binding, file, "Corpus" + std::to_string(compared)))
            continue;
        ++compared;
        ExpectSameTablesAsBefore(binding, file);
    }
    // At least one corpus file must have been imported and compared.
    EXPECT_GT(compared, 0);
}

// ---- drawing and printing ----------------------------------------------------------------

// The cell as the window draws it, on a white picture.
QImage DrawnCell(TfrmBuildPivotForm& form, TStringGrid& g, int32_t col, int32_t row, TGridDrawState state)
{
    // An 80×24 white picture; the cell rectangle passed below covers all of it.
    QImage image(80, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(&painter);
    canvas.SetFont(g.Font);
    // The canvas is on the stack, so the grid uses it only during the draw call and is reset right
    // after.
    g.Canvas = &canvas;
    form.StringGridDrawCell(g, col, row, {0, 0, 80, 24}, state);
    g.Canvas = nullptr;
    painter.end();
    return image;
}

// Returns the pixel with the lowest lightness, or white when nothing is darker.
QColor Darkest(const QImage& image)
{
    QColor darkest(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = image.pixelColor(x, y);
    return darkest;
}

TEST_F(PivotScan, CellsShowTheirGroupColours)
{
    Use("0 HEAD\n" + Person(1, "Hans", "Meier", "M") + Person(2, "Karl", "Meier", "M") +
        Person(3, "Eva", "Schulz", "F") + "0 TRLR\n");
    TfrmBuildPivotForm form;
    TStringGrid& g = form.Grid();
    ASSERT_EQ(Build(Layout({0, 1}, {13}), true, g), TPivotOutcome::Built);
    // Rows: 2 Meier/Hans, 3 Karl, 4 Summe, 5 Schulz/Eva, 6 Summe, 7 totals.
    g.Focused = true;
    // Each case gives a cell, a draw state and the background expected at two opposite corners.
    // Checking both corners shows the colour fills the whole rectangle, not only the area behind
    // the text.
    const struct {
        const char* what;
        int32_t col, row;
        TGridDrawState state;
        QColor background;
    } cases[] = {
        {"plain count", 3, 2, 0, QColor(Qt::white)},
        {"group sum row", 3, 4, 0, QColor(0xF0, 0xF0, 0xF0)},
        {"total row", 3, 7, 0, QColor(0xCF, 0xCF, 0xCF)},
        {"total column", 4, 3, 0, QColor(0xCF, 0xCF, 0xCF)},
        {"corner header", 0, 1, gdFixed, QColor(0xC0, 0xC0, 0xC0)},
        {"first outer row group", 0, 2, gdFixed, QColor(0xC0, 0xC0, 0xC0)},
        {"first column header", 2, 1, gdFixed, QColor(0xC0, 0xC0, 0xC0)},
        {"second column header", 3, 1, gdFixed, QColor(0xF0, 0xF0, 0xF0)},
        {"selected without focus", 3, 2, gdSelected, QColor(0x40, 0x40, 0xF0)},
    };
    // Only the last case draws without focus, so every case before it runs with the grid focused.
    for (const auto& c : cases) {
        if (std::string(c.what) == "selected without focus")
            g.Focused = false;
        const QImage cell = DrawnCell(form, g, c.col, c.row, c.state);
        EXPECT_EQ(cell.pixelColor(1, 1), c.background) << c.what;
        EXPECT_EQ(cell.pixelColor(78, 22), c.background) << c.what;
    }
    g.Focused = true;
    // A selected and focused cell takes the highlight colour, unlike the 0x4040F0 of a selection
    // without focus.
    const QImage focused = DrawnCell(form, g, 3, 2, gdSelected | gdFocused);
    EXPECT_EQ(focused.pixelColor(1, 1), ToQColor(clHighlight));
    // Counts in dark grey, starting 2 pixels in. How much of a pixel a
    // glyph covers depends on the machine's fonts, so the darkest pixel is a
    // grey no darker than the pen and clearly darker than the background.
    const QImage plain = DrawnCell(form, g, 3, 2, 0);
    // The test expects an equal grey in every channel between 0x60 and 0xA0: antialiasing lightens
    // the pen's grey, but no pixel gets darker than it.
    const QColor darkest = Darkest(plain);
    EXPECT_TRUE(darkest.red() == darkest.green() && darkest.green() == darkest.blue()) << darkest.name().toStdString();
    EXPECT_GE(darkest.red(), 0x60);
    EXPECT_LE(darkest.red(), 0xA0);
    // The two leftmost pixel columns stay white because the text starts 2 pixels in.
    EXPECT_EQ(Darkest(plain.copy(0, 0, 2, 24)), QColor(Qt::white));
}

// A recording printer whose pages outlive the print command.
class TKeptPrinter : public TRecordingPrinter {
public:
    // Pages and calls are copied into the caller's vectors when the printer is destroyed. The test
    // can therefore read them after the form has printed and released the printer.
    TKeptPrinter(std::vector<QImage>& pages, std::vector<std::string>& calls)
        : TRecordingPrinter(600, 800, 100), pages_(pages), calls_(calls)
    {
    }
    ~TKeptPrinter() override
    {
        pages_ = Pages;
        calls_ = Calls;
    }

private:
    std::vector<QImage>& pages_;
    std::vector<std::string>& calls_;
};

bool HasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

bool HasDarkPixel(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                return true;
    return false;
}

TEST_F(PivotScan, PrintingChoosesTheOrientationAndLeavesOutTheSelection)
{
    Use(kMeierSchulz);
    TfrmBuildPivotForm form;
    // The landscape flag the window asks for, one entry per print.
    std::vector<bool> asked;
    std::vector<QImage> pages;
    std::vector<std::string> calls;
    // The window asks this hook for its printer, so no print dialog appears and the pages are
    // recorded.
    BuildPivotFormEntries().ChoosePrinter = [&](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
        asked.push_back(landscape);
        return std::make_unique<TKeptPrinter>(pages, calls);
    };
    form.PrepareExecute(false, true);
    ASSERT_TRUE(form.btnClientClientPrint->isEnabled());
    form.cbxCol1->setCurrentIndex(form.cbxCol1->findText(QStringLiteral("Geschlecht")));
    form.btnGo->click();
    TStringGrid& g = form.Grid();
    // Wide columns make the table wider than tall, and the first request asks for landscape.
    for (int32_t c = 0; c < g.ColCount(); ++c)
        g.SetColWidth(c, 120);
    // A selection with focus, so the page can be checked for the absence of both selection
    // colours.
    g.Selection = {1, 2, 2, 3};
    g.Focused = true;
    form.btnClientClientPrint->click();
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Title=Grouped Report"), calls.end());
    EXPECT_FALSE(HasColour(pages[0], QColor(0x40, 0x40, 0xF0)));
    EXPECT_FALSE(HasColour(pages[0], ToQColor(clHighlight)));
    // The total cells' grey is printed.
    EXPECT_TRUE(HasColour(pages[0], QColor(0xCF, 0xCF, 0xCF)));
    // Title and page label at the top, the date at the bottom right.
    EXPECT_TRUE(HasDarkPixel(pages[0], {0, 0, 300, 38}));
    // The page label area at the top right and the date area at the bottom right hold dark pixels.
    EXPECT_TRUE(HasDarkPixel(pages[0], {400, 0, 200, 38}));
    EXPECT_TRUE(HasDarkPixel(pages[0], {400, 740, 200, 60}));
    // Tall: portrait.
    for (int32_t r = 0; r < g.RowCount(); ++r)
        g.SetRowHeight(r, 300);
    // With tall rows the table is taller than wide, and the second request asks for portrait.
    form.btnClientClientPrint->click();
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    // Cancelled in the print dialog: nothing printed.
    pages.clear();
    // A null printer stands for a cancelled print dialog: no pages are recorded.
    BuildPivotFormEntries().ChoosePrinter = [&](QWidget*, bool) -> std::unique_ptr<TPrinter> { return nullptr; };
    form.btnClientClientPrint->click();
    EXPECT_TRUE(pages.empty());
    // Puts the default entries back, so later tests get the real printer choice.
    BuildPivotFormEntries() = TBuildPivotFormEntries{};
}

} // namespace
} // namespace tavlo::testing
