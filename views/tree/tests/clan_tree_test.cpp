#include "views/tree/tests/tree_test_support.h"

#include "library/tavlo_exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

const std::string V = "\u2714";
const std::string NV = "\u2715";

// Two lines above the couple Arno Alt and Berta Bach (family 16, daughter
// Clara): Arno's father's line goes up three generations (families 12, 13,
// 14), Berta's parents (family 15) have no parents recorded.
constexpr int32_t Arno = 7, Clara = 11;
constexpr int32_t AltUrahnen = 12, AltGrosseltern = 13, AltEltern = 14, BachEltern = 15, AltBach = 16;
const char* const TwoLinesSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ulrich /Alt/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Ute /Ur/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Gustav /Alt/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Greta /Gross/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Emil /Alt/\n1 SEX M\n1 FAMC @F2@\n1 FAMS @F3@\n"
    "0 @I6@ INDI\n1 NAME Erna /Eltern/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @I7@ INDI\n1 NAME Arno /Alt/\n1 SEX M\n1 FAMC @F3@\n1 FAMS @F5@\n"
    "0 @I8@ INDI\n1 NAME Berta /Bach/\n1 SEX F\n1 FAMC @F4@\n1 FAMS @F5@\n"
    "0 @I9@ INDI\n1 NAME Bruno /Bach/\n1 SEX M\n1 FAMS @F4@\n"
    "0 @I10@ INDI\n1 NAME Bettina /Borg/\n1 SEX F\n1 FAMS @F4@\n"
    "0 @I11@ INDI\n1 NAME Clara /Alt/\n1 SEX F\n1 FAMC @F5@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n"
    "0 @F3@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n1 CHIL @I7@\n"
    "0 @F4@ FAM\n1 HUSB @I9@\n1 WIFE @I10@\n1 CHIL @I8@\n"
    "0 @F5@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n1 CHIL @I11@\n"
    "0 TRLR\n";

bool IsFiller(const TTreeNode& node)
{
    return node.Text().rfind("NN NN #", 0) == 0;
}

std::vector<const TTreeNode*> NodesOfFamily(const TTreeNodes& tree, int32_t famId)
{
    std::vector<const TTreeNode*> out;
    for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext())
        if (n->Data() && n->Data()->FamID == famId && !IsFiller(*n))
            out.push_back(n);
    return out;
}

std::vector<int32_t> RootFamilies(const TTreeNodes& tree)
{
    std::vector<int32_t> out;
    for (int32_t r = 0; r < tree.RootCount(); ++r)
        out.push_back(tree.Root(r)->Data() ? tree.Root(r)->Data()->FamID : -1);
    return out;
}

class ClanTreeTest : public TTreeModelTest {
protected:
    TTreeTab& BuildClan(const TIntArray& fams, int32_t person, int32_t before, int32_t after)
    {
        EXPECT_EQ(model.BuildTreeList(fams, person, false, false, true, "", before, after, 0),
                  TTreeBuildFailure::None);
        EXPECT_EQ(model.Tabs.size(), 1u);
        return *model.Tabs.front();
    }
};

