// The persons list's commands that work on the grid alone: finding the next
// cell with a text, the grid as tab-separated text, and the summary per
// surname and birth place. The window calls them and shows their results.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

// Whether a cell's text matches the search text: contained, or with
// wholeWord equal, at the start or end beside a blank, or between blanks.
// Both are upper-cased first unless matchCase.
bool CellMatches(const std::string& cell, const std::string& text, bool matchCase, bool wholeWord);

// Searches from the cell after (row, col) onwards, row by row, past the last
// row back to row 1 (row 0, the header, is never searched), and compares the
// start cell last. On a hit row and col name the found cell.
bool FindNextCell(const TStringGrid& grid, const std::string& text, bool matchCase, bool wholeWord, int32_t& row,
                  int32_t& col);

// Every row with the header: cells joined by TAB, rows by CR LF, none after
// the last row.
std::string GridAsTabText(const TStringGrid& grid);

// The distinct person IDs of the grid's person cells below the header, as
// decimal texts in text order. A blanked cell (ID below 1) names nobody.
std::vector<std::string> SummaryPersonIDs(const TStringGrid& grid);

// The year of a date in internal form: its display form read as a date;
// empty when there is no display text or it reads as no date.
std::string YearOfInternalDate(const std::string& internalDate);

// Where the summaries of the lists differ: the year reader, whether the row
// key is trimmed before its blanks go, and whether rows without a surname
// are dropped (the descendant list) or kept so that the counts add up to the
// list (the persons list).
struct TSummaryRules {
    std::string (*Year)(const std::string& internalDate) = YearOfInternalDate;
    bool TrimKey = false;
    bool DropWithoutSurname = false;
};

// The summary rows as BuildCompressedSummary describes them, by the rules.
// A cancelled build leaves the grid without rows.
bool BuildSummaryRows(const std::vector<std::string>& ids,
                      const std::function<bool(int32_t id, TPersRec& rec)>& readPerson,
                      const std::function<bool(int32_t index)>& step, TStringGrid& summary,
                      const TSummaryRules& rules);

// The summary of the persons: one row per surname and birth place (compared
// without blanks and in upper case) with the first and last year and the
// number of persons; row 0 stays empty for the headers. readPerson fills the
// record of an ID; step is told the index of every 8th person and returns
// false to cancel. False when cancelled or when there was nobody.
bool BuildCompressedSummary(const std::vector<std::string>& ids,
                            const std::function<bool(int32_t id, TPersRec& rec)>& readPerson,
                            const std::function<bool(int32_t index)>& step, TStringGrid& summary);

} // namespace tavlo
