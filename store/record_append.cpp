/*
 * Numbers and appends records. NextRecordNumber scans the records of one kind for the next free
 * identifier number. AppendRecord writes a record's lines as one contiguous chain, pushes the
 * record, clears stale index entries for its identifier and then adds the new one.
 * AppendStampedRecord chains these steps and stamps the change.
 */
#include "store/record_append.h"

#include "store/block_index.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace tavlo {

namespace {

// A whole decimal number with an optional sign, within 32 bits.
bool ParseXrefNumber(std::string_view text, int64_t& value)
{
    if (text.empty())
        return false;
    std::size_t pos = 0;
    bool negative = false;
    // from_chars takes no leading '+', so the sign is read here by hand; checking for a digit next
    // rejects a second sign or a blank.
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        pos = 1;
    }
    int32_t v = 0;
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    if (begin == end || *begin < '0' || *begin > '9')
        return false;
    // Parsing into int32_t makes a value beyond 32 bits fail as out of range, and ptr != end
    // rejects trailing text.
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end)
        return false;
    value = negative ? -static_cast<int64_t>(v) : v;
    return true;
}

bool XrefLess(const TBlockID& a, const TBlockID& b)
{
    return a.Xref.view() < b.Xref.view();
}

// Takes the identifier off every index entry that carries it and points to a
// dead record. Returns whether an entry changed.
bool ForgetDeadEntries(const TBlockIndex& blocks, TBlockIDX& idx, std::string_view xref)
{
    // Only the identifier of the key is compared, so the block number 0 plays no part.
    const TBlockID key = MakeBlockID(0, xref);
    bool changed = false;
    auto forget = [&](TBlockID& e) {
        if (e.Xref.view() != key.Xref.view())
            return;
        // An entry whose block number lies outside the array keeps its identifier.
        if (e.BlockNo < 0 || static_cast<std::size_t>(e.BlockNo) >= blocks.size())
            return;
        if (!IsDeadRecord(blocks[static_cast<std::size_t>(e.BlockNo)]))
            return;
        e.Xref.clear();
        changed = true;
    };
    // equal_range is only valid on a sorted index; an unsorted one is scanned whole.
    if (std::is_sorted(idx.begin(), idx.end(), XrefLess)) {
        auto [lo, hi] = std::equal_range(idx.begin(), idx.end(), key, XrefLess);
        for (auto it = lo; it != hi; ++it)
            forget(*it);
    } else {
        for (TBlockID& e : idx)
            forget(e);
    }
    return changed;
}

} // namespace

std::string_view RecordKindTag(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::Person:
        return "INDI";
    case TRecordKind::Family:
        return "FAM";
    case TRecordKind::Source:
        return "SOUR";
    case TRecordKind::Repository:
        return "REPO";
    case TRecordKind::Object:
        return "OBJE";
    case TRecordKind::Note:
        return "NOTE";
    }
    return "";
}

std::string_view RecordXrefPrefix(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::Person:
        return "@I";
    case TRecordKind::Family:
        return "@F";
    case TRecordKind::Source:
        return "@S";
    case TRecordKind::Repository:
        return "@R";
    case TRecordKind::Object:
        return "@O";
    case TRecordKind::Note:
        return "@N";
    }
    return "@";
}

bool RecordCountsAs(const TBlockRef& block, TRecordKind kind)
{
    const std::string_view name = block.BlockName.view();
    if (kind == TRecordKind::Person)
        return name.substr(0, 4) == "INDI";
    return name == RecordKindTag(kind);
}

int32_t NextRecordNumber(const TBlockIndex& blocks, TRecordKind kind)
{
    int64_t n = 0;
    for (const TBlockRef& b : blocks) {
        if (!RecordCountsAs(b, kind))
            continue;
        ++n;
        // "@F12@" has size 5, so substr(2, 2) gives "12"; "@I@" gives an empty text, which does
        // not parse.
        const std::string_view adress = b.Adress.view();
        if (adress.size() >= 3) {
            int64_t value = 0;
            // Example: @I1@, @I7@, @I2@ give n = 1, then 2 jumping to 7, then 8 (2 is smaller).
            // The result is 9.
            if (ParseXrefNumber(adress.substr(2, adress.size() - 3), value) && value > n)
                n = value;
        }
    }
    ++n;
    // n is 64 bits wide, so passing INT32_MAX can be seen before narrowing.
    if (n > INT32_MAX)
        return -1;
    return static_cast<int32_t>(n);
}

std::string RecordXref(TRecordKind kind, int32_t number)
{
    return std::string(RecordXrefPrefix(kind)) + std::to_string(number) + "@";
}

bool IsDeadRecord(const TBlockRef& block)
{
    return block.BlockName.empty() || block.BlockName == "INDI-";
}

int32_t AppendRecord(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view tag,
                     std::string_view xref, std::span<const TLineText> lines)
{
    // A line stores its owner as record index + 1, and chain numbers are field indices, so both
    // must still fit int32.
    if (blocks.size() >= static_cast<std::size_t>(INT32_MAX) - 1 ||
        fields.size() + lines.size() > static_cast<std::size_t>(INT32_MAX))
        return -1;
    const auto blockNo = static_cast<int32_t>(blocks.size());
    const auto first = static_cast<int32_t>(fields.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        TFieldRef f = EmptyFieldRef();
        // BlockID is the record index + 1, since 0 means a line with no owner.
        f.BlockID = blockNo + 1;
        f.FieldName.assign(lines[k].Tag);
        f.Level = lines[k].Level;
        f.DataStr.assign(lines[k].Value);
        // The lines are laid out contiguously, so with first = 100 and three lines the NextIDs are
        // 101, 102, 0, where 0 ends the chain.
        f.NextID = k + 1 < lines.size() ? first + static_cast<int32_t>(k) + 1 : 0;
        fields.push_back(f);
    }
    TBlockRef b = EmptyBlockRef();
    b.BlockName.assign(tag);
    b.Adress.assign(xref);
    b.FieldID = lines.empty() ? -1 : first;
    blocks.push_back(b);
    // Runs before the new entry is added, so the new entry is never cleared, even when its tag is
    // empty.
    ForgetDeadEntries(blocks, blockIDX, xref);
    AddBlockIDX(blockIDX, blockNo, xref);
    return blockNo;
}

void AppendEmptyLine(TFieldIndex& fields)
{
    fields.push_back(EmptyFieldRef());
}

int32_t AppendStampedRecord(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, TRecordKind kind,
                            std::span<const TLineText> lines)
{
    // Any std::exception from the calls below becomes -1.
    try {
        const int32_t n = NextRecordNumber(blocks, kind);
        if (n < 0)
            return -1;
        const int32_t rec = AppendRecord(blocks, fields, blockIDX, RecordKindTag(kind), RecordXref(kind, n), lines);
        if (rec < 0)
            return -1;
        TFieldRef work = EmptyFieldRef();
        // The stamp is applied to the record just appended. The caller gets the identifier number
        // n, not the record index.
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
        return n;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace tavlo
