#include "store/associations.h"

#include "core/utf8.h"
#include "store/block_index.h"
#include "store/line_chain.h"
#include "store/line_editing.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>
#include <thread>

namespace tavlo {

namespace {

// What tells one kind of association from the other.
struct TAssociationKind {
    std::string_view HolderTag;               // the record that holds the link
    std::string_view LinkTag;                 // the level-1 link line
    std::string_view WrittenRelation;         // the RELA value this program writes
    std::array<std::string_view, 3> Relations; // RELA values read, in upper case ("" unused)
};

constexpr TAssociationKind Godparent{"INDI", "ASSO", "Godparent", {"GODPARENT", "", ""}};
constexpr TAssociationKind Witness{
    "FAM",
    "_ASSO",
    "Witness_of_Marriage",
    {"WITNESS_OF_MARRIAGE", "WITNESS_OF_CIVIL_MARRIAGE", "WITNESS_OF_RELIGIOUS_MARRIAGE"}};

bool ValidBlock(const TBlockIndex& blocks, int64_t n)
{
    return n >= 0 && static_cast<uint64_t>(n) < blocks.size();
}

bool IsRelation(const TAssociationKind& kind, std::string_view value)
{
    const std::string upper = UpperCase(value);
    for (std::string_view r : kind.Relations)
        if (!r.empty() && upper == r)
            return true;
    return false;
}

// The line after a link line in the record's chain, when there is one and
// it belongs to the same record; nullptr otherwise.
const TFieldRef* NextLineOf(const TFieldIndex& fields, const TFieldRef& line)
{
    const int32_t next = line.NextID;
    if (next <= 0 || static_cast<std::size_t>(next) >= fields.size())
        return nullptr;
    const TFieldRef& f = fields[static_cast<std::size_t>(next)];
    return f.BlockID == line.BlockID ? &f : nullptr;
}

// Whether the line is a link of this kind followed by a relation the readers
// accept: only the line right after the link counts as its relation.
bool IsAssociationLink(const TAssociationKind& kind, const TFieldIndex& fields, const TFieldRef& line)
{
    if (line.Level != 1 || line.FieldName != kind.LinkTag)
        return false;
    const TFieldRef* rela = NextLineOf(fields, line);
    return rela != nullptr && rela->Level == 2 && rela->FieldName == "RELA" && IsRelation(kind, rela->DataStr.view());
}

// The holder must be of its kind; the associate must be a record with an
// identifier, because the link names nothing else.
bool CanLink(const TAssociationKind& kind, const TBlockIndex& blocks, int32_t holder, int32_t associate)
{
    return ValidBlock(blocks, holder) && ValidBlock(blocks, associate) &&
           blocks[static_cast<std::size_t>(holder)].BlockName == kind.HolderTag &&
           !blocks[static_cast<std::size_t>(associate)].Adress.empty();
}

int32_t AddAssociation(const TAssociationKind& kind, TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                       int32_t holder, int32_t associate)
{
    try {
        if (!CanLink(kind, blocks, holder, associate))
            return -1;
        const TBlockRef& block = blocks[static_cast<std::size_t>(holder)];
        const TLineText lines[] = {
            {1, std::string(kind.LinkTag), blocks[static_cast<std::size_t>(associate)].Adress.str()},
            {2, "RELA", std::string(kind.WrittenRelation)},
        };
        TFieldRef work = EmptyFieldRef();
        if (AppendFieldLines(blocks, fields, block, lines, work) < 0)
            return -1;
        StampChange(blocks, fields, blockIDX, block, work);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t RemoveAssociation(const TAssociationKind& kind, TBlockIndex& blocks, TFieldIndex& fields,
                          TBlockIDX& blockIDX, int32_t holder, int32_t associate)
{
    try {
        if (!CanLink(kind, blocks, holder, associate))
            return -1;
        const TBlockRef& block = blocks[static_cast<std::size_t>(holder)];
        const std::string xref = blocks[static_cast<std::size_t>(associate)].Adress.str();
        for (int32_t i : RecordLines(blocks, fields, holder)) {
            TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.BlockID != holder + 1)
                break;
            // The link goes together with its relation and any other sub-line;
            // the walk then goes on behind the blanked group.
            if (f.DataStr == xref && IsAssociationLink(kind, fields, f))
                BlankFieldGroup(fields, i);
        }
        TFieldRef work = EmptyFieldRef();
        StampChange(blocks, fields, blockIDX, block, work);
        return 0;
    } catch (...) {
        return -1;
    }
}

// Calls found(associate ID) for every association of the holder.
template <class Found>
void ForEachAssociate(const TAssociationKind& kind, const TBlockIndex& blocks, const TFieldIndex& fields,
                      const TBlockIDX& blockIDX, int32_t holder, Found&& found)
{
    for (int32_t i : RecordLines(blocks, fields, holder)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != holder + 1)
            break;
        if (IsAssociationLink(kind, fields, f))
            found(FindBlockByXref(blockIDX, f.DataStr.view()));
    }
}

int32_t GetAssociates(const TAssociationKind& kind, const TBlockIndex& blocks, const TFieldIndex& fields,
                      const TBlockIDX& blockIDX, int32_t holder, std::vector<std::string>& list)
{
    if (!ValidBlock(blocks, holder) || blocks[static_cast<std::size_t>(holder)].BlockName != kind.HolderTag)
        return 0;
    ForEachAssociate(kind, blocks, fields, blockIDX, holder,
                     [&](int32_t id) { list.push_back(std::to_string(id)); });
    return 0;
}

// The identifiers that name the associate: exactly the values v with
// FindBlockByXref(v) == associate. A found entry always holds v itself, so
// only identifiers of the associate's own index entries can name it; checking
// each through the lookup keeps a stale or doubled index entry answering as
// the lookup does.
std::vector<std::string_view> XrefsNaming(const TBlockIDX& blockIDX, int32_t associate)
{
    std::vector<std::string_view> xrefs;
    for (const TBlockID& e : blockIDX) {
        const std::string_view xref = e.Xref.view();
        if (e.BlockNo == associate && std::find(xrefs.begin(), xrefs.end(), xref) == xrefs.end() &&
            FindBlockByXref(blockIDX, xref) == associate)
            xrefs.push_back(xref);
    }
    return xrefs;
}

bool Names(const std::vector<std::string_view>& xrefs, std::string_view value)
{
    return std::find(xrefs.begin(), xrefs.end(), value) != xrefs.end();
}

// Appends the holder of every line in [from, to) that may be a link to the
// associate: a level-1 line of the link tag naming one of its identifiers,
// owned by a holder from start on.
void CollectHolders(const TAssociationKind& kind, const TBlockIndex& blocks, const TFieldIndex& fields,
                    const std::vector<std::string_view>& xrefs, int64_t start, std::size_t from, std::size_t to,
                    std::vector<int32_t>& holders)
{
    // The tag's length byte and first letter settle nearly every line before
    // a full comparison, which on millions of lines costs more than the pass.
    const std::string_view tag = kind.LinkTag;
    for (std::size_t i = from; i < to; ++i) {
        const TFieldRef& f = fields[i];
        if (f.Level != 1 || f.FieldName.Len != tag.size() || f.FieldName.Text[0] != tag[0] ||
            f.FieldName.view() != tag || !Names(xrefs, f.DataStr.view()))
            continue;
        const int64_t h = static_cast<int64_t>(f.BlockID) - 1;
        if (h >= start && ValidBlock(blocks, h) && blocks[static_cast<std::size_t>(h)].BlockName == kind.HolderTag)
            holders.push_back(static_cast<int32_t>(h));
    }
}

// The holders from first on are those whose chain holds a link naming the
// associate. Walking every holder's chain and resolving every link costs far
// too much on a large data space, so one pass over the line array (in memory
// order, reading only the head of each line) finds the few records that hold
// a link line with one of the associate's identifiers; only their chains are
// then walked, as before, which keeps the answer, its order and the handling
// of damaged chains exactly as a walk of all holders would give.
int32_t GetHolders(const TAssociationKind& kind, const TBlockIndex& blocks, const TFieldIndex& fields,
                   const TBlockIDX& blockIDX, int32_t associate, std::vector<std::string>& list, int32_t first)
{
    if (!ValidBlock(blocks, associate))
        return 0;
    const std::vector<std::string_view> xrefs = XrefsNaming(blockIDX, associate);
    if (xrefs.empty())
        return 0;
    const int64_t start = first > 0 ? first : 0;
    // The pass is bound by memory reads: on a large data space a few threads
    // reading their own stretch of the array each finish it much sooner.
    std::size_t parts = 1;
    if (fields.size() >= 1u << 18)
        parts = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::vector<int32_t>> found(parts);
    std::vector<std::thread> threads;
    const auto scan = [&](std::size_t part) {
        const std::size_t from = fields.size() * part / parts;
        const std::size_t to = fields.size() * (part + 1) / parts;
        CollectHolders(kind, blocks, fields, xrefs, start, from, to, found[part]);
    };
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(scan, part);
        } catch (const std::system_error&) {
            scan(part); // no thread to be had: this one reads the stretch
        }
    }
    scan(0);
    for (std::thread& t : threads)
        t.join();
    std::vector<int32_t> candidates;
    for (const std::vector<int32_t>& f : found)
        candidates.insert(candidates.end(), f.begin(), f.end());
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const int32_t holder : candidates) {
        for (int32_t i : RecordLines(blocks, fields, holder)) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.BlockID != holder + 1)
                break;
            if (Names(xrefs, f.DataStr.view()) && IsAssociationLink(kind, fields, f))
                list.push_back(std::to_string(holder));
        }
    }
    return 0;
}

