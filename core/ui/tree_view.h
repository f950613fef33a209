// The thin Qt view of a TTreeNodes model (core/tree_nodes.h): node texts
// with the image of each node's ImageIndex (SelectedIndex while selected),
// the selected node kept in step both ways, and one refresh per change of
// the model however many nodes changed.
#pragma once

#include "core/tree_nodes.h"
#include "core/ui/deferred_refresh.h"

#include <QIcon>
#include <QList>
#include <QTreeView>

#include <set>

namespace tavlo {

class TTreeNodesModel;

class TTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TTreeView(QWidget* parent = nullptr, TTreeNodes* nodes = nullptr);
    ~TTreeView() override;

    // Shows nodes (not owned; nullptr shows nothing).
    void SetNodes(TTreeNodes* nodes);
    TTreeNodes* Nodes() const { return nodes_; }

    // The images by index; by default 0 an empty box (not marked) and 1 a
    // ticked box (marked). A node whose index has no image shows none.
    void SetImages(const QList<QIcon>& images);
    const QList<QIcon>& Images() const { return images_; }
    static QList<QIcon> MarkImages();

    QModelIndex IndexOf(TTreeNode* node) const;
    TTreeNode* NodeAt(const QModelIndex& index) const;

    void SyncNow();
    int32_t SyncCount() const { return syncCount_; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void RememberOpenNodes();

    TTreeNodes* nodes_ = nullptr;
    TTreeNodesModel* model_ = nullptr;
    QList<QIcon> images_;
    std::set<TTreeNode*> openNodes_; // open before the nodes changed; compared, never followed
    int32_t listenerId_ = 0;
    TDeferredRefresh refresh_{this, [this] { SyncNow(); }};
    bool applying_ = false;
    int32_t syncCount_ = 0;
};

} // namespace tavlo
