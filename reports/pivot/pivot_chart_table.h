// The pivot table as the chart takes it: the totals cut off and the table
// reduced by merging neighbouring columns and rows until at most 64 columns
// and 32 rows are left, with the labels of merged pairs joined by "/" and
// long labels shortened around " ... ".
#pragma once

#include "core/string_grid.h"

#include <string>

namespace tavlo {

// At most 32 characters: the first and the last "/"-separated part around
// " ... ", the longer one trimmed first.
std::string ShortenPivotLabel(const std::string& text);

// A table of two or three row criteria (rowHeaderCols, the table's fixed
// columns) as the chart takes a table of one: column 0 names each row with
// its criteria's values joined by "/" (a group's outer values carried down
// to its rows), and only the data columns and the row totals follow; the
// further row-header columns and the group totals go. A table of one row
// criterion stays as it is.
void KeepPivotChartColumns(TStringGrid& table, int32_t rowHeaderCols);

// Reduces a copy of the pivot window's table in place (the window's own
// table stays as it is): the total column and row go, columns are merged in
// pairs while there are more than 64 and rows while there are more than 32,
// and an empty column and row close the table (the chart reads up to the
// last but one).
void ReducePivotChartTable(TStringGrid& table);

} // namespace tavlo
