// Marking, pruning, counting and the removal of persons shown twice, on the
// window model over fixture trees and in the family-tree window itself.
#include "views/tree/tests/tree_test_support.h"

#include "core/core_settings.h"
#include "core/random.h"
#include "core/ui/bit_btn.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/tree_view.h"
#include "kernel/tests/family_tree_test_trees.h"
#include "services/tests/dialog_test_support.h"
#include "views/lineage/generation_dialogs.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/stamm_baum_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

using tavlo::test::BuildTree;

// Hans and Anna (family 13) with Karl, Maria and Lotte; Karl and Eva
// (family 14) with Paul; Otto and Maria (family 15) with Rita; Fritz and
// Gisela (family 16) with Udo, no kin of the others.
const char* const LineSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Maria /Meier/\n1 SEX F\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 FAMC @F2@\n"
    "0 @I7@ INDI\n1 NAME Otto /Roth/\n1 SEX M\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Rita /Roth/\n1 SEX F\n1 FAMC @F3@\n"
    "0 @I9@ INDI\n1 NAME Fritz /Vogt/\n1 SEX M\n1 FAMS @F4@\n"
    "0 @I10@ INDI\n1 NAME Gisela /Kern/\n1 SEX F\n1 FAMS @F4@\n"
    "0 @I11@ INDI\n1 NAME Udo /Vogt/\n1 SEX M\n1 FAMC @F4@\n"
    "0 @I12@ INDI\n1 NAME Lotte /Meier/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 CHIL @I12@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I5@\n1 CHIL @I6@\n"
    "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I4@\n1 CHIL @I8@\n"
    "0 @F4@ FAM\n1 HUSB @I9@\n1 WIFE @I10@\n1 CHIL @I11@\n"
    "0 TRLR\n";
// The imported LineSpace is expected to keep the numbers of its @In@ records as person IDs, so
// Paul is 6 and Rita is 8; the window tests also pass 7 for Otto and 12 for Lotte directly.
constexpr int32_t Paul = 6, Rita = 8;
// Families take the IDs after the twelve persons, so F1 becomes 13 and F4 becomes 16; the line
// test also expects 14 for F2 and 15 for F3.
constexpr int32_t MeierAdler = 13, VogtKern = 16;

// The texts of the tree in tree order, indented by two blanks per level.
std::vector<std::string> Texts(const TTreeNodes& tree)
{
    std::vector<std::string> out;
    // GetNext walks every root and subtree depth first, so two trees give equal vectors only when
    // their texts, order and levels all agree; the differential test compares trees this way.
    for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext())
        out.push_back(std::string(static_cast<std::size_t>(2 * n->Level()), ' ') + n->Text());
    return out;
}

// Lists the texts of nodes with image index 1, the mark the model sets; MarkAll(-1) sets -1, and
// any value other than 1 counts as unmarked here.
std::vector<std::string> Marked(const TTreeNodes& tree)
{
    std::vector<std::string> out;
    for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext())
        if (n->ImageIndex() == 1)
            out.push_back(n->Text());
    return out;
}

// occurrence counts down on each text match, so Find(tree, "Anna", 2) returns the second Anna in
// walk order; it returns nullptr when there are fewer matches than asked for.
TTreeNode* Find(const TTreeNodes& tree, const std::string& text, int32_t occurrence = 1)
{
    for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == text && --occurrence == 0)
            return n;
    return nullptr;
}

class TreeMarksTest : public TTreeModelTest {
protected:
    // Each line is a node indented by two blanks per level; the numbers after the bar fill its
    // record, and a line without a bar gets no record.
    TTreeTab& Tab(const std::vector<std::string>& lines, TTreeViewKind kind = TTreeViewKind::Descendants,
                  bool layout = true)
    {
        auto tab = std::make_unique<TTreeTab>();
        BuildTree(tab->Tree, lines);
        model.Tabs.push_back(std::move(tab));
        // The new tab becomes the active one, and every model command below works on that tab.
        model.ActiveTab = static_cast<int32_t>(model.Tabs.size()) - 1;
        // At most one view flag is set; TTreeViewKind::None leaves all three false, which the
        // KillChildless round of the differential test relies on.
        model.Descendants = kind == TTreeViewKind::Descendants;
        model.Ancestors = kind == TTreeViewKind::Ancestors;
        model.Clan = kind == TTreeViewKind::Clan;
        // The differential test passes false and so skips ButtonAClick; it compares only trees,
        // never the grid.
        if (layout)
            model.ButtonAClick(false);
        // The tab lives in a unique_ptr, so this reference stays valid when later Tab calls grow
        // model.Tabs; ShortBranchesGoFromTheirLeavesUpwards holds two such references at once.
        return *model.Tabs.back();
    }
    // The marks of the grid cells whose text (line breaks as " / ") is text.
    std::vector<int32_t> CellMarks(const std::string& text)
    {
        std::vector<int32_t> marks;
        const TStringGrid& grid = *model.ActiveTabPtr()->Grid;
        // Scans column by column, so a text shown in two cells gives two marks in that order and
        // an absent text gives none; each matching cell must hold a record, because Rec() is read
        // without a check.
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            for (int32_t r = 0; r < grid.RowCount(); ++r)
                if (grid.Cells(c, r) == text)
                    marks.push_back(grid.Objects(c, r).Rec()->NodeMark);
        return marks;
    }
};

// Root, two families, each with a child.
const std::vector<std::string> SmallTree = {
    "Root | 0 0 10", "  F1 | 2 1 11", "    K1 | 0 3 0", "    K2 | 0 4 0", "  F2 | 6 5 12", "    K3 | 0 7 0",
};

