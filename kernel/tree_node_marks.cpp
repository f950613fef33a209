#include "kernel/tree_node_marks.h"

#include "core/person_records.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <vector>

namespace tavlo {

namespace {

// Finds the first entry of a change list that names a record, without
// walking the list for every cell: an entry names a record when the family
// values are equal and either partner value is equal and not 0, or all four
// partner values are 0. So the first entry is the earliest of at most three
// keyed look-ups.
class TChangeIndex {
public:
    explicit TChangeIndex(const TPersIDFamIDRecArray& changes)
    {
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const TPersIDFamIDRec& e = changes[i];
            const auto index = static_cast<int32_t>(i);
            if (e.FirstPartnerID != 0)
                byFirst_.try_emplace(Key(e.FamID, e.FirstPartnerID), index);
            if (e.SecondPartnerID != 0)
                bySecond_.try_emplace(Key(e.FamID, e.SecondPartnerID), index);
            if (e.FirstPartnerID == 0 && e.SecondPartnerID == 0)
                byNeither_.try_emplace(Key(e.FamID, 0), index);
        }
    }

    // The index of the first entry naming rec, or -1.
    int32_t FirstMatch(const TPersIDFamIDRec& rec) const
    {
        int32_t first = -1;
        const auto take = [&](const std::unordered_map<uint64_t, int32_t>& map, int32_t id) {
            const auto it = map.find(Key(rec.FamID, id));
            if (it != map.end() && (first < 0 || it->second < first))
                first = it->second;
        };
        if (rec.FirstPartnerID != 0)
            take(byFirst_, rec.FirstPartnerID);
        if (rec.SecondPartnerID != 0)
            take(bySecond_, rec.SecondPartnerID);
        if (rec.FirstPartnerID == 0 && rec.SecondPartnerID == 0)
            take(byNeither_, 0);
        return first;
    }

private:
    static uint64_t Key(int32_t famId, int32_t id)
    {
        return (uint64_t{static_cast<uint32_t>(famId)} << 32) | static_cast<uint32_t>(id);
    }

    std::unordered_map<uint64_t, int32_t> byFirst_;
    std::unordered_map<uint64_t, int32_t> bySecond_;
    std::unordered_map<uint64_t, int32_t> byNeither_;
};

bool SameEntryAndFamily(const TPersIDFamIDRec& rec, const TPersIDFamIDRec& entry)
{
    return rec.FamID == entry.FamID && SamePersIDFamIDRec(rec, entry);
}

TPersIDFamIDRec EntryOf(const TPersIDFamIDRec& rec, int32_t mark)
{
    return {rec.SecondPartnerID, rec.FirstPartnerID, rec.FamID, mark};
}

// Every node of the tree, in tree order.
template <typename Visit>
void ForEachNode(TTreeNode* node, Visit& visit)
{
    visit(node);
    for (int32_t k = 0; k < node->Count(); ++k)
        ForEachNode(node->Item(k), visit);
}

template <typename Visit>
void ForEachNode(TTreeNodes& tree, Visit visit)
{
    for (int32_t r = 0; r < tree.RootCount(); ++r)
        ForEachNode(tree.Root(r), visit);
}

// The nodes that show the same entry as rec, in tree order.
std::vector<TTreeNode*> NodesOfEntry(TTreeNodes& tree, const TPersIDFamIDRec& rec)
{
    std::vector<TTreeNode*> nodes;
    ForEachNode(tree, [&](TTreeNode* node) {
        if (const TPersIDFamIDRec* data = node->Data(); data != nullptr && SameEntryAndFamily(*data, rec))
            nodes.push_back(node);
    });
    return nodes;
}

// Each grid cell record that an entry names gets change(record, entry).
template <typename Change>
void ChangeMatchingCells(TStringGrid& grid, const TPersIDFamIDRecArray& changes, Change change)
{
    if (changes.empty())
        return;
    const TChangeIndex index(changes);
    grid.BeginUpdate();
    for (int32_t col = 0; col < grid.ColCount(); ++col)
        for (int32_t row = 0; row < grid.RowCount(); ++row)
            if (TPersIDFamIDRec* rec = grid.Objects(col, row).Rec())
                if (const int32_t i = index.FirstMatch(*rec); i >= 0)
                    change(*rec, changes[static_cast<std::size_t>(i)]);
    grid.Changed();
    grid.EndUpdate();
}

// The mark in all three places of a node; its entry appended to changes.
void SetNodeMark(TTreeNode* node, int32_t mark, TPersIDFamIDRecArray& changes)
{
    node->SetImageIndex(mark);
    node->SetSelectedIndex(mark);
    if (TPersIDFamIDRec* rec = node->Data()) {
        rec->NodeMark = mark;
        changes.push_back(*rec);
    }
}

// The members of the families asked for during one marking, so that a
// family is asked of the binding once.
class TFamilyMembers {
public:
    bool IsMember(int32_t famId, int32_t persId)
    {
        if (persId < 1)
            return false;
        auto it = members_.find(famId);
        if (it == members_.end())
            it = members_.emplace(famId, Read(famId)).first;
        return std::find(it->second.begin(), it->second.end(), persId) != it->second.end();
    }

private:
    static std::vector<int32_t> Read(int32_t famId)
    {
        std::vector<int32_t> ids;
        TStringObjectList list;
        if (famId < 1 || TavloImport == nullptr || !TavloImport->GetPersIdsByFamId(famId, list, false))
            return ids;
        for (int32_t i = 0; i < list.Count(); ++i) {
            const std::string& text = list.Strings(i);
            int32_t id = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
            if (error == std::errc() && end == text.data() + text.size())
                ids.push_back(id);
        }
        return ids;
    }

