// The collection of the relatives view on one family that reaches every
// list: which person lands in which list or label, the duplicate rules, the
// order of the lists and the proband's second line.
#include "views/person/relatives_model.h"
#include "views/person/tests/relatives_test_support.h"

#include "services/tests/binding_space_fixture.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class RelativesModel : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        Use(RelativesSpace());
    }
    void TearDown() override
    {
        SwitchParents = false;
        TBindingSpaceTest::TearDown();
    }
    TRelationsContent Build(int32_t persId, bool switchParents = false)
    {
        TRelationsSwitches switches;
        switches.SwitchParents = switchParents;
        TRelationsBuilder builder(binding, switches);
        return builder.Build(persId);
    }
    static int Count(const TRelationsContent& c, ERelationList list, int32_t id)
    {
        const auto& entries = c.Lists[static_cast<std::size_t>(list)];
        return static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [id](const TRelationEntry& e) { return e.ID == id; }));
    }
    static int CountAnywhere(const TRelationsContent& c, int32_t id)
    {
        int n = 0;
        for (std::size_t i = 0; i < RelationListCount; ++i)
            n += Count(c, static_cast<ERelationList>(i), id);
        for (const TRelationEntry& label : c.Labels)
            n += label.ID == id;
        return n;
    }
    static int32_t Label(const TRelationsContent& c, const char* path)
    {
        return c.Labels[static_cast<std::size_t>(RelationLabelIndex(path))].ID;
    }
};

TEST_F(RelativesModel, EveryListHoldsItsRelative)
{
    const TRelationsContent c = Build(1);
    struct TCase {
        ERelationList List;
        int32_t Person;
        int Times;
    };
    const TCase cases[] = {
        {rlSibling, 4, 1},                   // full sibling, found through both parents: once
        {rlSibling, 6, 1},                   // half sibling through the mother
        {rlNeffenNichten, 8, 1},             {rlNeffenNichten, 7, 1}, // the half sibling's child
        {rlGrossNeffenNichten, 9, 1},        {rlUrGrossNeffenNichten, 10, 1},
        {rlOnkelTante, 23, 1},               {rlCousine, 24, 1},
        {rlNeffenNichtenTwo, 25, 1},         // a first cousin's child, 5th degree
        {rlGrossNeffenNichtenTwo, 26, 1},    {rlUrGrossNeffenNichtenTwo, 27, 1},
        {rlGrossOnkelTante, 28, 1},          {rlOnkelTanteTwo, 29, 1}, // a great-uncle's child, 5th degree
        {rlCousineTwo, 30, 1},               {rlNeffenNichtenThree, 31, 1},
        {rlGrossNeffenNichtenThree, 32, 1},  {rlUrGrossNeffenNichtenThree, 33, 1},
        {rlUrGrossOnkelTante, 36, 1},        // found through the great-grandparent's parents
        {rlGrossOnkelTanteTwo, 37, 1},       {rlOnkelTanteThree, 38, 1},
        {rlCousineThree, 39, 1},             {rlNeffenNichtenFour, 40, 1},
        {rlGrossNeffenNichtenFour, 41, 1},   {rlUrGrossNeffenNichtenFour, 42, 1}, // (4, 6): 11th degree
        {rlChilds, 44, 1},                   {rlChilds, 45, 1},
        {rlEnkel, 46, 2},                    // through both of its parents, the proband's children
        {rlUrEnkel, 47, 2},
    };
    for (const TCase& t : cases)
        EXPECT_EQ(Count(c, t.List, t.Person), t.Times)
            << RelationListNames()[static_cast<std::size_t>(t.List)] << " person " << t.Person;
    // The half sibling and its child in no other list of the proband's
    // generation or the parents' side lines ...
    for (const ERelationList other : {rlNeffenNichten, rlGrossNeffenNichten, rlOnkelTante, rlCousine, rlChilds})
        EXPECT_EQ(Count(c, other, 6), 0) << RelationListNames()[static_cast<std::size_t>(other)];
    for (const ERelationList other : {rlSibling, rlGrossNeffenNichten, rlCousine, rlNeffenNichtenTwo})
        EXPECT_EQ(Count(c, other, 7), 0) << RelationListNames()[static_cast<std::size_t>(other)];
    // ... but the collapse opens a second road: the grandmother is a half
    // sister of the grandfather, so her grandchildren are also his
    // grandchildren's cousins of the second grade.
    EXPECT_EQ(Count(c, rlCousineTwo, 6), 1);
    EXPECT_EQ(CountAnywhere(c, 6), 2);
    // A sibling's great-great-grandchild (1, 4) and the parents of a
    // great-grandparent are listed nowhere.
    EXPECT_EQ(CountAnywhere(c, 11), 0);
    EXPECT_EQ(CountAnywhere(c, 34), 0);
    EXPECT_EQ(CountAnywhere(c, 35), 0);
}