TEST_F(TreeMarksTest, MarkingAnEntryWithItsAncestorsThenDroppingTheRestLeavesThePath)
{
    TTreeTab& tab = Tab(SmallTree);
    tab.Tree.SetSelected(Find(tab.Tree, "K2"));
    // With false, a descendant view marks the selected node and the nodes above it: Root, F1 and
    // K2, but not the sibling K1.
    model.MarkSelected(false, 1);
    EXPECT_EQ(Marked(tab.Tree), (std::vector<std::string>{"Root", "F1", "K2"}));
    EXPECT_EQ(CellMarks("K2"), std::vector<int32_t>{1});
    EXPECT_EQ(CellMarks("K1"), std::vector<int32_t>{-1});
    // The count is of top-level deletions, not of nodes: K1 is one and F2 is one, and its child K3
    // goes with it, so 2.
    EXPECT_EQ(model.DeleteNodesWithMark(-1), 2); // K1, and F2 with K3
    // The grid is rebuilt from the pruned tree: three generations in one line give 3 rows and 1
    // column.
    model.RebuildAfterRemoval(false);
    EXPECT_EQ(Texts(tab.Tree), (std::vector<std::string>{"Root", "  F1", "    K2"}));
    EXPECT_EQ(tab.Grid->RowCount(), 3);
    EXPECT_EQ(tab.Grid->ColCount(), 1);

    // The marked ones go the same way.
    model.MarkAll(-1);
    tab.Tree.SetSelected(Find(tab.Tree, "F1"));
    // With true, the marking goes to F1 and its subtree only, so Root stays unmarked and survives
    // the deletion of the marked nodes.
    model.MarkSelected(true, 1);
    EXPECT_EQ(Marked(tab.Tree), (std::vector<std::string>{"F1", "K2"}));
    model.DeleteNodesWithMark(1);
    EXPECT_EQ(Texts(tab.Tree), std::vector<std::string>{"Root"});
}

TEST_F(TreeMarksTest, InvertAndMarkAllReachEveryNodeAndCell)
{
    TTreeTab& tab = Tab(SmallTree);
    // Inverting from the all-unmarked start flips all six nodes and, with them, each grid cell's
    // mark; the second call flips them all back.
    model.InvertMarks();
    EXPECT_EQ(Marked(tab.Tree).size(), 6U);
    for (const char* text : {"Root", "K1", "K3"})
        EXPECT_EQ(CellMarks(text), std::vector<int32_t>{1}) << text;
    model.InvertMarks();
    EXPECT_TRUE(Marked(tab.Tree).empty());
    model.MarkAll(1);
    EXPECT_EQ(Marked(tab.Tree).size(), 6U);
    model.MarkAll(-1);
    EXPECT_TRUE(Marked(tab.Tree).empty());
    EXPECT_EQ(CellMarks("F2"), std::vector<int32_t>{-1});
}

