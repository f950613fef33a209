// A diagnostic aid: sections of the program timed by label. Timing is on only
// when the program was started with "DEBUG" (ProfilerActive); otherwise a
// start or stop costs one test.
#pragma once

#include "core/date_time.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

struct TProfilerSlot {
    std::string Name; // the label, at most 128 bytes; empty for a free slot
    TDateTime Start = 0; // the moment of the last start
    TDateTime Total = 0; // the sum of the timed spans
    int32_t Count = 0; // the number of starts
};

constexpr std::size_t ProfilerSlotCount = 128;
constexpr std::size_t ProfilerLabelBytes = 128;

// The program-wide table. Slots are taken in order and never freed.
std::array<TProfilerSlot, ProfilerSlotCount>& ProfilerSlots();

void ProfilerStart(std::string_view label);
void ProfilerStop(std::string_view label);

// One line per used slot: "<label> : 1.50 sec. - 3 calls, each 0.500000 sec."
// followed by CR LF; empty when nothing was timed.
std::string ProfilerReport();

} // namespace tavlo
