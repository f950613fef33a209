#include "kernel/tree_node_marks.h"

#include "core/person_records.h"
#include "core/random.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/family_tree_layout.h"
#include "kernel/tests/family_tree_test_trees.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

namespace tavlo {
namespace {

using test::BuildTree;

// The families the fake binding knows: husband, wife, then the children.
std::map<int32_t, std::string> FamilyMembers;
int FamilyCalls = 0;

int32_t FakePersIdsByFamId(const char*, int32_t famId, char* buffer, int32_t size, int32_t wifeFirst)
{
    ++FamilyCalls;
    EXPECT_EQ(wifeFirst, 0);
    const auto it = FamilyMembers.find(famId);
    const std::string reply = it == FamilyMembers.end() ? "" : it->second;
    const std::size_t n = std::min<std::size_t>(reply.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, reply.data(), n);
    buffer[n] = '\0';
    if (reply.empty())
        return 0;
    return static_cast<int32_t>(std::count(reply.begin(), reply.end(), '\t') + 1);
}

// A tree with its grid laid out, and the binding answering with the
// families of FamilyMembers.
class TreeNodeMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        TTavloExports exports;
        exports.GDsSelect = [](const char*) -> int32_t { return 1; };
        exports.GGetPersIdsByFamId = &FakePersIdsByFamId;
        binding = std::make_unique<TTavloImport>(exports);
        bool readOnly = false;
        binding->DsSelect("Test", readOnly);
        TavloImport = binding.get();
        FamilyCalls = 0;
        // 10: Anton (1) and Alma (2) with Berta (3) and Clara (9); 11: Berta
        // and Bruno (4) with Xaver (5); 12: Clara and Conrad (8) with Xenia
        // (6); 13: Xaver and Xenia with Yvonne (7).
        FamilyMembers = {{10, "1\t2\t3\t9"}, {11, "4\t3\t5"}, {12, "8\t9\t6"}, {13, "5\t6\t7"}};
    }
    void TearDown() override
    {
        TavloImport = nullptr;
        SwitchParents = false;
    }

    // Xaver and Xenia descend from both daughters: their family and their
    // child are shown twice.
    void BuildCousinTree()
    {
        BuildTree(tree, {"Alma / Anton | 2 1 10", "  Berta / Bruno | 3 4 11", "    Xenia / Xaver | 6 5 13",
                         "      Yvonne | 7 7 0", "  Clara / Conrad | 9 8 12", "    Xenia / Xaver | 6 5 13",
                         "      Yvonne | 7 7 0"});
        Layout();
    }

    void Layout()
    {
        ASSERT_TRUE(LayoutFamilyTreeGrid(tree.GetFirstNode(), &grid, nullptr));
        // A cell without a record, and one with another kind of object.
        grid.SetColCount(grid.ColCount() + 2);
        grid.SetCell(grid.ColCount() - 2, 0, "Notiz");
        grid.SetObject(grid.ColCount() - 1, 0, TGridCellObject::Marker(-1));
    }

    TTreeNode* Node(const std::string& path) const
    {
        TTreeNode* node = tree.GetFirstNode();
        for (const char step : path)
            node = node->Item(step - '0');
        return node;
    }

    // Node marks in tree order, as "+" and "-", and whether the three places
    // of every node agree.
    std::string TreeMarks() const
    {
        std::string marks;
        for (TTreeNode* node = tree.GetFirstNode(); node; node = node->GetNext()) {
            marks += node->ImageIndex() == 1 ? '+' : '-';
            EXPECT_EQ(node->Data()->NodeMark, node->ImageIndex()) << node->Text();
        }
        return marks;
    }

    // The marks of the grid cells per text ("+" for marked, "-" unmarked,
    // one sign per cell, columns then rows).
    std::map<std::string, std::string> GridMarks() const
    {
        std::map<std::string, std::string> marks;
        for (int32_t col = 0; col < grid.ColCount(); ++col)
            for (int32_t row = 0; row < grid.RowCount(); ++row)
                if (const TPersIDFamIDRec* rec = grid.Objects(col, row).Rec())
                    marks[grid.Cells(col, row)] += rec->NodeMark == 1 ? '+' : '-';
        return marks;
    }

    std::unique_ptr<TTavloImport> binding;
    TTreeNodes tree;
    TStringGrid grid;
};

