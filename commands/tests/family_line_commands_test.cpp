// The family-line commands through the binding over the real library: the
// island search with the real persons-list window as its result display,
// the common ancestor, deleting with descendants and removing empty
// families.
#include "commands/family_line_commands.h"

#include "core/core_settings.h"
#include "core/text_utils.h"
#include "core/tests/settings_guard.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/binding_space_fixture.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/search_result_display.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavlo {
namespace {

// Tests the family-line commands on data spaces written as GEDCOM text. TSpaceText builds persons
// and families after Head. Each test loads the text with Use, runs IslandSearch or FindIslands
// with a TQuietProgress, and checks three things: the found persons, the message boxes the hook
// answered, and the persons left. The fixture sends message boxes to a hook that records their
// text and returns a preset answer; its TearDown deletes the listed application windows and clears
// FoundPersons, which the searches fill. LineByLineIslands rebuilds the island reports by walking
// each person's ancestors through the binding, so random and corpus spaces can be compared with
// FindIslands.
const char* const Head = "0 HEAD\n1 SOUR Test\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";

// A small GEDCOM writer: persons with their family links, then families.
class TSpaceText {
public:
    // Appends one INDI record: spouseOf gives the numbers written as FAMS links and childOf those
    // written as FAMC. Each number should match a Family call that lists this person, so both
    // sides of the link agree; e.g. Person(9, ..., 'M', {}, {4}) writes a single FAMC @F4@ line.
    void Person(int id, const std::string& name, char sex, std::vector<int> spouseOf = {}, std::vector<int> childOf = {})
    {
        std::string t = "0 @I" + std::to_string(id) + "@ INDI\n1 NAME " + name + "\n1 SEX " + sex + "\n";
        for (int f : spouseOf)
            t += "1 FAMS @F" + std::to_string(f) + "@\n";
        for (int f : childOf)
            t += "1 FAMC @F" + std::to_string(f) + "@\n";
        persons += t;
    }
    // Appends one FAM record; a zero husband or wife writes no HUSB or WIFE line, which is how the
    // tests build families without a partner or without parents; extra lines follow the header
    // line, before the partner links.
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
    // Persons always precede families in the text, whatever order the calls came in, and both sit
    // between Head and the trailer.
    std::string Text() const { return Head + persons + families + "0 TRLR\n"; }

private:
    // INDI and FAM records are kept in separate strings so that Text can put them in this fixed
    // order.
    std::string persons;
    std::string families;
};

// Progress that never stops.
class TQuietProgress : public TSearchProgress {
public:
    // Start counts its calls; actions and positions are ignored, so the progress shows nothing.
    void Start(const std::string&, int32_t) override { ++starts; }
    void SetAction(const std::string&) override {}
    void SetPosition(int32_t) override {}
    // Setting cancel makes MayGoOn report false, which the cancel test uses to make IslandSearch
    // give up and return false.
    bool MayGoOn() override { return !cancel; }
    void Close() override {}
    bool cancel = false;
    int starts = 0;
};

// Fixture over the binding's data space with a Qt application, a temporary folder as the system
// data directory, empty person-list links and a recording message box hook.
class FamilyLines : public testing::TBindingSpaceTest {
protected:
    void SetUp() override
    {
        testing::TBindingSpaceTest::SetUp();
        EnsureQtApp();
        CoreSettings().SysdataDir = settings.Path() + "/";
        PersonListLinks() = TPersonListLinks{};
        // FirstArgument is replaced by a function returning an empty QString, so the person-list
        // code sees no argument.
        PersonListLinks().FirstArgument = [] { return QString(); };
        // Each box that reaches the hook is recorded by its text and answered with answer, so
        // tests assert wording and number of questions without user input.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            return answer;
        });
    }

    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        // Windows are wrapped in QPointer before deletion because deleting one window may delete
        // others it owns; a QPointer to a deleted widget reads null, and deleting null does
        // nothing.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : ApplicationWindows().Windows())
            windows.emplace_back(w);
        for (QPointer<QWidget>& w : windows)
            delete w.data();
        // Links and FoundPersons are global and outlive the test, so they are reset here.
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
        // Sorting is by string, so "18:Linie" comes before "1:Allein >!!< " because '8' precedes
        // ':' in character order.
        std::sort(out.begin(), out.end());
        return out;
    }

    bool Exists(int32_t id)
    {
        TPersRec r;
        // A person counts as present only if the lookup succeeds and returns the record with the
        // very ID asked for.
        return binding.GetPersByID(id, r) && r.PersID == std::to_string(id);
    }

    // The IDs of 1..highest that are still persons.
    std::set<int32_t> Remaining(int32_t highest)
    {
        // Only IDs from 1 to highest are checked, so persons numbered above highest are never
        // reported.
        std::set<int32_t> out;
        for (int32_t id = 1; id <= highest; ++id)
            if (Exists(id))
                out.insert(id);
        return out;
    }

    TempFolder settings;
    CoreSettingsGuard coreGuard;
    // Texts of every box the hook received, in order of arrival.
    std::vector<std::string> boxes;
    int answer = mrYes; // to every box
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
    // Family 1 holds only Bernd; 2 is Carl and Clara; 3 has parents 7 and 8 with children 5 and 6;
    // families 4 to 8 stack the line: 9 is the child of 10 and 11, 10 of 12 and 13, 11 of 14 and
    // 15, 12 of 16 and 17, 13 of 18 and 19.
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
    // Without deleting, deleted is still written (from -1 to 0) and no question is asked.
    ASSERT_TRUE(IslandSearch(false, deleted, &progress));
    EXPECT_EQ(deleted, 0);
    // The line of 9 ends at 19, whose partner 18 stands second to last.
    EXPECT_EQ(Found(), (std::vector<std::string>{"18:Linie", "1:Allein >!!< ", "2:Einsam >!!< ", "3:Paar >!< ",
                                                 "7:Kind >!< "}));
    // Singles 1 and 2 carry the >!!< mark, the couple and the family of 7 and 8 are each listed
    // once by one member with >!< , and no box appears.
    EXPECT_TRUE(boxes.empty());
    // The results open the persons-list window as the search result display.
    EXPECT_NE(OpenSearchResultWindow(), nullptr);
}

