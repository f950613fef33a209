/*
 * Tests for the tree window model, run against small genealogy text spaces loaded with Use. They
 * cover the node and caption texts under the view settings, the first and second partner slots of
 * person records, and the descendant, ancestor and clan tabs with their generation limits. They
 * also cover the depth and width caps, cancelling, reading tree list files and reporting build
 * failures. The fixture resets the global tree settings around each test and points the model at a
 * fake progress window. Its AskTrimming counts each question and answers with answer, or passes
 * the model's own choice when answer is 0.
 */
#include "views/tree/tests/tree_test_support.h"

#include "core/file_io.h"
#include "kernel/tree_list_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

// Person IDs follow the order of the INDI records in TreeSpace, so I1 is 1; Kim is person 6 and
// has no constant here.
constexpr int32_t Hans = 1, Anna = 2, Karl = 3, Eva = 4, Paul = 5, Otto = 7, Ida = 8, Lina = 9, Rolf = 10;
// Families are numbered after the ten persons, so F1 is 11 and F5 is 15.
constexpr int32_t MeierAdler = 11, MeierBerg = 12, AdlerRoth = 13, Empty = 14, VogtOnly = 15;

// The two marks from ResetTreeSettings plus a space: V marks the person through whom a family is
// reached, NV the partner beside them.
const std::string V = "\u2714 ";
const std::string NV = "\u2715 ";

// A chain of count persons, each the only child of the one before; person
// k has ID k, the families follow.
std::string ChainSpace(int32_t count)
{
    // With count persons, family k gets ID count + k, with husband k and child k + 1. For
    // ChainSpace(70) that gives persons 1..70 and families 71..139.
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int32_t k = 1; k <= count; ++k) {
        text += "0 @I" + std::to_string(k) + "@ INDI\n1 NAME P" + std::to_string(k) + " /Kette/\n1 SEX M\n";
        // The first person has no parents and the last founds no family, so each end of the chain
        // is left open.
        if (k > 1)
            text += "1 FAMC @F" + std::to_string(k - 1) + "@\n";
        if (k < count)
            text += "1 FAMS @F" + std::to_string(k) + "@\n";
    }
    for (int32_t k = 1; k < count; ++k)
        text += "0 @F" + std::to_string(k) + "@ FAM\n1 HUSB @I" + std::to_string(k) + "@\n1 CHIL @I" +
                std::to_string(k + 1) + "@\n";
    return text + "0 TRLR\n";
}

// A father with count children of unrecorded sex; the family has ID count + 2.
std::string WideSpace(int32_t count)
{
    // The father is the first record (ID 1) and the children take IDs 2..count+1. That puts the
    // family at count + 2, so WideSpace(300) gives family 302.
    std::string text = "0 HEAD\n1 CHAR UTF-8\n0 @H@ INDI\n1 NAME Vater /Viel/\n1 SEX M\n1 FAMS @F@\n";
    for (int32_t k = 0; k < count; ++k)
        text += "0 @C" + std::to_string(k) + "@ INDI\n1 NAME K" + std::to_string(k) + " /Viel/\n1 FAMC @F@\n";
    text += "0 @F@ FAM\n1 HUSB @H@\n";
    for (int32_t k = 0; k < count; ++k)
        text += "1 CHIL @C" + std::to_string(k) + "@\n";
    return text + "0 TRLR\n";
}

int32_t MaxLevel(const TTreeNodes& tree)
{
    // An empty tree yields -1.
    int32_t deepest = -1;
    for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext())
        deepest = std::max(deepest, n->Level());
    return deepest;
}

