// The persons list's commands without the window: find, the copy text and
// the summary per surname and birth place.
#include "views/lists/person_list_commands.h"

#include "views/lists/person_list_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

// Sizes the grid from the table and writes each cell with column first and row second, as SetCell
// expects; the column count comes from rows[0], so the table must not be empty.
void Fill(TStringGrid& g, const std::vector<std::vector<std::string>>& rows)
{
    g.SetRowCount(static_cast<int32_t>(rows.size()));
    g.SetColCount(static_cast<int32_t>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r), rows[r][c]);
}

// CellMatches treats only spaces and the cell's ends as word bounds: "Annaberg" matches "Anna"
// only without WholeWord, and "Anna-Maria" fails it. Without MatchCase, "ANNA" matches "anna" and
// the umlaut "Ö" matches "ö".
TEST(ListFind, WholeWordAndCaseRules)
{
    struct Case {
        const char* Cell;
        const char* Text;
        bool MatchCase, WholeWord, Expected;
    } cases[] = {
        {"Anna Maria", "Anna", false, true, true},   {"Maria Anna", "Anna", false, true, true},
        {"Eva Anna Bach", "Anna", false, true, true}, {"Anna", "Anna", false, true, true},
        {"Annaberg", "Anna", false, true, false},     {"Annaberg", "Anna", false, false, true},
        {"Marianna", "anna", false, true, false},     {"ANNA", "anna", false, false, true},
        {"ANNA", "anna", true, false, false},         {"Ännchen Ö", "ö", false, true, true},
        {"Anna-Maria", "Anna", false, true, false},   {"", "Anna", false, false, false},
    };
    // The streamed text names the failing case, since the loop runs all twelve under one test.
    for (const Case& c : cases)
        EXPECT_EQ(CellMatches(c.Cell, c.Text, c.MatchCase, c.WholeWord), c.Expected)
            << c.Cell << " / " << c.Text << " case " << c.MatchCase << " word " << c.WholeWord;
}

// Row 0 is the header, and its "Anna" must never be found. The only data hit for "anna" is column
// 1 of row 2, so every step ends there. A start column of -1 makes column 0 of the start row the
// first cell searched.
TEST(ListFind, StartsAfterTheLastHitWrapsPastTheEndAndSkipsTheHeader)
{
    TStringGrid g;
    Fill(g, {{"Anna", "Name"}, {"Meier", "x"}, {"y", "Anna"}, {"z", "w"}});
    struct Step {
        int32_t FromRow, FromCol;
        bool Hit;
        int32_t Row, Col;
    } steps[] = {
        {1, 0, true, 2, 1},  // the cell right after the start
        {2, 1, true, 2, 1},  // the only match, found again after wrapping
        {3, 1, true, 2, 1},  // from the last cell past the end to row 1
        {1, -1, true, 2, 1}, // the very start of the list
    };
    for (const Step& s : steps) {
        // FindNextCell takes row and col as in-out values and moves them only on a hit.
        int32_t row = s.FromRow, col = s.FromCol;
        EXPECT_EQ(FindNextCell(g, "anna", false, false, row, col), s.Hit);
        EXPECT_EQ(row, s.Row);
        EXPECT_EQ(col, s.Col);
    }
    // The header alone holds "Name": never a hit; a miss keeps the start.
    int32_t row = 1, col = 0;
    EXPECT_FALSE(FindNextCell(g, "Name", false, false, row, col));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 0);
    // A header-only list has nothing to search.
    g.SetRowCount(1);
    // With only the header left there are no data rows, so even a text present in the header
    // misses.
    EXPECT_FALSE(FindNextCell(g, "Anna", false, false, row, col));
}

// The header row is copied too; cells are joined by a tab, rows by CR LF, with nothing after the
// last row. An empty cell still leaves its tab.
TEST(ListCopy, TabsBetweenCellsAndCrLfBetweenRowsOnly)
{
    TStringGrid g;
    Fill(g, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    EXPECT_EQ(GridAsTabText(g), "a\tb\r\nc\td\r\ne\tf");
    // A second Fill resizes the grid to 2×2, so the third row of the first fill is gone.
    Fill(g, {{"", "b"}, {"c", ""}});
    EXPECT_EQ(GridAsTabText(g), "\tb\r\nc\t");
}

// Only the leading four digits of a date in the 4, 6 or 8 digit form are kept; empty or
// non-numeric text gives an empty year.
TEST(ListSummary, YearsOfInternalDates)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"18500403", "1850"}, {"1850", "1850"}, {"185004", "1850"}, {"", ""}, {"nonsense", ""}};
    for (const auto& [date, year] : cases)
        EXPECT_EQ(YearOfInternalDate(date), year) << date;
}

