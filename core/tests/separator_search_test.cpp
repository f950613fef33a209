#include "core/separator_search.h"

#include <gtest/gtest.h>

using namespace tavlo;

TEST(FindSeparatorAround, RunAroundThePosition)
{
    struct Case {
        const char* text;
        const char* separator;
        int32_t position;
        int32_t before, after;
    };
    const Case cases[] = {
        {"ab   cd", " ", 4, 2, 6},   // inside a run of blanks
        {"ab   cd", " ", 3, 2, 6},   // at its first blank
        {"ab   cd", " ", 2, 0, 0},   // not a separator: both stay 0
        {"   cd", " ", 2, 0, 4},     // nothing but separators to the left
        {"ab   ", " ", 4, 2, 6},     // nothing but separators to the right: length + 1
        {"ab   ", " ", 99, 2, 6},    // a position beyond the end is lowered to the length
        {"", " ", 1, 0, 0},
        {"a;;b", ";", 3, 1, 4},
        {"a  b", "", 2, 0, 0},      // the separator must be one character
        {"a  b", " ", 0, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t before = -1, after = -1;
        FindSeparatorAround(c.text, c.separator, c.position, before, after);
        EXPECT_EQ(before, c.before) << c.text << " @" << c.position;
        EXPECT_EQ(after, c.after) << c.text << " @" << c.position;
    }
}
