/*
 * Checks the UTF-8 helpers: case mapping that never changes byte length, cutting only at character
 * boundaries, and validity checking.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

using namespace tavlo;

TEST(Utf8Case, UpperKeepsByteLength)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"müller", "MÜLLER"},
        {"straße", "STRAßE"},          // ß has no one-character upper form
        {"ıi", "ıI"},                   // dotless i would change length
        {"ſ", "ſ"},
        {"ÿ", "Ÿ"},
        {"abc\xff\xfe" "d", "ABC\xff\xfe" "D"}, // invalid bytes pass through
        {"ǆ", "Ǆ"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperCase(c.in), c.out) << c.in;
        // Every row keeps its byte length, so positions found in an upper-cased copy stay valid in
        // the original.
        EXPECT_EQ(UpperCase(c.in).size(), std::string(c.in).size());
    }
    EXPECT_EQ(LowerCase("MÜLLER"), "müller");
    EXPECT_TRUE(SameTextUpper("Meier", "MEIER"));
    EXPECT_FALSE(SameTextUpper("Meier", "Meyer"));
}

TEST(Utf8Cut, NeverSplitsACharacter)
{
    const std::string s = "aü€𝄞"; // 1 + 2 + 3 + 4 bytes
    // Each entry is the largest character boundary not beyond max; for example, max 5 gives 3
    // because the euro sign fills bytes 3 to 5.
    const std::size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
    for (std::size_t max = 0; max < 12; ++max)
        EXPECT_EQ(Utf8CutPoint(s, max), expected[max]) << max;
    // Invalid bytes are cut like single bytes.
    EXPECT_EQ(Utf8CutPoint("ab\x80\x80\x80\x80", 4), 4u);
}

TEST(Utf8Validity, Table)
{
    EXPECT_TRUE(IsValidUtf8("Grüße"));
    EXPECT_FALSE(IsValidUtf8("Gr\xfc" "n"));
    EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));           // overlong
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));       // surrogate
    EXPECT_FALSE(IsValidUtf8("\xe2\x82"));           // truncated
}
