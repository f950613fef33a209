#include "store/name_lists.h"
#include "store_fixture.h"

#include "core/core_settings.h"
#include "core/parallel_slices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlo {
namespace {

using testing::BuildSpace;
using testing::TSpace;
using List = std::vector<std::string>;

// Record 1 to 7 are persons (4 deleted), then the families.
const char* const kSpace = R"(0 HEAD
0 @I1@ INDI
1 NAME Hans /Meier/
2 GIVN Hans
2 SURN Meier
2 SURN Müller
1 SEX M
1 BIRT
2 DATE 12 MAR 1820
2 PLAC Hamburg
2 SOUR @S1@
3 DATE 1900
1 RESI
2 PLAC Kiel
1 FAMS @F1@
0 @I2@ INDI
1 NAME Anna /Schulz/
1 SEX f
1 BIRT
2 DATE 1851
2 PLAC  Hamburg 
1 DEAT
2 DATE 3 APR 1901
2 PLAC Ham	burg
1 FAMS @F1@
0 @I3@ INDI
1 BIRT
2 DATE ABT 1900
0 @I4@ INDI-
1 NAME Ghost /Deleted/
0 @I5@ INDI
1 NAME Meier //
1 SEX m
1 BURI
2 PLAC   
1 FAMS @F3@
0 @I6@ INDI
1 NAME Karl /Meier/
2 SURN Meier
1 SEX X
1 BIRT
2 DATE 1850
2 GIVN Late
0 @I7@ INDI
1 NAME Otto /Kunz/
1 SEX U
1 CHR
2 PLAC Kiel
1 FAMS @F3@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 MARR
2 DATE 1850
2 PLAC Bremen
0 @F2@ FAM
1 MARR
2 PLAC Lübeck
0 @F3@ FAM
1 HUSB @I5@
1 WIFE @I7@
1 MARR
2 DATE 1 MAY 1900
2 PLAC Bonn
2 DATE 3 JUN 1920
2 PLAC Köln
1 DIV
2 PLAC Trier
)";

class NameListsTest : public ::testing::Test {
protected:
    NameListsTest() : s_(BuildSpace(kSpace))
    {
        CoreSettings().MakeAlwasyLongDate = false;
        CoreSettings().CutLeadingZeroInDate = false;
    }
    ~NameListsTest() override { CoreSettings() = saved_; }

    List Names(int32_t sexFilter) const
    {
        List l;
        EXPECT_EQ(GetNames(l, s_.BlockIndex, s_.FieldIndex, s_.FirstPersBlock, sexFilter), 0);
        return l;
    }
    List Places(int32_t kind) const
    {
        List l;
        EXPECT_EQ(GetPlaces(l, s_.BlockIndex, s_.FieldIndex, s_.FirstPersBlock, s_.FirstFamBlock, kind), 0);
        return l;
    }
    List AllPersons(const char* sex, int32_t lower, int32_t upper, bool withID) const
    {
        List l;
        EXPECT_EQ(GetAllPersonsName(l, s_.BlockIndex, s_.FieldIndex, s_.FirstPersBlock, sex, lower, upper, withID), 0);
        return l;
    }
    List ByName(const char* name, int32_t sexFilter) const
    {
        List l;
        EXPECT_EQ(GetPersIdsByName(l, s_.BlockIndex, s_.FieldIndex, s_.FirstPersBlock, name, sexFilter), 0);
        return l;
    }
    List ByPlace(const char* place, int32_t kind) const
    {
        List l;
        EXPECT_EQ(GetPersIdsByPlace(l, s_.BlockIndex, s_.FieldIndex, s_.FirstPersBlock, s_.FirstFamBlock,
                                    s_.LastPersBlock, s_.BlockIDX, place, kind),
                  0);
        return l;
    }

    TCoreSettings saved_ = CoreSettings();
    TSpace s_;
};

TEST_F(NameListsTest, NameKeysBySexFilter)
{
    struct Case {
        int32_t sexFilter;
        List expected;
    };
    const Case cases[] = {
        // The deleted person is no person; the nameless one is "NN"; without
        // a surname the given names are the key.
        {0, {"Meier/Müller", "Schulz", "NN", "Meier", "Meier", "Kunz"}},
        {1, {"Meier/Müller", "Meier"}},
        {2, {"Schulz"}},
        {3, {"Kunz"}},
        {4, {"Meier"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.sexFilter), c.expected) << "filter " << c.sexFilter;
    // Read in slices on several threads, the names keep the records' order.
    SetSlicesForced(true);
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.sexFilter), c.expected) << "sliced, filter " << c.sexFilter;
    SetSlicesForced(false);
}

