// Helpers around the shared person records, and the life-date texts that
// person captions, chart boxes and the merge dialog put behind a name.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

// Every text empty (Age included), Sex 0.
void ClearPersRec(TPersRec& rec);

// Copies every field; each text is cut to its field's capacity, never inside
// a UTF-8 character.
void CopyPersRec(TPersRec& dest, const TPersRec& source);

// Whether two tree entries are the same entry: equal non-zero second
// numbers, or equal non-zero first numbers, or both numbers zero in both.
bool SamePersIDFamIDRec(const TPersIDFamIDRec& a, const TPersIDFamIDRec& b);

// The same rule between a record and a pair of numbers: the record's second
// number against second, its first number against first.
bool PersIDFamIDRecMatches(const TPersIDFamIDRec& rec, int32_t second, int32_t first);

// "Hans Meier *1850", "Hans Meier 1850 - 1901": the two name parts joined by
// a blank and the life years; empty when the name is blank. Dates in the
// internal form.
std::string NameAndLifeDatesText(std::string_view firstPart, std::string_view secondPart,
                                 std::string_view birthDate, std::string_view deathDate);

// " 1850 - 1901", " *1850", " +1901" or empty; with MakeAlwasyLongDate on,
// full dates " 03.04.1850 - 12.10.1901". Callers append it to a name.
std::string LifeDatesText(std::string_view birthDate, std::string_view deathDate);

// Like LifeDatesText with each place behind its date (" 1850 Hamburg - 1901
// Wien"). With years, a place without its date is left out; with full dates
// it is shown even when the date is missing.
std::string LifeDatesWithPlacesText(std::string_view birthDate, std::string_view birthPlace,
                                    std::string_view deathDate, std::string_view deathPlace);

} // namespace tavlo
