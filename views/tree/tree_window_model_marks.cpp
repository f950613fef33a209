// Marking, removing and counting on the active tab of the family-tree window.
#include "views/tree/tree_window_model.h"

#include "core/core_settings.h"
#include "core/text_utils.h"
#include "kernel/tree_node_marks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <unordered_set>

namespace tavlo {

namespace {

// IDs from here on name clan fillers, not persons.
constexpr int32_t NoPersonFrom = 1073741824;

// The node after node's subtree in tree order.
TTreeNode* NextAfterSubtree(const TTreeNode* node)
{
    // Climbs from the node through its ancestors to the first one with a next sibling; it is null
    // when the node's subtree ends the tree.
    for (const TTreeNode* n = node; n; n = n->Parent())
        if (TTreeNode* s = n->GetNextSibling())
            return s;
    return nullptr;
}

// Keeps a flag set for the time of a removal, and puts it back however the
// removal ends.
struct TFlagScope {
    bool& flag;
    bool before;
    // The earlier value is saved, so a nested scope restores the outer scope's setting rather than
    // clearing it.
    explicit TFlagScope(bool& f) : flag(f), before(f) { flag = true; }
    ~TFlagScope() { flag = before; }
};

} // namespace

void TTreeWindowModel::MarkSelected(bool descendants, int32_t mark)
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    // Nothing is marked when there is no tree, the kind is None or no node is selected.
    if (!tree || Kind() == TTreeViewKind::None)
        return;
    TTreeNode* node = tree->Selected();
    if (!node)
        return;
    // The ancestor view's tree runs from a person up to its parents: the
    // descendants of a person are the tree's ancestors there.
    const bool treeDown = descendants != Ancestors;
    // Asking for descendants in the ancestor view, or for ancestors elsewhere, makes treeDown
    // false and walks from the node towards the root.
    if (treeDown)
        MarkNodeWithDescendants(*grid, *tree, node, mark, false, false);
    else
        MarkNodeWithAncestors(*grid, *tree, node, mark, Ancestors);
}

void TTreeWindowModel::MarkAll(int32_t mark)
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree)
        return;
    // Each root is passed with its whole subtree, so the mark reaches every branch of the active
    // tree.
    for (int32_t r = 0; r < tree->RootCount(); ++r)
        MarkNodeWithDescendants(*grid, *tree, tree->Root(r), mark, false, false);
}

void TTreeWindowModel::InvertMarks()
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree)
        return;
    for (int32_t r = 0; r < tree->RootCount(); ++r)
        ChangeMarkOfSamePerson(*grid, *tree, tree->Root(r));
}

void TTreeWindowModel::MarkLine(int32_t tag)
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree)
        return;
    TTreeNode* node = tree->Selected();
    if (!node)
        return;
    // A tag of -1 sets the last argument of the descendant walk. When none of the three view flags
    // is set, nothing is marked.
    if (Descendants || Clan)
        MarkNodeWithDescendants(*grid, *tree, node, NodeMarked, true, tag == -1);
    else if (Ancestors)
        MarkNodeWithAncestors(*grid, *tree, node, NodeMarked, true);
}

bool TTreeWindowModel::DeleteSelectedNode()
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree || !tree->Selected())
        return false;
    const TFlagScope deleting(DeletionRunning);
    tree->Delete(tree->Selected());
    return true;
}

// Returns the number of deleted subtree roots, not of nodes: a freed node's descendants go with it
// uncounted.
int32_t TTreeWindowModel::DeleteNodesWithMark(int32_t mark)
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree)
        return 0;
    const TFlagScope deleting(DeletionRunning);
    int32_t freed = 0;
    tree->BeginUpdate();
    // One walk: a freed subtree is stepped over, and the nodes passed keep
    // their marks, so starting again at the first root would only pass them
    // once more.
    TTreeNode* node = tree->GetFirstNode();
    while (node) {
        if (node->ImageIndex() == mark) {
            // Taken before the deletion, since neither the node nor its children can be walked
            // once it is gone.
            TTreeNode* next = NextAfterSubtree(node);
            tree->Delete(node);
            ++freed;
            node = next;
        } else {
            node = node->GetNext();
        }
    }
    tree->EndUpdate();
    return freed;
}