TEST_F(TreeMarksTest, APersonShownTwiceIsMarkedInBothNodesAndCellsWithDescendants)
{
    TTreeTab& tab = Tab({"Root | 0 0 10", "  Anna | 5 0 0", "    Kind | 0 8 0", "  Otto | 0 6 0", "    Anna | 5 0 0",
                         "      Kind | 0 8 0", "  Ida | 7 0 0"});
    tab.Tree.SetSelected(Find(tab.Tree, "Anna", 2));
    // The marking follows the record, not the node: both Anna nodes and both Kind nodes below them
    // take the mark, in the tree and in the grid, while Otto stays -1.
    model.MarkSelected(true, 1);
    EXPECT_EQ(Marked(tab.Tree), (std::vector<std::string>{"Anna", "Kind", "Anna", "Kind"}));
    EXPECT_EQ(CellMarks("Anna"), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(CellMarks("Kind"), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(CellMarks("Otto"), std::vector<int32_t>{-1});
}

TEST_F(TreeMarksTest, TheAncestorViewSwapsTheDirections)
{
    // A person with parents and grandparents, as the ancestor builder lays
    // them out: each node's children are its parents.
    const std::vector<std::string> tree = {"Start | 0 1 0", "  Vater | 0 2 0", "    Opa | 0 4 0", "    Oma | 5 0 0",
                                           "  Mutter | 3 0 0", "    Opa2 | 0 6 0"};
    // In this layout a node's children are its parents, so the meaning of the menu's two
    // directions is turned around.
    TTreeTab& tab = Tab(tree, TTreeViewKind::Ancestors);
    tab.Tree.SetSelected(Find(tab.Tree, "Opa"));
    // Genealogical descendants: the line down to the start person, with the
    // other parent at each step.
    model.MarkSelected(true, 1);
    // Opa2 stays unmarked: it is a parent of Mutter and lies off the line from Opa down to Start.
    EXPECT_EQ(Marked(tab.Tree), (std::vector<std::string>{"Start", "Vater", "Opa", "Oma", "Mutter"}));
    model.MarkAll(-1);
    // Genealogical ancestors: the tree below the node.
    tab.Tree.SetSelected(Find(tab.Tree, "Mutter"));
    model.MarkSelected(false, 1);
    EXPECT_EQ(Marked(tab.Tree), (std::vector<std::string>{"Mutter", "Opa2"}));
    // Unmarking with -1 from the same node clears exactly the set the marking made, so nothing is
    // left marked.
    model.MarkSelected(false, -1);
    EXPECT_TRUE(Marked(tab.Tree).empty());

    // Without a selected node, or without a view kind, nothing happens.
    tab.Tree.SetSelected(nullptr);
    model.MarkSelected(true, 1);
    EXPECT_TRUE(Marked(tab.Tree).empty());
    tab.Tree.SetSelected(Find(tab.Tree, "Start"));
    // With no view flag set, MarkSelected has no direction to follow and leaves every mark as it
    // is.
    model.Ancestors = false;
    model.MarkSelected(true, 1);
    EXPECT_TRUE(Marked(tab.Tree).empty());
}

TEST_F(TreeMarksTest, RemovingTheLastNodeLeavesOneEmptyCell)
{
    TTreeTab& tab = Tab({"Allein | 0 1 0"});
    tab.Tree.SetSelected(tab.Tree.GetFirstNode());
    // DeleteSelectedNode reports whether it removed a node: true here, and false below once the
    // tree is empty and nothing is selected.
    EXPECT_TRUE(model.DeleteSelectedNode());
    // An empty tree still gets a 1 by 1 grid with an empty text, not a grid with no cells.
    model.RebuildAfterRemoval(true);
    EXPECT_EQ(tab.Tree.Count(), 0);
    EXPECT_EQ(tab.Grid->ColCount(), 1);
    EXPECT_EQ(tab.Grid->RowCount(), 1);
    EXPECT_EQ(tab.Grid->Cells(0, 0), "");
    EXPECT_FALSE(model.DeleteSelectedNode());
    // On an empty tree, deleting by mark finds nothing and returns 0.
    EXPECT_EQ(model.DeleteNodesWithMark(-1), 0);
}

TEST_F(TreeMarksTest, ShortBranchesGoFromTheirLeavesUpwards)
{
    // Five generations in the grid; branches end at levels 1, 2, 3 and 4.
    TTreeTab& tab = Tab({"R | 0 1 0", "  A | 0 2 0", "    A1 | 0 3 0", "      A2 | 0 4 0", "        A3 | 0 5 0",
                         "      B2 | 0 6 0", "        B3x | 0 7 0", "    C1 | 0 8 0", "      C2 | 0 9 0", "  D | 0 10 0",
                         "  E | 0 11 0", "    E1 | 0 12 0", "      E2 | 0 13 0", "        E3 | 0 14 0",
                         "          E4 | 0 15 0"});
    model.ButtonDClick(); // any orientation: the command turns to 0 first
    ASSERT_EQ(tab.Grid->ColCount() > 0, true);
    // As the literal loop below shows, KillChildless(n) removes leaves whose level is below
    // max(deepest + 1, 2) - n, starting again after each removal, so a parent that is left
    // childless goes in the same call.
    EXPECT_TRUE(model.KillChildless(1));
    // Only the branches that reach the last row (level 4) stay.
    EXPECT_EQ(Texts(tab.Tree), (std::vector<std::string>{"R", "  E", "    E1", "      E2", "        E3",
                                                         "          E4"}));
    // After the command the tab is at orientation 1, whichever orientation ButtonDClick left it in
    // before.
    EXPECT_EQ(tab.Orientation, 1);
    // The progress stub records each caption it is given; the last one is the caption of this
    // command.
    EXPECT_EQ(progress.actions.back(), "Lösche Vorfahren ohne Kinder ...");

    // With two generations kept, the leaves of the last two rows stay.
    TTreeTab& second = Tab({"R | 0 1 0", "  A | 0 2 0", "    A1 | 0 3 0", "  B | 0 4 0", "    B1 | 0 5 0",
                            "      B2 | 0 6 0", "  C | 0 7 0"});
    // The deepest level here is 3 (B2), so the limit is max(4, 2) - 2 = 2: only C, a leaf at level
    // 1, goes, while A1 and B2 stay at level 2 or below.
    model.KillChildless(2);
    EXPECT_EQ(Texts(second.Tree),
              (std::vector<std::string>{"R", "  A", "    A1", "  B", "    B1", "      B2"}));
}

TEST_F(TreeMarksTest, InformationCountsPersonsInEachOrientation)
{
    // Fueller holds 1073741900 in all three fields, the filler case the existing count comment
    // refers to.
    Tab({"R | 0 1 0", "  F | 2 3 10", "    K | 0 4 0", "    Unbekannt | 5 5 0",
         "  Fueller | 1073741900 1073741900 1073741900", "  K wieder | 0 4 0"});
    // 1 + 2 + 1 + 1 (one person in both fields) + 0 (filler) + 1 (shown twice).
    EXPECT_EQ(model.CountShownPersons(), 6);
    // The number of generations stays 3 (levels 0 to 2) in every turn; the column figure is read
    // from ColCount on even turns and from RowCount on odd ones, because each ButtonDClick swaps
    // the grid's axes.
    for (int32_t turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        const TStringGrid& grid = *model.ActiveTabPtr()->Grid;
        const int32_t across = turn % 2 == 0 ? grid.ColCount() : grid.RowCount();
        EXPECT_EQ(model.InformationText(),
                  "6 Personen in 3 Generationen und " + std::to_string(across) + " Spalten");
        model.ButtonDClick();
    }
    // With the profiler setting on, the text gains the selected node's record: for F's "2 3 10" it
    // shows MPersID 3, FPersID 2 and FamID 10.
    CoreSettings().ProfilerActive = true;
    model.ActiveTabPtr()->Tree.SetSelected(Find(model.ActiveTabPtr()->Tree, "F"));
    const std::string text = model.InformationText();
    // CoreSettings is global and outlives this test, so the flag is reset before the assertion can
    // stop the test.
    CoreSettings().ProfilerActive = false;
    EXPECT_NE(text.find("Spalten\r\n\r\nEr selber; MPersID: 3 FPersID: 2, FamID : 10"), std::string::npos) << text;
}

TEST_F(TreeMarksTest, InformationReadsTheFirstFamilyFromTheDataSpace)
{
    Use(LineSpace);
    // The last argument is the orientation, as Open passes it; the tree is built from family 13 of
    // the imported space.
    model.BuildTreeList({MeierAdler}, 1, true, false, false, "", 0, 0, 0);
    // Hans and Anna, Karl and Eva, Paul, Otto and Maria, Rita, Lotte.
    EXPECT_EQ(model.CountShownPersons(), 9);
    EXPECT_EQ(model.InformationText().rfind("9 Personen in 3 Generationen", 0), 0U) << model.InformationText();
}

TEST_F(TreeMarksTest, MaleAndFemaleLines)
{
    Use(LineSpace);
    model.BuildTreeList({MeierAdler}, 1, true, false, false, "", 0, 0, 1);
    TTreeNodes& tree = model.ActiveTabPtr()->Tree;
    const std::string root = tree.GetFirstNode()->Text();
    // A family node reports its FamID; a single person has one partner field set and the other
    // zero, so the sum of the two is that person's ID.
    const auto marked = [&] {
        std::vector<int32_t> ids;
        for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext())
            if (n->ImageIndex() == 1)
                ids.push_back(n->Data()->FamID != 0 ? n->Data()->FamID
                                                     : n->Data()->FirstPartnerID + n->Data()->SecondPartnerID);
        return ids;
    };
    tree.SetSelected(tree.GetFirstNode());
    // The male line from the root follows sons: Karl's family 14 and then his son Paul; Maria's
    // family 15 and Lotte stay unmarked.
    model.MarkLine(1);
    EXPECT_EQ(marked(), (std::vector<int32_t>{MeierAdler, 14, Paul}));
    model.MarkAll(-1);
    model.MarkLine(-1);
    // A daughter without family of her own is a leaf of the female line.
    EXPECT_EQ(marked(), (std::vector<int32_t>{MeierAdler, 15, Rita, 12}));
}

// ---- the Part's restarting loops, literally, for the differential tests -------------

void LiteralDeleteWithMark(TTreeNodes& tree, int32_t mark)
{
    // Starts again from the first node after every deletion, because Delete frees n and its
    // GetNext cannot be used; deleting a node also takes its subtree, so marked nodes below it go
    // too.
    for (bool again = true; again;) {
        again = false;
        for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext())
            if (n->ImageIndex() == mark) {
                tree.Delete(n);
                again = true;
                break;
            }
    }
}

