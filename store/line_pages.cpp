#include "store/line_pages.h"

#include <algorithm>
#include <utility>

namespace tavlo {

namespace {

using TLineStretch = std::pair<std::size_t, std::size_t>; // [first line, end line)

// The lines record r holds in one piece by the import's order: from its
// first line to the next record's first line (or the last line), when the
// lines at both ends are r's own. Empty when that does not hold.
TLineStretch OwnLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t r)
{
    if (r < 0 || static_cast<std::size_t>(r) >= blocks.size())
        return {0, 0};
    const std::size_t at = static_cast<std::size_t>(r);
    const int64_t first = blocks[at].FieldID;
    const int64_t end = at + 1 < blocks.size() ? blocks[at + 1].FieldID : static_cast<int64_t>(fields.size());
    if (first < 0 || end <= first || end > static_cast<int64_t>(fields.size()))
        return {0, 0};
    const int32_t owner = r + 1;
    if (fields[static_cast<std::size_t>(first)].BlockID != owner ||
        fields[static_cast<std::size_t>(end - 1)].BlockID != owner)
        return {0, 0};
    return {static_cast<std::size_t>(first), static_cast<std::size_t>(end)};
}

std::size_t GiveBack(const TFieldIndex& fields, const TLineStretch& lines)
{
    return lines.second > lines.first ? fields.GiveBackUnwritten(lines.first, lines.second - lines.first) : 0;
}

} // namespace

std::size_t GiveBackRecordLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t from, int32_t to)
{
    std::size_t given = 0;
    if (fields.MappedRecords() == 0)
        return given;
    // Neighbouring records' stretches join into one, so the pages across
    // their borders go too.
    TLineStretch run{0, 0};
    for (int32_t r = std::max(from, 0); r < to; ++r) {
        const TLineStretch own = OwnLines(blocks, fields, r);
        if (own.second == own.first)
            continue;
        if (own.first != run.second) {
            given += GiveBack(fields, run);
            run = own;
        } else {
            run.second = own.second;
        }
    }
    given += GiveBack(fields, run);
    return given;
}

} // namespace tavlo
