// Keys that list windows compare persons by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// The first person ID that two lists share. Each line holds ";"-separated
// fields; the second field is the person ID. The lines of a are taken in
// order, and for each the lines of b; an ID that is empty, "0" or not a
// number does not count. -1 when the lists share none.
int32_t FindFirstCommonId(const std::vector<std::string>& a, const std::vector<std::string>& b);

// The birthday key of a full internal date ("19000512" -> "05.12"): month,
// dot, day, so that keys sort by month and day. Empty for a date without day
// or month.
std::string DateToMonthDayKey(std::string_view internalDate);

} // namespace tavlo
