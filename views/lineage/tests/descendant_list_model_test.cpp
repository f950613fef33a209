// The descendant list's grid work without a window: persons of cells, the
// search walk, the first-number check, the sample family and the summary.
#include "views/lineage/descendant_list_model.h"

#include "core/tree_nodes.h"
#include "kernel/descendant_grid.h"

#include <gtest/gtest.h>

#include <map>

namespace tavlo::testing {
namespace {

TGridCellObject Rec(int32_t second, int32_t first, int32_t fam = 0)
{
    TPersIDFamIDRec r;
    r.SecondPartnerID = second;
    r.FirstPartnerID = first;
    r.FamID = fam;
    return TGridCellObject::Record(r);
}

// A horizontal list: headlines in row 0, Karl (7) and his wife (8) as a
// couple, their son (9) in two families.
void FillList(TStringGrid& g)
{
    g.SetColCount(3);
    g.SetRowCount(5);
    g.SetCell(0, 0, "1. Generation ");
    g.SetCell(1, 0, "2. Generation ");
    g.SetCell(2, 0, "3. Generation ");
    g.SetCell(0, 1, "1. Karl Meier & Anna Maria Huber");
    g.SetObject(0, 1, Rec(8, 7, 1));
    g.SetCell(1, 2, "1.1. Paul Meier & Annabella Roth");
    g.SetObject(1, 2, Rec(0, 9, 2));
    g.SetCell(1, 3, "1.2. Paul Meier & Maria Anna Wolf");
    g.SetObject(1, 3, Rec(0, 9, 3));
    g.SetCell(2, 4, "1.2.1. Anna");
    g.SetObject(2, 4, Rec(12, 0, 0));
    g.SetObject(0, 0, {});
}

TEST(DescendantListModel, PersonsOfCellsAndOfTheList)
{
    TStringGrid g;
    FillList(g);
    EXPECT_EQ(DescendantCellPerson(g, 0, 1), 8);
    EXPECT_EQ(DescendantCellPerson(g, 1, 2), 9);
    EXPECT_EQ(DescendantCellPerson(g, 0, 0), 0); // headline
    EXPECT_EQ(DescendantCellPerson(g, 2, 1), 0); // empty cell
    EXPECT_EQ(DescendantCellPerson(g, 9, 9), 0);
    TIntArray persons{99};
    DescendantListPersons(g, persons);
    // Column by column; the couple's second partner first; Paul twice.
    EXPECT_EQ(persons, (TIntArray{8, 7, 9, 9, 12}));
}

TEST(DescendantListModel, SearchWalksOnWrapsAndComparesTheStartCellLast)
{
    TStringGrid g;
    FillList(g);
    const auto contains = [](std::string text) {
        return [text](const std::string& cell) { return cell.find(text) != std::string::npos; };
    };
    struct Case {
        const char* text;
        int32_t col, row;
        bool found;
        int32_t foundCol, foundRow;
    };
    const Case cases[] = {
        {"Paul", 0, 1, true, 1, 2},    // the next cell of the walk
        {"Paul", 1, 2, true, 1, 3},    // not the current cell while another matches
        {"Karl", 1, 3, true, 0, 1},    // past the last row on at row 1
        {"Karl", 0, 1, true, 0, 1},    // only in the current cell: after a whole pass
        {"Generation", 0, 1, false, 0, 1}, // row 0 is never reached by wrapping
        {"Otto", 2, 4, false, 2, 4},
    };
    for (const Case& c : cases) {
        int32_t col = c.col, row = c.row;
        EXPECT_EQ(FindDescendantCell(g, contains(c.text), col, row), c.found) << c.text;
        EXPECT_EQ(col, c.foundCol) << c.text;
        EXPECT_EQ(row, c.foundRow) << c.text;
    }
}

TEST(DescendantListModel, FirstNumberCheck)
{
    const std::pair<const char*, bool> cases[] = {
        {"1", true},   {"1.2", true}, {"1.2.", true}, {"1.1.2.3.12.1.2", true}, {"17", true},
        {"1.a", false}, {"", false},  {"1..2", false}, {".1", false},           {"a", false},
        {"1.2 ", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(FirstDescNumberValid(text), valid) << '"' << text << '"';
}

TEST(DescendantListModel, SampleFamilyNumbersLikeAFamily)
{
    TTreeNodes tree;
    BuildDescendantSample(tree, false);
    ASSERT_EQ(tree.Count(), 15);
    EXPECT_EQ(tree.GetFirstNode()->Text(), "Stammvater");
    EXPECT_EQ(tree.GetFirstNode()->Count(), 2);
    EXPECT_EQ(tree.GetFirstNode()->Item(0)->Count(), 5);
    EXPECT_EQ(tree.GetFirstNode()->Item(0)->Item(1)->Count(), 2);
    EXPECT_EQ(tree.GetFirstNode()->Item(1)->Count(), 3);
    EXPECT_EQ(tree.GetFirstNode()->Item(1)->Item(0)->Item(1)->Text(), "UrEnkel");
    for (int32_t i = 0; i < tree.Count(); ++i)
        EXPECT_EQ(tree.Item(i)->Data(), nullptr);

    // Rebuilt anew, with the long texts.
    BuildDescendantSample(tree, true);
    ASSERT_EQ(tree.Count(), 15);
    EXPECT_EQ(tree.GetFirstNode()->Item(1)->Text(), "Kind + Zusatzinformationen");
    EXPECT_EQ(tree.GetFirstNode()->Item(0)->Text().substr(0, 22), "Kind, Tochter von Stam");

    // The vertical d'Aboville preview of the short sample.
    BuildDescendantSample(tree, false);
    TStringGrid g;
    BuildDescendingGrid(g, tree, dnsAboville, dllVertical, false, false, false, false, "1");
    ASSERT_EQ(g.ColCount(), 1);
    // 4 headlines and 15 nodes.
    ASSERT_EQ(g.RowCount(), 19);
    EXPECT_EQ(g.Cells(0, 1), "1. Stammvater");
    EXPECT_EQ(g.Cells(0, 3), "1.1. Kind");
    EXPECT_EQ(g.Cells(0, 4), "1.2. Kind");
}

// Persons by ID for the summary.
struct TPeople {
    std::map<int32_t, TPersRec> byId;
    int32_t reads = 0;
    void Add(int32_t id, std::string surname, std::string place, std::string born, std::string died)
    {
        TPersRec r;
        r.Surname = std::move(surname);
        r.BirthPlace = std::move(place);
        r.BirthDate = std::move(born);
        r.DeathDate = std::move(died);
        byId[id] = r;
    }
    std::function<bool(int32_t, TPersRec&)> Reader()
    {
        return [this](int32_t id, TPersRec& rec) {
            ++reads;
            const auto it = byId.find(id);
            if (it == byId.end())
                return false;
            rec = it->second;
            return true;
        };
    }
};

std::vector<std::string> Rows(const TStringGrid& g)
{
    std::vector<std::string> rows;
    for (int32_t r = 0; r < g.RowCount(); ++r) {
        std::string line;
        for (int32_t c = 0; c < g.ColCount(); ++c)
            line += (c ? "|" : "") + g.Cells(c, r);
        rows.push_back(line);
    }
    return rows;
}

TEST(DescendantListModel, SummaryMergesByNameAndPlace)
{
    TPeople people;
    people.Add(1, "Meier", "Ulm", "18010101", "");
    people.Add(2, "Meier", "Ulm", "18200315", "");
    people.Add(3, "Meier", "Ulm", "17990101", "18700101");
    people.Add(4, "Huber", "Augsburg", "1850", "");        // birth year only
    people.Add(5, "Roth", "Bern", "", "");                  // no dates
    people.Add(6, "", "Ulm", "19000101", "");               // no surname
    people.Add(7, "Wolf", "Wien", "", "19200101");          // death only
    TStringGrid g;
    ASSERT_TRUE(BuildDescendantSummary({"1", "2", "3", "4", "5", "6", "7"}, people.Reader(), {}, g));
    EXPECT_EQ(Rows(g), (std::vector<std::string>{
                           "||||",
                           "Huber|Augsburg|1850|1850|1",
                           "Meier|Ulm|1799|1870|3",
                           "Roth|Bern|||1",
                           "Wolf|Wien|1920|1920|1",
                       }));
    EXPECT_EQ(people.reads, 7);
}

// Karl Meier (7) and Anna Huber (8), family 1, with their son Paul (9);
// Paul married Lena Roth (10, family 2) and then Eva Wolf (11, family 3),
// whose daughter Anna (12) stands alone. Family 4 of Eva's parents is no
// family of the list.
std::vector<int32_t> ChildrenOf(int32_t fam)
{
    switch (fam) {
    case 1: return {9};
    case 3: return {12};
    case 4: return {11};
    default: return {};
    }
}

TEST(DescendantListModel, SummaryCountsTheDescendantsOnceEach)
{
    struct TLayout {
        const char* What;
        std::vector<std::pair<int32_t, TGridCellObject>> Cells; // column, record, one row each
    };
    const TLayout layouts[] = {
        {"horizontal", {{0, Rec(8, 7, 1)}, {1, Rec(10, 9, 2)}, {1, Rec(11, 9, 3)}, {2, Rec(12, 0, 0)}}},
        {"vertical", {{0, Rec(8, 7, 1)}, {0, Rec(10, 9, 2)}, {0, Rec(11, 9, 3)}, {0, Rec(12, 0, 0)}}},
        // A family-only entry whose members could not be read names nobody.
        {"with an unread family", {{0, Rec(8, 7, 1)}, {1, Rec(10, 9, 2)}, {1, Rec(11, 9, 3)}, {1, Rec(0, 0, 5)},
                                   {2, Rec(12, 0, 0)}}},
    };
    for (const TLayout& layout : layouts) {
        SCOPED_TRACE(layout.What);
        TStringGrid list;
        list.SetColCount(3);
        list.SetRowCount(static_cast<int32_t>(layout.Cells.size()) + 1);
        list.SetCell(0, 0, "1. Generation ");
        for (std::size_t i = 0; i < layout.Cells.size(); ++i) {
            list.SetCell(layout.Cells[i].first, static_cast<int32_t>(i) + 1, "Eintrag");
            list.SetObject(layout.Cells[i].first, static_cast<int32_t>(i) + 1, layout.Cells[i].second);
        }
        // The couple at the top both; of the later couples the child of the
        // family above; Paul once for his two marriages.
        EXPECT_EQ(DescendantSummaryIDs(list, ChildrenOf), (std::vector<std::string>{"12", "7", "8", "9"}));

        TPeople people;
        people.Add(7, "Meier", "Ulm", "17980101", "");
        people.Add(8, "Huber", "Ulm", "18000101", "");
        people.Add(9, "Meier", "Ulm", "18300101", "");
        people.Add(10, "Roth", "Ulm", "18320101", "");
        people.Add(11, "Wolf", "Ulm", "18350101", "");
        people.Add(12, "Meier", "Ulm", "18600101", "19100101");
        TStringGrid g;
        ASSERT_TRUE(BuildDescendantSummary(DescendantSummaryIDs(list, ChildrenOf), people.Reader(), {}, g));
        EXPECT_EQ(Rows(g), (std::vector<std::string>{"||||", "Huber|Ulm|1800|1800|1", "Meier|Ulm|1798|1910|3"}));
        EXPECT_EQ(people.reads, 4);
    }
}

TEST(DescendantListModel, SummaryWithoutPersonsOrCancelledGivesNoTable)
{
    TPeople people;
    for (int32_t i = 1; i <= 20; ++i)
        people.Add(i, "Meier", "Ulm", "18000101", "");
    std::vector<std::string> ids;
    for (int32_t i = 1; i <= 20; ++i)
        ids.push_back(std::to_string(i));
    TStringGrid g;
    EXPECT_FALSE(BuildDescendantSummary({}, people.Reader(), {}, g));

    std::vector<int32_t> steps;
    EXPECT_FALSE(BuildDescendantSummary(ids, people.Reader(),
                                        [&](int32_t i) {
                                            steps.push_back(i);
                                            return i < 8;
                                        },
                                        g));
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(g.RowCount(), 0);

    steps.clear();
    ASSERT_TRUE(BuildDescendantSummary(ids, people.Reader(),
                                       [&](int32_t i) {
                                           steps.push_back(i);
                                           return true;
                                       },
                                       g));
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 8, 16}));
    EXPECT_EQ(Rows(g).back(), "Meier|Ulm|1800|1800|20");
}

TEST(DescendantListModel, SummaryMergesCaseAndBlankVariantsOnlyWhenSideBySide)
{
    TPeople people;
    people.Add(1, "Meier", "Ulm", "18000101", "");
    people.Add(2, "MEIER", "Ulm", "18100101", "");
    people.Add(3, "Mei er", "Ulm", "18200101", "");
    people.Add(4, "Meier", "Aalen", "18300101", "");
    TStringGrid g;
    ASSERT_TRUE(BuildDescendantSummary({"1", "2", "3", "4"}, people.Reader(), {}, g));
    // The sort folds case, so the two spellings stand together and merge;
    // the one with a blank sorts before Aalen and stays apart.
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"||||", "Mei er|Ulm|1820|1820|1", "Meier|Aalen|1830|1830|1",
                                                 "MEIER|Ulm|1800|1810|2"}));
}

} // namespace
} // namespace tavlo::testing
