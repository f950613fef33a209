// Numbers, headings and layouts of the descendant list's grid.
#include "kernel/descendant_grid.h"

#include "core/random.h"
#include "core/string_grid.h"
#include "core/tree_nodes.h"
#include "core/ui/string_grid_view.h"
#include "kernel/family_texts.h"
#include "kernel/tests/kernel_space_fixture.h"
#include "services/stammbaum_progress_form.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace tavlo;
using tavlo::testing::TKernelSpaceTest;

namespace {

// Fills the counters from level 0 in list order; since c is value-initialised, every level the
// list does not reach stays 0, as Counters({1, 0, 0, 5}) relies on for its empty middle levels.
TDescLevelCounters Counters(std::initializer_list<int32_t> values)
{
    TDescLevelCounters c{};
    std::size_t i = 0;
    for (const int32_t v : values)
        c[i++] = v;
    return c;
}

// Each row passes First by reference and checks both the returned number and what is left in
// First. Aboville prints First and then the counters of levels 1 to Level, so "1.3" at level 1
// with {1, 2} gives "1.3.2.". An empty First prints counters 1 to Level instead, so {1, 2, 1} at
// level 2 gives "2.1.". Letter puts a generation letter in front (level 2 is C), Replace drops
// First, and Point adds a point after the letter.
TEST(DescendantNumbers, AllThreeSystemsAndTheLetterOptions)
{
    struct TCase {
        const char* First;
        TDescLevelCounters Counters;
        TDescNumberingSystem System;
        int32_t Level;
        bool Letter, Replace, Point;
        const char* Number;
        const char* FirstAfter;
    };
    // All counters set to 1, so each extra level adds one more "1." and the cases at levels 26 and
    // 52 show what the letter becomes past Z.
    TDescLevelCounters deep{};
    deep.fill(1);
    const TCase cases[] = {
        {"1", Counters({1}), dnsAboville, 0, false, false, false, "1.", "1."},
        {"1.3", Counters({1, 2}), dnsAboville, 1, false, false, false, "1.3.2.", "1.3."},
        {"", Counters({1, 2, 1}), dnsAboville, 2, false, false, false, "2.1.", ""},
        {"12", Counters({1, 2, 3}), dnsAboville, 2, true, false, false, "C12.2.3.", "12."},
        {"1", Counters({1, 2, 3}), dnsAboville, 2, true, true, false, "C2.3.", "1."},
        {"1", Counters({1, 2, 3}), dnsAboville, 2, true, true, true, "C.2.3.", "1."},
        {"1", deep, dnsAboville, 0, true, false, false, "A1.", "1."},
        {"", deep, dnsAboville, 0, true, false, false, "@", ""},
        {"1", deep, dnsAboville, 26, true, true, false, "a" "1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.", "1."},
        {"1", deep, dnsAboville, 52, true, false, false, "?1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1."
                                                      "1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.", "1."},
        {"1", Counters({1, 0, 0, 5}), dnsMeurgey, 3, false, false, false, "IV-5", "1"},
        {"1", Counters({1}), dnsVilliers, 0, false, false, false, "a1", "1"},
        {"1", deep, dnsVilliers, 26, false, false, false, "A1", "1"},
        {"1", deep, dnsVilliers, 52, false, false, false, "?1", "1"},
        {"1", Counters({1}), static_cast<TDescNumberingSystem>(7), 0, false, false, false, "", "1"},
    };
    // First is copied into a mutable string because the call may rewrite it: under Aboville a
    // non-empty first number comes back ending in a point ("12" becomes "12."), while Meurgey and
    // de Villiers leave it as it was.
    for (const TCase& c : cases) {
        std::string first = c.First;
        EXPECT_EQ(DescendantNumberText(first, c.Counters, c.System, c.Level, c.Letter, c.Replace, c.Point),
                  c.Number)
            << c.First << " level " << c.Level;
        EXPECT_EQ(first, c.FirstAfter);
    }
}

// Zero and negative values give an empty string, and 4000 gives four M's, so thousands repeat
// rather than stopping at 3999.
TEST(DescendantNumbers, RomanNumerals)
{
    const std::pair<int32_t, const char*> cases[] = {
        {1994, "MCMXCIV"}, {0, ""}, {-3, ""}, {4000, "MMMM"}, {4, "IV"}, {3888, "MMMDCCCLXXXVIII"}};
    for (const auto& [value, roman] : cases)
        EXPECT_EQ(IntToRoman(value), roman) << value;
}

// A tree from (level, text, second partner, first partner, family) rows in
// tree order; rows with all three numbers 0 carry no record.
struct TNodeRow {
    int32_t Level;
    const char* Text;
    // Passed on as the node record's SecondPartnerID, FirstPartnerID and FamID, in that order, as
    // the record test below reads them back.
    int32_t Second, First, Fam;
};

// Keeps the latest node of each level, so a row's parent is the last row one level up; rows must
// come in tree order, and each row may go at most one level deeper than the row before it. Level 0
// rows become further roots.
void FillTree(TTreeNodes& tree, const std::vector<TNodeRow>& rows)
{
    std::vector<TTreeNode*> last(300, nullptr);
    for (const TNodeRow& r : rows) {
        TTreeNode* parent = r.Level == 0 ? nullptr : last[static_cast<std::size_t>(r.Level - 1)];
        // A row with any non-zero number gets a record through AddChildObject; an all-zero row
        // becomes a plain node that has no object.
        last[static_cast<std::size_t>(r.Level)] =
            (r.Second || r.First || r.Fam) ? tree.AddChildObject(parent, r.Text, {r.Second, r.First, r.Fam, -1})
                                           : tree.AddChild(parent, r.Text);
    }
}

// The non-empty cells as "col,row:text".
std::vector<std::string> Cells(const TStringGrid& grid)
{
    // Scans row by row and column by column, so the expected lists in the tests must use this same
    // order.
    std::vector<std::string> out;
    for (int32_t r = 0; r < grid.RowCount(); ++r)
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            if (!grid.Cells(c, r).empty())
                out.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + grid.Cells(c, r));
    return out;
}

