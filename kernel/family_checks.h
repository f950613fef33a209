// Checks before a relative is linked, the choice among a person's families,
// and whether a person is a spouse of a family.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <string>

class QWidget;

namespace tavlo {

class TTavloImport;

// The number at place index of an ID list of the binding; 0 where the list
// is shorter or the entry is no number.
int32_t IdListEntry(const TStringObjectList& list, int32_t index);

// The year part of a person's stored birth date as a number; false (year
// unchanged) when it cannot be read: no person, no date, a qualifier before
// the year. The callers choose their own fallback.
bool BirthYearOf(TTavloImport& db, int32_t persId, int32_t& year);

// Before a sibling is added: the two parents (0 for a parent not given; the
// father first, the mother second) must allow a child, and the family whose
// spouses they are must exist. On success famId is that family and parentId
// the first parent when he is male, else the second parent. On a refusal the
// reason is shown in the information box over owner when showMessages is on.
bool ResolveParentsFamily(QWidget* owner, int32_t firstParent, int32_t secondParent, int32_t& famId,
                          int32_t& parentId, bool showMessages);

// Lets the user pick one of the families ("husband / wife" captions); the
// chosen family's number, or -1 when nothing was chosen.
int32_t SelectFamilyOfPerson(const TIntArray& families);

// Whether the person's number stands as husband or wife (place 0 or 1) in the
// family's member list; 0 thus matches a missing spouse.
bool IsSpouseInFamily(int32_t persId, int32_t famId);
// The same, handing out the members at places 0 and 1 (0 where missing).
bool IsSpouseInFamily(int32_t persId, int32_t famId, int32_t& firstSpouse, int32_t& secondSpouse);

} // namespace tavlo
