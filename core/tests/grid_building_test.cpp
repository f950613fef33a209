/*
 * Tests TStringGrid, a sparse grid model that stores only the filled cells of each row, and the
 * helpers that rebuild, copy, append and save grids. Several helpers take a unique_ptr and put a
 * new grid in its place, and the old grid tells its listeners it was destroyed. Cell objects are
 * records or markers shared by reference between grids, so a copy or a value held elsewhere
 * outlives a freed or replaced grid. FillGrid and GridTexts from the test helpers set and read
 * whole text tables, optionally with fixed counts.
 */
#include "core/grid_building.h"

#include "core/file_io.h"
#include "grid_test_helpers.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

// Builds a record whose first partner is id; tests read it back through Rec()->FirstPartnerID.
TGridCellObject Rec(int32_t id)
{
    return TGridCellObject::Record({id, id, 0, -1});
}

TEST(StringGrid, CellsOutsideReadEmptyAndWritesThrow)
{
    TStringGrid g;
    // A default grid has 5 columns, 5 rows and one fixed row.
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.FixedRows(), 1);
    FillGrid(g, {{"a", "b"}});
    // After FillGrid the grid is 2 by 1. Reads outside it, even at negative indexes, give an empty
    // text or a null object; writes outside throw std::out_of_range.
    EXPECT_EQ(g.Cells(2, 0), "");
    EXPECT_EQ(g.Cells(0, -1), "");
    EXPECT_FALSE(g.Objects(9, 9));
    EXPECT_THROW(g.SetCell(2, 0, "x"), std::out_of_range);
    EXPECT_THROW(g.SetObject(0, 1, Rec(1)), std::out_of_range);
    // Fixed counts follow a shrinking grid.
    g.SetFixedCols(2);
    // Cutting the columns below the fixed count lowers the fixed count with them, here from 2 to
    // 1.
    g.SetColCount(1);
    EXPECT_EQ(g.FixedCols(), 1);
}

TEST(StringGrid, AWideSparseTableStoresOnlyItsFilledCells)
{
    // 40,000 x 40,000 cells would not fit in memory as a dense table.
    TStringGrid g;
    g.SetColCount(40000);
    g.SetRowCount(40000);
    g.SetCell(39999, 7, "z");
    g.SetCell(3, 7, "a");
    g.SetObject(10, 7, TGridCellObject::Marker(2));
    g.SetCell(5, 39999, "unten");
    // Row 7 stores three cells sorted by column: 3, 10 (object only) and 39999.
    ASSERT_EQ(g.StoredCells(7).size(), 3u);
    EXPECT_EQ(g.StoredCells(7)[0].Col, 3);
    EXPECT_EQ(g.StoredCells(7)[2].Col, 39999);
    EXPECT_EQ(g.Cells(39999, 7), "z");
    EXPECT_EQ(g.Cells(4, 7), "");
    EXPECT_EQ(g.Objects(10, 7).MarkerValue(), 2);
    // Emptied cells are no longer stored; a cell keeps its object without a text.
    g.SetCell(3, 7, "");
    g.SetCell(10, 7, "x");
    g.SetCell(10, 7, "");
    ASSERT_EQ(g.StoredCells(7).size(), 2u);
    EXPECT_EQ(g.Objects(10, 7).MarkerValue(), 2);
    g.SetObject(10, 7, {});
    EXPECT_EQ(g.StoredCells(7).size(), 1u);
    // Rows move with their cells; shrinking drops what falls outside.
    g.ReorderRows(6, {7, 6});
    EXPECT_EQ(g.Cells(39999, 6), "z");
    EXPECT_TRUE(g.StoredCells(7).empty());
    // AssignRow copies, so row 39999 keeps its cell as well.
    g.AssignRow(0, g, 39999);
    EXPECT_EQ(g.Cells(5, 0), "unten");
    // Cutting to 6 columns drops row 6's cell at column 39999 but keeps column 5 in row 39999.
    g.SetColCount(6);
    EXPECT_TRUE(g.StoredCells(6).empty());
    EXPECT_EQ(g.Cells(5, 39999), "unten");
    // Cutting to 10 rows discards row 39999's cells.
    g.SetRowCount(10);
    EXPECT_TRUE(g.StoredCells(39999).empty());
    g.ClearCells();
    EXPECT_EQ(g.Cells(5, 0), "");
}

