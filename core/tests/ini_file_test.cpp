#include "core/ini_file.h"
#include "core/file_io.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

using namespace tavlo;

TEST(IniFile, CaseInsensitiveOrderKeptUntouchedLinesStay)
{
    TempFolder dir;
    const std::string path = dir.File("DEFAULTS.INI");
    ASSERT_TRUE(WriteFileAtomically(path, "[Common]\r\nZeta=1\r\nAlpha=Frankfurt/Main\r\n[Other]\r\nx=\"quoted\"\r\n"));
    {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("common", "ALPHA", ""), "Frankfurt/Main");
        EXPECT_EQ(ini.ReadInteger("Common", "zeta", 0), 1);
        EXPECT_EQ(ini.ReadSection("Common"), (std::vector<std::string>{"Zeta", "Alpha"}));
        ini.WriteString("COMMON", "New", "Müller; a=b");
    }
    std::string data;
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, "[Common]\r\nZeta=1\r\nAlpha=Frankfurt/Main\r\nNew=Müller; a=b\r\n\r\n[Other]\r\nx=\"quoted\"\r\n");
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("Common", "New", ""), "Müller; a=b");
    EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"Common", "Other"}));
}
