// The sibling markers of the grid compression read each person's parents
// once and compare a cell only with the cells sharing a parent. The plain
// way they replaced (every cell against every later one, parents read for
// each pair) is kept here as the reference: both must mark the very same
// cells, on random rows of the chart family, on descendant grids of
// generated data spaces (loops through marriages among relatives,
// one-parent families, persons entered twice) and of the corpus files.
#include "views/tree/tests/chart_test_support.h"

#include "views/person/tests/sheet_test_support.h"
#include "views/tree/tree_grid_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

void ReferenceSiblingMarkers(TStringGrid& grid)
{
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        std::vector<int32_t> recordCols;
        for (const TGridStoredCell& stored : grid.StoredCells(r))
            if (stored.Cell.Object.Rec())
                recordCols.push_back(stored.Col);
        const int32_t last = grid.ColCount() - 1;
        int32_t c = 0;
        while (c <= last - 1) {
            const TPersIDFamIDRec* rec = grid.Objects(c, r).Rec();
            if (!rec || (rec->SecondPartnerID <= 0 && rec->FirstPartnerID <= 0 && rec->FamID <= 0)) {
                const auto next = std::upper_bound(recordCols.begin(), recordCols.end(), c);
                c = next == recordCols.end() ? last : *next;
                continue;
            }
            int32_t e = -1;
            bool placed = false;
            auto it = std::upper_bound(recordCols.begin(), recordCols.end(), c);
            for (int32_t prev = c; it != recordCols.end(); prev = *it, ++it) {
                const int32_t k = *it;
                if (k - 1 > prev)
                    e = k - 1;
                if (e < 0)
                    continue;
                if (AreSiblings(rec, grid.Objects(k, r).Rec())) {
                    grid.SetCell(e, r, SiblingMarker);
                    grid.SetObject(e, r, TGridCellObject::Record(TPersIDFamIDRec{-1, -1, -1, -1}));
                    recordCols.insert(std::lower_bound(recordCols.begin(), recordCols.end(), e), e);
                    c = k;
                    placed = true;
                    break;
                }
            }
            if (!placed)
                ++c;
        }
    }
}

void CopyCells(const TStringGrid& from, TStringGrid& to)
{
    to.SetRowCount(from.RowCount());
    to.SetColCount(from.ColCount());
    for (int32_t r = 0; r < from.RowCount(); ++r)
        to.AssignRow(r, from, r);
}

bool IsMarkerRecord(const TGridCellObject& o)
{
    const TPersIDFamIDRec* rec = o.Rec();
    return rec && rec->FirstPartnerID == -1 && rec->SecondPartnerID == -1 && rec->FamID == -1 && rec->NodeMark == -1;
}

// Marks a copy of grid both ways and compares cell by cell: the texts, the
// records by identity, the new markers by their values. Returns the number
// of markers placed, so a fixture that gives none shows.
int32_t ExpectSameMarkers(const TStringGrid& grid, const std::string& what)
{
    TStringGrid expected, actual;
    CopyCells(grid, expected);
    CopyCells(grid, actual);
    ReferenceSiblingMarkers(expected);
    TFakeTreeProgress progress;
    TGridCompressor compressor(actual, TTreeViewKind::Descendants, progress);
    compressor.PlaceSiblingMarkers();
    int32_t markers = 0;
    EXPECT_EQ(expected.ColCount(), actual.ColCount()) << what;
    for (int32_t r = 0; r < expected.RowCount(); ++r) {
        const auto& e = expected.StoredCells(r);
        const auto& a = actual.StoredCells(r);
        EXPECT_EQ(e.size(), a.size()) << what << " row " << r;
        if (e.size() != a.size())
            return markers;
        for (std::size_t i = 0; i < e.size(); ++i) {
            EXPECT_EQ(e[i].Col, a[i].Col) << what << " row " << r;
            EXPECT_EQ(e[i].Cell.Text, a[i].Cell.Text) << what << " row " << r << " column " << e[i].Col;
            const bool newMarker = e[i].Cell.Text == SiblingMarker && IsMarkerRecord(e[i].Cell.Object);
            if (newMarker) {
                ++markers;
                EXPECT_TRUE(IsMarkerRecord(a[i].Cell.Object)) << what << " row " << r << " column " << e[i].Col;
            } else {
                EXPECT_TRUE(e[i].Cell.Object == a[i].Cell.Object) << what << " row " << r << " column " << e[i].Col;
            }
        }
    }
    return markers;
}