TEST_F(RelativesModel, PedigreeLabels)
{
    const TRelationsContent c = Build(1);
    struct TCase {
        const char* Path;
        int32_t Person;
    };
    const TCase cases[] = {{"", 1},
                           {"Father", 2},
                           {"Mother", 3},
                           {"FatherFather", 12},
                           {"FatherMother", 13},
                           {"MotherFather", 14},
                           {"MotherMother", 15},
                           {"FatherFatherFather", 16},
                           {"FatherFatherMother", 17},
                           {"FatherMotherFather", 18},
                           {"FatherMotherMother", 19},
                           {"MotherFatherFather", 20},
                           {"MotherFatherMother", 21},
                           {"MotherMotherFather", 16}, // the collapse: 16 in two places
                           {"MotherMotherMother", 22}};
    for (const TCase& t : cases)
        EXPECT_EQ(Label(c, t.Path), t.Person) << t.Path;
    EXPECT_NE(c.Labels[0].Text.find("Paul"), std::string::npos);
    EXPECT_NE(c.Labels[1].Text.find("Fritz"), std::string::npos);
}

TEST_F(RelativesModel, ProbandsWithFewAncestors)
{
    // No parents: only the proband and the descendant lists.
    const TRelationsContent none = Build(43);
    for (std::size_t i = 1; i < RelationLabelCount; ++i)
        EXPECT_EQ(none.Labels[i].ID, 0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(rlChilds); ++i)
        EXPECT_TRUE(none.Lists[i].empty()) << RelationListNames()[i];
    EXPECT_EQ(Count(none, rlChilds, 44), 1);
    EXPECT_EQ(Count(none, rlEnkel, 46), 2);

    // One known parent: the other label stays empty.
    const TRelationsContent one = Build(7);
    EXPECT_EQ(Label(one, "Father"), 6);
    EXPECT_EQ(Label(one, "Mother"), 0);
    EXPECT_TRUE(one.Labels[static_cast<std::size_t>(RelationLabelIndex("Mother"))].Text.empty());
    EXPECT_EQ(Label(one, "FatherFather"), 5);
    EXPECT_EQ(Label(one, "FatherMother"), 3);
    EXPECT_EQ(Count(one, rlOnkelTante, 1), 1); // the father's half brother
}

TEST_F(RelativesModel, SwitchedParentsComeMotherFirst)
{
    const TRelationsContent c = Build(1, true);
    EXPECT_EQ(Label(c, "Father"), 3);
    EXPECT_EQ(Label(c, "Mother"), 2);
    EXPECT_EQ(Label(c, "FatherFather"), 15); // every parent list comes mother first
    EXPECT_EQ(Count(c, rlSibling, 4), 1);
    EXPECT_EQ(Count(c, rlSibling, 6), 1);
}

TEST_F(RelativesModel, ListsInGermanOrder)
{
    const TRelationsContent c = Build(1);
    const std::vector<TRelationEntry> cousins = c.SortedList(rlCousine);
    std::vector<int32_t> ids;
    for (const TRelationEntry& e : cousins)
        ids.push_back(e.ID);
    // "Abel" and "abel" side by side (the earlier added first), "Ärger"
    // before "Bert" and "Zeller".
    ASSERT_EQ(ids.size(), 5U);
    EXPECT_EQ((std::vector<int32_t>{ids[0], ids[1]}), (std::vector<int32_t>{52, 51}));
    EXPECT_EQ(ids[2], 50);
    EXPECT_EQ(ids[3], 24);
    EXPECT_EQ(ids[4], 49);
    // The walk adds by sex (male first); the shown order ignores it.
    EXPECT_EQ(c.Lists[rlCousine].front().ID, 24);
}

TEST_F(RelativesModel, ProbandSecondLine)
{
    TRelationsBuilder builder(binding, TRelationsSwitches{});
    struct TCase {
        int32_t Person;
        const char* Line;
    };
    const TCase cases[] = {{48, "Eine Familie."},
                           {42, ""},
                           {23, "Eine Familie.  5 Kinder."},
                           {24, "Eine Familie. Ein Kind."},
                           {3, "2 Familien.  3 Kinder."}};
    for (const TCase& t : cases)
        EXPECT_EQ(builder.FamilyChildCountText(t.Person), std::string("\r\n") + t.Line) << t.Person;
    const TRelationsContent c = Build(3);
    EXPECT_NE(c.Labels[0].Text.find("\r\n2 Familien.  3 Kinder."), std::string::npos);
}

TEST_F(RelativesModel, UnreadablePersonLeavesLabelEmpty)
{
    // An ID past the data: nothing listed, the label empty with ID 0.
    const TRelationsContent c = Build(9999);
    EXPECT_EQ(c.Labels[0].ID, 0);
    EXPECT_TRUE(c.Labels[0].Text.empty());
    for (const auto& list : c.Lists)
        EXPECT_TRUE(list.empty());
}

TEST(RelativesTable, SidelineListsFollowTheDegreeTable)
{
    // Every (f, e) of the table, and the combinations without a list.
    int listed = 0;
    for (int f = 1; f <= 4; ++f)
        for (int e = 1; e <= 6; ++e)
            if (SidelineList(f, e) != rlNone)
                ++listed;
    EXPECT_EQ(listed, 18);
    EXPECT_EQ(SidelineList(1, 4), rlNone);
    EXPECT_EQ(SidelineList(2, 5), rlNone);
    EXPECT_EQ(SidelineList(3, 6), rlNone);
    EXPECT_EQ(SidelineList(3, 1), rlOnkelTanteTwo);
    EXPECT_EQ(SidelineList(4, 1), rlGrossOnkelTanteTwo);
    EXPECT_EQ(SidelineList(4, 6), rlUrGrossNeffenNichtenFour);
    EXPECT_EQ(SidelineList(2, 1), rlCousine);
}

} // namespace
