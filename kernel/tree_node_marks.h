// Marks of the persons and families in the family-tree window: the tree list
// and the grid laid out from it show the same persons, and a mark set in one
// must show in both. A mark is an image index, 1 marked and -1 not; it sits
// in a node's image indexes, in the fourth value of the node's record and in
// the fourth value of every grid cell record that stands for the same entry.
//
// Two records stand for the same entry when SamePersIDFamIDRec
// (core/person_records.h) says so and their family values are equal.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"
#include "core/tree_nodes.h"

#include <cstdint>

namespace tavlo {

constexpr int32_t NodeMarked = 1;
constexpr int32_t NodeUnmarked = -1;

// Turns over the marks of every node that shows node's entry, and of all
// nodes below them, each from its own state; then the cells of the same
// entries in the grid. A node without a record changes nothing.
void ChangeMarkOfSamePerson(TStringGrid& grid, TTreeNodes& tree, TTreeNode* node);

// Gives mark to every node that shows node's entry and to the nodes below
// them, then to every node and grid cell of the same entries. With
// familyFilter only the children that belong to the family of the node above
// them are followed (their woman when womanFlag is set, else their man).
void MarkNodeWithDescendants(TStringGrid& grid, TTreeNodes& tree, TTreeNode* node, int32_t mark, bool familyFilter,
                             bool womanFlag);

// Gives mark to every node that shows node's entry and to its ancestors (with
// withSiblings also to the siblings of each ancestor), then to every node and
// grid cell of the same entries.
void MarkNodeWithAncestors(TStringGrid& grid, TTreeNodes& tree, TTreeNode* node, int32_t mark, bool withSiblings);

// ---- the steps the three commands are made of -------------------------------

// Turns over the marks of node and everything below it, each node from its
// own state; appends an entry per node with a record to changes.
void ToggleNodeMarks(TTreeNode* node, TPersIDFamIDRecArray& changes);

// Turns over the mark of every grid cell record that the first matching entry
// of changes names.
void ToggleMarksInGrid(TStringGrid& grid, const TPersIDFamIDRecArray& changes);

// Gives mark to node and, as the family filter allows, to its descendants;
// appends an entry per node with a record to changes.
void MarkSubtree(TTreeNode* node, int32_t mark, bool familyFilter, bool womanFlag, TPersIDFamIDRecArray& changes);

// Whether the woman (womanFlag) or the man of lower's record is a member
// (husband, wife or child) of the family of upper's record, as the binding
// tells. False when either node has no record or the person is missing.
bool NodeBelongsToFamily(TTreeNode* upper, TTreeNode* lower, bool womanFlag);

// Gives mark to node and its ancestors (with withSiblings to each ancestor's
// siblings too, up to the roots); appends their records to changes.
void MarkAncestorChain(TTreeNode* node, int32_t mark, bool withSiblings, TPersIDFamIDRecArray& changes);

// Each grid cell record takes the mark of the first entry of changes that
// names it.
void ApplyMarksToGrid(TStringGrid& grid, const TPersIDFamIDRecArray& changes);

// Each node record, and the node's image index, takes the mark of the first
// entry of changes that names it.
void ApplyMarksToTree(TTreeNodes& tree, const TPersIDFamIDRecArray& changes);

} // namespace tavlo