// A data space of some 300 persons over six generations: families with
// none to six children, some with one parent only, marriages between
// cousins and between in-laws (the descendant tree reaches persons twice),
// persons entered twice under the same name, several NAME records and a
// shared NOTE record.
std::string GeneratedSpace(uint32_t seed)
{
    std::mt19937 rng(seed);
    const char* const given[] = {"Anna", "Berta", "Carl", "Dora", "Emil", "Frieda", "Georg", "Hanna", "Ida", "Jakob"};
    const char* const surnames[] = {"Adler", "Becker", "Cramer", "Dietz", "Engel", "Fuchs"};
    struct Person {
        std::string Name;
        char Sex;
        std::vector<int32_t> Famc, Fams;
    };
    struct Family {
        int32_t Husband = 0, Wife = 0;
        std::vector<int32_t> Children;
    };
    std::vector<Person> persons;
    std::vector<Family> families;
    const auto addPerson = [&](const std::string& surname, char sex) {
        persons.push_back({std::string(given[rng() % std::size(given)]) + " /" + surname + "/", sex, {}, {}});
        return static_cast<int32_t>(persons.size());
    };
    const auto addFamily = [&](int32_t husband, int32_t wife) {
        families.push_back({husband, wife, {}});
        const auto f = static_cast<int32_t>(families.size());
        if (husband)
            persons[husband - 1].Fams.push_back(f);
        if (wife)
            persons[wife - 1].Fams.push_back(f);
        return f;
    };
    std::vector<int32_t> generation;
    for (int i = 0; i < 3; ++i) {
        const int32_t h = addPerson(surnames[i], 'M');
        const int32_t w = addPerson(surnames[i + 3], 'F');
        generation.push_back(addFamily(h, w));
    }
    for (int depth = 0; depth < 5 && persons.size() < 300; ++depth) {
        std::vector<int32_t> children;
        for (const int32_t f : generation) {
            const int32_t count = static_cast<int32_t>(rng() % 7);
            const Family fam = families[static_cast<std::size_t>(f - 1)];
            const std::string surname = fam.Husband ? persons[fam.Husband - 1].Name.substr(
                                                          persons[fam.Husband - 1].Name.find('/') + 1)
                                                    : "Fuchs/";
            for (int32_t k = 0; k < count; ++k) {
                const int32_t child = addPerson(surname.substr(0, surname.size() - 1), rng() % 2 ? 'M' : 'F');
                families[static_cast<std::size_t>(f - 1)].Children.push_back(child);
                persons[child - 1].Famc.push_back(f);
                children.push_back(child);
            }
        }
        std::shuffle(children.begin(), children.end(), rng);
        std::vector<int32_t> next;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const int32_t child = children[i];
            const uint32_t kind = rng() % 10;
            if (kind < 2)
                continue; // unmarried
            int32_t partner = 0;
            if (kind < 4 && i + 1 < children.size())
                partner = children[++i]; // a relative or in-law: the tree loops
            else if (kind < 9)
                partner = addPerson(surnames[rng() % std::size(surnames)], 'X');
            // kind 9: a one-parent family
            const bool man = persons[child - 1].Sex == 'M';
            next.push_back(man ? addFamily(child, partner) : addFamily(partner, child));
            if (rng() % 8 == 0) // a second marriage
                next.push_back(man ? addFamily(child, 0) : addFamily(0, child));
        }
        generation = std::move(next);
    }
    // Persons entered twice: the same name and parents, a record of its own.
    const auto firstCount = static_cast<int32_t>(persons.size());
    for (int32_t p = 1; p <= firstCount; p += 17) {
        if (persons[p - 1].Famc.empty())
            continue;
        const int32_t twin = static_cast<int32_t>(persons.size()) + 1;
        persons.push_back({persons[p - 1].Name, persons[p - 1].Sex, {persons[p - 1].Famc[0]}, {}});
        families[static_cast<std::size_t>(persons[p - 1].Famc[0] - 1)].Children.push_back(twin);
    }
    std::string t = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
    for (std::size_t i = 0; i < persons.size(); ++i) {
        const Person& p = persons[i];
        t += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + p.Name + "\n";
        if (i % 9 == 0)
            t += "1 NAME\t" + p.Name.substr(0, p.Name.find(' ')) + " /Geborene/\n2 TYPE birth\n";
        t += std::string("1 SEX ") + (p.Sex == 'X' ? (i % 2 ? 'M' : 'F') : p.Sex) + "\n";
        t += "1 BIRT\n2 DATE " + std::to_string(1700 + static_cast<int>(i) / 3) + "\n";
        if (i % 11 == 0)
            t += "1 NOTE @N1@\n";
        for (const int32_t f : p.Famc)
            t += "1 FAMC @F" + std::to_string(f) + "@\n";
        for (const int32_t f : p.Fams)
            t += "1 FAMS @F" + std::to_string(f) + "@\n";
    }
    for (std::size_t i = 0; i < families.size(); ++i) {
        const Family& f = families[i];
        t += "0 @F" + std::to_string(i + 1) + "@ FAM\n";
        if (f.Husband)
            t += "1 HUSB @I" + std::to_string(f.Husband) + "@\n";
        if (f.Wife)
            t += "1 WIFE @I" + std::to_string(f.Wife) + "@\n";
        for (const int32_t c : f.Children)
            t += "1 CHIL @I" + std::to_string(c) + "@\n";
    }
    t += "0 @N1@ NOTE Aus dem Kirchenbuch\n1 CONT der Gemeinde\n0 TRLR\n";
    return t;
}

