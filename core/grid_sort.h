// Sorting the rows of a string grid by key columns, each compared as numbers,
// as dates or as folded text, as the whole column allows.
#pragma once

#include "core/string_grid.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tavlo {

// Sorts rows fromRow..toRow (both included; clamped to the grid) by the key
// columns, most significant first. A row moves whole, with the texts and
// objects of all its columns; the row count stays. Unless textOnly is set,
// each key column is a number column when every non-empty cell from the
// first non-fixed row to the last row (one row less when the last row is
// completely empty) reads as a number after "," -> ".", else a date column
// when every such cell reads as a loose date after "," -> " ", else a text
// column. Texts compare by their umlaut-folded (CoreSettings().SortSchema),
// upper-cased bytes; an empty cell sorts before every non-empty cell
// ascending and after them descending. A key column outside the grid reads
// as empty. Not stable.
// With exactTies, cells that compare equal so ("Meier" and "meier") are
// ordered by their exact bytes before the next key column decides, so rows
// of one exact value stand together; callers that group by exact values
// need that.
void SortGridRows(TStringGrid& grid, int32_t fromRow, int32_t toRow,
                  const std::vector<int32_t>& keyColumns, bool descending, bool textOnly,
                  bool exactTies = false);

// How the sort sees one key column and one key cell, for callers that order
// the distinct texts of a column themselves and must agree with the sort.
enum class TGridKeyKind { Number, Date, Text };
// The detection's test of one non-empty cell of a number column, resp. of a
// date column.
bool ReadsAsGridNumber(std::string_view cell);
bool ReadsAsGridDate(std::string_view cell);

struct TGridSortKey {
    bool Empty = true;
    double Value = 0; // number and date keys
    std::string Folded;
    std::string Exact; // the cell's own text, kept only for exact ties
};
// The key of a cell of a column of the given kind; a text that does not
// read as that kind counts as 0.
TGridSortKey MakeGridSortKey(std::string_view cell, TGridKeyKind kind, bool exactTies);
// -1, 0 or 1 as the ascending sort orders the two cells.
int CompareGridSortKeys(const TGridSortKey& a, const TGridSortKey& b, TGridKeyKind kind, bool exactTies);

// The number the sort reads from a text: optional blanks and sign, digits
// with at most one "." (at least one digit), an optional exponent, optional
// trailing blanks. "inf", "nan" and hexadecimal forms are no numbers.
bool TryGridTextToNumber(std::string_view text, double& value);

} // namespace tavlo