struct TGridCase {
    const char* What;
    std::vector<TNodeRow> Tree;
    TDescNumberingSystem System;
    TDescListLayout Layout;
    // Passed as the fifth argument of BuildDescendingGrid; in the table it makes two nodes with
    // the same FirstPartnerID share one number.
    bool Reset;
    const char* First;
    std::vector<std::string> Expected;
    int32_t Cols, Rows;
};

// Anna has the children Bert and Carl, with Dora below Bert and Emil below Carl; Dora carries only
// a second partner, yet her record still counts as present.
const std::vector<TNodeRow> kFamilyTree = {
    {0, "Anna", 0, 1, 0}, {1, "Bert", 0, 2, 0}, {2, "Dora", 4, 0, 0}, {1, "Carl", 0, 3, 0}, {2, "Emil", 0, 5, 0}};

class DescendantGrid : public ::testing::Test {
protected:
    // The fixed seed keeps any random choice in the build repeatable, and the Roman switch is a
    // global that the Roman test turns on, so it is cleared both before and after each test.
    void SetUp() override
    {
        RandomSeed(7);
        ViewAhnenListeShowRoman = false;
    }
    void TearDown() override { ViewAhnenListeShowRoman = false; }
};

TEST_F(DescendantGrid, NumbersHeadingsAndLayouts)
{
    // In the horizontal layout each generation has its own column, row 0 holds the headings, and
    // each node takes a row of its own, so kFamilyTree gives 3 columns and 1 + 5 = 6 rows.
    // Aboville headings start at the depth of the first number ("1.3" starts at 2. Generation, ""
    // at 0). Meurgey and de Villiers headings start at 0. With Reset, both marriages of Bert print
    // 1.1, and their children count on as 1.1.1 and 1.1.2. Further roots count on from the first
    // number, so after "4.7" comes "4.8".
    const TGridCase cases[] = {
        {"horizontal; counters restart below a lower level", kFamilyTree, dnsAboville, dllHorizontal, false, "1",
         {"0,0:1. Generation ", "1,0:2. Generation ", "2,0:3. Generation ", "0,1:1. Anna", "1,2:1.1. Bert",
          "2,3:1.1.1. Dora", "1,4:1.2. Carl", "2,5:1.2.1. Emil"}, 3, 6},
        {"first number 1.3", {{0, "Anna", 0, 1, 0}, {1, "Bert", 0, 2, 0}}, dnsAboville, dllHorizontal, false, "1.3",
         {"0,0:2. Generation ", "1,0:3. Generation ", "0,1:1.3. Anna", "1,2:1.3.1. Bert"}, 2, 3},
        {"empty first number", kFamilyTree, dnsAboville, dllHorizontal, false, "",
         {"0,0:0. Generation ", "1,0:1. Generation ", "2,0:2. Generation ", "0,1: Anna", "1,2:1. Bert",
          "2,3:1.1. Dora", "1,4:2. Carl", "2,5:2.1. Emil"}, 3, 6},
        {"two marriages of one person, counted apart",
         {{0, "Anna", 0, 1, 0}, {1, "Bert oo Eva", 6, 2, 10}, {1, "Bert oo Ida", 7, 2, 11}}, dnsAboville,
         dllHorizontal, false, "1", {"0,0:1. Generation ", "1,0:2. Generation ", "0,1:1. Anna",
                                     "1,2:1.1. Bert oo Eva", "1,3:1.2. Bert oo Ida"}, 2, 4},
        {"two marriages of one person, one number",
         {{0, "Anna", 0, 1, 0}, {1, "Bert oo Eva", 6, 2, 10}, {1, "Bert oo Ida", 7, 2, 11}}, dnsAboville,
         dllHorizontal, true, "1", {"0,0:1. Generation ", "1,0:2. Generation ", "0,1:1. Anna",
                                    "1,2:1.1. Bert oo Eva", "1,3:1.1. Bert oo Ida"}, 2, 4},
        {"half-siblings of two marriages count on together",
         {{0, "Anna", 0, 1, 0}, {1, "Bert oo Eva", 6, 2, 10}, {2, "Dora", 4, 0, 0}, {1, "Bert oo Ida", 7, 2, 11},
          {2, "Emil", 0, 5, 0}, {1, "Carl", 0, 3, 0}, {2, "Fritz", 0, 8, 0}}, dnsAboville, dllHorizontal, true, "1",
         {"0,0:1. Generation ", "1,0:2. Generation ", "2,0:3. Generation ", "0,1:1. Anna", "1,2:1.1. Bert oo Eva",
          "2,3:1.1.1. Dora", "1,4:1.1. Bert oo Ida", "2,5:1.1.2. Emil", "1,6:1.2. Carl", "2,7:1.2.1. Fritz"}, 3, 8},
        {"half-siblings under Meurgey",
         {{0, "Anna", 0, 1, 0}, {1, "Bert oo Eva", 6, 2, 10}, {2, "Dora", 4, 0, 0}, {1, "Bert oo Ida", 7, 2, 11},
          {2, "Emil", 0, 5, 0}, {1, "Carl", 0, 3, 0}, {2, "Fritz", 0, 8, 0}}, dnsMeurgey, dllHorizontal, true, "1",
         {"0,0:0. Generation ", "1,0:1. Generation ", "2,0:2. Generation ", "0,1:I-1 Anna", "1,2:II-1 Bert oo Eva",
          "2,3:III-1 Dora", "1,4:II-1 Bert oo Ida", "2,5:III-2 Emil", "1,6:II-2 Carl", "2,7:III-3 Fritz"}, 3, 8},
        {"nodes without records are counted", {{0, "Anna", 0, 1, 0}, {1, "leer", 0, 0, 0}, {1, "Bert", 0, 2, 0}},
         dnsVilliers, dllHorizontal, true, "1",
         {"0,0:0. Generation ", "1,0:1. Generation ", "0,1:a1 Anna", "1,2:b1 leer", "1,3:b2 Bert"}, 2, 4},
        {"vertical, one person", {{0, "Anna", 0, 1, 0}}, dnsAboville, dllVertical, false, "1",
         {"0,0:1. Generation ", "0,1:1. Anna"}, 1, 2},
        {"vertical, generation blocks counted through", kFamilyTree, dnsMeurgey, dllVertical, false, "1",
         {"0,0:0. Generation ", "0,1:I-1 Anna", "0,2:1. Generation ", "0,3:II-1 Bert", "0,4:II-2 Carl",
          "0,5:2. Generation ", "0,6:III-1 Dora", "0,7:III-2 Emil"}, 1, 8},
        {"de Villiers counts through the generation", kFamilyTree, dnsVilliers, dllHorizontal, true, "1",
         {"0,0:0. Generation ", "1,0:1. Generation ", "2,0:2. Generation ", "0,1:a1 Anna", "1,2:b1 Bert",
          "2,3:c1 Dora", "1,4:b2 Carl", "2,5:c2 Emil"}, 3, 6},
        {"vertical, two start persons count on from the first number",
         {{0, "Anna", 0, 1, 0}, {1, "Bert", 0, 2, 0}, {0, "Rolf", 0, 8, 0}, {1, "Sven", 0, 9, 0}}, dnsAboville,
         dllVertical, false, "1",
         {"0,0:1. Generation ", "0,1:1. Anna", "0,2:2. Rolf", "0,3:2. Generation ", "0,4:1.1. Bert",
          "0,5:2.1. Sven"}, 1, 6},
        {"two start persons after the first number 4.7",
         {{0, "Anna", 0, 1, 0}, {1, "Bert", 0, 2, 0}, {0, "Rolf", 0, 8, 0}, {1, "Sven", 0, 9, 0}}, dnsAboville,
         dllHorizontal, false, "4.7",
         {"0,0:2. Generation ", "1,0:3. Generation ", "0,1:4.7. Anna", "1,2:4.7.1. Bert", "0,3:4.8. Rolf",
          "1,4:4.8.1. Sven"}, 2, 5},
        {"two start persons without a first number: their children count on",
         {{0, "Anna", 0, 1, 0}, {1, "Bert", 0, 2, 0}, {0, "Rolf", 0, 8, 0}, {1, "Sven", 0, 9, 0},
          {2, "Tom", 0, 10, 0}}, dnsAboville, dllHorizontal, false, "",
         {"0,0:0. Generation ", "1,0:1. Generation ", "2,0:2. Generation ", "0,1: Anna", "1,2:1. Bert",
          "0,3: Rolf", "1,4:2. Sven", "2,5:2.1. Tom"}, 3, 6},
    };
    for (const TGridCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTreeNodes tree;
        FillTree(tree, c.Tree);
        TStringGrid grid;
        // Hidden before the build; the check at the end of the loop shows the build leaves the
        // grid visible again.
        grid.Visible = false;
        BuildDescendingGrid(grid, tree, c.System, c.Layout, c.Reset, false, false, false, c.First);
        EXPECT_EQ(Cells(grid), c.Expected);
        EXPECT_EQ(grid.ColCount(), c.Cols);
        EXPECT_EQ(grid.RowCount(), c.Rows);
        EXPECT_TRUE(grid.Visible);
    }
}

