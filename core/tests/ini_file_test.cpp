#include "core/ini_file.h"
#include "core/file_io.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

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

// Who may read a settings file never widens with a rewrite; the confidential
// notes are new for their owner only.
TEST(IniFile, RewriteKeepsTheModeAndNewSecretsAreTheOwnersOnly)
{
    TempFolder dir;
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    const std::string secrets = dir.File("SECRETS.INI");
    ASSERT_TRUE(TIniFile(secrets).WriteString("Secrets", "Meier_P_1", "vertraulich"));
    EXPECT_EQ(modeOf(secrets), 0600u);
    // A temporary file left behind with a wide mode is no way around it.
    ASSERT_EQ(::mkdir(dir.File("neu").c_str(), 0755), 0);
    const std::string fresh = dir.File("neu/SECRETS.INI");
    ASSERT_TRUE(WriteFileAtomically(TempPathFor(fresh), "[Secrets]\r\n"));
    ASSERT_EQ(::chmod(TempPathFor(fresh).c_str(), 0666), 0);
    ASSERT_TRUE(TIniFile(fresh).WriteString("Secrets", "Meier_F_2", "geheim"));
    EXPECT_EQ(modeOf(fresh), 0600u);

    const struct {
        const char* name;
        mode_t mode;
    } cases[] = {{"SECRETS.INI", 0640}, {"SECRETS.INI", 0600}, {"DEFAULTS.INI", 0600}, {"DEFAULTS.INI", 0664}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(WriteFileAtomically(path, "[Common]\r\nA=1\r\n"));
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_TRUE(TIniFile(path).WriteString("Common", "B", "2"));
        EXPECT_EQ(modeOf(path), c.mode);
        EXPECT_EQ(TIniFile(path).ReadString("Common", "B", ""), "2");
    }
    // A new file of any other name keeps the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(TIniFile(dir.File("NEU.INI")).WriteString("Common", "A", "1"));
    EXPECT_EQ(modeOf(dir.File("NEU.INI")), 0644u & ~mask);
}

// A file that is there but cannot be read at the moment of a write is never
// replaced by the one change: every way of changing it reports the failure
// and leaves its bytes alone, and the change lands with the keys once the file
// reads again. A missing file is no failure.
TEST(IniFile, AnUnreadableFileIsNotReplacedByTheChange)
{
    TempFolder dir;
    const std::string path = dir.File("SECRETS.INI");
    const std::string before = "[Secrets]\r\nMeier_P_1=erste Notiz\r\nMeier_P_2=zweite<#13><#10>Zeile\r\n"
                               "[Other]\r\nA=1\r\n";
    const struct {
        const char* name;
        std::function<bool(TIniFile&)> change;
        const char* section;
        const char* key;
        bool present;
    } cases[] = {
        {"write", [](TIniFile& ini) { return ini.WriteString("Secrets", "Meier_P_3", "neu"); }, "Secrets",
         "Meier_P_3", true},
        {"delete key", [](TIniFile& ini) { return ini.DeleteKey("Secrets", "Meier_P_2"); }, "Secrets", "Meier_P_2",
         false},
        {"erase section", [](TIniFile& ini) { return ini.EraseSection("Other"); }, "Other", "A", false},
        {"batch",
         [](TIniFile& ini) {
             ini.BeginUpdate();
             ini.WriteInteger("Secrets", "Zahl", 7);
             ini.WriteBool("Other", "B", true);
             return ini.EndUpdate();
         },
         "Secrets", "Zahl", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileAtomically(path, before));
        TIniFile ini(path);
        bool unreadable = true;
        SetReadFaultHook([&](const std::string& file) { return !(unreadable && file == path); });
        EXPECT_FALSE(c.change(ini));
        EXPECT_TRUE(ini.Modified());
        SetReadFaultHook(nullptr);
        std::string data;
        ASSERT_TRUE(ReadWholeFile(path, data));
        EXPECT_EQ(data, before);

        // Readable again: the waiting change joins every key of the file.
        unreadable = false;
        EXPECT_TRUE(ini.UpdateFile());
        const TIniFile after(path);
        EXPECT_EQ(after.ValueExists(c.section, c.key), c.present);
        EXPECT_EQ(after.ReadString("Secrets", "Meier_P_1", ""), "erste Notiz");
    }

    // Read at construction already failing: the object starts empty, and its
    // write still may not wipe the file.
    ASSERT_TRUE(WriteFileAtomically(path, before));
    SetReadFaultHook([&](const std::string& file) { return file != path; });
    {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Secrets", "Meier_P_1", "-"), "-");
        EXPECT_FALSE(ini.WriteString("Secrets", "Meier_P_1", "überschrieben"));
    }
    SetReadFaultHook(nullptr);
    std::string data;
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, before);

    // A folder where the file should be cannot be read either.
    ASSERT_EQ(::mkdir(dir.File("LABELS.INI").c_str(), 0755), 0);
    EXPECT_FALSE(TIniFile(dir.File("LABELS.INI")).WriteString("Labels", "A", "1"));
    // A file that is not there yet is made.
    EXPECT_TRUE(TIniFile(dir.File("NEU.INI")).WriteString("Common", "A", "1"));
    EXPECT_EQ(TIniFile(dir.File("NEU.INI")).ReadString("Common", "A", ""), "1");
}
