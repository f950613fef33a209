#include "editors/person/person_list_model.h"

#include "core/core_settings.h"
#include "core/sort_keys.h"
#include "core/utf8.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace tavlo {

namespace {

// The index in the list of each entry of the list box order: by the German
// key with letter case ignored, equal keys in the list's order.
std::vector<int32_t> SortOrder(const TStringObjectList& list, int32_t schema)
{
    const std::vector<TStringObjectItem>& items = list.Items();
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const TStringObjectItem& item : items)
        keys.push_back(GermanCaseIgnoringKey(item.Text, schema));
    std::vector<int32_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int32_t a, int32_t b) {
        return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
    return order;
}

std::vector<TPersonListEntry> EntriesInOrder(const TStringObjectList& list, const std::vector<int32_t>& order)
{
    const std::vector<TStringObjectItem>& items = list.Items();
    std::vector<TPersonListEntry> entries;
    entries.reserve(order.size());
    for (const int32_t i : order) {
        const TStringObjectItem& item = items[static_cast<std::size_t>(i)];
        entries.push_back({item.Text, item.Object, UpperCase(item.Text)});
    }
    return entries;
}

} // namespace

std::vector<TPersonListEntry> SortedPersonEntries(const TStringObjectList& list)
{
    return EntriesInOrder(list, SortOrder(list, CoreSettings().SortSchema));
}

TSharedPersonEntries TSortedPersonEntries::Sorted(const TStringObjectList& list)
{
    const int32_t schema = CoreSettings().SortSchema;
    if (Holds(list, schema))
        return sorted_;
    // The old list goes first: two lists of this size need not live at once.
    Clear();
    std::vector<int32_t> order = SortOrder(list, schema);
    sorted_ = std::make_shared<const std::vector<TPersonListEntry>>(EntriesInOrder(list, order));
    from_ = std::move(order);
    schema_ = schema;
    return sorted_;
}

void TSortedPersonEntries::Clear()
{
    sorted_.reset();
    from_.clear();
}

bool TSortedPersonEntries::Holds(const TStringObjectList& list, int32_t schema) const
{
    if (!sorted_ || schema != schema_ || from_.size() != list.Items().size())
        return false;
    // from_ is a permutation of the list's indexes: every entry of the list
    // is compared with the one it was when the kept list was sorted.
    const std::vector<TStringObjectItem>& items = list.Items();
    const std::vector<TPersonListEntry>& sorted = *sorted_;
    for (std::size_t k = 0; k < from_.size(); ++k) {
        const TStringObjectItem& item = items[static_cast<std::size_t>(from_[k])];
        if (item.Object != sorted[k].ID || item.Text != sorted[k].Text)
            return false;
    }
    return true;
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
    SetSharedEntries(std::make_shared<const std::vector<TPersonListEntry>>(std::move(entries)));
}

void TPersonListModel::SetSharedEntries(TSharedPersonEntries entries)
{
    beginResetModel();
    entries_ = entries ? std::move(entries) : std::make_shared<const std::vector<TPersonListEntry>>();
    endResetModel();
}

int32_t TPersonListModel::ID(int32_t row) const
{
    return row >= 0 && row < Count() ? (*entries_)[static_cast<std::size_t>(row)].ID : 0;
}

std::string TPersonListModel::Text(int32_t row) const
{
    return row >= 0 && row < Count() ? (*entries_)[static_cast<std::size_t>(row)].Text : std::string();
}

int TPersonListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TPersonListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TPersonListEntry& entry = (*entries_)[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(entry.Text);
    if (role == Qt::UserRole)
        return entry.ID;
    return {};
}

} // namespace tavlo