// The holders of links of this kind among the lines, by the record each link
// names: a level-1 line of the link tag whose value finds a record, owned by a
// record of the holder kind. The relation below the link is checked when
// asked, by walking the few holders' chains as GetHolders does.
void CollectAllHolders(const TAssociationKind& kind, const TBlockIndex& blocks, const TFieldIndex& fields,
                       const TBlockIDX& blockIDX, std::unordered_map<int32_t, std::vector<int32_t>>& holders)
{
    const std::string_view tag = kind.LinkTag;
    for (const TFieldRef& f : fields) {
        if (f.Level != 1 || f.FieldName.Len != tag.size() || f.FieldName.Text[0] != tag[0] ||
            f.FieldName.view() != tag)
            continue;
        const int64_t h = static_cast<int64_t>(f.BlockID) - 1;
        if (!ValidBlock(blocks, h) || blocks[static_cast<std::size_t>(h)].BlockName != kind.HolderTag)
            continue;
        const int32_t associate = FindBlockByXref(blockIDX, f.DataStr.view());
        if (associate >= 0)
            holders[associate].push_back(static_cast<int32_t>(h));
    }
    for (auto& [associate, list] : holders) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
}

// GetHolders over the gathered candidates: a line names the associate exactly
// when the look-up of its value finds the associate (see XrefsNaming).
int32_t GetIndexedHolders(const TAssociationKind& kind, const std::unordered_map<int32_t, std::vector<int32_t>>& index,
                          const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                          int32_t associate, std::vector<std::string>& list, int32_t first)
{
    if (!ValidBlock(blocks, associate))
        return 0;
    const auto found = index.find(associate);
    if (found == index.end())
        return 0;
    const int64_t start = first > 0 ? first : 0;
    for (const int32_t holder : found->second) {
        if (holder < start)
            continue;
        for (int32_t i : RecordLines(blocks, fields, holder)) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.BlockID != holder + 1)
                break;
            if (IsAssociationLink(kind, fields, f) && FindBlockByXref(blockIDX, f.DataStr.view()) == associate)
                list.push_back(std::to_string(holder));
        }
    }
    return 0;
}

} // namespace

