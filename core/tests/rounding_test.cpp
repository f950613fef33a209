/*
 * Checks that RoundHalfEven sends exact halves to the even neighbour, including negatives, and
 * rounds the other listed values to the nearest integer.
 */
#include "core/rounding.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double Value;
        int32_t Expected;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {7222.97, 7223}, {509.6, 510}, {0.49999, 0}, {1.5000001, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.Value), c.Expected) << c.Value;
}

} // namespace
} // namespace tavlo