TEST_F(ClanTreeTest, AShortLineIsPushedDownByFillers)
{
    Use(TwoLinesSpace);
    const TTreeNodes& tree = BuildClan({AltBach}, Arno, 4, 2).Tree;
    EXPECT_TRUE(model.Complete);

    // Each generation on one level: the parents' families of both partners
    // at level 2, the couple's family below each of them at level 3.
    ASSERT_EQ(NodesOfFamily(tree, AltEltern).size(), 1u);
    ASSERT_EQ(NodesOfFamily(tree, BachEltern).size(), 1u);
    EXPECT_EQ(NodesOfFamily(tree, AltUrahnen)[0]->Level(), 0);
    EXPECT_EQ(NodesOfFamily(tree, AltGrosseltern)[0]->Level(), 1);
    EXPECT_EQ(NodesOfFamily(tree, AltEltern)[0]->Level(), 2);
    EXPECT_EQ(NodesOfFamily(tree, BachEltern)[0]->Level(), 2);
    const auto couple = NodesOfFamily(tree, AltBach);
    ASSERT_EQ(couple.size(), 2u);
    for (const TTreeNode* n : couple)
        EXPECT_EQ(n->Level(), 3);

    // The Bach line stands under two fillers, numbered by the counter before
    // each, with records no real node and no other filler has.
    const TTreeNode* bach = NodesOfFamily(tree, BachEltern)[0];
    std::set<int32_t> fillerIds;
    for (const TTreeNode* up = bach->Parent(); up; up = up->Parent()) {
        ASSERT_TRUE(IsFiller(*up)) << up->Text();
        const int32_t counter = std::stoi(up->Text().substr(7));
        const TPersIDFamIDRec* r = up->Data();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->FamID, ClanFillerId(counter + 1));
        EXPECT_EQ(r->FirstPartnerID, r->FamID);
        EXPECT_EQ(r->SecondPartnerID, r->FamID);
        EXPECT_EQ(r->NodeMark, -1);
        fillerIds.insert(r->FamID);
    }
    EXPECT_EQ(fillerIds.size(), 2u);
    // Clara below the couple, in both lines.
    for (const TTreeNode* n : couple) {
        ASSERT_EQ(n->Count(), 1);
        EXPECT_EQ(n->GetFirstChild()->Data()->FirstPartnerID, 0);
        EXPECT_EQ(n->GetFirstChild()->Data()->SecondPartnerID, Clara);
    }
}

TEST_F(ClanTreeTest, RootFamiliesStandOnceWithoutMarks)
{
    Use(TwoLinesSpace);
    ViewOnlyAnchestorsInTreeView = true;
    const TTreeNodes& tree = BuildClan({AltBach}, Arno, 4, 2).Tree;
    // The top family is reached from both partners; it stands once.
    EXPECT_EQ(NodesOfFamily(tree, AltUrahnen).size(), 1u);
    ASSERT_GE(tree.RootCount(), 1);
    EXPECT_EQ(tree.Root(0)->Text(), "Ulrich Alt / Ute Ur");
    for (int32_t r = 0; r < tree.RootCount(); ++r) {
        EXPECT_EQ(tree.Root(r)->Text().find(V), std::string::npos);
        EXPECT_EQ(tree.Root(r)->Text().find(NV), std::string::npos);
    }
    // Deeper families keep the marks of the line they were reached through,
    // with both partners although the setting shows only one elsewhere.
    EXPECT_EQ(NodesOfFamily(tree, AltGrosseltern)[0]->Text(), V + " Gustav Alt / " + NV + " Greta Gross");
    EXPECT_TRUE(ViewOnlyAnchestorsInTreeView);
    // The start couple's cell is found although its node carries marks, also
    // in a turned grid, and the tree view's change handler that runs after the
    // layout keeps it.
    model.OnTreeChange = [this](TTreeTab& tab) {
        if (TTreeNode* node = tab.Tree.Selected())
            model.TreeViewChange(node);
    };
    for (int32_t orientation : {0, 1, 2}) {
        SCOPED_TRACE(orientation);
        model.BuildTreeList({AltBach}, Arno, false, false, true, "", 4, 2, orientation);
        const TStringGrid& grid = *model.Tabs[0]->Grid;
        EXPECT_EQ(model.ClanStartText, "Arno Alt\r\nBerta Bach");
        EXPECT_EQ(WithoutTreeMarks(grid.Cells(grid.Col, grid.Row)), "Arno Alt\r\nBerta Bach");
    }
}

