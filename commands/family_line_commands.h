// The search for person islands through the whole data space: the main
// window's handler asks the user; these functions do the work through the
// binding object.
#pragma once

#include "commands/whole_space_searches.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

// A group with at most this many distinct persons is a small island.
constexpr int32_t IslandGroupLimit = 8;
// Phase 1 stops taking persons once this many groups are held; the slots
// run from 0 to IslandGroupSlots - 1.
constexpr int32_t IslandGroupStop = 8184;
constexpr int32_t IslandGroupSlots = 8185;

// An ancestor line or group: the entries of CollectAncestors.
using TIslandGroup = std::vector<std::string>;

// The person of an entry: field 2, or field 3 when field 2 is "0" or empty;
// empty when neither names one.
std::string IslandEntryPerson(const std::string& entry);

// The mark for the group whose reported person is persId: " >!!< " for a
// single person (deleted when deleteSingles, and then deleted is set),
// " >!< " for a small island, else empty.
std::string MarkIslandGroup(const TIslandGroup& group, int32_t persId, bool deleteSingles, bool& deleted);

// The island search. Fills FoundPersons and shows the result as a kept list;
// nothing on cancel. deleted counts the single persons removed (only with
// deleteSingles). False when the user cancelled.
bool IslandSearch(bool deleteSingles, int32_t& deleted, TSearchProgress* progress = nullptr);

} // namespace tavlo
