// A generated data space of some 300 persons in GEDCOM text, for the tests
// that compare two ways to the same person pages: families with none to six
// children, one-parent families, marriages between cousins and in-laws (a
// descendant tree reaches persons twice), second marriages, persons entered
// twice under the same name and parents, several NAME records, birth and
// death with places, shared NOTE records, sources cited by persons and
// families (one of them with nothing to show), pictures, and names that
// need escaping in HTML.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tavlo::testing {

inline std::string GeneratedSheetSpace(uint32_t seed, std::size_t most = 300)
{
    // Builds the space from the seed alone: persons and families get 1-based ids in the order they
    // are added, and FAMC, FAMS, HUSB, WIFE and CHIL refer to those ids. `most` is checked only
    // before each generation, and the persons entered twice are added afterwards, so the result
    // can exceed it.
    std::mt19937 rng(seed);
    const char* const given[] = {"Anna", "Berta", "Carl", "Dora", "Emil", "Frieda", "Georg", "Hanna", "Ida", "Jakob"};
    const char* const surnames[] = {"Adler", "Becker", "Cramer", "Dietz", "Engel", "Fuchs & Söhne"};
    const char* const places[] = {"Kassel", "Fulda", "Marburg <Lahn>", "Gießen"};
    // Famc and Fams hold family ids as child and as spouse. Sex 'X' marks a partner from outside
    // the tree; the written SEX line settles it.
    struct Person {
        std::string Given, Surname;
        char Sex;
        std::vector<int32_t> Famc, Fams;
    };
    // A partner id of 0 means that side of the family is empty, and no HUSB or WIFE line is
    // written for it.
    struct Family {
        int32_t Husband = 0, Wife = 0;
        std::vector<int32_t> Children;
    };
    std::vector<Person> persons;
    std::vector<Family> families;
    // The id returned is the vector size after the push, so the first person is 1.
    const auto addPerson = [&](const std::string& surname, char sex) {
        persons.push_back({given[rng() % std::size(given)], surname, sex, {}, {}});
        return static_cast<int32_t>(persons.size());
    };
    // The family is entered in the Fams of each partner that is present; a partner id of 0 is
    // skipped.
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
    // Three founding couples. The wife takes the surname three places on, so i=0 pairs an Adler
    // husband with a Dietz wife.
    for (int i = 0; i < 3; ++i)
        generation.push_back(addFamily(addPerson(surnames[i], 'M'), addPerson(surnames[i + 3], 'F')));
    for (int depth = 0; depth < 6 && persons.size() < most; ++depth) {
        std::vector<int32_t> children;
        for (const int32_t f : generation) {
            // Each family of the generation gets between 0 and 6 children.
            const int32_t count = static_cast<int32_t>(rng() % 7);
            const Family fam = families[static_cast<std::size_t>(f - 1)];
            // Children take the husband's surname. A family without a husband falls back to the
            // name holding "&", which the HTML must escape.
            const std::string surname = fam.Husband ? persons[fam.Husband - 1].Surname : "Fuchs & Söhne";
            for (int32_t k = 0; k < count; ++k) {
                const int32_t child = addPerson(surname, rng() % 2 ? 'M' : 'F');
                families[static_cast<std::size_t>(f - 1)].Children.push_back(child);
                persons[child - 1].Famc.push_back(f);
                children.push_back(child);
            }
        }
        // After shuffling, neighbours can come from the same family or from different ones, so
        // pairing them at the next step makes marriages between relatives.
        std::shuffle(children.begin(), children.end(), rng);
        std::vector<int32_t> next;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const int32_t child = children[i];
            // kind 0–1 leaves the child unmarried, 2–3 pairs it with the next child, 4–8 adds an
            // outside partner, and 9 makes a one-parent family. A kind of 2–3 on the last child
            // also gets an outside partner.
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
            // One in eight also gets a family with no spouse. It joins the next generation and can
            // have children of its own.
            if (rng() % 8 == 0) // a second marriage
                next.push_back(man ? addFamily(child, 0) : addFamily(0, child));
        }
        generation = std::move(next);
    }
    // Persons entered twice: the same name and parents, a record of its own.
    const auto firstCount = static_cast<int32_t>(persons.size());
    // Checks every 17th person (1, 18, 35, …) that has parents. firstCount is fixed, so the added
    // copies are never visited.
    for (int32_t p = 1; p <= firstCount; p += 17) {
        if (persons[p - 1].Famc.empty())
            continue;
        Person twin = persons[p - 1];
        // The copy keeps only the first parent family and no marriages. It is appended to that
        // family's children so the family record lists both.
        twin.Famc.resize(1);
        twin.Fams.clear();
        persons.push_back(twin);
        families[static_cast<std::size_t>(twin.Famc[0] - 1)].Children.push_back(static_cast<int32_t>(persons.size()));
    }
    // year(7) gives 1702. Families call year(i * 2), so family 3 is married in 1702.
    const auto year = [](std::size_t i) { return std::to_string(1700 + static_cast<int>(i) / 3); };
    std::string t = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
    for (std::size_t i = 0; i < persons.size(); ++i) {
        const Person& p = persons[i];
        t += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + p.Given + " /" + p.Surname + "/\n";
        // Every ninth person gets a second NAME, written with a tab after the tag and typed as
        // birth name.
        if (i % 9 == 0)
            t += "1 NAME\t" + p.Given + " /Geborene/\n2 TYPE birth\n";
        // A sex of 'X' is written by the index parity: an odd index gives M, an even one gives F.
        t += std::string("1 SEX ") + (p.Sex == 'X' ? (i % 2 ? 'M' : 'F') : p.Sex) + "\n";
        t += "1 BIRT\n2 DATE " + year(i) + "\n";
        if (i % 3 == 0)
            t += "2 PLAC " + std::string(places[i % std::size(places)]) + "\n";
        // Every fourth person, from index 1, gets a death dated from 1760 + i/3 and the place
        // after the birth place's slot.
        if (i % 4 == 1)
            t += "1 DEAT\n2 DATE 12 MAR " + std::to_string(1760 + static_cast<int>(i) / 3) + "\n2 PLAC " +
                 places[(i + 1) % std::size(places)] + "\n";
        if (i % 11 == 0)
            t += "1 NOTE @N1@\n";
        if (i % 7 == 3)
            t += "1 NOTE Lebte \"im Dorf\"\n2 CONT und zog fort\n";
        // Indices 0, 5, 10, 15 cite S1, S2, S3, S4, and the cycle repeats.
        if (i % 5 == 0)
            t += "1 SOUR @S" + std::to_string(1 + i % 4) + "@\n";
        if (i % 13 == 0)
            t += "1 OBJE @O1@\n";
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
        if (i % 2 == 0)
            t += "1 MARR\n2 DATE " + year(i * 2) + "\n2 PLAC " + places[i % std::size(places)] + "\n";
        // Every sixth family, from index 1, cites S2, which in turn cites S1.
        if (i % 6 == 1)
            t += "1 SOUR @S2@\n";
        if (i % 9 == 4)
            t += "1 OBJE @O2@\n";
        if (i % 10 == 5)
            t += "1 NOTE @N1@\n";
    }
    // The shared records referenced above. S3 has only an abbreviation and a publisher, S4 carries
    // markup characters, O1 is a relative file path and O2 a web address.
    t += "0 @N1@ NOTE Aus dem Kirchenbuch\n1 CONT der Gemeinde\n"
         "0 @S1@ SOUR\n1 ABBR Taufbuch\n1 TITL Kirchenbuch St. Marien\n1 TEXT erste Zeile\n2 CONT zweite Zeile\n"
         "0 @S2@ SOUR\n1 ABBR Urkunde\n1 AUTH Standesamt\n1 SOUR @S1@\n"
         "0 @S3@ SOUR\n1 ABBR Nur Publ\n1 PUBL Verlag\n"
         "0 @S4@ SOUR\n1 ABBR <Brief>\n1 TEXT Ein Brief & mehr\n"
         "0 @O1@ OBJE\n1 FILE bilder/portrait.jpg\n1 TITL Portrait\n"
         "0 @O2@ OBJE\n1 FILE https://example.org/hochzeit.jpg\n1 TITL Hochzeit\n"
         "0 TRLR\n";
    return t;
}

} // namespace tavlo::testing
