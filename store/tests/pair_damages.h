// Damage inside a sound pair of record files that leaves both file sizes
// whole or cut at a record boundary: what a crash (a file's length written
// before its data), a faulty copy or a hand at the wrong file leaves. Each
// one would load as a smaller or mixed data space; every load and every
// restore must refuse it. The pair is given as the bytes of its two files.
#pragma once

#include "store/record_types.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace tavlo::testing {

struct TPairDamage {
    std::string What;
    std::string Blocks, Fields;
};

namespace pair_damage_detail {

inline TBlockRef BlockAt(const std::string& blocks, std::size_t i)
{
    TBlockRef b;
    std::memcpy(&b, blocks.data() + i * sizeof(TBlockRef), sizeof b);
    return b;
}

inline void PutBlock(std::string& blocks, std::size_t i, const TBlockRef& b)
{
    std::memcpy(blocks.data() + i * sizeof(TBlockRef), &b, sizeof b);
}

inline TFieldRef FieldAt(const std::string& fields, std::size_t i)
{
    TFieldRef f;
    std::memcpy(&f, fields.data() + i * sizeof(TFieldRef), sizeof f);
    return f;
}

inline void PutField(std::string& fields, std::size_t i, const TFieldRef& f)
{
    std::memcpy(fields.data() + i * sizeof(TFieldRef), &f, sizeof f);
}

// The chain of record r, as line numbers.
inline std::vector<int32_t> Chain(const std::string& blocks, const std::string& fields, std::size_t r)
{
    std::vector<int32_t> chain;
    const std::size_t lines = fields.size() / sizeof(TFieldRef);
    for (int32_t line = BlockAt(blocks, r).FieldID; line >= 0 && static_cast<std::size_t>(line) < lines &&
                                                    chain.size() <= lines;) {
        chain.push_back(line);
        line = FieldAt(fields, static_cast<std::size_t>(line)).NextID;
        if (line == 0)
            break;
    }
    return chain;
}

// 4,096 zero bytes from the start of page `page` (cut at the file's end).
inline std::string ZeroPage(std::string bytes, std::size_t page)
{
    const std::size_t from = std::min(bytes.size(), page * 4096);
    const std::size_t to = std::min(bytes.size(), from + 4096);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to),
              '\0');
    return bytes;
}

} // namespace pair_damage_detail

// Every kind of inner damage of the pair (blocks, fields), on two persons
// with at least two lines each: a and b, the first and the last such record.
// otherBlocks is the record file of another data space. Empty when the pair
// has no two such records.
inline std::vector<TPairDamage> InnerDamages(const std::string& blocks, const std::string& fields,
                                             const std::string& otherBlocks)
{
    using namespace pair_damage_detail;
    const std::size_t records = blocks.size() / sizeof(TBlockRef);
    const std::size_t lines = fields.size() / sizeof(TFieldRef);
    std::vector<std::size_t> withLines;
    for (std::size_t r = 1; r < records; ++r)
        if (BlockAt(blocks, r).BlockName.view() == "INDI" && Chain(blocks, fields, r).size() >= 3)
            withLines.push_back(r);
    if (withLines.size() < 2)
        return {};
    const std::size_t a = withLines.front(), b = withLines.back();
    const std::vector<int32_t> chainA = Chain(blocks, fields, a), chainB = Chain(blocks, fields, b);

    std::vector<TPairDamage> out;
    auto withBlocks = [&](const std::string& what, auto change) {
        std::string changed = blocks;
        change(changed);
        out.push_back({what, changed, fields});
    };
    auto withFields = [&](const std::string& what, auto change) {
        std::string changed = fields;
        change(changed);
        out.push_back({what, blocks, changed});
    };
    // The first, a middle and the last whole page (a file shorter than a
    // page is zeroed whole).
    const std::size_t wholePages = blocks.size() / 4096;
    const std::set<std::size_t> pages{0, wholePages / 2, wholePages > 0 ? wholePages - 1 : 0};
    for (const std::size_t page : pages)
        out.push_back({"4,096 zero bytes in the record file at page " + std::to_string(page), ZeroPage(blocks, page),
                       fields});
    // The page of b's first line: b's record keeps its number, its lines are
    // gone; the lines before them in the page end another record's chain.
    out.push_back({"4,096 zero bytes in the line file", blocks,
                   ZeroPage(fields, static_cast<std::size_t>(chainB[0]) * sizeof(TFieldRef) / 4096)});
    withBlocks("a first-line number pointing into another record's lines", [&](std::string& bs) {
        TBlockRef r = BlockAt(bs, a);
        r.FieldID = chainB[1];
        PutBlock(bs, a, r);
    });
    withBlocks("two records' first-line numbers exchanged", [&](std::string& bs) {
        TBlockRef ra = BlockAt(bs, a), rb = BlockAt(bs, b);
        std::swap(ra.FieldID, rb.FieldID);
        PutBlock(bs, a, ra);
        PutBlock(bs, b, rb);
    });
    for (const int32_t negative : {-2, -1000, INT32_MIN})
        withBlocks("a first-line number turned negative: " + std::to_string(negative), [&](std::string& bs) {
            TBlockRef r = BlockAt(bs, a);
            r.FieldID = negative;
            PutBlock(bs, a, r);
        });
    withFields("two lines' owners exchanged", [&](std::string& fs) {
        TFieldRef la = FieldAt(fs, static_cast<std::size_t>(chainA[1]));
        TFieldRef lb = FieldAt(fs, static_cast<std::size_t>(chainB[1]));
        std::swap(la.BlockID, lb.BlockID);
        PutField(fs, static_cast<std::size_t>(chainA[1]), la);
        PutField(fs, static_cast<std::size_t>(chainB[1]), lb);
    });
    withFields("next-line numbers exchanged", [&](std::string& fs) {
        TFieldRef la = FieldAt(fs, static_cast<std::size_t>(chainA[0]));
        TFieldRef lb = FieldAt(fs, static_cast<std::size_t>(chainB[0]));
        std::swap(la.NextID, lb.NextID);
        PutField(fs, static_cast<std::size_t>(chainA[0]), la);
        PutField(fs, static_cast<std::size_t>(chainB[0]), lb);
    });
    withFields("a chain that comes round to its first line", [&](std::string& fs) {
        TFieldRef last = FieldAt(fs, static_cast<std::size_t>(chainA.back()));
        last.NextID = chainA[0];
        PutField(fs, static_cast<std::size_t>(chainA.back()), last);
    });
    withFields("a chain that runs past the end of the line file", [&](std::string& fs) {
        TFieldRef last = FieldAt(fs, static_cast<std::size_t>(chainA.back()));
        last.NextID = static_cast<int32_t>(lines + 2);
        PutField(fs, static_cast<std::size_t>(chainA.back()), last);
    });
    for (const std::size_t shorter : {1, 3})
        out.push_back({"the line file " + std::to_string(shorter) + " lines short", blocks,
                       fields.substr(0, (lines - shorter) * sizeof(TFieldRef))});
    out.push_back({"the record file of another data space", otherBlocks, fields});
    return out;
}

} // namespace tavlo::testing
