// The family-tree grid: one tree of the tree list laid out as a grid in which
// every generation is one row and every parent stands centred above the span
// of its children; and the operations that thin a tree out when it is too
// deep or too crowded for that grid.
#pragma once

#include "core/string_grid.h"
#include "core/tree_nodes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

class TfrmStammbaumProgressForm;

// Called now and then by the long tree operations, after WorkStepCounter
// (core/grid_building.h) has grown.
using TTreeStepProc = std::function<void()>;

// The width of the line the nodes are placed on: 2 to the power 62. The root
// takes all of it; it is also the bound no position may reach.
constexpr int64_t TreeLayoutSpan = int64_t{1} << 62;
// Nodes may lie at most this many levels below the root.
constexpr int32_t TreeLayoutMaxDepth = 63;

// Lays out root and everything below it (not the root's siblings) into grid:
// one row per generation (the deepest on row 0, the root on the last row),
// one column per distinct position; each node with data gets its text (" / "
// becomes a line break) and a copy of its record, whose fourth value is the
// node's mark (image index). Empty columns are removed afterwards, also when
// the layout fails. False when root or grid is missing (nothing changes),
// when a node with children lies 63 levels deep, or when two nodes of one
// generation fall on one cell (the cells written before stay). progress may
// be null; step is not used.
bool LayoutFamilyTreeGrid(TTreeNode* root, TStringGrid* grid, TfrmStammbaumProgressForm* progress,
                          const TTreeStepProc& step = {});

// Places node and its subtree in [low, high]: the node at the middle, its
// children in equal shares of the interval, in their order. Appends per
// placed node with data one line of seven tab-separated fields: position,
// level, text, the record's second, first and family value and the node's
// image index. False as soon as a position leaves [0, bound) or a node with
// children lies at depth 63.
bool PlaceSubtreeInGrid(std::vector<std::string>& lines, int64_t low, int64_t high, int64_t level, TTreeNode* node,
                        int64_t bound, int32_t depth, TfrmStammbaumProgressForm* progress = nullptr);

// The largest child count in node's subtree; deepest becomes (at least) the
// deepest level of a node that has children, widest the level of the node
// with the most children (node has the level given).
int32_t TreeMaxDepth(TTreeNode* node, int32_t level, int32_t& deepest, int32_t& widest);

// Frees, bottom-up, every child of a node at level target (node has level
// level): with target the deepest level from TreeMaxDepth that is the last
// generation. The node's child count before the call.
int32_t FreeTreeNodesAtLevel(TTreeNode* node, int32_t target, int32_t level, const TTreeStepProc& step = {});

// Frees, bottom-up, every child of a node above level bound that has no
// children or is left without any, so that branches which end above the
// bound go. passed is handed on unchanged. The node's child count before the
// call.
int32_t FreeTreeLeavesBelow(TTreeNode* node, int32_t passed, int32_t level, int32_t bound,
                            const TTreeStepProc& step = {});

} // namespace tavlo
