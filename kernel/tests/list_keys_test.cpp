/*
 * Checks FindFirstCommonId and DateToMonthDayKey against tables of inputs. The cases treat the
 * second ';' field as the id. Ids of 0, empty or non-numeric are skipped, and the result is -1
 * when nothing matches. A date gives "MM.DD" only from a full eight-digit year, month and day,
 * whatever CutLeadingZeroInDate says.
 */
#include "kernel/list_keys.h"

#include "core/core_settings.h"
#include "core/tests/settings_guard.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(ListKeys, FindFirstCommonId)
{
    struct Case {
        std::vector<std::string> a;
        std::vector<std::string> b;
        int32_t expected;
    };
    // Example: in the sixth case "a;0" and "a;abc" are skipped, and "a;12;z" finds "b;12", giving
    // 12.
    const Case cases[] = {
        {{"1;0;x"}, {"2;0;y"}, -1},
        {{"1;17;x"}, {"2;17;y"}, 17},
        {{"1;;x"}, {"2;;y"}, -1},
        {{"1;abc"}, {"2;abc"}, -1},
        // The order of a decides, not the order of b.
        {{"a;5", "a;9"}, {"b;9", "b;5"}, 5},
        {{"a;0", "a;abc", "a;12;z"}, {"b;abc", "b;12", "b;0"}, 12},
        {{"a;5"}, {"b;6", "5;7"}, -1},
        {{}, {"b;5"}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFirstCommonId(c.a, c.b), c.expected) << (c.a.empty() ? "" : c.a.front());
}

TEST(ListKeys, DateToMonthDayKey)
{
    CoreSettingsGuard guard;
    for (const bool cut : {false, true}) {
        CoreSettings().CutLeadingZeroInDate = cut;
        EXPECT_EQ(DateToMonthDayKey("19000512"), "05.12");
        EXPECT_EQ(DateToMonthDayKey("08190512"), "05.12") << "a year with a leading zero";
        EXPECT_EQ(DateToMonthDayKey("190005"), "") << "no day";
        EXPECT_EQ(DateToMonthDayKey("1900"), "");
        EXPECT_EQ(DateToMonthDayKey("ABT 1900"), "");
        EXPECT_EQ(DateToMonthDayKey(""), "");
    }
}

} // namespace
} // namespace tavlo
