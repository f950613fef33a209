// The nodes of a tree list without a widget: text, optional data owned by
// the node, the image indexes that show its mark, selection, and the node's
// place among its parent's children. A view (core/ui/tree_view.h) shows them.
#pragma once

#include "core/change_notifier.h"
#include "core/shared_records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavlo {

class TTreeNodes;

class TTreeNode {
public:
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);

    // The node's record; nullptr when it has none.
    TPersIDFamIDRec* Data() const { return data_.get(); }
    void SetData(const TPersIDFamIDRec& rec);
    void ClearData();

    int32_t ImageIndex() const { return imageIndex_; }
    int32_t SelectedIndex() const { return selectedIndex_; }
    void SetImageIndex(int32_t index);
    void SetSelectedIndex(int32_t index);

    bool Selected() const;
    void SetSelected(bool selected);

    TTreeNode* Parent() const { return parent_; }
    int32_t Count() const { return static_cast<int32_t>(children_.size()); }
    bool HasChildren() const { return !children_.empty(); }
    TTreeNode* Item(int32_t index) const;
    TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    TTreeNode* GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // The next node in tree order (children before siblings); nullptr after
    // the last node.
    TTreeNode* GetNext() const;
    // Place among the parent's children (roots: among the roots).
    int32_t Index() const;
    // 0 for a root.
    int32_t Level() const;
    TTreeNodes& Owner() const { return *owner_; }

    // Removes the node with everything below it.
    void Delete();
    void DeleteChildren();

private:
    friend class TTreeNodes;
    TTreeNode(TTreeNodes* owner, TTreeNode* parent, std::string text);
    std::vector<std::unique_ptr<TTreeNode>>& Siblings() const;

    TTreeNodes* owner_;
    TTreeNode* parent_;
    std::string text_;
    std::unique_ptr<TPersIDFamIDRec> data_;
    int32_t imageIndex_ = -1;
    int32_t selectedIndex_ = -1;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

class TTreeNodes {
public:
    TTreeNodes() = default;
    ~TTreeNodes();
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    // A new last child of parent (a new last root when parent is null).
    TTreeNode* AddChild(TTreeNode* parent, std::string text);
    TTreeNode* AddChildObject(TTreeNode* parent, std::string text, const TPersIDFamIDRec& data);
    // A new last sibling of sibling (a new last root when sibling is null).
    TTreeNode* Add(TTreeNode* sibling, std::string text);
    // A new node just before node, under the same parent.
    TTreeNode* Insert(TTreeNode* node, std::string text);
    void Delete(TTreeNode* node);
    // Moves node with everything below it to stand just before target, under
    // target's parent (among the roots when target is a root). Nothing
    // happens when either is missing, belongs elsewhere, or target lies in
    // node's own subtree.
    void MoveBefore(TTreeNode* node, TTreeNode* target);
    void Clear();

    int32_t RootCount() const { return static_cast<int32_t>(roots_.size()); }
    TTreeNode* Root(int32_t index) const;
    TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }
    // Every node, in tree order.
    int32_t Count() const;
    // The node at this place in tree order; nullptr outside.
    TTreeNode* Item(int32_t index) const;

    // The one selected node, or nullptr.
    TTreeNode* Selected() const { return selected_; }
    void SetSelected(TTreeNode* node);

    // As on the string grid: told once per change, or once at EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    void Changed();
    // Called before nodes are added or removed.
    void Reshaping();
    using TChangeListener = TChangeNotifier<TTreeNodes>::TListener;
    int32_t AddChangeListener(TChangeListener listener);
    void RemoveChangeListener(int32_t id);

private:
    friend class TTreeNode;
    TTreeNode* InsertAt(TTreeNode* parent, std::size_t pos, std::string text);
    void Forget(const TTreeNode* node);

    std::vector<std::unique_ptr<TTreeNode>> roots_;
    TTreeNode* selected_ = nullptr;
    TChangeNotifier<TTreeNodes> notifier_;
};

} // namespace tavlo
