// Drives a data space through nothing but libtavlo.so and its C header.
#include "library/tavlo_exports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

TEST(CInterface, StartFolderAndListing)
{
    std::string dir = (std::filesystem::temp_directory_path() / "tavlo-c-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    dir += "/";
    ASSERT_EQ(GInit(0, 3, 1000, "."), 0);
    ASSERT_EQ(GDatabase(dir.c_str(), "", "", ""), 0);
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GDsGet("", buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GDsCntPers("Nothing"), -1);
    EXPECT_EQ(GFree(), -1);
    std::filesystem::remove_all(dir);
}
