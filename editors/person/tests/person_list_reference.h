// The list box order of the person pickers as it was made at every opening,
// the yardstick of the sorted list kept between openings.
#pragma once

#include "core/shared_records.h"
#include "core/sort_keys.h"
#include "core/utf8.h"
#include "editors/person/person_list_model.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tavlo::testing {

// The list box order as it was made at every opening: the entries with
// their keys, sorted stably by key.
inline std::vector<TPersonListEntry> ReferenceSorted(const TStringObjectList& list)
{
    struct Keyed {
        std::string Key;
        TPersonListEntry Entry;
    };
    std::vector<Keyed> keyed;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const std::string& text = list.Strings(i);
        keyed.push_back({GermanCaseIgnoringKey(text), {text, list.Objects(i), UpperCase(text)}});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.Key < b.Key; });
    std::vector<TPersonListEntry> entries;
    for (Keyed& k : keyed)
        entries.push_back(std::move(k.Entry));
    return entries;
}

inline bool SameEntries(const std::vector<TPersonListEntry>& a, const std::vector<TPersonListEntry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.Text == y.Text && x.ID == y.ID && x.Upper == y.Upper;
    });
}

} // namespace tavlo::testing