    std::unordered_map<int32_t, std::vector<int32_t>> members_;
};

bool BelongsToFamily(TTreeNode* upper, TTreeNode* lower, bool womanFlag, TFamilyMembers& members)
{
    const TPersIDFamIDRec* family = upper->Data();
    const TPersIDFamIDRec* rec = lower->Data();
    if (family == nullptr || rec == nullptr)
        return false;
    // The record's first value is the woman unless the parents are shown
    // the other way round.
    const bool wantFirst = womanFlag != SwitchParents;
    return members.IsMember(family->FamID, wantFirst ? rec->SecondPartnerID : rec->FirstPartnerID);
}

void MarkSubtreeWith(TTreeNode* node, int32_t mark, bool familyFilter, bool womanFlag, TPersIDFamIDRecArray& changes,
                     TFamilyMembers& members)
{
    SetNodeMark(node, mark, changes);
    for (int32_t k = 0; k < node->Count(); ++k) {
        TTreeNode* child = node->Item(k);
        if (!familyFilter || BelongsToFamily(node, child, womanFlag, members))
            MarkSubtreeWith(child, mark, familyFilter, womanFlag, changes, members);
    }
}

// The frame of the two marking commands: the change list starts with the
// node's entry and mark; mark(M, changes) runs for every node M that shows the
// same entry; then grid and tree take the marks of the list.
template <typename Mark>
void MarkSameEntries(TStringGrid& grid, TTreeNodes& tree, TTreeNode* node, int32_t mark, Mark markNode)
{
    if (node == nullptr || node->Data() == nullptr)
        return;
    TPersIDFamIDRecArray changes{EntryOf(*node->Data(), mark)};
    tree.BeginUpdate();
    for (TTreeNode* same : NodesOfEntry(tree, *node->Data()))
        markNode(same, changes);
    ApplyMarksToGrid(grid, changes);
    ApplyMarksToTree(tree, changes);
    tree.EndUpdate();
}

} // namespace

void ToggleNodeMarks(TTreeNode* node, TPersIDFamIDRecArray& changes)
{
    const int32_t mark = node->ImageIndex() == NodeUnmarked ? NodeMarked : NodeUnmarked;
    SetNodeMark(node, mark, changes);
    for (int32_t k = 0; k < node->Count(); ++k)
        ToggleNodeMarks(node->Item(k), changes);
}

