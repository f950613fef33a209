// The descendant list's work on its grid and on the numbering dialog's sample,
// kept apart from the windows so tests drive them without a display: the
// person of a cell, the list's persons, the search walk, the first-number
// check, the preview's sample family and the summary by surname and birth
// place.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

class TTreeNodes;

// The person a cell stands for: the record's SecondPartnerID, else its
// FirstPartnerID; 0 for a cell without a record (headlines, empty cells).
int32_t DescendantCellPerson(const TStringGrid& grid, int32_t col, int32_t row);

// Every person of the list, column by column and from row 1 down: a cell's
// SecondPartnerID, then its FirstPartnerID, each when not 0. A person shown
// twice is listed twice.
void DescendantListPersons(const TStringGrid& grid, TIntArray& persons);

// The distinct descendants of the list below row 0, in the order of their
// decimal texts (the order the summary reads them in): of a couple only the
// partner who is a child of a family of the list (childrenOf gives a
// family's children), both partners of the couple at the top.
std::vector<std::string> DescendantSummaryIDs(const TStringGrid& grid,
                                              const std::function<std::vector<int32_t>(int32_t famId)>& childrenOf);

// Walks from the cell right of (col, row), row by row, past the last row on
// at row 1, and compares the start cell last. On a hit col and row name the
// found cell.
bool FindDescendantCell(const TStringGrid& grid, const std::function<bool(const std::string& cell)>& matches,
                        int32_t& col, int32_t& row);

// A d'Aboville first number is whole numbers joined by points; a trailing
// point is allowed, an empty piece between points is not.
bool FirstDescNumberValid(const std::string& firstNumber);

// The numbering dialog's sample family of 15 nodes without records; the
// longer texts show the look of the extended layout.
void BuildDescendantSample(TTreeNodes& tree, bool longTexts);

// The year of a date in internal form, empty when there is none.
std::string DescendantSummaryYear(const std::string& internalDate);

// The summary table: one row per surname and birth place with the first and
// last year and the number of persons, rows without a surname dropped, one
// empty row 0 for the heads. readPerson fills the record of an ID; step is
// told the index of every eighth person and returns false to cancel. False
// when cancelled or when no row was made.
bool BuildDescendantSummary(const std::vector<std::string>& ids,
                            const std::function<bool(int32_t id, TPersRec& rec)>& readPerson,
                            const std::function<bool(int32_t index)>& step, TStringGrid& summary);

} // namespace tavlo
