// The records in which persons, families, sources, repositories, objects and
// tree entries travel between the windows, the binding and the helpers.
// Text fields hold UTF-8; the fields of TPersRec have nominal capacities in
// bytes (the *Capacity constants), which CopyPersRec and the persons lists
// respect. The binding fills a person read for a window whole, since the
// editor writes back what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlo {

struct TPersRec {
    static constexpr std::size_t PersIDCapacity = 10;
    static constexpr std::size_t NameCapacity = 100;  // names, places, religion, occupation, title ...
    static constexpr std::size_t DateCapacity = 40;   // dates, change time, age

    std::string PersID;       // 10
    std::string Surname;      // 100
    std::string GivenNames;   // 100
    std::string BirthDate;    // 40, internal date form
    std::string BirthPlace;   // 100
    std::string DeathDate;    // 40
    std::string DeathPlace;   // 100
    std::string Religion;     // 100
    std::string Occupation;   // 100
    std::string BaptismDate;  // 40
    std::string BaptismPlace; // 100
    std::string BurialDate;   // 40
    std::string BurialPlace;  // 100
    uint8_t Sex = 0;          // 1 "M", 2 "F", 3 "X", 0 anything else
    std::string ChangeDate;   // 40
    std::string ChangeTime;   // 40
    std::string Title;        // 100
    std::string NamePrefix;   // 100
    std::string Nickname;     // 100
    std::string SurnamePrefix; // 100
    std::string NameSuffix;   // 100
    std::string CallName;     // 100
    std::string Age;          // 40, computed from the birth and death dates
};

// One family of a person; the first marriage is the main one.
struct TFamDataRec {
    std::string FamID;
    std::string MarrDate;
    std::string MarrDate2;
    std::string DivDate;
    std::string MarrPlace;
    std::string MarrPlace2;
    std::string DivPlace;
    int32_t FamOrder = 0;
    std::string Note;
    std::string ChangeDate;
    std::string ChangeTime;
};

struct TSourceRec {
    std::string Name; // short name
    std::string Title;
    std::string Author;
    std::string Text;
    std::string Publication;
    std::string CitedSource;
    std::string Repository;
    std::string RequestName; // the source's identifier
};

struct TRepoRec {
    std::string Name;
    std::string Address;
    std::string Note;
};

struct TObjectRec {
    std::string Title;
    std::string Note;
    std::string FileName;
};

// Person and family IDs handed between windows, binding and helpers.
using TIntArray = std::vector<int32_t>;

// A node of the family-tree list or a cell of the family-tree grid. The first
// two numbers name the partners (a person of unrecorded sex stands in both),
// FamID is the family or 0, NodeMark -1 unmarked and 1 marked.
struct TPersIDFamIDRec {
    int32_t SecondPartnerID = 0;
    int32_t FirstPartnerID = 0;
    int32_t FamID = 0;
    int32_t NodeMark = 0;
};

static_assert(sizeof(TPersIDFamIDRec) == 16);

using TPersIDFamIDRecArray = std::vector<TPersIDFamIDRec>;

// A list of texts, each with a 32-bit number attached (a person or family
// ID as a rule). The binding's list readers add to such lists and never
// clear them; windows read the number back with Objects.
struct TStringObjectItem {
    std::string Text;
    int32_t Object = 0;
    bool operator==(const TStringObjectItem&) const = default;
};

class TStringObjectList {
public:
    using const_iterator = std::vector<TStringObjectItem>::const_iterator;

    // Both return the index of the new entry.
    int32_t Add(std::string text) { return AddObject(std::move(text), 0); }
    int32_t AddObject(std::string text, int32_t object)
    {
        Items_.push_back(TStringObjectItem{std::move(text), object});
        return Count() - 1;
    }

    int32_t Count() const { return static_cast<int32_t>(Items_.size()); }
    bool Empty() const { return Items_.empty(); }
    void Clear() { Items_.clear(); }
    void Reserve(std::size_t count) { Items_.reserve(count); }

    const std::string& Strings(int32_t index) const { return Items_.at(static_cast<std::size_t>(index)).Text; }
    int32_t Objects(int32_t index) const { return Items_.at(static_cast<std::size_t>(index)).Object; }
    void SetString(int32_t index, std::string text) { Items_.at(static_cast<std::size_t>(index)).Text = std::move(text); }
    void SetObject(int32_t index, int32_t object) { Items_.at(static_cast<std::size_t>(index)).Object = object; }

    // Index of the first entry with exactly this text, -1 when there is none.
    int32_t IndexOf(std::string_view text) const
    {
        for (std::size_t i = 0; i < Items_.size(); ++i)
            if (Items_[i].Text == text)
                return static_cast<int32_t>(i);
        return -1;
    }

    // The texts alone, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        out.reserve(Items_.size());
        for (const auto& item : Items_)
            out.push_back(item.Text);
        return out;
    }

    const std::vector<TStringObjectItem>& Items() const { return Items_; }
    const_iterator begin() const { return Items_.begin(); }
    const_iterator end() const { return Items_.end(); }

private:
    std::vector<TStringObjectItem> Items_;
};

// One row of a person-by-person merge.
struct TTagArray {
    int32_t PersID = 0;
    int32_t MatchPersID = -1; // -1: no match
    int32_t Action = 0;       // 0 take over the data, 1 create as a new person, 2 reject
};

} // namespace tavlo
