// Small trees for the family-tree tests, written as they look.
#pragma once

#include "core/tree_nodes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tavlo::test {

// One node per line: two blanks per level, the text, then " | " and the
// record's woman, man and family; a line without " | " gives a node without
// a record. Example:
//   "Meier / Schulz | 2 1 10"
//   "  Meier, Anna | 3 3 0"
inline void BuildTree(TTreeNodes& tree, const std::vector<std::string>& lines)
{
    std::vector<TTreeNode*> path;
    for (const std::string& line : lines) {
        const std::size_t indent = line.find_first_not_of(' ');
        const std::size_t level = indent / 2;
        path.resize(level);
        TTreeNode* parent = path.empty() ? nullptr : path.back();
        const std::size_t bar = line.find(" | ");
        TTreeNode* node = nullptr;
        if (bar == std::string::npos) {
            node = tree.AddChild(parent, line.substr(indent));
        } else {
            TPersIDFamIDRec rec;
            rec.NodeMark = -1;
            std::sscanf(line.c_str() + bar + 3, "%d %d %d", &rec.SecondPartnerID, &rec.FirstPartnerID, &rec.FamID);
            node = tree.AddChildObject(parent, line.substr(indent, bar - indent), rec);
        }
        path.push_back(node);
    }
}

// A full binary tree of the given number of generations; every node has a
// record of its own number.
inline TTreeNode* BuildBinaryTree(TTreeNodes& tree, TTreeNode* parent, int32_t generations, int32_t& number)
{
    const int32_t id = ++number;
    TTreeNode* node = tree.AddChildObject(parent, "Person " + std::to_string(id), {id, id, 0, -1});
    if (generations > 1) {
        BuildBinaryTree(tree, node, generations - 1, number);
        BuildBinaryTree(tree, node, generations - 1, number);
    }
    return node;
}

} // namespace tavlo::test
