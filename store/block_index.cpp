#include "store/block_index.h"

#include "core/utf8.h"
#include "store/line_chain.h"
#include "store/link_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace tavlo {

namespace {

bool XrefLess(const TBlockID& a, const TBlockID& b)
{
    return a.Xref.view() < b.Xref.view();
}

} // namespace

namespace {

constexpr std::size_t kXrefRoom = sizeof(TBlockID{}.Xref.Text);

// True when the bytes behind every identifier are zero, as MakeBlockID
// leaves them (an entry whose identifier was cleared later keeps its old
// bytes).
bool EveryXrefPadded(const TBlockIDX& idx)
{
    for (const TBlockID& e : idx) {
        const std::size_t n = e.Xref.size();
        for (std::size_t i = n; i < kXrefRoom; ++i)
            if (e.Xref.Text[i] != 0)
                return false;
    }
    return true;
}

// XrefLess for zero-padded identifiers, eight bytes at a time: the first
// differing byte decides as in XrefLess (a padding zero sorts a prefix first),
// and where all bytes agree the shorter one is first. The same answers as
// XrefLess, so the sort gives the same order, also among equal identifiers.
bool PaddedXrefLess(const TBlockID& a, const TBlockID& b)
{
    static_assert(kXrefRoom % 8 == 0);
    for (std::size_t at = 0; at < kXrefRoom; at += 8) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a.Xref.Text + at, 8);
        std::memcpy(&y, b.Xref.Text + at, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little)
                return __builtin_bswap64(x) < __builtin_bswap64(y);
            else
                return x < y;
        }
    }
    return a.Xref.size() < b.Xref.size();
}

template <class Less>
void SortBy(TBlockIDX& idx, Less less)
{
    if (std::is_sorted(idx.begin(), idx.end(), less))
        return;
    std::sort(idx.begin(), idx.end(), less);
}

} // namespace

void SortBlockIDX(TBlockIDX& idx)
{
    if (idx.size() < 2)
        return;
    // The index of a load has a million entries and more; the plain byte
    // comparison of each pair costs most of its sort.
    // Lambdas rather than function pointers: the sort then has the
    // comparison in place.
    if (EveryXrefPadded(idx))
        SortBy(idx, [](const TBlockID& a, const TBlockID& b) { return PaddedXrefLess(a, b); });
    else
        SortBy(idx, [](const TBlockID& a, const TBlockID& b) { return XrefLess(a, b); });
}

int32_t FindBlockByXref(const TBlockIDX& idx, std::string_view xref)
{
    const auto n = static_cast<int64_t>(idx.size());
    if (n < 10) {
        int32_t first = -1;
        for (const auto& e : idx)
            if (e.Xref.view() == xref && (first < 0 || e.BlockNo < first))
                first = e.BlockNo;
        return first;
    }
    int64_t lo = 0, hi = n - 1;
    while (hi >= lo) {
        const int64_t mid = (lo + hi) / 2;
        const int c = xref.compare(idx[static_cast<std::size_t>(mid)].Xref.view());
        if (c > 0) {
            lo = mid + 1;
        } else if (c < 0) {
            hi = mid - 1;
        } else {
            lo = mid;
            break;
        }
    }
    if (lo > n - 1 || idx[static_cast<std::size_t>(lo)].Xref.view() != xref)
        return -1;
    // The search lands on any of several equal entries; their order in
    // the index depends on how it was sorted.
    int32_t first = idx[static_cast<std::size_t>(lo)].BlockNo;
    for (int64_t k = lo - 1; k >= 0 && idx[static_cast<std::size_t>(k)].Xref.view() == xref; --k)
        first = std::min(first, idx[static_cast<std::size_t>(k)].BlockNo);
    for (int64_t k = lo + 1; k < n && idx[static_cast<std::size_t>(k)].Xref.view() == xref; ++k)
        first = std::min(first, idx[static_cast<std::size_t>(k)].BlockNo);
    return first;
}

TBlockID MakeBlockID(int32_t blockNo, std::string_view adress)
{
    TBlockID e;
    std::memset(&e, 0, sizeof e);
    e.BlockNo = blockNo;
    // Cut at a byte boundary: the index copies the first 32 bytes of the
    // identifier, whatever they are.
    const std::size_t n = std::min<std::size_t>(adress.size(), 32);
    std::memcpy(e.Xref.Text, adress.data(), n);
    e.Xref.Len = static_cast<uint8_t>(n);
    return e;
}

void AddBlockIDX(TBlockIDX& idx, int32_t blockNo, std::string_view adress)
{
    const TBlockID e = MakeBlockID(blockNo, adress);
    // Inserting at the sorted place gives the order that appending and
    // sorting again would give, without sorting the whole index.
    if (std::is_sorted(idx.begin(), idx.end(), XrefLess)) {
        idx.insert(std::upper_bound(idx.begin(), idx.end(), e, XrefLess), e);
    } else {
        idx.push_back(e);
        SortBlockIDX(idx);
    }
}

namespace {

// The shared walk of the finders; see FindSourceByName for the two passes.
// Returns true when the search must end (a match, or a line of a foreign
// record). With bare the stored values are compared without their "[" and
// "]".
bool FindInRecords(std::string_view wantedUpper, std::string_view recordTag, std::string_view comparedTag,
                   bool acceptLevel2, bool bare, const TBlockIndex& blocks, const TFieldIndex& fields,
                   std::string& result)
{
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const TBlockRef& block = blocks[b];
        if (block.BlockName.view() != recordTag)
            continue;
        int misses = 0;
        for (int32_t i : LineChain(fields, block.FieldID)) {
            if (misses >= 2)
                break;
            const TFieldRef& line = fields[static_cast<std::size_t>(i)];
            if (line.BlockID != static_cast<int32_t>(b) + 1) {
                result.clear();
                return true;
            }
            if (line.FieldName.view() != comparedTag)
                continue;
            if (line.Level != 1 && !(acceptLevel2 && line.Level == 2))
                continue;
            const std::string stored = UpperCase(line.DataStr.view());
            if ((bare ? WithoutBrackets(stored) : stored) == wantedUpper) {
                result = block.Adress.str();
                return true;
            }
            ++misses;
        }
    }
    return false;
}

// A name is looked up as it stands first. The windows and the library drop
// every "[" and "]" of a name handed over (they frame the source names in
// lists), so a stored name that holds brackets of its own is then found by
// its text without them.
std::string FindByName(std::string_view name, std::string_view recordTag,
                       std::initializer_list<std::string_view> comparedTags, bool acceptLevel2,
                       const TBlockIndex& blocks, const TFieldIndex& fields)
{
    const std::string wanted = UpperCase(name);
    std::string result;
    for (const bool bare : {false, true})
        for (std::string_view tag : comparedTags)
            if (FindInRecords(wanted, recordTag, tag, acceptLevel2, bare, blocks, fields, result))
                return result;
    return result;
}

} // namespace

std::string FindObjectByTitle(std::string_view title, const TBlockIndex& blocks, const TFieldIndex& fields)
{
    return FindByName(title, "OBJE", {"TITL"}, true, blocks, fields);
}

std::string FindRepoByName(std::string_view name, const TBlockIndex& blocks, const TFieldIndex& fields)
{
    return FindByName(name, "REPO", {"NAME"}, false, blocks, fields);
}

std::string FindSourceByName(std::string_view name, const TBlockIndex& blocks, const TFieldIndex& fields)
{
    // All short names first, so a matching short name wins over an earlier title.
    return FindByName(name, "SOUR", {"ABBR", "TITL"}, false, blocks, fields);
}

} // namespace tavlo