TEST(StringGrid, ListenersHearOncePerUpdateAndOfTheEnd)
{
    int changes = 0;
    int destroyed = 0;
    {
        TStringGrid g;
        // Destroyed is counted apart from ordinary changes.
        g.AddChangeListener([&](TStringGrid&, TModelChange c) { c == TModelChange::Destroyed ? ++destroyed : ++changes; });
        // Inside BeginUpdate and EndUpdate the five writes give one notification, sent at
        // EndUpdate; outside an update each write notifies at once.
        g.BeginUpdate();
        for (int r = 0; r < 5; ++r)
            g.SetCell(0, r, "x");
        EXPECT_EQ(changes, 0);
        g.EndUpdate();
        EXPECT_EQ(changes, 1);
        g.SetCell(1, 1, "y");
        EXPECT_EQ(changes, 2);
    }
    // Leaving the scope destroys the grid, which sends Destroyed exactly once.
    EXPECT_EQ(destroyed, 1);
}

TEST(FreeGridCellRecords, DropsObjectsKeepsTextsAndSharedRecordsLiveOn)
{
    TStringGrid a, b;
    FillGrid(a, {{"x", "y"}});
    a.SetObject(0, 0, Rec(7));
    a.SetObject(1, 0, TGridCellObject::Marker(-1));
    // CopyGridCells shares objects, so both grids point to the same record.
    CopyGridCells(a, b);
    EXPECT_EQ(a.Objects(0, 0), b.Objects(0, 0)); // the same record, shared
    // Only a's references go, markers included; its texts stay, and b still holds the record.
    FreeGridCellRecords(a);
    EXPECT_FALSE(a.Objects(0, 0));
    EXPECT_FALSE(a.Objects(1, 0));
    EXPECT_EQ(a.Cells(1, 0), "y");
    ASSERT_NE(b.Objects(0, 0).Rec(), nullptr);
    EXPECT_EQ(b.Objects(0, 0).Rec()->FirstPartnerID, 7);
}

TEST(RenewGridEmpty, CarriesTheLookSettingsOfEachKind)
{
    // Builds a 3 by 3 grid with two fixed rows, one fixed column and a record, plus look, hint and
    // event settings.
    auto make = [] {
        auto g = std::make_unique<TStringGrid>();
        FillGrid(*g, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}, 2, 1);
        g->SetObject(0, 0, Rec(1));
        g->Color = 0x123456;
        g->Font.Height = -13;
        g->SetDefaultColWidth(22);
        g->Options = goRangeSelect | goColSizing;
        g->Hint = "Tipp";
        g->ShowHint = true;
        g->OnDblClick = [](TStringGrid&) {};
        g->OnMouseDown = [](TStringGrid&, TMouseButton, TShiftState, int32_t, int32_t) {};
        return g;
    };
    struct TCase {
        const char* what;
        void (*op)(std::unique_ptr<TStringGrid>&);
        bool fixed, hintAndMouse, objectsDropped;
    } cases[] = {
        {"renew", RenewGridEmpty, true, true, true},
        {"like", CreateGridLike, false, false, false},
    };
    for (const auto& c : cases) {
        auto g = make();
        // A copy of the object held outside the grid, checked at the end to outlive the replaced
        // grid.
        TGridCellObject held = g->Objects(0, 0);
        bool oldGone = false;
        g->AddChangeListener([&](TStringGrid&, TModelChange c) { oldGone = oldGone || c == TModelChange::Destroyed; });
        // Either operation must replace the grid, so the old one reports Destroyed. The new grid
        // is 2 by 2 and empty but keeps the colour, font, column width, options and double-click
        // handler.
        c.op(g);
        EXPECT_TRUE(oldGone) << c.what;
        EXPECT_NE(g.get(), nullptr) << c.what;
        EXPECT_EQ(g->RowCount(), 2) << c.what;
        EXPECT_EQ(g->ColCount(), 2) << c.what;
        EXPECT_EQ(g->Cells(0, 0), "") << c.what;
        EXPECT_EQ(g->Color, 0x123456u) << c.what;
        EXPECT_EQ(g->Font.Height, -13) << c.what;
        EXPECT_EQ(g->DefaultColWidth(), 22) << c.what;
        EXPECT_EQ(g->Options, goRangeSelect | goColSizing) << c.what;
        EXPECT_TRUE(g->OnDblClick) << c.what;
        // RenewGridEmpty keeps the fixed-row count of 2, the hint and the mouse-down handler.
        // CreateGridLike keeps none of them and starts with one fixed row.
        EXPECT_EQ(g->FixedRows(), c.fixed ? 2 : 1) << c.what; // 1: a new grid's own
        EXPECT_EQ(g->Hint, c.hintAndMouse ? "Tipp" : "") << c.what;
        EXPECT_EQ(static_cast<bool>(g->OnMouseDown), c.hintAndMouse) << c.what;
        // A reference kept elsewhere outlives the old grid.
        EXPECT_EQ(held.Rec()->FirstPartnerID, 1) << c.what;
    }
}

