// The cross-reference index: one (record index, identifier) entry per record,
// sorted by identifier, and the finders that look a source, repository or
// multimedia object up by its name or title.
#pragma once

#include "store/record_types.h"

#include <string>
#include <string_view>

namespace tavlo {

// Sorts by identifier, bytes compared as unsigned values, shorter prefix first.
void SortBlockIDX(TBlockIDX& idx);

// Record index of the entry whose identifier equals xref, -1 when none.
// Where several records carry the identifier (a damaged file), the first of
// them in record order, so that a link names the same record whatever the
// size of the index. Below 10 entries the index is searched in array order,
// from 10 on it must be sorted.
int32_t FindBlockByXref(const TBlockIDX& idx, std::string_view xref);

// The entry for a record, its identifier cut to the index's 32 bytes.
TBlockID MakeBlockID(int32_t blockNo, std::string_view adress);

// Appends the entry for a new record and keeps the index sorted.
void AddBlockIDX(TBlockIDX& idx, int32_t blockNo, std::string_view adress);

std::string FindObjectByTitle(std::string_view title, const TBlockIndex& blocks, const TFieldIndex& fields);
std::string FindRepoByName(std::string_view name, const TBlockIndex& blocks, const TFieldIndex& fields);
std::string FindSourceByName(std::string_view name, const TBlockIndex& blocks, const TFieldIndex& fields);

} // namespace tavlo