// Keeps the selection and orientation, rebuilds, and then turns until the old orientation is back.
// The old selection is only compared as an address, never read, so a node the rebuild dropped is
// not touched.
void TTreeWindowModel::RebuildAfterRemoval(bool sender)
{
    TTreeTab* tab = ActiveTabPtr();
    if (!tab)
        return;
    const TTreeNode* selected = tab->Tree.Selected();
    const int32_t orientation = tab->Orientation;
    ButtonAClick(sender);
    // Bounded at four turns, so an orientation that is never reached cannot loop forever.
    for (int32_t turns = 0; turns < 4 && tab->Orientation != orientation; ++turns)
        ButtonDClick();
    // Compared by address: the layout may have trimmed it away.
    for (TTreeNode* n = tab->Tree.GetFirstNode(); n && selected; n = n->GetNext())
        if (n == selected) {
            tab->Tree.SetSelected(n);
            if (OnTreeChange)
                OnTreeChange(*tab);
            break;
        }
}

// Turns the tab to orientation 0, removes childless nodes that lie nearer the root than the limit,
// rebuilds, and turns back to the old orientation. Returns false without a tab, grid or nodes; a
// cancelled pass still returns true.
bool TTreeWindowModel::KillChildless(int32_t generations)
{
    TTreeTab* tab = ActiveTabPtr();
    if (!tab || !tab->Grid)
        return false;
    const int32_t orientation = tab->Orientation;
    for (int32_t turns = 0; turns < 4 && tab->Orientation != 0; ++turns)
        ButtonDClick();

    bool done = false;
    if (tab->Tree.GetFirstNode()) {
        done = true;
        TTreeProgress& prog = progress();
        prog.Start("", 0, true);
        prog.SetAction(NLSObject.GetText("Information", "DoDelAnchestorsWithoutChilds", "Lösche Vorfahren ohne Kinder ..."));
        prog.SetMax(tab->Tree.Count());
        // With 10 grid rows and 3 generations the limit is 7: childless nodes on levels 0 to 6 go,
        // and those on level 7 or deeper stay.
        const int32_t limit = tab->Grid->RowCount() - generations;
        const TFlagScope deleting(DeletionRunning);
        tab->Tree.BeginUpdate();
        // Children before their parent: a parent whose last child went is
        // childless when its own turn comes, so one pass removes a whole
        // branch from its leaf upwards, as repeating the walk would.
        int32_t steps = 0;
        struct TFrame {
            TTreeNode* Node;
            int32_t Level;
            int32_t Next; // the child to visit next
        };
        for (int32_t r = 0; r < tab->Tree.RootCount() && prog.MayGoOn();) {
            TTreeNode* root = tab->Tree.Root(r);
            std::vector<TFrame> stack{{root, 0, 0}};
            bool rootFreed = false;
            while (!stack.empty() && prog.MayGoOn()) {
                TFrame& top = stack.back();
                if (top.Next < top.Node->Count()) {
                    TTreeNode* child = top.Node->Item(top.Next);
                    ++top.Next;
                    stack.push_back({child, top.Level + 1, 0});
                    continue;
                }
                // Copied because pop_back invalidates the reference top.
                const TFrame done = top;
                stack.pop_back();
                if (++steps % 8 == 0)
                    prog.SetPosition(steps);
                if (!done.Node->HasChildren() && done.Level < limit) {
                    // A freed root moves the next root into index r, so r is not advanced then.
                    if (done.Node == root)
                        rootFreed = true;
                    tab->Tree.Delete(done.Node);
                    // The parent's next child now stands one place earlier.
                    if (!stack.empty())
                        --stack.back().Next;
                }
            }
            if (!rootFreed)
                ++r;
        }
        tab->Tree.EndUpdate();
        prog.Close();
    }
    ButtonAClick(true);
    for (int32_t turns = 0; turns < 4 && tab->Orientation != orientation; ++turns)
        ButtonDClick();
    return done;
}