TEST_F(TreeNodeMarks, ToggleSwapsTheMarksOfANodeAndEverythingBelowIt)
{
    BuildTree(tree, {"Alma / Anton | 2 1 10", "  Berta / Bruno | 3 4 11", "    Xaver | 5 5 0", "  Clara | 9 9 0"});
    Node("0")->SetImageIndex(1); // Berta's family marked, Xaver not
    Node("0")->Data()->NodeMark = 1;
    Layout();
    ChangeMarkOfSamePerson(grid, tree, Node(""));
    EXPECT_EQ(TreeMarks(), "+-++");
    EXPECT_EQ(Node("0")->SelectedIndex(), -1);
    EXPECT_EQ(Node("00")->SelectedIndex(), 1);
    EXPECT_EQ(GridMarks(), (std::map<std::string, std::string>{{"Alma\r\nAnton", "+"},
                                                                {"Berta\r\nBruno", "-"},
                                                                {"Xaver", "+"},
                                                                {"Clara", "+"}}));
    EXPECT_EQ(grid.Cells(grid.ColCount() - 2, 0), "Notiz");
    EXPECT_EQ(grid.Objects(grid.ColCount() - 1, 0).MarkerValue(), -1);
}

TEST_F(TreeNodeMarks, APersonShownTwiceTurnsOverOnceInTreeAndGrid)
{
    BuildCousinTree();
    ChangeMarkOfSamePerson(grid, tree, Node("00"));
    EXPECT_EQ(TreeMarks(), "--++-++");
    const auto marks = GridMarks();
    EXPECT_EQ(marks.at("Xenia\r\nXaver"), "++");
    EXPECT_EQ(marks.at("Yvonne"), "++");
    EXPECT_EQ(marks.at("Berta\r\nBruno"), "-");
    // And back.
    ChangeMarkOfSamePerson(grid, tree, Node("10"));
    EXPECT_EQ(TreeMarks(), "-------");
    EXPECT_EQ(GridMarks().at("Xenia\r\nXaver"), "--");
}

TEST_F(TreeNodeMarks, DescendantsOfAPersonShownTwiceAreMarkedInBothSubtreesAndTheGrid)
{
    BuildCousinTree();
    MarkNodeWithDescendants(grid, tree, Node("10"), 1, false, false);
    EXPECT_EQ(TreeMarks(), "--++-++");
    EXPECT_EQ(GridMarks(), (std::map<std::string, std::string>{{"Alma\r\nAnton", "-"},
                                                                {"Berta\r\nBruno", "-"},
                                                                {"Clara\r\nConrad", "-"},
                                                                {"Xenia\r\nXaver", "++"},
                                                                {"Yvonne", "++"}}));
    // The whole tree, then unmarked again from one of the two.
    MarkNodeWithDescendants(grid, tree, Node(""), 1, false, false);
    EXPECT_EQ(TreeMarks(), "+++++++");
    MarkNodeWithDescendants(grid, tree, Node("00"), -1, false, false);
    EXPECT_EQ(TreeMarks(), "++--+--");
    EXPECT_EQ(GridMarks().at("Yvonne"), "--");
    EXPECT_EQ(FamilyCalls, 0) << "no family filter, no binding";
}

TEST_F(TreeNodeMarks, TheFamilyFilterStopsAtAChildWhoIsNoMember)
{
    // Berta is a daughter of family 10 who married Bruno, Dieter a son who
    // married Dora; Xaver is Berta's son, Emil Dieter's.
    FamilyMembers[10] = "1\t2\t3\t21";
    FamilyMembers[14] = "21\t20\t22";
    struct Case {
        bool womanFlag;
        bool switchParents;
        const char* marks;
    };
    const Case cases[] = {
        // The women: Dora is no member of 10, and Emil below her stays.
        {true, false, "+++--"},
        // The men: Bruno is no member, nor is Xaver reached.
        {false, false, "+--++"},
        // With the parents switched the first value is the man.
        {true, true, "+--++"},
        {false, true, "+++--"},
    };
    for (const Case& c : cases) {
        tree.Clear();
        grid.ClearCells();
        BuildTree(tree, {"Alma / Anton | 2 1 10", "  Berta / Bruno | 3 4 11", "    Xaver | 5 5 0",
                         "  Dora / Dieter | 20 21 14", "    Emil | 22 22 0"});
        Layout();
        SwitchParents = c.switchParents;
        MarkNodeWithDescendants(grid, tree, Node(""), 1, true, c.womanFlag);
        EXPECT_EQ(TreeMarks(), c.marks) << c.womanFlag << c.switchParents;
        std::string cellMarks;
        for (const char* text : {"Alma\r\nAnton", "Berta\r\nBruno", "Xaver", "Dora\r\nDieter", "Emil"})
            cellMarks += GridMarks().at(text);
        EXPECT_EQ(cellMarks, c.marks);
    }
}