// Starts again from the first node after each deletion, so a parent that has just become a leaf is
// tested again against the level limit.
void LiteralKillChildless(TTreeNodes& tree, int32_t limit)
{
    TTreeNode* n = tree.GetFirstNode();
    while (n) {
        if (!n->HasChildren() && n->Level() < limit) {
            tree.Delete(n);
            n = tree.GetFirstNode();
        } else {
            n = n->GetNext();
        }
    }
}

// Nodes without a record are never doubles; only the two partner IDs are compared, so "Paar" and
// "Paar spaeter" with FamIDs 10 and 11 count as one person shown twice.
bool Doubles(const TTreeNode* a, const TTreeNode* b)
{
    return a->Data() && b->Data() && a->Data()->SecondPartnerID == b->Data()->SecondPartnerID &&
           a->Data()->FirstPartnerID == b->Data()->FirstPartnerID;
}

// True as soon as any node matches a node that follows it in walk order.
bool LiteralSeek(const TTreeNodes& tree)
{
    for (TTreeNode* a = tree.GetFirstNode(); a; a = a->GetNext())
        for (TTreeNode* b = a->GetNext(); b; b = b->GetNext())
            if (Doubles(a, b))
                return true;
    return false;
}

// One pass of the removal: a is the outer cursor, and c is the last node kept after a, so that b
// always resumes from a node that still exists.
int32_t LiteralDoubleRun(TTreeNodes& tree)
{
    int32_t deleted = 0;
    TTreeNode* a = tree.GetFirstNode();
    while (a) {
        TTreeNode* c = a;
        TTreeNode* b = c->GetNext();
        while (b) {
            if (!Doubles(a, b)) {
                c = b;
            } else {
                const bool ac = a->HasChildren();
                const bool bc = b->HasChildren();
                const int32_t la = a->Level();
                const int32_t lb = b->Level();
                int action = 0; // 0 keep, 1 delete B, 2 delete A
                // At equal levels the later node goes if it is childless, otherwise the earlier
                // one; when the levels differ, the node nearer the root goes first if it is
                // childless, and both stay when both have children.
                if (la == lb)
                    action = !bc ? 1 : (!ac ? 2 : 0);
                else if (la < lb)
                    action = !ac ? 2 : (!bc ? 1 : 0);
                else
                    action = !bc ? 1 : (!ac ? 2 : 0);
                // Action 1 is chosen only when b is childless, and action 2 only when a is, so
                // each Delete removes a single leaf, never a subtree.
                if (action == 1) {
                    tree.Delete(b);
                    ++deleted;
                } else if (action == 2) {
                    tree.Delete(a);
                    ++deleted;
                    // a was the outer cursor, so the pass starts again at the tree's first node
                    // and rescans from there.
                    a = tree.GetFirstNode();
                    c = a;
                    if (!a)
                        return deleted;
                } else {
                    c = b;
                }
            }
            b = c->GetNext();
        }
        a = a->GetNext();
    }
    return deleted;
}

void LiteralRemoveDoubles(TTreeNodes& tree)
{
    // Runs pass after pass while a pass deletes something and doubles remain: a parent left
    // childless by one pass can become the deletable double in the next; a pass that deletes
    // nothing ends the loop, even with doubles left.
    while (LiteralDoubleRun(tree) > 0 && LiteralSeek(tree)) {
    }
}