TEST_F(DescendantGrid, CellsCarryCopiesOfTheNodeRecords)
{
    TTreeNodes tree;
    FillTree(tree, {{0, "Anna", 0, 1, 0}, {1, "leer", 0, 0, 0}, {1, "Bert oo Eva", 6, 2, 10}});
    TStringGrid grid;
    BuildDescendingGrid(grid, tree, dnsAboville, dllVertical, false, false, false, false, "1");
    // Heading, Anna, heading, leer, Bert.
    ASSERT_EQ(grid.RowCount(), 5);
    // Heading rows carry no object.
    EXPECT_FALSE(grid.Objects(0, 0));
    const TPersIDFamIDRec* anna = grid.Objects(0, 1).Rec();
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->FirstPartnerID, 1);
    // The record-less "leer" node gets a numbered row but no object.
    EXPECT_FALSE(grid.Objects(0, 3));
    const TPersIDFamIDRec* bert = grid.Objects(0, 4).Rec();
    ASSERT_NE(bert, nullptr);
    // Item(2) is the third node in tree order, Bert; a different address shows the grid holds its
    // own record rather than the tree's.
    EXPECT_NE(bert, tree.Item(2)->Data()); // a copy the grid owns
    EXPECT_EQ(bert->SecondPartnerID, 6);
    EXPECT_EQ(bert->FirstPartnerID, 2);
    EXPECT_EQ(bert->FamID, 10);
    EXPECT_EQ(bert->NodeMark, 0);
}