TEST(RebuildGridWithBlankRows, InsertsMarkedBlankRowsBeforeFlaggedRows)
{
    auto g = std::make_unique<TStringGrid>();
    FillGrid(*g, {{"a", "b"}, {"c", "d"}, {"e", "f"}}, 1, 1);
    g->SetObject(1, 1, Rec(5));
    // One flag per row: a blank row goes in before each flagged row, with BlankRowMarker in column
    // 0. Other objects move with their rows, so the record goes from row 1 to row 2.
    RebuildGridWithBlankRows(g, {false, true, false});
    EXPECT_EQ(GridTexts(*g), (TGridRows{{"a", "b"}, {"", ""}, {"c", "d"}, {"e", "f"}}));
    EXPECT_EQ(g->Objects(0, 1).MarkerValue(), BlankRowMarker);
    EXPECT_TRUE(g->Objects(0, 1).IsMarker());
    EXPECT_FALSE(g->Objects(1, 1));
    EXPECT_EQ(g->Objects(1, 2).Rec()->FirstPartnerID, 5);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g->FixedCols(), 1);

    // A flag list shorter than the grid: the missing flags are false.
    RebuildGridWithBlankRows(g, {true});
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->Objects(0, 0).MarkerValue(), BlankRowMarker);
    EXPECT_EQ(g->Cells(0, 1), "a");
}

TEST(RebuildGridWithBlankRowAt, OneBlankRowThenRowZeroTakesTheOldObjects)
{
    auto g = std::make_unique<TStringGrid>();
    FillGrid(*g, {{"a", "b"}, {"c", "d"}});
    g->SetObject(1, 0, TGridCellObject::Marker(3));
    // One blank row goes in at index 1, and the later rows move down.
    RebuildGridWithBlankRowAt(g, 1);
    EXPECT_EQ(GridTexts(*g), (TGridRows{{"a", "b"}, {"", ""}, {"c", "d"}}));
    EXPECT_EQ(g->Objects(0, 1).MarkerValue(), BlankRowMarker);
    EXPECT_EQ(g->Objects(1, 0).MarkerValue(), 3);

    RebuildGridWithBlankRowAt(g, 0);
    EXPECT_EQ(g->Cells(0, 1), "a");
    // Row 0 is the blank row, but takes the old row 0's objects.
    EXPECT_FALSE(g->Objects(0, 0));
    EXPECT_EQ(g->Objects(1, 0).MarkerValue(), 3);

    // An index past the last row leaves the grid at its 4 rows.
    RebuildGridWithBlankRowAt(g, 99); // outside: nothing inserted
    EXPECT_EQ(g->RowCount(), 4);
}

TEST(CreateGridFromCells, KeepsFlaggedTextsCountsStepsDropsObjects)
{
    auto g = std::make_unique<TStringGrid>();
    FillGrid(*g, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}, 1, 1);
    g->SetObject(0, 0, Rec(1));
    // The global WorkStepCounter rises with each callback step, here 3 for the 3 by 3 grid, so it
    // goes from 10 to 13.
    WorkStepCounter = 10;
    int steps = 0;
    // The first flag list selects rows and the second selects columns; objects are dropped and the
    // fixed-row count stays 1.
    CreateGridFromCells(g, {true, false, true}, {true, false, true}, [&] { ++steps; });
    EXPECT_EQ(GridTexts(*g), (TGridRows{{"a", "c"}, {"g", "i"}}));
    EXPECT_FALSE(g->Objects(0, 0));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(WorkStepCounter, 13);
    EXPECT_EQ(g->FixedRows(), 1);
    // Missing column flags: those columns go.
    CreateGridFromCells(g, {true, true}, {true}, nullptr);
    EXPECT_EQ(GridTexts(*g), (TGridRows{{"a"}, {"g"}}));
}

TEST(CopyGridCells, TakesSizeTextsAndSharedObjectsKeepsFixedCounts)
{
    TStringGrid src, dst;
    FillGrid(src, {{"a", "b", "c"}, {"d", "e", "f"}});
    src.SetObject(2, 1, Rec(9));
    FillGrid(dst, {{"x"}, {"y"}, {"z"}, {"w"}}, 1, 1);
    // The destination takes the source's size, texts and shared objects but keeps its own
    // fixed-row count.
    CopyGridCells(src, dst);
    EXPECT_EQ(GridTexts(dst), GridTexts(src));
    EXPECT_EQ(dst.Objects(2, 1), src.Objects(2, 1));
    EXPECT_EQ(dst.FixedRows(), 1);
}

