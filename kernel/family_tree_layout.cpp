/*
 * Turns a tree of nodes into a grid with one row per generation in three stages.
 * PlaceSubtreeInGrid walks the tree and writes one tab-separated text line for each node with
 * data, giving each node the middle of an interval that its parent shares out equally among its
 * children. LayoutFamilyTreeGrid parses those lines into a three-column work grid, sorts it by
 * position and level, and WriteLayoutCells packs each distinct position into one column.
 * RemoveEmptyGridColumns then closes the gaps. TreeMaxDepth supplies the row count beforehand, and
 * the two Free functions prune a tree in place, bottom-up.
 */
#include "kernel/family_tree_layout.h"

#include "core/grid_building.h"
#include "core/grid_sort.h"
#include "core/random.h"
#include "core/text_utils.h"
#include "services/stammbaum_progress_form.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tavlo {

namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode).
int64_t RoundHalfEven(double value)
{
    return static_cast<int64_t>(std::nearbyint(value));
}

// Anything from_chars cannot read, such as an empty view, leaves 0; a leading minus sign is
// accepted.
int32_t ToInt32(std::string_view text)
{
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// One placed node, read back from its line.
struct TLayoutLine {
    std::string_view Position;
    std::string_view Level;
    std::string_view Text;
    TPersIDFamIDRec Rec;
};

// The line's fields: the first two from the left and the last four from the
// right, so that a tab inside a node text cannot shift the numbers.
TLayoutLine SplitLayoutLine(std::string_view line)
{
    TLayoutLine result;
    std::size_t tabs[2] = {std::string_view::npos, std::string_view::npos};
    tabs[0] = line.find('\t');
    if (tabs[0] != std::string_view::npos)
        tabs[1] = line.find('\t', tabs[0] + 1);
    // With fewer than two tabs every field stays empty and the record stays zero.
    if (tabs[1] == std::string_view::npos)
        return result;
    result.Position = line.substr(0, tabs[0]);
    result.Level = line.substr(tabs[0] + 1, tabs[1] - tabs[0] - 1);
    std::string_view rest = line.substr(tabs[1] + 1);
    std::string_view numbers[4];
    // Example: "5\t2\tA\tB\t1\t2\t3\t0" gives position "5", level "2", numbers 1, 2, 3, 0 and text
    // "A\tB".
    for (int i = 3; i >= 0; --i) {
        const std::size_t tab = rest.rfind('\t');
        // With fewer than four number fields, Position and Level are kept, while Text and the
        // record stay empty.
        if (tab == std::string_view::npos)
            return result;
        numbers[i] = rest.substr(tab + 1);
        rest = rest.substr(0, tab);
    }
    result.Text = rest;
    result.Rec.FirstPartnerID = ToInt32(numbers[0]);
    result.Rec.SecondPartnerID = ToInt32(numbers[1]);
    result.Rec.FamID = ToInt32(numbers[2]);
    result.Rec.NodeMark = ToInt32(numbers[3]);
    return result;
}

bool GridColumnIsEmpty(const TStringGrid& grid, int32_t col)
{
    for (int32_t row = 0; row < grid.RowCount(); ++row)
        if (!grid.Cells(col, row).empty() || grid.Objects(col, row).IsSet())
            return false;
    return true;
}

// Keeps the columns that hold a text or an object, in their order; a grid
// without any keeps one empty column.
void RemoveEmptyGridColumns(TStringGrid& grid, TfrmStammbaumProgressForm* progress)
{
    std::vector<int32_t> kept;
    for (int32_t col = 0; col < grid.ColCount(); ++col) {
        if (!GridColumnIsEmpty(grid, col))
            kept.push_back(col);
        // Progress moves only on every 23rd column, counting from column 0.
        if (progress != nullptr && col % 23 == 0)
            progress->ProgressSetPosition(col);
    }
    // When every column holds something, nothing has to move.
    if (!kept.empty() && static_cast<int32_t>(kept.size()) == grid.ColCount())
        return;
    // Moved left in place: a grid of thousands of columns is not copied.
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const auto col = static_cast<int32_t>(k);
        // kept[k] is never left of k and rises with k, so each source column is read before
        // anything is written over it. For example, kept {0, 2, 5} moves column 2 to 1 and column
        // 5 to 2, and the count becomes 3.
        if (kept[k] == col)
            continue;
        for (int32_t row = 0; row < grid.RowCount(); ++row) {
            grid.SetCell(col, row, grid.Cells(kept[k], row));
            grid.SetObject(col, row, grid.Objects(kept[k], row));
        }
    }
    // Columns past the kept ones are cut off; an all-empty grid, or one without columns, ends with
    // one column.
    grid.SetColCount(std::max<int32_t>(1, static_cast<int32_t>(kept.size())));
}

