// The duplicate search meets only the persons whose names can match; these
// tests hold its pairs, and their order, against the plain comparison of
// every person with every other, on generated persons and on real files.
#include "commands/person_comparison.h"
#include "core/synonyms.h"
#include "core/text_similarity.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "services/tests/binding_space_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavlo {
namespace {

using Lines = std::vector<std::string>;

bool IsNoName(const std::string& part)
{
    const std::string_view text = TrimView(part);
    return text.empty() || text == "NN";
}

// Every person against every other, as the search always worked: the first
// person's surname agrees with the other's at the level or through the
// synonyms of the name as stored, and the given names match at the level.
Lines AllPairs(const std::vector<TComparedPerson>& persons, int level, const std::vector<std::string>& synonyms)
{
    Lines lines;
    std::set<std::pair<std::size_t, std::size_t>> listed;
    const auto named = [&](std::size_t k) {
        return !IsNoName(persons[k].Rec.Surname) || !IsNoName(persons[k].Rec.GivenNames);
    };
    const auto key = [](const std::string& text) { return UpperCase(TrimView(text)); };
    for (std::size_t i = 0; i < persons.size() && lines.size() < kPairListLimit; ++i) {
        if (!named(i))
            continue;
        const TPersRec& a = persons[i].Rec;
        std::vector<std::string> variants{UpperCase(a.Surname)};
        FindSynonyms(a.Surname, synonyms, variants);
        for (std::size_t j = 0; j < persons.size() && lines.size() < kPairListLimit; ++j) {
            if (j == i || !named(j) || listed.count({j, i}) != 0)
                continue;
            const TPersRec& b = persons[j].Rec;
            const std::string surname = key(b.Surname);
            const bool surnameAgrees = TextsMatch(key(a.Surname), surname, level) ||
                                       std::find(variants.begin(), variants.end(), surname) != variants.end();
            if (!surnameAgrees || !TextsMatch(key(a.GivenNames), key(b.GivenNames), level))
                continue;
            listed.insert({i, j});
            lines.push_back(a.PersID + "\t" + b.PersID + "\t" + ComparisonCaption(a) + "\t" + ComparisonCaption(b) +
                            "\t0");
        }
    }
    return lines;
}

Lines Grouped(const std::vector<TComparedPerson>& persons, int level, const std::vector<std::string>& synonyms)
{
    TComparisonLists lists;
    EXPECT_TRUE(FindDuplicatePersons(persons, level, synonyms, nullptr, lists));
    EXPECT_TRUE(lists.Similar.empty() && lists.New.empty());
    return lists.Known;
}

// Names as they turn up in real files: spelling variants, double names with
// blanks and hyphens, letter case and outer blanks, the library's "NN",
// empty parts, wildcards, names past the 50 bytes the distance reads.
const char* const kSurnames[] = {
    "Meier",     "Meyer",      "Maier",     "Mayer",      "Mayr",       " meier ",     "MEIER",
    "Schmidt",   "Schmitt",    "Schmied",   "Schmid",     "Müller",     "Mueller",     "Müller-Lüdenscheidt",
    "von Müller", "Lüdenscheidt", "",       "NN",         "  ",         "Mei*",        "M?ier",
    "Meier-",    "-Meier",     "Meier  Schulz", "Schulz",  "Schultz",    "de la Cruz",  "Cruz",
    "Abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz-Lang", "Abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz-Lung",
    "Bo",        "Bö",         "O",         "Ostermann-Westermann", "Westermann",
};
const char* const kGivenNames[] = {
    "Anna", "Anne", "Anna Maria", "Maria", "Marie", "Hans", "Hans-Peter", "Peter", "Johann", "Johannes",
    "",     "NN",   " anna",      "Jo*",   "Käthe", "Kaethe", "Wilhelm Friedrich", "Friedrich", "Al",  "Ali",
};

// A random letter changed, dropped or doubled.
std::string Misspelt(std::string name, std::mt19937& random)
{
    if (name.empty())
        return "X";
    const std::size_t at = random() % name.size();
    switch (random() % 3) {
    case 0:
        name[at] = static_cast<char>('a' + random() % 26);
        break;
    case 1:
        name.erase(at, 1);
        break;
    default:
        name.insert(at, 1, name[at]);
    }
    return name;
}

std::vector<TComparedPerson> Generated(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::vector<TComparedPerson> persons;
    const auto pick = [&](const auto& pool) { return std::string(pool[random() % std::size(pool)]); };
    for (int k = 0; k < count; ++k) {
        TComparedPerson p;
        p.Rec.PersID = std::to_string(k + 1);
        const unsigned kind = random() % 10;
        if (kind < 4 || persons.empty()) {
            p.Rec.Surname = pick(kSurnames);
        } else if (kind < 7) {
            p.Rec.Surname = Misspelt(persons[random() % persons.size()].Rec.Surname, random);
        } else { // a name no one else is likely to bear
            for (int n = 4 + static_cast<int>(random() % 7); n > 0; --n)
                p.Rec.Surname += static_cast<char>('A' + random() % 26);
        }
        p.Rec.GivenNames = random() % 4 == 0 ? Misspelt(pick(kGivenNames), random) : pick(kGivenNames);
        p.Rec.BirthDate = random() % 2 ? std::to_string(1800 + random() % 150) : "";
        persons.push_back(std::move(p));
    }
    return persons;
}

TEST(DuplicateSearchGrouping, SamePairsInTheSameOrderAsComparingEveryPair)
{
    const std::vector<std::string> noSynonyms;
    // Chains of synonyms, pairs written in either direction and case.
    const std::vector<std::string> synonyms = {"MEIER=Schmidt", "mayr=Maier", "Maier=MÜLLER", "Cruz=de la Cruz",
                                               " meier =Westermann"};
    for (const int count : {40, 150, 400}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            const std::vector<TComparedPerson> persons = Generated(seed * 7919u + static_cast<unsigned>(count), count);
            for (const int level : {0, 1, 2, 3, 4}) {
                for (const auto* pairs : {&noSynonyms, &synonyms}) {
                    const Lines expected = AllPairs(persons, level, *pairs);
                    EXPECT_EQ(Grouped(persons, level, *pairs), expected)
                        << count << " persons, seed " << seed << ", level " << level
                        << (pairs == &synonyms ? ", synonyms" : "");
                }
            }
        }
    }
}

