// The descendant list over a family tree of 19 generations as the
// family-tree window builds it: every descendant gets a number of their own in
// every numbering system, and the summary counts the descendants.
#include "views/lineage/descendant_list_model.h"
#include "views/lineage/descending_form.h"

#include "core/string_grid.h"
#include "core/tree_nodes.h"
#include "kernel/descendant_grid.h"
#include "kernel/result_grid_entries.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/tests/tree_test_support.h"

#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

// Adam Warner and Eva Stein and their descendants down to the 19th
// generation: two children a family for the first three generations, then
// one, every child but the last generation married. Their grandson Georg is
// married twice with a child of each wife; two sisters of the fourth
// generation marry the same widower one after the other.
struct TLineage {
    // Persons are numbered from 1, in the order they were added. Famc is the family the person is
    // a child of. It stays 0 for Adam, Eva, married-in spouses and the widower. Fams lists the
    // families where the person is a partner, in marriage order. Gedcom writes both out as FAMC
    // and FAMS lines.
    struct TPerson {
        std::string Given, Surname;
        char Sex = 'M';
        // Sets the birth year written by Gedcom as 1400 + 25 * Generation, so generation 3 is born
        // in 1475.
        int32_t Generation = 1;
        int32_t Famc = 0;
        std::vector<int32_t> Fams;
    };
    struct TFamily {
        int32_t Husband = 0, Wife = 0;
        std::vector<int32_t> Children;
    };

    // Descend returns once the partners' generation reaches this value, so the youngest children
    // are of generation 19 and never marry. The top couple is generation 1, so the deepest tree
    // level the first test expects is 18.
    static constexpr int32_t Generations = 19;

    std::vector<TPerson> Persons; // person n is Persons[n - 1]
    std::vector<TFamily> Families;
    // Only AddChild inserts here. Adam, Eva, spouses and the widower are therefore never
    // descendants.
    std::set<int32_t> Descendants; // every child of a family of the tree
    int32_t Adam = 0, Eva = 0;
    int32_t Georg = 0, HalfSiblingOne = 0, HalfSiblingTwo = 0;
    int32_t SisterOne = 0, SisterTwo = 0;
    // Makes the two-sisters branch happen for the first qualifying generation-3 family only.
    bool sistersDone_ = false;

    // The order is fixed: Adam becomes person 1, Eva person 2 and their marriage family 1, before
    // any descendant exists.
    TLineage()
    {
        Adam = AddPerson("Adam", "Warner", 'M', 1);
        Eva = AddPerson("Eva", "Stein", 'F', 1);
        Descend(Marry(Adam, Eva), 1);
    }

