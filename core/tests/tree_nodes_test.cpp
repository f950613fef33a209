/*
 * Builds small trees in TTreeNodes and checks the pre-order walk, levels, sibling links, indexes,
 * attached data, selection after deletion, batched change notification and moving of subtrees.
 * Nodes are created through the collection and then read through the returned pointers, which the
 * tests keep using after other nodes are deleted or moved.
 */
#include "core/tree_nodes.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(TTreeNodes, TreeOrderLevelsSiblingsAndDeletion)
{
    TTreeNodes nodes;
    // AddChild appends under a parent (nullptr for a root), Add appends after the given node's
    // last sibling, and Insert places the new node just before the given one, so A0 lands in front
    // of A1.
    TTreeNode* a = nodes.AddChild(nullptr, "A");
    TTreeNode* a1 = nodes.AddChildObject(a, "A1", {2, 1, 7, -1});
    TTreeNode* a11 = nodes.AddChild(a1, "A11");
    TTreeNode* a2 = nodes.Add(a1, "A2");
    TTreeNode* b = nodes.Add(a, "B");
    TTreeNode* a0 = nodes.Insert(a1, "A0");

    std::vector<std::string> order;
    // GetNext walks depth first in pre-order, and Level counts from 0 at the roots.
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext())
        order.push_back(n->Text() + ":" + std::to_string(n->Level()));
    EXPECT_EQ(order, (std::vector<std::string>{"A:0", "A0:1", "A1:1", "A11:2", "A2:1", "B:0"}));
    EXPECT_EQ(nodes.Count(), 6);
    // Item indexes that flat order from 0, so 3 is A11, and 6, one past the last, gives nullptr.
    EXPECT_EQ(nodes.Item(3), a11);
    EXPECT_EQ(nodes.Item(6), nullptr);
    EXPECT_EQ(a1->GetNextSibling(), a2);
    EXPECT_EQ(a0->GetNextSibling(), a1);
    EXPECT_EQ(a2->GetNextSibling(), nullptr);
    EXPECT_EQ(a->GetNextSibling(), b);
    EXPECT_EQ(a11->Parent(), a1);
    EXPECT_EQ(a1->Index(), 1);
    ASSERT_NE(a1->Data(), nullptr);
    // The first braced value comes back as SecondPartnerID and the second as FirstPartnerID.
    EXPECT_EQ(a1->Data()->SecondPartnerID, 2);
    EXPECT_EQ(a1->Data()->FirstPartnerID, 1);
    EXPECT_EQ(a->Data(), nullptr);

    // Deleting a selected node's ancestor leaves nothing selected.
    a11->SetSelected(true);
    EXPECT_EQ(nodes.Selected(), a11);
    // Deleting A1 also removes its child A11, so the count drops from 6 to 4.
    a1->Delete();
    EXPECT_EQ(nodes.Selected(), nullptr);
    EXPECT_EQ(nodes.Count(), 4);
    EXPECT_EQ(a0->GetNextSibling(), a2);

    int changes = 0;
    // The counter ends before the nodes, whose end tells their listeners: the
    // listener goes first.
    const int32_t listener =
        nodes.AddChangeListener([&](TTreeNodes&, TModelChange c) { changes += c == TModelChange::Changed; });
    // Two changes inside BeginUpdate and EndUpdate are reported as a single Changed.
    nodes.BeginUpdate();
    a2->SetImageIndex(1);
    a2->SetSelectedIndex(1);
    nodes.EndUpdate();
    EXPECT_EQ(changes, 1);
    nodes.Clear();
    EXPECT_EQ(nodes.Count(), 0);
    nodes.RemoveChangeListener(listener);
}

TEST(TTreeNodes, MoveBeforeCarriesTheSubtreeAndRefusesItsOwnBranch)
{
    TTreeNodes nodes;
    TTreeNode* empty = nodes.AddChild(nullptr, "");
    TTreeNode* person = nodes.AddChildObject(empty, "P", {0, 5, 0, -1});
    TTreeNode* parent = nodes.AddChild(person, "V");
    TTreeNode* other = nodes.AddChild(nullptr, "R");

    // person moves with its child V to the root level, in front of the empty node, so V's level
    // falls from 2 to 1.
    nodes.MoveBefore(person, empty);
    EXPECT_EQ(nodes.Root(0), person);
    EXPECT_EQ(nodes.Root(1), empty);
    EXPECT_EQ(person->Parent(), nullptr);
    EXPECT_EQ(parent->Level(), 1);
    EXPECT_FALSE(empty->HasChildren());
    ASSERT_NE(person->Data(), nullptr);
    EXPECT_EQ(person->Data()->FirstPartnerID, 5);

    // Into its own subtree: nothing moves.
    nodes.MoveBefore(person, parent);
    EXPECT_EQ(nodes.Root(0), person);
    EXPECT_EQ(parent->Parent(), person);

    // A root moved before a nested node becomes that node's sibling: R turns into person's first
    // child, leaving 2 roots instead of 3.
    nodes.MoveBefore(other, parent);
    EXPECT_EQ(other->Parent(), person);
    EXPECT_EQ(person->Item(0), other);
    EXPECT_EQ(nodes.RootCount(), 2);
}

} // namespace
} // namespace tavlo
