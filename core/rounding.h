// Rounding to the nearest whole number as the layouts, page sizes and
// percentages of the program do it: halves go to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
#pragma once

#include <cmath>
#include <cstdint>

namespace tavlo {

inline int32_t RoundHalfEven(double value)
{
    // nearbyint rounds halves to even under the default rounding mode,
    // which the program never changes.
    return static_cast<int32_t>(std::nearbyint(value));
}

} // namespace tavlo