    // The new size is the new id, which keeps ids 1-based and equal to the n in the @In@ records
    // Gedcom writes.
    int32_t AddPerson(const std::string& given, const std::string& surname, char sex, int32_t generation)
    {
        Persons.push_back({given, surname, sex, generation, 0, {}});
        return static_cast<int32_t>(Persons.size());
    }
    // The returned reference is invalidated when Persons grows, so callers read what they need
    // before the next AddPerson.
    TPerson& Person(int32_t id) { return Persons[static_cast<std::size_t>(id - 1)]; }
    int32_t Marry(int32_t husband, int32_t wife)
    {
        Families.push_back({husband, wife, {}});
        const auto fam = static_cast<int32_t>(Families.size());
        Person(husband).Fams.push_back(fam);
        Person(wife).Fams.push_back(fam);
        return fam;
    }
    int32_t AddChild(int32_t fam, char sex, int32_t generation)
    {
        // A child takes the husband's surname. The Warner name passes only through sons; a
        // daughter's children carry her husband's Partner<n> surname.
        const std::string surname = Person(Families[static_cast<std::size_t>(fam - 1)].Husband).Surname;
        // Persons.size() + 1 is the id AddPerson is about to return, so "Kind" is followed by the
        // child's own id.
        const int32_t child = AddPerson("Kind" + std::to_string(Persons.size() + 1), surname, sex, generation);
        Families[static_cast<std::size_t>(fam - 1)].Children.push_back(child);
        Person(child).Famc = fam;
        Descendants.insert(child);
        return child;
    }
    // The family of a descendant with a new spouse.
    int32_t MarryNew(int32_t descendant)
    {
        // Copies: adding the spouse may move every person.
        const char sex = Person(descendant).Sex;
        const int32_t generation = Person(descendant).Generation;
        const int32_t spouse = AddPerson("Gatte" + std::to_string(Persons.size() + 1),
                                         "Partner" + std::to_string(Persons.size() + 1), sex == 'M' ? 'F' : 'M',
                                         generation);
        // The descendant is always placed on the side matching their sex, so a son is the husband
        // and passes his surname on.
        return sex == 'M' ? Marry(descendant, spouse) : Marry(spouse, descendant);
    }
    // The children of a family whose partners are of the given generation.
    void Descend(int32_t fam, int32_t generation)
    {
        // Recursion bottom: no children below generation 19.
        if (generation >= Generations)
            return;
        // Families of generations 1 to 3 get two children (son first, then daughter); deeper
        // families get one son.
        const int32_t children = generation <= 3 ? 2 : 1;
        // The husband must not be a Warner. So the sisters come from a generation-3 family on a
        // daughter line, not from Georg's Warner line.
        const bool sisters = generation == 3 && !sistersDone_ &&
                             Person(Families[static_cast<std::size_t>(fam - 1)].Husband).Surname != "Warner";
        if (sisters) {
            sistersDone_ = true;
            SisterOne = AddChild(fam, 'F', generation + 1);
            SisterTwo = AddChild(fam, 'F', generation + 1);
            const int32_t widower = AddPerson("Witwer", "Brandt", 'M', generation + 1);
            Descend(Marry(widower, SisterOne), generation + 1);
            Descend(Marry(widower, SisterTwo), generation + 1);
            return;
        }
        for (int32_t k = 0; k < children; ++k) {
            const int32_t child = AddChild(fam, k == 0 ? 'M' : 'F', generation + 1);
            // Last-generation children get no spouse. That keeps spouses out of the deepest level.
            if (generation + 1 == Generations)
                continue;
            // Trace: Adam's son is person 3 with wife 4, and their first son is person 5 in
            // generation 3, named Warner, with k == 0. Person 5 is Georg. The check on Georg == 0
            // lets only this one child marry twice.
            const bool twice = Georg == 0 && generation + 1 == 3 && Person(child).Surname == "Warner" && k == 0;
            const int32_t first = MarryNew(child);
            Descend(first, generation + 1);
            if (twice) {
                Georg = child;
                const int32_t second = MarryNew(child);
                Descend(second, generation + 1);
                // Each of Georg's families has at least one child, because he is of generation 3.
                // front() is the first-born: person 7 for the first wife.
                HalfSiblingOne = Families[static_cast<std::size_t>(first - 1)].Children.front();
                HalfSiblingTwo = Families[static_cast<std::size_t>(second - 1)].Children.front();
            }
        }
    }

    // Writes ids that match the vector positions. Every birth is placed in Ulm, which is why the
    // summary test expects a single place per surname.
    std::string Gedcom() const
    {
        std::string text = "0 HEAD\n1 SOUR Test\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
        for (std::size_t i = 0; i < Persons.size(); ++i) {
            const TPerson& p = Persons[i];
            text += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + p.Given + " /" + p.Surname + "/\n1 SEX " +
                    p.Sex + "\n1 BIRT\n2 DATE " + std::to_string(1400 + 25 * p.Generation) + "\n2 PLAC Ulm\n";
            if (p.Famc)
                text += "1 FAMC @F" + std::to_string(p.Famc) + "@\n";
            for (const int32_t fam : p.Fams)
                text += "1 FAMS @F" + std::to_string(fam) + "@\n";
        }
        for (std::size_t i = 0; i < Families.size(); ++i) {
            const TFamily& f = Families[i];
            text += "0 @F" + std::to_string(i + 1) + "@ FAM\n1 HUSB @I" + std::to_string(f.Husband) + "@\n1 WIFE @I" +
                    std::to_string(f.Wife) + "@\n";
            for (const int32_t child : f.Children)
                text += "1 CHIL @I" + std::to_string(child) + "@\n";
        }
        return text + "0 TRLR\n";
    }
};

