// Citations: a level-1 "SOUR" line in a person, family or source whose value
// is the cited source's identifier. The citing person or family is given by
// its record index, a citing source and the cited source by source
// references (display name, short name, title or identifier).
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string_view>

namespace tavlo {

// Appends a citation of the source to the person ("INDI"), family ("FAM") or
// citing source and stamps the change; citing the same source twice gives
// two lines. 0; -1 without change when the citing record is not of that
// kind, or the cited reference is empty or names no source.
int32_t AddSourceToPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                          std::string_view source);
int32_t AddSourceToFamilie(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                           std::string_view source);
int32_t AddSourceToSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                          std::string_view citingSource, std::string_view source);

// Takes out every level-1 citation of the source, each with its sub-lines
// (PAGE, QUAY ...), and stamps the change, also when there was none. 0; -1
// without change when the citing record is not of the required kind, or the
// cited reference is empty or a name that no source has (an empty
// identifier never names a citation). An identifier is taken as it stands,
// so citations of a source that is gone can still be taken out.
int32_t RemoveSourceFromPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                               std::string_view source);
int32_t RemoveSourceFromFamilie(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                                std::string_view source);
int32_t RemoveSourceFromSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                               std::string_view citingSource, std::string_view source);

} // namespace tavlo
