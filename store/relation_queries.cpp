/*
 * Answers the link queries by walking a record's lines with WalkRecordLines and turning each FAMS,
 * FAMC, HUSB, WIFE or CHIL value into a record index. FindBlockByXref asks the cross-reference
 * index, and LocateLinkedRecord scans the records from the start it gives for an exact identifier.
 * ReadCouple reads a family's partners for the person queries. BirthKey turns a child's birth
 * date, read through GetPersByID, into a number that orders the children. The person queries note
 * the list's size at entry, so their clean-up passes only touch what they appended; each query
 * returns -1 when its walk meets a line of another record.
 */
#include "store/relation_queries.h"

#include "store/block_index.h"
#include "store/person_query.h"
#include "store/record_reading.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace tavlo {

namespace {

// True for an index inside the record array; negative and past-the-end indexes are refused before
// blocks is indexed.
bool ValidRecord(const TBlockIndex& blocks, int32_t blockNo)
{
    return blockNo >= 0 && static_cast<std::size_t>(blockNo) < blocks.size();
}

// Record index of a link, 0 for a missing link or an identifier that the
// index does not know.
int32_t IdOrZero(const TBlockIDX& blockIDX, bool present, std::string_view xref)
{
    if (!present)
        return 0;
    const int32_t n = FindBlockByXref(blockIDX, xref);
    // A negative result means the index does not know the identifier; record 0 and a missing link
    // both come out as 0.
    return n < 0 ? 0 : n;
}

// Removes every item equal to the text from position 'from' on.
void EraseItems(std::vector<std::string>& list, std::size_t from, const std::string& text)
{
    if (from >= list.size())
        return;
    // Erase-remove: the kept items stay in their order, and items before 'from' are never looked
    // at.
    list.erase(std::remove(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(), text), list.end());
}

// The husband and wife values of a family's lines; only lines of the given
// level count (0: any level). A later line replaces an earlier one until both
// are known; the walk stops once both are known.
struct TCouple {
    // The raw link values, not yet resolved to record indexes.
    std::string Husband, Wife;
    // Kept apart from the values, so a line with an empty value still counts as present.
    bool HasHusband = false, HasWife = false;
};

TCouple ReadCouple(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t famNo, int32_t onlyLevel)
{
    TCouple c;
    WalkRecordLines(blocks, fields, famNo, [&](const TFieldRef& f, int32_t) {
        // With onlyLevel 1 the partner query reads only the family's own HUSB and WIFE lines; the
        // parent query passes 0 and takes them at any level.
        if (onlyLevel != 0 && f.Level != onlyLevel)
            return true;
        if (f.FieldName == "HUSB") {
            c.Husband = f.DataStr.str();
            c.HasHusband = true;
        } else if (f.FieldName == "WIFE") {
            c.Wife = f.DataStr.str();
            c.HasWife = true;
        }
        // Returning false ends the walk. Example: HUSB @I1@, HUSB @I2@, WIFE @I3@, HUSB @I4@ gives
        // husband @I2@ and wife @I3@, because the walk stops at the WIFE line.
        return !(c.HasHusband && c.HasWife);
    });
    return c;
}

// The birth key of a child: its birth date in internal form, filled with "0"
// to eight characters and read as a whole number; 0 when it is no number.
int64_t BirthKey(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t persId)
{
    std::vector<std::string> items;
    GetPersByID(items, blocks, fields, persId);
    // A shorter item list gives key 0 instead of an out-of-range read.
    if (items.size() <= piBirthDate)
        return 0;
    std::string date = items[piBirthDate];
    if (date.empty())
        return 0;
    // Pads on the right: "1850" becomes "18500000" and "185003" becomes "18500300"; longer texts
    // are kept whole.
    while (date.size() < 8)
        date.push_back('0');
    int64_t value = 0;
    const char* end = date.data() + date.size();
    const auto [ptr, ec] = std::from_chars(date.data(), end, value);
    // The whole text must parse: a character left over, or an overflow of int64_t, gives key 0.
    if (ec != std::errc() || ptr != end)
        return 0;
    return value;
}

} // namespace

