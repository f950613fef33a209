/*
 * Holds one entry for the whole program, created empty on the first call.
 */
#include "kernel/label_printing_entry.h"

namespace tavlo {

TPrintTreeLabelsEntry& PrintTreeLabelsEntry()
{
    static TPrintTreeLabelsEntry entry;
    return entry;
}

} // namespace tavlo
