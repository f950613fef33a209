/*
 * Tests how the tree window model handles a selected grid cell: the memos and records it fills,
 * its colours and red frame, searching from it, and moving from it with arrow keys. Each fixture
 * tab is built from indented lines by BuildTree. The three numbers after the bar are the second
 * partner, first partner and family, as the "Karl / Ida | 6 3 11" line with FamID 11 and
 * FirstPartnerID 3 shows. The tab is appended to the model, made active and laid out in the
 * orientation asked for. Select moves the grid's current cell and calls SGridSelectCell. The tests
 * then read the model's memos, record lists and SelectedLevel and SelectedOccurrence.
 */
#include "views/tree/tests/tree_test_support.h"

#include "core/ui/stored_colors.h"
#include "core/ui/string_grid_view.h"
#include "kernel/tests/family_tree_test_trees.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

namespace tavlo::testing {
namespace {

using tavlo::test::BuildTree;

class CellSelectionTest : public TTreeModelTest {
protected:
    // Each call appends a new tab and makes it the active one. Grid() and the selection helpers
    // therefore work on the latest tab, while earlier tabs stay in the model.
    TTreeTab& Tab(const std::vector<std::string>& lines, int32_t orientation)
    {
        auto tab = std::make_unique<TTreeTab>();
        BuildTree(tab->Tree, lines);
        model.Tabs.push_back(std::move(tab));
        model.ActiveTab = static_cast<int32_t>(model.Tabs.size()) - 1;
        model.LayoutAndTurnTo(orientation);
        return *model.Tabs.back();
    }
    TStringGrid& Grid() { return *model.ActiveTabPtr()->Grid; }
    // Every cell of the text, in column order.
    std::vector<std::pair<int32_t, int32_t>> CellsOf(const std::string& text)
    {
        // Columns form the outer loop, so matches come sorted by column and then by row. Callers
        // take element 0 as the leftmost match.
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t c = 0; c < Grid().ColCount(); ++c)
            for (int32_t r = 0; r < Grid().RowCount(); ++r)
                if (Grid().Cells(c, r) == text)
                    cells.emplace_back(c, r);
        return cells;
    }
    // Hans and Eva's descendants, the cell of Karl and Ida selected.
    TTreeTab& KarlsFamilySelected()
    {
        // Uses EXPECT rather than ASSERT inside the helper, so callers check HasFailure before
        // relying on the selection.
        model.Descendants = true;
        TTreeTab& tab = Tab({"Hans / Eva | 2 1 10", "  Karl / Ida | 6 3 11", "    Paul | 0 7 0", "    Lena | 8 0 0",
                             "  Kim | 0 4 0"},
                            0);
        const auto karl = CellsOf("Karl\r\nIda");
        EXPECT_EQ(karl.size(), 1u);
        if (karl.size() == 1) {
            EXPECT_TRUE(Select(karl[0].first, karl[0].second));
        }
        return tab;
    }
    // Sets the grid's current cell first, then calls the model's handler. The returned flag is the
    // handler's can, which is false when the cell is refused.
    bool Select(int32_t col, int32_t row)
    {
        bool can = true;
        Grid().Col = col;
        Grid().Row = row;
        model.SGridSelectCell(col, row, can);
        return can;
    }
};

// Anna is shown twice on the children's line: under her father's family and
// as a wife's family under the second root.
const std::vector<std::string> TwiceOnALine = {
    "Hans / Eva | 2 1 10", "  Anna | 3 0 0", "  Karl | 0 4 0", "    Anna | 3 0 0", "Otto | 0 5 0", "  Anna | 3 0 0",
};

// In every orientation each Anna cell is selected. Those at SelectedLevel 0 are mapped from
// occurrence to the selected node. The grandchild Anna is at level 1 and so stays out of the map.
TEST_F(CellSelectionTest, APersonTwiceOnALineSelectsTwoNodesInEveryOrientation)
{
    model.Descendants = true;
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(::testing::Message() << "orientation " << orientation);
        TTreeTab& tab = Tab(TwiceOnALine, orientation);
        ASSERT_EQ(tab.Orientation, orientation);
        const TTreeNode* first = tab.Tree.Item(1);  // Anna under Hans / Eva
        const TTreeNode* second = tab.Tree.Item(5); // Anna under Otto
        // Occurrence by the layout's order (reversed on screen in 2 and 3).
        std::map<int32_t, const TTreeNode*> byOccurrence;
        for (const auto& [c, r] : CellsOf("Anna")) {
            ASSERT_TRUE(Select(c, r));
            if (model.SelectedLevel == 0)
                byOccurrence[model.SelectedOccurrence] = tab.Tree.Selected();
        }
        EXPECT_EQ(byOccurrence, (std::map<int32_t, const TTreeNode*>{{1, first}, {2, second}}));
    }
}