TEST_F(FamilyLines, DeletingIslandSearchRemovesTheSinglePersonsFromMemoryOnly)
{
    Use(IslandSpace());
    // The count text is kept so the test can show that deleting changed the loaded space.
    const std::string before = binding.DsCntPers();
    TQuietProgress progress;
    int32_t deleted = 0;
    // With the default answer yes, both singles are deleted, counted in deleted and left out of
    // the results, while the islands stay.
    ASSERT_TRUE(IslandSearch(true, deleted, &progress));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(boxes, std::vector<std::string>{"Anzahl der einzelnen Personen ohne jede Verbindung zu anderen "
                                              "Personen: 2. Sollen diese Personen gelöscht werden?"});
    EXPECT_EQ(Found(), (std::vector<std::string>{"18:Linie", "3:Paar >!< ", "7:Kind >!< "}));
    EXPECT_FALSE(Exists(1));
    EXPECT_FALSE(Exists(2));
    EXPECT_TRUE(Exists(3));
    EXPECT_NE(binding.DsCntPers(), before);
}

TEST_F(FamilyLines, IslandSearchOnAnEmptySpaceFindsNothingAndCancelShowsNothing)
{
    // A space of only header and trailer holds no person; the search still succeeds and reports
    // "Nicht gefunden." through a box.
    Use(std::string(Head) + "0 TRLR\n");
    TQuietProgress progress;
    int32_t deleted = 0;
    ASSERT_TRUE(IslandSearch(false, deleted, &progress));
    EXPECT_EQ(boxes, std::vector<std::string>{"Nicht gefunden."});

    boxes.clear();
    Use(IslandSpace());
    // Cancelling makes IslandSearch return false before it asks or deletes: person 1 remains and
    // no result window opens.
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
        // Expected size of FoundPersons after the search.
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
            // E.g. 8,183 singles and three marriages give man 8184, wives 8185 to 8187 and
            // families 1 to 3, one wife each.
            s.Person(man, "Z /Zuletzt/", 'M', fams);
            for (int k = 1; k <= c.marriages; ++k) {
                s.Person(man + k, "Z /Zwife" + std::to_string(k) + "/", 'F', {k});
                s.Family(k, man, man + k);
            }
        }
        Use(s.Text());
        // FoundPersons is cleared between cases because the fixture clears it only at teardown.
        FoundPersons.clear();
        TQuietProgress progress;
        int32_t deleted = 0;
        ASSERT_TRUE(IslandSearch(false, deleted, &progress));
        EXPECT_EQ(FoundPersons.size(), c.found) << c.singles;
    }
}

