// The label window as the windows that print labels reach it: the
// family-tree window hands over the grid of its tab. app/ fills the entry
// when it creates the label window; a label command stays disabled while it
// is empty.
#pragma once

#include "core/string_grid.h"

#include <cstdint>
#include <functional>

namespace tavlo {

// Shows the label window for the texts of the grid's filled cells and
// returns its modal result: 1 "Ok", 4 when the user asked for the drawn
// chart after printing every sheet, 2 otherwise.
using TPrintTreeLabelsEntry = std::function<int32_t(const TStringGrid& grid)>;
TPrintTreeLabelsEntry& PrintTreeLabelsEntry();

} // namespace tavlo