// Names that only a wildcard, an empty piece of a double name or a synonym
// links, each case small enough to show which pair went missing.
TEST(DuplicateSearchGrouping, PairsThatNoSpellingLinks)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> names; // given, surname
        int level;
        std::vector<std::string> synonyms;
    };
    const Case cases[] = {
        {{{"Anna", "Meier"}, {"Anna", "M?ier"}, {"Anna", "Mei*"}}, 1, {}},
        {{{"Anna", "Meier"}, {"Anna", "Schulz-M?ier"}}, 2, {}},
        {{{"Anna", ""}, {"Anna", "Meier  Schulz"}, {"Anna", "-Meier"}, {"Anna", "NN"}}, 2, {}},
        {{{"Anna", "Schulz"}, {"Anna", "Meier  Schulz"}, {"Anna", "Ostermann-Schulz"}}, 3, {}},
        {{{"Anna", " Meier "}, {"Anna", "Schmidt"}, {"Anna", "Meier"}}, 1, {"Meier=Schmidt"}},
        {{{"Anna", "Meier"}, {"Anna", "Müller"}, {"Anna", "Mayr"}}, 1, {"MAIER=Müller", "Mayr=maier", "Meier=Maier"}},
        {{{"", "Meier"}, {"NN", "NN"}, {"NN", "Meier"}, {"", ""}, {"", " Meier"}}, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<TComparedPerson> persons;
        for (const auto& [given, surname] : c.names) {
            TComparedPerson p;
            p.Rec.PersID = std::to_string(persons.size() + 1);
            p.Rec.GivenNames = given;
            p.Rec.Surname = surname;
            persons.push_back(std::move(p));
        }
        const Lines expected = AllPairs(persons, c.level, c.synonyms);
        EXPECT_FALSE(expected.empty()) << c.names.front().second << " / " << c.names.back().second;
        EXPECT_EQ(Grouped(persons, c.level, c.synonyms), expected)
            << c.names.front().second << " / " << c.names.back().second;
    }
}

class DuplicateSearchCorpus : public testing::TBindingSpaceTest {
};

TEST_F(DuplicateSearchCorpus, SamePairsAsComparingEveryPairOnRealFiles)
{
    const std::filesystem::path corpus = std::filesystem::path(TAVLO_TESTDATA_DIR) / "gedcom";
    if (!std::filesystem::exists(corpus))
        GTEST_SKIP() << "GEDCOM corpus not present";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus))
        if (entry.is_regular_file() && entry.file_size() < 1'000'000 &&
            UpperCase(entry.path().extension().string()) == ".GED")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const std::vector<std::string> synonyms = {"Kennedy=Bouvier", "Smith=Smyth"};
    int compared = 0;
    for (const auto& file : files) {
        bool readOnly = false;
        binding.DsSelect("Corpus" + std::to_string(compared), readOnly);
        if (!binding.ImpLoadFile(file.string(), false) || !binding.ImpReplace())
            continue; // a file the import turns down has no persons to compare
        TStringObjectList list;
        binding.GetAllPersonsName(list, 0, -10000, 10000, false);
        std::vector<TComparedPerson> persons;
        for (const auto& item : list) {
            TComparedPerson p;
            binding.GetPersByID(item.Object, p.Rec);
            persons.push_back(std::move(p));
        }
        ++compared;
        for (const int level : {1, 3})
            EXPECT_EQ(Grouped(persons, level, synonyms), AllPairs(persons, level, synonyms))
                << file << ", level " << level;
    }
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace tavlo
