/*
 * Gives every caller the same entries object, built on first call.
 */
#include "kernel/result_grid_entries.h"

namespace tavlo {

TResultGridEntries& ResultGridEntries()
{
    static TResultGridEntries entries;
    return entries;
}

} // namespace tavlo