// Persons of a stand-in data space by ID.
struct Persons {
    // Keyed by numeric ID, so adding the same ID again replaces the record.
    std::map<int32_t, TPersRec> ById;
    void Add(int32_t id, const std::string& surname, const std::string& place, const std::string& born,
             const std::string& died)
    {
        TPersRec r;
        r.PersID = std::to_string(id);
        r.Surname = surname;
        r.BirthPlace = place;
        r.BirthDate = born;
        r.DeathDate = died;
        ById[id] = r;
    }
    // The lambda holds this, so the Persons must outlive every use of the reader. An unknown ID
    // answers false.
    std::function<bool(int32_t, TPersRec&)> Reader() const
    {
        return [this](int32_t id, TPersRec& rec) {
            auto it = ById.find(id);
            if (it == ById.end())
                return false;
            rec = it->second;
            return true;
        };
    }
};

// One string per grid row, header row included, with the cells joined by "|".
std::vector<std::string> RowsOf(const TStringGrid& g)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < g.RowCount(); ++r) {
        std::string line;
        for (int32_t c = 0; c < g.ColCount(); ++c)
            line += (c ? "|" : "") + g.Cells(c, r);
        out.push_back(line);
    }
    return out;
}

// "MEIER" of " Ber lin" merges into Meier of Berlin, so surname case and spaces in the place are
// ignored and the first spelling is kept. Its years then widen the run to 1700–1950 and its count
// to 4. A person with only a death date, as Schulz, gives that year as both ends.
TEST(ListSummary, MergesBySurnameAndPlaceAndAddsUpTheRuns)
{
    Persons p;
    p.Add(1, "Meier", "Berlin", "1850", "");
    p.Add(2, "Meier", "Berlin", "1820", "");
    p.Add(3, "Meier", "Berlin", "", "");
    p.Add(4, "Meier", "Köln", "18300101", "1890");
    p.Add(5, "Schulz", "", "", "19010203");
    p.Add(6, "", "Ulm", "1700", "");
    p.Add(7, "MEIER", " Ber lin", "1700", "1950");
    TStringGrid summary;
    std::vector<int32_t> steps;
    ASSERT_TRUE(BuildCompressedSummary({"1", "2", "3", "4", "5", "6", "7"}, p.Reader(),
                                       [&](int32_t i) {
                                           steps.push_back(i);
                                           return true;
                                       },
                                       summary));
    // Row 0 waits for the headers; every person counts once.
    EXPECT_EQ(RowsOf(summary), (std::vector<std::string>{"||||", "|Ulm|1700|1700|1", "Meier|Berlin|1700|1950|4",
                                                          "Meier|Köln|1830|1890|1", "Schulz||1901|1901|1"}));
    // Seven IDs bring only one progress call, with index 0.
    EXPECT_EQ(steps, (std::vector<int32_t>{0}));
}

TEST(ListSummary, ThreeMeiersOfBerlinAndCancel)
{
    Persons p;
    p.Add(1, "Meier", "Berlin", "1850", "");
    p.Add(2, "Meier", "Berlin", "1820", "");
    p.Add(3, "Meier", "Berlin", "", "");
    TStringGrid summary;
    // A null progress callback is accepted.
    ASSERT_TRUE(BuildCompressedSummary({"1", "2", "3"}, p.Reader(), nullptr, summary));
    EXPECT_EQ(RowsOf(summary), (std::vector<std::string>{"||||", "Meier|Berlin|1820|1850|3"}));
    // A callback that answers false cancels the build, and the build returns false.
    EXPECT_FALSE(BuildCompressedSummary({"1", "2", "3"}, p.Reader(), [](int32_t) { return false; }, summary));
    // An empty ID list also gives false.
    EXPECT_FALSE(BuildCompressedSummary({}, p.Reader(), nullptr, summary));
}

// Objects in row 0 are skipped as header and ID 0 counts as blank. The IDs come in row-then-column
// order, each kept only at its first sight, so 12 at (0,1) and 3 at (2,1) remain.
TEST(ListSummary, PersonIDsOnceEachAndNoneOfABlankedCell)
{
    TStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(4);
    g.SetObject(0, 0, TGridCellObject::Make(TPersonCellRec{9}));
    g.SetObject(0, 1, TGridCellObject::Make(TPersonCellRec{12}));
    g.SetObject(2, 1, TGridCellObject::Make(TPersonCellRec{3}));
    g.SetObject(2, 2, TGridCellObject::Make(TPersonCellRec{12}));
    g.SetObject(0, 3, TGridCellObject::Make(TPersonCellRec{0}));
    EXPECT_EQ(SummaryPersonIDs(g), (std::vector<std::string>{"12", "3"}));
}

} // namespace