TEST_F(ClanTreeTest, TopListFollowsTextOrder)
{
    // Persons 1 to 8; the partners' parents are families 9 and 12.
    Use("0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Paul /Neun/\n1 SEX M\n1 FAMS @F9@\n"
        "0 @I2@ INDI\n1 NAME Petra /Neun/\n1 SEX F\n1 FAMS @F9@\n"
        "0 @I3@ INDI\n1 NAME Quirin /Zwoelf/\n1 SEX M\n1 FAMS @F12@\n"
        "0 @I4@ INDI\n1 NAME Quirina /Zwoelf/\n1 SEX F\n1 FAMS @F12@\n"
        "0 @I5@ INDI\n1 NAME Xaver /Neun/\n1 SEX M\n1 FAMC @F9@\n1 FAMS @F10@\n"
        "0 @I6@ INDI\n1 NAME Yvonne /Zwoelf/\n1 SEX F\n1 FAMC @F12@\n1 FAMS @F10@\n"
        "0 @I7@ INDI\n1 NAME Zora /Neun/\n1 SEX F\n1 FAMC @F10@\n"
        "0 @I8@ INDI\n1 NAME Otto /Ohne/\n1 SEX M\n"
        "0 @F9@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I5@\n"
        "0 @F10@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n1 CHIL @I7@\n"
        "0 @F11@ FAM\n"
        "0 @F12@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I6@\n"
        "0 TRLR\n");
    TClanLists lists;
    model.ClimbToTopAncestors(lists, 5, 3);
    model.ClimbToTopAncestors(lists, 6, 3);
    EXPECT_EQ(std::vector<std::string>(lists.TopList.begin(), lists.TopList.end()),
              (std::vector<std::string>{"12;1", "9;1"}));
    const TTreeNodes& tree = BuildClan({10}, 5, 2, 1).Tree;
    EXPECT_EQ(RootFamilies(tree), (std::vector<int32_t>{12, 9}));
}

TEST_F(ClanTreeTest, TopAncestorsAbove25GenerationsShowNothing)
{
    Use(TwoLinesSpace);
    struct TCase {
        int32_t before;
        std::vector<int32_t> shown, hidden;
    };
    // A top ancestor k generations above the couple carries before - k. With
    // 27 before, the Bach parents (26) never show, nor Erna's family (26) on
    // its own line; Ulrich's family (24) brings its whole line down to the
    // couple. With 29 every top family carries more than 25.
    const TCase cases[] = {
        {27, {AltUrahnen, AltGrosseltern, AltEltern, AltBach}, {BachEltern}},
        {29, {}, {AltUrahnen, AltGrosseltern, AltEltern, BachEltern, AltBach}},
        {4, {AltUrahnen, AltGrosseltern, AltEltern, BachEltern, AltBach}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.before);
        const TTreeNodes& tree = BuildClan({AltBach}, Arno, c.before, 2).Tree;
        for (int32_t fam : c.shown)
            EXPECT_FALSE(NodesOfFamily(tree, fam).empty()) << fam;
        for (int32_t fam : c.hidden)
            EXPECT_TRUE(NodesOfFamily(tree, fam).empty()) << fam;
    }
}

// The persons whose parents or families were read.
std::vector<int32_t>& PersonReads()
{
    static std::vector<int32_t> ids;
    return ids;
}
int32_t& ParentReads()
{
    static int32_t count = 0;
    return count;
}

class ClanTreeCountedTest : public ClanTreeTest {
protected:
    void SetUp() override
    {
        ClanTreeTest::SetUp();
        PersonReads().clear();
        ParentReads() = 0;
        binding.Exports().GGetFamIdsByPersId = [](const char* n, int32_t id, char* b, int32_t s, int32_t p) {
            PersonReads().push_back(id);
            return ::GGetFamIdsByPersId(n, id, b, s, p);
        };
        binding.Exports().GGetParentIdsByPersId = [](const char* n, int32_t id, char* b, int32_t s, int32_t m) {
            ++ParentReads();
            PersonReads().push_back(id);
            return ::GGetParentIdsByPersId(n, id, b, s, m);
        };
    }
    bool ReadPersonZero() const
    {
        return std::find(PersonReads().begin(), PersonReads().end(), 0) != PersonReads().end();
    }
};

