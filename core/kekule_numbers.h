// Ancestor numbers (Kekulé numbers): the proband is 1, the father of n is 2n,
// the mother 2n + 1. Over many generations they outgrow every machine integer,
// so they are kept as texts of decimal digits, most significant first.
#pragma once

#include <string>
#include <string_view>

namespace tavlo {

// The sum of two digit texts. The shorter one is padded with zeros, so the
// result is as long as the longer one (leading zeros stay) or one digit longer.
// A byte that is not a digit throws std::invalid_argument.
std::string KekuleAdd(std::string_view a, std::string_view b);

// Twice the number, with the same rules as KekuleAdd.
std::string KekuleDouble(std::string_view n);

// Whether a is less than b: a shorter text is less, texts of equal length
// compare byte by byte (leading zeros are not skipped).
bool KekuleLess(std::string_view a, std::string_view b);

// The number of doublings of "1" that stay below n: the smallest g with
// 2^g >= n, 0 for "", "0" and "1". The generation of ancestor number k is
// KekuleGeneration(KekuleAdd(k, "1")). A non-digit throws std::invalid_argument.
int KekuleGeneration(std::string_view n);

} // namespace tavlo
