// The family-line commands through the binding over the real library: the
// island search with the real persons-list window as its result display,
// the common ancestor, deleting with descendants and removing empty
// families.
#include "commands/family_line_commands.h"

#include "core/core_settings.h"
#include "core/tests/settings_guard.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/message_box_hook.h"
#include "services/tests/binding_space_fixture.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/search_result_display.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavlo {
namespace {

const char* const Head = "0 HEAD\n1 SOUR Test\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";

// A small GEDCOM writer: persons with their family links, then families.
class TSpaceText {
public:
    void Person(int id, const std::string& name, char sex, std::vector<int> spouseOf = {}, std::vector<int> childOf = {})
    {
        std::string t = "0 @I" + std::to_string(id) + "@ INDI\n1 NAME " + name + "\n1 SEX " + sex + "\n";
        for (int f : spouseOf)
            t += "1 FAMS @F" + std::to_string(f) + "@\n";
        for (int f : childOf)
            t += "1 FAMC @F" + std::to_string(f) + "@\n";
        persons += t;
    }
    void Family(int id, int husband, int wife, std::vector<int> children = {}, const std::string& lines = "")
    {
        std::string t = "0 @F" + std::to_string(id) + "@ FAM\n" + lines;
        if (husband)
            t += "1 HUSB @I" + std::to_string(husband) + "@\n";
        if (wife)
            t += "1 WIFE @I" + std::to_string(wife) + "@\n";
        for (int c : children)
            t += "1 CHIL @I" + std::to_string(c) + "@\n";
        families += t;
    }
    std::string Text() const { return Head + persons + families + "0 TRLR\n"; }

private:
    std::string persons;
    std::string families;
};

// Progress that never stops.
class TQuietProgress : public TSearchProgress {
public:
    void Start(const std::string&, int32_t) override { ++starts; }
    void SetAction(const std::string&) override {}
    void SetPosition(int32_t) override {}
    bool MayGoOn() override { return !cancel; }
    void Close() override {}
    bool cancel = false;
    int starts = 0;
};

class FamilyLines : public testing::TBindingSpaceTest {
protected:
    void SetUp() override
    {
        testing::TBindingSpaceTest::SetUp();
        EnsureQtApp();
        CoreSettings().SysdataDir = settings.Path() + "/";
        PersonListLinks() = TPersonListLinks{};
        PersonListLinks().FirstArgument = [] { return QString(); };
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            return 1;
        });
    }

    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        SetBeepHook(nullptr);
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : ApplicationWindows().Windows())
            windows.emplace_back(w);
        for (QPointer<QWidget>& w : windows)
            delete w.data();
        PersonListLinks() = TPersonListLinks{};
        FoundPersons.clear();
        testing::TBindingSpaceTest::TearDown();
    }

    // "ID:Surname" of each found person, sorted.
    static std::vector<std::string> Found()
    {
        std::vector<std::string> out;
        for (const TPersRec& r : FoundPersons)
            out.push_back(r.PersID + ":" + r.Surname);
        std::sort(out.begin(), out.end());
        return out;
    }

    bool Exists(int32_t id)
    {
        TPersRec r;
        return binding.GetPersByID(id, r) && r.PersID == std::to_string(id);
    }

    // The IDs of 1..highest that are still persons.
    std::set<int32_t> Remaining(int32_t highest)
    {
        std::set<int32_t> out;
        for (int32_t id = 1; id <= highest; ++id)
            if (Exists(id))
                out.insert(id);
        return out;
    }

    TempFolder settings;
    CoreSettingsGuard coreGuard;
    std::vector<std::string> boxes;
};

