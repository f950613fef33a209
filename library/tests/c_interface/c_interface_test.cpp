// Drives a data space through nothing but libtavlo.so and its C header.
#include "library/tavlo_exports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Messages;

void Record(const char* text)
{
    Messages.emplace_back(text);
}

class CInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = (std::filesystem::temp_directory_path() / "tavlo-c-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of dir in place, so the string must stay writable until it
        // returns.
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        // The trailing slash is part of the path handed to GDatabase and GSaveDB.
        dir += "/";
        ASSERT_EQ(GInit(0, 3, 1000, "."), 0);
        ASSERT_EQ(GDatabase(dir.c_str(), "", "", ""), 0);
        GSetMessageCallback(&Record);
    }
    void TearDown() override
    {
        GSetMessageCallback(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

} // namespace

TEST_F(CInterface, CreateFillSaveAndSelectADataSpace)
{
    char buffer[1024];
    std::memset(buffer, '#', sizeof buffer);
    // With no data space selected, GDsGet answers -1; the '#' fill shows that it still writes an
    // empty string.
    EXPECT_EQ(GDsGet("", buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "");

    ASSERT_EQ(GDsCreate("Familie", "Unsere Familie", "Ich", "Weg 1", "Notiz"), 0);
    // The title length comes back one less than the text: "Unsere Familie" has 14 characters, so
    // 13 is expected.
    ASSERT_EQ(GDsGetTitle("Familie", buffer, sizeof buffer), static_cast<int32_t>(std::strlen("Unsere Familie")) - 1);
    EXPECT_STREQ(buffer, "Unsere Familie");
    EXPECT_EQ(GDsCntPers("Familie"), 0);
    EXPECT_EQ(GDsCntFam("Familie"), 0);

    char id[16] = {};
    const int32_t hans = GCreatePerson("Familie", "Hans", "Meier", "M", id, sizeof id);
    const int32_t anna = GCreatePerson("Familie", "Anna", "Berg", "F", id, sizeof id);
    ASSERT_GT(hans, 0);
    ASSERT_GT(anna, hans);
    EXPECT_EQ(GDsCntPers("Familie"), 2);
    // Unsaved changes read as -1; after GSaveDB the same query answers 1.
    EXPECT_EQ(GIsDBChanged("Familie"), -1);
    ASSERT_EQ(GSaveDB("Familie", dir.c_str(), "Familie"), 0);
    EXPECT_EQ(GIsDBChanged("Familie"), 1);

    EXPECT_EQ(GDsSelect("Familie"), 1);
    EXPECT_EQ(GGetPersByID("Familie", anna, buffer, sizeof buffer), 22);
    // The record begins with the surname, a tab, the given name and another tab.
    EXPECT_EQ(std::string(buffer).substr(0, 10), "Berg\tAnna\t");
    EXPECT_GT(GDsGet("", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Familie");
    EXPECT_EQ(GFree(), -1);
    // Record appended nothing, so no call here reported a message.
    EXPECT_TRUE(Messages.empty());
}