void ToggleMarksInGrid(TStringGrid& grid, const TPersIDFamIDRecArray& changes)
{
    ChangeMatchingCells(grid, changes, [](TPersIDFamIDRec& rec, const TPersIDFamIDRec&) {
        rec.NodeMark = rec.NodeMark == NodeUnmarked ? NodeMarked : NodeUnmarked;
    });
}

void ApplyMarksToGrid(TStringGrid& grid, const TPersIDFamIDRecArray& changes)
{
    ChangeMatchingCells(grid, changes,
                        [](TPersIDFamIDRec& rec, const TPersIDFamIDRec& entry) { rec.NodeMark = entry.NodeMark; });
}

void ApplyMarksToTree(TTreeNodes& tree, const TPersIDFamIDRecArray& changes)
{
    if (changes.empty())
        return;
    const TChangeIndex index(changes);
    tree.BeginUpdate();
    ForEachNode(tree, [&](TTreeNode* node) {
        if (TPersIDFamIDRec* rec = node->Data())
            if (const int32_t i = index.FirstMatch(*rec); i >= 0) {
                rec->NodeMark = changes[static_cast<std::size_t>(i)].NodeMark;
                node->SetImageIndex(rec->NodeMark);
            }
    });
    tree.EndUpdate();
}

void ChangeMarkOfSamePerson(TStringGrid& grid, TTreeNodes& tree, TTreeNode* node)
{
    if (node == nullptr || node->Data() == nullptr)
        return;
    TPersIDFamIDRecArray changes{EntryOf(*node->Data(), 0)};
    tree.BeginUpdate();
    for (TTreeNode* same : NodesOfEntry(tree, *node->Data()))
        ToggleNodeMarks(same, changes);
    // Once for all nodes: a person shown by two nodes is one person, and its
    // cells turn over once, as its nodes do.
    ToggleMarksInGrid(grid, changes);
    tree.EndUpdate();
}

void MarkSubtree(TTreeNode* node, int32_t mark, bool familyFilter, bool womanFlag, TPersIDFamIDRecArray& changes)
{
    TFamilyMembers members;
    MarkSubtreeWith(node, mark, familyFilter, womanFlag, changes, members);
}

bool NodeBelongsToFamily(TTreeNode* upper, TTreeNode* lower, bool womanFlag)
{
    TFamilyMembers members;
    return BelongsToFamily(upper, lower, womanFlag, members);
}

void MarkNodeWithDescendants(TStringGrid& grid, TTreeNodes& tree, TTreeNode* node, int32_t mark, bool familyFilter,
                             bool womanFlag)
{
    TFamilyMembers members;
    MarkSameEntries(grid, tree, node, mark, [&](TTreeNode* same, TPersIDFamIDRecArray& changes) {
        MarkSubtreeWith(same, mark, familyFilter, womanFlag, changes, members);
    });
}

void MarkAncestorChain(TTreeNode* node, int32_t mark, bool withSiblings, TPersIDFamIDRecArray& changes)
{
    if (!withSiblings) {
        SetNodeMark(node, mark, changes);
        for (TTreeNode* parent = node->Parent(); parent; parent = parent->Parent())
            SetNodeMark(parent, mark, changes);
        return;
    }
    // Each node on the way up with its whole group of siblings, the node's
    // own group first: in the ancestor view a person's sibling node is the
    // other parent of the child below, which belongs to the line as much as
    // the other parents further down do.
    for (TTreeNode* current = node; current; current = current->Parent()) {
        TTreeNode* parent = current->Parent();
        TTreeNodes& owner = current->Owner();
        const int32_t count = parent != nullptr ? parent->Count() : owner.RootCount();
        for (int32_t k = 0; k < count; ++k)
            SetNodeMark(parent != nullptr ? parent->Item(k) : owner.Root(k), mark, changes);
    }
}

void MarkNodeWithAncestors(TStringGrid& grid, TTreeNodes& tree, TTreeNode* node, int32_t mark, bool withSiblings)
{
    MarkSameEntries(grid, tree, node, mark, [&](TTreeNode* same, TPersIDFamIDRecArray& changes) {
        MarkAncestorChain(same, mark, withSiblings, changes);
    });
}

} // namespace tavlo