// 1 alone; 2 husband of a family without partner or children; 3+4 a
// childless couple; 5, 6 unmarried children of 7+8; 9 the only child at the
// bottom of a line of ten ancestors (10..19).
std::string IslandSpace()
{
    TSpaceText s;
    s.Person(1, "Anton /Allein/", 'M');
    s.Person(2, "Bernd /Einsam/", 'M', {1});
    s.Person(3, "Carl /Paar/", 'M', {2});
    s.Person(4, "Clara /Paar/", 'F', {2});
    s.Person(5, "Dora /Kind/", 'F', {}, {3});
    s.Person(6, "Dirk /Kind/", 'M', {}, {3});
    s.Person(7, "Emil /Kind/", 'M', {3});
    s.Person(8, "Erna /Kind/", 'F', {3});
    s.Person(9, "Fritz /Linie/", 'M', {}, {4});
    s.Person(10, "Georg /Linie/", 'M', {4}, {5});
    s.Person(11, "Gerda /Linie/", 'F', {4}, {6});
    s.Person(12, "Hans /Linie/", 'M', {5}, {7});
    s.Person(13, "Hanna /Linie/", 'F', {5}, {8});
    s.Person(14, "Ida /Linie/", 'M', {6});
    s.Person(15, "Ilse /Linie/", 'F', {6});
    s.Person(16, "Jan /Linie/", 'M', {7});
    s.Person(17, "Jana /Linie/", 'F', {7});
    s.Person(18, "Kurt /Linie/", 'M', {8});
    s.Person(19, "Karla /Linie/", 'F', {8});
    s.Family(1, 2, 0);
    s.Family(2, 3, 4);
    s.Family(3, 7, 8, {5, 6});
    s.Family(4, 10, 11, {9});
    s.Family(5, 12, 13, {10});
    s.Family(6, 14, 15, {11});
    s.Family(7, 16, 17, {12});
    s.Family(8, 18, 19, {13});
    return s.Text();
}