// 1 alone; 2 the only parent of 3, who has no family; 4 and 5 children of a
// family without parents; 6 the only parent of 7, who is married to 8
// without children; 9 alone in a family of his own; 10 and 11 a childless
// couple.
std::string LoneParentSpace()
{
    TSpaceText s;
    s.Person(1, "Anton /Allein/", 'M');
    s.Person(2, "Valentin /Vater/", 'M', {1});
    s.Person(3, "Kurt /Vater/", 'M', {}, {1});
    s.Person(4, "Sina /Waise/", 'F', {}, {2});
    s.Person(5, "Sven /Waise/", 'M', {}, {2});
    s.Person(6, "Marta /Mutter/", 'F', {3});
    s.Person(7, "Max /Mutter/", 'M', {4}, {3});
    s.Person(8, "Mia /Gattin/", 'F', {4});
    s.Person(9, "Bernd /Einsam/", 'M', {5});
    s.Person(10, "Carl /Paar/", 'M', {6});
    s.Person(11, "Clara /Paar/", 'F', {6});
    // Family 1 has father 2 and child 3; family 2 has no partners and children 4 and 5; family 3
    // has mother 6 and child 7; family 4 pairs 7 with 8; family 5 holds only 9; family 6 pairs 10
    // and 11.
    s.Family(1, 2, 0, {3});
    s.Family(2, 0, 0, {4, 5});
    s.Family(3, 0, 6, {7});
    s.Family(4, 7, 8);
    s.Family(5, 9, 0);
    s.Family(6, 10, 11);
    return s.Text();
}

TEST_F(FamilyLines, OnlyPersonsWithoutAnyFamilyMemberAreSingleAndDeletedAfterAsking)
{
    struct Case {
        int answer;
        int32_t deleted;
        std::vector<std::string> found;
    };
    // A lone parent's line and an orphan's line hold one person, yet the
    // parent has a child and the orphans have each other: they are small
    // islands, not single persons.
    const std::vector<std::string> kept{"10:Paar >!< ", "2:Vater >!< ", "4:Waise >!< ", "5:Waise >!< ",
                                        "6:Mutter >!< "};
    std::vector<std::string> listed = kept;
    listed.insert(listed.end(), {"1:Allein >!!< ", "9:Einsam >!!< "});
    std::sort(listed.begin(), listed.end());
    // Answering no keeps every person and lists the two singles with their mark; answering yes
    // deletes both and lists only the kept islands.
    const Case cases[] = {{mrNo, 0, listed}, {mrYes, 2, kept}};
    for (const Case& c : cases) {
        Use(LoneParentSpace());
        boxes.clear();
        FoundPersons.clear();
        answer = c.answer;
        TQuietProgress progress;
        // Starting at -1 shows that deleted is written even when the answer is no.
        int32_t deleted = -1;
        ASSERT_TRUE(IslandSearch(true, deleted, &progress));
        EXPECT_EQ(boxes, std::vector<std::string>{"Anzahl der einzelnen Personen ohne jede Verbindung zu anderen "
                                                  "Personen: 2. Sollen diese Personen gelöscht werden?"});
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(Found(), c.found) << c.answer;
        const std::set<int32_t> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        std::set<int32_t> left = all;
        // Deleting removes exactly persons 1 and 9 and nobody else.
        if (c.deleted)
            left = {2, 3, 4, 5, 6, 7, 8, 10, 11};
        EXPECT_EQ(Remaining(11), left) << c.answer;
    }

    // Once they are gone, the deleting search finds none and asks nothing.
    boxes.clear();
    TQuietProgress progress;
    int32_t deleted = -1;
    // This run reuses the space of the yes case, where 1 and 9 were already deleted.
    ASSERT_TRUE(IslandSearch(true, deleted, &progress));
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(boxes.empty());
}

