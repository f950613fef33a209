/*
 * Checks the library's record exports against a small data space in which each record's ID is its
 * position in the text. Person replies come back as tab-separated fields, family data as date and
 * place parts, and relation queries as tab-separated record IDs. The fixture writes space R before
 * each test, and the query exports write into one shared reply buffer. For the person reply, a
 * wrong record kind or an out-of-range ID must return -1 and leave the buffer as it was. Setting
 * the library's read-only flag makes queries fail, while family deletion still goes through.
 */
#include "core/messages.h"
#include "core/reply_escapes.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class RecordExportsTest : public TLibraryTest {
protected:
    void SetUp() override
    {
        TLibraryTest::SetUp();
        // The trailing numbers mark each record's ID: HEAD is 0, persons are 1 to 4, and families
        // are 5 and 6. Person 1 is the husband in both families, so partner and family queries
        // reach both.
        WriteSpace("R",
            "0 HEAD\n1 CHAR UTF-8\n"                                                   // 0
            "0 @I1@ INDI\n1 NAME Hans /Maier/\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1950\n1 FAMS @F1@\n" // 1
            "1 FAMS @F2@\n"
            "0 @I2@ INDI\n1 NAME Anna /Berg/\n1 FAMS @F1@\n"                           // 2
            "0 @I3@ INDI\n1 NAME Kind /Maier/\n1 FAMC @F1@\n1 BIRT\n2 DATE 1905\n"     // 3
            "0 @I4@ INDI\n1 NAME Erna /Alt/\n1 FAMS @F2@\n"                            // 4
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1 MAY 1899\n2 PLAC Kiel\n" // 5
            "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n");                                // 6
    }
    // The reply buffer is zeroed for each test, and its size is passed to every export that writes
    // into it.
    char buf[4096] = {};
};

} // namespace