TEST_F(FamilyLines, IslandSearchMarksSinglesAndSmallIslandsAndListsTheTopOfALongLine)
{
    Use(IslandSpace());
    TQuietProgress progress;
    int32_t deleted = -1;
    ASSERT_TRUE(IslandSearch(false, deleted, &progress));
    EXPECT_EQ(deleted, 0);
    // The line of 9 ends at 19, whose partner 18 stands second to last.
    EXPECT_EQ(Found(), (std::vector<std::string>{"18:Linie", "1:Allein >!!< ", "2:Einsam >!!< ", "3:Paar >!< ",
                                                 "7:Kind >!< "}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(OpenSearchResultWindow(), nullptr);
}

TEST_F(FamilyLines, DeletingIslandSearchRemovesTheSinglePersonsFromMemoryOnly)
{
    Use(IslandSpace());
    const std::string before = binding.DsCntPers();
    TQuietProgress progress;
    int32_t deleted = 0;
    ASSERT_TRUE(IslandSearch(true, deleted, &progress));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(Found(), (std::vector<std::string>{"18:Linie", "3:Paar >!< ", "7:Kind >!< "}));
    EXPECT_FALSE(Exists(1));
    EXPECT_FALSE(Exists(2));
    EXPECT_TRUE(Exists(3));
    EXPECT_NE(binding.DsCntPers(), before);
}

TEST_F(FamilyLines, IslandSearchOnAnEmptySpaceFindsNothingAndCancelShowsNothing)
{
    Use(std::string(Head) + "0 TRLR\n");
    TQuietProgress progress;
    int32_t deleted = 0;
    ASSERT_TRUE(IslandSearch(false, deleted, &progress));
    EXPECT_EQ(boxes, std::vector<std::string>{"Nicht gefunden."});

    boxes.clear();
    Use(IslandSpace());
    progress.cancel = true;
    EXPECT_FALSE(IslandSearch(true, deleted, &progress));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Exists(1));
    EXPECT_EQ(OpenSearchResultWindow(), nullptr);
}

TEST_F(FamilyLines, IslandGroupsStopAtTheLastSlot)
{
    struct Case {
        int singles;      // isolated persons, named so that they come first
        int marriages;    // childless marriages of one man listed after them
        std::size_t found;
    };
    // 9,000 singles stop at 8,184 groups; with 8,183 held, three childless
    // marriages of one man would save three groups: the third would lie past
    // the last slot. The man's groups have the same top and merge into one.
    const Case cases[] = {{9000, 0, 8184}, {8183, 3, 8184}};
    for (const Case& c : cases) {
        TSpaceText s;
        for (int i = 1; i <= c.singles; ++i)
            s.Person(i, "A /Einzel" + std::to_string(100000 + i) + "/", 'M');
        if (c.marriages) {
            const int man = c.singles + 1;
            std::vector<int> fams;
            for (int k = 1; k <= c.marriages; ++k)
                fams.push_back(k);
            s.Person(man, "Z /Zuletzt/", 'M', fams);
            for (int k = 1; k <= c.marriages; ++k) {
                s.Person(man + k, "Z /Zwife" + std::to_string(k) + "/", 'F', {k});
                s.Family(k, man, man + k);
            }
        }
        Use(s.Text());
        FoundPersons.clear();
        TQuietProgress progress;
        int32_t deleted = 0;
        ASSERT_TRUE(IslandSearch(false, deleted, &progress));
        EXPECT_EQ(FoundPersons.size(), c.found) << c.singles;
    }
}

// 11 over 1+2; 1+2 with children 3 and 4; 3+5 with children 6 and 9; 4+7
// with child 8; 10 unrelated; 12 a mother without husband of 13 and 14.
std::string CousinSpace()
{
    TSpaceText s;
    s.Person(1, "Georg /Ahn/", 'M', {1}, {4});
    s.Person(2, "Gisela /Ahn/", 'F', {1});
    s.Person(3, "Adam /Ahn/", 'M', {2}, {1});
    s.Person(4, "Bert /Ahn/", 'M', {3}, {1});
    s.Person(5, "Anna /Frau/", 'F', {2});
    s.Person(6, "Conrad /Ahn/", 'M', {}, {2});
    s.Person(7, "Berta /Frau/", 'F', {3});
    s.Person(8, "Cilli /Ahn/", 'F', {}, {3});
    s.Person(9, "Carla /Ahn/", 'F', {}, {2});
    s.Person(10, "Fremd /Fremd/", 'M');
    s.Person(11, "Urahn /Ahn/", 'M', {4});
    s.Person(12, "Mutter /Allein/", 'F', {5});
    s.Person(13, "Kind /Allein/", 'M', {}, {5});
    s.Person(14, "Kind2 /Allein/", 'F', {}, {5});
    s.Family(1, 1, 2, {3, 4});
    s.Family(2, 3, 5, {6, 9});
    s.Family(3, 4, 7, {8});
    s.Family(4, 11, 0, {1});
    s.Family(5, 0, 12, {13, 14});
    return s.Text();
}

TEST_F(FamilyLines, CommonAncestorIsTheNearestOfTheFirstPersonsLineInTheSecondsLine)
{
    Use(CousinSpace());
    const struct {
        int32_t first, second, ancestor;
    } cases[] = {
        {6, 8, 1},   // first cousins: the grandfather
        {8, 6, 1},   //
        {6, 9, 3},   // siblings: the father
        {13, 14, 12}, // siblings without a father: the mother
        {1, 6, 11},  // grandfather and grandson: the grandfather's father
        {6, 1, 11},  //
        {3, 6, 1},   // a father and his son: the father's own father
        {6, 10, -1}, // unrelated
        {11, 1, -1}, // no parents' family
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindCommonAncestor(c.first, c.second), c.ancestor) << c.first << " " << c.second;
}

TEST_F(FamilyLines, CommonAncestorBehindMoreThanEightThousandAncestorsOfTheFirst)
{
    // The first person's father has a line of 8,100 male ancestors; the
    // mother is the daughter of the second person's grandfather.
    TSpaceText s;
    const int depth = 8100;
    // 1 first person, 2 its father, 3 its mother, 4 shared grandfather,
    // 5 second person's father, 6 second person; 7.. the father's line.
    s.Person(1, "Erst /Erst/", 'M', {}, {1});
    s.Person(2, "Vater /Erst/", 'M', {1}, {4});
    s.Person(3, "Mutter /Erst/", 'F', {1}, {2});
    s.Person(4, "Gross /Gemein/", 'M', {2});
    s.Person(5, "Onkel /Gemein/", 'M', {3}, {2});
    s.Person(6, "Zweit /Gemein/", 'M', {}, {3});
    s.Family(1, 2, 3, {1});
    s.Family(2, 4, 0, {3, 5});
    s.Family(3, 5, 0, {6});
    int child = 2;
    for (int g = 0; g < depth; ++g) {
        const int id = 7 + g;
        const int fam = 4 + g;
        s.Person(id, "Linie /L" + std::to_string(g) + "/", 'M', {fam}, g + 1 < depth ? std::vector<int>{fam + 1} : std::vector<int>{});
        s.Family(fam, id, 0, {child});
        child = id;
    }
    Use(s.Text());
    EXPECT_EQ(FindCommonAncestor(1, 6), 4);
}

// 1 alone; 2 with wives 3 (child 4) and 5 (child 6); 6 married to 7 (child
// 8), 7 a child of 9+10 with sister 11; 12 a mother without husband of 13
// and 14, 13 married to 15 with child 16; 17+18 with children 19 and 20,
// whose children 22 and 24 marry each other (child 25); 26+27 with child
// 28, 28+29 with child 26 again (a loop).
std::string DeleteSpace()
{
    TSpaceText s;
    s.Person(1, "A /Allein/", 'M');
    s.Person(2, "B /Zwei/", 'M', {1, 2});
    s.Person(3, "C /Zwei/", 'F', {1});
    s.Person(4, "D /Zwei/", 'M', {}, {1});
    s.Person(5, "E /Zwei/", 'F', {2});
    s.Person(6, "F /Zwei/", 'M', {3}, {2});
    s.Person(7, "G /Ein/", 'F', {3}, {4});
    s.Person(8, "H /Zwei/", 'M', {}, {3});
    s.Person(9, "I /Ein/", 'M', {4});
    s.Person(10, "J /Ein/", 'F', {4});
    s.Person(11, "K /Ein/", 'F', {}, {4});
    s.Person(12, "L /Mutter/", 'F', {5});
    s.Person(13, "M /Mutter/", 'M', {6}, {5});
    s.Person(14, "N /Mutter/", 'F', {}, {5});
    s.Person(15, "O /Mutter/", 'F', {6});
    s.Person(16, "P /Mutter/", 'M', {}, {6});
    s.Person(17, "Q /Vetter/", 'M', {7});
    s.Person(18, "R /Vetter/", 'F', {7});
    s.Person(19, "S /Vetter/", 'M', {8}, {7});
    s.Person(20, "T /Vetter/", 'M', {9}, {7});
    s.Person(21, "U /Vetter/", 'F', {8});
    s.Person(22, "V /Vetter/", 'M', {10}, {8});
    s.Person(23, "W /Vetter/", 'F', {9});
    s.Person(24, "X /Vetter/", 'F', {10}, {9});
    s.Person(25, "Y /Vetter/", 'M', {}, {10});
    s.Person(26, "Z /Kreis/", 'M', {11}, {12});
    s.Person(27, "Za /Kreis/", 'F', {11});
    s.Person(28, "Zb /Kreis/", 'M', {12}, {11});
    s.Person(29, "Zc /Kreis/", 'F', {12});
    s.Family(1, 2, 3, {4});
    s.Family(2, 2, 5, {6});
    s.Family(3, 6, 7, {8});
    s.Family(4, 9, 10, {7, 11});
    s.Family(5, 0, 12, {13, 14});
    s.Family(6, 13, 15, {16});
    s.Family(7, 17, 18, {19, 20});
    s.Family(8, 19, 21, {22});
    s.Family(9, 20, 23, {24});
    s.Family(10, 22, 24, {25});
    s.Family(11, 26, 27, {28});
    s.Family(12, 28, 29, {26});
    return s.Text();
}

TEST_F(FamilyLines, DeletingAPersonTakesPartnersAndDescendantsAndNothingElse)
{
    const struct {
        int32_t person;
        std::set<int32_t> gone;
    } cases[] = {
        {1, {1}},                                  // alone
        {2, {2, 3, 4, 5, 6, 7, 8}},                // two families; 7's parents and sister stay
        {12, {12, 13, 14, 15, 16}},                // a family without husband
        {17, {17, 18, 19, 20, 21, 22, 23, 24, 25}}, // cousins married: 25 reached twice
        {26, {26, 27, 28, 29}},                    // a loop ends
    };
    for (const auto& c : cases) {
        Use(DeleteSpace());
        EXPECT_TRUE(DeletePersonWithDescendants(c.person));
        std::set<int32_t> expected;
        for (int32_t id = 1; id <= 29; ++id)
            if (!c.gone.count(id))
                expected.insert(id);
        EXPECT_EQ(Remaining(29), expected) << c.person;
    }
}

TEST_F(FamilyLines, DeletingALineOfTwentyThousandGenerationsEnds)
{
    TSpaceText s;
    const int n = 20000;
    for (int i = 1; i <= n; ++i)
        s.Person(i, "L /Lang/", 'M', i < n ? std::vector<int>{i} : std::vector<int>{},
                 i > 1 ? std::vector<int>{i - 1} : std::vector<int>{});
    for (int i = 1; i < n; ++i)
        s.Family(i, i, 0, {i + 1});
    Use(s.Text());
    DeletePersonWithDescendants(1);
    EXPECT_FALSE(Exists(1));
    EXPECT_FALSE(Exists(n / 2));
    EXPECT_FALSE(Exists(n));
}

TEST_F(FamilyLines, EmptyFamiliesAreDeletedWithABeepEachAndUnreadableOnesStay)
{
    // 3 names F2 as its family, but F2 holds only its marriage (a damaged
    // file); F3 holds no line at all, so its member read fails; F1 keeps
    // its couple. Records: persons 1..4, F1 5, F2 6, F3 7.
    TSpaceText s;
    s.Person(1, "A /Paar/", 'M', {1});
    s.Person(2, "B /Paar/", 'F', {1});
    s.Person(3, "C /Weg/", 'M', {2});
    s.Person(4, "D /Bleibt/", 'M', {3});
    s.Family(1, 1, 2);
    s.Family(2, 0, 0, {}, "1 MARR\n2 DATE 1 MAY 1900\n");
    s.Family(3, 0, 0);
    Use(s.Text());
    std::vector<std::pair<int32_t, int32_t>> beeps;
    SetBeepHook([&beeps](int32_t f, int32_t ms) { beeps.emplace_back(f, ms); });
    DeleteEmptyFamilies();
    EXPECT_EQ(beeps, (std::vector<std::pair<int32_t, int32_t>>{{1760, 125}, {440, 500}}));
    TStringObjectList members;
    ASSERT_TRUE(binding.GetPersIdsByFamId(5, members, false));
    EXPECT_EQ(members.Count(), 2);
    TStringObjectList families;
    ASSERT_TRUE(binding.GetFamIdsByPersId(4, families, false, false, false));
    EXPECT_EQ(families.Texts(), std::vector<std::string>{"7"});
}

TEST_F(FamilyLines, RoyalFileListsItsIslandsAndFindsTheGrandfatherOfTwoCousins)
{
    if (!testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/royal92.ged", "Royal"))
        GTEST_SKIP() << "corpus absent";
    // Two granddaughters of the Queen: through Alfred and through Alice.
    int32_t melita = 0;
    int32_t alberta = 0;
    for (int32_t id = 1; id < 4000; ++id) {
        TPersRec rec;
        if (!binding.GetPersByID(id, rec))
            continue;
        if (rec.GivenNames == "Victoria Melita of_Edinburgh" || rec.GivenNames == "Victoria Melita")
            melita = id;
        if (rec.GivenNames == "Victoria Alberta of_Hesse" || rec.GivenNames == "Victoria Alberta")
            alberta = id;
    }
    ASSERT_NE(melita, 0);
    ASSERT_NE(alberta, 0);
    const auto parents = [this](int32_t id) {
        TStringObjectList list;
        binding.GetParentIdsByPersId(id, list, false);
        return list.Texts();
    };
    const int32_t ancestor = FindCommonAncestor(melita, alberta);
    // The father of Melita's father is the father of Alberta's mother.
    ASSERT_GT(ancestor, 0);
    EXPECT_EQ(parents(std::stoi(parents(melita)[0]))[0], std::to_string(ancestor));
    EXPECT_EQ(parents(std::stoi(parents(alberta)[1]))[0], std::to_string(ancestor));

    TQuietProgress progress;
    int32_t deleted = 0;
    ASSERT_TRUE(IslandSearch(false, deleted, &progress));
    EXPECT_FALSE(FoundPersons.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(OpenSearchResultWindow(), nullptr);
}

} // namespace
} // namespace tavlo
