// The surname index's keys each once: against GetNames with its repeated
// texts left out, on hand-made names and generated data spaces, on one thread
// and cut into slices.
#include "store/name_lists.h"
#include "store/tests/random_gedcom_fixture.h"
#include "store/tests/store_fixture.h"

#include "core/parallel_slices.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace tavlo::testing {
namespace {

// The old way: a key for every person, then each text once in the order met.
std::vector<std::string> KeysOnceByGetNames(const TSpace& s, int32_t sexFilter)
{
    std::vector<std::string> all;
    EXPECT_EQ(GetNames(all, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, sexFilter), 0);
    std::vector<std::string> once;
    std::unordered_set<std::string> seen;
    for (const std::string& key : all)
        if (seen.insert(key).second)
            once.push_back(key);
    return once;
}

std::vector<std::string> KeysOnce(const TSpace& s, int32_t sexFilter)
{
    std::vector<std::string> list;
    EXPECT_EQ(GetNamesOnce(list, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, sexFilter), 0);
    return list;
}

class NameKeysOnce : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { SetSlicesForced(GetParam()); }
    void TearDown() override { SetSlicesForced(false); }
};

// Names of every shape the key is made from: SURN lines (one, two, empty),
// slashes missing, empty or unclosed, tabs, a later NAME record, no name.
TEST_P(NameKeysOnce, NamesOfEveryShape)
{
    const TSpace s = BuildSpace("0 HEAD\n1 CHAR UTF-8\n"
                                "0 @I1@ INDI\n1 NAME Karl /Adler/\n1 SEX M\n"
                                "0 @I2@ INDI\n1 NAME Berta /adler/\n1 SEX F\n"
                                "0 @I3@ INDI\n1 NAME Emil /Adler/\n2 SURN  Adler \n"
                                "0 @I4@ INDI\n1 NAME Ida\n2 SURN Meier\n2 SURN Müller\n1 SEX F\n"
                                "0 @I5@ INDI\n1 NAME Otto //\n2 GIVN Otto Paul\n"
                                "0 @I6@ INDI\n1 NAME Nur Vorname\n"
                                "0 @I7@ INDI\n1 NAME /Unvollständig\n"
                                "0 @I8@ INDI\n1 NAME Paul /Tab\there/\n1 SEX M\n"
                                "0 @I9@ INDI\n1 SEX U\n"
                                "0 @I10@ INDI\n1 NAME Lena /Zieliński/\n1 NAME Lena /Weber/\n2 SURN Weber\n"
                                "0 @I11@ INDI\n1 NAME //\n1 SEX x\n"
                                "0 @I12@ INDI\n1 NAME\n2 GIVN Grete\n2 SURN\n"
                                "0 @I13@ INDI\n1 NAME Otto //\n2 GIVN Otto Paul\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
    const auto groups = GetNamesOncePerSex(s.BlockIndex, s.FieldIndex, s.FirstPersBlock);
    for (int32_t sexFilter = 0; sexFilter <= 4; ++sexFilter) {
        SCOPED_TRACE(sexFilter);
        EXPECT_EQ(KeysOnce(s, sexFilter), KeysOnceByGetNames(s, sexFilter));
        EXPECT_EQ(groups[static_cast<std::size_t>(sexFilter)], KeysOnceByGetNames(s, sexFilter));
    }
    // Letter case makes another text; the index's own step keeps one of them.
    const std::vector<std::string> keys = KeysOnce(s, 0);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], "Adler");
    EXPECT_EQ(keys[1], "adler");
}

TEST_P(NameKeysOnce, GeneratedSpaces)
{
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const TSpace s = BuildSpace(RandomGedcomText(seed, 400));
        for (int32_t sexFilter = 0; sexFilter <= 4; ++sexFilter)
            EXPECT_EQ(KeysOnce(s, sexFilter), KeysOnceByGetNames(s, sexFilter));
    }
}

// One pass for every sex filter gives what each filter gives alone; a
// filter outside the codes passes nobody.
TEST_P(NameKeysOnce, EverySexFilterInOnePass)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const TSpace s = BuildSpace(RandomGedcomText(seed, 400));
        const auto groups = GetNamesOncePerSex(s.BlockIndex, s.FieldIndex, s.FirstPersBlock);
        for (int32_t sexFilter = 0; sexFilter <= 4; ++sexFilter)
            EXPECT_EQ(groups[static_cast<std::size_t>(sexFilter)], KeysOnceByGetNames(s, sexFilter));
        for (const int32_t outside : {-1, 5, 99}) {
            EXPECT_TRUE(KeysOnce(s, outside).empty());
            EXPECT_TRUE(KeysOnceByGetNames(s, outside).empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OneThreadAndSlices, NameKeysOnce, ::testing::Bool());

} // namespace
} // namespace tavlo::testing
