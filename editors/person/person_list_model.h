// The person lists of the pickers: display texts with the person ID of each
// entry, kept in the order of a sorted list box (German, letter case ignored,
// equal texts both kept), and the filter that narrows them. One model serves
// lists of a hundred thousand persons without a widget item per entry.
#pragma once

#include "core/shared_records.h"

#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

struct TPersonListEntry {
    std::string Text;
    int32_t ID = 0;
    std::string Upper; // Text upper-cased, what the filter searches
};

// The entries of the list, in list box order.
std::vector<TPersonListEntry> SortedPersonEntries(const TStringObjectList& list);
// The entries whose upper-cased text holds the upper-cased filter anywhere,
// in their order; every entry for an empty filter. The filter is not trimmed:
// a blank in it must meet a blank.
std::vector<TPersonListEntry> FilterPersonEntries(const std::vector<TPersonListEntry>& all, std::string_view filter);
// Leaves out every entry whose ID is the object of an entry of exclude.
void ExcludePersonEntries(std::vector<TPersonListEntry>& entries, const TStringObjectList& exclude);

class TPersonListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetEntries(std::vector<TPersonListEntry> entries);
    const std::vector<TPersonListEntry>& Entries() const { return entries_; }
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // 0 for a row outside the list.
    int32_t ID(int32_t row) const;
    std::string Text(int32_t row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<TPersonListEntry> entries_;
};

} // namespace tavlo
