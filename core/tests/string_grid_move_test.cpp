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
            const int32_t was = g.Cells(col, 0)[0] - 'A';
            EXPECT_EQ(g.Cells(col, 1), std::to_string(was));
            EXPECT_EQ(g.Objects(col, 1).MarkerValue(), was);
            EXPECT_EQ(g.ColWidths(col), 10 * (was + 1));
        }
        EXPECT_EQ(order, c.Order) << c.From << " -> " << c.To;
    }
    TStringGrid g;
    EXPECT_THROW(g.MoveColumn(0, g.ColCount()), std::out_of_range);
    EXPECT_THROW(g.MoveColumn(-1, 0), std::out_of_range);
}

} // namespace
