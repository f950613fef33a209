#include "reports/pivot/pivot_chart_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlo {
namespace {

TEST(ShortenPivotLabel, KeepsTheFirstAndLastPlaceAroundDots)
{
    const struct {
        std::string text, shortened;
    } cases[] = {
        {"Berlin-Charlottenburg/Potsdam/Frankfurt am Main", "Berlin-Charlot ... kfurt am Main"},
        {std::string(40, 'x'), std::string(27, 'x') + " ... "},
        // A final "/" adds no empty part.
        {std::string(30, 'a') + "/" + std::string(10, 'b') + "/", std::string(17, 'a') + " ... " + std::string(10, 'b')},
        {std::string(35, 'a') + "/", std::string(27, 'a') + " ... "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortenPivotLabel(c.text), c.shortened) << c.text;
        EXPECT_LE(ShortenPivotLabel(c.text).size(), 32u);
    }
}

// A pivot-like table: label row 0, headers in row 1 ("1850", "1851", ...),
// rows named R2, R3, ..., a total column and a total row, every count 1.
void FillTable(TStringGrid& t, int32_t dataCols, int32_t dataRows)
{
    t.SetColCount(dataCols + 2);
    t.SetRowCount(dataRows + 3);
    t.SetCell(1, 0, "Geburtsjahr");
    for (int32_t c = 1; c <= dataCols; ++c)
        t.SetCell(c, 1, std::to_string(1849 + c));
    for (int32_t r = 2; r < dataRows + 2; ++r) {
        t.SetCell(0, r, "R" + std::to_string(r));
        for (int32_t c = 1; c <= dataCols; ++c)
            t.SetCell(c, r, "1");
        t.SetCell(dataCols + 1, r, std::to_string(dataCols));
    }
}

TEST(ReducePivotChartTable, MergesColumnPairsUntilSixtyFourAreLeft)
{
    const struct {
        int32_t dataCols;
        int32_t cols;   // before the closing empty column
        const char* firstLabel;
        const char* count; // of a merged cell
    } cases[] = {
        {70, 36, "1850/1851", "2"},
        {200, 51, "1850/1851/1852/1853", "4"},
        {63, 64, "1850", "1"},
        {64, 33, "1850/1851", "2"},
    };
    for (const auto& c : cases) {
        TStringGrid t;
        FillTable(t, c.dataCols, 3);
        ReducePivotChartTable(t);
        EXPECT_EQ(t.ColCount(), c.cols + 1) << c.dataCols;
        EXPECT_EQ(t.Cells(1, 1), c.firstLabel) << c.dataCols;
        EXPECT_EQ(t.Cells(1, 2), c.count) << c.dataCols;
        EXPECT_EQ(t.Cells(t.ColCount() - 1, 2), "") << c.dataCols;
        // The total row is gone: three data rows and the closing empty row.
        EXPECT_EQ(t.RowCount(), 6) << c.dataCols;
    }
}

TEST(ReducePivotChartTable, MergesRowPairsAndCountsOddCellsAsTheyStand)
{
    TStringGrid t;
    FillTable(t, 2, 38);
    t.SetCell(1, 4, "");  // empty counts 0
    t.SetCell(2, 6, "x"); // no whole number: the merged cell keeps its text
    ReducePivotChartTable(t);
    // Rows 0 and 1, 19 merged rows, the closing empty row.
    EXPECT_EQ(t.RowCount(), 22);
    EXPECT_EQ(t.Cells(0, 2), "R2/R3");
    EXPECT_EQ(t.Cells(0, 20), "R38/R39");
    EXPECT_EQ(t.Cells(1, 2), "2");
    EXPECT_EQ(t.Cells(1, 3), "1");
    EXPECT_EQ(t.Cells(2, 4), "1");
    EXPECT_EQ(t.Cells(0, 21), "");
    EXPECT_EQ(t.ColCount(), 4);
}

// Two row criteria: the table as the pivot window lays it out (row headers
// in columns 0 and 1, a "Summe" row after each outer group, the group totals
// before the row totals); the chart gets one label column and the data.
TEST(KeepPivotChartColumns, OnlyTheDataColumnsFollowTheJoinedRowLabel)
{
    const std::vector<std::vector<std::string>> pivot = {
        {"", "", "Geburtsjahr", "", "", "Gesamt Nachname", "Gesamt Vorname"},
        {"Nachname", "Vorname", "1850", "1851", "1852", "", ""},
        {"Meier", "Anna", "1", "", "2", "3", "3"},
        {"", "Hans", "", "1", "", "", "1"},
        {"Summe Geburtsjahr", "", "1", "1", "2", "", ""},
        {"Schulz", "Eva", "", "", "4", "4", "4"},
        {"Summe Geburtsjahr", "", "", "", "4", "", ""},
        {"Gesamt Geburtsjahr", "", "1", "1", "6", "", "8"},
    };
    TStringGrid t;
    t.SetColCount(7);
    t.SetRowCount(static_cast<int32_t>(pivot.size()));
    for (std::size_t r = 0; r < pivot.size(); ++r)
        for (std::size_t c = 0; c < pivot[r].size(); ++c)
            t.SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r), pivot[r][c]);
    KeepPivotChartColumns(t, 2);
    const std::vector<std::vector<std::string>> expected = {
        {"", "Geburtsjahr", "", "", "Gesamt Vorname"},
        {"Nachname/Vorname", "1850", "1851", "1852", ""},
        {"Meier/Anna", "1", "", "2", "3"},
        {"Meier/Hans", "", "1", "", "1"},
        {"Summe Geburtsjahr", "1", "1", "2", ""},
        {"Schulz/Eva", "", "", "4", "4"},
        {"Summe Geburtsjahr", "", "", "4", ""},
        {"Gesamt Geburtsjahr", "1", "1", "6", "8"},
    };
    ASSERT_EQ(t.ColCount(), 5);
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (std::size_t c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(t.Cells(static_cast<int32_t>(c), static_cast<int32_t>(r)), expected[r][c]) << r << "," << c;

    // One row criterion: nothing to do.
    TStringGrid one;
    FillTable(one, 3, 2);
    const std::string before = one.Cells(1, 1);
    KeepPivotChartColumns(one, 1);
    EXPECT_EQ(one.ColCount(), 5);
    EXPECT_EQ(one.Cells(1, 1), before);
}

} // namespace
} // namespace tavlo
