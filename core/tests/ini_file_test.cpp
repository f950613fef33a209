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

TEST(IniFile, EachWriteReachesTheFileAndKeepsOtherWritersKeys)
{
    TempFolder dir;
    const std::string path = dir.File("DEFAULTS.INI");
    ASSERT_TRUE(WriteFileAtomically(path, "[Common]\r\nSortSchema=2\r\n"));
    TIniFile first(path);
    TIniFile second(path);
    EXPECT_TRUE(second.WriteString("Language", "Main", "Deutsch"));
    // A reader made now sees the write without any flush.
    EXPECT_EQ(TIniFile(path).ReadString("Language", "Main", ""), "Deutsch");
    // The first object read the file before; its write keeps the second's key.
    EXPECT_TRUE(first.WriteInteger("Common", "SortSchema", 1));
    // Writing the value this copy already holds still lands: the file may differ.
    EXPECT_TRUE(second.WriteInteger("Common", "SortSchema", 2));
    const TIniFile later(path);
    EXPECT_EQ(later.ReadString("Language", "Main", ""), "Deutsch");
    EXPECT_EQ(later.ReadInteger("Common", "SortSchema", 0), 2);
    EXPECT_TRUE(first.DeleteKey("Language", "Main"));
    EXPECT_FALSE(TIniFile(path).ValueExists("Language", "Main"));
}

TEST(IniFile, FailedWriteLeavesTheOldFileAndBatchesWriteOnce)
{
    TempFolder dir;
    const std::string path = dir.File("DEFAULTS.INI");
    const std::string before = "[Common]\r\nPlayStartSound=1\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, before));
    int writes = 0;
    bool fail = true;
    SetWriteFaultHook([&](const std::string&) {
        ++writes;
        return !fail;
    });
    {
        TIniFile ini(path);
        EXPECT_FALSE(ini.WriteBool("Common", "PlayStartSound", false));
        std::string data;
        ASSERT_TRUE(ReadWholeFile(path, data));
        EXPECT_EQ(data, before);
        EXPECT_TRUE(ini.Modified());
        fail = false;
        writes = 0;
        ini.BeginUpdate();
        for (int i = 0; i < 10; ++i)
            ini.WriteInteger("Many", "Key" + std::to_string(i), i);
        EXPECT_EQ(writes, 0);
        EXPECT_TRUE(ini.EndUpdate());
        EXPECT_EQ(writes, 1);
        EXPECT_FALSE(ini.Modified());
    }
    SetWriteFaultHook(nullptr);
    const TIniFile after(path);
    EXPECT_FALSE(after.ReadBool("Common", "PlayStartSound", true)); // the waiting change went with the batch
    EXPECT_EQ(after.ReadInteger("Many", "Key9", -1), 9);
}
