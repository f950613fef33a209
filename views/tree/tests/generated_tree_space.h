// A generated data space that reaches the tree builders' awkward paths,
// and the descendant grids the window builds of it, for the tests that
// compare a rewritten step with the way it was done before.
#pragma once

#include "views/tree/tests/chart_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tavlo::testing {

// A data space of some 300 persons over six generations: families with
// none to six children, some with one parent only, marriages between
// cousins and between in-laws (the descendant tree reaches persons twice),
// persons entered twice under the same name, several NAME records and a
// shared NOTE record.
inline std::string GeneratedSpace(uint32_t seed)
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
            const std::string surname =
                fam.Husband ? persons[fam.Husband - 1].Name.substr(persons[fam.Husband - 1].Name.find('/') + 1)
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

// The chart fixture with the descendant grids of generated data spaces.
class GeneratedTreeTest : public ChartDrawTest {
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

} // namespace tavlo::testing
