/*
 * Adapts a TTreeNodes model to QTreeView through a private QAbstractItemModel whose indexes carry
 * the TTreeNode pointer itself, with the row taken from the node's Index. The view listens to the
 * nodes. A Destroyed change detaches everything, a Reshaping change records the expanded nodes and
 * detaches the model before any node can vanish, and every other change requests a deferred
 * refresh that later runs SyncNow. SyncNow reattaches a detached model, re-expands the remembered
 * nodes and pushes the model's selection to the view. currentChanged pushes the view's selection
 * back, and applying_ stops each direction from echoing into the other.
 */
#include "core/ui/tree_view.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QPixmap>


namespace tavlo {

class TTreeNodesModel : public QAbstractItemModel {
public:
    TTreeNodesModel(TTreeView* view) : QAbstractItemModel(view), view_(view) {}

    void SetNodes(TTreeNodes* nodes)
    {
        beginResetModel();
        nodes_ = nodes;
        endResetModel();
    }
    // True while no nodes are attached; after a reshape this marks that the next sync needs a full
    // reset.
    bool Detached() const { return nodes_ == nullptr; }

    QModelIndex IndexOf(TTreeNode* node) const
    {
        // The row comes from the node's own Index, so it must equal the row that index() hands out
        // for the same node under its parent.
        return node ? createIndex(node->Index(), 0, node) : QModelIndex();
    }
    static TTreeNode* NodeOf(const QModelIndex& index)
    {
        return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (!nodes_ || column != 0 || row < 0)
            return {};
        // Top-level rows come from the roots and deeper rows from the parent node's items; a null
        // node from either gives an invalid index.
        TTreeNode* node = parent.isValid() ? NodeOf(parent)->Item(row) : nodes_->Root(row);
        return node ? createIndex(row, 0, node) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        TTreeNode* node = NodeOf(child);
        return node ? IndexOf(node->Parent()) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (!nodes_)
            return 0;
        return parent.isValid() ? NodeOf(parent)->Count() : nodes_->RootCount();
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        TTreeNode* node = NodeOf(index);
        if (!node)
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(node->Text());
        if (role == Qt::DecorationRole) {
            // A selected node shows its SelectedIndex image and any other node its ImageIndex; an
            // index outside the image list shows nothing, e.g. 2 with the two default mark images.
            const int32_t i = node->Selected() ? node->SelectedIndex() : node->ImageIndex();
            if (i >= 0 && i < view_->Images().size())
                return view_->Images()[i];
        }
        return {};
    }

private:
    TTreeView* view_;
    TTreeNodes* nodes_ = nullptr;
};

TTreeView::TTreeView(QWidget* parent, TTreeNodes* nodes) : QTreeView(parent), images_(MarkImages())
{
    // The model is created before SetNodes, which uses it.
    model_ = new TTreeNodesModel(this);
    setModel(model_);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetNodes(nodes);
}

TTreeView::~TTreeView()
{
    // Unregisters the listener so the nodes never call into a destroyed view; if the nodes were
    // destroyed first, nodes_ is already null.
    if (nodes_)
        nodes_->RemoveChangeListener(listenerId_);
}

QList<QIcon> TTreeView::MarkImages()
{
    QList<QIcon> images;
    for (int marked = 0; marked < 2; ++marked) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        p.setBrush(marked ? QColor(0x30, 0xA0, 0x30) : QColor(Qt::white));
        p.drawRect(2, 2, 11, 11);
        if (marked) {
            p.setPen(QPen(Qt::white, 2));
            p.drawLine(4, 8, 7, 11);
            p.drawLine(7, 11, 12, 4);
        }
        p.end();
        images << QIcon(pm);
    }
    return images;
}

void TTreeView::SetImages(const QList<QIcon>& images)
{
    images_ = images;
    viewport()->update();
}

void TTreeView::SetNodes(TTreeNodes* nodes)
{
    if (nodes_)
        nodes_->RemoveChangeListener(listenerId_);
    nodes_ = nodes;
    listenerId_ = 0;
    model_->SetNodes(nodes);
    if (!nodes_)
        return;
    listenerId_ = nodes_->AddChangeListener([this](TTreeNodes&, TModelChange change) {
        // The nodes are going away: forget them and drop any pending refresh so SyncNow never
        // touches them.
        if (change == TModelChange::Destroyed) {
            nodes_ = nullptr;
            refresh_.Done();
            model_->SetNodes(nullptr);
            return;
        }
        if (change == TModelChange::Reshaping && !model_->Detached()) {
            // Let go of the nodes before any of them goes away; the next
            // sync shows the new tree.
            RememberOpenNodes();
            // Detaching clears the current index, and applying_ keeps currentChanged from writing
            // that empty selection back into the nodes.
            applying_ = true;
            model_->SetNodes(nullptr);
            applying_ = false;
        }
        refresh_.Request();
    });
    // Shows the new nodes at once instead of waiting for the deferred refresh.
    SyncNow();
}

void TTreeView::RememberOpenNodes()
{
    openNodes_.clear();
    // Only nodes with children can be expanded, so only those are checked while walking every
    // node.
    for (TTreeNode* n = nodes_->GetFirstNode(); n; n = n->GetNext())
        if (n->HasChildren() && isExpanded(IndexOf(n)))
            openNodes_.insert(n);
}

QModelIndex TTreeView::IndexOf(TTreeNode* node) const
{
    return model_->IndexOf(node);
}

TTreeNode* TTreeView::NodeAt(const QModelIndex& index) const
{
    return TTreeNodesModel::NodeOf(index);
}

void TTreeView::SyncNow()
{
    refresh_.Done();
    if (!nodes_)
        return;
    // Counts only syncs that ran with nodes attached.
    ++syncCount_;
    applying_ = true;
    if (model_->Detached()) {
        model_->SetNodes(nodes_);
        // A reset forgets which nodes were open; open those that still exist.
        for (TTreeNode* n = nodes_->GetFirstNode(); n; n = n->GetNext())
            if (openNodes_.count(n))
                expand(IndexOf(n));
        openNodes_.clear();
    } else {
        // Only texts or images changed: repaint.
        viewport()->update();
    }
    // The ancestors are expanded first so the selected row is visible when it becomes current;
    // applying_ keeps this from writing back.
    if (TTreeNode* sel = nodes_->Selected()) {
        for (TTreeNode* p = sel->Parent(); p; p = p->Parent())
            expand(IndexOf(p));
        setCurrentIndex(IndexOf(sel));
    }
    applying_ = false;
}

void TTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // Changes made by SyncNow or by a detach are not sent back, and without nodes there is nothing
    // to update.
    if (!nodes_ || applying_)
        return;
    applying_ = true;
    // An invalid current index gives a null node to SetSelected.
    nodes_->SetSelected(NodeAt(current));
    applying_ = false;
}

} // namespace tavlo