// The search as it walked every line through CollectAncestors: the results
// of the walk over IDs read once must not differ from it.
std::vector<TIslandReport> LineByLineIslands()
{
    std::vector<TIslandReport> reports;
    std::vector<TIslandGroup> groups;
    std::set<std::string> known;
    TStringObjectList persons;
    // Each person's numeric ID is read from Objects below.
    TavloImport->GetAllPersonsName(persons, 0, -10000, 10000, AddPersIDToName);
    // An empty ID text counts as zero; non-numeric text would make std::stoi throw.
    const auto idOf = [](const std::string& s) { return s.empty() ? 0 : std::stoi(s); };
    // The top of a line is the person of its last entry; an empty group has no top.
    const auto topOf = [](const TIslandGroup& g) { return g.empty() ? std::string() : IslandEntryPerson(g.back()); };
    bool full = false;
    for (int32_t i = 0; i < persons.Count() && !full; ++i) {
        const int32_t person = persons.Objects(i);
        TStringObjectList families;
        // Persons whose family lookup fails are skipped entirely.
        if (!TavloImport->GetFamIdsByPersId(person, families, false, false, false))
            continue;
        bool hasChildren = false;
        std::vector<int32_t> familyIds;
        for (int32_t k = 0; k < families.Count() && !hasChildren; ++k) {
            const int32_t famId = idOf(families.Strings(k));
            TStringObjectList members;
            TavloImport->GetPersIdsByFamId(famId, members, false);
            // Only families with exactly two members pass; any other count ends the loop and skips
            // the person.
            hasChildren = members.Count() != 2;
            familyIds.push_back(famId);
        }
        if (hasChildren)
            continue;
        // A person without families is walked once with family 0.
        if (familyIds.empty())
            familyIds.push_back(0);
        for (const int32_t famId : familyIds) {
            // Once IslandGroupSlots groups are held, no more lines are added and full also ends
            // the outer loop.
            if (static_cast<int32_t>(groups.size()) >= IslandGroupSlots) {
                full = true;
                break;
            }
            TStringObjectList probands;
            TStringObjectList ancestors;
            int32_t counter = 0;
            TavloImport->CollectAncestors(famId, person, probands, ancestors, false, counter, 0, 128);
            TIslandGroup line = ancestors.Texts();
            // Trailing entries whose second field is empty or "0" and whose third field is empty
            // are stripped from the top of the line.
            while (!line.empty()) {
                const std::string second = GetField2(line.back(), ';');
                if ((second.empty() || second == "0") && GetField3(line.back(), ';').empty())
                    line.pop_back();
                else
                    break;
            }
            // An empty line marks a single person: it becomes two identical entries, so it has
            // both a top and a second-to-last entry to report.
            if (line.empty()) {
                const std::string single = "0;" + std::to_string(person) + ";";
                groups.push_back(TIslandGroup{single, single});
                continue;
            }
            // The first line is kept without checks, and its persons are not recorded in known.
            if (groups.empty()) {
                groups.push_back(std::move(line));
                continue;
            }
            const std::string top = topOf(line);
            // A line is kept only if its top has not appeared below the top of an earlier line;
            // its own non-top persons are recorded either way.
            const bool topKnown = known.count(top) > 0;
            for (const std::string& entry : line)
                if (std::string p = IslandEntryPerson(entry); p != top)
                    known.insert(std::move(p));
            if (!topKnown)
                groups.push_back(std::move(line));
        }
        // After each person, reaching IslandGroupStop groups ends the walk.
        if (static_cast<int32_t>(groups.size()) >= IslandGroupStop)
            break;
    }
    // Dropped groups are overwritten with this placeholder and their top cleared, so the later
    // passes skip them.
    const TIslandGroup dropped{"0;0;"};
    std::vector<std::string> tops(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        tops[g] = topOf(groups[g]);
    for (std::size_t g1 = 0; g1 < groups.size(); ++g1) {
        const std::string t1 = tops[g1];
        if (t1.empty())
            continue;
        for (std::size_t g2 = 0; g2 < groups.size(); ++g2) {
            if (g2 == g1 || tops[g2] != t1)
                continue;
            // Of two groups with the same top the smaller is dropped, g1 on equal size; t1 is a
            // copy, so comparison goes on after g1 itself is dropped.
            const std::size_t smaller = groups[g1].size() > groups[g2].size() ? g2 : g1;
            groups[smaller] = dropped;
            tops[smaller].clear();
        }
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // A group whose top already lies inside a line, or was the top of an earlier group here,
        // is dropped.
        if (known.count(tops[g])) {
            groups[g] = dropped;
            tops[g].clear();
        } else {
            known.insert(tops[g]);
        }
    }
    // From here known holds reported persons, so each person is reported once.
    known.clear();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TIslandGroup& group = groups[g];
        if (tops[g].empty() || group.size() < 2)
            continue;
        // The reporting person is the entry just below the top; for a single person's doubled
        // entry it is that person.
        const std::string reported = IslandEntryPerson(group[group.size() - 2]);
        // A repeated or zero ID is never reported.
        if (!known.insert(reported).second || idOf(reported) <= 0)
            continue;
        std::set<std::string> distinct;
        for (const std::string& entry : group)
            distinct.insert(IslandEntryPerson(entry));
        // Persons counts distinct persons, so a single's doubled entry gives 1.
        reports.push_back(TIslandReport{idOf(reported), static_cast<int32_t>(distinct.size())});
    }
    return reports;
}

