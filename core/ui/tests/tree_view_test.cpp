/*
 * Checks that TTreeView presents a TTreeNodes collection as an item model. Node texts become
 * display data, and an image index of -1 yields no decoration. NodeAt maps a model index back to
 * its node, and the current index and the nodes' selection follow each other. While an update is
 * open and nodes are deleted, the model shows no rows; after EndUpdate and a round of events it
 * shows the rebuilt top level.
 */
#include "core/ui/tree_view.h"

#include "core/ui/tests/qt_test_app.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

TEST(TTreeView, ShowsNodesWithMarkImagesAndFollowsChanges)
{
    EnsureQtApp();
    TTreeNodes nodes;
    TTreeNode* fam = nodes.AddChildObject(nullptr, "Meier / Schulz", {2, 1, 5, -1});
    TTreeNode* child = nodes.AddChildObject(fam, "Meier, Anna", {3, 3, 0, -1});
    child->SetImageIndex(1);
    child->SetSelectedIndex(1);
    TTreeView view(nullptr, &nodes);
    view.setObjectName("TreeView");
    QAbstractItemModel* m = view.model();
    ASSERT_EQ(m->rowCount(), 1);
    const QModelIndex famIndex = m->index(0, 0);
    EXPECT_EQ(famIndex.data().toString(), "Meier / Schulz");
    EXPECT_FALSE(famIndex.data(Qt::DecorationRole).isValid()); // -1: no image
    const QModelIndex childIndex = m->index(0, 0, famIndex);
    EXPECT_EQ(childIndex.data().toString(), "Meier, Anna");
    // The child was given image index 1, so it does carry a decoration, unlike its parent.
    EXPECT_TRUE(childIndex.data(Qt::DecorationRole).isValid());
    EXPECT_EQ(view.NodeAt(childIndex), child);

    // Choosing a node in the view selects it in the model, and back.
    view.setCurrentIndex(childIndex);
    EXPECT_EQ(nodes.Selected(), child);
    view.expand(famIndex);

    // Nodes going away while the view shows them: it lets go at once.
    nodes.BeginUpdate();
    TTreeNode* second = nodes.AddChild(nullptr, "Zweiter");
    fam->DeleteChildren();
    // Even the untouched family node is gone from the model while the update is open, so the view
    // holds no index to the deleted child. Painting it below must still work.
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_FALSE(view.grab().isNull());
    nodes.EndUpdate();
    QCoreApplication::processEvents();
    // Both top-level nodes return only after EndUpdate and processed events: the family node, now
    // childless, and the one added during the update.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(1, 0).data().toString(), "Zweiter");
    // The selected child was among the deleted nodes, so nothing is selected any more.
    EXPECT_EQ(nodes.Selected(), nullptr);
    second->SetSelected(true);
    QCoreApplication::processEvents();
    // Selecting on the node side moves the view's current index once events have run.
    EXPECT_EQ(view.NodeAt(view.currentIndex()), second);
}

} // namespace