TEST_F(CellSelectionTest, MemosAndRecordsOfTheSelectedCell)
{
    // Karl / Ida is the family of the Hans / Eva children line. Its parent memo is that family,
    // its children memo is Paul and Lena, and its sibling records number two, for the two children
    // of Hans / Eva.
    TTreeTab& tab = KarlsFamilySelected();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(model.MemoPerson, "Karl\r\nIda");
    EXPECT_EQ(model.MemoParent, "Hans / Eva");
    EXPECT_EQ(model.MemoChilds, "Paul\r\nLena");
    EXPECT_EQ(tab.Tree.Selected(), tab.Tree.Item(1));
    EXPECT_EQ(model.CurrentRecords[0].FamID, 11);
    EXPECT_EQ(model.CurrentRecords[0].FirstPartnerID, 3);
    ASSERT_EQ(model.ParentRecords.size(), 1u);
    EXPECT_EQ(model.ParentRecords[0].FamID, 10);
    EXPECT_EQ(model.ChildRecords.size(), 2u);
    EXPECT_EQ(model.SiblingRecords.size(), 2u);

    // An empty cell is refused; while the grid is rebuilt it is taken and
    // resets the current records.
    int32_t emptyCol = -1, emptyRow = -1;
    // The break leaves only the row loop. The column loop then stops on its emptyCol < 0
    // condition.
    for (int32_t c = 0; c < Grid().ColCount() && emptyCol < 0; ++c)
        for (int32_t r = 0; r < Grid().RowCount(); ++r)
            if (Grid().Cells(c, r).empty()) {
                emptyCol = c;
                emptyRow = r;
                break;
            }
    ASSERT_GE(emptyCol, 0);
    EXPECT_FALSE(Select(emptyCol, emptyRow));
    // Clicked again, it stays refused and the memos stay.
    EXPECT_FALSE(Select(emptyCol, emptyRow));
    EXPECT_EQ(model.MemoPerson, "Karl\r\nIda");
    EXPECT_EQ(model.CurrentRecords[0].FamID, 11);
    // With GridRebuild set, the same empty cell is accepted and clears the current record and the
    // person memo.
    model.GridRebuild = true;
    EXPECT_TRUE(Select(emptyCol, emptyRow));
    model.GridRebuild = false;
    EXPECT_EQ(model.CurrentRecords[0].FamID, 0);
    EXPECT_EQ(model.MemoPerson, "");
}

// The selected family is deleted and the grid rebuilt: the frame moves onto
// a person and the memos show that person, not the deleted family.
TEST_F(CellSelectionTest, ARebuiltGridSelectsAPersonAndTheMemosFollow)
{
    TTreeTab& tab = KarlsFamilySelected();
    ASSERT_FALSE(HasFailure());
    // The Karl / Ida node is removed before the rebuild, so its cell no longer exists. The new
    // current cell must show text, and the memo must follow it.
    tab.Tree.Delete(tab.Tree.Item(1));
    model.RebuildActiveGrid();
    const std::string shown = Grid().Cells(Grid().Col, Grid().Row);
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(CellsOf("Karl\r\nIda").empty());
    EXPECT_EQ(model.MemoPerson, shown);
    EXPECT_NE(model.MemoChilds, "Paul\r\nLena");
}