TEST_F(TTreeModelTest, FamilyAndPersonTextsFollowTheSettings)
{
    Use(TreeSpace);
    struct Case {
        const char* name;
        std::function<void()> set;
        int32_t fam;
        int32_t person;
        std::string text;
    };
    // Karl's caption carries his birth year as "*1872"; the other three have no recorded dates.
    const std::string hans = "Hans Meier", anna = "Anna Adler", karl = "Karl Meier *1872", eva = "Eva Berg";
    const std::vector<Case> cases = {
        {"through the husband", [] {}, MeierAdler, Hans, V + hans + " / " + NV + anna},
        {"through the wife", [] {}, MeierAdler, Anna, NV + hans + " / " + V + anna},
        {"not through a person", [] {}, MeierAdler, 0, hans + " / " + anna},
        {"only the relative", [] { ViewOnlyAnchestorsInTreeView = true; }, MeierAdler, Hans, V + hans},
        {"only the relative, a wife", [] { ViewOnlyAnchestorsInTreeView = true; }, MeierAdler, Anna, V + anna},
        {"without marks", [] { ViewShapedAnchestorsInTreeView = false; }, MeierBerg, Karl, karl + " / " + eva},
        {"the marriage date", [] { ShowMarriedDateInTree = true; }, MeierAdler, Hans,
         V + hans + " / " + NV + anna + " (oo 12.05.1870)"},
        {"no marriage date", [] { ShowMarriedDateInTree = true; }, MeierBerg, Karl, V + karl + " / " + NV + eva},
        {"no date with one partner shown",
         [] {
             ShowMarriedDateInTree = true;
             ViewOnlyAnchestorsInTreeView = true;
         },
         MeierAdler, Hans, V + hans},
        {"no members", [] {}, Empty, Hans, "-/-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the default settings so that no setting from an earlier case leaks
        // into it.
        ResetTreeSettings();
        c.set();
        EXPECT_EQ(model.BuildFamilyNodeText(c.fam, c.person), c.text);
    }

    // Two marriage dates.
    ResetTreeSettings();
    ShowMarriedDateInTree = true;
    // Persons 1 and 2 come first here, so the family has ID 3; it has two MARR events.
    Use("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 12 MAY 1870\n1 MARR\n2 DATE 3 JUN 1871\n0 TRLR\n");
    // Both dates appear in day.month.year form, joined by a comma, after "oo".
    EXPECT_EQ(model.BuildFamilyNodeText(3, 1), V + hans + " / " + NV + anna + " (oo 12.05.1870, 03.06.1871)");
    int32_t second = -1, first = -1;
    // A woman lands in the second slot: the call sets second to her ID and first to 0.
    EXPECT_EQ(model.BuildPersonNodeText(2, second, first), V + anna);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(first, 0);
    ViewShapedAnchestorsInTreeView = false;
    // A man lands in the first slot, and with marks switched off the text is the bare name.
    EXPECT_EQ(model.BuildPersonNodeText(1, second, first), hans);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(first, 1);
}

TEST_F(TTreeModelTest, StartCaptionCutsWholeCharacters)
{
    // Husband 30 characters; the wife's caption puts an umlaut at
    // character 64 of the joined text.
    const std::string husband = std::string(23, 'A') + " /" + std::string(6, 'B') + "/";
    const auto space = [&](const std::string& wifeSurname, bool withChild) {
        return "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME " + husband + "\n1 SEX M\n1 FAMS @F1@\n" +
               "0 @I2@ INDI\n1 NAME " + std::string(20, 'C') + " /" + wifeSurname + "/\n1 SEX F\n1 FAMS @F1@\n" +
               "0 @I3@ INDI\n1 NAME Kind /Lang/\n1 SEX M\n1 FAMC @F1@\n" +
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" + (withChild ? "1 CHIL @I3@\n" : "") + "0 TRLR\n";
    };
    const std::string a = std::string(23, 'A') + " " + std::string(6, 'B');
    const std::string c = std::string(20, 'C') + " ";
    struct Case {
        const char* name;
        std::string surname;
        bool child;
        std::string caption;
    };
    // Nine D's, the Ä and six E's make 16 characters, so the joined caption is 54 + 16 = 70
    // characters long.
    const std::string seventy = std::string(9, 'D') + "\xC3\x84" + std::string(6, 'E');
    const std::vector<Case> cases = {
        {"70 characters", seventy, false, a + " / " + c + std::string(9, 'D') + "\xC3\x84" + "..."},
        {"68 characters", std::string(9, 'D') + "\xC3\x84" + std::string(4, 'E'), false,
         a + " / " + c + std::string(9, 'D') + "\xC3\x84" + std::string(4, 'E')},
        {"children instead of the couple", seventy, true, "Kind Lang"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Use(space(k.surname, k.child));
        // In this space person 1 is the husband and the three persons push the family to ID 4.
        EXPECT_EQ(model.BuildStartFamilyCaption(1, 4), k.caption);
    }
    // Not a family of the start person: the person's own text.
    Use(TreeSpace);
    // Paul is only a grandchild of family 11, not a partner, so his own marked person text is
    // returned.
    EXPECT_EQ(model.BuildStartFamilyCaption(Paul, MeierAdler), V + "Paul Meier");
}

TEST(TTreeSlots, PersonRecordBySexViewAndParentOrder)
{
    struct Case {
        int32_t sex;
        bool ancestors;
        bool switched;
        int32_t second;
        int32_t first;
    };
    // In the ancestor view a man goes to the first slot and a woman to the second, and unknown sex
    // fills both; SwitchParents changes nothing there. In the descendant view unknown sex goes to
    // the first slot, and SwitchParents swaps only men and women.
    const Case cases[] = {
        {1, true, false, 0, 9}, {2, true, false, 9, 0}, {0, true, false, 9, 9},
        {1, true, true, 0, 9},  {2, true, true, 9, 0},  {0, true, true, 9, 9},
        {1, false, false, 0, 9}, {2, false, false, 9, 0}, {0, false, false, 0, 9},
        {1, false, true, 9, 0},  {2, false, true, 0, 9},  {0, false, true, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sex " << c.sex << (c.ancestors ? " ancestors" : " descendants")
                                        << (c.switched ? " switched" : ""));
        SwitchParents = c.switched;
        const TPersIDFamIDRec rec = PersonNodeRecord(9, c.sex, c.ancestors);
        EXPECT_EQ(rec.SecondPartnerID, c.second);
        EXPECT_EQ(rec.FirstPartnerID, c.first);
        EXPECT_EQ(rec.FamID, 0);
        EXPECT_EQ(rec.NodeMark, -1);
    }
    // This test has no fixture, so the global setting is restored by hand.
    SwitchParents = false;
}

TEST_F(TTreeModelTest, DescendantTabsWithLimits)
{
    Use(TreeSpace);
    struct Case {
        int32_t asc;
        int32_t des;
        std::vector<std::string> records;
    };
    const std::vector<Case> cases = {
        // Start family and two generations below it.
        {3, 3, {"0:0,0,11,-1", "1:4,3,12,-1", "2:0,5,0,-1", "1:0,6,0,-1"}},
        {1, 2, {"0:0,0,11,-1", "1:4,3,12,-1", "1:0,6,0,-1"}},
        {0, 0, {"0:0,0,11,-1", "1:4,3,12,-1", "2:0,5,0,-1", "1:0,6,0,-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asc << "/" << c.des);
        ASSERT_EQ(model.BuildTreeList({MeierAdler, MeierBerg}, Hans, true, false, false, "", c.asc, c.des, 0),
                  TTreeBuildFailure::None);
        // Two families were passed, and each gets its own tab.
        ASSERT_EQ(model.Tabs.size(), 2u);
        EXPECT_EQ(Records(model.Tabs[0]->Tree), c.records);
        EXPECT_EQ(model.Tabs[0]->Caption, "Hans Meier / Anna Adler");
        EXPECT_EQ(model.Tabs[1]->Caption, "Karl Meier *1872 / Eva Berg");
        EXPECT_EQ(model.Tabs[0]->Tree.GetFirstNode()->Text(), model.Tabs[0]->Caption);
        EXPECT_TRUE(model.Complete);
        EXPECT_FALSE(model.Building);
        EXPECT_TRUE(model.MayBeSaved);
        EXPECT_TRUE(model.Interactive);
        EXPECT_EQ(model.ActiveTab, 0);
    }
    // The node texts: the family entered through the child, the marks.
    EXPECT_EQ(model.Tabs[0]->Tree.Item(1)->Text(), V + "Karl Meier *1872 / " + NV + "Eva Berg");
    EXPECT_EQ(model.Tabs[0]->Tree.Item(2)->Text(), V + "Paul Meier");
    // The progress window: one start per tab with the builder's action text.
    EXPECT_EQ(progress.actions.front(), "Baue Liste auf...");

    // A person without families: no tab.
    model.BuildTreeList({}, Paul, true, false, false, "", 0, 0, 0);
    EXPECT_TRUE(model.Tabs.empty());
}

TEST_F(TTreeModelTest, AncestorTabsPerPartner)
{
    Use(TreeSpace);
    struct Case {
        const char* name;
        TIntArray fams;
        int32_t person;
        int32_t limit;
        std::vector<std::string> records;
    };
    const std::vector<Case> cases = {
        {"husband's tree, then the wife's", {MeierAdler}, Hans, 0,
         {"0:0,1,0,-1", "0:2,0,0,-1", "1:0,7,0,-1", "1:8,0,0,-1"}},
        {"start persons and one generation of parents", {MeierBerg}, Karl, 3,
         {"0:0,3,0,-1", "1:0,1,0,-1", "1:2,0,0,-1", "0:4,0,0,-1"}},
        {"no husband: the wife alone", {VogtOnly}, Lina, 0, {"0:9,0,0,-1"}},
        {"no family: the start person", {}, Otto, 0, {"0:0,7,0,-1"}},
        {"an empty family builds nothing", {Empty}, Hans, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.BuildTreeList(c.fams, c.person, false, true, false, "", c.limit, c.limit, 0);
        ASSERT_EQ(model.Tabs.size(), 1u);
        EXPECT_EQ(Records(model.Tabs[0]->Tree), c.records);
        EXPECT_TRUE(model.Complete);
    }
    // Ancestor nodes carry the caption without marks.
    model.BuildTreeList({MeierAdler}, Hans, false, true, false, "", 0, 0, 0);
    EXPECT_EQ(model.Tabs[0]->Tree.GetFirstNode()->Text(), "Hans Meier");
    // The ancestor tab's caption names the family's children, Karl and Kim, not the couple.
    EXPECT_EQ(model.Tabs[0]->Caption, "Karl Meier *1872 / Kim Meier *1875");
    model.BuildTreeList({}, Rolf, false, true, false, "", 0, 0, 0);
    EXPECT_EQ(model.Tabs[0]->Caption, V + "Rolf Vogt");
}

TEST_F(TTreeModelTest, DeepChainsStopAtLevel62)
{
    Use(ChainSpace(70));
    // Descendants of the first family: levels 0 to 62 are built.
    answer = 1;
    model.BuildTreeList({71}, 1, true, false, false, "", 0, 0, 0);
    ASSERT_EQ(model.Tabs.size(), 1u);
    // The incomplete build made the layout ask at once, then trim.
    EXPECT_EQ(questions, 1);

    TTreeTab tab;
    // MayGoOn returns shown, so the window must count as open or the builder would read a cancel.
    progress.shown = true;
    model.MaxGenAsc = model.MaxGenDes = 0;
    TTreeNode* root = tab.Tree.AddChildObject(nullptr, "", {0, 0, 71, -1});
    // False means the build was not cancelled; it stops with level 62 as the deepest level, though
    // the chain runs 69 generations below.
    EXPECT_FALSE(model.AddDescendantNodes(tab, 0, 71, root, 0, model.Limit()));
    EXPECT_EQ(MaxLevel(tab.Tree), 62);

    TTreeTab up;
    // Passing no parent node makes the builder add an empty root at level 0 itself.
    EXPECT_FALSE(model.AddAncestorNodes(up, 70, nullptr, 0, model.Limit()));
    // The empty root at level 0, persons from level 1: 63 of them.
    EXPECT_EQ(MaxLevel(up.Tree), 63);
    EXPECT_EQ(up.TreeNodeCounter, 63);
}

TEST_F(TTreeModelTest, AHusbandAtTheLimitLeavesTheWifeUnbuilt)
{
    // The husband's ancestors run 70 generations deep; the wife has parents.
    std::string text = ChainSpace(70);
    // The trailer is cut off so that the wife and her family can be appended before a new one.
    text.resize(text.size() - std::string("0 TRLR\n").size());
    text += "0 @W@ INDI\n1 NAME Frau /Kette/\n1 SEX F\n1 FAMS @FW@\n"
            "0 @FW@ FAM\n1 HUSB @I70@\n1 WIFE @W@\n0 TRLR\n";
    Use(text);
    // Persons 1..70, families 71..139, the wife 140, her family 141.
    ASSERT_EQ(TreePersonCaption(140), "Frau Kette");
    model.BuildTreeList({141}, 70, false, true, false, "", 0, 0, 0);
    ASSERT_EQ(model.Tabs.size(), 1u);
    // The husband's 70-generation chain reaches the depth cap, so the wife's ancestors are never
    // built and her ID never appears as a second partner.
    for (TTreeNode* n = model.Tabs[0]->Tree.GetFirstNode(); n; n = n->GetNext())
        ASSERT_NE(n->Data()->SecondPartnerID, 140);
    EXPECT_EQ(model.Tabs[0]->Tree.GetFirstNode()->Data()->FirstPartnerID, 70);
}

TEST_F(TTreeModelTest, AWideTreeStopsAfter16385CountedNodes)
{
    const int32_t children = 16500;
    Use(WideSpace(children));
    const int32_t fam = children + 2;
    TTreeTab tab;
    progress.shown = true;
    TTreeNode* root = tab.Tree.AddChildObject(nullptr, "", {0, 0, fam, -1});
    // The limit 128 does not bind in a tree one level deep; the counted-node cap ends the build,
    // and false reports that this is not a cancel.
    EXPECT_FALSE(model.AddDescendantNodes(tab, 0, fam, root, 0, 128));
    EXPECT_EQ(tab.TreeNodeCounter, 16385);
    EXPECT_EQ(root->Count(), 16385);
}

TEST_F(TTreeModelTest, CancelKeepsWhatWasBuilt)
{
    Use(WideSpace(300));
    // Cancel once 100 nodes stand.
    TTreeTab tab;
    progress.shown = true;
    // The cancel shows up the next time the builder asks MayGoOn once 100 nodes exist; the true
    // result reports the cancel.
    progress.cancelNow = [&tab] { return tab.TreeNodeCounter >= 100; };
    TTreeNode* root = tab.Tree.AddChildObject(nullptr, "", {0, 0, 302, -1});
    EXPECT_TRUE(model.AddDescendantNodes(tab, 0, 302, root, 0, 128));
    EXPECT_EQ(tab.TreeNodeCounter, 100);

    bool cancelled = false;
    // Cancel fires only once: later MayGoOn calls, such as during layout, must see the window open
    // again.
    progress.cancelNow = [this, &cancelled] {
        if (cancelled || model.Tabs.empty() || model.Tabs[0]->TreeNodeCounter < 40)
            return false;
        cancelled = true;
        return true;
    };
    model.BuildTreeList({302}, 1, true, false, false, "", 0, 0, 0);
    ASSERT_EQ(model.Tabs.size(), 1u);
    EXPECT_EQ(model.Tabs[0]->TreeNodeCounter, 40);
    // A cancelled build still counts as complete and does not ask about trimming.
    EXPECT_TRUE(model.Complete);
    EXPECT_EQ(questions, 0);
    // The partial tree is laid out: the root centred over its 40 children.
    EXPECT_EQ(model.Tabs[0]->Grid->ColCount(), 41);
    EXPECT_EQ(model.Tabs[0]->Grid->RowCount(), 2);
}

TEST_F(TTreeModelTest, ATreeListFileIsReadWithoutTheDataSpace)
{
    // Two records: a root family and a child person.
    std::string bytes;
    // Each record is TreeListRecordSize bytes: a length byte, the text from byte 1, and four
    // 4-byte integers in host byte order. The value passed as second goes to TreeListManOffset and
    // reads back as FirstPartnerID, as the expected "1:0,3,0,-1" shows.
    const auto record = [&bytes](const std::string& text, int32_t level, int32_t first, int32_t second, int32_t fam) {
        std::string r(TreeListRecordSize, '\0');
        r[0] = static_cast<char>(text.size());
        std::memcpy(&r[1], text.data(), text.size());
        std::memcpy(&r[TreeListLevelOffset], &level, 4);
        std::memcpy(&r[TreeListWomanOffset], &first, 4);
        std::memcpy(&r[TreeListManOffset], &second, 4);
        std::memcpy(&r[TreeListFamilyOffset], &fam, 4);
        bytes += r;
    };
    record("Hans / Anna", 0, 0, 0, 11);
    record("Karl", 1, 0, 3, 0);
    // The file extension alone sets the mode, overriding the flags passed to BuildTreeList.
    // ".tvs", ".tva" and ".tvi" select descendants, ancestors and clan, while the upper-case
    // ".TVS" selects none of them.
    for (const auto& [name, desc, anc, clan] :
         std::vector<std::tuple<std::string, bool, bool, bool>>{{"Baum.TVS", false, false, false},
                                                                {"Baum.tvs", true, false, false},
                                                                {"Baum.tva", false, true, false},
                                                                {"Baum.tvi", false, false, true}}) {
        SCOPED_TRACE(name);
        const std::string file = sysdata.File(name);
        ASSERT_TRUE(WriteFileAtomically(file, bytes));
        // No data space: any read of it would fail.
        TTavloImport* const binding = TavloImport;
        // With the data space binding cleared, any read of it would fail; the file alone must
        // supply the tree.
        TavloImport = nullptr;
        model.BuildTreeList({11}, 1, false, true, false, file, 0, 0, 0);
        TavloImport = binding;
        ASSERT_EQ(model.Tabs.size(), 1u);
        // A tab read from a file takes the file path as its caption.
        EXPECT_EQ(model.Tabs[0]->Caption, file);
        EXPECT_EQ(Records(model.Tabs[0]->Tree), (std::vector<std::string>{"0:0,0,11,-1", "1:0,3,0,-1"}));
        EXPECT_EQ(model.Descendants, desc);
        EXPECT_EQ(model.Ancestors, anc);
        EXPECT_EQ(model.Clan, clan);
        EXPECT_EQ(model.FileName, file);
    }
}

TEST_F(TTreeModelTest, ClanTabIsFilledAndKeepsTheStartText)
{
    Use(TreeSpace);
    model.BuildTreeList({MeierAdler}, Hans, false, false, true, "", 2, 3, 0);
    ASSERT_EQ(model.Tabs.size(), 1u);
    EXPECT_GT(model.Tabs[0]->Tree.Count(), 0);
    // For a family, the start text is the couple's captions without marks, joined by CR LF.
    EXPECT_EQ(model.ClanStartText, "Hans Meier\r\nAnna Adler");
    EXPECT_EQ(model.MaxGenAsc, 2);
    // The passed ascendant and descendant limits, 2 and 3, are stored as MaxGenAsc and MaxGenDes.
    EXPECT_EQ(model.MaxGenDes, 3);
    model.BuildTreeList({}, Paul, false, false, true, "", 2, 3, 0);
    // A person without a family gets his marked person text.
    EXPECT_EQ(model.ClanStartText, V + "Paul Meier");
}

TEST_F(TTreeModelTest, FailuresOfATabAreReported)
{
    Use(TreeSpace);
    for (const auto& [failure, thrower] : std::vector<std::pair<TTreeBuildFailure, std::function<void()>>>{
             {TTreeBuildFailure::OutOfMemory, [] { throw std::bad_alloc(); }},
             {TTreeBuildFailure::Unknown, [] { throw std::runtime_error("kaputt"); }}}) {
        // Each builder call throws; std::bad_alloc maps to OutOfMemory, any other exception to
        // Unknown.
        model.ClanBuilder = [thrower = thrower](TTreeTab&, int32_t) -> bool {
            thrower();
            return true;
        };
        // The close count from before the build is kept, so the check below proves this build
        // closed the window.
        const int32_t closes = progress.closes;
        EXPECT_EQ(model.BuildTreeList({MeierAdler, MeierBerg}, Hans, false, false, true, "", 0, 0, 0), failure);
        // Two families were asked for, but only one tab remains after the failure.
        EXPECT_EQ(model.Tabs.size(), 1u);
        EXPECT_GT(progress.closes, closes);
        EXPECT_FALSE(progress.shown);
        EXPECT_FALSE(model.Building);
        EXPECT_FALSE(model.GridRebuild);
    }
}

TEST_F(TTreeModelTest, PartnerAndMemberTests)
{
    Use(TreeSpace);
    int32_t first = -1, second = -1;
    EXPECT_TRUE(IsPartnerOfFamily(Anna, MeierAdler, first, second));
    // The husband is returned as first and the wife as second.
    EXPECT_EQ(first, Hans);
    EXPECT_EQ(second, Anna);
    EXPECT_FALSE(IsPartnerOfFamily(Karl, MeierAdler, first, second));
    // Karl is a child of family 11: a member but not a partner.
    EXPECT_TRUE(IsMemberOfFamily(Karl, MeierAdler, first, second));
    EXPECT_FALSE(IsMemberOfFamily(Otto, MeierAdler, first, second));
    EXPECT_TRUE(IsMemberOfFamily(Lina, VogtOnly, first, second));
    // Family 15 has no husband, so first stays 0.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, Lina);
    (void)Eva;
    (void)Ida;
    (void)AdlerRoth;
}

} // namespace
} // namespace tavlo::testing
