// Persons and couples that the active tab's tree list shows in more than one
// node: the test whether there are any, and their removal.
#include "views/tree/tree_window_model.h"

#include "services/nls_support.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tavlo {

namespace {

// Two nodes are doubles when both have a record with the same two partner
// fields; the family and the mark are not compared.
uint64_t PairKey(const TPersIDFamIDRec& rec)
{
    return (uint64_t{static_cast<uint32_t>(rec.SecondPartnerID)} << 32) | static_cast<uint32_t>(rec.FirstPartnerID);
}

} // namespace

bool TTreeWindowModel::SeekDoublePersons()
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree || !tree->GetFirstNode())
        return false;
    TTreeProgress& prog = progress();
    prog.Start(NLSObject.GetText("Information", "DoSeekDoublePersons", "Suche doppelte Personen..."), tree->Count(),
               false);
    // A node is a double of an earlier one exactly when its pair was seen
    // before: the same answer as comparing every node with every later one.
    std::unordered_set<uint64_t> seen;
    bool found = false;
    int32_t counter = 0;
    for (TTreeNode* node = tree->GetFirstNode(); node && prog.MayGoOn(); node = node->GetNext()) {
        if (const TPersIDFamIDRec* rec = node->Data(); rec && !seen.insert(PairKey(*rec)).second) {
            found = true;
            break;
        }
        if (++counter % 8 == 0)
            prog.SetPosition(counter);
    }
    prog.Close();
    return found;
}

TTreeWindowModel::TDoubleRemoval TTreeWindowModel::RemoveDoublePersons()
{
    TDoubleRemoval result;
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree)
        return result;

    for (;;) {
        TTreeProgress& prog = progress();
        prog.Start(NLSObject.GetText("Information", "DoDelDoublePersons", "Lösche doppelte Personen..."),
                   tree->Count(), true);

        // The nodes with a record in tree order, grouped by their pair. Only
        // childless nodes are ever deleted, so the order of the others never
        // changes and a node's later doubles are the later members of its
        // group. A node without doubles is passed by the scan without effect,
        // so the scan visits only the nodes of groups of two or more.
        struct TEntry {
            TTreeNode* Node;
            int32_t Level;
            int32_t Group;
            bool Alive;
        };
        std::vector<TEntry> entries;
        std::unordered_map<uint64_t, int32_t> groupOf;
        std::vector<std::vector<int32_t>> groups;
        for (TTreeNode* n = tree->GetFirstNode(); n; n = n->GetNext()) {
            const TPersIDFamIDRec* rec = n->Data();
            if (!rec)
                continue;
            const auto [it, added] = groupOf.try_emplace(PairKey(*rec), static_cast<int32_t>(groups.size()));
            if (added)
                groups.emplace_back();
            groups[static_cast<std::size_t>(it->second)].push_back(static_cast<int32_t>(entries.size()));
            entries.push_back({n, n->Level(), it->second, true});
        }
        std::vector<int32_t> scan;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (groups[static_cast<std::size_t>(entries[i].Group)].size() > 1)
                scan.push_back(static_cast<int32_t>(i));

        int32_t deletedThisRun = 0;
        int32_t steps = 0;
        const auto erase = [&](int32_t e) {
            TEntry& entry = entries[static_cast<std::size_t>(e)];
            bool& flag = GridRebuild;
            const bool before = flag;
            flag = true;
            const bool deletingBefore = DeletionRunning;
            DeletionRunning = true;
            tree->Delete(entry.Node);
            DeletionRunning = deletingBefore;
            flag = before;
            entry.Alive = false;
            entry.Node = nullptr;
            ++deletedThisRun;
            if (OnDoubleDeleted)
                OnDoubleDeleted();
        };

        tree->BeginUpdate();
        std::size_t a = 0;
        while (a < scan.size() && prog.MayGoOn()) {
            const int32_t ea = scan[a];
            TEntry& A = entries[static_cast<std::size_t>(ea)];
            bool restart = false;
            if (A.Alive) {
                const std::vector<int32_t>& group = groups[static_cast<std::size_t>(A.Group)];
                auto it = std::upper_bound(group.begin(), group.end(), ea);
                for (; it != group.end(); ++it) {
                    TEntry& B = entries[static_cast<std::size_t>(*it)];
                    if (!B.Alive)
                        continue;
                    const bool aChildren = A.Node->HasChildren();
                    const bool bChildren = B.Node->HasChildren();
                    if (aChildren && bChildren)
                        continue;
                    // The childless one goes; of two childless, the one
                    // nearer the root, at equal levels the later one.
                    bool deleteA = false;
                    if (A.Level == B.Level)
                        deleteA = bChildren;
                    else if (A.Level < B.Level)
                        deleteA = !aChildren;
                    else
                        deleteA = !aChildren && bChildren;
                    if (deleteA) {
                        erase(ea);
                        restart = true;
                        break;
                    }
                    erase(*it);
                }
            }
            if (++steps % 8 == 0)
                prog.SetPosition(steps);
            a = restart ? 0 : a + 1;
        }
        result.Completed = a >= scan.size();
        tree->EndUpdate();
        prog.Close();
        result.Deleted += deletedThisRun;
        if (!(result.Completed && deletedThisRun > 0 && SeekDoublePersons()))
            break;
    }
    return result;
}

} // namespace tavlo
