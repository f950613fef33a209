// Making new persons and families, and deleting a person. Records are never
// removed: a new one is appended, a deleted person keeps its record (tag
// "INDI-"), its number and its index entry, and loses its lines.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string_view>

namespace tavlo {

// Appends a family "@F<n>@" with an empty level-1 NOTE line and a change
// stamp. Returns n (not the record index; look "@F<n>@" up for that), -1 on
// failure.
int32_t CreateFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX);

// Appends a person "@I<n>@" with the lines NAME "<given>/<surname>/", SURN,
// GIVN, SEX (values as given, cut to 192 bytes) and a change stamp. Returns
// the new person's record index (its person ID), -1 on failure.
int32_t CreatePerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view givenNames,
                     std::string_view surname, std::string_view sex);

// Deletes person persId: takes the person out of every family its FAMS and
// FAMC lines name (UnlinkPersonFromFamily), blanks all its lines (NextID 0),
// retags the record "INDI-" and appends one empty line so that the data space
// shows as changed. Returns 1. Returns -1 with nothing changed when the record
// is not a living person or when one of its FAMS/FAMC lines names no record.
int32_t DeletePerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId);

// Blanks (tag and value) every line of family famBlock whose value is exactly
// the person's identifier: husband, wife, child and witness lines alike. The
// chain stays linked; the family gets no change stamp.
void UnlinkPersonFromFamily(TBlockIndex& blocks, TFieldIndex& fields, int32_t famBlock, std::string_view personXref);

} // namespace tavlo
