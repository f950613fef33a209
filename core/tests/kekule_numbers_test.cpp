/*
 * Tests arithmetic on ancestor numbers kept as decimal digit strings of any length: adding,
 * doubling, ordering and the generation of a number. An empty string adds as nothing, doubles to
 * itself and sorts before "0". Any character that is not a digit throws std::invalid_argument.
 */
#include "core/kekule_numbers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace tavlo;

// The sum keeps the width of the longer operand: "007" + "5" gives "012". A final carry adds a
// digit: "999" + "1" gives "1000". Each case runs in both orders.
TEST(KekuleNumbers, AddKeepsLengthAndLeadingZeros)
{
    const struct {
        const char* a;
        const char* b;
        const char* sum;
    } cases[] = {
        {"9", "1", "10"},         {"999", "1", "1000"},   {"007", "5", "012"},
        {"", "", ""},             {"1", "", "1"},         {"", "1", "1"},
        {"0", "0", "0"},          {"5", "5", "10"},       {"123456789012345678901234567890", "987654321098765432109876543210",
                                                            "1111111110111111111011111111100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KekuleAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(KekuleAdd(c.b, c.a), c.sum) << c.b << " + " << c.a;
    }
}

TEST(KekuleNumbers, DoubleHasNoWordLimit)
{
    EXPECT_EQ(KekuleDouble("5"), "10");
    EXPECT_EQ(KekuleDouble(""), "");
    EXPECT_EQ(KekuleDouble("050"), "100");
    // Sixty-four doublings of "1" give 2^64, one past what a 64-bit unsigned word holds.
    std::string n = "1";
    for (int i = 0; i < 64; ++i)
        n = KekuleDouble(n);
    EXPECT_EQ(n, "18446744073709551616");
    for (int i = 0; i < 36; ++i)
        n = KekuleDouble(n);
    EXPECT_EQ(n, "1267650600228229401496703205376"); // 2^100
    // Father and mother of ancestor 2^100.
    EXPECT_EQ(KekuleAdd(KekuleDouble(n), "1"), "2535301200456458802993406410753");
}

// Only numbers of equal length are compared digit by digit, so "09" < "10" and "10" is not below
// "9".
TEST(KekuleNumbers, LessDecidesByLengthFirst)
{
    EXPECT_FALSE(KekuleLess("10", "9"));
    EXPECT_TRUE(KekuleLess("9", "10"));
    EXPECT_TRUE(KekuleLess("09", "10"));
    EXPECT_FALSE(KekuleLess("12", "12"));
    EXPECT_TRUE(KekuleLess("", "0"));
    EXPECT_FALSE(KekuleLess("", ""));
}

TEST(KekuleNumbers, Generation)
{
    const struct {
        const char* n;
        int generation;
    } cases[] = {{"", 0}, {"0", 0}, {"1", 0}, {"2", 1}, {"3", 2}, {"4", 2}, {"5", 3},
                 {"8", 3}, {"9", 4}, {"1024", 10}, {"1025", 11}, {"18446744073709551616", 64}};
    // The generation is the ceiling of log2(n): 4 gives 2, 5 gives 3, 8 gives 3 and 9 gives 4. "",
    // "0" and "1" all give 0.
    for (const auto& c : cases)
        EXPECT_EQ(KekuleGeneration(c.n), c.generation) << c.n;
    // As the ancestor lists use it: ancestor k is in generation
    // KekuleGeneration(k + 1), the proband in the first.
    const struct {
        const char* k;
        int generation;
    } ancestors[] = {{"1", 1}, {"2", 2}, {"3", 2}, {"4", 3}, {"7", 3}, {"8", 4}, {"15", 4}, {"16", 5}};
    // For example, k = 7 gives KekuleGeneration("8") = 3, and k = 8 gives KekuleGeneration("9") =
    // 4.
    for (const auto& a : ancestors)
        EXPECT_EQ(KekuleGeneration(KekuleAdd(a.k, "1")), a.generation) << a.k;
}

TEST(KekuleNumbers, NonDigitsThrow)
{
    // Spaces, letters, signs and a decimal point each throw, in either operand of KekuleAdd as in
    // the other two functions.
    for (const char* bad : {" 1", "1a", "-1", "+1", "1.0", "x"}) {
        EXPECT_THROW(KekuleAdd(bad, "1"), std::invalid_argument) << bad;
        EXPECT_THROW(KekuleAdd("1", bad), std::invalid_argument) << bad;
        EXPECT_THROW(KekuleDouble(bad), std::invalid_argument) << bad;
        EXPECT_THROW(KekuleGeneration(bad), std::invalid_argument) << bad;
    }
}