// A node counts its second partner and, when different, its first; IDs of 0 or from NoPersonFrom
// on are not counted. The first node, when it has a family, counts instead up to two members that
// the import reports for that family. A person shown in several nodes is counted each time.
int32_t TTreeWindowModel::CountShownPersons() const
{
    const TTreeTab* tab = ActiveTabPtr();
    if (!tab)
        return 0;
    const auto counts = [](int32_t id) { return id != 0 && id < NoPersonFrom; };
    int32_t persons = 0;
    const TTreeNode* first = tab->Tree.GetFirstNode();
    for (const TTreeNode* node = first; node; node = node->GetNext()) {
        const TPersIDFamIDRec* rec = node->Data();
        if (node == first && rec && rec->FamID != 0) {
            TStringObjectList members;
            TavloImport->GetPersIdsByFamId(rec->FamID, members, SwitchParents);
            for (int32_t i = 0; i < 2 && i < members.Count(); ++i)
                if (counts(MemberId(members, i)))
                    ++persons;
            continue;
        }
        if (!rec)
            continue;
        if (counts(rec->SecondPartnerID))
            ++persons;
        // A person of unknown sex stands in both fields of one node.
        if (counts(rec->FirstPartnerID) && rec->FirstPartnerID != rec->SecondPartnerID)
            ++persons;
    }
    return persons;
}

std::string TTreeWindowModel::InformationText() const
{
    const TTreeTab* tab = ActiveTabPtr();
    if (!tab || !tab->Grid)
        return std::string();
    const std::string count = std::to_string(CountShownPersons());
    const std::string rows = std::to_string(tab->Grid->RowCount());
    const std::string cols = std::to_string(tab->Grid->ColCount());
    // Generations run along the generation axis, which the odd turns lay
    // across the columns.
    const bool upright = tab->Orientation % 2 == 0;
    // The template receives the person count, then rows and columns in upright orientations and
    // the swapped pair in turned ones.
    std::string text = FillTextTemplate(
        NLSObject.GetText("CommonTXT", "GridViewInformationString", "%d Personen in %d Generationen und %d Spalten"),
        {count, upright ? rows : cols, upright ? cols : rows});
    // With the profiler active, the selected node's three record IDs are appended after a blank
    // line.
    if (CoreSettings().ProfilerActive)
        if (const TTreeNode* node = tab->Tree.Selected(); node && node->Data()) {
            const TPersIDFamIDRec& r = *node->Data();
            text += "\r\n\r\nEr selber; MPersID: " + std::to_string(r.FirstPartnerID) +
                    " FPersID: " + std::to_string(r.SecondPartnerID) + ", FamID : " + std::to_string(r.FamID);
        }
    return text;
}

// Makes each tab active in turn, so the per-tab methods work on it, and marks every node holding
// the person together with its ancestors. With dropUnmarked, unmarked nodes are removed, the
// layout is rebuilt, the survivors are reset to unmarked, and tabs left empty are closed. The
// first tab is active at the end, or none when no tab remains.
void TTreeWindowModel::MarkAncestorsOf(int32_t persId, bool dropUnmarked)
{
    MayBeSaved = false;
    for (std::size_t t = 0; t < Tabs.size(); ++t) {
        ActiveTab = static_cast<int32_t>(t);
        TTreeTab& tab = *Tabs[t];
        // Hits are gathered first, so changing the selection and marks does not disturb the walk.
        std::vector<TTreeNode*> hits;
        for (TTreeNode* n = tab.Tree.GetFirstNode(); n; n = n->GetNext())
            if (const TPersIDFamIDRec* r = n->Data(); r && (r->SecondPartnerID == persId || r->FirstPartnerID == persId))
                hits.push_back(n);
        for (TTreeNode* n : hits) {
            tab.Tree.SetSelected(n);
            MarkSelected(false, NodeMarked);
        }
        if (dropUnmarked) {
            if (tab.Tree.GetFirstNode()) {
                DeleteNodesWithMark(NodeUnmarked);
                RebuildAfterRemoval(false);
            }
            MarkAll(NodeUnmarked);
        }
    }
    if (dropUnmarked) {
        // After an erase the next tab has moved into index t, so t only advances past kept tabs;
        // OnTabRemoving hears the index before the tab goes.
        for (std::size_t t = 0; t < Tabs.size();) {
            if (Tabs[t]->Tree.GetFirstNode()) {
                ++t;
                continue;
            }
            if (OnTabRemoving)
                OnTabRemoving(static_cast<int32_t>(t));
            Tabs.erase(Tabs.begin() + static_cast<std::ptrdiff_t>(t));
        }
    }
    ActiveTab = Tabs.empty() ? -1 : 0;
}

} // namespace tavlo
