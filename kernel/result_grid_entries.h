// The entries through which any window shows a finished table in the shared
// result window or saves it as delimited text. The result window lives with
// the lists; the program fills these at start-up, and a caller whose entry
// is still empty leaves its command disabled.
#pragma once

#include "core/string_grid.h"

#include <functional>
#include <string>

namespace tavlo {

struct TResultGridEntries {
    // Shows a copy of the grid modally under the caption; returns when the
    // user closed it. The caller's grid is not changed.
    std::function<void(const TStringGrid& grid, const std::string& caption, bool sortAllowed)> ShowResultGrid;
    // Runs the save dialog on a work grid whose column 0 holds row numbers;
    // the grid's cells get their line breaks marked.
    std::function<void(TStringGrid& grid)> SaveGridTo;
};
TResultGridEntries& ResultGridEntries();

} // namespace tavlo