TEST_F(CellSelectionTest, ANodeSelectsTheCellOfItsRecordLevelAndOccurrence)
{
    model.Descendants = true;
    for (int32_t orientation : {0, 1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << "orientation " << orientation);
        TTreeTab& tab = Tab(TwiceOnALine, orientation);
        // The second Anna of the children's line, under the second root.
        model.TreeViewChange(tab.Tree.Item(5));
        EXPECT_EQ(tab.Tree.Selected(), tab.Tree.Item(5));
        EXPECT_EQ(model.SelectedLevel, 0);
        EXPECT_EQ(model.SelectedOccurrence, 2);
        EXPECT_EQ(Grid().Cells(Grid().Col, Grid().Row), "Anna");
        // The grandchild Anna: one line further.
        model.TreeViewChange(tab.Tree.Item(3));
        EXPECT_EQ(model.SelectedLevel, 1);
        EXPECT_EQ(model.SelectedOccurrence, 1);
        // A root.
        model.TreeViewChange(tab.Tree.Item(4));
        EXPECT_EQ(model.SelectedLevel, -1);
        EXPECT_EQ(Grid().Cells(Grid().Col, Grid().Row), "Otto");
        EXPECT_EQ(model.MemoParent, "");
    }
}

TEST_F(CellSelectionTest, CellColoursByRole)
{
    // Colours are reset to their defaults so each expected value is a known field of
    // TreeViewColors.
    TreeViewColors = TTreeViewColors();
    const TTreeViewColors& k = TreeViewColors;
    const std::vector<std::string> tree = {"Hans / Eva | 2 1 10", "  Karl / Ida | 6 3 11", "    Paul | 0 7 0",
                                           "  Kim | 0 4 0",       "Otto | 0 3 0"};
    struct Case {
        const char* name;
        bool ancestors;
        const char* cell;
        int32_t back;
        int32_t font;
    };
    // Otto's first partner id is 3, the same as Karl / Ida's, so his cell takes the current
    // person's colours. In the last case the child colours win over the mark.
    const std::vector<Case> cases = {
        {"the selected cell", false, "Karl\r\nIda", k.PersonBack, k.PersonFont},
        {"the parent's family", false, "Hans\r\nEva", k.ParentBack, k.ParentFont},
        {"a child", false, "Paul", k.ChildBack, k.ChildFont},
        {"the current person in another cell", false, "Otto", k.PersonBack, k.PersonFont},
        {"every other cell", false, "Kim", k.AllBack, k.AllFont},
        {"the ancestor view swaps parents and children", true, "Hans\r\nEva", k.ChildBack, k.ChildFont},
        {"... and children and parents", true, "Paul", k.ParentBack, k.ParentFont},
        {"a marked cell", false, "Kim", k.MarkedBack, k.MarkedFont},
        {"marked and a child: the child colours", false, "Paul", k.ChildBack, k.ChildFont},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.Descendants = !c.ancestors;
        model.Ancestors = c.ancestors;
        // Each case builds a new tab, so the marks and the view set in one case do not carry into
        // the next.
        Tab(tree, 0);
        // Cases whose name contains "mark" give every record on the grid NodeMark 1 before the
        // cell is selected.
        if (std::string(c.name).find("mark") != std::string::npos)
            for (int32_t col = 0; col < Grid().ColCount(); ++col)
                for (int32_t row = 0; row < Grid().RowCount(); ++row)
                    if (TPersIDFamIDRec* rec = Grid().Objects(col, row).Rec())
                        rec->NodeMark = 1;
        const auto karl = CellsOf("Karl\r\nIda");
        ASSERT_TRUE(Select(karl[0].first, karl[0].second));
        const auto cell = CellsOf(c.cell);
        ASSERT_EQ(cell.size(), 1u);
        TColor back = 0, font = 0;
        model.CellColors(Grid(), cell[0].first, cell[0].second, back, font);
        EXPECT_EQ(back, static_cast<TColor>(c.back));
        EXPECT_EQ(font, static_cast<TColor>(c.font));
    }
}

