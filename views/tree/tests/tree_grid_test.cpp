#include "views/tree/tests/tree_test_support.h"

#include "core/ini_file.h"
#include "kernel/tests/family_tree_test_trees.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

using tavlo::test::BuildTree;

// The grid row by row, cells joined by "|", line breaks shown as "~".
std::vector<std::string> Rows(const TStringGrid& grid)
{
    std::vector<std::string> rows;
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        std::string row;
        for (int32_t c = 0; c < grid.ColCount(); ++c) {
            if (c > 0)
                row += "|";
            std::string text = grid.Cells(c, r);
            for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n"))
                text.replace(p, 2, "~");
            row += text;
        }
        rows.push_back(row);
    }
    return rows;
}

// A chain of count nodes, each the only child of the one before.
std::vector<std::string> Chain(int32_t count, const std::string& prefix = "N")
{
    std::vector<std::string> lines;
    for (int32_t k = 0; k < count; ++k)
        lines.push_back(std::string(static_cast<std::size_t>(2 * k), ' ') + prefix + std::to_string(k) + " | 0 " +
                        std::to_string(k + 1) + " 0");
    return lines;
}

class TreeGridTest : public TTreeModelTest {
protected:
    // A tab of its own holding the tree of lines; the window shows descendants.
    TTreeTab& Tab(const std::vector<std::string>& lines, TTreeViewKind kind = TTreeViewKind::Descendants)
    {
        auto tab = std::make_unique<TTreeTab>();
        BuildTree(tab->Tree, lines);
        model.Tabs.push_back(std::move(tab));
        model.ActiveTab = static_cast<int32_t>(model.Tabs.size()) - 1;
        model.Descendants = kind == TTreeViewKind::Descendants;
        model.Ancestors = kind == TTreeViewKind::Ancestors;
        model.Clan = kind == TTreeViewKind::Clan;
        return *model.Tabs.back();
    }
    TStringGrid& Grid() { return *model.Tabs[static_cast<std::size_t>(model.ActiveTab)]->Grid; }
    std::string Selected() { return Grid().Cells(Grid().Col, Grid().Row); }
};

TEST_F(TreeGridTest, GoldenGrids)
{
    struct Case {
        const char* name;
        std::vector<std::string> tree;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"an only child one row up in its parent's column",
         {"Hans / Anna | 2 1 10", "  Karl | 0 3 0"},
         {"Karl", "Hans~Anna"}},
        {"a chain of only children in one column", Chain(4), {"N3", "N2", "N1", "N0"}},
        {"children centred below their parent",
         {"F | 0 0 10", "  A | 0 1 0", "  B | 0 2 0", "  C | 0 3 0"},
         {"A|B|C", "|F|"}},
        {"two roots: the second right after the first, the shallow one at the bottom",
         {"R1 | 0 1 0", "  K1 | 0 2 0", "    E1 | 0 3 0", "R2 | 0 4 0", "  K2 | 0 5 0", "  K3 | 0 6 0"},
         {"E1|||", "K1|K2||K3", "R1||R2|"}},
        {"a node without record leaves its cell empty",
         {"R | 0 1 0", "  leer", "    K | 0 2 0"},
         {"K", "", "R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tab(c.tree);
        model.ButtonAClick(false);
        EXPECT_EQ(Rows(Grid()), c.rows);
        EXPECT_EQ(questions, 0);
        EXPECT_TRUE(Grid().Visible);
        EXPECT_FALSE(model.LayoutRunning);
        EXPECT_FALSE(model.GridRebuild);
        EXPECT_EQ(model.Tabs.back()->Orientation, 0);
    }
    // Records are copies of the nodes' own, with the mark state.
    model.Tabs.back()->Tree.GetFirstNode()->SetImageIndex(1);
    model.ButtonAClick(false);
    const TPersIDFamIDRec* rec = Grid().Objects(0, 2).Rec();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->FirstPartnerID, 1);
    EXPECT_EQ(rec->NodeMark, 1);
    EXPECT_NE(rec, model.Tabs.back()->Tree.GetFirstNode()->Data());
}

