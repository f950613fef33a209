/*
 * Checks how a tree of nodes carrying person and family records is laid out as a string grid.
 * Every node with a record gets one cell, the deepest generation stands on row 0 and the root on
 * the last row, each parent stands within its children's columns, and empty columns are dropped.
 * The tests also cover the failures: a chain deeper than 64 levels, two nodes on one cell, and a
 * missing root or grid. They also cover the steps around the layout: measuring the tree, thinning
 * it, joining two grids and freeing the cell records. Trees are written as indented lines for
 * BuildTree.
 */
#include "kernel/family_tree_layout.h"

#include "core/grid_building.h"
#include "core/random.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/tests/family_tree_test_trees.h"
#include "services/stammbaum_progress_form.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tavlo {
namespace {

using test::BuildTree;

// Where each text stands in the grid: column and row.
std::map<std::string, std::pair<int32_t, int32_t>> CellsByText(const TStringGrid& grid)
{
    // Keyed by text, so the tests give every node a distinct text; a repeated text would keep only
    // the last cell scanned.
    std::map<std::string, std::pair<int32_t, int32_t>> cells;
    for (int32_t col = 0; col < grid.ColCount(); ++col)
        for (int32_t row = 0; row < grid.RowCount(); ++row)
            if (!grid.Cells(col, row).empty())
                cells[grid.Cells(col, row)] = {col, row};
    return cells;
}

// A column counts as used if any cell has text or a record, so a cell holding only a record keeps
// its column.
bool ColumnIsEmpty(const TStringGrid& grid, int32_t col)
{
    for (int32_t row = 0; row < grid.RowCount(); ++row)
        if (!grid.Cells(col, row).empty() || grid.Objects(col, row))
            return false;
    return true;
}

TEST(FamilyTreeLayout, SmallTreesTakeTheirColumnsAndRows)
{
    struct Case {
        const char* name;
        std::vector<std::string> tree;
        int32_t cols;
        int32_t rows;
        std::map<std::string, std::pair<int32_t, int32_t>> cells;
    };
    // Traced: two children A and B take columns 0 and 2, and P stands at their midpoint 1, one row
    // up; an only child shares its parent's column; in uneven branches B sits on row 1 beside A,
    // not on row 0 with A1, and R stands at column 1 between A and B.
    const Case cases[] = {
        {"lone root", {"Root | 1 1 0"}, 1, 2, {{"Root", {0, 1}}}},
        {"two children", {"P | 2 1 10", "  A | 3 3 0", "  B | 4 4 0"}, 3, 2, {{"A", {0, 0}}, {"P", {1, 1}}, {"B", {2, 0}}}},
        {"only child under its parent", {"P | 2 1 10", "  A | 3 3 0"}, 1, 2, {{"P", {0, 1}}, {"A", {0, 0}}}},
        {"middle of three under its parent",
         {"P | 2 1 10", "  A | 3 3 0", "  B | 4 4 0", "  C | 5 5 0"},
         3,
         2,
         {{"A", {0, 0}}, {"B", {1, 0}}, {"P", {1, 1}}, {"C", {2, 0}}}},
        // The root has no record: no cell, no column, but its children stand.
        {"root without data", {"Root", "  A | 3 3 0", "  B | 4 4 0"}, 2, 2, {{"A", {0, 0}}, {"B", {1, 0}}}},
        // The deepest generation on row 0, whatever branch it is in.
        {"uneven branches",
         {"R | 1 1 1", "  A | 2 2 0", "    A1 | 3 3 0", "  B | 4 4 0"},
         3,
         3,
         {{"A1", {0, 0}}, {"A", {0, 1}}, {"R", {1, 2}}, {"B", {2, 1}}}},
    };
    for (const Case& c : cases) {
        TTreeNodes tree;
        BuildTree(tree, c.tree);
        TStringGrid grid;
        ASSERT_TRUE(LayoutFamilyTreeGrid(tree.GetFirstNode(), &grid, nullptr)) << c.name;
        EXPECT_EQ(grid.ColCount(), c.cols) << c.name;
        EXPECT_EQ(grid.RowCount(), c.rows) << c.name;
        EXPECT_EQ(CellsByText(grid), c.cells) << c.name;
    }
}

TEST(FamilyTreeLayout, CellsCarryTheTextWithLineBreaksAndACopyOfTheRecord)
{
    TTreeNodes tree;
    BuildTree(tree, {"Meier / Schulz | 2 1 10", "  Anna\tMeier | 3 3 0"});
    TTreeNode* child = tree.GetFirstNode()->Item(0);
    child->SetImageIndex(1);
    TStringGrid grid;
    ASSERT_TRUE(LayoutFamilyTreeGrid(tree.GetFirstNode(), &grid, nullptr));
    // The " / " between the partners becomes a line break in the cell.
    EXPECT_EQ(grid.Cells(0, 1), "Meier\r\nSchulz");
    // A tab in a text does not shift the record's fields.
    EXPECT_EQ(grid.Cells(0, 0), "Anna\tMeier");
    // The cell's record carries the node's ids; NodeMark -1 is what BuildTree sets, while the
    // child's 1 comes from its image index.
    const TPersIDFamIDRec* parentRec = grid.Objects(0, 1).Rec();
    ASSERT_NE(parentRec, nullptr);
    EXPECT_EQ(parentRec->SecondPartnerID, 2);
    EXPECT_EQ(parentRec->FirstPartnerID, 1);
    EXPECT_EQ(parentRec->FamID, 10);
    EXPECT_EQ(parentRec->NodeMark, -1);
    const TPersIDFamIDRec* childRec = grid.Objects(0, 0).Rec();
    ASSERT_NE(childRec, nullptr);
    EXPECT_EQ(childRec->NodeMark, 1) << "the node's mark, from its image index";
    EXPECT_NE(childRec, child->Data()) << "a copy, not the node's record";
}

TEST(FamilyTreeLayout, PlacesAtMidpointsRoundedHalfToEven)
{
    struct Case {
        int64_t low, high;
        bool placed;
        const char* line;
    };
    const Case cases[] = {
        {0, 1, true, "0\t5\tX\t8\t7\t9\t-1"},  // 0.5 -> 0
        {1, 2, true, "2\t5\tX\t8\t7\t9\t-1"},  // 1.5 -> 2
        {0, 5, true, "2\t5\tX\t8\t7\t9\t-1"},  // 2.5 -> 2
        {0, 7, true, "4\t5\tX\t8\t7\t9\t-1"},  // 3.5 -> 4
        {100, 100, false, ""},                 // at the bound
        {-10, -4, false, ""},                  // below 0
    };
    for (const Case& c : cases) {
        TTreeNodes tree;
        TTreeNode* node = tree.AddChildObject(nullptr, "X", {7, 8, 9, 0});
        std::vector<std::string> lines;
        // The midpoints are 0.5, 1.5, 2.5 and 3.5 for the placed cases; 100 is not below the bound
        // 100 and -7 is below 0, so those return false and write no line.
        EXPECT_EQ(PlaceSubtreeInGrid(lines, c.low, c.high, 5, node, 100, 0), c.placed) << c.low << ".." << c.high;
        if (c.placed) {
            EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.low << ".." << c.high;
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

std::string Numbered(char letter, int32_t number)
{
    // Letter plus number, giving the distinct texts CellsByText needs.
    std::string text(1, letter);
    text += std::to_string(number);
    return text;
}

// A chain of only children: each lies one level below the one before.
TTreeNode* BuildChain(TTreeNodes& tree, int32_t nodes)
{
    // Each new node is added under the one before, so node i lies at level i and the first added
    // is the root.
    TTreeNode* node = nullptr;
    TTreeNode* root = nullptr;
    for (int32_t i = 0; i < nodes; ++i) {
        node = tree.AddChildObject(node, Numbered('N', i), {i + 1, i + 1, 0, -1});
        if (root == nullptr)
            root = node;
    }
    return root;
}

TEST(FamilyTreeLayout, NodesMayLie63LevelsBelowTheRootButHaveNoChildrenThere)
{
    TTreeNodes deep;
    TStringGrid grid;
    // 64 nodes reach level 63: one column, 64 rows, the last node on row 0 and the root on row 63.
    ASSERT_TRUE(LayoutFamilyTreeGrid(BuildChain(deep, 64), &grid, nullptr));
    EXPECT_EQ(grid.RowCount(), 64);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Cells(0, 0), "N63");
    EXPECT_EQ(grid.Cells(0, 63), "N0");

    TTreeNodes tooDeep;
    TStringGrid other;
    // Two columns with text only in column 1, so the column removed after the failure can be seen.
    other.SetColCount(2);
    other.SetRowCount(1);
    other.SetCell(1, 0, "kept");
    EXPECT_FALSE(LayoutFamilyTreeGrid(BuildChain(tooDeep, 65), &other, nullptr));
    // Left as it was, apart from the empty column.
    EXPECT_EQ(other.ColCount(), 1);
    // Empty column 0 is removed, so "kept" moves from column 1 to column 0.
    EXPECT_EQ(other.Cells(0, 0), "kept");
}

TEST(FamilyTreeLayout, TwoNodesOnOneCellFailAndKeepTheCellsWritten)
{
    // Always splitting the first half: at depth 62 the interval is [0, 1],
    // and its two children both fall on position 0.
    TTreeNodes tree;
    TTreeNode* node = tree.AddChildObject(nullptr, "D0", {1, 1, 0, -1});
    // Levels 1 to 63 each get a D node, which carries on the chain, and an S sibling with ids from
    // 1001 so no record repeats a D's.
    for (int32_t depth = 1; depth <= 63; ++depth) {
        TTreeNode* next = tree.AddChildObject(node, Numbered('D', depth), {depth + 1, depth + 1, 0, -1});
        tree.AddChildObject(node, Numbered('S', depth), {1000 + depth, 1000 + depth, 0, -1});
        node = next;
    }
    TStringGrid grid;
    EXPECT_FALSE(LayoutFamilyTreeGrid(tree.GetFirstNode(), &grid, nullptr));
    // The first of the two colliding nodes was written; nothing after it.
    ASSERT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 64);
    const std::string written = grid.Cells(0, 0);
    // Which of the two colliding nodes is written first is left open.
    EXPECT_TRUE(written == "D63" || written == "S63") << written;
    EXPECT_NE(grid.Objects(0, 0).Rec(), nullptr);
    for (int32_t row = 1; row < grid.RowCount(); ++row)
        EXPECT_TRUE(grid.Cells(0, row).empty()) << row;
}

TEST(FamilyTreeLayout, MissingRootOrGridChangesNothing)
{
    TTreeNodes tree;
    BuildTree(tree, {"Root | 1 1 0"});
    TStringGrid grid;
    grid.SetCell(2, 2, "x");
    EXPECT_FALSE(LayoutFamilyTreeGrid(nullptr, &grid, nullptr));
    // The grid keeps its column count and its text.
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.Cells(2, 2), "x");
    EXPECT_FALSE(LayoutFamilyTreeGrid(tree.GetFirstNode(), nullptr, nullptr));
}

// Random trees: every node with a record stands once, parents above the span
// of their children, and no column stays empty.
TEST(FamilyTreeLayout, RandomTreesCentreParentsAndLeaveNoEmptyColumn)
{
    // The progress form is a widget, so a Qt application must exist before it is made.
    EnsureQtApp();
    TfrmStammbaumProgressForm progress;
    progress.ProgressStart("Layout", 100, false);
    // A fixed seed makes the 20 random trees the same on each run.
    RandomSeed(30);
    for (int round = 0; round < 20; ++round) {
        TTreeNodes tree;
        TTreeNode* root = tree.AddChildObject(nullptr, "0", {1, 1, 0, -1});
        std::vector<TTreeNode*> nodes{root};
        for (int32_t i = 1; i < 150; ++i) {
            // Each node goes under a node picked at random among those made so far; when
            // RandomInt(8) returns 0 the node gets no record.
            TTreeNode* parent = nodes[static_cast<std::size_t>(RandomInt(static_cast<int32_t>(nodes.size())))];
            TTreeNode* node = tree.AddChild(parent, std::to_string(i));
            if (RandomInt(8) != 0)
                node->SetData({i + 1, i + 1, 0, -1});
            nodes.push_back(node);
        }
        const int32_t activityBefore = progress.ActivityStep();
        TStringGrid grid;
        ASSERT_TRUE(LayoutFamilyTreeGrid(root, &grid, &progress)) << round;
        // Only the first round checks that the layout moved the progress form's activity step.
        if (round == 0) {
            EXPECT_NE(progress.ActivityStep(), activityBefore) << "the activity bar moves now and then";
        }
        const auto cells = CellsByText(grid);
        std::size_t withData = 0;
        for (TTreeNode* node : nodes) {
            if (node->Data() == nullptr)
                continue;
            ++withData;
            ASSERT_TRUE(cells.count(node->Text())) << node->Text();
            const auto [col, row] = cells.at(node->Text());
            EXPECT_EQ(grid.Objects(col, row).Rec()->SecondPartnerID, node->Data()->SecondPartnerID);
            // Children without a record leave a gap that the parent may stand in.
            int32_t lowest = INT32_MAX, highest = INT32_MIN;
            bool allChildrenShown = true;
            for (int32_t k = 0; k < node->Count(); ++k)
                if (!cells.count(node->Item(k)->Text())) {
                    allChildrenShown = false;
                } else {
                    const auto [childCol, childRow] = cells.at(node->Item(k)->Text());
                    // Every child with a cell stands exactly one row below its parent.
                    EXPECT_EQ(childRow, row - 1);
                    lowest = std::min(lowest, childCol);
                    highest = std::max(highest, childCol);
                }
            if (allChildrenShown && lowest <= highest) {
                EXPECT_LE(lowest, col);
                EXPECT_GE(highest, col);
            }
        }
        // No cell beyond the nodes with a record: the count of texts equals withData.
        EXPECT_EQ(cells.size(), withData);
        for (int32_t col = 0; col < grid.ColCount(); ++col)
            EXPECT_FALSE(ColumnIsEmpty(grid, col)) << round << " column " << col;
    }
    progress.close();
}

// What the tree window does around the layout: thin a tree that failed and
// lay it out again, place the grids of two roots side by side, release the
// cell records.
TEST(FamilyTreeLayout, TheTreeWindowsStepsWorkOnTheLaidOutGrids)
{
    TTreeNodes tree;
    TTreeNode* root = BuildChain(tree, 65);
    TStringGrid grid;
    ASSERT_FALSE(LayoutFamilyTreeGrid(root, &grid, nullptr));
    int32_t deepest = 0, widest = 0;
    // The 65-node chain fails; the deepest level with a child, 63, is measured, N64 below it is
    // freed, and the records the failed run left in the grid are released before the second
    // layout, which then fits 64 rows.
    TreeMaxDepth(root, 0, deepest, widest);
    FreeTreeNodesAtLevel(root, deepest, 0);
    FreeGridCellRecords(grid);
    ASSERT_TRUE(LayoutFamilyTreeGrid(root, &grid, nullptr));
    EXPECT_EQ(grid.RowCount(), 64);

    TTreeNodes two;
    // P with A and B gives a 3 by 2 grid, and Q, C, D a 1 by 3 grid; appended they make 4 columns
    // and 3 rows, bottom rows aligned, so P stands at (1, 2), Q at (3, 2) and D at (3, 0).
    BuildTree(two, {"P | 2 1 10", "  A | 3 3 0", "  B | 4 4 0", "Q | 6 5 11", "  C | 7 7 0", "    D | 8 8 0"});
    TStringGrid first, second;
    ASSERT_TRUE(LayoutFamilyTreeGrid(two.Root(0), &first, nullptr));
    ASSERT_TRUE(LayoutFamilyTreeGrid(two.Root(1), &second, nullptr));
    AppendGrid(first, second);
    ASSERT_EQ(first.ColCount(), 4);
    ASSERT_EQ(first.RowCount(), 3);
    // Both end on the last row: the roots side by side there.
    EXPECT_EQ(first.Cells(1, 2), "P");
    EXPECT_EQ(first.Cells(3, 2), "Q");
    EXPECT_EQ(first.Cells(3, 0), "D");
    ASSERT_NE(first.Objects(3, 0).Rec(), nullptr);
    EXPECT_EQ(first.Objects(3, 0).Rec()->SecondPartnerID, 8);
    // Freeing removes the cell's record and keeps its text.
    FreeGridCellRecords(first);
    EXPECT_FALSE(first.Objects(3, 0));
    EXPECT_EQ(first.Cells(3, 0), "D");
}

TEST(FamilyTreeLayout, TreeMaxDepthReportsDeepestLevelWithChildrenAndWidestBranching)
{
    TTreeNodes tree;
    BuildTree(tree, {"R | 1 1 0", "  A | 2 2 0", "    A1 | 3 3 0", "    A2 | 4 4 0", "    A3 | 5 5 0",
                     "      A31 | 6 6 0", "  B | 7 7 0"});
    int32_t deepest = 0, widest = 0;
    // The result 3 is A's three children; deepest is 2, the level of A3, the deepest node with a
    // child.
    EXPECT_EQ(TreeMaxDepth(tree.GetFirstNode(), 0, deepest, widest), 3);
    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(widest, 0) << "the level of the call that found the larger count";

    TTreeNodes lone;
    BuildTree(lone, {"R | 1 1 0"});
    deepest = widest = 0;
    // A lone root has no children: 0 is returned and deepest stays 0.
    EXPECT_EQ(TreeMaxDepth(lone.GetFirstNode(), 0, deepest, widest), 0);
    EXPECT_EQ(deepest, 0);
}

std::vector<std::string> TextsInOrder(TTreeNodes& tree)
{
    std::vector<std::string> texts;
    // Pre-order walk, each text indented two blanks per level as in BuildTree's input, so the
    // result reads like the shape.
    for (TTreeNode* node = tree.GetFirstNode(); node; node = node->GetNext())
        texts.push_back(std::string(static_cast<std::size_t>(node->Level()) * 2, ' ') + node->Text());
    return texts;
}

TEST(FamilyTreeLayout, ThinningDropsTheLastGenerationOrTheBranchesWithoutDescendants)
{
    const std::vector<std::string> shape = {"R | 1 1 0", "  A | 2 2 0", "    A1 | 3 3 0", "      A11 | 4 4 0",
                                            "  B | 5 5 0", "    B1 | 6 6 0", "  C | 7 7 0"};
    // A fixed seed keeps any random choice in the thinning the same on each run.
    RandomSeed(1);
    TTreeNodes lastGeneration;
    BuildTree(lastGeneration, shape);
    int32_t deepest = 0, widest = 0;
    TreeMaxDepth(lastGeneration.GetFirstNode(), 0, deepest, widest);
    int steps = 0;
    // With deepest 2, only A11, the single node on level 3, is removed.
    EXPECT_EQ(FreeTreeNodesAtLevel(lastGeneration.GetFirstNode(), deepest, 0, [&] { ++steps; }), 3);
    EXPECT_EQ(TextsInOrder(lastGeneration), (std::vector<std::string>{"R", "  A", "    A1", "  B", "    B1", "  C"}));

    TTreeNodes leaves;
    BuildTree(leaves, shape);
    const int32_t before = WorkStepCounter;
    steps = 0;
    // Keeping only branches that reach below level 2 leaves R, A, A1, A11; the return 3 counts the
    // removed B, B1 and C.
    EXPECT_EQ(FreeTreeLeavesBelow(leaves.GetFirstNode(), 0, 0, 2, [&] { ++steps; }), 3);
    EXPECT_EQ(TextsInOrder(leaves), (std::vector<std::string>{"R", "  A", "    A1", "      A11"}));
    // One step per child looked at: A11, A1, A, B1, B, C.
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(WorkStepCounter - before, 6);
}

} // namespace
} // namespace tavlo