TEST_F(TreeNodeMarks, NodeBelongsToFamilyAsksTheBindingForTheUpperNodesFamily)
{
    BuildTree(tree, {"Alma / Anton | 2 1 10", "  Berta / Bruno | 3 4 11", "  Nobody | 0 0 0", "  Text only"});
    EXPECT_TRUE(NodeBelongsToFamily(Node(""), Node("0"), true));
    EXPECT_FALSE(NodeBelongsToFamily(Node(""), Node("0"), false));
    // A missing person is no member, even beside a missing partner ("0").
    FamilyMembers[10] = "0\t2\t3";
    EXPECT_FALSE(NodeBelongsToFamily(Node(""), Node("1"), true));
    EXPECT_FALSE(NodeBelongsToFamily(Node(""), Node("2"), true)) << "no record";
    EXPECT_FALSE(NodeBelongsToFamily(Node("0"), Node(""), true)) << "no family of 11 holds Alma";
}

TEST_F(TreeNodeMarks, AncestorsAreMarkedUpToTheTopWithOrWithoutTheirSiblings)
{
    BuildCousinTree();
    MarkNodeWithAncestors(grid, tree, Node("100"), 1, true);
    // Yvonne under Clara, Xenia's family, Clara's family and her sister
    // Berta's, their parents; the other Yvonne and Xenia's family as the
    // same entries.
    EXPECT_EQ(TreeMarks(), "+++++++");
    EXPECT_EQ(GridMarks().at("Berta\r\nBruno"), "+");

    // Without siblings, from Clara's family: Berta's branch keeps its marks.
    MarkNodeWithAncestors(grid, tree, Node("1"), -1, false);
    EXPECT_EQ(TreeMarks(), "-+++-++");
    EXPECT_EQ(GridMarks().at("Alma\r\nAnton"), "-");
}

TEST_F(TreeNodeMarks, WithSiblingsTheNodesOwnGroupIsMarkedToo)
{
    // An ancestor tree: each node's children are its parents. From the
    // grandfather down, the other parent at each step belongs to the line:
    // his wife beside him, then the mother beside the father.
    BuildTree(tree, {"Start | 0 1 0", "  Vater | 0 2 0", "    Opa | 0 4 0", "    Oma | 5 0 0", "  Mutter | 3 0 0",
                     "    Opa2 | 0 6 0"});
    TPersIDFamIDRecArray changes;
    MarkAncestorChain(Node("00"), 1, true, changes);
    EXPECT_EQ(TreeMarks(), "+++++-");
}

TEST_F(TreeNodeMarks, MarkAncestorChainPutsTheMarkInEveryRecordOnTheWay)
{
    BuildTree(tree, {"Alma / Anton | 2 1 10", "  Berta | 3 3 0", "  Clara / Conrad | 9 8 12", "    Xenia | 6 6 0",
                     "  Dora | 20 20 0", "Other root | 30 30 0"});
    TPersIDFamIDRecArray changes;
    MarkAncestorChain(Node("10"), 1, true, changes);
    EXPECT_EQ(TreeMarks(), "++++++");
    std::vector<int32_t> order;
    for (const TPersIDFamIDRec& rec : changes) {
        order.push_back(rec.SecondPartnerID);
        EXPECT_EQ(rec.NodeMark, 1);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{6, 3, 9, 20, 2, 30}));
}

// The change list is looked up through an index; it must find the same first
// entry as going through the list would.
TEST_F(TreeNodeMarks, GridMarksFollowTheFirstMatchingChangeEntry)
{
    RandomSeed(125);
    for (int round = 0; round < 30; ++round) {
        TPersIDFamIDRecArray changes;
        for (int i = 0; i < 12; ++i)
            changes.push_back({RandomInt(4), RandomInt(4), RandomInt(3), i + 2});
        TStringGrid cells;
        cells.SetColCount(8);
        cells.SetRowCount(8);
        for (int32_t col = 0; col < 8; ++col)
            for (int32_t row = 0; row < 8; ++row)
                if (RandomInt(5) != 0)
                    cells.SetObject(col, row, TGridCellObject::Record({RandomInt(4), RandomInt(4), RandomInt(3), 0}));
        ApplyMarksToGrid(cells, changes);
        for (int32_t col = 0; col < 8; ++col)
            for (int32_t row = 0; row < 8; ++row) {
                const TPersIDFamIDRec* rec = cells.Objects(col, row).Rec();
                if (rec == nullptr)
                    continue;
                int32_t expected = 0;
                for (const TPersIDFamIDRec& entry : changes)
                    if (entry.FamID == rec->FamID && SamePersIDFamIDRec(entry, *rec)) {
                        expected = entry.NodeMark;
                        break;
                    }
                EXPECT_EQ(rec->NodeMark, expected) << round << ": " << rec->SecondPartnerID << " "
                                                   << rec->FirstPartnerID << " " << rec->FamID;
            }
    }
}

} // namespace
} // namespace tavlo