void TAssociationHolderIndex::Build(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    Clear();
    CollectAllHolders(Godparent, blocks, fields, blockIDX, godparentHolders_);
    CollectAllHolders(Witness, blocks, fields, blockIDX, witnessHolders_);
    fieldData_ = fields.data();
    blockCount_ = blocks.size();
    fieldCount_ = fields.size();
    idxCount_ = blockIDX.size();
    built_ = true;
}

void TAssociationHolderIndex::Clear()
{
    godparentHolders_.clear();
    witnessHolders_.clear();
    built_ = false;
    fieldData_ = nullptr;
    blockCount_ = fieldCount_ = idxCount_ = 0;
}

bool TAssociationHolderIndex::Fits(const TBlockIndex& blocks, const TFieldIndex& fields,
                                   const TBlockIDX& blockIDX) const
{
    return built_ && fieldData_ == static_cast<const void*>(fields.data()) && blockCount_ == blocks.size() &&
           fieldCount_ == fields.size() && idxCount_ == blockIDX.size();
}

int32_t TAssociationHolderIndex::GetPersForGodparent(const TBlockIndex& blocks, const TFieldIndex& fields,
                                                     const TBlockIDX& blockIDX, int32_t godparentId,
                                                     std::vector<std::string>& list, int32_t firstPersBlock) const
{
    return GetIndexedHolders(Godparent, godparentHolders_, blocks, fields, blockIDX, godparentId, list,
                             firstPersBlock);
}

int32_t TAssociationHolderIndex::GetPersForWitness(const TBlockIndex& blocks, const TFieldIndex& fields,
                                                   const TBlockIDX& blockIDX, int32_t witnessId,
                                                   std::vector<std::string>& list, int32_t firstFamBlock) const
{
    return GetIndexedHolders(Witness, witnessHolders_, blocks, fields, blockIDX, witnessId, list, firstFamBlock);
}

int32_t AddGodparentToPers(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                           int32_t godparentId)
{
    return AddAssociation(Godparent, blocks, fields, blockIDX, persId, godparentId);
}

int32_t RemoveGodparentFromPers(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                                int32_t godparentId)
{
    return RemoveAssociation(Godparent, blocks, fields, blockIDX, persId, godparentId);
}

int32_t GetPersGodparent(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                         int32_t persId, std::vector<std::string>& list)
{
    return GetAssociates(Godparent, blocks, fields, blockIDX, persId, list);
}

int32_t GetPersForGodparent(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                            int32_t godparentId, std::vector<std::string>& list, int32_t firstPersBlock)
{
    return GetHolders(Godparent, blocks, fields, blockIDX, godparentId, list, firstPersBlock);
}

int32_t AddWitnessToFam(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                        int32_t witnessId)
{
    return AddAssociation(Witness, blocks, fields, blockIDX, famId, witnessId);
}

int32_t RemoveWitnessFromFam(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                             int32_t witnessId)
{
    return RemoveAssociation(Witness, blocks, fields, blockIDX, famId, witnessId);
}

int32_t GetFamWitness(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX, int32_t famId,
                      std::vector<std::string>& list)
{
    return GetAssociates(Witness, blocks, fields, blockIDX, famId, list);
}

int32_t GetPersForWitness(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                          int32_t witnessId, std::vector<std::string>& list, int32_t firstFamBlock)
{
    return GetHolders(Witness, blocks, fields, blockIDX, witnessId, list, firstFamBlock);
}

} // namespace tavlo