TEST(AppendGrid, OntoAFreshOneByOneGridGivesAnExactCopy)
{
    TStringGrid src, dst;
    FillGrid(src, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    src.SetObject(1, 2, Rec(4));
    FillGrid(dst, {{""}});
    // A 1 by 1 grid with an empty cell counts as fresh: it takes the source's size instead of
    // adding columns.
    AppendGrid(dst, src);
    EXPECT_EQ(GridTexts(dst), GridTexts(src));
    EXPECT_EQ(dst.Objects(1, 2), src.Objects(1, 2));
}

TEST(AppendGrid, BottomAlignsTheShorterGrid)
{
    // 5-row source onto a 3-row destination: the destination's rows move down.
    TStringGrid src, dst;
    FillGrid(src, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    FillGrid(dst, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    dst.SetObject(0, 0, Rec(1));
    // The source's columns go to the right of the destination's. The 3-row destination grows to 5
    // and its rows move down 2, objects included, so the record goes from row 0 to row 2.
    AppendGrid(dst, src);
    EXPECT_EQ(GridTexts(dst),
              (TGridRows{{"", "", "1"}, {"", "", "2"}, {"a", "b", "3"}, {"c", "d", "4"}, {"e", "f", "5"}}));
    EXPECT_FALSE(dst.Objects(0, 0));
    EXPECT_EQ(dst.Objects(0, 2).Rec()->FirstPartnerID, 1);

    // The other way round the source grows and moves down.
    TStringGrid src2, dst2;
    FillGrid(src2, {{"1"}});
    FillGrid(dst2, {{"a"}, {"b"}, {"c"}});
    // Here the 1-row source grows to 3 rows, and its row moves to the bottom.
    AppendGrid(dst2, src2);
    EXPECT_EQ(GridTexts(dst2), (TGridRows{{"a", ""}, {"b", ""}, {"c", "1"}}));
}

TEST(SaveGridAsTextFile, WritesTabsAndCrLfIntoNewFolders)
{
    TempFolder tmp;
    TStringGrid g;
    FillGrid(g, {{"a", "b", "c"}, {"d", "e", "f"}});
    const std::string file = tmp.Path() + "neu/tiefer/liste.txt";
    // Returns 0 on success and creates any missing folders on the path. Cells are separated by
    // tabs and each row ends in CRLF.
    ASSERT_EQ(SaveGridAsTextFile(g, file), 0);
    std::string data;
    ASSERT_TRUE(ReadWholeFile(file, data));
    EXPECT_EQ(data, "a\tb\tc\r\nd\te\tf\r\n");

    // Empty cells still write their tab, so an all-empty row becomes one tab and CRLF.
    FillGrid(g, {{"Müller", ""}, {"", ""}});
    ASSERT_EQ(SaveGridAsTextFile(g, file), 0);
    ASSERT_TRUE(ReadWholeFile(file, data));
    EXPECT_EQ(data, "M\xC3\xBCller\t\r\n\t\r\n"); // no byte order mark
}

TEST(SaveGridAsTextFile, FailedWriteKeepsTheOldFileAndGivesMinusOne)
{
    TempFolder tmp;
    const std::string file = tmp.File("liste.txt");
    TStringGrid g;
    FillGrid(g, {{"alt"}});
    ASSERT_EQ(SaveGridAsTextFile(g, file), 0);
    // The hook returning false makes the write fail: the save gives -1 and the earlier content
    // stays.
    SetWriteFaultHook([](const std::string&) { return false; });
    FillGrid(g, {{"neu"}});
    EXPECT_EQ(SaveGridAsTextFile(g, file), -1);
    SetWriteFaultHook(nullptr);
    std::string data;
    ASSERT_TRUE(ReadWholeFile(file, data));
    EXPECT_EQ(data, "alt\r\n");
    // An empty path also gives -1.
    EXPECT_EQ(SaveGridAsTextFile(g, ""), -1);
    // A folder that cannot be made: a file stands in its place.
    EXPECT_EQ(SaveGridAsTextFile(g, file + "/unter/x.txt"), -1);
}

TEST(PosFrom, CountsFromTheStartPosition)
{
    struct {
        const char* sub;
        const char* text;
        int32_t start;
        int32_t expected;
    } cases[] = {
        {"b", "abcb", 3, 2}, {"b", "abcb", 5, 0}, {"b", "abcb", 1, 2}, {"b", "abcb", 0, 2},
        {"cb", "abcb", 3, 1}, {"x", "abcb", 1, 0}, {"", "abcb", 1, 0}, {"b", "", 1, 0},
    };
    // The result is 1-based and counted from start. From 3, the "b" at text position 4 gives 2,
    // and "cb" at 3 gives 1. Start 0 acts like 1. A start past the end, an empty sub or an empty
    // text gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(PosFrom(c.sub, c.text, c.start), c.expected) << c.sub << " in " << c.text << " from " << c.start;
}

} // namespace
} // namespace tavlo
