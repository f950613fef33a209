// Tags longer than a line's tag field holds (12 bytes). Other programs write
// custom tags such as "_SOSADABOVILLE" or "_EXPORTED_FROM_SITE_ID"; a line
// keeps 12 bytes of its tag, so the import stores a stand-in of at most 12
// bytes and keeps the whole tag in a table that the export reads back. The
// table is a record of the data space itself ("LONG TAGS", one line per tag:
// the stand-in as its tag, the whole tag as its value), so every copy,
// backup, rename and restore of the data space's two files carries it.
#pragma once

#include "store/record_types.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tavlo {

// The tag of the table's record. It holds a blank, which no tag read from a
// file does (a tag ends at the first blank), so no record of a file is ever
// taken for the table.
inline constexpr std::string_view kLongTagsRecord = "LONG TAGS";

// Gives the stand-ins while a file is imported. A stand-in is the tag's first
// 12 bytes where no other tag of the file is written so; otherwise (two long
// tags alike in their first 12 bytes, or a tag of the file that is exactly
// such a stand-in) a text with "~" and a number that no tag of the file is.
class TLongTagsOfImport {
public:
    // The tag to store for a tag read from the file: the tag itself, or its
    // stand-in.
    const std::string& Stored(const std::string& tag)
    {
        // Most tags are far shorter than any stand-in: they cost one
        // comparison.
        return tag.size() < kShortestStandIn ? tag : StoredLonger(tag);
    }

    // The stand-ins given, with the tags they stand for, in the order given.
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

    // Stand-ins are never shorter than this (the first 12 bytes of a tag, or
    // fewer bytes and "~" with a number, cut at a whole character).
    static constexpr std::size_t kShortestStandIn = 9;

private:
    const std::string& StoredLonger(const std::string& tag);
    const std::string& StandInFor(const std::string& tag);
    bool Taken(const std::string& text) const { return original_.count(text) != 0 || seen_.count(text) != 0; }

    std::unordered_map<std::string, std::string> original_; // stand-in -> tag
    std::unordered_map<std::string, std::string> standIn_;  // tag -> stand-in
    std::unordered_set<std::string> seen_;                  // stored tags that could be taken for a stand-in
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The table of a loaded data space: stand-in -> whole tag. Records of the
// table's tag anywhere in the data space count (the first entry of a
// stand-in holds).
class TLongTags {
public:
    TLongTags() = default;
    TLongTags(const TBlockIndex& blocks, const TFieldIndex& fields);

    // The tag to write for a stored tag.
    std::string_view Written(std::string_view stored) const
    {
        if (whole_.empty() || stored.size() < TLongTagsOfImport::kShortestStandIn)
            return stored;
        const auto it = whole_.find(std::string(stored));
        return it == whole_.end() ? stored : std::string_view(it->second);
    }

    bool empty() const { return whole_.empty(); }

    const std::unordered_map<std::string, std::string>& Entries() const { return whole_; }

private:
    std::unordered_map<std::string, std::string> whole_;
};

// Lines taken over from another data space keep their stand-ins: the whole
// tags of the other's stand-ins that this data space does not know yet join
// its table, as a record of their own (a stand-in it knows keeps its own
// tag). False when nothing was added.
bool AddLongTags(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TLongTags& from);

} // namespace tavlo
