#include "editors/person/person_list_model.h"

#include "core/sort_keys.h"
#include "core/utf8.h"

#include <algorithm>
#include <unordered_set>

namespace tavlo {

std::vector<TPersonListEntry> SortedPersonEntries(const TStringObjectList& list)
{
    struct Keyed {
        std::string Key;
        TPersonListEntry Entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i) {
        const std::string& text = list.Strings(i);
        keyed.push_back({GermanCaseIgnoringKey(text), {text, list.Objects(i), UpperCase(text)}});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.Key < b.Key; });
    std::vector<TPersonListEntry> entries;
    entries.reserve(keyed.size());
    for (Keyed& k : keyed)
        entries.push_back(std::move(k.Entry));
    return entries;
}

std::vector<TPersonListEntry> FilterPersonEntries(const std::vector<TPersonListEntry>& all, std::string_view filter)
{
    if (filter.empty())
        return all;
    const std::string upper = UpperCase(filter);
    std::vector<TPersonListEntry> hits;
    for (const TPersonListEntry& entry : all)
        if (entry.Upper.find(upper) != std::string::npos)
            hits.push_back(entry);
    return hits;
}

void ExcludePersonEntries(std::vector<TPersonListEntry>& entries, const TStringObjectList& exclude)
{
    // One pass over the list; the same as deleting entry by entry and
    // scanning again from the start after each deletion.
    std::unordered_set<int32_t> ids;
    for (int32_t i = 0; i < exclude.Count(); ++i)
        ids.insert(exclude.Objects(i));
    std::erase_if(entries, [&ids](const TPersonListEntry& e) { return ids.count(e.ID) > 0; });
}

void TPersonListModel::SetEntries(std::vector<TPersonListEntry> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int32_t TPersonListModel::ID(int32_t row) const
{
    return row >= 0 && row < Count() ? entries_[static_cast<std::size_t>(row)].ID : 0;
}

std::string TPersonListModel::Text(int32_t row) const
{
    return row >= 0 && row < Count() ? entries_[static_cast<std::size_t>(row)].Text : std::string();
}

int TPersonListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TPersonListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TPersonListEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(entry.Text);
    if (role == Qt::UserRole)
        return entry.ID;
    return {};
}

} // namespace tavlo