TEST_F(DescendantGrid, RomanHeadingsAndNodesBeyondTheCounters)
{
    // Both Meurgey and the Roman heading switch are used here, so the headings come out as Roman
    // numerals.
    ViewAhnenListeShowRoman = true;
    TTreeNodes tree;
    std::vector<TNodeRow> rows;
    // Builds one chain 258 levels deep; each person gets a distinct FirstPartnerID of level + 1,
    // so no two nodes share one.
    for (int32_t level = 0; level < 258; ++level)
        rows.push_back({level, "P", 0, level + 1, 0});
    FillTree(tree, rows);
    TStringGrid grid;
    BuildDescendingGrid(grid, tree, dnsMeurgey, dllHorizontal, false, false, false, false, "1");
    // The grid keeps 256 generations: 256 columns, and 257 rows for the heading and one node per
    // kept level.
    EXPECT_EQ(grid.ColCount(), 256); // levels 256 and 257 get no row
    EXPECT_EQ(grid.RowCount(), 257);
    EXPECT_EQ(grid.Cells(0, 0), ". Generation "); // generation 0 has no Roman numeral
    EXPECT_EQ(grid.Cells(4, 0), "IV. Generation ");
    // Level 255 is generation 256 in Meurgey's Roman part, and it is the only node of its level,
    // so its counter is 1.
    EXPECT_EQ(grid.Cells(255, 256), "CCLVI-1 P");
}