// Hugo Hoch (1) and his son Kurt (70000) in a family without wife; Kurt and
// Wanda Weit with their son Enno. The persons between fill the IDs.
std::string HighIdSpace()
{
    std::string text = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hugo /Hoch/\n1 SEX M\n1 FAMS @F1@\n";
    for (int32_t k = 2; k < 70000; ++k)
        text += "0 @P" + std::to_string(k) + "@ INDI\n1 NAME Platz /Halter/\n";
    text += "0 @I70000@ INDI\n1 NAME Kurt /Hoch/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
            "0 @I70001@ INDI\n1 NAME Wanda /Weit/\n1 SEX F\n1 FAMS @F2@\n"
            "0 @I70002@ INDI\n1 NAME Enno /Hoch/\n1 SEX M\n1 FAMC @F2@\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I70000@\n"
            "0 @F2@ FAM\n1 HUSB @I70000@\n1 WIFE @I70001@\n1 CHIL @I70002@\n"
            "0 TRLR\n";
    return text;
}

TEST_F(ClanTreeCountedTest, HighIdsMissingPartnersAndUnknownFamiliesBuild)
{
    Use(HighIdSpace());
    constexpr int32_t Kurt = 70000, Enno = 70002, HochEltern = 70003, HochWeit = 70004;
    struct TCase {
        TIntArray fams;
        int32_t person;
    };
    // The couple's family, and Enno alone (his parents are the start persons).
    for (const TCase& c : {TCase{{HochWeit}, Kurt}, TCase{{}, Enno}}) {
        PersonReads().clear();
        const TTreeNodes& tree = BuildClan(c.fams, c.person, 2, 2).Tree;
        EXPECT_EQ(RootFamilies(tree), (std::vector<int32_t>{HochEltern}));
        ASSERT_EQ(NodesOfFamily(tree, HochWeit).size(), 1u);
        EXPECT_EQ(NodesOfFamily(tree, HochWeit)[0]->Level(), 1);
        EXPECT_EQ(NodesOfFamily(tree, HochWeit)[0]->Text(), V + " Kurt Hoch / " + NV + " Wanda Weit");
        EXPECT_FALSE(ReadPersonZero());
    }
    // A family that is not there: an empty tab, no failure.
    PersonReads().clear();
    EXPECT_EQ(BuildClan({99999999}, 1, 2, 2).Tree.Count(), 0);
    EXPECT_FALSE(ReadPersonZero());
    EXPECT_TRUE(shown.empty());
}

TEST_F(ClanTreeTest, OwnAncestorsAndNegativeLimitsEnd)
{
    // Rolf is his own grandfather: his son Sven is the father of Rolf.
    Use("0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Rolf /Ring/\n1 SEX M\n1 FAMC @F2@\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Sven /Ring/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
        "0 @I3@ INDI\n1 NAME Mara /Ring/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @I4@ INDI\n1 NAME Nora /Ring/\n1 SEX F\n1 FAMS @F2@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I2@\n"
        "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I4@\n1 CHIL @I1@\n"
        "0 TRLR\n");
    for (int32_t before : {-3, 0, 24}) {
        SCOPED_TRACE(before);
        const TTreeTab& tab = BuildClan({5}, 1, before, 24);
        EXPECT_LE(tab.TreeNodeCounter, TreeBuildMaxNodes + 1);
    }
    TClanLists lists;
    model.ClimbToTopAncestors(lists, 1, -5);
    EXPECT_EQ(std::vector<std::string>(lists.TopList.begin(), lists.TopList.end()),
              (std::vector<std::string>{"5;-6"}));
}

TEST_F(ClanTreeTest, TheSwitchComesBackAfterAFailure)
{
    Use(TwoLinesSpace);
    ViewOnlyAnchestorsInTreeView = true;
    bool offWhileBuilding = false;
    model.Random = [] { return 0.95; };
    progress.onPosition = [&] {
        offWhileBuilding = !ViewOnlyAnchestorsInTreeView;
        throw std::runtime_error("kaputt");
    };
    EXPECT_EQ(model.BuildTreeList({AltBach}, Arno, false, false, true, "", 4, 2, 0), TTreeBuildFailure::Unknown);
    EXPECT_TRUE(offWhileBuilding);
    EXPECT_TRUE(ViewOnlyAnchestorsInTreeView);
}