TEST_F(TreeGridTest, TrimmingAsksOncePerLayout)
{
    struct Case {
        const char* name;
        std::vector<std::string> tree;
        int32_t answer;
        bool complete;
        int32_t questions;
        std::vector<std::string> lastRow;
        int32_t rows;
    };
    // Two 65-node chains side by side as two roots.
    std::vector<std::string> twoChains = Chain(65, "A");
    for (const std::string& line : Chain(65, "B"))
        twoChains.push_back(line);
    const std::vector<Case> cases = {
        {"a 65-node chain is cut by one generation and fits", Chain(65), 1, true, 1, {"N0"}, 64},
        {"a left dialog means choice 1", Chain(65), 0, true, 1, {"N0"}, 64},
        {"several failing roots, one question", twoChains, 1, true, 1, {"A0|B0"}, 64},
        {"an incomplete build asks before the first attempt", Chain(3), 1, false, 1, {"N0"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions = 0;
        answer = c.answer;
        model.Complete = c.complete;
        Tab(c.tree);
        model.ButtonAClick(false);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(Rows(Grid()).back(), c.lastRow.front());
        EXPECT_EQ(Grid().RowCount(), c.rows);
        EXPECT_TRUE(model.Complete);
        // The tree view shows the trimmed tree too.
        int32_t deepest = 0;
        for (TTreeNode* n = model.Tabs.back()->Tree.GetFirstNode(); n; n = n->GetNext())
            deepest = std::max(deepest, n->Level());
        EXPECT_EQ(deepest, c.rows - 1);
    }
    // The progress window was hidden while asking and started again.
    EXPECT_FALSE(progress.shown);
    EXPECT_GE(progress.closes, 2);
}

TEST_F(TreeGridTest, ChoiceTwoRemovesAncestorsWithoutDescendants)
{
    // An ancestor tree too deep to place: the root's line goes 64 deep, the
    // side branches end early.
    std::vector<std::string> lines = Chain(65);
    lines.insert(lines.begin() + 2, "    Seite1 | 0 100 0");
    lines.insert(lines.begin() + 1, "  Seite0 | 0 101 0");
    Tab(lines, TTreeViewKind::Ancestors);
    answer = 2;
    model.ButtonAClick(false);
    EXPECT_EQ(questions, 1);
    // The leaves went from the top down to where the layout fitted: the side
    // branches first, then the chain's deepest node.
    for (TTreeNode* n = model.Tabs.back()->Tree.GetFirstNode(); n; n = n->GetNext())
        EXPECT_EQ(n->Text().rfind("Seite", 0), std::string::npos) << n->Text();
    EXPECT_EQ(Rows(Grid()).back(), "N0");
    EXPECT_LE(Grid().RowCount(), 64);
}

TEST_F(TreeGridTest, CancelAppendsTheEmptyGridAndGoesOn)
{
    std::vector<std::string> lines = Chain(65);
    lines.push_back("R | 0 200 0");
    lines.push_back("  K | 0 201 0");
    Tab(lines);
    // Cancel the first time the trimming moves the progress on.
    bool once = false;
    progress.cancelNow = [&once, this] {
        if (once || questions == 0)
            return false;
        once = true;
        return true;
    };
    answer = 2; // leaves below the counter: slow enough to be cancelled
    model.ButtonAClick(false);
    EXPECT_EQ(questions, 1);
    const std::vector<std::string> rows = Rows(Grid());
    // The chain's root left no cell; the second root stands in the last row.
    EXPECT_EQ(rows.back().find("N0"), std::string::npos);
    EXPECT_NE(rows.back().find("R"), std::string::npos);
}

TEST_F(TreeGridTest, SelectedCellAfterALayout)
{
    Tab({"R | 0 1 0", "  A | 0 2 0", "  B | 0 3 0"});
    model.ButtonAClick(false);
    EXPECT_EQ(Selected(), "R");
    EXPECT_EQ(model.Tabs.back()->Tree.Selected(), model.Tabs.back()->Tree.GetFirstNode());

    // The rightmost filled cell of the last row.
    Tab({"R1 | 0 1 0", "  A | 0 2 0", "R2 | 0 3 0", "  B | 0 4 0", "  C | 0 5 0"});
    model.ButtonAClick(false);
    EXPECT_EQ(Selected(), "R2");

    // A clan tab: the start text's cell.
    Tab({"R | 0 1 0", "  Hans / Anna | 2 1 10", "  B | 0 3 0"}, TTreeViewKind::Clan);
    model.ClanStartText = "Hans\r\nAnna";
    model.ButtonAClick(false);
    EXPECT_EQ(Selected(), "Hans\r\nAnna");

    // With sender: the node selected before, after one turn.
    TTreeTab& tab = Tab({"R | 0 1 0", "  A | 0 2 0", "  B | 0 3 0"});
    int32_t collapsed = 0;
    model.OnCollapseTree = [&collapsed](TTreeTab&) { ++collapsed; };
    TTreeNode* b = tab.Tree.Item(2);
    tab.Tree.SetSelected(b);
    model.ButtonAClick(true);
    EXPECT_EQ(tab.Tree.Selected(), b);
    EXPECT_EQ(tab.Orientation, 1);
    EXPECT_EQ(collapsed, 1);

    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(model.MemoPerson, "B");

    // ... and when the trimming removed it, a person's cell and its node,
    // with the memos of that person.
    std::vector<std::string> deep = Chain(65);
    TTreeTab& tab2 = Tab(deep);
    TTreeNode* last = tab2.Tree.Item(64);
    tab2.Tree.SetSelected(last);
    answer = 1;
    model.ButtonAClick(true);
    ASSERT_NE(tab2.Tree.Selected(), nullptr);
    EXPECT_FALSE(Selected().empty());
    EXPECT_EQ(model.MemoPerson, Selected());
}

TEST_F(TreeGridTest, FourTurnsGiveTheGridBack)
{
    TTreeTab& tab = Tab({"R1 | 0 1 0", "  K1 | 0 2 0", "    E1 | 0 3 0", "R2 | 0 4 0", "  K2 | 0 5 0",
                         "  K3 | 0 6 0"});
    model.ButtonAClick(false);
    Grid().Col = 1;
    Grid().Row = 1; // K2
    const std::vector<std::string> before = Rows(Grid());
    const TPersIDFamIDRec* rec = Grid().Objects(1, 1).Rec();
    model.ButtonDClick();
    // Orientation 1: the roots in column 0, the generations to the right.
    EXPECT_EQ(Rows(Grid()), (std::vector<std::string>{"R1|K1|E1", "|K2|", "R2||", "|K3|"}));
    EXPECT_EQ(Selected(), "K2");
    EXPECT_EQ(Grid().Objects(1, 1).Rec(), rec); // moved, not copied
    for (int32_t turn = 2; turn <= 4; ++turn)
        model.ButtonDClick();
    EXPECT_EQ(Rows(Grid()), before);
    EXPECT_EQ(Selected(), "K2");
    EXPECT_EQ(Grid().Objects(1, 1).Rec(), rec);
    EXPECT_EQ(tab.Orientation, 0);
}

TEST_F(TreeGridTest, EachTurnStoresTheOrientationOfTheViewKind)
{
    const std::string ini = sysdata.File("DEFAULTS.INI");
    struct Case {
        TTreeViewKind kind;
        const char* key;
        int32_t* setting;
    };
    const Case cases[] = {
        {TTreeViewKind::Descendants, "StammBaumGridOrientation", &StammBaumGridOrientation},
        {TTreeViewKind::Clan, "SippeGridOrientation", &SippeGridOrientation},
        {TTreeViewKind::Ancestors, "AhnenListeGridOrientation", &AhnenListeGridOrientation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Tab({"R | 0 1 0", "  A | 0 2 0"}, c.kind);
        model.ButtonAClick(false);
        for (int32_t expected : {1, 2, 3, 0}) {
            model.ButtonDClick();
            EXPECT_EQ(*c.setting, expected);
            EXPECT_EQ(TIniFile(ini).ReadInteger("Common", c.key, -1), expected);
        }
    }
    // A window without view kind (a file of another extension) writes nothing.
    std::remove(ini.c_str());
    Tab({"R | 0 1 0"}, TTreeViewKind::None);
    model.ButtonAClick(false);
    model.ButtonDClick();
    EXPECT_EQ(model.Tabs.back()->Orientation, 1);
    EXPECT_EQ(TIniFile(ini).ReadInteger("Common", "StammBaumGridOrientation", -1), -1);
}

TEST_F(TreeGridTest, TabsKeepTheirOwnOrientation)
{
    TTreeTab& first = Tab({"R | 0 1 0", "  A | 0 2 0", "  B | 0 3 0"});
    model.ButtonAClick(false);
    TTreeTab& second = Tab({"S | 0 4 0", "  C | 0 5 0"});
    model.LayoutAndTurnTo(3);
    EXPECT_EQ(second.Orientation, 3);
    model.ActiveTab = 0;
    model.ButtonDClick();
    EXPECT_EQ(first.Orientation, 1);
    EXPECT_EQ(second.Orientation, 3);
    // The rebuild protocol brings each tab back to its own turn.
    model.RebuildActiveGrid();
    EXPECT_EQ(first.Orientation, 1);
    model.ActiveTab = 1;
    model.RebuildActiveGrid();
    EXPECT_EQ(second.Orientation, 3);
    // Orientation 3: the roots on the right.
    EXPECT_EQ(Rows(Grid()), (std::vector<std::string>{"C|S"}));
}

TEST_F(TreeGridTest, ZoomStepsAndLimits)
{
    const std::string ini = sysdata.File("DEFAULTS.INI");
    Tab({"R | 0 1 0"});
    model.ButtonAClick(false);
    struct Step {
        bool in;
        int32_t font;
        int32_t width;
        int32_t height;
    };
    const Step steps[] = {{true, 9, 256, 34}, {true, 11, 512, 40}, {true, 11, 512, 40}, {false, 9, 256, 34},
                          {false, 7, 128, 28}, {false, 5, 64, 22}, {false, 3, 32, 16}, {false, 1, 16, 10},
                          {false, 1, 16, 10}};
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << (s.in ? "in to " : "out to ") << s.font);
        std::remove(ini.c_str());
        const int32_t fontBefore = GridFontSize(Grid());
        s.in ? model.btnTopZoomInClick() : model.btnTopZoomOutClick();
        EXPECT_EQ(GridFontSize(Grid()), s.font);
        EXPECT_EQ(Grid().DefaultColWidth(), s.width);
        EXPECT_EQ(Grid().DefaultRowHeight(), s.height);
        const bool changed = fontBefore != s.font;
        const TIniFile file(ini);
        EXPECT_EQ(file.ReadInteger("StammBaumForm", "GridDefaultFontSize", -1), changed ? s.font : -1);
        EXPECT_EQ(file.ReadInteger("StammBaumForm", "GridDefaultColWidth", -1), changed ? s.width : -1);
        EXPECT_EQ(file.ReadInteger("StammBaumForm", "GridDefaultRowHeight", -1), changed ? s.height : -1);
    }
    // Without a tab nothing happens.
    model.ActiveTab = -1;
    model.btnTopZoomInClick();
    model.ButtonDClick();
    model.ButtonAClick(false);
}

} // namespace
} // namespace tavlo::testing
