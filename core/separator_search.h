// Finding the run of separator characters around a position of a text, so
// that a text can be cut before or after such a run instead of inside it.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavlo {

// Positions count bytes from 1. before and after become 0; for a non-empty
// text a position beyond its end is lowered to its length. When the byte at
// the position is the separator, before becomes the position of the last byte
// at or left of it that is not the separator (0 when there is none) and after
// the position of the first byte at or right of it that is not the separator
// (length + 1 when there is none). When the byte at the position is not the
// separator (or the separator is not exactly one byte), both stay 0.
void FindSeparatorAround(std::string_view text, std::string_view separator, int32_t position, int32_t& before,
                         int32_t& after);

} // namespace tavlo
