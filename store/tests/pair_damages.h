// Damage inside a sound pair of record files that leaves both file sizes
// whole or cut at a record boundary: what a crash (a file's length written
// before its data), a faulty copy or a hand at the wrong file leaves. Each
// one would load as a smaller or mixed data space; every load and every
// restore must refuse it. The pair is given as the bytes of its two files.
#pragma once

#include "store/record_types.h"

#include <algorithm>
#include <climits>
#include <cstddef>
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

// Damage that keeps every line's owner right but loses or changes lines, on
// the person at the middle of the pair whose chain has a level-1 line with a
// text followed by another level-1 line, and a level-1 line with two
// sub-lines (BIRT, DATE, PLAC): what a page of zeros over the end of a
// record's lines, a wrong next-line number, a wrong level or a flipped byte
// leaves. StructureSees says whether the checks of the lines and chains
// alone refuse it; the check value of the pair's save refuses every one.
struct TLineDamage {
    std::string What;
    std::string Blocks, Fields;
    bool StructureSees;
};

inline std::vector<TLineDamage> LostLineDamages(const std::string& blocks, const std::string& fields)
{
    using namespace pair_damage_detail;
    const std::size_t records = blocks.size() / sizeof(TBlockRef);
    std::vector<std::size_t> persons;
    for (std::size_t r = 1; r < records; ++r)
        if (BlockAt(blocks, r).BlockName.view() == "INDI" && Chain(blocks, fields, r).size() >= 6)
            persons.push_back(r);
    if (persons.empty())
        return {};
    const std::size_t r = persons[persons.size() / 2];
    const std::vector<int32_t> chain = Chain(blocks, fields, r);
    // The positions in the chain of a level-1 line with a text followed by a
    // level-1 line, and of a line with two sub-lines.
    std::size_t texted = 0, withTwo = 0;
    for (std::size_t k = 0; k + 2 < chain.size(); ++k) {
        const TFieldRef a = FieldAt(fields, static_cast<std::size_t>(chain[k]));
        const TFieldRef b = FieldAt(fields, static_cast<std::size_t>(chain[k + 1]));
        const TFieldRef c = FieldAt(fields, static_cast<std::size_t>(chain[k + 2]));
        if (texted == 0 && a.Level == 1 && a.DataStr.Len > 0 && b.Level == 1)
            texted = k + 1;
        if (withTwo == 0 && a.Level == 1 && b.Level == 2 && c.Level == 2)
            withTwo = k;
    }
    if (texted == 0 || withTwo == 0)
        return {};
    const auto line = [&](std::size_t k) { return static_cast<std::size_t>(chain[k]); };

    std::vector<TLineDamage> out;
    auto withFields = [&](const std::string& what, bool seen, auto change) {
        std::string changed = fields;
        change(changed);
        out.push_back({what, blocks, changed, seen});
    };
    // From the middle of a line (past its value's first bytes) to the end of
    // the record's last line: the line keeps owner, tag and level, its next
    // number becomes 0, and the lines behind it own nothing.
    withFields("zeros from inside a line to the end of its record's lines", false, [&](std::string& fs) {
        const std::size_t from = line(withTwo + 1) * sizeof(TFieldRef) + 100;
        const std::size_t to = (line(chain.size() - 1) + 1) * sizeof(TFieldRef);
        std::fill(fs.begin() + static_cast<std::ptrdiff_t>(from), fs.begin() + static_cast<std::ptrdiff_t>(to), '\0');
    });
    withFields("a next-line number that skips a sub-line", true, [&](std::string& fs) {
        TFieldRef first = FieldAt(fs, line(withTwo + 1));
        first.NextID = FieldAt(fs, line(withTwo + 2)).NextID;
        PutField(fs, line(withTwo + 1), first);
    });
    const struct {
        const char* what;
        std::size_t k;
        int32_t level;
        bool seen;
    } levels[] = {{"level 99 below a line with a text", texted, 99, true},
                  {"level 2 for 1 below a line with a text", texted, 2, false},
                  {"level -1", withTwo + 2, -1, true},
                  {"level 0 past the first line", texted, 0, true}};
    for (const auto& l : levels)
        withFields(l.what, l.seen, [&](std::string& fs) {
            TFieldRef f = FieldAt(fs, line(l.k));
            f.Level = l.level;
            PutField(fs, line(l.k), f);
        });
    withFields("the last 1,000 bytes of the line file zeroed", false, [&](std::string& fs) {
        std::fill(fs.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(1000, fs.size())), fs.end(), '\0');
    });
    withFields("a flipped byte inside a value", false, [&](std::string& fs) {
        const std::size_t at = line(texted - 1) * sizeof(TFieldRef) + offsetof(TFieldRef, DataStr) + 1;
        fs[at] = static_cast<char>(fs[at] ^ 0x20);
    });
    return out;
}

} // namespace tavlo::testing
