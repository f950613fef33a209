// The lists behind the surname index, the place index and the person and
// family pickers: name keys, places, every person with its caption, every
// family, and the persons behind one name or place. They read the data space
// and change nothing; each appends to the caller's list in record order and
// returns 0. Sorting and removing duplicates is left to the caller's list.
//
// Filters:
//   sex filter   0 everybody; 1 "M", 2 "F", 3 "U", 4 "X" (the last SEX line,
//                in any letter case; no SEX line or any other value is 0)
//   place kind   0 every place line; 1 under BIRT, 2 CHR, 3 DEAT, 4 BURI,
//                5 MARR, 6 DIV (the level-1 line the PLAC line stands under)
#pragma once

#include "store/record_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// One name key per person passing the sex filter: its surname, else its given
// names, else "NN" (the SURN and GIVN lines of its first NAME record joined
// with "/", completed from the NAME value), tabs removed.
int32_t GetNames(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                 int32_t firstPersBlock, int32_t sexFilter);

// The keys of GetNames, each text once (the first met, in record order), the
// same as GetNames with every repeated text left out.
int32_t GetNamesOnce(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                     int32_t firstPersBlock, int32_t sexFilter);

// The sex filters 0 to 4, the groups of GetNamesOncePerSex.
constexpr std::size_t kNameKeyGroups = 5;

// GetNamesOnce for every sex filter 0 to 4 in one pass: element f is what
// GetNamesOnce gives for filter f (any other filter gives nothing).
std::array<std::vector<std::string>, kNameKeyGroups> GetNamesOncePerSex(const TBlockIndex& blocks,
                                                                         const TFieldIndex& fields,
                                                                         int32_t firstPersBlock);

// The trimmed value of every place line of the kind (tabs removed, blank ones
// left out): those of the persons, then those of the families that a person's
// FAMS line names.
int32_t GetPlaces(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                  int32_t firstPersBlock, int32_t firstFamBlock, int32_t kindFilter);

// "caption LF ID" for every person, the caption with life dates, surname
// first and, with withPersID, the "#" ID in front. Persons without name are
// left out. With lowerYear above 0, a person whose birth year is a plain
// number outside lowerYear..upperYear is left out (a qualified or missing
// birth date passes). Unless sex is "U", only persons whose SEX value equals
// it (in any letter case) are listed; an empty sex lists the persons without
// SEX line.
int32_t GetAllPersonsName(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                          int32_t firstPersBlock, std::string_view sex, int32_t lowerYear, int32_t upperYear,
                          bool withPersID);

// The entries of GetAllPersonsName, each followed by a tab, in one text:
// the same as joining that list with tabs.
std::string GetAllPersonsText(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t firstPersBlock,
                              std::string_view sex, int32_t lowerYear, int32_t upperYear, bool withPersID);

// The ID of every family, with the year filter of GetAllPersonsName applied
// to the marriage date.
int32_t GetAllFamilies(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                       int32_t firstFamBlock, int32_t lowerYear, int32_t upperYear);

// "given names + birth date (internal form) TAB ID" for every person of the
// sex filter whose name key equals name in any letter case.
int32_t GetPersIdsByName(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                         int32_t firstPersBlock, std::string_view name, int32_t sexFilter);

// "surname + given names + birth date TAB ID" for every person with a place
// line of the kind equal to place (both trimmed, any letter case), or, when
// none of its own lines matches, with a family whose marriage places (kinds
// 0 and 5) or divorce place (kinds 0 and 6) equal place in any letter case.
int32_t GetPersIdsByPlace(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                          int32_t firstPersBlock, int32_t firstFamBlock, int32_t lastPersBlock,
                          const TBlockIDX& blockIDX, std::string_view place, int32_t kindFilter);

} // namespace tavlo