// Writes the sorted work rows into the grid, one column per distinct
// position; false when two rows share position and level.
bool WriteLayoutCells(const TStringGrid& work, TStringGrid& grid)
{
    int32_t col = 0;
    for (int32_t row = 0; row < work.RowCount(); ++row) {
        // The level is used directly as the row. The root sits on deepest + 1 and the grid has
        // deepest + 2 rows, so every level fits.
        const int32_t level = ToInt32(work.Cells(1, row));
        grid.SetCell(col, level, ReplaceAll(" / ", "\r\n", work.Cells(2, row), true));
        // A work row without a record leaves the grid cell's object as it was.
        if (const TPersIDFamIDRec* rec = work.Objects(2, row).Rec())
            grid.SetObject(col, level, TGridCellObject::Record(*rec));
        if (row + 1 == work.RowCount())
            break;
        // Rows are sorted by position and then by level, so equal positions are adjacent. A new
        // position opens the next column, and col never passes the work row count the grid was
        // sized to.
        if (work.Cells(0, row + 1) != work.Cells(0, row))
            ++col;
        else if (work.Cells(1, row + 1) == work.Cells(1, row))
            return false;
    }
    return true;
}

} // namespace

bool PlaceSubtreeInGrid(std::vector<std::string>& lines, int64_t low, int64_t high, int64_t level, TTreeNode* node,
                        int64_t bound, int32_t depth, TfrmStammbaumProgressForm* progress)
{
    // Roughly one call in ten advances the activity display.
    if (progress != nullptr && RandomInt(10) == 0)
        progress->ProgressStepActivity();
    // Example: low 0 and high 2^62 put the root at 2^61. Two children get [0, 2^61] and [2^61,
    // 2^62] and sit at 2^60 and 3·2^60.
    const double span = static_cast<double>(high - low);
    const double mid = static_cast<double>(low) + span * 0.5;
    if (mid < 0)
        return false;
    const int64_t col = RoundHalfEven(mid);
    if (col >= bound)
        return false;
    // A node without data writes no line but still shares its interval among its children.
    if (const TPersIDFamIDRec* rec = node->Data()) {
        std::string line = std::to_string(col) + '\t' + std::to_string(level) + '\t' + node->Text();
        // These fields follow the text in this order: first partner, second partner, family ID,
        // image index. SplitLayoutLine reads them back in the same order.
        for (const int32_t value : {rec->FirstPartnerID, rec->SecondPartnerID, rec->FamID, node->ImageIndex()}) {
            line += '\t';
            line += std::to_string(value);
        }
        lines.push_back(std::move(line));
    }
    const int32_t count = node->Count();
    const double share = count > 0 ? span / count : 1.0;
    for (int32_t k = 0; k < count; ++k) {
        // Interval ends are rounded, so neighbouring children get the same boundary value.
        const double a = static_cast<double>(low) + k * share;
        // The limit is checked only for a node that has children, so leaves may lie one level
        // deeper.
        if (depth >= TreeLayoutMaxDepth)
            return false;
        if (!PlaceSubtreeInGrid(lines, RoundHalfEven(a), RoundHalfEven(a + share), level - 1, node->Item(k), bound,
                                depth + 1, progress))
            return false;
    }
    return true;
}