TEST_F(DescendantGrid, CancelStopsTheRecordsButNotTheNumbering)
{
    // A Qt application must exist for the progress form and for the queued timer to fire.
    EnsureQtApp();
    TfrmStammbaumProgressForm progress;
    // The build reaches the progress form through this global; it is cleared once the build
    // returns because the form lives only until the end of the test.
    frmStammbaumProgressForm = &progress;
    // Clicked while the build starts, as soon as events are processed.
    QTimer::singleShot(0, &progress, [&progress] { progress.btnCancel->click(); });
    TTreeNodes tree;
    FillTree(tree, kFamilyTree);
    TStringGrid grid;
    BuildDescendingGrid(grid, tree, dnsAboville, dllHorizontal, false, false, false, false, "1");
    frmStammbaumProgressForm = nullptr;
    EXPECT_EQ(Cells(grid), (std::vector<std::string>{"0,0:1. Generation ", "1,0:2. Generation ",
                                                     "2,0:3. Generation ", "0,1:1. Anna", "1,2:1.1. Bert",
                                                     "2,3:1.1.1. Dora", "1,4:1.2. Carl", "2,5:1.2.1. Emil"}));
    // Row 0 holds only headings, so starting at row 1 checks that no node kept a record after the
    // cancel.
    for (int32_t r = 1; r < grid.RowCount(); ++r)
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            EXPECT_FALSE(grid.Objects(c, r)) << c << "," << r;
    // The form is hidden again once the build returns, cancel or not.
    EXPECT_FALSE(progress.isVisible());
}

// Layout 2 on a data space: the couple lines of the cells.
class DescendantGridSpace : public TKernelSpaceTest {
protected:
    void SetUp() override
    {
        TKernelSpaceTest::SetUp();
        // The GEDCOM data gives Hans and Anna the children Karl and Kim, and gives Karl and Eva
        // the child Paul, whose family ends in a divorce in 1920.
        RandomSeed(3);
        // Persons 1 to 6, families 7 and 8.
        Use("0 HEAD\n1 CHAR UTF-8\n"
            "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC Kassel\n1 FAMS @F1@\n"
            "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMS @F1@\n"
            "0 @I3@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1882\n1 FAMC @F1@\n1 FAMS @F2@\n"
            "0 @I4@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMS @F2@\n"
            "0 @I5@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 FAMC @F2@\n"
            "0 @I6@ INDI\n1 NAME Kim /Meier/\n1 FAMC @F1@\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I6@\n"
            "1 MARR\n2 DATE 12 MAY 1880\n2 PLAC Bonn\n"
            "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n1 DIV\n2 DATE 1920\n"
            "0 TRLR\n");
    }