// A random data space of a few hundred persons over some generations:
// couples with and without children, parents who married twice, one-parent
// families, families of children without parents, cousins who marry, lone
// persons, and lines that run in a circle (a person among their own
// ancestors, through fathers only and through mothers).
std::string RandomSpace(unsigned seed, int size)
{
    // A seeded mt19937 gives a reproducible sequence; std::shuffle's use of it may differ between
    // standard libraries.
    std::mt19937 random(seed);
    // chance(15) is true for 15 of the 100 possible remainders.
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const auto pick = [&](const std::vector<int>& from) { return from[random() % from.size()]; };
    struct TPerson {
        char sex;
        std::vector<int> spouseOf, childOf;
    };
    struct TFamily {
        int husband = 0, wife = 0;
        std::vector<int> children;
    };
    std::vector<TPerson> persons(1); // numbers from 1
    std::vector<TFamily> families(1);
    const auto person = [&](char sex) {
        persons.push_back(TPerson{sex, {}, {}});
        return static_cast<int>(persons.size()) - 1;
    };
    const auto family = [&](int husband, int wife) {
        families.push_back(TFamily{husband, wife, {}});
        const int f = static_cast<int>(families.size()) - 1;
        // A zero partner gets no FAMS link.
        if (husband)
            persons[husband].spouseOf.push_back(f);
        if (wife)
            persons[wife].spouseOf.push_back(f);
        return f;
    };
    const auto child = [&](int f, int c) {
        families[f].children.push_back(c);
        persons[c].childOf.push_back(f);
    };
    std::vector<int> generation;
    for (int i = 0; i < 12; ++i)
        generation.push_back(person(i % 2 ? 'F' : 'M'));
    while (static_cast<int>(persons.size()) < size) {
        std::vector<int> men, women, next;
        for (int p : generation)
            (persons[p].sex == 'M' ? men : women).push_back(p);
        std::shuffle(women.begin(), women.end(), random);
        for (std::size_t i = 0; i < men.size(); ++i) {
            const int husband = men[i];
            // The i-th shuffled woman is taken unless women ran out or the 15% chance fires; then
            // half the time a new woman is made, else the family has no wife.
            const int wife = i < women.size() && !chance(15) ? women[i] : (chance(50) ? person('F') : 0);
            // In 8% of families the man is left out, so the family has no husband though he was
            // paired this round.
            const int f = family(chance(8) ? 0 : husband, wife);
            // Zero to three children, all carried into the next generation.
            const int children = static_cast<int>(random() % 4);
            for (int k = 0; k < children; ++k) {
                const int c = person(chance(50) ? 'M' : 'F');
                child(f, c);
                next.push_back(c);
            }
            if (chance(10)) // a second marriage
                child(family(husband, person('F')), person('M'));
        }
        // Each round adds three lone men and three parentless families of one or two children,
        // none of whom go into next.
        for (int k = 0; k < 3; ++k) {
            person('M'); // alone
            const int orphans = family(0, 0);
            child(orphans, person('F'));
            if (chance(70))
                child(orphans, person('M'));
        }
        // With fewer than six children, six new unrelated persons keep the generations going.
        if (next.size() < 6)
            for (int k = 0; k < 6; ++k)
                next.push_back(person(k % 2 ? 'F' : 'M'));
        generation = next;
    }
    // Cousins and more distant relatives marry; some persons are made their
    // own ancestors.
    std::vector<int> all;
    for (int p = 1; p < static_cast<int>(persons.size()); ++p)
        all.push_back(p);
    // Six tries; only a man a with a woman b forms a family, with one daughter.
    for (int k = 0; k < 6; ++k) {
        const int a = pick(all), b = pick(all);
        if (a != b && persons[a].sex == 'M' && persons[b].sex == 'F')
            child(family(a, b), person('F'));
    }
    // A village of a few families that marry among each other for thirty
    // generations: the lines reach the walk's bound of counted ancestors
    // in the middle of a generation.
    std::vector<int> village;
    for (int k = 0; k < 8; ++k)
        village.push_back(person(k % 2 ? 'F' : 'M'));
    for (int g = 0; g < 30; ++g) {
        std::vector<int> men, women, next;
        for (int p : village)
            (persons[p].sex == 'M' ? men : women).push_back(p);
        // Up to five pairings per generation; one person may be picked into several families.
        for (int k = 0; k < 5 && !men.empty() && !women.empty(); ++k) {
            const int f = family(pick(men), pick(women));
            for (int c = 0; c < 2; ++c) {
                const int kid = person(c % 2 ? 'F' : 'M');
                child(f, kid);
                next.push_back(kid);
            }
        }
        village = next;
    }
    // Lines of mothers only and of fathers only, longer than the walk's
    // generation limit.
    for (const char sex : {'F', 'M'}) {
        int below = pick(all);
        for (int g = 0; g < 130 + static_cast<int>(random() % 20); ++g) {
            const int parent = person(sex);
            // Each new parent forms a one-parent family whose only child is the person below.
            child(sex == 'M' ? family(parent, 0) : family(0, parent), below);
            below = parent;
        }
    }
    for (int k = 0; k < 2; ++k) {
        const int descendant = pick(all);
        const int ancestor = pick(all);
        // Equal picks are skipped, so nobody becomes their own parent directly.
        if (descendant == ancestor)
            continue;
        // The descendant becomes the only parent of the ancestor.
        const int f = persons[descendant].sex == 'M' ? family(descendant, 0) : family(0, descendant);
        child(f, ancestor);
    }
    std::string t = Head;
    for (int p = 1; p < static_cast<int>(persons.size()); ++p) {
        // Names repeat with periods 37 and 23, so many persons share given names and surnames.
        t += "0 @I" + std::to_string(p) + "@ INDI\n1 NAME P" + std::to_string(p % 37) + " /N" +
             std::to_string(p % 23) + "/\n1 SEX " + persons[p].sex + "\n";
        for (int f : persons[p].spouseOf)
            t += "1 FAMS @F" + std::to_string(f) + "@\n";
        for (int f : persons[p].childOf)
            t += "1 FAMC @F" + std::to_string(f) + "@\n";
    }
    for (int f = 1; f < static_cast<int>(families.size()); ++f) {
        t += "0 @F" + std::to_string(f) + "@ FAM\n";
        if (families[f].husband)
            t += "1 HUSB @I" + std::to_string(families[f].husband) + "@\n";
        if (families[f].wife)
            t += "1 WIFE @I" + std::to_string(families[f].wife) + "@\n";
        for (int c : families[f].children)
            t += "1 CHIL @I" + std::to_string(c) + "@\n";
    }
    return t + "0 TRLR\n";
}

