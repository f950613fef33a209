// Deep data spaces for the benchmarks of the family-tree window and the
// charts and lists made from it: the generated files are too shallow for
// tree work (their largest descendant tree has a few hundred nodes), so
// these are written here as GEDCOM text and imported through the binding.
//
//   DescendantSpaceText: one couple whose descendants have two married
//     children each, over the given number of generations (13 give 16,382
//     nodes below the root of the couple's descendant tree).
//   PedigreeSpaceText: a full pedigree of the given number of generations
//     (13 give 8,191 persons in the start person's ancestor tree).
//   IrregularSpaceText: one founder couple, children drawn from 0 to 7, 80 %
//     of them married, generation after generation up to the given number
//     of persons, with sources and media.
#pragma once

#include "bench/generated_gedcom.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tavlo::bench {

// Persons and families written as GEDCOM; the import numbers the records in
// file order, so person k (from 1) and family k follow from the counts.
class TDeepSpaceWriter {
public:
    int32_t AddPerson(const std::string& given, const std::string& surname, char sex, int32_t birthYear)
    {
        persons_.push_back({given, surname, sex, birthYear, {}, {}});
        return static_cast<int32_t>(persons_.size());
    }
    int32_t AddFamily(int32_t husband, int32_t wife, int32_t marriageYear)
    {
        families_.push_back({husband, wife, marriageYear, {}});
        const auto fam = static_cast<int32_t>(families_.size());
        if (husband)
            persons_[husband - 1].Fams.push_back(fam);
        if (wife)
            persons_[wife - 1].Fams.push_back(fam);
        return fam;
    }
    void AddChild(int32_t fam, int32_t child)
    {
        families_[fam - 1].Children.push_back(child);
        persons_[child - 1].Famc.push_back(fam);
    }
    int32_t PersonCount() const { return static_cast<int32_t>(persons_.size()); }
    // The data space's ID of a person or family of this writer: HEAD comes
    // first, then the persons, then the families.
    int32_t PersonId(int32_t person) const { return person; }
    int32_t FamilyId(int32_t fam) const { return PersonCount() + fam; }

    std::string Text(bool withSourcesAndMedia = false) const
    {
        std::string t = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
        for (std::size_t i = 0; i < persons_.size(); ++i) {
            const TPerson& p = persons_[i];
            t += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + p.Given + " /" + p.Surname + "/\n1 SEX ";
            t += p.Sex;
            t += "\n1 BIRT\n2 DATE " + std::to_string(p.Birth) + "\n";
            if (withSourcesAndMedia && i % 5 == 0)
                t += "1 SOUR @S1@\n2 PAGE S. " + std::to_string(i) + "\n1 OBJE\n2 FILE bild" + std::to_string(i) +
                     ".jpg\n2 TITL Bild\n";
            for (int32_t f : p.Famc)
                t += "1 FAMC @F" + std::to_string(f) + "@\n";
            for (int32_t f : p.Fams)
                t += "1 FAMS @F" + std::to_string(f) + "@\n";
        }
        for (std::size_t i = 0; i < families_.size(); ++i) {
            const TFamily& f = families_[i];
            t += "0 @F" + std::to_string(i + 1) + "@ FAM\n";
            if (f.Husband)
                t += "1 HUSB @I" + std::to_string(f.Husband) + "@\n";
            if (f.Wife)
                t += "1 WIFE @I" + std::to_string(f.Wife) + "@\n";
            t += "1 MARR\n2 DATE " + std::to_string(f.Marriage) + "\n";
            for (int32_t c : f.Children)
                t += "1 CHIL @I" + std::to_string(c) + "@\n";
        }
        if (withSourcesAndMedia)
            t += "0 @S1@ SOUR\n1 TITL Kirchenbuch\n";
        return t + "0 TRLR\n";
    }

private:
    struct TPerson {
        std::string Given, Surname;
        char Sex;
        int32_t Birth;
        std::vector<int32_t> Fams, Famc;
    };
    struct TFamily {
        int32_t Husband, Wife, Marriage;
        std::vector<int32_t> Children;
    };
    std::vector<TPerson> persons_;
    std::vector<TFamily> families_;
};

