// The family-tree window's work on its models: laying out a tree of 8,192
// nodes as a grid (a balanced binary tree, and a descendant tree of the
// generated data), marking the descendants of the root in tree and grid, and
// loading a tree-list file of 100,000 records.
#include "bench/generated_gedcom.h"
#include "core/grid_building.h"
#include "kernel/family_tree_layout.h"
#include "kernel/tree_list_files.h"
#include "kernel/tree_node_marks.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace tavlo {
namespace {

// Node count for both laid-out trees and the cap of AddFamily: 8,192 = 2^13, so the balanced tree
// fills 13 levels (2^13 − 1 = 8,191 nodes) and puts a single node on a fourteenth.
constexpr int32_t TreeNodes = 8192;

// 13 full generations (8,191 nodes) and one more node.
TTreeNode* BuildBinaryTree(TTreeNodes& tree)
{
    int32_t number = 0;
    std::vector<TTreeNode*> level;
    TTreeNode* root = tree.AddChildObject(nullptr, "Person 1", {1, 1, 0, -1});
    level.push_back(root);
    ++number;
    // Breadth-first: each pass gives every node of the current level up to two children, numbered
    // on from the last, and stops in mid-level once TreeNodes is reached; level k holds numbers
    // 2^(k−1) to 2^k − 1, so the lone fourteenth-level node, Person 8192, hangs under Person 4096.
    while (number < TreeNodes) {
        std::vector<TTreeNode*> next;
        for (TTreeNode* parent : level)
            for (int k = 0; k < 2 && number < TreeNodes; ++k) {
                ++number;
                next.push_back(tree.AddChildObject(parent, "Person " + std::to_string(number), {number, number, 0, -1}));
            }
        level = std::move(next);
    }
    return root;
}

// Families and persons of a GEDCOM text, as far as a descendant tree needs.
struct TGedcomTree {
    struct Family {
        int32_t Husband = 0, Wife = 0;
        std::vector<int32_t> Children;
    };
    std::map<int32_t, std::string> Names;
    std::map<int32_t, std::vector<int32_t>> FamiliesOf;
    std::map<int32_t, Family> Families;
};

// Skips the "@" and the record letter; "@I12@ INDI" gives 12 and "@F3@" gives 3, since atoi stops
// at the closing "@". Text without leading digits gives 0, which ReadGedcomTree treats as no
// record.
int32_t XrefNumber(const std::string& xref)
{
    return std::atoi(xref.c_str() + 2);
}

TGedcomTree ReadGedcomTree(const std::string& text)
{
    TGedcomTree data;
    std::istringstream in(text);
    std::string line;
    int32_t person = 0, family = 0;
    while (std::getline(in, line)) {
        // Strips the carriage return of CRLF files, else "INDI\r" would not match the type test
        // and names would keep a trailing "\r".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Every level-0 line ends the current record; only lines ending in INDI or FAM open a new
        // one, so the level-1 lines of HEAD, TRLR or other records are ignored.
        if (line.rfind("0 ", 0) == 0) {
            person = family = 0;
            if (line.size() > 4 && line.compare(line.size() - 4, 4, "INDI") == 0)
                person = XrefNumber(line.substr(2));
            else if (line.size() > 3 && line.compare(line.size() - 3, 3, "FAM") == 0)
                family = XrefNumber(line.substr(2));
        } else if (person != 0 && line.rfind("1 NAME ", 0) == 0) {
            // "1 NAME " is seven characters, so the name is kept as written, slashes included.
            data.Names[person] = line.substr(7);
        } else if (person != 0 && line.rfind("1 FAMS ", 0) == 0) {
            // FAMS lists the families a person is a spouse in, in file order; AddFamily descends
            // through these.
            data.FamiliesOf[person].push_back(XrefNumber(line.substr(7)));
        } else if (family != 0 && line.rfind("1 HUSB ", 0) == 0) {
            data.Families[family].Husband = XrefNumber(line.substr(7));
        } else if (family != 0 && line.rfind("1 WIFE ", 0) == 0) {
            data.Families[family].Wife = XrefNumber(line.substr(7));
        } else if (family != 0 && line.rfind("1 CHIL ", 0) == 0) {
            data.Families[family].Children.push_back(XrefNumber(line.substr(7)));
        }
    }
    return data;
}

// A descendant tree as the tree window builds it: a node per family ("wife
// / husband"), under it a node per child, a family node for each marriage of
// a married child. At most TreeNodes nodes.
void AddFamily(const TGedcomTree& data, TTreeNodes& tree, TTreeNode* parent, int32_t famId, int32_t depth,
               int32_t& count)
{
    const auto it = data.Families.find(famId);
    // Each call adds at most one node before recursing, so count never exceeds TreeNodes; the
    // depth limit of 40 bounds the recursion on its own.
    if (it == data.Families.end() || count >= TreeNodes || depth > 40)
        return;
    const auto name = [&](int32_t id) {
        const auto n = data.Names.find(id);
        return n == data.Names.end() ? std::string("NN") : n->second;
    };
    // Family nodes are labelled wife first and carry wife, husband and family ID; missing names
    // show as "NN".
    TTreeNode* node = tree.AddChildObject(parent, name(it->second.Wife) + " / " + name(it->second.Husband),
                                          {it->second.Wife, it->second.Husband, famId, -1});
    ++count;
    for (const int32_t child : it->second.Children) {
        const auto families = data.FamiliesOf.find(child);
        // A child with no family of its own becomes a leaf; a married child appears only through
        // one family node per marriage, so two marriages give two subtrees.
        if (families == data.FamiliesOf.end()) {
            // Returning here also skips the remaining children, as no further node may be added.
            if (count >= TreeNodes)
                return;
            tree.AddChildObject(node, name(child), {child, child, 0, -1});
            ++count;
        } else {
            for (const int32_t f : families->second)
                AddFamily(data, tree, node, f, depth + 1, count);
        }
    }
}

// The tree is built once outside the loop, so only the layout into a fresh grid is timed.
void BM_LayoutBinaryTree(benchmark::State& state)
{
    TTreeNodes tree;
    TTreeNode* root = BuildBinaryTree(tree);
    for (auto _ : state) {
        TStringGrid grid;
        if (!LayoutFamilyTreeGrid(root, &grid, nullptr))
            state.SkipWithError("layout failed");
        benchmark::DoNotOptimize(grid.ColCount());
    }
}
BENCHMARK(BM_LayoutBinaryTree)->Unit(benchmark::kMillisecond);

void BM_LayoutGeneratedDescendantTree(benchmark::State& state)
{
    const std::string text = bench::GeneratedGedcomText(20000);
    if (text.empty()) {
        state.SkipWithError("no generated data");
        return;
    }
    const TGedcomTree data = ReadGedcomTree(text);
    // The first family whose tree reaches the full size.
    TTreeNodes tree;
    int32_t count = 0;
    // Families are tried in ascending ID order (std::map), the tree cleared each time; if none
    // reaches TreeNodes, the last one tried stays and the nodes counter shows its smaller size.
    for (const auto& [famId, family] : data.Families) {
        tree.Clear();
        count = 0;
        AddFamily(data, tree, nullptr, famId, 0, count);
        if (count >= TreeNodes)
            break;
    }
    for (auto _ : state) {
        TStringGrid grid;
        if (!LayoutFamilyTreeGrid(tree.GetFirstNode(), &grid, nullptr))
            state.SkipWithError("layout failed");
        state.counters["columns"] = grid.ColCount();
        state.counters["rows"] = grid.RowCount();
    }
    state.counters["nodes"] = count;
}
BENCHMARK(BM_LayoutGeneratedDescendantTree)->Unit(benchmark::kMillisecond);

void BM_MarkDescendantsOfRoot(benchmark::State& state)
{
    TTreeNodes tree;
    TTreeNode* root = BuildBinaryTree(tree);
    TStringGrid grid;
    LayoutFamilyTreeGrid(root, &grid, nullptr);
    // The sign of the mark passed flips after each run, so consecutive runs pass NodeMarked and
    // its negation in turn.
    int32_t mark = NodeMarked;
    for (auto _ : state) {
        MarkNodeWithDescendants(grid, tree, root, mark, false, false);
        mark = -mark;
    }
}
BENCHMARK(BM_MarkDescendantsOfRoot)->Unit(benchmark::kMillisecond);

void BM_LoadTreeListFile(benchmark::State& state)
{
    // 100,000 records: chains of four generations under a few roots.
    std::string data;
    for (int32_t i = 0; i < 100000; ++i) {
        // Record layout: byte 0 holds the text length, the text starts at byte 1, and four
        // little-endian 32-bit values start at offset 132. For i = 7 the text "Person 7 / Partner
        // 7" gives length 20 and the values 2, 7, 8, 7, with 8 stored as 08 00 00 00 at bytes 140
        // to 143. The longest text, 28 characters, fits below offset 132 and in one byte.
        std::string record(TreeListRecordSize, '\0');
        const std::string text = "Person " + std::to_string(i) + " / Partner " + std::to_string(i);
        record[0] = static_cast<char>(text.size());
        record.replace(1, text.size(), text);
        const int32_t values[] = {i % 5, i, i + 1, i, 0};
        for (int v = 0; v < 4; ++v)
            for (int b = 0; b < 4; ++b)
                record[132 + 4 * v + b] = static_cast<char>((static_cast<uint32_t>(values[v]) >> (8 * b)) & 0xFF);
        data += record;
    }
    // The file is written once before the loop; every run loads it into the same tree object.
    const std::string path = bench::NewBenchFolder("tavlo-tree-list") + "tree.tvs";
    std::ofstream(path, std::ios::binary) << data;
    TTreeNodes tree;
    for (auto _ : state) {
        LoadTreeListFile(tree, path);
        benchmark::DoNotOptimize(tree.RootCount());
    }
    state.counters["roots"] = tree.RootCount();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_LoadTreeListFile)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavlo

BENCHMARK_MAIN();
