// The tree lists of real files, compared with a walk of the files' own
// family lines, and their grids.
#include "views/tree/tests/tree_test_support.h"

#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <tuple>

namespace tavlo::testing {
namespace {

// The persons and families of a GEDCOM file by the number the import gives
// them: the place of the record among the file's records.
struct TFileTree {
    struct Person {
        std::string Name;
        int32_t Sex = 0;
        std::vector<int32_t> Fams;
        std::vector<int32_t> Famc;
    };
    struct Family {
        int32_t Husband = 0;
        int32_t Wife = 0;
        std::vector<int32_t> Children;
    };
    std::map<int32_t, Person> Persons;
    std::map<int32_t, Family> Families;

    // Reads the file once, line by line: each level-0 line starts a new record numbered from 0, so
    // a leading HEAD takes 0, and "0 TRLR" ends the read without a number. Level-1 links are only
    // collected here and resolved after the loop, because a link may name a record that comes
    // later in the file.
    explicit TFileTree(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        // Each entry is the record, the four-letter tag and the raw xref, such as "@F1@", waiting
        // for resolution.
        std::vector<std::tuple<int32_t, std::string, std::string>> refs; // record, tag, xref
        // Keyed by the xref with its @ signs, so that it matches the link values exactly.
        std::map<std::string, int32_t> ids;
        int32_t record = -1;
        std::string kind;
        while (std::getline(in, line)) {
            // Trailing CR and blanks are cut so that CRLF files and padded lines compare like
            // plain ones, such as "0 TRLR".
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            if (line.rfind("0 ", 0) == 0) {
                if (line == "0 TRLR")
                    break;
                ++record;
                kind.clear();
                // For "0 @I1@ INDI" the closing @ is found at 5, so the key is substr(2, 4) =
                // "@I1@" and the kind is substr(7) = "INDI". A level-0 line without an xref leaves
                // the kind empty, so its lines are ignored.
                if (line.size() > 2 && line[2] == '@') {
                    const auto end = line.find('@', 3);
                    ids[line.substr(2, end - 1)] = record;
                    kind = line.substr(end + 2);
                }
                // Creating the entry here means that a person or family with no links still
                // appears in the maps.
                if (kind == "INDI")
                    Persons[record];
                if (kind == "FAM")
                    Families[record];
                continue;
            }
            if (line.rfind("1 ", 0) != 0)
                continue;
            // The tag is the four characters after "1 ", so "1 SEX M" gives "SEX " with a trailing
            // blank. The value starts at 7, which fits four-letter tags.
            const std::string tag = line.substr(2, 4);
            const std::string value = line.size() > 7 ? line.substr(7) : "";
            // Only the first NAME line counts. Later alternative names are ignored.
            if (kind == "INDI" && tag == "NAME" && Persons[record].Name.empty())
                Persons[record].Name = value;
            if (kind == "INDI" && tag == "SEX ")
                Persons[record].Sex = line.substr(6, 1) == "M" ? 1 : line.substr(6, 1) == "F" ? 2 : 0;
            if ((kind == "INDI" && (tag == "FAMS" || tag == "FAMC")) ||
                (kind == "FAM" && (tag == "HUSB" || tag == "WIFE" || tag == "CHIL")))
                refs.emplace_back(record, tag, value);
        }
        // An xref that names no record in the file is skipped, so such a link leaves no trace: no
        // family id, husband or child for it.
        for (const auto& [rec, tag, xref] : refs) {
            const auto it = ids.find(xref);
            if (it == ids.end())
                continue;
            if (tag == "FAMS")
                Persons[rec].Fams.push_back(it->second);
            else if (tag == "FAMC")
                Persons[rec].Famc.push_back(it->second);
            else if (tag == "HUSB")
                Families[rec].Husband = it->second;
            else if (tag == "WIFE")
                Families[rec].Wife = it->second;
            else
                Families[rec].Children.push_back(it->second);
        }
    }

