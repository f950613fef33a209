// Moving a column of a string grid: texts, objects and widths move together.
#include "core/string_grid.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

TEST(StringGridMoveColumn, CellsObjectsAndWidthsMoveTogether)
{
    struct Case {
        int32_t From, To;
        std::string Order;
    } cases[] = {{0, 3, "BCDA"}, {3, 0, "DABC"}, {1, 2, "ACBD"}, {2, 2, "ABCD"}, {2, 1, "ACBD"}};
    for (const Case& c : cases) {
        TStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(2);
        // Each column carries its letter, its index as text, a marker object and width 10*(col+1),
        // so every value shows where it came from.
        for (int32_t col = 0; col < 4; ++col) {
            g.SetCell(col, 0, std::string(1, static_cast<char>('A' + col)));
            g.SetCell(col, 1, std::to_string(col));
            g.SetObject(col, 1, TGridCellObject::Marker(col));
            g.SetColWidth(col, 10 * (col + 1));
        }
        g.MoveColumn(c.From, c.To);
        std::string order;
        for (int32_t col = 0; col < 4; ++col) {
            order += g.Cells(col, 0);
            // The letter in row 0 gives the original column; its text, object and width must all
            // have moved with it.
            const int32_t was = g.Cells(col, 0)[0] - 'A';
            EXPECT_EQ(g.Cells(col, 1), std::to_string(was));
            EXPECT_EQ(g.Objects(col, 1).MarkerValue(), was);
            EXPECT_EQ(g.ColWidths(col), 10 * (was + 1));
        }
        EXPECT_EQ(order, c.Order) << c.From << " -> " << c.To;
    }
    TStringGrid g;
    // Moving to index ColCount(), one past the last column, or from a negative index throws.
    EXPECT_THROW(g.MoveColumn(0, g.ColCount()), std::out_of_range);
    EXPECT_THROW(g.MoveColumn(-1, 0), std::out_of_range);
}

} // namespace

namespace {

TEST(StringGridReorderRows, RowsMoveWholeAlongEveryCycle)
{
    struct Case {
        // Order lists the original rows that fill rows 1 to 4 in turn. For example, {2,3,4,1} puts
        // old row 2 (B) first and gives "0BCDA"; row 0 stays fixed.
        std::vector<int32_t> Order; // rows 1..4
        std::string Result;
    } cases[] = {{{1, 2, 3, 4}, "0ABCD"}, {{4, 3, 2, 1}, "0DCBA"}, {{2, 3, 4, 1}, "0BCDA"},
                 {{2, 1, 4, 3}, "0BADC"}, {{3, 1, 2, 4}, "0CABD"}};
    for (const Case& c : cases) {
        TStringGrid g;
        g.SetColCount(2);
        g.SetRowCount(5);
        const std::string names = "0ABCD";
        for (int32_t r = 0; r < 5; ++r) {
            g.SetCell(0, r, std::string(1, names[static_cast<std::size_t>(r)]));
            g.SetObject(1, r, TGridCellObject::Marker(r));
            g.SetRowHeight(r, 20 + r);
        }
        g.ReorderRows(1, c.Order);
        std::string result;
        for (int32_t r = 0; r < 5; ++r) {
            result += g.Cells(0, r);
            // The position of the letter in names is the original row, used to check that its
            // object and height came along.
            const int32_t was = static_cast<int32_t>(names.find(g.Cells(0, r)));
            EXPECT_EQ(g.Objects(1, r).MarkerValue(), was);
            EXPECT_EQ(g.RowHeights(r), 20 + was);
        }
        EXPECT_EQ(result, c.Result);
    }
    // An order that is no permutation of the range changes nothing.
    TStringGrid g;
    g.SetColCount(1);
    g.SetRowCount(3);
    g.SetCell(0, 0, "a");
    g.SetCell(0, 1, "b");
    g.SetCell(0, 2, "c");
    // A repeated row number is no permutation. {1,3} from row 1 covers rows 1 and 2 but names row
    // 3. Both throw, and the check below shows the cells unchanged.
    EXPECT_THROW(g.ReorderRows(0, {1, 1, 2}), std::out_of_range);
    EXPECT_THROW(g.ReorderRows(1, {1, 3}), std::out_of_range);
    EXPECT_EQ(g.Cells(0, 0) + g.Cells(0, 1) + g.Cells(0, 2), "abc");
}

} // namespace
