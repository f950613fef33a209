#include "core/profiler.h"

#include "core/core_settings.h"
#include "core/utf8.h"

#include <charconv>

namespace tavlo {

namespace {

// The first slot that holds the label or is free; null when all are taken
// by other labels.
TProfilerSlot* SlotFor(const std::string& name)
{
    for (auto& slot : ProfilerSlots())
        if (slot.Name.empty() || slot.Name == name)
            return &slot;
    return nullptr;
}

// Fixed-point with "." whatever the process locale says (the windows' locale
// would otherwise turn it into a comma).
std::string Fixed(double value, int decimals)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
}

} // namespace

std::array<TProfilerSlot, ProfilerSlotCount>& ProfilerSlots()
{
    static std::array<TProfilerSlot, ProfilerSlotCount> slots;
    return slots;
}

void ProfilerStart(std::string_view label)
{
    if (!CoreSettings().ProfilerActive)
        return;
    const TDateTime now = Now();
    // Labels are stored cut, and looked up cut as well, so that a long label
    // finds its slot again instead of taking a new one at every start.
    const std::string name = Utf8Cut(label, ProfilerLabelBytes);
    if (TProfilerSlot* slot = SlotFor(name)) {
        slot->Start = now;
        slot->Name = name;
        ++slot->Count;
    }
}

void ProfilerStop(std::string_view label)
{
    if (!CoreSettings().ProfilerActive)
        return;
    const TDateTime now = Now();
    const std::string name = Utf8Cut(label, ProfilerLabelBytes);
    TProfilerSlot* slot = SlotFor(name);
    if (!slot)
        return;
    if (slot->Name.empty())
        slot->Name = Utf8Cut("Profilerfehler : Stop ohne Start : " + name, ProfilerLabelBytes);
    else
        slot->Total += now - slot->Start;
}

std::string ProfilerReport()
{
    std::string report;
    for (const auto& slot : ProfilerSlots()) {
        if (slot.Name.empty())
            continue;
        const double seconds = slot.Total / OneSecond;
        // A stop without a start leaves a slot without calls: 0 per call.
        const double each = slot.Count != 0 ? seconds / slot.Count : 0.0;
        report += slot.Name + " : " + Fixed(seconds, 2) + " sec. - " + std::to_string(slot.Count) + " calls, each "
                  + Fixed(each, 6) + " sec.\r\n";
    }
    return report;
}

} // namespace tavlo