// A random tree of about count nodes, records drawn from a small pool so
// that doubles are common; some nodes without a record; random marks.
std::vector<std::string> RandomTree(std::mt19937& rng, int32_t count, int32_t pool)
{
    std::vector<std::string> lines;
    int32_t level = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Each node is one level deeper than the previous one with chance 1/3; otherwise it
            // goes up 0 to 2 levels, floored at 0. It is never more than one level deeper, so the
            // lines always form a valid tree.
            const int32_t step = static_cast<int32_t>(rng() % 3);
            level = step == 0 ? level + 1 : std::max(0, level - static_cast<int32_t>(rng() % 3));
            level = std::min(level, 12);
        }
        if (i == 0)
            level = 0;
        std::string line(static_cast<std::size_t>(2 * level), ' ');
        line += "N" + std::to_string(i);
        // About one node in ten gets no record; the rest share records drawn from pool values, so
        // an equal p makes equal partner IDs, a double, while FamID i stays unique and plays no
        // part in Doubles.
        if (rng() % 10 != 0) {
            const int32_t p = static_cast<int32_t>(rng() % static_cast<uint32_t>(pool));
            line += " | " + std::to_string(p % 3) + " " + std::to_string(p) + " " + std::to_string(i);
        }
        lines.push_back(line);
    }
    return lines;
}

void RandomMarks(std::mt19937& rng, TTreeNodes& tree)
{
    // One draw per node in walk order, so two trees of the same shape fed generators with the same
    // seed receive identical marks.
    for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext())
        n->SetImageIndex(rng() % 2 == 0 ? 1 : -1);
}

TEST_F(TreeMarksTest, SingleWalksGiveTheTreesOfTheRestartingLoops)
{
    // The fixed seed makes every round reproducible; SCOPED_TRACE names the round that failed.
    std::mt19937 rng(88);
    for (int32_t round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // One after the other: the order of a call's arguments differs between
        // compilers, and so would the trees.
        const auto count = 5 + static_cast<int32_t>(rng() % 60);
        const auto pool = 3 + static_cast<int32_t>(rng() % 25);
        const auto lines = RandomTree(rng, count, pool);
        // The marks get their own seed, so the model's tree and the literal tree can each draw the
        // same sequence.
        const uint32_t seed = rng();
        {
            // Removal of marked and unmarked nodes.
            std::mt19937 marks(seed);
            TTreeTab& tab = Tab(lines, TTreeViewKind::Descendants, false);
            TTreeNodes literal;
            BuildTree(literal, lines);
            RandomMarks(marks, tab.Tree);
            std::mt19937 same(seed);
            RandomMarks(same, literal);
            // Rounds alternate between deleting the marked nodes and deleting the unmarked ones.
            const int32_t mark = round % 2 == 0 ? 1 : -1;
            model.DeleteNodesWithMark(mark);
            LiteralDeleteWithMark(literal, mark);
            ASSERT_EQ(Texts(tab.Tree), Texts(literal));
        }
        {
            // Short branches; without a view kind the turns store no
            // orientation, so no settings file is written every round.
            TTreeTab& tab = Tab(lines, TTreeViewKind::None);
            TTreeNodes literal;
            BuildTree(literal, lines);
            // Keeps 1 to 3 generations.
            const int32_t n = 1 + static_cast<int32_t>(rng() % 3);
            model.KillChildless(n);
            // The command turns to 0 first: the rows are the generations, and
            // never fewer than two (roots alone still get their own row and
            // one for the children they lack).
            int32_t deepest = 0;
            for (TTreeNode* x = literal.GetFirstNode(); x; x = x->GetNext())
                deepest = std::max(deepest, x->Level());
            // The deepest level is taken before any pruning. For a deepest level of 4 and n = 2
            // the limit is 3, so leaves at levels 0 to 2 are removed, again and again; a lone root
            // (deepest 0) with n = 1 gets limit 1 and is itself removed.
            LiteralKillChildless(literal, std::max(deepest + 1, 2) - n);
            ASSERT_EQ(Texts(tab.Tree), Texts(literal));
        }
        {
            // Doubles.
            TTreeTab& tab = Tab(lines, TTreeViewKind::Descendants, false);
            TTreeNodes literal;
            BuildTree(literal, lines);
            // The search must agree with the literal one both before and after the removal.
            ASSERT_EQ(model.SeekDoublePersons(), LiteralSeek(literal));
            const TTreeWindowModel::TDoubleRemoval removal = model.RemoveDoublePersons();
            LiteralRemoveDoubles(literal);
            // With no cancel request from the progress stub, the removal runs to its end.
            ASSERT_TRUE(removal.Completed);
            ASSERT_EQ(Texts(tab.Tree), Texts(literal));
            ASSERT_EQ(model.SeekDoublePersons(), LiteralSeek(literal));
        }
        // Clears the tabs each round, so they do not pile up over 300 rounds.
        model.ClearTabs();
    }
}

TEST_F(TreeMarksTest, DoublePersonsRules)
{
    struct Case {
        const char* name;
        std::vector<std::string> tree;
        std::vector<std::string> after;
        bool doublesLeft;
    };
    const std::vector<Case> cases = {
        {"of two childless leaves at one level the later goes",
         {"R | 0 1 0", "  Paar | 2 3 10", "  Paar spaeter | 2 3 11"},
         {"R", "  Paar"},
         false},
        {"of levels 5 and 3 the level-3 leaf goes",
         {"R | 0 1 0", "  a | 0 2 0", "    b | 0 3 0", "      X3 | 0 9 0", "  c | 0 4 0", "    d | 0 5 0",
          "      e | 0 6 0", "        f | 0 7 0", "          X5 | 0 9 0"},
         {"R", "  a", "    b", "  c", "    d", "      e", "        f", "          X5"},
         false},
        {"doubles with children both stay",
         {"R | 0 1 0", "  P | 0 5 0", "    K1 | 0 6 0", "  P2 | 0 5 0", "    K2 | 0 7 0"},
         {"R", "  P", "    K1", "  P2", "    K2"},
         true},
        {"nodes without a record are never doubles",
         {"R | 0 1 0", "  ohne", "  ohne", "  mit | 0 4 0"},
         {"R", "  ohne", "  ohne", "  mit"},
         false},
        {"a parent made childless goes in the same command",
         {"R | 0 1 0", "  P | 0 5 0", "    K | 0 7 0", "  P2 | 0 5 0", "    K2 | 0 7 0"},
         {"R", "  P", "    K"},
         false},
        {"a leaf goes before a double with children, whichever comes first",
         {"R | 0 1 0", "  Blatt | 0 5 0", "  Ast | 0 5 0", "    Kind | 0 8 0"},
         {"R", "  Ast", "    Kind"},
         false},
    };
    // Each case adds a tab that becomes the active one, and the model works on that tab only, so
    // the earlier cases' tabs do not affect it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeTab& tab = Tab(c.tree);
        const TTreeWindowModel::TDoubleRemoval removal = model.RemoveDoublePersons();
        EXPECT_TRUE(removal.Completed);
        EXPECT_EQ(Texts(tab.Tree), c.after);
        EXPECT_EQ(model.SeekDoublePersons(), c.doublesLeft);
    }
    // Both captions must have reached the progress stub at some point during the cases.
    EXPECT_NE(std::find(progress.actions.begin(), progress.actions.end(), "Lösche doppelte Personen..."),
              progress.actions.end());
    EXPECT_NE(std::find(progress.actions.begin(), progress.actions.end(), "Suche doppelte Personen..."),
              progress.actions.end());
}