TEST_F(ClanTreeTest, AFailureInTheLastTidyUpIsShownAndTheWalkGoesOn)
{
    Use(TwoLinesSpace);
    int32_t walked = 0;
    model.OnClanTidyNode = [&](const TTreeNode&) {
        if (++walked == 2)
            throw std::runtime_error("Knoten nicht lesbar");
    };
    const TTreeNodes& tree = BuildClan({AltBach}, Arno, 4, 2).Tree;
    EXPECT_EQ(shown, (std::vector<std::string>{"Knoten nicht lesbar"}));
    EXPECT_EQ(walked, tree.Count());
    EXPECT_EQ(std::count(progress.actions.begin(), progress.actions.end(), "Überarbeite Liste..."), 1);
}

// Brother and sister marry in every generation: each person of generation
// k has the same two parents, the couple of generation k + 1. A climb that
// forgets where it has been reads 2^k parents in generation k.
std::string ImplexSpace(int32_t generations)
{
    std::string text = "0 HEAD\n1 CHAR UTF-8\n0 @S@ INDI\n1 NAME Start /Inzucht/\n1 SEX M\n1 FAMC @F1@\n";
    for (int32_t g = 1; g <= generations; ++g) {
        const std::string n = std::to_string(g);
        for (const char* sex : {"M", "F"}) {
            const std::string xref = (sex[0] == 'M' ? "H" : "W") + n;
            text += "0 @" + xref + "@ INDI\n1 NAME " + xref + " /Inzucht/\n1 SEX " + sex + "\n1 FAMS @F" + n +
                    "@\n";
            if (g < generations)
                text += "1 FAMC @F" + std::to_string(g + 1) + "@\n";
        }
    }
    for (int32_t g = 1; g <= generations; ++g) {
        const std::string n = std::to_string(g);
        text += "0 @F" + n + "@ FAM\n1 HUSB @H" + n + "@\n1 WIFE @W" + n + "@\n";
        if (g == 1)
            text += "1 CHIL @S@\n";
        else
            text += "1 CHIL @H" + std::to_string(g - 1) + "@\n1 CHIL @W" + std::to_string(g - 1) + "@\n";
    }
    return text + "0 TRLR\n";
}

// The climb as literally written: every parent entry, every time.
void LiteralClimb(std::set<std::string>& top, int32_t persId, int32_t budget)
{
    --budget;
    TStringObjectList parents;
    if (budget > 0)
        TavloImport->GetParentIdsByPersId(persId, parents, false);
    if (budget <= 0 || (MemberId(parents, 0) <= 0 && MemberId(parents, 1) <= 0)) {
        TStringObjectList fams;
        TavloImport->GetFamIdsByPersId(persId, fams, true, false, false);
        for (int32_t f = 0; f < fams.Count(); ++f) {
            int32_t first = 0, second = 0;
            if (IsPartnerOfFamily(persId, MemberId(fams, f), first, second))
                top.insert(fams.Strings(f) + ";" + std::to_string(budget));
        }
        return;
    }
    for (int32_t i = 0; i < parents.Count(); ++i)
        if (MemberId(parents, i) > 0)
            LiteralClimb(top, MemberId(parents, i), budget);
}

TEST_F(ClanTreeCountedTest, TheClimbRemembersWhereItWas)
{
    constexpr int32_t Generations = 14;
    Use(ImplexSpace(Generations));
    for (int32_t budget : {Generations - 3, Generations + 1, Generations + 5}) {
        SCOPED_TRACE(budget);
        ParentReads() = 0;
        std::set<std::string> literal;
        LiteralClimb(literal, 1, budget);
        const int32_t literalReads = ParentReads();

        ParentReads() = 0;
        TClanLists lists;
        model.ClimbToTopAncestors(lists, 1, budget);
        EXPECT_EQ(lists.TopList, literal);
        EXPECT_FALSE(lists.TopList.empty());
        EXPECT_GT(literalReads, 1000);
        EXPECT_LE(ParentReads(), 2 * Generations + 1);
    }
}

} // namespace
} // namespace tavlo::testing
