/*
 * Tests SortGridRows and TryGridTextToNumber. The sort is checked for ascending and descending
 * order over one or more key columns, and for how each key column's type (number, date or text) is
 * detected. It is also checked for clamping of the row range, rows moving together with their
 * objects, and the optional grouping of exact ties. The literal namespace ports a sort that keeps
 * scratch rows inside the grid and works out the keys at every comparison. The random test
 * requires SortGridRows to leave every grid with the same texts as that port. SortSchema is a
 * global setting, so each test changes it only inside a CoreSettingsGuard scope.
 */
#include "core/grid_sort.h"

#include "core/core_settings.h"
#include "core/gedcom_dates.h"
#include "core/sort_keys.h"
#include "core/utf8.h"
#include "grid_test_helpers.h"
#include "settings_guard.h"

#include <gtest/gtest.h>

#include <random>

namespace tavlo {
namespace {

using TColumn = std::vector<std::string>;

// Builds a one-column grid with each text in its own row, and returns g so that it can be used in
// an expression.
TStringGrid& OneColumnGrid(TStringGrid& g, const TColumn& texts, int32_t fixedRows = 0)
{
    TGridRows rows;
    for (const auto& t : texts)
        rows.push_back({t});
    FillGrid(g, rows, fixedRows);
    return g;
}

struct TSortCase {
    const char* what;
    TColumn column;
    int32_t fromRow;
    int32_t toRow; // -1: the last row
    bool descending;
    bool textOnly;
    int32_t schema;
    TColumn expected;
};

TEST(SortGridRows, OneKeyColumnByDetectedType)
{
    // In the thousands case the point makes "1.000,5" fail as a number, so the column sorts as
    // bytes: '.' before '0' and '0' before '9'. The "1e1x" case fails the same way, so descending
    // text gives "2" > "1e1x" > "10" > "-1". When from is after to, nothing moves. A range of
    // -5..99 is clamped to 0..2.
    const TSortCase cases[] = {
        {"numbers with decimal comma", {"10", "9", "1,5"}, 0, -1, false, false, 2, {"1,5", "9", "10"}},
        {"thousands point makes text", {"100", "9", "1.000,5"}, 0, -1, false, false, 2, {"1.000,5", "100", "9"}},
        {"dates: year, day, month", {"03.1950", "15.02.1950", "1950"}, 0, -1, false, false, 2,
         {"1950", "15.02.1950", "03.1950"}},
        {"text only", {"9", "10", "1"}, 0, -1, false, true, 2, {"1", "10", "9"}},
        {"empty first ascending", {"5", "", "3"}, 0, -1, false, false, 2, {"", "3", "5"}},
        {"empty last descending", {"5", "", "3"}, 0, -1, true, false, 2, {"5", "3", ""}},
        {"descending numbers", {"2", "10", "-1", "1e2"}, 0, -1, true, false, 2, {"1e2", "10", "2", "-1"}},
        {"a text cell makes the column text", {"2", "10", "-1", "1e1x"}, 0, -1, true, false, 2, {"2", "1e1x", "10", "-1"}},
        {"umlauts under schema 1", {"Affe", "Ärger", "Adler"}, 0, -1, false, false, 1, {"Adler", "Ärger", "Affe"}},
        {"case ignored", {"b", "C", "a"}, 0, -1, false, true, 1, {"a", "b", "C"}},
        {"inf and hex are texts", {"inf", "0x10", "2"}, 0, -1, false, false, 2, {"0x10", "2", "inf"}},
        {"one row range", {"b", "a"}, 1, 1, false, false, 2, {"b", "a"}},
        {"from after to", {"b", "a", "c"}, 2, 0, false, false, 2, {"b", "a", "c"}},
        {"range clamped to the grid", {"c", "b", "a"}, -5, 99, false, false, 2, {"a", "b", "c"}},
        {"rows outside the range stay", {"z", "c", "b", "a", "0"}, 1, 3, false, false, 2, {"z", "a", "b", "c", "0"}},
    };
    for (const auto& c : cases) {
        CoreSettingsGuard guard;
        CoreSettings().SortSchema = c.schema;
        TStringGrid g;
        OneColumnGrid(g, c.column);
        // The row count must stay the same, so the sort must not leave any row behind or add one.
        SortGridRows(g, c.fromRow, c.toRow < 0 ? g.RowCount() - 1 : c.toRow, {0}, c.descending, c.textOnly);
        EXPECT_EQ(ColumnTexts(g, 0), c.expected) << c.what;
        EXPECT_EQ(g.RowCount(), static_cast<int32_t>(c.column.size())) << c.what;
    }
}

TEST(SortGridRows, DetectionLooksAtTheWholeGridNotTheRange)
{
    // The text in row 0 lies outside the sorted range and still makes the
    // column a text column: 10 before 9.
    TStringGrid g;
    OneColumnGrid(g, {"x", "9", "10", "1"});
    SortGridRows(g, 1, 3, {0}, false, false);
    EXPECT_EQ(ColumnTexts(g, 0), (TColumn{"x", "1", "10", "9"}));

    // Fixed rows are not looked at: the header stays a number column's row
    // (and, read as 0, sorts first).
    TStringGrid h;
    // fixedRows = 1 keeps "Jahr" out of detection. Since row 0 is also outside the range 1..3, the
    // header stays in place.
    OneColumnGrid(h, {"Jahr", "9", "10", "1"}, 1);
    SortGridRows(h, 1, 3, {0}, false, false);
    EXPECT_EQ(ColumnTexts(h, 0), (TColumn{"Jahr", "1", "9", "10"}));
}

TEST(SortGridRows, EmptyLastRowDoesNotSpoilDetection)
{
    // The last row is completely empty and left out of the detection; the
    // number and the date column are still found (9 before 10, and by date).
    TStringGrid g;
    // The empty row is also a sorted row. Its empty texts come first ascending and last
    // descending.
    FillGrid(g, {{"10", "15.02.1950"}, {"9", "1950"}, {"", ""}});
    SortGridRows(g, 0, 2, {0}, false, false);
    EXPECT_EQ(ColumnTexts(g, 0), (TColumn{"", "9", "10"}));
    SortGridRows(g, 0, 2, {1}, true, false);
    EXPECT_EQ(ColumnTexts(g, 1), (TColumn{"15.02.1950", "1950", ""}));
}

TEST(SortGridRows, RowsMoveWholeWithTheirObjects)
{
    TStringGrid g;
    FillGrid(g, {{"Meier", "3"}, {"Adam", "1"}, {"Meier", "2"}, {"Zott", "0"}});
    // Each record is built from its original row number, so the checks below can tell which row
    // ended up where.
    for (int32_t r = 0; r < 4; ++r)
        g.SetObject(1, r, TGridCellObject::Record({r, r + 10, r + 20, -1}));
    g.SetObject(0, 1, TGridCellObject::Marker(-1));
    // Two keys: the surname, then the number.
    SortGridRows(g, 0, 3, {0, 1}, false, false);
    EXPECT_EQ(GridTexts(g), (TGridRows{{"Adam", "1"}, {"Meier", "2"}, {"Meier", "3"}, {"Zott", "0"}}));
    EXPECT_EQ(g.Objects(1, 0).Rec()->SecondPartnerID, 1);
    EXPECT_EQ(g.Objects(0, 0).MarkerValue(), -1);
    EXPECT_EQ(g.Objects(1, 1).Rec()->FirstPartnerID, 12);
    EXPECT_EQ(g.Objects(1, 2).Rec()->FamID, 20);
    // Zott came from row 3, which never had an object in column 0.
    EXPECT_FALSE(g.Objects(0, 3));
}

TEST(SortGridRows, KeyColumnOutsideTheGridReadsAsEmpty)
{
    TStringGrid g;
    FillGrid(g, {{"b", "2"}, {"a", "1"}});
    // Key column 7 does not exist in this two-column grid, so both rows tie on it and key 1
    // decides: "1" before "2".
    SortGridRows(g, 0, 1, {7, 1}, false, false);
    EXPECT_EQ(ColumnTexts(g, 0), (TColumn{"a", "b"}));
}

TEST(SortGridRows, ExactTiesKeepEachExactValueTogether)
{
    CoreSettingsGuard guard;
    CoreSettings().SortSchema = 0;
    // Without the switch "Meier"/"meier" and "Müller"/"Muller" compare equal
    // on the first key and the second key interleaves them.
    TStringGrid g;
    FillGrid(g, {{"meier", "1"}, {"Meier", "2"}, {"Muller", "1"}, {"meier", "3"}, {"Müller", "0"},
                 {"Meier", "0"}, {"Adam", "5"}});
    // The last argument turns on exact ties. Rows whose first keys only compare equal are kept
    // together by their exact text, and the second key orders rows only within each exact text.
    SortGridRows(g, 0, 6, {0, 1}, false, false, true);
    EXPECT_EQ(GridTexts(g), (TGridRows{{"Adam", "5"}, {"Meier", "0"}, {"Meier", "2"}, {"meier", "1"},
                                       {"meier", "3"}, {"Muller", "1"}, {"Müller", "0"}}));
    // Off, the second key decides among the equal first keys.
    SortGridRows(g, 0, 6, {0, 1}, false, false);
    // Without the switch, Meier/meier compare equal on the first key and sort by the second key
    // alone, giving 0,1,2,3; Muller/Müller give 0,1.
    EXPECT_EQ(ColumnTexts(g, 1), (TColumn{"5", "0", "1", "2", "3", "0", "1"}));
}

TEST(SortGridRows, LargeSortKeepsEveryRowOnce)
{
    // Many equal keys make every partition step swap; no row may be lost
    // or doubled on the way.
    TStringGrid g;
    TColumn col;
    // Every seventh row is "gleich". The other rows hold i % 1000 as text, so many keys repeat.
    for (int i = 0; i < 50000; ++i)
        col.push_back(i % 7 == 0 ? "gleich" : std::to_string(i % 1000));
    OneColumnGrid(g, col);
    for (int32_t r = 0; r < g.RowCount(); ++r)
        g.SetObject(0, r, TGridCellObject::Marker(r));
    SortGridRows(g, 0, g.RowCount() - 1, {0}, false, false);
    ASSERT_EQ(g.RowCount(), 50000);
    std::vector<bool> seen(50000, false);
    for (int32_t r = 0; r < g.RowCount(); ++r) {
        const int32_t id = g.Objects(0, r).MarkerValue();
        ASSERT_FALSE(seen[static_cast<std::size_t>(id)]);
        seen[static_cast<std::size_t>(id)] = true;
        EXPECT_EQ(g.Cells(0, r), col[static_cast<std::size_t>(id)]);
        // "gleich" makes the column a text column; digits sort before letters.
        if (r > 0) {
            EXPECT_LE(g.Cells(0, r - 1), g.Cells(0, r)) << r;
        }
    }
}

TEST(TryGridTextToNumber, AcceptsPlainDecimalNumbersOnly)
{
    // The comma is rejected here. Callers such as literal::IsNumber's users replace it with a
    // point first. Blanks around the number are accepted.
    const std::pair<const char*, bool> cases[] = {
        {"12", true}, {" -1.5 ", true}, {"+3", true}, {".5", true}, {"5.", true}, {"1e5", true},
        {"2.5E-3", true}, {"", false}, {" ", false}, {"1.000.5", false}, {"1e", false}, {"inf", false},
        {"nan", false}, {"0x1A", false}, {"1,5", false}, {"--1", false}, {"12a", false}, {".", false},
    };
    for (const auto& [text, ok] : cases) {
        double v = 0;
        EXPECT_EQ(TryGridTextToNumber(text, v), ok) << text;
    }
    double v = 0;
    ASSERT_TRUE(TryGridTextToNumber(" -1.5 ", v));
    EXPECT_DOUBLE_EQ(v, -1.5);
}

// ---- A literal port of the routine as first written: scratch rows in the grid,
// keys worked out at every comparison, recursion into both parts. ----

namespace literal {

bool IsNumber(const std::string& t, double& v)
{
    return TryGridTextToNumber(t, v);
}
// Any exception from LooseDateToDateTime counts as "not a date".
bool IsDate(const std::string& t, double& v)
{
    try {
        v = LooseDateToDateTime(t);
        return true;
    } catch (...) {
        return false;
    }
}
std::string Replace(std::string s, char a, char b)
{
    std::replace(s.begin(), s.end(), a, b);
    return s;
}

// num and date are parallel to keys, one flag per key position. At most one of them is true for a
// key.
struct TState {
    TStringGrid* g;
    std::vector<int32_t> keys;
    std::vector<bool> num, date;
    bool desc;
};

// Works through the keys in order and returns -1, 0 or 1. A key is compared as a number or date
// only when both texts are non-empty, and a text that fails to parse counts as 0. Otherwise the
// texts are compared after umlaut folding and upper-casing, so an empty text sorts before any
// non-empty text.
int CompareRows(TState& s, int32_t ra, int32_t rb)
{
    for (std::size_t k = 0; k < s.keys.size(); ++k) {
        const std::string a = s.g->Cells(s.keys[k], ra);
        const std::string b = s.g->Cells(s.keys[k], rb);
        if (!a.empty() && !b.empty() && (s.num[k] || s.date[k])) {
            double x = 0, y = 0;
            if (s.num[k]) {
                if (!IsNumber(Replace(a, ',', '.'), x))
                    x = 0;
                if (!IsNumber(Replace(b, ',', '.'), y))
                    y = 0;
            } else {
                if (!IsDate(Replace(a, ',', '.'), x))
                    x = 0;
                if (!IsDate(Replace(b, ',', '.'), y))
                    y = 0;
            }
            if (x < y)
                return -1;
            if (x > y)
                return 1;
            // Equal numbers or dates fall through to the next key instead of ending the
            // comparison.
            continue;
        }
        std::string fa = a, fb = b;
        FoldUmlauts(fa, CoreSettings().SortSchema);
        FoldUmlauts(fb, CoreSettings().SortSchema);
        fa = UpperCase(fa);
        fb = UpperCase(fb);
        if (fa < fb)
            return -1;
        if (fa > fb)
            return 1;
    }
    return 0;
}

// Copies both the text and the object of every column, so a row always moves whole.
void CopyRow(TStringGrid& g, int32_t from, int32_t to)
{
    for (int32_t c = 0; c < g.ColCount(); ++c) {
        g.SetCell(c, to, g.Cells(c, from));
        g.SetObject(c, to, g.Objects(c, from));
    }
}

// Performs a Hoare partition of rows lo..hi, then recurses into both parts. It depends on Sort
// having appended two scratch rows.
void QSort(TState& s, int32_t lo, int32_t hi)
{
    TStringGrid& g = *s.g;
    // The last row holds the pivot and the one before it is the buffer for swaps.
    const int32_t pivotRow = g.RowCount() - 1, swapRow = g.RowCount() - 2;
    int32_t i = lo, j = hi;
    // The middle row is copied out, so the pivot value stays fixed while the swaps move rows
    // around it.
    CopyRow(g, (lo + hi) / 2, pivotRow);
    do {
        if (!s.desc) {
            while (CompareRows(s, i, pivotRow) < 0)
                ++i;
            while (CompareRows(s, pivotRow, j) < 0)
                --j;
        } else {
            // Descending order flips both scans, so that larger rows move to the front.
            while (CompareRows(s, i, pivotRow) > 0)
                ++i;
            while (CompareRows(s, pivotRow, j) > 0)
                --j;
        }
        if (i <= j) {
            // When i == j there is nothing to swap, but both indices still advance so that the
            // loop ends.
            if (i != j) {
                CopyRow(g, i, swapRow);
                CopyRow(g, j, i);
                CopyRow(g, swapRow, j);
            }
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j)
        QSort(s, lo, j);
    if (i < hi)
        QSort(s, i, hi);
}

// Detection only runs when textOnly is false. It reads every non-fixed row of the grid rather than
// just the range, and skips the last row when all of its cells are empty.
void Sort(TStringGrid& g, int32_t from, int32_t to, const std::vector<int32_t>& keys, bool desc, bool textOnly)
{
    TState s{&g, keys, std::vector<bool>(keys.size()), std::vector<bool>(keys.size()), desc};
    if (!textOnly) {
        int32_t last = g.RowCount() - 1;
        bool empty = true;
        for (int32_t c = 0; c < g.ColCount(); ++c)
            empty = empty && g.Cells(c, last).empty();
        if (empty)
            --last;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            bool num = true, date = true;
            double v;
            for (int32_t r = g.FixedRows(); r <= last; ++r) {
                const std::string t = g.Cells(keys[k], r);
                // A key is a number key only if every non-empty text parses after commas become
                // points. A column whose cells are all empty therefore counts as numeric.
                if (!t.empty() && !IsNumber(Replace(t, ',', '.'), v))
                    num = false;
            }
            if (!num)
                for (int32_t r = g.FixedRows(); r <= last; ++r) {
                    const std::string t = g.Cells(keys[k], r);
                    // The date check runs only when the number check failed, and here commas
                    // become blanks.
                    if (!t.empty() && !IsDate(Replace(t, ',', ' '), v))
                        date = false;
                }
            s.num[k] = num;
            s.date[k] = !num && date;
        }
    }
    // Adds the two scratch rows. The call after the sort removes them, so the row count is
    // unchanged.
    g.SetRowCount(g.RowCount() + 2);
    // Unlike SortGridRows this does not clamp the range, so the random test only draws from and to
    // inside the grid.
    if (from < to)
        QSort(s, from, to);
    g.SetRowCount(g.RowCount() - 2);
}

} // namespace literal

TEST(SortGridRows, SameRowOrderAsTheLiteralRoutineOnRandomGrids)
{
    CoreSettingsGuard guard;
    // The fixed seed makes every failing round reproducible.
    std::mt19937 rng(4711);
    const std::vector<std::string> words = {"Meier", "meier", "Müller", "Mueller", "Ärger", "Adler", "Affe",
                                            "Zott", "ß", "Strauß", "", "", "10", "9"};
    const std::vector<std::string> numbers = {"1", "1,5", "10", "-2", "3.25", "", "1e2", "007", "9"};
    const std::vector<std::string> dates = {"1950", "03.1950", "15.02.1950", "01.01.1900", "", "12.1899",
                                            "31.12.1950", "1850"};
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    for (int round = 0; round < 300; ++round) {
        CoreSettings().SortSchema = static_cast<int32_t>(rng() % 4);
        const int32_t rows = 1 + static_cast<int32_t>(rng() % 40);
        TGridRows data;
        for (int32_t r = 0; r < rows; ++r) {
            // Column 3 holds the row index and is never a key, because keys are drawn from 0..2.
            // Rows that tie on their keys therefore still differ in text, so a different order of
            // ties fails the comparison.
            std::vector<std::string> row = {pick(words), pick(numbers), pick(dates), std::to_string(r)};
            // Now and then a stray text that turns a number or date column into text.
            if (rng() % 60 == 0)
                row[1 + rng() % 2] = std::string(1, 'x');
            data.push_back(row);
        }
        if (rng() % 4 == 0)
            data.push_back({"", "", "", ""}); // an empty last row
        const int32_t fixed = static_cast<int32_t>(rng() % 2);
        TStringGrid a, b;
        FillGrid(a, data, fixed);
        FillGrid(b, data, fixed);
        std::vector<int32_t> keys;
        const int nKeys = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < nKeys; ++k)
            keys.push_back(static_cast<int32_t>(rng() % 3));
        const int32_t n = a.RowCount();
        const int32_t from = static_cast<int32_t>(rng() % n);
        // to may be drawn below from, which exercises the case where nothing is sorted.
        const int32_t to = rng() % 3 == 0 ? n - 1 : static_cast<int32_t>(rng() % n);
        const bool desc = rng() % 2;
        const bool textOnly = rng() % 5 == 0;
        SortGridRows(a, from, to, keys, desc, textOnly);
        literal::Sort(b, from, to, keys, desc, textOnly);
        ASSERT_EQ(GridTexts(a), GridTexts(b)) << "round " << round;
    }
}

} // namespace
} // namespace tavlo
