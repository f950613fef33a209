#include "core/grid_cell_colors.h"

#include "grid_test_helpers.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

struct TColors {
    TColor background = 0x12345678;
    TColor font = 0x12345678;
    TGridCellAlignment alignment = TGridCellAlignment::Right;
    TFontStyles style = 0;
};

TColors ColorsOf(const TStringGrid& g, int32_t col, int32_t row, TGridDrawState state, bool forPrint = false)
{
    TColors c;
    GetGridCellColors(g, col, row, state, forPrint, c.background, c.font, c.alignment, c.style);
    return c;
}

// A pivot result with a two-level column header: row 0 the label, row 1 the
// outermost values, row 2 the inner values; column 0 the row values.
void PivotGrid(TStringGrid& g)
{
    FillGrid(g,
             {
                 {"", "Geschlecht", "", "", "", "Gesamt"},
                 {"Nachname", "M", "M", "F", "F", ""},
                 {"", "1900", "1950", "1900", "1950", ""},
                 {"Adler", "1", "", "2", "", "3"},
                 {"Adler", "", "1", "", "", "1"},
                 {"Zott", "4", "", "", "1", "5"},
                 {"Summe", "5", "1", "2", "1", "9"},
             },
             3, 1);
    g.SetObject(5, 0, TGridCellObject::Marker(2)); // total column
    g.SetObject(0, 6, TGridCellObject::Marker(1)); // subtotal row
}

TEST(GetGridCellColors, SelectionAndPlainCells)
{
    TStringGrid g;
    PivotGrid(g);
    g.Focused = false;
    TColors c = ColorsOf(g, 2, 4, gdSelected);
    EXPECT_EQ(c.background, 0xF04040u);
    EXPECT_EQ(c.font, 0xFFFFFFu);
    EXPECT_TRUE(c.style & fsBold);
    g.Focused = true;
    EXPECT_EQ(ColorsOf(g, 2, 4, gdSelected).background, clHighlight);

    c = ColorsOf(g, 2, 4, 0);
    EXPECT_EQ(c.background, 0xFFFFFFu);
    EXPECT_EQ(c.font, 0x606060u);
    EXPECT_EQ(c.alignment, TGridCellAlignment::Centred);
    EXPECT_FALSE(c.style & fsBold);
}

TEST(GetGridCellColors, MarkedRowsAndColumns)
{
    TStringGrid g;
    PivotGrid(g);
    struct {
        int32_t col, row;
        TColor background;
    } cases[] = {
        {5, 3, 0xCFCFCF}, // total column
        {2, 6, 0xF0F0F0}, // subtotal row
        {5, 6, 0xCFCFCF}, // both: the total wins
    };
    for (const auto& k : cases) {
        const TColors c = ColorsOf(g, k.col, k.row, 0);
        EXPECT_EQ(c.background, k.background) << k.col << "," << k.row;
        EXPECT_EQ(c.font, 0x000000u);
        EXPECT_EQ(c.alignment, TGridCellAlignment::Centred);
    }
    g.SetObject(0, 4, TGridCellObject::Marker(-1));
    EXPECT_EQ(ColorsOf(g, 2, 4, 0).background, 0x000000u);
    // A record is set but no marker above 1 or below 0.
    g.SetObject(0, 3, TGridCellObject::Record({1, 1, 0, -1}));
    EXPECT_EQ(ColorsOf(g, 2, 3, 0).background, 0xF0F0F0u);
}

TEST(GetGridCellColors, HeaderBandsFollowTheOutermostHeaderText)
{
    TStringGrid g;
    PivotGrid(g);
    // Column headers follow row 1 from "Nachname" in column 0: the M group
    // switches to near-white, the F group back to silver; an empty text
    // (the total column) switches nothing.
    const TColor row2[] = {0, 0xF0F0F0, 0xF0F0F0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0};
    for (int32_t col = 1; col <= 5; ++col) {
        const TColors c = ColorsOf(g, col, 2, gdFixed);
        EXPECT_EQ(c.background, row2[col]) << col;
        EXPECT_EQ(c.font, 0x000000u);
        EXPECT_EQ(c.alignment, TGridCellAlignment::Left);
    }
    // The corner stays silver.
    EXPECT_EQ(ColorsOf(g, 0, 1, gdFixed).background, 0xC0C0C0u);
    // Row headers down column 0: "" Nachname "" Adler Adler Zott Summe,
    // starting from the text of cell (0, 0).
    // "Nachname" switches once, so the first Adler group is silver again.
    const TColor col0[] = {0, 0, 0, 0xC0C0C0, 0xC0C0C0, 0xF0F0F0, 0xC0C0C0};
    for (int32_t row = 3; row <= 6; ++row)
        EXPECT_EQ(ColorsOf(g, 0, row, gdFixed).background, col0[row]) << row;
}

TEST(GetGridCellColors, OnPaperNoSelectionAndHeadersByPlace)
{
    TStringGrid g;
    PivotGrid(g);
    TColors c = ColorsOf(g, 2, 4, gdSelected, true);
    EXPECT_EQ(c.background, 0xFFFFFFu);
    EXPECT_FALSE(c.style & fsBold);
    // A fixed cell printed with state 0 gets the header colours.
    c = ColorsOf(g, 2, 1, 0, true);
    EXPECT_EQ(c.background, 0xF0F0F0u);
    EXPECT_EQ(c.font, 0x000000u);
    EXPECT_EQ(c.alignment, TGridCellAlignment::Left);
    EXPECT_EQ(ColorsOf(g, 0, 5, 0, true).background, 0xF0F0F0u);
    EXPECT_EQ(ColorsOf(g, 0, 0, 0, true).background, 0xC0C0C0u);
}

} // namespace
} // namespace tavlo