TEST_F(NameListsTest, PlacesByKind)
{
    struct Case {
        int32_t kind;
        List expected;
    };
    // Place lines are trimmed and lose their tabs; blank ones are left out.
    // F2 is named by no FAMS line and gives nothing.
    const Case cases[] = {
        {0, {"Hamburg", "Kiel", "Hamburg", "Hamburg", "Kiel", "Bremen", "Bonn", "Köln", "Trier"}},
        {1, {"Hamburg", "Hamburg"}},
        {2, {"Kiel"}},
        {3, {"Hamburg"}},
        {4, {}},
        {5, {"Bremen", "Bonn", "Köln"}},
        {6, {"Trier"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Places(c.kind), c.expected) << "kind " << c.kind;
}

TEST_F(NameListsTest, AllPersonsWithCaptionYearAndSexFilters)
{
    EXPECT_EQ(AllPersons("U", 0, 0, false),
              (List{"Meier/Müller, Hans *1820\n1", "Schulz, Anna 1851 - 1901\n2", "NN, *ABT 1900\n3",
                    ", Meier\n5", "Meier, Late *1850\n6", "Kunz, Otto\n7"}));
    EXPECT_EQ(AllPersons("U", 0, 0, true)[0], "#1 Meier/Müller, Hans *1820\n1");

    struct Case {
        const char* sex;
        int32_t lower, upper;
        List ids;
    };
    const Case cases[] = {
        // 1820 and 1850 lie inside, 1851 does not; a qualified date and a
        // missing one pass.
        {"U", 1800, 1850, {"1", "3", "5", "6", "7"}},
        {"U", 1851, 1851, {"2", "3", "5", "7"}},
        // Without an upper year every plain birth year is out.
        {"U", 1800, 0, {"3", "5", "7"}},
        {"U", 0, 1000, {"1", "2", "3", "5", "6", "7"}},
        {"M", 0, 0, {"1", "5"}},
        {"f", 0, 0, {"2"}},
        // An empty sex text lists the persons without SEX line.
        {"", 0, 0, {"3"}},
        {"X", 1800, 1849, {}},
    };
    for (const Case& c : cases) {
        List ids;
        for (const std::string& entry : AllPersons(c.sex, c.lower, c.upper, false))
            ids.push_back(entry.substr(entry.find('\n') + 1));
        EXPECT_EQ(ids, c.ids) << "sex '" << c.sex << "' " << c.lower << "-" << c.upper;
    }
}

TEST_F(NameListsTest, PersonsWithoutAnyNameAreNotListed)
{
    const TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME x\n2 SURN  \n2 GIVN  \n1 BIRT\n2 DATE 1850\n"
                                "0 @I2@ INDI\n1 NAME Eva /Ott/\n");
    List l;
    GetAllPersonsName(l, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, "U", 0, 0, true);
    EXPECT_EQ(l, (List{"#2 Ott, Eva\n2"}));
}

TEST_F(NameListsTest, AMarriedNameIsNotPartOfThePersonsName)
{
    // The index, the pickers and the persons of a name or place show the
    // first NAME record; the married name and the "aka" stay out of it.
    const TSpace s = BuildSpace("0 HEAD\n"
                                "0 @I1@ INDI\n"
                                "1 NAME Phoebe Emily /Zieliński/\n2 GIVN Phoebe Emily\n2 SURN Zieliński\n"
                                "1 SEX F\n"
                                "1 NAME Phoebe Emily /Garner/\n2 TYPE married\n2 GIVN Phoebe Emily\n"
                                "2 SURN Garner\n2 SOUR @S1@\n"
                                "1 NAME Emmy /Garner von Zieliński/\n2 TYPE aka\n2 GIVN Emmy\n"
                                "2 SURN Garner von Zieliński\n"
                                "1 BIRT\n2 DATE 1850\n2 PLAC Kiel\n"
                                "0 @I2@ INDI\n1 NAME Otto /Garner/\n1 SEX M\n");
    List names;
    GetNames(names, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, 0);
    EXPECT_EQ(names, (List{"Zieliński", "Garner"}));
    List all;
    GetAllPersonsName(all, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, "U", 0, 0, false);
    EXPECT_EQ(all, (List{"Zieliński, Phoebe Emily *1850\n1", "Garner, Otto\n2"}));
    List byName;
    GetPersIdsByName(byName, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, "Garner", 0);
    EXPECT_EQ(byName, (List{"Otto\t2"}));
    List byPlace;
    GetPersIdsByPlace(byPlace, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, s.FirstFamBlock, s.LastPersBlock,
                      s.BlockIDX, "Kiel", 0);
    EXPECT_EQ(byPlace, (List{"ZielińskiPhoebe Emily1850\t1"}));
}

TEST_F(NameListsTest, AllFamiliesByMarriageYear)
{
    const TSpace s = BuildSpace("0 HEAD\n"
                                "0 @F1@ FAM\n1 MARR\n2 DATE 1850\n"
                                "0 @F2@ FAM\n1 MARR\n2 PLAC Bonn\n"
                                "0 @F3@ FAM\n1 MARR\n2 DATE ABT 1850\n"
                                "0 @F4@ FAM\n1 MARR\n2 DATE 12 MAY 1910\n2 SOUR @S1@\n3 DATE 1850\n"
                                "0 @F5@ FAM-\n1 MARR\n2 DATE 1910\n");
    struct Case {
        int32_t lower, upper;
        List expected;
    };
    const Case cases[] = {
        {0, 0, {"1", "2", "3", "4"}},
        // A family without date after one married in 1850 is still listed.
        {1900, 2000, {"2", "3", "4"}},
        {1800, 1900, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        List l;
        EXPECT_EQ(GetAllFamilies(l, s.BlockIndex, s.FieldIndex, s.FirstFamBlock, c.lower, c.upper), 0);
        EXPECT_EQ(l, c.expected) << c.lower << "-" << c.upper;
    }
}

TEST_F(NameListsTest, PersonsOfAName)
{
    struct Case {
        const char* name;
        int32_t sexFilter;
        List expected;
    };
    const Case cases[] = {
        // Surname Meier, or no surname and given names Meier. Person 6 stops
        // reading once name, surname, sex and birth date are known, so its
        // late GIVN line does not count.
        {"meier", 0, {"Meier\t5", "Karl1850\t6"}},
        {"MEIER/müller", 0, {"Hans18200312\t1"}},
        {"nn", 0, {"ABT 1900\t3"}},
        {"Schulz", 2, {"Anna1851\t2"}},
        {"Schulz", 1, {}},
        {"Meier", 4, {"Karl1850\t6"}},
        {"Meie", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ByName(c.name, c.sexFilter), c.expected) << c.name << " filter " << c.sexFilter;
}

TEST_F(NameListsTest, PersonsOfAPlace)
{
    struct Case {
        const char* place;
        int32_t kind;
        List ids;
    };
    const Case cases[] = {
        {"kiel", 0, {"1", "7"}},
        {"kiel", 1, {}},
        {"Kiel", 2, {"7"}},
        {" HAMBURG ", 1, {"1", "2"}},
        // The death place "Ham<TAB>burg" is the "Hamburg" of the places list.
        {"Hamburg", 3, {"2"}},
        // Through the families: both partners of F1 married in Bremen.
        {"bremen", 0, {"1", "2"}},
        {"Bremen", 5, {"1", "2"}},
        {"Bremen", 6, {}},
        {"Bremen", 1, {}},
        // F3's second marriage and its divorce.
        {"köln", 5, {"5", "7"}},
        {"Trier", 6, {"5", "7"}},
        {"Trier", 5, {}},
        // Family places are compared untrimmed.
        {" Trier", 0, {}},
        // No person's FAMS line names F2.
        {"Lübeck", 0, {}},
    };
    for (const Case& c : cases) {
        List ids;
        for (const std::string& entry : ByPlace(c.place, c.kind))
            ids.push_back(entry.substr(entry.find('\t') + 1));
        EXPECT_EQ(ids, c.ids) << "'" << c.place << "' kind " << c.kind;
    }
    EXPECT_EQ(ByPlace("Kiel", 1 + 1), (List{"KunzOtto\t7"}));
    EXPECT_EQ(ByPlace("Hamburg", 1)[0], "Meier/MüllerHans18200312\t1");
}

TEST_F(NameListsTest, FamiliesMissingFromTheIndexAreFoundByTheirIdentifier)
{
    s_.BlockIDX.clear();
    List ids;
    for (const std::string& entry : ByPlace("Bremen", 5))
        ids.push_back(entry.substr(entry.find('\t') + 1));
    EXPECT_EQ(ids, (List{"1", "2"}));
}

TEST(NameListsDamaged, AChainRunningIntoAnotherRecordIsReadUpToThere)
{
    TSpace s = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 PLAC Kiel\n"
                          "0 @I2@ INDI\n1 NAME Eva /Ott/\n1 SEX F\n");
    // Hans's NAME line leads into Eva's lines.
    const int32_t hansName = s.BlockIndex[1].FieldID;
    const int32_t evaName = s.BlockIndex[2].FieldID;
    s.FieldIndex[static_cast<std::size_t>(hansName)].NextID = evaName;
    List names;
    GetNames(names, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, 0);
    EXPECT_EQ(names, (List{"Meier", "Ott"}));
    names.clear();
    GetNames(names, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, 2);
    EXPECT_EQ(names, (List{"Ott"}));
    List places;
    GetPlaces(places, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, s.FirstFamBlock, 0);
    EXPECT_TRUE(places.empty());

    // A chain that loops back on itself ends as well.
    s.FieldIndex[static_cast<std::size_t>(evaName) + 1].NextID = evaName;
    names.clear();
    GetNames(names, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, 2);
    EXPECT_EQ(names, (List{"Ott"}));
}

} // namespace
} // namespace tavlo
