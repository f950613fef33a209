#include "library/long_tags.h"

#include "core/utf8.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/record_append.h"

#include <algorithm>

namespace tavlo {

namespace {

constexpr std::size_t kTagRoom = decltype(TFieldRef::FieldName)::Capacity;

} // namespace

const std::string& TLongTagsOfImport::StoredLonger(const std::string& tag)
{
    if (tag.size() > kTagRoom || original_.count(tag) != 0)
        return StandInFor(tag);
    // A tag that fits: a later long tag must not be given it as its
    // stand-in. Only such tags are kept, so most lines cost one comparison.
    seen_.insert(tag);
    return tag;
}

const std::string& TLongTagsOfImport::StandInFor(const std::string& tag)
{
    if (const auto it = standIn_.find(tag); it != standIn_.end())
        return it->second;
    std::string standIn;
    // A tag that fits has only come here because a long tag's stand-in is
    // written like it: it gets a stand-in with a number.
    for (int n = tag.size() > kTagRoom ? 0 : 1;; ++n) {
        if (n == 0) {
            standIn = Utf8Cut(tag, kTagRoom);
        } else {
            const std::string number = "~" + std::to_string(n);
            standIn = Utf8Cut(tag, kTagRoom - number.size()) + number;
        }
        // A text that is no UTF-8 may be cut shorter; such a tag stays as the
        // line's field cuts it.
        if (standIn.size() < kShortestStandIn)
            return tag;
        if (!Taken(standIn))
            break;
    }
    original_.emplace(standIn, tag);
    entries_.emplace_back(standIn, tag);
    return standIn_.emplace(tag, standIn).first->second;
}

TLongTags::TLongTags(const TBlockIndex& blocks, const TFieldIndex& fields)
{
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b].BlockName.view() != kLongTagsRecord)
            continue;
        const auto owner = static_cast<int32_t>(b + 1);
        std::string standIn, tag;
        auto take = [&] {
            if (!standIn.empty() && !tag.empty())
                whole_.emplace(standIn, tag);
            standIn.clear();
            tag.clear();
        };
        for (int32_t i : LineChain(fields, blocks[b].FieldID)) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.BlockID != owner)
                break;
            // A tag too long for one value goes on in CONC lines below it.
            if (f.Level == 2 && f.FieldName.view() == "CONC") {
                tag += f.DataStr.view();
                continue;
            }
            take();
            if (f.Level == 1 && f.FieldName.size() >= TLongTagsOfImport::kShortestStandIn) {
                standIn = f.FieldName.str();
                tag = f.DataStr.str();
            }
        }
        take();
    }
}

bool AddLongTags(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TLongTags& from)
{
    const TLongTags own(blocks, fields);
    std::vector<TLineText> lines;
    for (const auto& [standIn, tag] : from.Entries())
        if (own.Entries().count(standIn) == 0)
            lines.push_back({1, standIn, tag});
    if (lines.empty())
        return false;
    std::sort(lines.begin(), lines.end(), [](const TLineText& a, const TLineText& b) { return a.Tag < b.Tag; });
    return AppendRecord(blocks, fields, blockIDX, kLongTagsRecord, "", lines) >= 0;
}

} // namespace tavlo
