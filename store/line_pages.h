// Giving back the pages of the mapped line file that a pass over the whole
// data space is done with. Such a pass reads the whole line file once; left
// mapped, every page it read counts in the process's resident memory to the
// end of the pass (gigabytes for a large data space), although the page
// cache holds them anyway. The pivot scan, which reads the persons stretch by
// stretch, gives back the lines of each stretch once it is answered: only
// pages the stretch's records fill alone and that no record was written into
// (TRecordArray::GiveBackUnwritten), so a later read takes the same bytes
// again and a changed record keeps its new bytes.
#pragma once

#include "store/record_types.h"

#include <cstddef>
#include <cstdint>

namespace tavlo {

// Gives back the lines of the records from to before to (record numbers).
// The lines taken are the stretches that the records hold by the import's
// order: record r's lines from its first line up to the next record's first
// line, where both ends are lines of r. A record whose lines were moved or
// appended elsewhere by an edit just gives nothing back. Meant for passes that
// only read, once no thread needs those records any more (reading one again
// costs the page's return from the page cache, never a wrong byte). Returns
// the bytes given back.
std::size_t GiveBackRecordLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t from, int32_t to);

} // namespace tavlo
