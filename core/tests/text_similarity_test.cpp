/*
 * Pins down, through tables of cases, how the edit distance, the length-based tolerances and the
 * three match modes behave. EditDistance counts byte edits on at most the first 50 bytes and
 * honours wildcards only in its second argument. The tolerance table fixes the largest accepted
 * distance for each text length. TextsMatch combines both, and also compares against single words
 * or hyphen-joined parts of either text.
 */
#include "core/text_similarity.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavlo;

// Wildcards are not symmetric: as the first argument, M?IER and M*R are plain bytes, so the
// swapped rows give 1 and 5.
TEST(TextSimilarity, EditDistance)
{
    const struct {
        const char* a;
        const char* b;
        int distance;
    } cases[] = {
        {"KITTEN", "SITTING", 3},
        {"ABC", "", 3},
        {"", "ABC", 3},
        {"", "", 0},
        {"MEIER", "MEIER", 0},
        {"MEIER", "MAIER", 1},
        {"MUELLER", "M*R", 0},      // "*" takes any run
        {"MR", "M*R", 0},           // ... also an empty one
        {"MUELLER", "*", 0},
        {"", "*", 0},
        {"MAIER", "M?IER", 0},      // "?" takes one byte
        {"MEIER", "M?ER", 1},
        {"M?IER", "MAIER", 1},      // wildcards count only in the second text
        {"M*R", "MUELLER", 5},
        {"Müller", "Muller", 2},    // ü is two bytes
        {"SCHMIDT", "SCHMITT", 1},
        {"ABCD", "DCBA", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;

    // Only the first 50 bytes count.
    const std::string base(50, 'A');
    // Both texts are cut to their first 50 bytes, so the differing tails vanish and the distance
    // is 0.
    EXPECT_EQ(EditDistance(base + "XYZ", base + "123456"), 0);
    // Here 49 A's plus B make exactly 50 counted bytes, so the B costs one substitution while XYZ
    // is cut off.
    EXPECT_EQ(EditDistance(std::string(49, 'A') + "B" + "XYZ", base), 1);
    // Against an empty text, 80 bytes cost only 50 deletions, because the rest is never counted.
    EXPECT_EQ(EditDistance(std::string(80, 'A'), ""), 50);
}

TEST(TextSimilarity, Tolerances)
{
    const struct {
        int length;
        int strictUpTo; // largest distance within the strict rule (-1: none)
        int looseUpTo;
    } cases[] = {
        {0, 0, 0},  {1, 0, 0},  {2, 0, 0},  {3, 0, 1},  {4, 0, 1},  {5, 1, 2},
        {8, 1, 2},  {9, 1, 2},  {11, 1, 2}, {12, 2, 3}, {24, 4, 6}, {60, 10, 15},
    };
    // Each row is tested at its limit and one above, so the table fixes the exact largest
    // distance; for example, a 12-byte text accepts 2 edits under the strict rule and 3 under the
    // loose one.
    for (const auto& c : cases) {
        const std::string text(static_cast<std::size_t>(c.length), 'X');
        EXPECT_TRUE(WithinStrictTolerance(text, c.strictUpTo)) << c.length;
        EXPECT_FALSE(WithinStrictTolerance(text, c.strictUpTo + 1)) << c.length;
        EXPECT_TRUE(WithinLooseTolerance(text, c.looseUpTo)) << c.length;
        EXPECT_FALSE(WithinLooseTolerance(text, c.looseUpTo + 1)) << c.length;
    }
}

// The three ABCDEFGHIJKL rows walk the 12-byte limits from the tolerance table: 2 changed bytes
// pass strict, 3 pass only loose, and 4 fail both.
TEST(TextSimilarity, TextsMatch)
{
    const struct {
        const char* a;
        const char* b;
        bool exact;
        bool strict;
        bool loose;
    } cases[] = {
        {"MEIER", "MAIER", false, true, true},
        {"MEIER", "MEIER", true, true, true},
        {"HANS", "HANZ", false, false, true},
        {"MAIER", "M?IER", true, true, true},          // wildcard in mode 1 too
        {"MEIER", "HANS MEIER", false, true, true},    // through a word
        {"HANS MEIER", "MEIER", false, true, true},    // either side may be longer
        {"MEIER", "MEIER-SCHULZ", false, true, true},  // through a part
        {"MAIER", "MEIER-SCHULZ", false, true, true},
        {"MAYR", "MAYER-SCHULZ", false, false, true},  // part needs the loose rule
        {"MAYR", "MAYER SCHULZ", false, false, false}, // words always take the strict rule
        {"ABCDEFGHIJKL", "ABCDEFGHIJXX", false, true, true},
        {"ABCDEFGHIJKL", "ABCDEFGHIXXX", false, false, true},
        {"ABCDEFGHIJKL", "ABCDEFGHXXXX", false, false, false},
        {"MUELLER", "M*R", false, false, false},       // different lengths, no word fits
        {"MUELLER", "HANS M*R", false, true, true},
        {"", "", true, true, true},
        {"", "HANS", false, false, false},
        {"SCHMIDT", "Schmidt", false, false, false},   // case counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextsMatch(c.a, c.b, kMatchExact), c.exact) << c.a << " / " << c.b;
        EXPECT_EQ(TextsMatch(c.a, c.b, kMatchStrict), c.strict) << c.a << " / " << c.b;
        EXPECT_EQ(TextsMatch(c.a, c.b, kMatchLoose), c.loose) << c.a << " / " << c.b;
    }
    // Mode numbers other than the three named constants (here 0, 4 and -1) give false, even for
    // identical texts and for a word match.
    for (const int mode : {0, 4, -1}) {
        EXPECT_FALSE(TextsMatch("MEIER", "MEIER", mode));
        EXPECT_FALSE(TextsMatch("MEIER", "HANS MEIER", mode));
    }
}
