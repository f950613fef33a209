// One family reaching every list of the relatives view: siblings of the
// proband, of a parent, of a grandparent and of a great-grandparent with
// their lines down to six generations, a half sibling through the mother,
// a pedigree collapse (great-grandfather 16 is the father of a grandfather
// and of a grandmother), the proband's children and a grandchild reached
// through two of them.
#pragma once

#include <string>
#include <vector>

namespace tavlo::testing {

inline std::string RelativesSpace()
{
    struct TPerson {
        const char* Name;
        const char* Sex;
    };
    // Person n is @In@ and gets ID n.
    static const TPerson persons[] = {
        {"Paul /Proband/", "M"},      {"Fritz /Proband/", "M"},    {"Maria /Mutter/", "F"},
        {"Sven /Proband/", "M"},      {"Hugo /Halb/", "M"},        {"Heinz /Halb/", "M"},
        {"Hanna /Halb/", "F"},        {"Nils /Neffe/", "M"},       {"Gustav /Grossneffe/", "M"},
        {"Ulf /Urgrossneffe/", "M"},  {"Willi /Weit/", "M"},       {"Georg /Proband/", "M"},
        {"Gerda /Oma/", "F"},         {"Moritz /Mutter/", "M"},    {"Minna /Proband/", "F"},
        {"Ernst /Proband/", "M"},     {"Emma /Ahn/", "F"},         {"Otto /Ahn/", "M"},
        {"Olga /Ahn/", "F"},          {"Max /Ahn/", "M"},          {"Mia /Ahn/", "F"},
        {"Martha /Ahn/", "F"},        {"Udo /Onkel/", "M"},        {"Bert /Vetter/", "M"},
        {"Carl /Vetter/", "M"},       {"Dora /Vetter/", "F"},      {"Egon /Vetter/", "M"},
        {"Gregor /Grossonkel/", "M"}, {"Ole /Zweit/", "M"},        {"Cora /Zweit/", "F"},
        {"Nina /Zweit/", "F"},        {"Gert /Zweit/", "M"},       {"Uwe /Zweit/", "M"},
        {"Adam /Urahn/", "M"},        {"Eva /Urahn/", "F"},        {"Ulrich /Urgrossonkel/", "M"},
        {"Gunter /Dritt/", "M"},      {"Otmar /Dritt/", "M"},      {"Conny /Dritt/", "F"},
        {"Norbert /Dritt/", "M"},     {"Gisela /Dritt/", "F"},     {"Urs /Dritt/", "M"},
        {"Quirin /Partner/", "M"},    {"Kai /Kind/", "M"},         {"Kira /Kind/", "F"},
        {"Enno /Enkel/", "M"},        {"Ute /Urenkel/", "F"},      {"Wanda /Weit/", "F"},
        {"Zeller /Vetter/", "M"},     {"Ärger /Vetter/", "F"},     {"abel /Vetter/", "F"},
        {"Abel /Vetter/", "M"}};
    // Husband, wife (0: none), children.
    static const std::vector<std::vector<int>> families = {
        {2, 3, 1, 4},   {5, 3, 6},  {6, 0, 7},   {4, 0, 8},   {8, 0, 9},   {9, 0, 10}, {10, 0, 11}, {11, 48},
        {12, 13, 2, 23}, {14, 15, 3}, {16, 17, 12, 28}, {18, 19, 13}, {20, 21, 14}, {16, 22, 15},
        {34, 35, 16, 36}, {23, 0, 24, 49, 50, 51, 52}, {24, 0, 25}, {25, 0, 26}, {26, 0, 27},
        {28, 0, 29},    {29, 0, 30}, {30, 0, 31}, {31, 0, 32}, {32, 0, 33},
        {36, 0, 37},    {37, 0, 38}, {38, 0, 39}, {39, 0, 40}, {40, 0, 41}, {41, 0, 42},
        {1, 43, 44, 45}, {44, 45, 46}, {46, 0, 47}};
    std::string out = "0 HEAD\n1 CHAR UTF-8\n";
    const int personCount = static_cast<int>(sizeof(persons) / sizeof(persons[0]));
    std::vector<std::string> links(static_cast<std::size_t>(personCount) + 1);
    for (std::size_t f = 0; f < families.size(); ++f) {
        const std::string tag = "@F" + std::to_string(f + 1) + "@";
        const auto& fam = families[f];
        for (std::size_t i = 0; i < fam.size(); ++i) {
            if (fam[i] == 0)
                continue;
            links[static_cast<std::size_t>(fam[i])] += (i < 2 ? "1 FAMS " : "1 FAMC ") + tag + "\n";
        }
    }
    for (int i = 0; i < personCount; ++i)
        out += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + persons[i].Name + "\n1 SEX " + persons[i].Sex +
               "\n" + links[static_cast<std::size_t>(i) + 1];
    for (std::size_t f = 0; f < families.size(); ++f) {
        const auto& fam = families[f];
        out += "0 @F" + std::to_string(f + 1) + "@ FAM\n";
        if (fam[0])
            out += "1 HUSB @I" + std::to_string(fam[0]) + "@\n";
        if (fam.size() > 1 && fam[1])
            out += "1 WIFE @I" + std::to_string(fam[1]) + "@\n";
        for (std::size_t i = 2; i < fam.size(); ++i)
            out += "1 CHIL @I" + std::to_string(fam[i]) + "@\n";
    }
    out += "0 TRLR\n";
    return out;
}

} // namespace tavlo::testing