// ---- in the window ---------------------------------------------------------------------------

class TreeMarksWindowTest : public TTreeModelTest {
protected:
    void SetUp() override
    {
        TTreeModelTest::SetUp();
        // Every window test builds from the same imported LineSpace.
        Use(LineSpace);
    }
    void TearDown() override
    {
        // QPointer turns to null when a window has already been destroyed, and deleting null does
        // nothing, so each window is freed at most once.
        for (QPointer<TfrmStammBaumForm>& w : windows)
            delete w.data();
        delete frmGetOneGenerationForm.data();
        // Lets queued events run before the base class tears down what the windows used.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        TTreeModelTest::TearDown();
    }
    TfrmStammBaumForm* Open(const TIntArray& families = {MeierAdler}, int32_t orientation = 1)
    {
        auto* form = new TfrmNachkommenBaumForm;
        form->FormCreate(form);
        // Progress is set before the tree is built, so the build's captions and any cancel request
        // already go through the test stub.
        form->Model().Progress = &progress;
        windows.push_back(form);
        form->BuildTreeList(families, 1, true, false, false, "", 0, 0, orientation);
        return form;
    }
    static TTreeNodes& Tree(TfrmStammBaumForm* form) { return form->Model().ActiveTabPtr()->Tree; }
    // Returns the first node in walk order that has the person in either partner field; for a
    // person in a couple this is the family node, and nodes without a record are skipped.
    static TTreeNode* NodeOf(TfrmStammBaumForm* form, int32_t persId)
    {
        for (TTreeNode* n = Tree(form).GetFirstNode(); n; n = n->GetNext())
            if (n->Data() && (n->Data()->FirstPartnerID == persId || n->Data()->SecondPartnerID == persId))
                return n;
        return nullptr;
    }
    std::vector<QPointer<TfrmStammBaumForm>> windows;
};

TEST_F(TreeMarksWindowTest, ThePopupMenuInItsOrder)
{
    TfrmStammBaumForm* form = Open();
    std::vector<std::string> items;
    for (QAction* a : form->menStringGridTreeView->actions())
        items.push_back(a->isSeparator() ? "-" : a->objectName().toStdString() + "=" + a->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{
                         "mnuSelAll=Alle markieren", "mnuReSelAll=Alle demarkieren",
                         "mnuChangeSelection=Markierung umkehren", "-",
                         "mnuSelectChilds=Gewählter und alle Nachkommen markieren",
                         "mnuSelectAnchestors=Gewählter und alle Vorfahren markieren",
                         "mnuDeSelectChilds=Gewählter und alle Nachkommen demarkieren",
                         "mnuDeSelectAnchestors=Gewählter und alle Vorfahren demarkieren", "-",
                         "mnuSelektChildAnchestor=Gewählter mit allen Vor- und Nachkommen markieren",
                         "mnuDeSelektChildAnchestor=Gewählter mit allen Vor- und Nachkommen demarkieren", "-",
                         "mnuExpand=Baumansicht links komplett aufklappen",
                         "mnuCollapse=Baumansicht links komplett zuklappen", "-",
                         "mnuDelete=Gewählter aus der Ansicht entfernen",
                         "mnuDeleteAllSelected=Alle markierten aus der Ansicht entfernen",
                         "mnuDeleteAllUnSelected=Alle nicht markierten aus der Ansicht entfernen",
                         "mnuKillChildless=Kinderlose Vorfahren aus der Ansicht entfernen", "-",
                         "mnuInformation=Informationen"}));
    EXPECT_EQ(form->mnuDelete->shortcut(), QKeySequence(Qt::Key_Delete));
    // Both views of the tab open it.
    EXPECT_EQ(form->ActiveTreeView()->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form->ActiveGridView()->contextMenuPolicy(), Qt::CustomContextMenu);

    // The combined item marks both ways, through the menu's own action.
    Tree(form).SetSelected(NodeOf(form, 7)); // Otto and Maria
    form->mnuSelektChildAnchestor->trigger();
    // Otto and Maria's family has the root above it and Rita below it, so three nodes are marked.
    EXPECT_EQ(Marked(Tree(form)).size(), 3U); // the root, the family, Rita
    form->mnuInformation->trigger();
    ASSERT_FALSE(shown.empty());
    // The Information text reaches the test through the shown list of the dialog stub.
    EXPECT_EQ(shown.back().rfind("9 Personen in 3 Generationen und ", 0), 0U) << shown.back();
}