int32_t LocateLinkedRecord(const TBlockIndex& blocks, const TBlockIDX& blockIDX, std::string_view value,
                           int32_t fallbackStart)
{
    // The index entry is only a starting point; the scan below checks the full Adress itself.
    int32_t start = FindBlockByXref(blockIDX, value);
    if (start < 0)
        start = fallbackStart;
    if (start < 0)
        start = 0;
    // Linear scan to the end of the array; records before the start are never looked at.
    for (std::size_t i = static_cast<std::size_t>(start); i < blocks.size(); ++i)
        if (blocks[i].Adress == value)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t GetPartIdsByPersId(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                           int32_t persId, int32_t firstFamBlock, bool removeSelf, const TBlockIDX& blockIDX)
{
    // Items before base belong to the caller; only the items appended here are cleaned up.
    const std::size_t base = list.size();
    const TWalkEnd end = WalkRecordLines(blocks, fields, persId, [&](const TFieldRef& f, int32_t) {
        if (f.FieldName != "FAMS")
            return true;
        const int32_t fam = LocateLinkedRecord(blocks, blockIDX, f.DataStr.view(), firstFamBlock);
        if (fam < 0)
            return true;
        const TCouple c = ReadCouple(blocks, fields, fam, 1);
        // Both items are appended even for a missing partner, so the list keeps two entries per
        // family until removeSelf.
        list.push_back(std::to_string(IdOrZero(blockIDX, c.HasHusband, c.Husband)));
        list.push_back(std::to_string(IdOrZero(blockIDX, c.HasWife, c.Wife)));
        return true;
    });
    if (end == TWalkEnd::OtherRecord)
        return -1;
    // Example: person 5 in a family with husband 5 and wife 7 leaves "7"; with no wife it leaves
    // "0". Every appended "5" is erased.
    if (removeSelf)
        EraseItems(list, base, std::to_string(persId));
    return 0;
}

int32_t GetFamIdsByPersId(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                          int32_t persId, int32_t firstFamBlock, const TBlockIDX& blockIDX)
{
    const std::size_t base = list.size();
    const TWalkEnd end = WalkRecordLines(blocks, fields, persId, [&](const TFieldRef& f, int32_t) {
        if (f.FieldName != "FAMS")
            return true;
        int32_t fam = FindBlockByXref(blockIDX, f.DataStr.view());
        // An index hit of 1 or more is used as it stands; an unknown identifier or a hit on record
        // 0 falls back to the scan from firstFamBlock.
        if (fam < 1)
            fam = LocateLinkedRecord(blocks, blockIDX, f.DataStr.view(), firstFamBlock);
        if (fam >= 0)
            list.push_back(std::to_string(fam));
        return true;
    });
    if (end == TWalkEnd::OtherRecord)
        return -1;
    // Drops any appended family index that equals the person's own index.
    EraseItems(list, base, std::to_string(persId));
    return 0;
}

int32_t GetParentIdsByPersId(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                             int32_t persId, const TBlockIDX& blockIDX, bool motherFirst)
{
    const std::size_t base = list.size();
    // Two placeholder slots at base; they stay "0" when no FAMC line resolves.
    list.push_back("0");
    list.push_back("0");
    if (persId == 0)
        return 0;
    const TWalkEnd end = WalkRecordLines(blocks, fields, persId, [&](const TFieldRef& f, int32_t) {
        if (f.FieldName != "FAMC")
            return true;
        // A family the file did not hold (its link is kept as it came in)
        // names no parents.
        const int32_t start = FindBlockByXref(blockIDX, f.DataStr.view());
        if (start < 0)
            return true;
        // The index hit is the scan's start, so the scan normally confirms it at once.
        const int32_t fam = LocateLinkedRecord(blocks, blockIDX, f.DataStr.view(), start);
        if (fam < 0)
            return true;
        const TCouple c = ReadCouple(blocks, fields, fam, 0);
        std::string father = std::to_string(IdOrZero(blockIDX, c.HasHusband, c.Husband));
        std::string mother = std::to_string(IdOrZero(blockIDX, c.HasWife, c.Wife));
        if (motherFirst)
            std::swap(father, mother);
        // Each resolving FAMC line overwrites the same two slots, so the last one in chain order
        // wins.
        list[base] = std::move(father);
        list[base + 1] = std::move(mother);
        return true;
    });
    if (end == TWalkEnd::OtherRecord)
        return -1;
    const std::string self = std::to_string(persId);
    const std::string none = "0";
    // The person's own ID becomes "0" instead of being erased, so the two slots keep their
    // positions.
    for (std::size_t i = base; i < list.size(); ++i)
        if (list[i] == self)
            list[i] = none;
    return 0;
}

int32_t GetPersIdsByFamId(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                          int32_t famId, int32_t firstPersBlock, bool motherFirst, const TBlockIDX& blockIDX,
                          bool partnersOnly)
{
    // Record 0 and out-of-range indexes are refused before blocks is indexed; FieldID -1 marks a
    // record without lines.
    if (famId < 1 || !ValidRecord(blocks, famId) || blocks[static_cast<std::size_t>(famId)].FieldID == -1)
        return -1;
    const std::size_t husbandSlot = motherFirst ? 1 : 0;
    const std::size_t wifeSlot = motherFirst ? 0 : 1;
    const TWalkEnd end = WalkRecordLines(blocks, fields, famId, [&](const TFieldRef& f, int32_t) {
        if (f.Level != 1)
            return true;
        const bool husband = f.FieldName == "HUSB";
        const bool wife = f.FieldName == "WIFE";
        const bool child = f.FieldName == "CHIL";
        if (!husband && !wife && !child)
            return true;
        const int32_t k = LocateLinkedRecord(blocks, blockIDX, f.DataStr.view(), firstPersBlock);
        if (k < 0)
            return true;
        // The partner slots are created on the first member that resolves, so a family whose links
        // all fail leaves the list as it was.
        while (list.size() < 2)
            list.push_back("0");
        // A later HUSB or WIFE line replaces an earlier one; each CHIL line adds an item after the
        // slots.
        if (husband)
            list[husbandSlot] = std::to_string(k);
        else if (wife)
            list[wifeSlot] = std::to_string(k);
        else
            list.push_back(std::to_string(k));
        return true;
    });
    if (end == TWalkEnd::OtherRecord)
        return -1;
    EraseItems(list, 0, std::to_string(famId));
    // The sort below starts at the third entry, so the first two are final.
    if (partnersOnly) {
        // partnersOnly cuts the list to the two slots before any birth key is read.
        if (list.size() > 2)
            list.resize(2);
        return 0;
    }

    // Children by birth key. The keys are read once; a stable sort gives the
    // order of an exchange sort that only swaps strictly greater neighbours.
    if (list.size() > 3) {
        std::vector<std::pair<int64_t, std::string>> children;
        children.reserve(list.size() - 2);
        for (std::size_t i = 2; i < list.size(); ++i) {
            int32_t id = 0;
            const std::string& item = list[i];
            std::from_chars(item.data(), item.data() + item.size(), id);
            children.emplace_back(BirthKey(blocks, fields, id), item);
        }
        // Ascending key; children without a usable date have key 0 and come first. Example: keys
        // 18500000, 0, 18450312 in CHIL order give 0, 18450312, 18500000.
        std::stable_sort(children.begin(), children.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Writes the sorted IDs back from position 2 on; the partner slots are untouched.
        for (std::size_t i = 0; i < children.size(); ++i)
            list[i + 2] = std::move(children[i].second);
    }
    return 0;
}

int32_t FindFamilyByMembers(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t childId,
                            int32_t partnerId1, int32_t partnerId2, const TBlockIDX& blockIDX)
{
    if (partnerId1 <= 0 && partnerId2 <= 0)
        return -1;
    auto resolve = [&](bool present, std::string_view xref) {
        // An absent line gives 0; a present but unknown identifier gives FindBlockByXref's
        // negative result.
        return present ? FindBlockByXref(blockIDX, xref) : 0;
    };
    // Records are examined in index order, and the first match is returned.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b].BlockName != "FAM")
            continue;
        const auto famNo = static_cast<int32_t>(b);
        TCouple c;
        std::vector<int32_t> children;
        // Unlike ReadCouple, this walk reads lines at every level and never stops early, so the
        // last HUSB and the last WIFE line win; a CHIL line with an unknown identifier adds a
        // negative entry.
        WalkRecordLines(blocks, fields, famNo, [&](const TFieldRef& f, int32_t) {
            if (f.FieldName == "HUSB") {
                c.Husband = f.DataStr.str();
                c.HasHusband = true;
            } else if (f.FieldName == "WIFE") {
                c.Wife = f.DataStr.str();
                c.HasWife = true;
            } else if (f.FieldName == "CHIL") {
                children.push_back(FindBlockByXref(blockIDX, f.DataStr.view()));
            }
            return true;
        });
        if (!c.HasHusband && !c.HasWife && children.empty())
            continue;
        // With no CHIL line the family counts as having child 0.
        if (children.empty())
            children.push_back(0);
        const int32_t husband = resolve(c.HasHusband, c.Husband);
        const int32_t wife = resolve(c.HasWife, c.Wife);
        // Each resolved partner must equal one of the two IDs. Example: partners 4 and 0 match a
        // family whose HUSB resolves to 4 and that has no WIFE line, since the missing wife gives
        // 0.
        const bool partnersMatch = (husband == partnerId1 || husband == partnerId2) &&
                                   (wife == partnerId1 || wife == partnerId2);
        if (partnersMatch && std::find(children.begin(), children.end(), childId) != children.end())
            return famNo;
    }
    return -1;
}

} // namespace tavlo
