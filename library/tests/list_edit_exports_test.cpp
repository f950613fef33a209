/*
 * Checks the list and edit exports on data space L, written before each test and not loaded:
 * persons 1 to 3, family 4 and source 5. Readers fill the fixture's shared buffer; Person splits a
 * person's GEDCOM reply into level;value entries, and Change sets only surname, given names, birth
 * date, place, sex and nickname.
 */
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class ListEditTest : public TLibraryTest {
protected:
    void SetUp() override
    {
        TLibraryTest::SetUp();
        // Hans and Anna share the surname in different letter case, and the place appears as Kiel
        // twice and as kiel once, which the name and place tests rely on.
        WriteSpace("L",
            "0 HEAD\n1 CHAR UTF-8\n"
            "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1899\n2 PLAC Kiel\n2 SOUR @S1@\n3 PAGE 7\n" // 1
            "0 @I2@ INDI\n1 NAME Anna /MEIER/\n1 SEX F\n1 BIRT\n2 DATE 1950\n2 PLAC kiel\n"                          // 2
            "0 @I3@ INDI\n1 NAME Otto /Zorn/\n1 DEAT\n2 PLAC Kiel\n"                                                 // 3
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"                                                                 // 4
            "0 @S1@ SOUR\n1 TITL Taufbuch\n");
    }

    std::vector<std::string> Person(int32_t id)
    {
        char buf[4096] = {};
        GGetPersGedCom("L", id, buf, sizeof buf);
        std::vector<std::string> out;
        std::string s = buf;
        // Running while start is at most the size keeps a trailing TAB or an empty reply as one
        // empty entry; for a, TAB, b the entries are a and b, then start is 4, past the size 3.
        for (std::size_t start = 0; start <= s.size();) {
            auto end = s.find('\t', start);
            if (end == std::string::npos)
                end = s.size();
            out.push_back(s.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    int32_t Change(const char* id, const char* surname, const char* given, const char* birth, const char* place,
                   const char* sex, const char* nick)
    {
        // The 21 fields follow the id: surname, given names, birth date and place at 0 to 3, sex
        // at 12, nickname at 17, the rest empty.
        return GChangePerson("L", id, surname, given, birth, place, "", "", "", "", "", "", "", "", sex, "", "", "",
                             "", nick, "", "", "");
    }

    char buf[4096] = {};
};

} // namespace

TEST_F(ListEditTest, NamesPlacesAndTheYearFilter)
{
    EXPECT_GT(GGetNames("L", buf, sizeof buf, 0), 0);
    EXPECT_STREQ(buf, "Meier\tZorn");
    // With last argument 1 the places give the single entry Kiel; with 0 the case variant kiel
    // stands apart, as the renaming test shows.
    EXPECT_GT(GGetPlaces("L", buf, sizeof buf, 1), 0);
    EXPECT_STREQ(buf, "Kiel");
    // The years 1900 to 1950 take Anna's 1950 but not Hans's 1899, and Otto, who has no birth
    // date, passes.
    EXPECT_GT(GGetAllPersonsName("L", buf, sizeof buf, "U", 1900, 1950, 0), 0);
    const std::string all = buf;
    EXPECT_EQ(all.find("Hans"), std::string::npos);
    EXPECT_NE(all.find("Anna"), std::string::npos);
    EXPECT_NE(all.find("Otto"), std::string::npos);
    // The search ignores letter case; each hit is given name and birth year, then the id, Anna
    // before Hans.
    EXPECT_GT(GGetPersIdsByName("L", "meier", buf, sizeof buf, 0), 0);
    EXPECT_STREQ(buf, "Anna1950\t2\tHans1899\t1");
    EXPECT_EQ(GGetPersIdsByName("L", "Niemand", buf, sizeof buf, 0), -1);
    EXPECT_STREQ(buf, "");
}

TEST_F(ListEditTest, PlaceRenamingCountsAndIsAChange)
{
    EXPECT_EQ(GIsDBChanged("L"), 1);
    // The count 2 is Hans's birth place and Otto's death place.
    EXPECT_EQ(GChangePlaces("L", "Kiel", "Kiel (Holstein)"), 2);
    EXPECT_EQ(GIsDBChanged("L"), -1);
    EXPECT_GT(GGetPlaces("L", buf, sizeof buf, 0), 0);
    EXPECT_STREQ(buf, "Kiel (Holstein)\tkiel");
    // The case variant "kiel" was not renamed.
    EXPECT_EQ(GChangePlaces("L", "kiel", "Kiel (Holstein)"), 1);
}

TEST_F(ListEditTest, PersonChangesRewriteOnlyWhatDiffers)
{
    EXPECT_EQ(GGetPersByID("L", 1, buf, sizeof buf), 22);
    const std::size_t lines = DB()->FieldIndex.size();
    // The same values as stored write no line, so the count of lines stays.
    EXPECT_EQ(Change("1", "Meier", "Hans", "1899", "Kiel", "M", ""), 0);
    EXPECT_EQ(DB()->FieldIndex.size(), lines);
    // A nickname rewrites the name group and stamps the change.
    EXPECT_EQ(Change("1", "Meier", "Hans", "1899", "Kiel", "M", "Hansi"), 0);
    auto p = Person(1);
    EXPECT_NE(std::find(p.begin(), p.end(), "2;Hansi"), p.end());
    // A changed birth date keeps the citation under BIRT.
    EXPECT_EQ(Change("1", "Meier", "Hans", "02.03.1899", "Kiel", "M", "Hansi"), 0);
    p = Person(1);
    // The display date 02.03.1899 is stored in GEDCOM form.
    EXPECT_NE(std::find(p.begin(), p.end(), "2;02 MAR 1899"), p.end());
    EXPECT_NE(std::find(p.begin(), p.end(), "2;@S1@"), p.end());
    EXPECT_NE(std::find(p.begin(), p.end(), "3;7"), p.end());
    // Not a person, not a number.
    EXPECT_EQ(Change("4", "X", "Y", "", "", "M", ""), -1);
    EXPECT_EQ(Change("1x", "X", "Y", "", "", "M", ""), -1);
    EXPECT_EQ(Change("", "X", "Y", "", "", "M", ""), -1);
}

TEST_F(ListEditTest, CreatedPersonsAndTheNameCache)
{
    EXPECT_GT(GGetAllPersonsName("L", buf, sizeof buf, "U", 0, 0, 0), 0);
    const std::string first = buf;
    char reply[32] = {};
    // Records 0 to 5 are taken, so the new person is 6, also written into reply.
    const int32_t id = GCreatePerson("L", "Erna", "Berg", "F", reply, sizeof reply);
    EXPECT_EQ(id, 6);
    EXPECT_STREQ(reply, "6");
    std::memset(buf, 0, sizeof buf);
    EXPECT_GT(GGetAllPersonsName("L", buf, sizeof buf, "U", 0, 0, 0), 0);
    EXPECT_NE(std::string(buf).find("Erna"), std::string::npos);
    // Renaming a person invalidates the cached list too.
    Change("6", "Berg", "Ernestine", "", "", "F", "");
    std::memset(buf, 0, sizeof buf);
    GGetAllPersonsName("L", buf, sizeof buf, "U", 0, 0, 0);
    EXPECT_NE(std::string(buf).find("Ernestine"), std::string::npos);
    EXPECT_EQ(GChangePersNote("L", 6, "Notiz"), 0);
    // Record 4 is a family, so the note is refused.
    EXPECT_EQ(GChangePersNote("L", 4, "Notiz"), -1);
}

TEST_F(ListEditTest, WitnessAddedTwiceIsRemovedOnce)
{
    EXPECT_EQ(GAddWitnessToFam("L", 4, 3), 0);
    EXPECT_EQ(GAddWitnessToFam("L", 4, 3), 0);
    EXPECT_EQ(GGetFamWitness("L", 4, buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "3\t3");
    // One removal clears both lines for person 3.
    EXPECT_EQ(GRemoveWitnessFromFam("L", 4, 3), 0);
    EXPECT_EQ(GGetFamWitness("L", 4, buf, sizeof buf), 0);
    // Record 1 is a person, not a family.
    EXPECT_EQ(GAddWitnessToFam("L", 1, 3), -1);
    EXPECT_EQ(GAddGodparentToPers("L", 3, 1), 0);
    // The reply names the persons who have 1 as godparent, here person 3.
    EXPECT_EQ(GGetPersForGodparent("L", 1, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "3");
}

TEST_F(ListEditTest, GodchildrenAndWitnessedFamiliesFollowEveryEdit)
{
    // The first question gathers the links of the whole data space; every
    // later one must still see each edit made since.
    const auto ask = [&](auto query, int32_t id) {
        // The buffer is cleared first, so an empty reply reads as empty and not as the last
        // answer.
        std::memset(buf, 0, sizeof buf);
        query("L", id, buf, sizeof buf);
        return std::string(buf);
    };
    EXPECT_EQ(ask(GGetPersForGodparent, 1), "");
    ASSERT_EQ(GAddGodparentToPers("L", 3, 1), 0);
    EXPECT_EQ(ask(GGetPersForGodparent, 1), "3");
    ASSERT_EQ(GAddGodparentToPers("L", 2, 1), 0);
    EXPECT_EQ(ask(GGetPersForGodparent, 1), "2\t3");
    EXPECT_EQ(ask(GGetPersForWitness, 1), "");
    ASSERT_EQ(GAddWitnessToFam("L", 4, 1), 0);
    EXPECT_EQ(ask(GGetPersForWitness, 1), "4");
    ASSERT_EQ(GRemoveGodparentFromPers("L", 3, 1), 0);
    EXPECT_EQ(ask(GGetPersForGodparent, 1), "2");
    ASSERT_GE(GDeletePerson("L", 2), 0);
    EXPECT_EQ(ask(GGetPersForGodparent, 1), "");
    // GDeleteFamily takes the id before the space name, unlike the other calls.
    ASSERT_GE(GDeleteFamily(4, "L"), 0);
    EXPECT_EQ(ask(GGetPersForWitness, 1), "");
    // A data space loaded anew is asked afresh.
    LoadSpace("L", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n0 @I2@ INDI\n1 ASSO @I1@\n2 RELA Godparent\n");
    EXPECT_EQ(ask(GGetPersForGodparent, 1), "2");
}