bool LayoutFamilyTreeGrid(TTreeNode* root, TStringGrid* grid, TfrmStammbaumProgressForm* progress,
                          const TTreeStepProc& /*step*/)
{
    if (root == nullptr || grid == nullptr)
        return false;
    std::vector<std::string> lines;
    int32_t deepest = 0;
    int32_t widest = 0;
    // deepest fixes the root's level at deepest + 1, so that the lowest generation lands on row 0;
    // widest is not used.
    TreeMaxDepth(root, 0, deepest, widest);
    grid->BeginUpdate();
    bool result = PlaceSubtreeInGrid(lines, 0, TreeLayoutSpan, int64_t{deepest} + 1, root, TreeLayoutSpan, 0, progress);
    if (result) {
        TStringGrid work;
        work.SetFixedCols(0);
        work.SetFixedRows(0);
        work.SetColCount(3);
        work.SetRowCount(static_cast<int32_t>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TLayoutLine line = SplitLayoutLine(lines[i]);
            const auto row = static_cast<int32_t>(i);
            work.SetCell(0, row, std::string(line.Position));
            work.SetCell(1, row, std::string(line.Level));
            work.SetCell(2, row, std::string(line.Text));
            work.SetObject(2, row, TGridCellObject::Record(line.Rec));
        }
        // The text lines are no longer needed once the work grid holds them.
        lines.clear();
        if (work.RowCount() > 0)
            SortGridRows(work, 0, work.RowCount() - 1, {0, 1}, false, false);
        grid->SetRowCount(deepest + 2);
        // One column per placed node is the most the layout can use; the unused ones are removed
        // below.
        grid->SetColCount(work.RowCount());
        result = WriteLayoutCells(work, *grid);
    }
    // Runs after a failure too, so a partly written grid is still compacted.
    RemoveEmptyGridColumns(*grid, progress);
    grid->EndUpdate();
    return result;
}

int32_t TreeMaxDepth(TTreeNode* node, int32_t level, int32_t& deepest, int32_t& widest)
{
    // Starts from the node's own child count and keeps the largest count found in any child's
    // subtree.
    int32_t result = node->Count();
    for (int32_t k = 0; k < node->Count(); ++k) {
        const int32_t r = TreeMaxDepth(node->Item(k), level + 1, deepest, widest);
        if (r > result) {
            result = r;
            // widest takes this node's level whenever a child's subtree holds a larger count than
            // the result so far.
            widest = level;
        }
        // Reached only for a node with children, so deepest ends as the deepest level of such a
        // node; a childless root leaves it untouched.
        if (deepest < level)
            deepest = level;
    }
    return result;
}

int32_t FreeTreeNodesAtLevel(TTreeNode* node, int32_t target, int32_t level, const TTreeStepProc& step)
{
    const int32_t count = node->Count();
    // Count() is read anew each round. After a child is deleted the next one moves to index k, so
    // k does not advance.
    for (int32_t k = 0; k < node->Count();) {
        TTreeNode* child = node->Item(k);
        FreeTreeNodesAtLevel(child, target, level + 1, step);
        if (level == target)
            child->Delete();
        else
            ++k;
        // The counter and step advance for about one child in ten.
        if (RandomInt(10) == 0) {
            ++WorkStepCounter;
            if (step)
                step();
        }
    }
    return count;
}

int32_t FreeTreeLeavesBelow(TTreeNode* node, int32_t passed, int32_t level, int32_t bound, const TTreeStepProc& step)
{
    const int32_t count = node->Count();
    for (int32_t k = 0; k < node->Count();) {
        TTreeNode* child = node->Item(k);
        // Recursing first lets a child whose own children were all freed count as childless. With
        // bound 3, a chain from level 1 down to a leaf on level 3 goes entirely, while a chain
        // that reaches level 4 stays whole.
        FreeTreeLeavesBelow(child, passed, level + 1, bound, step);
        if (level < bound && !child->HasChildren())
            child->Delete();
        else
            ++k;
        // Unlike in FreeTreeNodesAtLevel, the counter and step advance for every child.
        ++WorkStepCounter;
        if (step)
            step();
    }
    return count;
}

} // namespace tavlo