    // Returns the lowest record number whose first NAME matches exactly, slashes included, or 0
    // when there is none.
    int32_t FindPerson(const std::string& name) const
    {
        for (const auto& [id, p] : Persons)
            if (p.Name == name)
                return id;
        return 0;
    }
    // Returns the lowest family record with exactly this husband and wife, or 0 when there is
    // none. A husband or wife of 0 matches families that lack that partner.
    int32_t FindCouple(int32_t husband, int32_t wife) const
    {
        for (const auto& [id, f] : Families)
            if (f.Husband == husband && f.Wife == wife)
                return id;
        return 0;
    }

    // "level:second,first,family" of every node the builders should make.
    void Descendants(int32_t person, int32_t parentFam, int32_t level, int32_t limit,
                     std::vector<std::string>& out) const
    {
        // With limit 8 and the walk started at level 1, nodes are made for levels 1 to 7 only.
        if (level >= limit)
            return;
        const Person& p = Persons.at(person);
        // A person with no family of their own gets a node of their own. A woman goes into the
        // second slot and everyone else into the first, and the family is 0.
        if (p.Fams.empty()) {
            out.push_back(Node(level, p.Sex == 2 ? person : 0, p.Sex == 2 ? 0 : person, 0));
            return;
        }
        // A person with families gets no node of their own. Each family gives a node (wife,
        // husband, family) at this level, and its children follow one level deeper. The family the
        // person was reached through is skipped.
        for (int32_t fam : p.Fams) {
            if (fam == parentFam)
                continue;
            const Family& f = Families.at(fam);
            out.push_back(Node(level, f.Wife, f.Husband, fam));
            for (int32_t child : f.Children)
                Descendants(child, fam, level + 1, limit, out);
        }
    }
    void Ancestors(int32_t person, int32_t level, int32_t limit, std::vector<std::string>& out) const
    {
        // The stop is one level earlier than in Descendants, so with limit 8 the ancestors fill
        // levels 0 to 6.
        if (level + 1 >= limit)
            return;
        const Person& p = Persons.at(person);
        // A man fills only the first slot and a woman only the second. A person of unknown sex (0)
        // fills both slots.
        out.push_back(Node(level, p.Sex == 1 ? 0 : person, p.Sex == 2 ? 0 : person, 0));
        if (p.Famc.empty())
            return;
        // Only the first FAMC is followed. The husband's line comes before the wife's, and a
        // missing parent (0) ends that branch.
        const Family& f = Families.at(p.Famc.front());
        for (int32_t parent : {f.Husband, f.Wife})
            if (parent != 0)
                Ancestors(parent, level + 1, limit, out);
    }
    // The fields are in the order second, first, family, so Node(2, 4, 3, 8) gives "2:4,3,8,-1".
    // Every string ends in ",-1".
    static std::string Node(int32_t level, int32_t second, int32_t first, int32_t fam)
    {
        return std::to_string(level) + ":" + std::to_string(second) + "," + std::to_string(first) + "," +
               std::to_string(fam) + ",-1";
    }
};

// The argument is taken by value and returned sorted, so node lists can be compared without regard
// to order.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Every node with a record stands in exactly one cell, on the row of its
// level, and its tree parent one row further down (orientation 0).
void ExpectEveryNodeInOneCell(const TTreeTab& tab)
{
    // Every filled cell is indexed by its record ids together with its row. The same record may
    // stand in several columns, so each key holds a list of cells.
    const TStringGrid& grid = *tab.Grid;
    std::map<const TTreeNode*, std::pair<int32_t, int32_t>> at;
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, std::vector<std::pair<int32_t, int32_t>>> cells;
    int32_t filled = 0;
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            if (const TPersIDFamIDRec* rec = grid.Objects(c, r).Rec()) {
                ++filled;
                cells[{rec->SecondPartnerID, rec->FirstPartnerID, rec->FamID, r}].push_back({c, r});
            }
    int32_t nodes = 0;
    for (TTreeNode* n = tab.Tree.GetFirstNode(); n; n = n->GetNext()) {
        const TPersIDFamIDRec* d = n->Data();
        ASSERT_NE(d, nullptr);
        ++nodes;
        // Level 0 maps to the bottom row. With 5 rows, a node of level 2 belongs in row 2 and its
        // parent, at level 1, in row 3.
        const int32_t row = grid.RowCount() - 1 - n->Level();
        // The map's [] operator adds an empty entry for a missing key, which is why emptiness is
        // the test and not find.
        ASSERT_FALSE((cells[{d->SecondPartnerID, d->FirstPartnerID, d->FamID, row}].empty())) << n->Text();
        if (const TTreeNode* p = n->Parent()) {
            const TPersIDFamIDRec* pd = p->Data();
            EXPECT_FALSE((cells[{pd->SecondPartnerID, pd->FirstPartnerID, pd->FamID, row + 1}].empty())) << n->Text();
        }
    }
    // Equal counts mean the grid has no filled cell beyond one for each node.
    EXPECT_EQ(filled, nodes);
}

// Every cell is followed by "|", so empty cells still keep their place, and two grids compare cell
// by cell.
std::vector<std::string> Rows(const TStringGrid& grid)
{
    std::vector<std::string> rows;
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        std::string row;
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            row += grid.Cells(c, r) + "|";
        rows.push_back(row);
    }
    return rows;
}

class TreeCorpusTest : public TTreeModelTest {
protected:
    bool Import(const std::string& relative, const std::string& space)
    {
        // The path is set even when the import fails, because the tests that skip never read it.
        file = TAVLO_TESTDATA_DIR "/gedcom/" + relative;
        return ImportCorpusFile(binding, relative, space);
    }
    // Four turns must give the same cell texts as before, so the turns that ButtonDClick makes
    // return to the first grid after at most four.
    void ExpectFourTurnsGiveTheGridBack()
    {
        const std::vector<std::string> before = Rows(*model.Tabs[0]->Grid);
        for (int32_t k = 0; k < 4; ++k)
            model.ButtonDClick();
        EXPECT_EQ(Rows(*model.Tabs[0]->Grid), before);
    }
    std::string file;
};

TEST_F(TreeCorpusTest, KennedyDescendants)
{
    if (!Import("D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const TFileTree tree(file);
    const int32_t patrick = tree.FindPerson("Patrick /KENNEDY/");
    const int32_t bridget = tree.FindPerson("Bridget /MURPHY/");
    const int32_t fam = tree.FindCouple(patrick, bridget);
    ASSERT_GT(fam, 0);
    model.BuildTreeList({fam}, patrick, true, false, false, "", 8, 8, 0);
    ASSERT_EQ(model.Tabs.size(), 1u);
    EXPECT_TRUE(model.Complete);
    EXPECT_EQ(questions, 0);

    // The root node holds only the couple's family. Their children start the walk at level 1 with
    // limit 8.
    std::vector<std::string> expected = {TFileTree::Node(0, 0, 0, fam)};
    for (int32_t child : tree.Families.at(fam).Children)
        tree.Descendants(child, fam, 1, 8, expected);
    const std::vector<std::string> records = Records(model.Tabs[0]->Tree);
    EXPECT_EQ(Sorted(records), Sorted(expected));
    // The lower bound keeps a near-empty build from passing just because the file walk is
    // near-empty too.
    EXPECT_GT(records.size(), 30u);

    // Texts as the file writes the persons: the root and the family of the
    // grandson Joseph Patrick Kennedy and Rose Fitzgerald, entered through him.
    const std::string v = "\u2714 ", nv = "\u2715 ";
    EXPECT_EQ(model.Tabs[0]->Caption, "Patrick KENNEDY 1823 - 1858 / Bridget MURPHY 1821 - 1888");
    bool joseph = false;
    // The match requires both the text prefix and level 2: the root is at level 0, Joseph's
    // parents' family at 1, and his own family at 2.
    for (TTreeNode* n = model.Tabs[0]->Tree.GetFirstNode(); n; n = n->GetNext())
        joseph = joseph || (n->Text().rfind(v + "Joseph Patrick KENNEDY 1888 - 1969 / " + nv + "Rose FITZGERALD", 0) == 0 &&
                            n->Level() == 2);
    EXPECT_TRUE(joseph);

    ExpectEveryNodeInOneCell(*model.Tabs[0]);
    ExpectFourTurnsGiveTheGridBack();
}

TEST_F(TreeCorpusTest, RoyalAncestors)
{
    if (!Import("D-Jeffrey-gedcom-samples/royal92.ged", "Royal"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const TFileTree tree(file);
    const int32_t charles = tree.FindPerson("Charles Philip Arthur/Windsor/");
    ASSERT_GT(charles, 0);
    model.BuildTreeList({}, charles, false, true, false, "", 8, 8, 0);
    ASSERT_EQ(model.Tabs.size(), 1u);
    EXPECT_TRUE(model.Complete);
    EXPECT_EQ(questions, 0);

    std::vector<std::string> expected;
    // Charles himself is the level-0 node, and his ancestors fill levels up to 6.
    tree.Ancestors(charles, 0, 8, expected);
    const std::vector<std::string> records = Records(model.Tabs[0]->Tree);
    EXPECT_EQ(Sorted(records), Sorted(expected));
    EXPECT_GT(records.size(), 60u);

    ExpectEveryNodeInOneCell(*model.Tabs[0]);
    ExpectFourTurnsGiveTheGridBack();
}

// Queen.ged names families it does not hold: Philip Mountbatten's FAMC and
// Ikutiera's second FAMS lead nowhere, and the import keeps those links as
// they came in. The readers take them for no family: no parents, one family,
// and trees of the persons build whole without a question.
TEST_F(TreeCorpusTest, PersonsNamingFamiliesNotInTheFile)
{
    if (!Import("D-Jeffrey-gedcom-samples/Queen.ged", "Queen"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const int32_t philip = PersonNamed(binding, "Philip", "Mountbatten");
    const int32_t ikutiera = PersonNamed(binding, "Ikutiera (Princess in FINLAND)", "");
    ASSERT_GT(philip, 0);
    ASSERT_GT(ikutiera, 0);

    // The parents read back as two "0" entries, which is no father and no mother, and the read
    // still succeeds.
    TStringObjectList parents;
    ASSERT_TRUE(binding.GetParentIdsByPersId(philip, parents, false));
    ASSERT_EQ(parents.Count(), 2);
    EXPECT_EQ(parents.Strings(0), "0");
    EXPECT_EQ(parents.Strings(1), "0");
    TStringObjectList families;
    ASSERT_TRUE(binding.GetFamIdsByPersId(ikutiera, families, false, false, false));
    ASSERT_EQ(families.Count(), 1);

    model.BuildTreeList({}, philip, false, true, false, "", 8, 8, 0);
    ASSERT_EQ(model.Tabs.size(), 1u);
    EXPECT_TRUE(model.Complete);
    // Philip has no readable parents, so his ancestor tree holds only his own node.
    EXPECT_EQ(Records(model.Tabs[0]->Tree).size(), 1u);
    ExpectEveryNodeInOneCell(*model.Tabs[0]);

    // The single readable family of Ikutiera is the root of her descendant tree.
    model.BuildTreeList({std::stoi(families.Strings(0))}, ikutiera, true, false, false, "", 8, 8, 0);
    ASSERT_EQ(model.Tabs.size(), 1u);
    EXPECT_TRUE(model.Complete);
    ExpectEveryNodeInOneCell(*model.Tabs[0]);
    EXPECT_EQ(questions, 0);
}

} // namespace
} // namespace tavlo::testing
