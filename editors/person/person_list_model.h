// The person lists of the pickers: display texts with the person ID of each
// entry, kept in the order of a sorted list box (German, letter case ignored,
// equal texts both kept), and the filter that narrows them. One model serves
// lists of a hundred thousand persons without a widget item per entry.
#pragma once

#include "core/shared_records.h"

#include <QAbstractListModel>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

struct TPersonListEntry {
    std::string Text;
    int32_t ID = 0;
    std::string Upper; // Text upper-cased, what the filter searches
};

// A list of entries shared by the sorted lists kept between openings and the
// windows that show them; nobody changes it once it is made.
using TSharedPersonEntries = std::shared_ptr<const std::vector<TPersonListEntry>>;

// The entries of the list, in list box order.
std::vector<TPersonListEntry> SortedPersonEntries(const TStringObjectList& list);

// The sorted entries of the list last handed in, kept for the next time the
// same list comes: sorting the captions of hundreds of thousands of persons
// takes seconds, comparing them with the kept ones a small part of that. The
// list is compared whole (every text and ID in its place) together with the
// sort order setting, so a person added, renamed or deleted since, or the
// list of another data space, is sorted anew; what comes back is always what
// SortedPersonEntries gives for the list.
class TSortedPersonEntries {
public:
    TSharedPersonEntries Sorted(const TStringObjectList& list);
    void Clear();

private:
    bool Holds(const TStringObjectList& list, int32_t schema) const;

    TSharedPersonEntries sorted_;
    std::vector<int32_t> from_; // for each sorted entry, its index in the list
    int32_t schema_ = 0;
};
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
    // Shows a shared list as it is, without a copy; null shows nothing.
    void SetSharedEntries(TSharedPersonEntries entries);
    const std::vector<TPersonListEntry>& Entries() const { return *entries_; }
    // The shown list, to be shown elsewhere too.
    const TSharedPersonEntries& SharedEntries() const { return entries_; }
    int32_t Count() const { return static_cast<int32_t>(entries_->size()); }
    // 0 for a row outside the list.
    int32_t ID(int32_t row) const;
    std::string Text(int32_t row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    TSharedPersonEntries entries_ = std::make_shared<const std::vector<TPersonListEntry>>();
};

} // namespace tavlo