TEST_F(RecordExportsTest, PersonReplyPlaceholderAndWrongKinds)
{
    // Person 1's reply starts with surname, given name, birth date, birth place and death date;
    // empty fields stay as bare tabs.
    EXPECT_EQ(GGetPersByID("R", 1, buf, sizeof buf), 22);
    EXPECT_EQ(std::string(buf).substr(0, 24), "Maier\tHans\t1900\t\t1950\t\t\t");
    // Record 0 is the header, yet it gets the placeholder: NN for both names plus 19 more tabs,
    // which makes 21 fields.
    EXPECT_EQ(GGetPersByID("R", 0, buf, sizeof buf), 22);
    EXPECT_EQ(std::string(buf), "NN\tNN" + std::string(19, '\t'));
    // This marker proves that the three failing calls below write nothing.
    std::strcpy(buf, "untouched");
    EXPECT_EQ(GGetPersByID("R", 5, buf, sizeof buf), -1);
    EXPECT_EQ(GGetPersByID("R", 99, buf, sizeof buf), -1);
    EXPECT_EQ(GGetPersByID("R", -3, buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "untouched");
    // The marriage date 1 MAY 1899 comes back as 18990501, with a BEL character after the date and
    // after the place.
    EXPECT_EQ(GGetFamData("R", 5, buf, sizeof buf, 0), 10);
    EXPECT_EQ(std::string(buf).substr(0, 14), "18990501\x07Kiel\x07");
    EXPECT_EQ(GGetFamData("R", 1, buf, sizeof buf, 0), -1);
    EXPECT_EQ(GGetFamComplete("R", 5, buf, sizeof buf), 6);
    // Asking for a person through the family GEDCOM export gives 0 and an empty string, not -1.
    EXPECT_EQ(GGetFamGedCom("R", 1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(RecordExportsTest, PersonReplyKeepsEveryTextInItsOwnField)
{
    // A birth place and an occupation with a TAB, as another program wrote
    // them: the reply still has 21 fields, each text restorable whole.
    WriteSpace("T", "0 HEAD\n1 CHAR UTF-8\n"
                    "0 @I1@ INDI\n1 NAME Hans /Maier/\n1 BIRT\n2 DATE 1900\n2 PLAC Berlin\tMitte\n"
                    "1 DEAT\n2 DATE 1950\n2 PLAC Kiel\n1 OCCU Bauer\t\x10Schmied\n1 SEX M\n");
    ASSERT_EQ(GGetPersByID("T", 1, buf, sizeof buf), 22);
    const std::string reply = buf;
    // 21 fields mean exactly 20 tabs, so the TABs inside the texts must have been escaped.
    ASSERT_EQ(std::count(reply.begin(), reply.end(), '\t'), 20);
    std::vector<std::string> fields;
    std::istringstream pieces(reply);
    for (std::string field; std::getline(pieces, field, '\t');)
        fields.push_back(field);
    EXPECT_EQ(fields[0], "Maier");
    EXPECT_EQ(UnescapeReplyText(fields[3]), "Berlin\tMitte");
    EXPECT_EQ(fields[4], "1950");
    EXPECT_EQ(fields[5], "Kiel");
    EXPECT_EQ(UnescapeReplyText(fields[7]), "Bauer\t\x10Schmied");
    EXPECT_EQ(fields[12], "M");
}

TEST_F(RecordExportsTest, RelationsAndTheLock)
{
    // Person 1 has one partner from each of his two families, listed in family order.
    EXPECT_EQ(GGetPartIdsByPersId("R", 1, buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "2\t4");
    EXPECT_EQ(GGetParentIdsByPersId("R", 3, buf, sizeof buf, 0), 2);
    EXPECT_STREQ(buf, "1\t2");
    // The header has no parents, but the reply still holds two zero IDs.
    EXPECT_EQ(GGetParentIdsByPersId("R", 0, buf, sizeof buf, 0), 2);
    EXPECT_STREQ(buf, "0\t0");
    // Own families without the switch; the partner network with it.
    EXPECT_EQ(GGetFamIdsByPersId("R", 2, buf, sizeof buf, 0), 1);
    EXPECT_STREQ(buf, "5");
    // With the switch, person 2 also gets family 6, which she is not in but her partner, person 1,
    // is.
    EXPECT_EQ(GGetFamIdsByPersId("R", 2, buf, sizeof buf, 1), 2);
    EXPECT_STREQ(buf, "5\t6");
    // With wife-first order the reply lists wife 2, then husband 1, then child 3.
    EXPECT_EQ(GGetPersIdsByFamId("R", 5, buf, sizeof buf, 1), 3);
    EXPECT_STREQ(buf, "2\t1\t3");
    EXPECT_EQ(GGetPersIdsByFamId("R", 0, buf, sizeof buf, 0), 0);
    // Child 3 with both parents finds family 5; zero parents match no family.
    EXPECT_EQ(GFindFamilyByMembers("R", 3, 2, 1), 5);
    EXPECT_EQ(GFindFamilyByMembers("R", 3, 0, 0), -1);

    Library().SpaceIsReadOnly = true;
    EXPECT_EQ(GGetPartIdsByPersId("R", 1, buf, sizeof buf), -1);
    EXPECT_EQ(GFindFamilyByMembers("R", 3, 2, 1), -1);
    // Deleting a family works while locked; on a person it changes nothing.
    EXPECT_EQ(GDeleteFamily(1, "R"), 0);
    EXPECT_EQ(GDeleteFamily(6, "R"), 0);
    EXPECT_EQ(GDeleteFamily(999, "R"), 0);
    Library().SpaceIsReadOnly = false;
    // Person 1 now has only partner 2, which is consistent with family 6 being gone and one family
    // remaining.
    EXPECT_EQ(GGetPartIdsByPersId("R", 1, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "2");
    EXPECT_EQ(GIsDBChanged("R"), -1);
    EXPECT_EQ(GDsCntFam("R"), 1);
}

// The partners' reply is the head of the members' reply for every kind of
// family: children out of birth order, one parent, no parent, a spouse line
// naming the family itself, no members at all.
TEST_F(RecordExportsTest, PartnerIdsAreTheFirstTwoMembers)
{
    WriteSpace("P", "0 HEAD\n1 CHAR UTF-8\n"                                                    // 0
                    "0 @I1@ INDI\n1 NAME Otto /Rau/\n1 FAMS @F1@\n"                              // 1
                    "0 @I2@ INDI\n1 NAME Ida /Rau/\n1 FAMS @F1@\n1 FAMS @F2@\n"                  // 2
                    "0 @I3@ INDI\n1 NAME Paul /Rau/\n1 BIRT\n2 DATE 1930\n1 FAMC @F1@\n"         // 3
                    "0 @I4@ INDI\n1 NAME Eva /Rau/\n1 BIRT\n2 DATE 1920\n1 FAMC @F1@\n"          // 4
                    "0 @I5@ INDI\n1 NAME Karl /Rau/\n1 FAMC @F3@\n"                              // 5
                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"          // 6
                    "0 @F2@ FAM\n1 WIFE @I2@\n\t1 NOTE einseitig\n"                              // 7
                    "0 @F3@ FAM\n1 CHIL @I5@\n1 CHIL @I4@\n1 CHIL @I3@\n"                        // 8
                    "0 @F4@ FAM\n1 HUSB @F4@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"          // 9
                    "0 @F5@ FAM\n1 MARR\n2 DATE 1950\n");                                        // 10
    const auto fields = [](const std::string& reply) {
        std::vector<std::string> out;
        std::istringstream pieces(reply);
        for (std::string field; std::getline(pieces, field, '\t');)
            out.push_back(field);
        return out;
    };
    // The loop covers every ID from 0 to 12, two past the last record, in both partner orders.
    for (int32_t wifeFirst : {0, 1})
        for (int32_t id = 0; id <= 12; ++id) {
            const int32_t all = GGetPersIdsByFamId("P", id, buf, sizeof buf, wifeFirst);
            // Members are parsed only for a positive count; the expectation is then cut to the
            // first two IDs.
            std::vector<std::string> members = all > 0 ? fields(buf) : std::vector<std::string>();
            if (members.size() > 2)
                members.resize(2);
            // The buffer is reset so that a partner call writing nothing cannot pass by reusing
            // the members' text.
            std::strcpy(buf, "untouched");
            const int32_t two = GGetPartnerIdsByFamId("P", id, buf, sizeof buf, wifeFirst);
            EXPECT_EQ(two, all < 0 ? -1 : static_cast<int32_t>(members.size())) << id << " " << wifeFirst;
            if (two > 0) {
                EXPECT_EQ(fields(buf), members) << id << " " << wifeFirst;
            }
        }
    EXPECT_EQ(GGetPartnerIdsByFamId("P", 6, buf, sizeof buf, 1), 2);
    EXPECT_STREQ(buf, "2\t1");
    // Family 8 has only children, so both partner slots are 0.
    EXPECT_EQ(GGetPartnerIdsByFamId("P", 8, buf, sizeof buf, 0), 2);
    EXPECT_STREQ(buf, "0\t0");
}
