// The search for person islands through the whole data space: the main
// window's handler shows the first information; these functions do the
// work through the binding object and ask before single persons are
// deleted.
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

// A person the search reports: the second-to-last person of a group it
// keeps, with the number of distinct persons of that group's line (an entry
// without a person counting as one more).
struct TIslandReport {
    int32_t PersId = 0;
    int32_t Persons = 0;
};

// The groups and their reported persons, in the order the search lists them;
// nothing is marked or deleted here. False when the user cancelled.
bool FindIslands(std::vector<TIslandReport>& reports, TSearchProgress& progress);

// The mark after a reported person's surname: " >!!< " for a single person,
// " >!< " for a group of at most IslandGroupLimit persons, else empty.
std::string IslandMark(int32_t groupPersons, bool single);

// The island search. Fills FoundPersons and shows the result as a kept list;
// nothing on cancel. With deleteSingles the single persons (those without
// any family that has another member) are counted, and deleted when the
// user agrees; deleted counts them. False when the user cancelled.
bool IslandSearch(bool deleteSingles, int32_t& deleted, TSearchProgress* progress = nullptr);

} // namespace tavlo