TEST_F(TreeMarksWindowTest, DelRemovesTheSelectedNodeWhereTheFocusIs)
{
    TfrmStammBaumForm* form = Open();
    form->show();
    form->activateWindow();
    // The key click and the focus check below both need the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "tree" : "grid");
        QWidget* view = pass == 0 ? static_cast<QWidget*>(form->ActiveTreeView())
                                  : static_cast<QWidget*>(form->ActiveGridView());
        TTreeNode* node = NodeOf(form, pass == 0 ? 12 : Rita); // Lotte, then Rita
        ASSERT_NE(node, nullptr);
        Tree(form).SetSelected(node);
        // TreeViewChange brings the grid's selection in line with the tree, so that Del in the
        // grid acts on the same node.
        form->Model().TreeViewChange(node);
        view->setFocus();
        QCoreApplication::processEvents();
        const int32_t before = Tree(form).Count();
        QTest::keyClick(view, Qt::Key_Delete);
        QCoreApplication::processEvents();
        // Lotte and Rita are leaves, so deleting either one removes exactly one node.
        EXPECT_EQ(Tree(form).Count(), before - 1);
        EXPECT_EQ(NodeOf(form, pass == 0 ? 12 : Rita), nullptr);
        EXPECT_TRUE(view->hasFocus());
        EXPECT_EQ(form->Model().ActiveTabPtr()->Orientation, 1);
    }
}

TEST_F(TreeMarksWindowTest, LineButtonsMarkAndExplainWhileInteractive)
{
    TfrmStammBaumForm* form = Open();
    QWidget* page = form->pctClient->widget(0);
    auto* male = page->findChild<TBitBtn*>(QStringLiteral("btnDoStammListeMale"));
    auto* female = page->findChild<TBitBtn*>(QStringLiteral("btnDoStammListeFeMale"));
    ASSERT_TRUE(male && female);
    EXPECT_TRUE(male->isEnabled());
    // The line is followed from the selected node, here the root family.
    Tree(form).SetSelected(Tree(form).GetFirstNode());
    shown.clear();
    male->click();
    // The male line: family 13, family 14 and Paul.
    EXPECT_EQ(Marked(Tree(form)).size(), 3U);
    EXPECT_TRUE(NodeOf(form, Paul)->ImageIndex() == 1);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0], "Die Personen der Stammliste wurden markiert. Bitte prüfen Sie die Darstellung und wählen dann "
                        "aus dem Kontextmenü \"Alle nicht markierten aus der Ansicht entfernen\", um die Ansicht "
                        "endgültig zu machen.\r\n\r\nBitte beachten Sie auch die Nachkommenlisten (gelb/rote "
                        "Schaltfläche auf der linken Seite), die nun perfekte Stammlisten sind.");
    // The report assistant clears the flag: no message then.
    form->SetInteractive(false);
    female->click();
    EXPECT_TRUE(NodeOf(form, Rita)->ImageIndex() == 1);
    EXPECT_EQ(shown.size(), 1U);
    // Nothing clears the marks between the two buttons, so the male line's three nodes and the
    // female line's 15, Rita and Lotte add up to six nodes.
    form->mnuDeleteAllUnSelectedClick(form->mnuDeleteAllUnSelected);
    EXPECT_EQ(Tree(form).Count(), 6); // root, both families, Paul, Rita, Lotte
}

TEST_F(TreeMarksWindowTest, ShortBranchesThroughTheDialog)
{
    // The menu command uses this global dialog, which TearDown deletes.
    frmGetOneGenerationForm = new TfrmGetOneGenerationForm;
    TfrmStammBaumForm* form = Open();
    const std::vector<std::string> before = Texts(Tree(form));
    // Cancel changes nothing.
    WhenModalShown([](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("btnClientBottomCancel"))->click(); });
    form->mnuKillChildless->trigger();
    EXPECT_EQ(Texts(Tree(form)), before);
    // One generation kept: Lotte (a childless child, above the last row) goes.
    WhenModalShown([](QDialog* d) {
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("cbxClientClientForward"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("1")));
        d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    form->mnuKillChildless->trigger();
    // The tree had six nodes (13, 14, Paul, 15, Rita, Lotte); keeping one generation removes only
    // Lotte.
    EXPECT_EQ(Tree(form).Count(), 5);
    EXPECT_EQ(NodeOf(form, 12), nullptr);
    EXPECT_EQ(form->Model().ActiveTabPtr()->Orientation, 1);
}

TEST_F(TreeMarksWindowTest, CommonAncestorLeavesTheLinesToBothPersons)
{
    // Two families give two tabs.
    TfrmStammBaumForm* form = Open({MeierAdler, VogtKern});
    ASSERT_EQ(form->pctClient->count(), 2);
    form->MarkAncestorsOf(Paul, false);
    // After the second call, with true, only the Meier tab is left, holding the nodes on the lines
    // to Paul and Rita; Lotte is gone and no node or cell keeps a mark.
    form->MarkAncestorsOf(Rita, true);
    ASSERT_EQ(form->pctClient->count(), 1);
    ASSERT_EQ(form->Model().Tabs.size(), 1U);
    TTreeNodes& tree = Tree(form);
    EXPECT_EQ(tree.Count(), 5);
    EXPECT_EQ(NodeOf(form, 12), nullptr); // Lotte
    EXPECT_NE(NodeOf(form, Paul), nullptr);
    EXPECT_NE(NodeOf(form, Rita), nullptr);
    EXPECT_TRUE(Marked(tree).empty());
    const TStringGrid& grid = *form->Model().ActiveTabPtr()->Grid;
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            if (const TPersIDFamIDRec* rec = grid.Objects(c, r).Rec()) {
                EXPECT_EQ(rec->NodeMark, -1);
            }
    TIntArray fams;
    int32_t person = 0, maxAsc = 0, maxDes = 0, orientation = 0;
    QString name, file;
    bool d = false, a = false, c = false, mayBeSaved = true;
    QRect bounds;
    // Every value comes back through the out parameters; after this pruning the window reports
    // mayBeSaved as false and keeps orientation 1.
    form->GetFormPlacement(fams, person, name, d, a, c, file, maxAsc, maxDes, orientation, bounds, mayBeSaved);
    EXPECT_FALSE(mayBeSaved);
    EXPECT_EQ(orientation, 1);
}

