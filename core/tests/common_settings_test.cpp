/*
 * Checks how ReadCommonSettings copies the keys of an INI file's common section into the global
 * CoreSettings. The first test writes the section and key names in lower case, and the third
 * writes "[Common]"; both are read. A missing file leaves every field as it was. The fixture
 * copies CoreSettings before each test and writes the copy back afterwards, so a test may change
 * the shared settings without affecting later tests.
 */
#include "core/common_settings.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

class CommonSettingsTest : public ::testing::Test {
protected:
    // The copy is taken before the test body changes anything, so TearDown restores the values
    // that were in force before this test.
    void SetUp() override { saved_ = CoreSettings(); }
    void TearDown() override { CoreSettings() = saved_; }
    TempFolder folder;

private:
    // A full copy of the global settings as they stood when SetUp ran.
    TCoreSettings saved_;
};

TEST_F(CommonSettingsTest, ReadsTheKeysOfCommon)
{
    const std::string path = folder.File("DEFAULTS.INI");
    ASSERT_TRUE(WriteFileAtomically(path, "[common]\r\ncutleadingzeroindate=1\r\nMakeAlwasyLongDate=1\r\n"
                                          "SortSchema=0\r\nAllowExtendedInput=0\r\n"));
    ReadCommonSettings(TIniFile(path));
    EXPECT_TRUE(CoreSettings().CutLeadingZeroInDate);
    EXPECT_TRUE(CoreSettings().MakeAlwasyLongDate);
    EXPECT_EQ(CoreSettings().SortSchema, 0);
    EXPECT_FALSE(CoreSettings().AllowExtendedInput);
}

TEST_F(CommonSettingsTest, MissingKeysKeepTheCurrentValues)
{
    CoreSettings().CutLeadingZeroInDate = true;
    CoreSettings().MakeAlwasyLongDate = true;
    CoreSettings().SortSchema = 1;
    CoreSettings().AllowExtendedInput = false;
    // Nothing is ever written to this path, so TIniFile finds no keys and every field must keep
    // the value set just above.
    ReadCommonSettings(TIniFile(folder.File("missing.ini")));
    EXPECT_TRUE(CoreSettings().CutLeadingZeroInDate);
    EXPECT_TRUE(CoreSettings().MakeAlwasyLongDate);
    EXPECT_EQ(CoreSettings().SortSchema, 1);
    EXPECT_FALSE(CoreSettings().AllowExtendedInput);
}

TEST_F(CommonSettingsTest, OnlyALeadingOneIsOnAndNoNumberKeepsTheValue)
{
    // "true" is no "1": off. "1abc" starts with "1": on. Empty: the current
    // value. "12x" is no number: the current value.
    const std::string path = folder.File("DEFAULTS.INI");
    ASSERT_TRUE(WriteFileAtomically(path, "[Common]\r\nCutLeadingZeroInDate=true\r\nMakeAlwasyLongDate=1abc\r\n"
                                          "AllowExtendedInput=\r\nSortSchema=12x\r\n"));
    // Start values are opposite to the expected result where a key must change the value.
    // CutLeadingZeroInDate starts true, so reading "true" as off is visible. MakeAlwasyLongDate
    // starts false, so "1abc" must switch it on. SortSchema starts at the value it has to keep.
    CoreSettings().CutLeadingZeroInDate = true;
    CoreSettings().MakeAlwasyLongDate = false;
    CoreSettings().AllowExtendedInput = false;
    CoreSettings().SortSchema = 0;
    ReadCommonSettings(TIniFile(path));
    EXPECT_FALSE(CoreSettings().CutLeadingZeroInDate);
    EXPECT_TRUE(CoreSettings().MakeAlwasyLongDate);
    EXPECT_FALSE(CoreSettings().AllowExtendedInput);
    EXPECT_EQ(CoreSettings().SortSchema, 0);
}

} // namespace
} // namespace tavlo
