// A laid-out family tree with two marked persons in the grid and tree views,
// grabbed offscreen as a picture (family_tree_marks.png in the test folder).
#include "core/ui/canvas.h"
#include "core/ui/grid_column_widths.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/tests/qt_test_app.h"
#include "core/ui/tree_view.h"
#include "kernel/family_tree_layout.h"
#include "kernel/tests/family_tree_test_trees.h"
#include "kernel/tree_node_marks.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tavlo {
namespace {

// Used both to paint marked cells and, through ToQColor, as the pixel colour expected in the
// grabbed picture, so changing it moves both together.
constexpr TColor MarkColor = 0x80FFFF; // light yellow

// Marked cells on the mark colour; each line of a cell's text on a line of
// its own.
void DrawFamilyTreeCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState)
{
    TCanvas& canvas = *grid.Canvas;
    // A cell without a record gives null here and is filled white, like an unmarked person.
    const TPersIDFamIDRec* rec = grid.Objects(col, row).Rec();
    // The brush is opaque only for FillRect and is made clear again before the text lines are
    // drawn over the fill.
    canvas.BrushClear = false;
    canvas.BrushColor = rec != nullptr && rec->NodeMark == NodeMarked ? MarkColor : 0xFFFFFF;
    canvas.FillRect(rect);
    canvas.BrushClear = true;
    const std::string& text = grid.Cells(col, row);
    int32_t top = rect.Top + 2;
    // The test is <= so an empty text or a trailing CRLF still draws one empty line; from = end +
    // 2 steps past each separator, and past the size after the last line. Example: "A\r\nB" draws
    // "A" (end 1, from 3), then "B" (end 4, from 6), and the loop stops.
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        canvas.TextRect(rect, rect.Left + 4, top, line);
        // An empty line is measured as "X" so it still moves the next line down by one text
        // height.
        top += canvas.TextHeight(line.empty() ? "X" : line);
        from = end + 2;
    }
}

TEST(FamilyTreeView, LaidOutTreeWithTwoMarkedPersons)
{
    EnsureQtApp();
    TTreeNodes tree;
    test::BuildTree(tree, {"Alma Alt / Anton Alt | 2 1 10", "  Berta Alt / Bruno Bach | 3 4 11",
                           "    Xaver Bach | 5 5 0", "    Yara Bach | 6 6 0", "  Clara Alt / Conrad Christ | 9 8 12",
                           "    Zeno Christ | 7 7 0"});
    TStringGrid grid;
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    ASSERT_TRUE(LayoutFamilyTreeGrid(tree.GetFirstNode(), &grid, nullptr));
    // Marks Xaver Bach, the first child of Berta and Bruno, then Zeno Christ, the first child of
    // Clara and Conrad; these are the two persons counted below.
    ChangeMarkOfSamePerson(grid, tree, tree.GetFirstNode()->Item(0)->Item(0));
    ChangeMarkOfSamePerson(grid, tree, tree.GetFirstNode()->Item(1)->Item(0));

    grid.OnDrawCell = DrawFamilyTreeCell;
    TCanvas measure;
    FitGridColumnWidths(measure, grid, false, false, false, 300, 1.0);
    // Each row gets room for two text lines plus 8 pixels, which covers the 2-pixel top offset in
    // DrawFamilyTreeCell.
    for (int32_t row = 0; row < grid.RowCount(); ++row)
        grid.SetRowHeight(row, 2 * measure.TextHeight("X") + 8);

    QWidget window;
    window.setObjectName("frmFamilyTreeMarks");
    auto* layout = new QHBoxLayout(&window);
    auto* treeView = new TTreeView(&window, &tree);
    treeView->setObjectName("tvwTree");
    auto* gridView = new TStringGridView(&window, &grid);
    gridView->setObjectName("grdTree");
    layout->addWidget(treeView, 1);
    layout->addWidget(gridView, 3);
    window.resize(900, 260);
    window.show();
    treeView->expandAll();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // The tree shows the mark image on the two marked persons only.
    int32_t withImage = 0;
    // GetNext visits every node of the tree. A node counts when its view index has any decoration,
    // so only the two marked persons may carry one.
    for (TTreeNode* node = tree.GetFirstNode(); node; node = node->GetNext())
        if (treeView->IndexOf(node).data(Qt::DecorationRole).isValid())
            ++withImage;
    EXPECT_EQ(withImage, 2);

    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir::current().filePath("family_tree_marks.png")));
    // Xaver's cell (column 0, row 0) on the mark colour, the empty cell
    // above it not.
    const QPoint offset = gridView->mapTo(&window, gridView->viewport()->pos());
    const QRect xaver = gridView->visualRect(gridView->model()->index(0, 0)).translated(offset);
    const QRect above = gridView->visualRect(gridView->model()->index(1, 0)).translated(offset);
    EXPECT_EQ(grid.Cells(0, 0), "Xaver Bach");
    // Pixels 3 in from a cell's bottom-right corner lie inside the fill and away from text drawn
    // from the top-left.
    EXPECT_EQ(shot.pixelColor(xaver.right() - 3, xaver.bottom() - 3), ToQColor(MarkColor));
    EXPECT_EQ(shot.pixelColor(above.right() - 3, above.bottom() - 3), QColor(Qt::white));
}

} // namespace
} // namespace tavlo