class SiblingMarkersReference : public ChartDrawTest {
protected:
    // The families of the persons 1 .. persons, each once, in order of
    // first sight.
    std::vector<int32_t> FamiliesOfFirstPersons(int32_t persons, std::size_t most)
    {
        std::vector<int32_t> out;
        for (int32_t p = 1; p <= persons && out.size() < most; ++p) {
            TStringObjectList list;
            if (!binding.GetFamIdsByPersId(p, list, false, false, false))
                continue;
            for (const TStringObjectItem& item : list) {
                const int32_t fam = std::atoi(item.Text.c_str());
                if (fam > 0 && std::find(out.begin(), out.end(), fam) == out.end() && out.size() < most)
                    out.push_back(fam);
            }
        }
        return out;
    }

    // The descendant grid of a family as the window builds it.
    const TStringGrid* DescendantGrid(int32_t famId)
    {
        window = std::make_unique<TTreeWindowModel>();
        window->Progress = &progress;
        window->AskTrimming = [](int32_t choice) { return choice; };
        window->BuildTreeList({famId}, 0, true, false, false, std::string(), 0, 0, 0);
        if (window->Tabs.empty() || !window->Tabs[0]->Grid)
            return nullptr;
        return window->Tabs[0]->Grid.get();
    }
    std::unique_ptr<TTreeWindowModel> window;
};

TEST_F(SiblingMarkersReference, RandomRowsOfTheChartFamily)
{
    // Siblings (Anna, Berta, Carl), partners, families, fillers, cells
    // without record and gaps, in wide rows.
    const char* const codes[] = {"P3", "P4", "P5", "P6", "P7", "P1", "F1", "F2", "F3", "Z", "N", "T", "", "", ""};
    std::mt19937 rng(2024);
    int32_t markers = 0;
    for (int32_t round = 0; round < 60; ++round) {
        const auto cols = 2 + static_cast<int32_t>(rng() % 60);
        const auto rows = 1 + static_cast<int32_t>(rng() % 4);
        std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(rows));
        for (auto& row : cells)
            for (int32_t c = 0; c < cols; ++c)
                row.push_back(codes[rng() % std::size(codes)]);
        TStringGrid grid;
        Fill(grid, cells, TTreeViewKind::Descendants);
        markers += ExpectSameMarkers(grid, "round " + std::to_string(round));
    }
    EXPECT_GT(markers, 100);
}

TEST_F(SiblingMarkersReference, DescendantGridsOfGeneratedSpaces)
{
    for (const uint32_t seed : {3u, 17u, 91u}) {
        Use(GeneratedSpace(seed));
        int32_t markers = 0;
        // The founders come first: their families hold the largest trees.
        const std::vector<int32_t> families = FamiliesOfFirstPersons(6, 3);
        ASSERT_EQ(families.size(), 3u) << "seed " << seed;
        for (const int32_t fam : families) {
            const TStringGrid* grid = DescendantGrid(fam);
            ASSERT_NE(grid, nullptr) << "seed " << seed << " family " << fam;
            markers += ExpectSameMarkers(*grid, "seed " + std::to_string(seed) + " family " + std::to_string(fam));
        }
        EXPECT_GT(markers, 5) << "seed " << seed;
    }
}

TEST_F(SiblingMarkersReference, DescendantGridsOfCorpusFiles)
{
    struct Case {
        const char* File;
    };
    const Case cases[] = {
        {"D-Jeffrey-gedcom-samples/Kennedy+Family.ged"},
        {"D-Jeffrey-gedcom-samples/royal92.ged"},
    };
    bool any = false;
    for (const Case& c : cases) {
        if (!ImportCorpusFile(binding, c.File, "Korpus"))
            continue;
        any = true;
        int32_t markers = 0;
        for (const int32_t fam : FamiliesOfFirstPersons(80, 25)) {
            const TStringGrid* grid = DescendantGrid(fam);
            if (!grid)
                continue;
            markers += ExpectSameMarkers(*grid, std::string(c.File) + " family " + std::to_string(fam));
        }
        EXPECT_GT(markers, 0) << c.File;
    }
    if (!any)
        GTEST_SKIP() << "GEDCOM corpus not present";
}

} // namespace
} // namespace tavlo::testing
