// Services on string grids that the list, tree and report windows share:
// releasing cell objects, replacing a grid by a fresh one with the same look,
// reshaped copies, copying and appending grids, text export and a substring
// search from a start position. Column widths are fitted by
// FitGridColumnWidths (core/ui/grid_column_widths.h), which measures texts.
#pragma once

#include "core/string_grid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// The program-wide counter of work steps that long grid and tree operations
// advance, so the caller's step procedure can show how far they got.
extern int32_t WorkStepCounter;

// The object marking a blank row that RebuildGridWithBlankRows or
// RebuildGridWithBlankRowAt inserted (column 0).
constexpr int32_t BlankRowMarker = -1;

// Drops the object of every cell; the texts stay. A record still held by
// another grid lives on there.
void FreeGridCellRecords(TStringGrid& grid);

// 2 rows and 2 columns, the four cells empty.
void ResetGridToTwoByTwo(TStringGrid& grid);

// Drops the cell objects, then puts a new empty 2 x 2 grid in place of the
// old one with the old grid's owner, look, fixed counts, all handlers, hint
// and name. Views showing the old grid are told it is gone; callers show the
// new one. A null grid gets a new default grid.
void RenewGridEmpty(std::unique_ptr<TStringGrid>& grid);

// As RenewGridEmpty without dropping the cell objects and without the fixed
// counts, the mouse-move, -up and -down handlers and the hint.
void CreateGridLike(std::unique_ptr<TStringGrid>& grid);

// A new grid with the old one's look, fixed counts and cell handlers, in
// which one blank row (empty texts, BlankRowMarker in column 0) stands before
// every old row whose flag is set. Missing flags count as false.
void RebuildGridWithBlankRows(std::unique_ptr<TStringGrid>& grid, const std::vector<bool>& rowFlags);

// The same with one blank row before the row rowIndex (none when the index
// is outside the grid); afterwards row 0 takes the objects of the old row 0.
void RebuildGridWithBlankRowAt(std::unique_ptr<TStringGrid>& grid, int32_t rowIndex);

// A new grid with the old one's look, fixed counts and cell handlers that
// holds the texts (no objects) of the rows and columns whose flags are set,
// in order. Missing flags count as false. Per old column WorkStepCounter
// grows by one and step (when given) is called.
void CreateGridFromCells(std::unique_ptr<TStringGrid>& grid, const std::vector<bool>& rowFlags,
                         const std::vector<bool>& colFlags, const std::function<void()>& step);

// dest gets source's row and column counts and every text and object (the
// records are shared). Fixed counts and sizes of dest stay (lowered to the
// new size when larger).
void CopyGridCells(const TStringGrid& source, TStringGrid& dest);

// Places source's cells to the right of dest's. The shorter of the two grids
// grows, its rows moving down so both end on the same last row. A dest of
// one empty cell becomes a copy of source. Records are then shared.
void AppendGrid(TStringGrid& dest, TStringGrid& source);

// Writes the grid as text: per row the texts joined by TAB, each line ending
// in CR LF, UTF-8 without byte order mark; missing folders are created. The
// file is replaced whole or not at all. 0 on success, -1 on any failure.
int32_t SaveGridAsTextFile(const TStringGrid& grid, const std::string& fileName);

// Position of sub within text from the 1-based position start on, counted
// from start (1: found at start); 0 when it does not occur there, when sub is
// empty or start lies behind the text. A start below 1 counts as 1.
int32_t PosFrom(std::string_view sub, std::string_view text, int32_t start);

} // namespace tavlo
