/*
 * Tests the typed settings readers and writers over TIniFile. A read falls back to the caller's
 * current value when the key is missing or its text does not parse, and a written value reads back
 * unchanged. The file also covers the first-character helper. Each fixture test writes
 * DEFAULTS.INI into its own temporary folder.
 */
#include "core/ini_values.h"
#include "temp_folder.h"

#include "core/file_io.h"
#include "core/ini_file.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

class IniValuesTest : public ::testing::Test {
protected:
    // Returns the path so the test can open the file; a failed write shows up as a test failure,
    // not an exception.
    std::string Write(const std::string& text)
    {
        const std::string path = folder_.File("DEFAULTS.INI");
        EXPECT_TRUE(WriteFileAtomically(path, text));
        return path;
    }
    TempFolder folder_;
};

TEST_F(IniValuesTest, ReadsKeepTheCurrentValueForMissingAndInvalidText)
{
    // Lines end in "\n" only here, and the file is read all the same.
    const TIniFile ini(Write("[S]\nOn=1\nOnToo=12\nOff=0\nOffWord=yes\nEmpty=\nNum= -17 \nBig=2147483648\n"
                             "Neg=-2147483648\nWord=12a\nHex=$FF\nPlus=+5\nName=Fraktur\n"));
    struct BoolCase {
        const char* key;
        bool current;
        bool expected;
    };
    // Traced cases: "1" and "12" give true, while "0" and "yes" give false even when the current
    // value is true. An empty value or a missing key keeps the current value.
    for (const BoolCase& c : {BoolCase{"On", false, true}, BoolCase{"OnToo", false, true}, BoolCase{"Off", true, false},
                              BoolCase{"OffWord", true, false}, BoolCase{"Empty", true, true},
                              BoolCase{"Missing", true, true}, BoolCase{"Missing", false, false}})
        EXPECT_EQ(ReadIniBool(ini, "S", c.key, c.current), c.expected) << c.key;

    struct IntCase {
        const char* key;
        int32_t expected;
    };
    // Traced cases: " -17 " is read past its spaces, and "+5" takes the sign. "2147483648" is one
    // past the int32 range, so 99 is kept, while "-2147483648" still fits. "12a", "$FF" and empty
    // text are not numbers, so 99 is kept.
    for (const IntCase& c : {IntCase{"Num", -17}, IntCase{"Big", 99}, IntCase{"Neg", INT32_MIN}, IntCase{"Word", 99},
                             IntCase{"Hex", 99}, IntCase{"Plus", 5}, IntCase{"Empty", 99}, IntCase{"Missing", 99}})
        EXPECT_EQ(ReadIniInteger(ini, "S", c.key, 99), c.expected) << c.key;

    EXPECT_EQ(ReadIniColor(ini, "S", "Num", 7), -17);
    // With NonNegative, -17 is rejected and the current value 7 comes back.
    EXPECT_EQ(ReadIniColor(ini, "S", "Num", 7, TColorRange::NonNegative), 7);
    EXPECT_EQ(ReadIniColor(ini, "S", "Plus", 7, TColorRange::NonNegative), 5);

    EXPECT_EQ(ReadIniString(ini, "S", "Name", "x"), "Fraktur");
    // The last argument caps the length: "Fraktur" cut to 4 gives "Frak".
    EXPECT_EQ(ReadIniString(ini, "S", "Name", "x", 4), "Frak");
    EXPECT_EQ(ReadIniString(ini, "S", "Empty", "x"), "") << "an empty text is a value";
    EXPECT_EQ(ReadIniString(ini, "S", "Missing", "x"), "x");
}

TEST_F(IniValuesTest, WrittenValuesReadBack)
{
    const std::string path = folder_.File("DEFAULTS.INI");
    {
        TIniFile ini(path);
        WriteIniBool(ini, "S", "B", true);
        WriteIniBool(ini, "S", "C", false);
        WriteIniInteger(ini, "S", "I", INT32_MIN);
        WriteIniColor(ini, "S", "Col", 12058623);
        // Cut at a character boundary: "ü" would be split at byte 2.
        WriteIniString(ini, "S", "T", "aüb", 2);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const TIniFile ini(path);
    // Booleans are stored as the text "1" or "0".
    EXPECT_EQ(ini.ReadString("S", "B", ""), "1");
    EXPECT_EQ(ini.ReadString("S", "C", ""), "0");
    EXPECT_EQ(ReadIniInteger(ini, "S", "I", 0), INT32_MIN);
    EXPECT_EQ(ReadIniColor(ini, "S", "Col", 0), 12058623);
    EXPECT_EQ(ini.ReadString("S", "T", ""), "a");
}

TEST(IniValues, FirstCharacter)
{
    EXPECT_EQ(FirstUtf8Char(""), "");
    EXPECT_EQ(FirstUtf8Char("'x"), "'");
    EXPECT_EQ(FirstUtf8Char("«»"), "«");
    // A cut-off multibyte sequence yields only the bytes that are present.
    EXPECT_EQ(FirstUtf8Char("\xE2\x9C"), "\xE2\x9C") << "never more than the text holds";
    // A four-byte character comes back whole.
    EXPECT_EQ(FirstUtf8Char("𝔄b"), "𝔄");
}

} // namespace
} // namespace tavlo