bool SameReports(const std::vector<TIslandReport>& a, const std::vector<TIslandReport>& b)
{
    // Reports are compared in order, so the same reports in another order count as different.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.PersId == y.PersId && x.Persons == y.Persons;
           });
}

TEST_F(FamilyLines, IslandsAreTheSameAsWalkingEveryLineThroughTheBinding)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // The target size grows with the seed, from at least 240 to at least 520 persons.
        Use(RandomSpace(seed, 200 + 40 * static_cast<int>(seed)));
        const std::vector<TIslandReport> expected = LineByLineIslands();
        // An empty expectation would make the comparison say nothing, so each space must yield an
        // island.
        ASSERT_FALSE(expected.empty());
        TQuietProgress progress;
        std::vector<TIslandReport> reports;
        ASSERT_TRUE(FindIslands(reports, progress));
        EXPECT_TRUE(SameReports(reports, expected)) << "seed " << seed;
    }
}

TEST_F(FamilyLines, IslandsOfTheCorpusAreTheSameAsWalkingEveryLine)
{
    const char* const files[] = {"D-Jeffrey-gedcom-samples/royal92.ged", "D-Jeffrey-gedcom-samples/Queen.ged",
                                 "D-Jeffrey-gedcom-samples/Kennedy+Family.ged",
                                 "D-Jeffrey-gedcom-samples/Irish+Kings.ged", "cacack-gedcom-go/555SAMPLE.GED",
                                 "cacack-gedcom-go/malformed/circular-reference.ged",
                                 "frizbog-gedcom4j/RelationshipTestExtended.ged", "frizbog-gedcom4j/willis.ged"};
    int imported = 0;
    for (const char* file : files) {
        // Files that fail to import are skipped; each import gets its own name.
        if (!testing::ImportCorpusFile(binding, file, "Corpus" + std::to_string(imported)))
            continue;
        ++imported;
        const std::vector<TIslandReport> expected = LineByLineIslands();
        TQuietProgress progress;
        std::vector<TIslandReport> reports;
        ASSERT_TRUE(FindIslands(reports, progress));
        EXPECT_TRUE(SameReports(reports, expected)) << file;
    }
    // The test is skipped only when not one file could be imported.
    if (imported == 0)
        GTEST_SKIP() << "corpus absent";
}

TEST_F(FamilyLines, RoyalFileListsItsIslands)
{
    if (!testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/royal92.ged", "Royal"))
        GTEST_SKIP() << "corpus absent";
    TQuietProgress progress;
    int32_t deleted = 0;
    ASSERT_TRUE(IslandSearch(false, deleted, &progress));
    // A large real file must yield results without any box.
    EXPECT_FALSE(FoundPersons.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(OpenSearchResultWindow(), nullptr);
}

} // namespace
} // namespace tavlo
