/*
 * Reads the persons of a set of record IDs in two ways. When enough wanted IDs fall into one run
 * of record numbers, that run is fetched with a single stretch call. Every other ID gets its own
 * GetPersByID call. PersonOfId doubles as the cache lookup that reads any ID the stretch left out.
 */
#include "views/lists/persons_of_ids.h"

#include "services/link_to_tavlo_dll.h"

#include <algorithm>

namespace tavlo {

const TPersonRead& PersonOfId(TTavloImport& binding, TPersonsOfIds& persons, int32_t id)
{
    // try_emplace inserts a default entry only when the ID is absent, so each ID is read at most
    // once. An entry already present is returned as it is, whether it was read or not.
    auto [it, added] = persons.try_emplace(id);
    if (added)
        it->second.Read = binding.GetPersByID(id, it->second.Person);
    return it->second;
}

TPersonsOfIds ReadPersonsOfIds(TTavloImport& binding, std::vector<int32_t> ids, const TStretchReading& how)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    TPersonsOfIds persons;
    persons.reserve(ids.size());
    TPersonStretch stretch;
    for (auto it = ids.begin(); it != ids.end();) {
        const int32_t from = *it;
        // The end of the stretch is from + Span - 1, computed in 64 bits and capped at INT32_MAX
        // so that a high from cannot overflow. A Span below 1 counts as 1. Example: from 100 with
        // Span 4096 gives to 4195.
        const int32_t to = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{from} + std::max(1, how.Span) - 1));
        const auto end = std::upper_bound(it, ids.end(), to);
        // ID 0 is the header's placeholder, which no stretch brings.
        if (from > 0 && end - it >= how.Minimum &&
            binding.GetPersonsOfStretch(from, to, false, stretch)) {
            for (TStretchPerson& p : stretch.Persons)
                if (std::binary_search(it, end, p.PersID))
                    persons.try_emplace(p.PersID, TPersonRead{std::move(p.Person), true});
            // A record the stretch did not bring (no person, or not read)
            // gets the single read's answer.
            for (auto id = it; id != end; ++id)
                PersonOfId(binding, persons, *id);
            it = end;
        } else {
            PersonOfId(binding, persons, from);
            ++it;
        }
    }
    return persons;
}

} // namespace tavlo
