// The persons of a list of record IDs read through the binding, each exactly
// as GetPersByID gives it. Hits of a search spread over the whole data
// space; where many of them fall into one stretch of record numbers, the
// stretch is read in one call (the library reads it on several threads),
// the others one call per person.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tavlo {

class TTavloImport;

struct TPersonRead {
    TPersRec Person;
    // What GetPersByID answered for the person.
    bool Read = false;
};

using TPersonsOfIds = std::unordered_map<int32_t, TPersonRead>;

// When a stretch is read whole: from its first wanted ID on, Span record
// numbers, if at least Minimum wanted IDs fall into them. A single read
// costs many times what one record of a stretch costs.
struct TStretchReading {
    int32_t Span = 4096;
    int32_t Minimum = 256;
};

// Every ID of ids once (duplicates and any order allowed).
TPersonsOfIds ReadPersonsOfIds(TTavloImport& binding, std::vector<int32_t> ids, const TStretchReading& how = {});

// The person of id from persons, or read now when it is not there.
const TPersonRead& PersonOfId(TTavloImport& binding, TPersonsOfIds& persons, int32_t id);

} // namespace tavlo