TEST_F(CellSelectionTest, TheSelectedCellIsDrawnWithARedBorder)
{
    EnsureQtApp();
    model.Descendants = true;
    Tab({"Hans / Eva | 2 1 10", "  Kim | 0 4 0", "Otto | 0 9 0"}, 0);
    TStringGrid& grid = Grid();
    // The model's draw handler takes over from default drawing, so the painted image shows only
    // what SGridDrawCell draws.
    grid.OnDrawCell = [this](TStringGrid& g, int32_t col, int32_t row, const TRect& rect, TGridDrawState state) {
        model.SGridDrawCell(g, col, row, rect, state);
    };
    grid.DefaultDrawing = false;
    const auto otto = CellsOf("Otto");
    const auto root = CellsOf("Hans\r\nEva");
    ASSERT_TRUE(Select(root[0].first, root[0].second));
    TStringGridView view(nullptr, &grid);
    const auto paint = [&](int32_t col, int32_t row) {
        QImage image(grid.DefaultColWidth(), grid.DefaultRowHeight(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.PaintCell(&painter, image.rect(), col, row);
        return image;
    };
    const QImage selected = paint(root[0].first, root[0].second);
    // The first three pixel columns at mid height must be red, so the frame is at least three
    // pixels wide on the left. A point inside the frame shows the person background.
    for (int inset : {0, 1, 2})
        EXPECT_EQ(selected.pixelColor(inset, selected.height() / 2), QColor(255, 0, 0)) << inset;
    EXPECT_EQ(selected.pixelColor(selected.width() - 4, selected.height() - 5),
              StoredColorToQColor(TreeViewColors.PersonBack));
    // By default: light yellow behind blue text.
    const QImage other = paint(otto[0].first, otto[0].second);
    EXPECT_EQ(other.pixelColor(other.width() - 3, other.height() - 3), QColor(0xFF, 0xFF, 0xB7));
    bool blue = false;
    // Looks in the top half of the cell for a pixel that is strongly blue with little red, taken
    // as the text colour.
    for (int x = 0; x < other.width(); ++x)
        for (int y = 0; y < other.height() / 2; ++y)
            blue = blue || (other.pixelColor(x, y).blue() > 200 && other.pixelColor(x, y).red() < 120);
    EXPECT_TRUE(blue);
}

TEST(TreeSearch, WholeWordsLookAtBlanksOnly)
{
    struct Case {
        const char* cell;
        bool matchCase;
        bool wholeWord;
        bool matches;
    };
    // "Maria Annabella Anna" matches because a later blank-separated word is Anna. "Anna\r\nMaria"
    // does not, because the line break is not a blank.
    const Case cases[] = {
        {"Anna Maria", false, true, true},
        {"Maria Anna", false, true, true},
        {"Anna", false, true, true},
        {"Maria Anna Lena", false, true, true},
        {"Annabella", false, true, false},
        {"Annabella", false, false, true},
        {"Maria Annabella Anna", false, true, true},
        {"Anna\r\nMaria", false, true, false},
        {"Lena\r\nAnna Maria", false, true, false},
        {"ANNA MARIA", false, true, true},
        {"ANNA MARIA", true, true, false},
        {"anna", true, false, false},
        {"Stra\xC3\x9F" "e Anna", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(TreeSearchMatches("Anna", c.cell, c.matchCase, c.wholeWord), c.matches);
    }
    // Upper-casing keeps the sharp s.
    EXPECT_TRUE(TreeSearchMatches("stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", false, false));
}

TEST_F(CellSelectionTest, SearchGoesOnFromTheSelectedCellAndWraps)
{
    model.Descendants = true;
    // Orientation 0, three rows: the grandchild, the children, the root.
    Tab({"Anna Kern / Otto | 2 1 10", "  Anna | 0 3 0", "  Paul | 0 4 0", "    Anna Maria | 5 0 0"}, 0);
    const auto root = CellsOf("Anna Kern\r\nOtto");
    ASSERT_TRUE(Select(root[0].first, root[0].second));
    // From the last row to row 0, then along the rows.
    std::vector<std::string> found;
    // The first three searches give Anna Maria, Anna and the root. The fourth wraps round to Anna
    // Maria again, and the memo follows the last cell found.
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(model.FindNextCell("anna", false, false));
        found.push_back(Grid().Cells(Grid().Col, Grid().Row));
    }
    EXPECT_EQ(found, (std::vector<std::string>{"Anna Maria", "Anna", "Anna Kern\r\nOtto", "Anna Maria"}));
    EXPECT_EQ(model.MemoPerson, "Anna Maria");
    // The only match is the selected cell: nothing found.
    EXPECT_FALSE(model.FindNextCell("Maria", true, false));
    EXPECT_EQ(Grid().Cells(Grid().Col, Grid().Row), "Anna Maria");
    // A second line is no word of its own: the rules look at blanks only.
    EXPECT_FALSE(model.FindNextCell("Otto", true, true));
    EXPECT_TRUE(model.FindNextCell("Otto", true, false));
}

TEST_F(CellSelectionTest, ArrowKeysWalkTheFamilyAsTheScreenShowsIt)
{
    model.Descendants = true;
    const std::vector<std::string> tree = {"Hans / Eva | 2 1 10", "  Anna | 3 0 0", "  Karl / Ida | 6 4 11",
                                           "    Paul | 0 7 0", "  Kim | 0 5 0"};
    const std::string root = "Hans\r\nEva", karl = "Karl\r\nIda";
    struct Case {
        int32_t orientation;
        std::string left, up, right, down;
    };
    // From Karl / Ida, each orientation shows the siblings Anna and Kim, the child Paul and the
    // parent family in different screen directions. Orientation 0 puts the root on the last row,
    // so Down goes to the parent family there.
    const std::vector<Case> cases = {
        {0, "Anna", "Paul", "Kim", root},
        {1, root, "Anna", "Paul", "Kim"},
        {2, "Kim", root, "Anna", "Paul"},
        {3, "Paul", "Kim", root, "Anna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation);
        Tab(tree, c.orientation);
        const auto start = CellsOf(karl);
        ASSERT_EQ(start.size(), 1u);
        // Key codes 37 to 40 are the Windows virtual keys for Left, Up, Right and Down. The model
        // sets a key it has handled to 0.
        const std::pair<uint16_t, std::string> steps[] = {{37, c.left}, {38, c.up}, {39, c.right}, {40, c.down}};
        for (const auto& [key, expected] : steps) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(Select(start[0].first, start[0].second));
            uint16_t k = key;
            model.SGridKeyDown(k, 0);
            EXPECT_EQ(k, 0);
            EXPECT_EQ(Grid().Cells(Grid().Col, Grid().Row), expected);
            // On screen the step goes the way the key points.
            if (key == 37) {
                EXPECT_LT(Grid().Col, start[0].first);
            }
            if (key == 38) {
                EXPECT_LT(Grid().Row, start[0].second);
            }
            if (key == 39) {
                EXPECT_GT(Grid().Col, start[0].first);
            }
            if (key == 40) {
                EXPECT_GT(Grid().Row, start[0].second);
            }
            EXPECT_EQ(model.MemoPerson, expected);
        }
    }
    // The last step, Down in orientation 3, looked for a sibling.
    EXPECT_EQ(progress.actions.back(), "Suche Geschwister");
    // The buttons: Tag 2 is Up.
    const auto start = CellsOf(karl);
    ASSERT_TRUE(Select(start[0].first, start[0].second));
    // The tab from the last case, orientation 3, is still active, so Up leads to Kim there.
    model.btnTopArrowClick(2);
    EXPECT_EQ(Grid().Cells(Grid().Col, Grid().Row), "Kim");
    // A key while one is handled only beeps; modifiers and other keys pass.
    int32_t beeps = 0;
    model.Beep = [&beeps] { ++beeps; };
    // While a key is being handled, another Up only beeps and the selection stays on Kim. A key
    // with Ctrl and the Enter key are left unchanged.
    model.KeyRunning = true;
    uint16_t k = 38;
    model.SGridKeyDown(k, 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Grid().Cells(Grid().Col, Grid().Row), "Kim");
    model.KeyRunning = false;
    k = 38;
    model.SGridKeyDown(k, ssCtrl);
    EXPECT_EQ(k, 38);
    k = 13;
    model.SGridKeyDown(k, 0);
    EXPECT_EQ(k, 13);
}

TEST_F(CellSelectionTest, TheNearestParentAndASiblingOnThePressedSideOnly)
{
    model.Descendants = true;
    // Anna is the first child: nothing on her left; her parents' family is
    // shown twice, the nearer cell wins.
    Tab({"Hans / Eva | 2 1 10", "  Anna | 3 0 0", "  Kim | 0 5 0", "Hans / Eva | 2 1 10", "  Otto | 0 8 0"}, 0);
    const auto anna = CellsOf("Anna");
    ASSERT_TRUE(Select(anna[0].first, anna[0].second));
    uint16_t k = 37;
    model.SGridKeyDown(k, 0);
    EXPECT_EQ(Grid().Cells(Grid().Col, Grid().Row), "Anna");
    k = 40;
    model.SGridKeyDown(k, 0);
    const auto roots = CellsOf("Hans\r\nEva");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(Grid().Col, roots[0].first);
    EXPECT_EQ(Grid().Row, roots[0].second);
}

} // namespace
} // namespace tavlo::testing