// Loads the generated GEDCOM and builds the descendant tree from Adam's one family. Every test
// reads that tree through Tree().
class DescendantNumbering : public TTreeModelTest {
protected:
    void SetUp() override
    {
        TTreeModelTest::SetUp();
        // Must come before the lookups below, which find Adam by the id TLineage gave him.
        Use(lineage.Gedcom());
        TPersRec adam;
        ASSERT_TRUE(binding.GetPersByID(lineage.Adam, adam));
        ASSERT_EQ(adam.GivenNames, "Adam");
        TStringObjectList fams;
        // Adam married once, so exactly one family id is expected. MemberId(fams, 0) then picks
        // family 1.
        binding.GetFamIdsByPersId(lineage.Adam, fams, true, false, false);
        ASSERT_EQ(fams.Count(), 1);
        // The build must report no failure and leave exactly one tab. Tree() reads the front tab
        // unchecked.
        ASSERT_EQ(model.BuildTreeList({MemberId(fams, 0)}, lineage.Adam, true, false, false, "", 0, 0, 1),
                  TTreeBuildFailure::None);
        ASSERT_EQ(model.Tabs.size(), 1u);
    }
    const TTreeNodes& Tree() const { return model.Tabs.front()->Tree; }

    // "start" for the couple at the top, else the one partner of a cell who
    // is a descendant.
    std::string DescendantOf(const TPersIDFamIDRec& rec) const
    {
        // Collects the cell's partners that are descendants, without duplicates. A single-person
        // cell that repeats an id or holds 0 still yields at most one entry. No descendant marries
        // another descendant, so finding two fails the check below. Adam and Eva's cell yields
        // none and is keyed "start". A spouse's cell is keyed by its descendant, so both of
        // Georg's marriages map to Georg's id.
        std::vector<int32_t> found;
        for (const int32_t id : {rec.FirstPartnerID, rec.SecondPartnerID})
            if (lineage.Descendants.count(id) && std::find(found.begin(), found.end(), id) == found.end())
                found.push_back(id);
        EXPECT_LE(found.size(), 1u);
        return found.empty() ? std::string("start") : std::to_string(found.front());
    }

    TLineage lineage;
};