    // The tree as the family-tree window builds it: the woman first, the man
    // second, exchanged with SwitchParents; a person of unrecorded sex in both.
    void FillFamilyTree(TTreeNodes& tree)
    {
        // Returns the pair as (woman, man), or as (man, woman) while SwitchParents is on; the
        // first element then goes to SecondPartnerID and the second to FirstPartnerID.
        const auto couple = [](int32_t woman, int32_t man) {
            return SwitchParents ? std::pair{man, woman} : std::pair{woman, man};
        };
        // The root carries only family 7, with both partner IDs 0, so the build must take the
        // spouses from the family itself.
        TTreeNode* root = tree.AddChildObject(nullptr, "Hans Meier oo Anna Adler", {0, 0, 7, -1});
        const auto [w, m] = couple(4, 3);
        TTreeNode* karl = tree.AddChildObject(root, "Karl Meier oo Eva Berg", {w, m, 8, -1});
        // Paul has no wife, so the woman's side is 0.
        const auto [w5, m5] = couple(0, 5);
        tree.AddChildObject(karl, "Paul Meier", {w5, m5, 0, -1});
        // Kim appears as both partners, since the data records no sex for this person.
        tree.AddChildObject(root, "Kim Meier", {6, 6, 0, -1});
    }
};

TEST_F(DescendantGridSpace, ExtendedLayoutWritesCoupleLinesByRole)
{
    // The prefixes follow the letter-and-replace pattern of DescendantNumberText: level 0 is only
    // "A", and levels 1 and 2 give "B1." and "C1.1.". Dates come out as day.month.year, a marriage
    // as "oo" with date and place, and a divorce as "(o|o" with its year.
    const std::vector<std::string> expected = {
        "1. Generation ",
        "A Hans Meier, *03.03.1850 Kassel, oo12.05.1880 Bonn mit Anna Adler",
        "2. Generation ",
        "B1. Karl Meier, Sohn von Hans Meier und Anna Adler, *1882, (o|o1920) mit Eva Berg",
        "B2. Kim Meier, Sohn von Hans Meier und Anna Adler",
        "3. Generation ",
        "C1.1. Paul Meier, Sohn von Karl Meier und Eva Berg",
    };
    // Both orders must give the same text, so each couple line takes its roles from the data and
    // not from the order of the record fields.
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "SwitchParents on" : "SwitchParents off");
        SwitchParents = switched;
        TTreeNodes tree;
        FillFamilyTree(tree);
        TStringGrid grid;
        BuildDescendingGrid(grid, tree, dnsAboville, dllVerticalExtended, false, true, true, false, "1");
        std::vector<std::string> column;
        // In this layout everything sits in column 0, headings included.
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            column.push_back(grid.Cells(0, r));
        EXPECT_EQ(column, expected);
        // The family-only root got its spouses from the family: the husband
        // as the man, whichever order the members came in.
        const TPersIDFamIDRec* root = grid.Objects(0, 1).Rec();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(switched ? root->SecondPartnerID : root->FirstPartnerID, 1);
    }
}

TEST_F(DescendantGridSpace, ScreenshotOfAThreeGenerationList)
{
    TTreeNodes tree;
    FillFamilyTree(tree);
    TStringGrid grid;
    // Built as in the test above except that the seventh argument is false; the picture is the
    // only output here.
    BuildDescendingGrid(grid, tree, dnsAboville, dllVerticalExtended, false, true, false, false, "1");
    // With no fixed rows or columns, headings are drawn like the other cells, and one wide column
    // holds the long couple lines.
    grid.SetFixedRows(0); // as the descendant list shows it
    grid.SetFixedCols(0);
    grid.SetColWidth(0, 640);
    TStringGridView view(nullptr, &grid);
    view.setObjectName("stgClient");
    view.resize(680, 220);
    view.show();
    // Lets the view lay out and paint before it is grabbed.
    QApplication::processEvents();
    const QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Saved in the working directory; the test checks only that an image was taken and written,
    // not what it shows.
    EXPECT_TRUE(shot.save(QDir::current().filePath("descendant_grid_extended.png")));
}

} // namespace
