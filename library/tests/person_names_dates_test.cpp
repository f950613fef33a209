// The short reader of a person's names and life dates, which the family
// captions of the complete listings use, gives what the whole person reply
// gives for those four items, with the same result, for every record number
// of random data spaces and of the files of the corpus.
#include "library/tavlo_exports.h"
#include "library/tests/library_fixture.h"
#include "store/person_query.h"
#include "store/tests/random_gedcom_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

void ExpectSameAsWholeReply(const TDBDefaults& db, const std::string& what)
{
    const auto highest = static_cast<int32_t>(db.BlockIndex.size());
    int32_t persons = 0;
    for (int32_t id = -1; id <= highest; ++id) {
        std::vector<std::string> items;
        const int32_t whole = GetPersByID(items, db.BlockIndex, db.FieldIndex, id);
        // Texts from before stay where the whole reply leaves its list alone.
        TPersNamesAndLifeDates shortOne{"alt", "alt", "alt", "alt"};
        const int32_t result = GetPersNamesAndLifeDates(id, db.BlockIndex, db.FieldIndex, shortOne);
        ASSERT_EQ(result, whole) << what << ", record " << id;
        if (items.size() < PersItemCount) {
            EXPECT_EQ(shortOne.Surname + shortOne.GivenNames + shortOne.BirthDate + shortOne.DeathDate,
                      "altaltaltalt")
                << what << ", record " << id;
            continue;
        }
        persons += whole == 0 && id > 0;
        EXPECT_EQ(shortOne.Surname, items[piSurname]) << what << ", record " << id;
        EXPECT_EQ(shortOne.GivenNames, items[piGivenNames]) << what << ", record " << id;
        EXPECT_EQ(shortOne.BirthDate, items[piBirthDate]) << what << ", record " << id;
        EXPECT_EQ(shortOne.DeathDate, items[piDeathDate]) << what << ", record " << id;
    }
    EXPECT_GT(persons, 0) << what;
}

class PersonNamesDatesTest : public TLibraryTest {};

TEST_F(PersonNamesDatesTest, RandomSpacesGiveWhatThePersonReplyGives)
{
    for (uint32_t seed : {2u, 11u, 23u}) {
        const std::string name = "N" + std::to_string(seed);
        LoadSpace(name, RandomGedcomText(seed, 300));
        ExpectSameAsWholeReply(*DB(), "seed " + std::to_string(seed));
    }
    // Names written every way: SURN and GIVN beside the NAME value, a second
    // NAME whose parts are not the person's, dates with and without a day,
    // events twice, a death under a later event.
    LoadSpace("Namen", "0 HEAD\n1 CHAR UTF-8\n"
                       "0 @I1@ INDI\n1 NAME Anna Maria /Ost\twald/\n2 GIVN Anna\n2 SURN Ostwald\n"
                       "1 NAME Anni /Berg/\n2 TYPE married\n2 SURN Berg\n1 BIRT\n2 DATE ABT 1850\n"
                       "1 BIRT\n2 DATE 3 MAR 1851\n1 DEAT\n2 DATE BET 1900 AND 1905\n1 CHR\n2 DATE 1851\n"
                       "0 @I2@ INDI\n1 NAME /Nur Nachname/\n1 DEAT Y\n1 BURI\n2 DATE 1 JAN 1900\n"
                       "0 @I3@ INDI\n1 NAME\n1 NAME Zweiter /Name/\n1 EVEN\n2 DATE 1800\n"
                       "0 @I4@ INDI\n1 SEX M\n1 BIRT\n2 DATE INT 12 JUN 1899 (laut Taufbuch)\n"
                       "0 @F1@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 MARR\n2 DATE 1875\n0 TRLR\n");
    ExpectSameAsWholeReply(*DB(), "Namen");
}

class PersonNamesDatesCorpusTest : public TCorpusLibraryTest {};

TEST_F(PersonNamesDatesCorpusTest, CorpusFilesGiveWhatThePersonReplyGives)
{
    const std::vector<std::string> files = CorpusGedcomFiles(Corpus());
    ASSERT_FALSE(files.empty());
    int compared = 0;
    for (const std::string& file : files) {
        if (GImpLoadFile(file.c_str(), 0) <= 0 || GImpReplace("Corpus", 0) != 0)
            continue;
        if (GDsCntPers("Corpus") <= 0) // loads the data space; some files hold no person
            continue;
        ++compared;
        ExpectSameAsWholeReply(*DB(), file);
    }
    EXPECT_GT(compared, 0);
}

} // namespace
