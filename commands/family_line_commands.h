// Commands that follow family lines through the whole data space: the search
// for person islands, the nearest common ancestor of two persons, deleting a
// person with every partner and descendant, and the diagnostic removal of
// families without members. The main window's handlers ask the user; these
// functions do the work through the binding object.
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

// The nearest ancestor of the first person that is also an ancestor of the
// second; -1 when there is none.
int32_t FindCommonAncestor(int32_t firstPerson, int32_t secondPerson);

// Shows the tree from the common ancestor down to the two persons. app/
// fills it once the descendant tree window can mark a person's ancestors;
// while it is empty the command stays disabled.
using TCommonAncestorTree = std::function<void(int32_t ancestor, int32_t firstPerson, int32_t secondPerson)>;
TCommonAncestorTree& CommonAncestorTreeEntry();

// Deletes the person, the partners of all its families and, from the bottom
// of each line up, every descendant with its partners. Each person is
// deleted once, and a loop in the data ends. Always true.
bool DeletePersonWithDescendants(int32_t persId);

// A tone of the loudspeaker; tests record (frequency, milliseconds).
using TBeepHook = std::function<void(int32_t frequency, int32_t milliseconds)>;
void SetBeepHook(TBeepHook hook);
// Plays the tone (platform::PlayTone: a WAV file in the temporary folder),
// silent on failure; the hook instead when one is set.
void Beep(int32_t frequency, int32_t milliseconds);

// Deletes every family whose member list reads empty, beeping for each, and
// beeps once at the end. A family whose members cannot be read stays.
void DeleteEmptyFamilies();

} // namespace tavlo
