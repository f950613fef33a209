// Following a person's and a family's links: partners, families, parents,
// the members of a family and the family that has two given partners and a
// given child. Relatives are stored as GEDCOM links (FAMS, FAMC, HUSB, WIFE,
// CHIL); the answers are record indexes (person and family IDs) as decimal
// texts appended to the caller's list. Nothing here changes the data space.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// The record a link value names: the search starts at the record that the
// cross-reference index gives for the value (at fallbackStart when the index
// does not know it) and takes the first record from there on whose identifier
// equals the value exactly. -1 when none does. The index entry normally
// matches at once; the scan covers identifiers the index cannot hold (longer
// than 32 bytes) and index entries that went stale.
int32_t LocateLinkedRecord(const TBlockIndex& blocks, const TBlockIDX& blockIDX, std::string_view value,
                           int32_t fallbackStart);

// For every FAMS line of the person, two items: the family's husband ID and
// wife ID ("0" for a missing one or an identifier the index does not know).
// With removeSelf the person's own ID is deleted from the list, so that one
// partner ID per family is left. 0; -1 when the person's chain runs into a
// line of another record (the items appended so far stay).
int32_t GetPartIdsByPersId(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                           int32_t persId, int32_t firstFamBlock, bool removeSelf, const TBlockIDX& blockIDX);

// One family ID per FAMS line of the person (links that name no record are
// passed over); the person's own ID never appears. 0, or -1 as above.
int32_t GetFamIdsByPersId(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                          int32_t persId, int32_t firstFamBlock, const TBlockIDX& blockIDX);

// Two items: father ID and mother ID (mother first with motherFirst), "0" for
// a missing parent, taken from the family of the person's last FAMC line. 0
// (also for person 0); -1 when a FAMC value is not in the cross-reference
// index or the person's chain runs into a line of another record.
int32_t GetParentIdsByPersId(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                             int32_t persId, const TBlockIDX& blockIDX, bool motherFirst);

// The members of a family: husband ID and wife ID ("0" when missing; the two
// swapped with motherFirst), then the children ordered by birth date (those
// without a usable birth date first, equal dates in the order of the CHIL
// lines). A family without HUSB, WIFE and CHIL lines gives an empty list.
// Positions refer to the list as passed in, which the caller hands over
// empty. 0; -1 for an ID outside 1 .. records - 1, a record without lines, or
// a chain that runs into a line of another record. With childrenByBirth
// false the children stay in the order of the CHIL lines: a caller that only
// reads the partners saves reading every child's birth date.
int32_t GetPersIdsByFamId(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                          int32_t famId, int32_t firstPersBlock, bool motherFirst, const TBlockIDX& blockIDX,
                          bool childrenByBirth = true);

// The ID of the first family whose husband and wife are the two partners (in
// either order; 0 stands for a missing partner) and that has the child (a
// family without CHIL lines counts as having child 0). -1 when none matches
// or both partner IDs are 0 or less.
int32_t FindFamilyByMembers(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t childId,
                            int32_t partnerId1, int32_t partnerId2, const TBlockIDX& blockIDX);

} // namespace tavlo
