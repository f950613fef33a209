// Generated GEDCOM text of a few hundred persons for the tests that compare
// two ways to the same result: families with one parent or none, families
// whose members are missing, links that lead nowhere, children that are
// their own ancestors, persons entered twice, several NAME records with and
// without SURN/GIVN, places with tabs and blanks, married names.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tavlo::testing {

inline std::string RandomGedcomText(uint32_t seed, int persons = 300)
{
    std::mt19937 rng(seed);
    const auto pick = [&](const auto& list) { return list[rng() % std::size(list)]; };
    const char* const given[] = {"Anna", "Berta", "Carl", "Dora", "Emil", "Frieda", "Georg", "Hanna", ""};
    const char* const surnames[] = {"Adler", "becker", "Becker", "Cramer", "Dietz", "Engel", "Müller", "MÜLLER",
                                    "Zieliński", ""};
    const char* const places[] = {"Berlin", "berlin", "Berlin\tMitte", " Hamburg ", "München", "", "Köln, Rhein"};
    const int families = persons / 3;
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    struct Person {
        std::vector<int> Fams, Famc;
    };
    std::vector<Person> links(static_cast<std::size_t>(persons) + 1);
    struct Family {
        int Husband = 0, Wife = 0;
        std::vector<int> Children;
    };
    std::vector<Family> fams(static_cast<std::size_t>(families) + 1);
    for (int f = 1; f <= families; ++f) {
        Family& fam = fams[static_cast<std::size_t>(f)];
        const uint32_t shape = rng() % 10;
        if (shape != 0 && shape != 1)
            fam.Husband = 1 + static_cast<int>(rng() % static_cast<uint32_t>(persons));
        if (shape != 0 && shape != 2)
            fam.Wife = 1 + static_cast<int>(rng() % static_cast<uint32_t>(persons));
        // Shape 0 and a few others: no members at all, or children only.
        const int children = shape == 3 ? 0 : static_cast<int>(rng() % 4);
        for (int c = 0; c < children; ++c)
            fam.Children.push_back(1 + static_cast<int>(rng() % static_cast<uint32_t>(persons)));
        if (fam.Husband)
            links[static_cast<std::size_t>(fam.Husband)].Fams.push_back(f);
        if (fam.Wife)
            links[static_cast<std::size_t>(fam.Wife)].Fams.push_back(f);
        for (int c : fam.Children)
            links[static_cast<std::size_t>(c)].Famc.push_back(f);
    }
    for (int p = 1; p <= persons; ++p) {
        const std::string n = std::to_string(p);
        // Every tenth person repeats the one before in name and dates.
        const uint32_t nameSeed = p % 10 == 0 ? static_cast<uint32_t>(p - 1) * 7919u + seed : rng();
        std::mt19937 nameRng(nameSeed);
        const std::string first = given[nameRng() % std::size(given)];
        const std::string last = surnames[nameRng() % std::size(surnames)];
        text += "0 @I" + n + "@ INDI\n";
        const uint32_t form = rng() % 4;
        if (form == 3) {
            text += "1 NAME\n2 GIVN " + first + "\n2 SURN " + last + "\n";
        } else {
            text += "1 NAME " + first + " /" + last + "/\n";
            if (form == 1)
                text += "2 SURN " + last + "\n";
        }
        if (rng() % 4 == 0)
            text += "1 NAME " + first + " /" + pick(surnames) + "/\n2 TYPE married\n2 SURN " + pick(surnames) + "\n";
        if (rng() % 6 != 0)
            text += std::string("1 SEX ") + "MFUx"[rng() % 4] + "\n";
        text += "1 BIRT\n2 DATE " + std::to_string(1 + nameRng() % 28) + " MAR " + std::to_string(1700 + nameRng() % 250) +
                "\n";
        if (rng() % 3 != 0)
            text += std::string("2 PLAC ") + pick(places) + "\n";
        if (rng() % 5 == 0)
            text += std::string("1 DEAT\n2 PLAC ") + pick(places) + "\n";
        if (rng() % 7 == 0)
            text += std::string("1 RESI\n2 PLAC ") + pick(places) + "\n";
        for (int f : links[static_cast<std::size_t>(p)].Fams)
            text += "1 FAMS @F" + std::to_string(f) + "@\n";
        for (int f : links[static_cast<std::size_t>(p)].Famc)
            text += "1 FAMC @F" + std::to_string(f) + "@\n";
        if (rng() % 25 == 0)
            text += "1 FAMS @F" + std::to_string(families + 50) + "@\n"; // a family that does not exist
        if (rng() % 25 == 0)
            text += "1 FAMC @X" + n + "@\n";
    }
    for (int f = 1; f <= families; ++f) {
        const Family& fam = fams[static_cast<std::size_t>(f)];
        text += "0 @F" + std::to_string(f) + "@ FAM\n";
        if (fam.Husband)
            text += "1 HUSB @I" + std::to_string(fam.Husband) + "@\n";
        if (fam.Wife)
            text += "1 WIFE @I" + std::to_string(fam.Wife) + "@\n";
        for (int c : fam.Children)
            text += "1 CHIL @I" + std::to_string(c) + "@\n";
        if (rng() % 3 == 0)
            text += std::string("1 MARR\n2 DATE 1800\n2 PLAC ") + pick(places) + "\n";
        if (rng() % 12 == 0)
            text += std::string("1 DIV\n2 PLAC ") + pick(places) + "\n";
        // A family whose only member is missing.
        if (rng() % 15 == 0)
            text += "1 CHIL @I" + std::to_string(persons + 100 + f) + "@\n";
    }
    text += "0 TRLR\n";
    return text;
}

} // namespace tavlo::testing
