/*
 * Keeps a tree whose nodes own their children through unique pointers, while TTreeNodes owns the
 * roots and the one selection. Adds, deletes and moves go through the owner, which calls Reshaping
 * before the structure changes and Changed after it; text and image setters only call Changed.
 * Tree order is depth first, children before the next sibling, and the owner's Count and Item walk
 * it node by node.
 */
#include "core/tree_nodes.h"

#include <algorithm>
#include <utility>

namespace tavlo {

TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent, std::string text)
    : owner_(owner), parent_(parent), text_(std::move(text))
{
}

void TTreeNode::SetText(std::string text)
{
    text_ = std::move(text);
    owner_->Changed();
}

// Stores the node's own copy, replacing any earlier record; unlike the text and image setters,
// this calls no Changed.
void TTreeNode::SetData(const TPersIDFamIDRec& rec)
{
    data_ = std::make_unique<TPersIDFamIDRec>(rec);
}

void TTreeNode::ClearData()
{
    data_.reset();
}

void TTreeNode::SetImageIndex(int32_t index)
{
    imageIndex_ = index;
    owner_->Changed();
}

void TTreeNode::SetSelectedIndex(int32_t index)
{
    selectedIndex_ = index;
    owner_->Changed();
}

bool TTreeNode::Selected() const
{
    return owner_->selected_ == this;
}

void TTreeNode::SetSelected(bool selected)
{
    // Clearing only acts when this node is the selected one, so deselecting another node leaves
    // the current selection alone.
    if (selected)
        owner_->SetSelected(this);
    else if (Selected())
        owner_->SetSelected(nullptr);
}

std::vector<std::unique_ptr<TTreeNode>>& TTreeNode::Siblings() const
{
    return parent_ ? parent_->children_ : owner_->roots_;
}

TTreeNode* TTreeNode::Item(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

int32_t TTreeNode::Index() const
{
    const auto& sib = Siblings();
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this)
            return static_cast<int32_t>(i);
    return -1;
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    const auto& sib = Siblings();
    const auto i = static_cast<std::size_t>(Index());
    return i + 1 < sib.size() ? sib[i + 1].get() : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    const int32_t i = Index();
    return i > 0 ? Siblings()[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

TTreeNode* TTreeNode::GetNext() const
{
    if (!children_.empty())
        return children_.front().get();
    // Without children, climb through the ancestors and take the first next sibling found: for a
    // last child B of root A this is A's next sibling, and nullptr when A is the last root.
    for (const TTreeNode* n = this; n; n = n->parent_)
        if (TTreeNode* s = n->GetNextSibling())
            return s;
    return nullptr;
}

int32_t TTreeNode::Level() const
{
    int32_t level = 0;
    for (const TTreeNode* p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

void TTreeNode::Delete()
{
    owner_->Delete(this);
}

void TTreeNode::DeleteChildren()
{
    while (!children_.empty())
        owner_->Delete(children_.back().get());
}

TTreeNodes::~TTreeNodes()
{
    notifier_.Destroyed(*this);
}

TTreeNode* TTreeNodes::InsertAt(TTreeNode* parent, std::size_t pos, std::string text)
{
    auto& list = parent ? parent->children_ : roots_;
    // Positions past the end mean appending; AddChild passes the largest size_t for that.
    pos = std::min(pos, list.size());
    Reshaping();
    auto* node = new TTreeNode(this, parent, std::move(text));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), std::unique_ptr<TTreeNode>(node));
    Changed();
    return node;
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, std::string text)
{
    return InsertAt(parent, static_cast<std::size_t>(-1), std::move(text));
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, std::string text, const TPersIDFamIDRec& data)
{
    TTreeNode* node = AddChild(parent, std::move(text));
    node->SetData(data);
    return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, std::string text)
{
    return AddChild(sibling ? sibling->parent_ : nullptr, std::move(text));
}

TTreeNode* TTreeNodes::Insert(TTreeNode* node, std::string text)
{
    if (!node)
        return AddChild(nullptr, std::move(text));
    // The new node takes node's index and pushes node one place on: with node at 2, the new node
    // is at 2 and node moves to 3.
    return InsertAt(node->parent_, static_cast<std::size_t>(node->Index()), std::move(text));
}

void TTreeNodes::Forget(const TTreeNode* node)
{
    // Recurses through the whole subtree because the selected node may be any descendant of the
    // deleted one.
    if (selected_ == node)
        selected_ = nullptr;
    for (const auto& child : node->children_)
        Forget(child.get());
}

void TTreeNodes::Delete(TTreeNode* node)
{
    // Null nodes and nodes of another owner are ignored.
    if (!node || node->owner_ != this)
        return;
    Reshaping();
    Forget(node);
    auto& sib = node->Siblings();
    const auto it = std::find_if(sib.begin(), sib.end(), [node](const auto& p) { return p.get() == node; });
    // Erasing the owning pointer frees the node and, through children_, its whole subtree.
    if (it != sib.end())
        sib.erase(it);
    Changed();
}

void TTreeNodes::MoveBefore(TTreeNode* node, TTreeNode* target)
{
    if (!node || !target || node == target || node->owner_ != this || target->owner_ != this)
        return;
    // Walks up from target; meeting node means target lies inside node's subtree, and the move
    // would make node its own ancestor.
    for (const TTreeNode* p = target; p; p = p->parent_)
        if (p == node)
            return;
    Reshaping();
    auto& from = node->Siblings();
    const auto it = std::find_if(from.begin(), from.end(), [node](const auto& p) { return p.get() == node; });
    // The node is taken out before target is searched, since both may share one sibling list and
    // the erase shifts its elements.
    std::unique_ptr<TTreeNode> owned = std::move(*it);
    from.erase(it);
    auto& to = target->Siblings();
    const auto at = std::find_if(to.begin(), to.end(), [target](const auto& p) { return p.get() == target; });
    // parent_ must follow the new place, or Siblings, Index and Level would read the old parent.
    owned->parent_ = target->parent_;
    to.insert(at, std::move(owned));
    Changed();
}

void TTreeNodes::Clear()
{
    Reshaping();
    selected_ = nullptr;
    roots_.clear();
    Changed();
}

TTreeNode* TTreeNodes::Root(int32_t index) const
{
    if (index < 0 || index >= RootCount())
        return nullptr;
    return roots_[static_cast<std::size_t>(index)].get();
}

int32_t TTreeNodes::Count() const
{
    int32_t n = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext())
        ++n;
    return n;
}

TTreeNode* TTreeNodes::Item(int32_t index) const
{
    if (index < 0)
        return nullptr;
    TTreeNode* node = GetFirstNode();
    for (; node && index > 0; --index)
        node = node->GetNext();
    return node;
}

void TTreeNodes::SetSelected(TTreeNode* node)
{
    // A null node clears the selection; Changed is called even when the node was already selected.
    if (node && node->owner_ != this)
        return;
    selected_ = node;
    Changed();
}

void TTreeNodes::BeginUpdate()
{
    notifier_.BeginUpdate();
}

void TTreeNodes::EndUpdate()
{
    notifier_.EndUpdate(*this);
}

void TTreeNodes::Changed()
{
    notifier_.Changed(*this);
}

void TTreeNodes::Reshaping()
{
    notifier_.Reshaping(*this);
}

int32_t TTreeNodes::AddChangeListener(TChangeListener listener)
{
    return notifier_.Add(std::move(listener));
}

void TTreeNodes::RemoveChangeListener(int32_t id)
{
    notifier_.Remove(id);
}

} // namespace tavlo