TEST_F(DescendantNumbering, EveryDescendantHasANumberOfTheirOwnInEverySystem)
{
    // Guards against a truncated lineage. The numbering checks below only mean something over a
    // large tree.
    ASSERT_GT(lineage.Descendants.size(), 150u);
    int32_t deepest = 0;
    // Walks every node in tree order and keeps the greatest Level().
    for (const TTreeNode* n = Tree().GetFirstNode(); n; n = n->GetNext())
        deepest = std::max(deepest, n->Level());
    // The top couple is level 0, so generation 19 must be level 18. This proves the tree was built
    // to the full depth.
    ASSERT_EQ(deepest, TLineage::Generations - 1);

    // The four flags go to BuildDescendingGrid in this order: reset, letter, replace, point. Every
    // case numbers from "1".
    struct TCase {
        const char* What;
        TDescNumberingSystem System;
        TDescListLayout Layout;
        bool Reset, Letter, Replace, Point;
    };
    const TCase cases[] = {
        {"d'Aboville, horizontal, counter reset", dnsAboville, dllHorizontal, true, false, false, false},
        {"d'Aboville, horizontal", dnsAboville, dllHorizontal, false, false, false, false},
        {"d'Aboville, vertical", dnsAboville, dllVertical, false, false, false, false},
        {"d'Aboville, vertical, counter reset", dnsAboville, dllVertical, true, false, false, false},
        {"d'Aboville, extended, letter for the first number", dnsAboville, dllVerticalExtended, true, true, true, true},
        {"Meurgey de Tupigny", dnsMeurgey, dllHorizontal, true, false, false, false},
        {"de Villiers/Pama", dnsVilliers, dllHorizontal, true, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TStringGrid grid;
        grid.Visible = false;
        BuildDescendingGrid(grid, Tree(), c.System, c.Layout, c.Reset, c.Letter, c.Replace, c.Point, "1");
        std::map<std::string, std::set<std::string>> holders;    // number -> descendants
        std::map<std::string, std::set<std::string>> numbers;    // descendant -> numbers
        std::map<int32_t, std::set<int32_t>> countersOfLevel;    // horizontal: column -> counters
        std::map<int32_t, std::set<std::string>> descendantsOfLevel;
        int32_t entries = 0;
        // Row 0 holds the generation headlines. Cells without a record are the empty cells of the
        // horizontal layout and are skipped.
        for (int32_t r = 1; r < grid.RowCount(); ++r)
            for (int32_t col = 0; col < grid.ColCount(); ++col) {
                const TPersIDFamIDRec* rec = grid.Objects(col, r).Rec();
                if (!rec)
                    continue;
                ++entries;
                const std::string& text = grid.Cells(col, r);
                // The number is the text up to the first space; "1.1. Paul Meier" gives "1.1.".
                const std::string number = text.substr(0, text.find(' '));
                const std::string who = DescendantOf(*rec);
                holders[number].insert(who);
                numbers[who].insert(number);
                // Only the Meurgey and Villiers cases are checked per column, and all of them use
                // the horizontal layout, so a column is one generation.
                if (c.System != dnsAboville) {
                    // The counter after the generation's numeral or letter.
                    const std::size_t digits = number.find_first_of("0123456789");
                    ASSERT_NE(digits, std::string::npos) << number;
                    // "III-12" starts its digits at index 4 and gives counter 12; "c1" gives 1.
                    countersOfLevel[col].insert(std::stoi(number.substr(digits)));
                    descendantsOfLevel[col].insert(who);
                }
            }
        // No number may be shared by two descendants. The two sisters with their common husband
        // are the likeliest clash.
        for (const auto& [number, who] : holders)
            EXPECT_EQ(who.size(), 1u) << number << " stands for " << who.size() << " descendants";
        // Every descendant is in the list.
        EXPECT_EQ(numbers.size(), lineage.Descendants.size() + 1);
        // The descendant count plus one for the "start" key must be reached, so no descendant is
        // missing from the list.
        if (c.Reset) {
            // A person married twice keeps one number for both entries.
            for (const auto& [who, theirs] : numbers)
                EXPECT_EQ(theirs.size(), 1u) << who;
            // With reset, each descendant has one number, including Georg, who has two cells.
            // Without reset, every cell gets a number of its own, so Georg has two.
            EXPECT_EQ(numbers[std::to_string(lineage.Georg)].size(), 1u);
        } else {
            // Distinct numbers must equal the number of cells: no number repeats.
            EXPECT_EQ(holders.size(), static_cast<std::size_t>(entries));
            EXPECT_EQ(numbers[std::to_string(lineage.Georg)].size(), 2u);
        }
        // The two generations' systems count each generation 1, 2, 3 ...
        for (const auto& [level, counters] : countersOfLevel) {
            // The set has as many counters as the column has descendants, its least is 1 and its
            // greatest equals its size. Together this means the counters are exactly 1..n with no
            // gap.
            EXPECT_EQ(counters.size(), descendantsOfLevel[level].size()) << "level " << level;
            EXPECT_EQ(*counters.begin(), 1) << "level " << level;
            EXPECT_EQ(*counters.rbegin(), static_cast<int32_t>(counters.size())) << "level " << level;
        }
    }
}

TEST_F(DescendantNumbering, HalfSiblingsAndSistersOfOneWidowerKeepApart)
{
    struct TCase {
        TDescNumberingSystem System;
        const char* Georg;
        const char* HalfSiblingOne;
        const char* HalfSiblingTwo;
    };
    // Georg is the first son of the first son; the first child of his
    // second wife counts on after the two of the first.
    const TCase cases[] = {
        {dnsAboville, "1.1.1.", "1.1.1.1.", "1.1.1.3."},
        {dnsMeurgey, "III-1", "IV-1", "IV-3"},
        {dnsVilliers, "c1", "d1", "d3"},
    };
    // Each system is traced by Georg's own number, so a failure names the system that broke.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Georg);
        TStringGrid grid;
        // Reset is on, so each descendant has exactly one number, and the sets compared below hold
        // one element.
        BuildDescendingGrid(grid, Tree(), c.System, dllHorizontal, true, false, false, false, "1");
        std::map<std::string, std::set<std::string>> numbers;
        for (int32_t r = 1; r < grid.RowCount(); ++r)
            for (int32_t col = 0; col < grid.ColCount(); ++col)
                if (const TPersIDFamIDRec* rec = grid.Objects(col, r).Rec()) {
                    const std::string& text = grid.Cells(col, r);
                    numbers[DescendantOf(*rec)].insert(text.substr(0, text.find(' ')));
                }
        // Georg is 1.1.1. Trace: Adam's couple is 1., his son 1.1., and Georg, the son's first
        // son, 1.1.1. Georg's first wife's two children are 1.1.1.1. and 1.1.1.2., so the second
        // wife's first child continues at 1.1.1.3. Meurgey writes the generation as III and
        // Villiers as c.
        EXPECT_EQ(numbers[std::to_string(lineage.Georg)], std::set<std::string>{c.Georg});
        EXPECT_EQ(numbers[std::to_string(lineage.HalfSiblingOne)], std::set<std::string>{c.HalfSiblingOne});
        EXPECT_EQ(numbers[std::to_string(lineage.HalfSiblingTwo)], std::set<std::string>{c.HalfSiblingTwo});
        // The sisters share their husband, not their number.
        const std::set<std::string> one = numbers[std::to_string(lineage.SisterOne)];
        const std::set<std::string> two = numbers[std::to_string(lineage.SisterTwo)];
        // The sisters must each have exactly one number before their numbers are compared.
        ASSERT_EQ(one.size(), 1u);
        ASSERT_EQ(two.size(), 1u);
        EXPECT_NE(*one.begin(), *two.begin());
    }
}

