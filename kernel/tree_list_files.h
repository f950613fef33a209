// Tree-list files, which keep the tree list of a family-tree tab, and the two
// searches that lead from a grid cell to its tree node and back.
//
// A tree-list file (".tvs", ".tva", ".tvi") is a run of 152-byte records, one
// per node in tree order, without a header; numbers are 32-bit little-endian:
//   0      length of the node text, 0 to 128
//   1      the text's UTF-8 bytes (the rest of the 128 bytes is undefined)
//   132    level of the node, 0 for a root
//   136    first value of the node's record (the woman, or the wife)
//   140    second value (the man, or the husband)
//   144    family, or 0
//   129..131 and 148..151 are not used.
#pragma once

#include "core/shared_records.h"
#include "core/tree_nodes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

constexpr std::size_t TreeListRecordSize = 152;
constexpr std::size_t TreeListTextBytes = 128;
// Where the numbers of a record stand (see the table above).
constexpr std::size_t TreeListLevelOffset = 132;
constexpr std::size_t TreeListWomanOffset = 136;
constexpr std::size_t TreeListManOffset = 140;
constexpr std::size_t TreeListFamilyOffset = 144;
// Records deeper than this are skipped: the family-tree window never builds
// deeper trees, and the walks over a tree go down recursively.
constexpr int32_t TreeListMaxLevel = 63;

// Replaces the nodes of tree by the nodes of the file. Each node gets the
// record's text and a new record with its three values and -1 (unmarked). A
// record whose level is negative, above TreeListMaxLevel or more than one
// below the record before it is skipped. When the file is missing,
// unreadable or ends in an incomplete record, the program's message box
// says so; the nodes read before stay.
void LoadTreeListFile(TTreeNodes& tree, const std::string& fileName);

// A node as a tree-list file keeps it: its text, level and the first three
// values of its record (0 for a node without one).
struct TTreeListItem {
    std::string Text;
    int32_t Level = 0;
    int32_t SecondPartnerID = 0;
    int32_t FirstPartnerID = 0;
    int32_t FamID = 0;
};

// Every node of tree in tree order, with its whole text.
std::vector<TTreeListItem> TreeListItems(const TTreeNodes& tree);

// The file's bytes: one record per node, the text cut at a character
// boundary within TreeListTextBytes, the unused bytes zero.
std::string EncodeTreeList(const std::vector<TTreeListItem>& items);

// Writes the tree's file through a temporary file and a rename; false when
// it could not be written, and the file that was there stays whole.
bool SaveTreeListFile(const TTreeNodes& tree, const std::string& fileName);

// Replaces the nodes of tree by the items, placed by their levels as a file
// is read; each node gets a new record with the three values and -1.
void FillTreeFromItems(TTreeNodes& tree, const std::vector<TTreeListItem>& items);

// Looks, in post-order (a node's subtree before the node itself), for the
// occurrence-th node (counted from 0 in counter) with the text at depth
// level below start (the children of start have depth 0); with depth 0 and a
// negative level only start itself is tested, its following siblings are
// searched through. For the node found: parentText becomes the text of its
// parent when that has a record, whose entry is appended to parents; the
// texts of its children are added to texts (each once) and their entries to
// children; the entries of it and all its siblings to siblings; with select
// it becomes the selected node. Entries carry the first three values of a
// record and 0. Nothing is found: parentText empty, the lists unchanged.
void SelectTreeNodeForCell(std::string& parentText, const std::string& text, TTreeNode* start, int32_t level,
                           int32_t occurrence, int32_t depth, int32_t& counter, std::vector<std::string>& texts,
                           TPersIDFamIDRecArray& children, TPersIDFamIDRecArray& parents,
                           TPersIDFamIDRecArray& siblings, bool select);

// Goes the other way: searches below start (start and its following
// siblings too when depth is negative) in the same post-order for the node
// sought. True when it is reached; foundDepth is then its depth, and counter
// has counted the nodes of the same text at depth level before it, which is
// the occurrence number that SelectTreeNodeForCell finds it by.
bool FindTreeNodeByText(const std::string& text, const TTreeNode* sought, TTreeNode* start, int32_t& foundDepth,
                        int32_t level, int32_t& counter, int32_t depth);

} // namespace tavlo
