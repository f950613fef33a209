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

TEST_F(FamilyLines, RoyalFileListsItsIslands)
{
    if (!testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/royal92.ged", "Royal"))
        GTEST_SKIP() << "corpus absent";
    TQuietProgress progress;
    int32_t deleted = 0;
    ASSERT_TRUE(IslandSearch(false, deleted, &progress));
    EXPECT_FALSE(FoundPersons.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(OpenSearchResultWindow(), nullptr);
}

} // namespace
} // namespace tavlo