// Returns the start family (its data-space ID) through rootFamily.
inline std::string DescendantSpaceText(int32_t generations, int32_t& rootFamily)
{
    TDeepSpaceWriter w;
    const int32_t husband = w.AddPerson("Adam", "Stamm", 'M', 1600);
    const int32_t wife = w.AddPerson("Eva", "Anfang", 'F', 1602);
    const int32_t root = w.AddFamily(husband, wife, 1625);
    std::vector<int32_t> level = {root};
    for (int32_t g = 1; g <= generations; ++g) {
        std::vector<int32_t> next;
        for (int32_t fam : level)
            for (int32_t k = 0; k < 2; ++k) {
                const int32_t year = 1600 + 25 * g;
                const int32_t child = w.AddPerson("Kind" + std::to_string(k), "Stamm", k == 0 ? 'M' : 'F', year);
                w.AddChild(fam, child);
                const int32_t spouse = w.AddPerson("Partner", "Fremd", k == 0 ? 'F' : 'M', year);
                next.push_back(k == 0 ? w.AddFamily(child, spouse, year + 22) : w.AddFamily(spouse, child, year + 22));
            }
        level = std::move(next);
    }
    rootFamily = w.FamilyId(root);
    return w.Text();
}

// Returns the start person (its data-space ID) through startPerson.
inline std::string PedigreeSpaceText(int32_t generations, int32_t& startPerson)
{
    TDeepSpaceWriter w;
    const int32_t start = w.AddPerson("Proband", "Ahn", 'M', 2000);
    std::vector<int32_t> level = {start};
    for (int32_t g = 1; g < generations; ++g) {
        std::vector<int32_t> next;
        for (int32_t child : level) {
            const int32_t father = w.AddPerson("Vater", "Ahn" + std::to_string(g), 'M', 2000 - 25 * g);
            const int32_t mother = w.AddPerson("Mutter", "Ahn" + std::to_string(g), 'F', 2000 - 25 * g);
            w.AddChild(w.AddFamily(father, mother, 2000 - 25 * g + 22), child);
            next.push_back(father);
            next.push_back(mother);
        }
        level = std::move(next);
    }
    startPerson = w.PersonId(start);
    return w.Text();
}

// Children drawn from 0 to 7, 80 % of them married; the founders' family
// is returned through rootFamily.
inline std::string IrregularSpaceText(int32_t maxPersons, int32_t& rootFamily, uint32_t seed = 20240611)
{
    TDeepSpaceWriter w;
    std::mt19937 random(seed);
    const int32_t husband = w.AddPerson("Gruender", "Sippe", 'M', 1500);
    const int32_t wife = w.AddPerson("Gruenderin", "Anfang", 'F', 1502);
    const int32_t root = w.AddFamily(husband, wife, 1525);
    std::vector<std::pair<int32_t, int32_t>> level = {{root, 1525}};
    while (!level.empty() && w.PersonCount() < maxPersons) {
        std::vector<std::pair<int32_t, int32_t>> next;
        for (const auto& [fam, year] : level) {
            const int32_t children = static_cast<int32_t>(random() % 8);
            for (int32_t k = 0; k < children && w.PersonCount() < maxPersons; ++k) {
                const bool male = random() % 2 == 0;
                const int32_t child = w.AddPerson("Kind" + std::to_string(k), "Sippe", male ? 'M' : 'F', year + 2 + k);
                w.AddChild(fam, child);
                if (random() % 10 < 8 && w.PersonCount() < maxPersons) {
                    const int32_t spouse = w.AddPerson("Partner", "Fremd", male ? 'F' : 'M', year + 2 + k);
                    next.push_back({male ? w.AddFamily(child, spouse, year + 27 + k)
                                         : w.AddFamily(spouse, child, year + 27 + k),
                                    year + 27 + k});
                }
            }
        }
        level = std::move(next);
    }
    rootFamily = w.FamilyId(root);
    return w.Text(true);
}

// Writes text into a new folder (returned through folder) and imports it as
// the data space name of the binding, which becomes the program's binding;
// false on failure. The library holds one current data space: a benchmark
// that imports several selects each again with SelectDeepSpace.
inline bool ImportDeepSpace(tavlo::TTavloImport& binding, const std::string& text, const std::string& name,
                            std::string& folder)
{
    folder = NewBenchFolder("tavlo-deep-" + name);
    if (folder.empty())
        return false;
    const std::string file = folder + name + ".ged";
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out)
            return false;
    }
    tavlo::TavloImport = &binding;
    binding.Init(".", nullptr);
    binding.Database(folder);
    binding.DsSelect(name, tavlo::SpaceIsReadOnly);
    return binding.ImpLoadFile(file, false) && binding.ImpReplace();
}

inline bool SelectDeepSpace(tavlo::TTavloImport& binding, const std::string& folder, const std::string& name)
{
    tavlo::TavloImport = &binding;
    binding.Database(folder);
    return binding.DsSelect(name, tavlo::SpaceIsReadOnly);
}

} // namespace tavlo::bench
