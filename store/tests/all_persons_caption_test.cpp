// The list of every person's caption read on several threads equals the
// list of one pass over the records, entry for entry and in the same order,
// whatever the filters and however the records are cut into slices.
#include "store/name_lists.h"
#include "store/tests/all_persons_reference.h"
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

struct TFilter {
    const char* sex;
    int32_t lower, upper;
    bool withID;
};

const TFilter kFilters[] = {
    {"U", 0, 0, false},      {"U", -10000, 10000, true}, {"M", 0, 0, false}, {"f", 0, 0, true},
    {"", 0, 0, false},       {"X", 0, 0, false},         {"U", 1800, 1850, false},
    {"M", 1850, 1850, true}, {"U", 1, 1700, false},
};

class AllPersonsCaptionTest : public ::testing::Test {
protected:
    ~AllPersonsCaptionTest() override
    {
        SetSlicesForced(false);
        CoreSettings() = saved_;
    }

    static void ExpectSameAsOnePass(const TSpace& s, const std::string& what)
    {
        for (const TFilter& f : kFilters) {
            std::vector<std::string> list{"kept entry"};
            ASSERT_EQ(GetAllPersonsName(list, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, f.sex, f.lower, f.upper,
                                        f.withID),
                      0);
            std::vector<std::string> expected{"kept entry"};
            const std::vector<std::string> reference = testing::ReferenceAllPersonsName(
                s.BlockIndex, s.FieldIndex, s.FirstPersBlock, f.sex, f.lower, f.upper, f.withID);
            expected.insert(expected.end(), reference.begin(), reference.end());
            EXPECT_EQ(list, expected) << what << ", sex '" << f.sex << "' " << f.lower << "-" << f.upper
                                      << (f.withID ? " with IDs" : "");
            // The same entries joined by tabs in one text, as the reply takes them.
            std::string joined;
            for (const std::string& entry : reference)
                joined += entry + '\t';
            EXPECT_EQ(GetAllPersonsText(s.BlockIndex, s.FieldIndex, s.FirstPersBlock, f.sex, f.lower, f.upper,
                                        f.withID),
                      joined)
                << what << ", sex '" << f.sex << "' " << f.lower << "-" << f.upper << (f.withID ? " with IDs" : "");
        }
    }

    TCoreSettings saved_ = CoreSettings();
};

TEST_F(AllPersonsCaptionTest, RandomSpacesGiveTheListOfOnePassInOneSliceAndInSeveral)
{
    for (const int count : {1, 40, 300}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const TSpace s = BuildSpace(testing::RandomPersonsSpace(seed * 131u + static_cast<unsigned>(count), count));
            const std::string what = std::to_string(count) + " persons, seed " + std::to_string(seed);
            for (const bool sliced : {false, true}) {
                SetSlicesForced(sliced);
                ExpectSameAsOnePass(s, what + (sliced ? ", sliced" : ""));
            }
        }
    }
}

TEST_F(AllPersonsCaptionTest, DateSettingsReachEverySlice)
{
    // The slices run on other threads: they must read the same settings.
    const TSpace s = BuildSpace(testing::RandomPersonsSpace(77, 300));
    SetSlicesForced(true);
    for (const bool longDates : {false, true}) {
        CoreSettings().MakeAlwasyLongDate = longDates;
        CoreSettings().CutLeadingZeroInDate = !longDates;
        ExpectSameAsOnePass(s, longDates ? "long dates" : "short dates");
    }
}

TEST_F(AllPersonsCaptionTest, SpacesWithoutPersonsGiveNothing)
{
    SetSlicesForced(true);
    for (const char* text : {"0 HEAD\n0 TRLR\n", "0 HEAD\n0 @F1@ FAM\n1 MARR\n2 DATE 1850\n",
                             "0 HEAD\n0 @I1@ INDI-\n1 NAME Ghost /Deleted/\n0 @F1@ FAM\n"}) {
        const TSpace s = BuildSpace(text);
        std::vector<std::string> list;
        EXPECT_EQ(GetAllPersonsName(list, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, "U", 0, 0, true), 0);
        EXPECT_TRUE(list.empty()) << text;
    }
}

} // namespace
} // namespace tavlo