TEST_F(DescendantNumbering, SummaryCountsTheDescendants)
{
    // Expects every descendant plus Adam and Eva. Spouses, including the widower, are not counted.
    std::set<std::string> expected;
    for (const int32_t id : lineage.Descendants)
        expected.insert(std::to_string(id));
    expected.insert(std::to_string(lineage.Adam));
    expected.insert(std::to_string(lineage.Eva));
    // Only Adam and the Warner-born descendants count here. Eva is a Stein, and the sons' wives
    // are Partner<n>.
    int32_t warners = 0;
    for (const std::string& id : expected)
        warners += lineage.Person(std::stoi(id)).Surname == "Warner";
    for (const TDescListLayout layout : {dllHorizontal, dllVertical, dllVerticalExtended}) {
        SCOPED_TRACE(layout);
        TStringGrid grid;
        // Reset is on only for the horizontal layout, matching what the settings dialog picks for
        // each layout.
        BuildDescendingGrid(grid, Tree(), dnsAboville, layout, layout == dllHorizontal, false, false, false, "1");
        const std::vector<std::string> ids = DescendantSummaryIDs(grid, FamilyChildIDs);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), expected);
    }

    // Through the window's button: one row per surname and place, the Warner
    // row counting the Warner descendants, not their wives.
    QPointer<TfrmDescendingForm> form = new TfrmDescendingForm();
    // A real window, filled with the Meurgey numbering with reset on.
    form->ShowDescendants("Adam Warner", Tree(), dllHorizontal, dnsMeurgey, true, false, false, false, "1");
    form->resize(1100, 483);
    form->show();
    SettleEvents();
    // The screenshot must save into the working directory. That proves the window painted after
    // SettleEvents.
    EXPECT_TRUE(form->grab().save(QDir::current().filePath("descendant_list_meurgey.png")));
    // The hook is replaced below and restored afterwards, so later tests see the original result
    // window.
    const TResultGridEntries saved = ResultGridEntries();
    std::map<std::string, int32_t> counts;
    // Keys each result row by surname and place, read from columns 0 and 1. The count is taken
    // from column 4, the "Anzahl Personen" column.
    ResultGridEntries().ShowResultGrid = [&](const TStringGrid& g, const std::string&, bool) {
        for (int32_t r = 1; r < g.RowCount(); ++r)
            counts[g.Cells(0, r) + "|" + g.Cells(1, r)] = std::stoi(g.Cells(4, r));
    };
    // The captured rows fill counts before the hook is restored.
    form->btnCompressedViewClick();
    ResultGridEntries() = saved;
    delete form.data();
    // All births are in Ulm, so there is one Warner row, and its count must equal the Warner-born
    // people counted above.
    EXPECT_EQ(counts["Warner|Ulm"], warners);
    int32_t total = 0;
    for (const auto& [key, count] : counts)
        total += count;
    // The row counts must add up to the people in the list, so nobody is counted twice or dropped.
    EXPECT_EQ(total, static_cast<int32_t>(expected.size()));
}

} // namespace
} // namespace tavlo::testing