TEST_F(TreeMarksWindowTest, DoublePersonsButtonRemovesAndReports)
{
    TfrmStammBaumForm* form = Open();
    QWidget* page = form->pctClient->widget(0);
    auto* button = page->findChild<TBitBtn*>(QStringLiteral("btnDoDelDoublePersons"));
    ASSERT_NE(button, nullptr);
    // No person twice in the built tree.
    EXPECT_FALSE(button->isEnabled());
    // Rita shown a second time, as a childless leaf below Paul.
    TTreeNode* paul = NodeOf(form, Paul);
    // A copy of Rita's record under Paul puts her at a deeper level than the node under family 15.
    Tree(form).AddChildObject(paul, "Rita Roth", *NodeOf(form, Rita)->Data());
    form->Model().RebuildAfterRemoval(false);
    // RebuildAfterRemoval renews the grid, and pctClientChange refreshes the state of the button
    // for the changed tab.
    form->pctClientChange();
    EXPECT_TRUE(button->isEnabled());
    form->ButtonDClick(nullptr); // orientation 2
    TTreeNode* selected = NodeOf(form, 7);
    Tree(form).SetSelected(selected);
    shown.clear();
    // The two Ritas are at different levels and the one nearer the root is childless, so that one
    // is deleted: family 15 loses its child.
    button->click();
    // The Rita nearer the root went; the one below Paul stays.
    EXPECT_EQ(Tree(form).Count(), 6);
    EXPECT_EQ(NodeOf(form, Paul)->Count(), 1);
    EXPECT_EQ(NodeOf(form, 7)->Count(), 0);
    EXPECT_EQ(form->Model().ActiveTabPtr()->Orientation, 2);
    // The command keeps the selection and orientation it found, and enables the client panel again
    // when it ends.
    EXPECT_EQ(Tree(form).Selected(), selected);
    EXPECT_TRUE(form->pnlClient->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0], "Alle doppelten Personen in der Ansicht wurden, soweit technisch möglich, gelöscht.\r\n"
                        "Bitte beachten Sie, dass nun bei der Erstellung von Stammbäumen in Schmuckansicht nicht "
                        "mehr alle Verwandtschaftsbeziehungen gezeichnet werden!");

    // Cancel: the "NO" report.
    Tree(form).AddChildObject(NodeOf(form, 7), "Rita Roth", *NodeOf(form, Rita)->Data());
    form->Model().RebuildAfterRemoval(false);
    form->pctClientChange();
    // The stub reports a cancel at once, so the removal stops early and the "Nicht alle" report is
    // shown.
    progress.cancelNow = [] { return true; };
    shown.clear();
    form->btnDoDelDoublePersonsClick(button);
    progress.cancelNow = nullptr;
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].rfind("Nicht alle doppelten Personen in der Ansicht wurden gelöscht.\r\nBitte beachten", 0), 0U);
}

TEST_F(TreeMarksWindowTest, KennedyLineToCaroline)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyMarks"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t patrick = 0;
    int32_t caroline = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (!binding.GetPersByID(person.Object, rec))
            continue;
        if (rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
            patrick = person.Object;
        if (rec.GivenNames.rfind("Caroline", 0) == 0 && rec.Surname == "KENNEDY")
            caroline = person.Object;
    }
    ASSERT_GT(patrick, 0);
    ASSERT_GT(caroline, 0);
    TStringObjectList fams;
    // Patrick must have exactly one family; its ID is the single family the window is built from.
    binding.GetFamIdsByPersId(patrick, fams, true, false, false);
    ASSERT_EQ(fams.Count(), 1);
    TfrmStammBaumForm* form = Open({MemberId(fams, 0)}, 1);
    TTreeNode* node = NodeOf(form, caroline);
    ASSERT_NE(node, nullptr);
    // Caroline's level is taken before pruning: the chain from the root to her has level + 1
    // nodes.
    const int32_t level = node->Level();
    Tree(form).SetSelected(node);
    form->resize(1280, 800);
    form->show();
    // In a descendant view, marking her ancestors marks the nodes from her up to the root.
    form->mnuSelectAnchestors->trigger();
    QCoreApplication::processEvents();
    const QString folder = QCoreApplication::applicationDirPath();
    // The pictures are only saved for viewing; the test checks just that saving worked.
    EXPECT_TRUE(form->grab().save(folder + "/tree_marks_kennedy_marked.png"));
    form->mnuDeleteAllUnSelected->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->grab().save(folder + "/tree_marks_kennedy_pruned.png"));
    // One node per generation from the root down to her.
    TTreeNodes& tree = Tree(form);
    EXPECT_EQ(tree.Count(), level + 1);
    EXPECT_EQ(tree.RootCount(), 1);
    TTreeNode* last = tree.GetFirstNode();
    // Every node on the chain has exactly one child, down to the leaf, which must be Caroline's
    // node.
    while (last->HasChildren()) {
        EXPECT_EQ(last->Count(), 1);
        last = last->GetFirstChild();
    }
    EXPECT_TRUE(last->Data()->FirstPartnerID == caroline || last->Data()->SecondPartnerID == caroline);
    // Turned once: the generations run across the columns, one row.
    EXPECT_EQ(form->Model().ActiveTabPtr()->Grid->RowCount(), 1);
}

} // namespace
} // namespace tavlo::testing
