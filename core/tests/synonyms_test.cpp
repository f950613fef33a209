#include "core/file_io.h"
#include "core/synonyms.h"
#include "settings_guard.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlo {
namespace {

using Pairs = std::vector<std::string>;

class LoadSynonymsTest : public ::testing::Test {
protected:
    LoadSynonymsTest()
    {
        CoreSettings().SysdataDir = work_.Path();
        CoreSettings().ProgramSysdataDir = program_.Path();
    }

    CoreSettingsGuard guard_;
    TempFolder work_;
    TempFolder program_;
};

TEST_F(LoadSynonymsTest, OnePairPerSynonymLine)
{
    ASSERT_TRUE(WriteFileAtomically(work_.File("SYNONYMS.INI"),
                                    "Vorspann=ignored\r\n"
                                    "[MAIER]\r\n"
                                    "1=Meier\r\n"
                                    "Mayer\r\n"
                                    "3=\r\n"
                                    "\r\n"
                                    "4=Maier=alt\r\n"
                                    "[Schmidt]\n"
                                    "1= Schmitt \n"
                                    "[]\r\n"
                                    "1=nobody"));
    Pairs pairs = {"kept=entry"};
    LoadSynonyms(pairs);
    EXPECT_EQ(pairs, (Pairs{"kept=entry", "MAIER=Meier", "MAIER=Mayer", "MAIER=Maier", "Schmidt= Schmitt "}));
}

TEST_F(LoadSynonymsTest, CopiesTheShippedListWhenTheWorkingFolderHasNone)
{
    ASSERT_TRUE(WriteFileAtomically(program_.File("SYNONYMS.INI"), "[Meyer]\r\n1=Meier\r\n"));
    Pairs pairs;
    LoadSynonyms(pairs);
    EXPECT_EQ(pairs, (Pairs{"Meyer=Meier"}));
    std::string copied;
    ASSERT_TRUE(ReadWholeFile(work_.File("SYNONYMS.INI"), copied));
    EXPECT_EQ(copied, "[Meyer]\r\n1=Meier\r\n");

    // From now on the working copy counts.
    ASSERT_TRUE(WriteFileAtomically(program_.File("SYNONYMS.INI"), "[Other]\r\n1=Name\r\n"));
    pairs.clear();
    LoadSynonyms(pairs);
    EXPECT_EQ(pairs, (Pairs{"Meyer=Meier"}));
}

TEST_F(LoadSynonymsTest, NoFileAnywhereGivesNoPairs)
{
    Pairs pairs;
    LoadSynonyms(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_FALSE(FileExists(work_.File("SYNONYMS.INI")));
}

TEST_F(LoadSynonymsTest, TheShippedListIsEmpty)
{
    CoreSettings().ProgramSysdataDir = std::string(TAVLO_SOURCE_DIR) + "/assets/Tavlo/Sysdata/";
    ASSERT_TRUE(FileExists(CoreSettings().ProgramSysdataDir + "SYNONYMS.INI"));
    Pairs pairs;
    LoadSynonyms(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(FileExists(work_.File("SYNONYMS.INI")));
}

TEST(FindSynonyms, FollowsPairsBothWaysAndTransitively)
{
    struct Case {
        const char* name;
        Pairs pairs;
        Pairs before;
        Pairs expected;
    };
    const Case cases[] = {
        // Through 'Meier' to 'Meyer'; the name itself stays as the caller put it.
        {"Maier", {"Maier=Meier", "Meyer=Meier"}, {"Maier"}, {"Maier", "MEIER", "MEYER"}},
        // Case is ignored in the pairs and in the result list.
        {"meier", {"MAIER=meier", "Meier=mayr"}, {"Meier"}, {"Meier", "MAIER", "MAYR"}},
        // A ring ends where it started.
        {"A", {"A=B", "B=C", "C=A"}, {"A"}, {"A", "B", "C"}},
        // Without the name in the list, a chain back to it adds it.
        {"A", {"A=B", "B=A"}, {}, {"B", "A"}},
        {"Kunz", {"Maier=Meier"}, {"Kunz"}, {"Kunz"}},
        {"Maier", {}, {}, {}},
    };
    for (const Case& c : cases) {
        Pairs result = c.before;
        FindSynonyms(c.name, c.pairs, result);
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

} // namespace
} // namespace tavlo
