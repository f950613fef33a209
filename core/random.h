// The program's shared pseudo-random generator. Tests seed it to get
// repeatable runs.
#pragma once

#include <cstdint>

namespace tavlo {

void RandomSeed(uint32_t seed);
// A uniform integer from 0 to range - 1; 0 for a range of 1 or less.
int32_t RandomInt(int32_t range);

} // namespace tavlo
