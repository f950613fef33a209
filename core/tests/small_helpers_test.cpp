/*
 * Tests the small helpers that read and write confidential notes in SECRETS.INI, save text with CR
 * LF line ends, turn "#"-codes into bytes and recognise web links. The note tests point the
 * program-wide CoreSettings().SysdataDir at a temporary folder and clear it again at the end. The
 * message tests install sinks and reset them to nullptr, so later tests see the default reporting
 * again.
 */
#include "core/small_helpers.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/messages.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlo;

TEST(SecretNotes, ReadByDataSpaceAndNumberWithLineBreaksRestored)
{
    TempFolder dir;
    // Keys take the form data space, "_P_" or "_F_", then the number, and "<#13><#10>" in a stored
    // value is read back as CR LF.
    CoreSettings().SysdataDir = dir.Path();
    ASSERT_TRUE(WriteFileAtomically(dir.File("SECRETS.INI"),
                                    "[Secrets]\r\nFamilie_P_12=Zeile1<#13><#10>Zeile2\r\n"
                                    "Familie_F_3=Nur für uns\r\nAndere_P_12=fremd\r\n"));
    EXPECT_EQ(ReadPersonSecretNote("Familie", 12), "Zeile1\r\nZeile2");
    EXPECT_EQ(ReadFamilySecretNote("Familie", 3), "Nur für uns");
    EXPECT_EQ(ReadPersonSecretNote("Andere", 12), "fremd");
    // Person and family notes use separate keys, so Familie_P_3 and Familie_F_12 are both absent
    // and read as empty.
    EXPECT_EQ(ReadPersonSecretNote("Familie", 3), "");
    EXPECT_EQ(ReadFamilySecretNote("Familie", 12), "");
    // A data folder that does not exist reads as an empty note, not as an error.
    CoreSettings().SysdataDir = dir.Path() + "fehlt/";
    EXPECT_EQ(ReadPersonSecretNote("Familie", 12), "");
    CoreSettings().SysdataDir.clear();
}

// Saving one confidential note while SECRETS.INI cannot be read reports the
// failure and leaves every other note in the file.
TEST(SecretNotes, AWriteWhileTheFileCannotBeReadKeepsTheOtherNotes)
{
    TempFolder dir;
    CoreSettings().SysdataDir = dir.Path();
    const std::string path = dir.File("SECRETS.INI");
    const std::string before = "[Secrets]\r\nFamilie_P_12=Zeile1<#13><#10>Zeile2\r\nFamilie_F_3=Nur für uns\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, before));
    // The hook makes only SECRETS.INI unreadable, so both writes below must fail instead of
    // rebuilding the file from an empty read.
    SetReadFaultHook([&](const std::string& file) { return file != path; });
    EXPECT_FALSE(WritePersonSecretNote("Familie", 7, "neu"));
    EXPECT_FALSE(WriteFamilySecretNote("Familie", 3, ""));
    SetReadFaultHook(nullptr);
    std::string data;
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, before);
    // Once the file can be read again, a new note is added and note 12 is kept.
    EXPECT_TRUE(WritePersonSecretNote("Familie", 7, "neu"));
    EXPECT_EQ(ReadPersonSecretNote("Familie", 12), "Zeile1\r\nZeile2");
    EXPECT_EQ(ReadPersonSecretNote("Familie", 7), "neu");
    CoreSettings().SysdataDir.clear();
}

TEST(SaveTextToFile, EveryLineEndsWithCrLf)
{
    TempFolder dir;
    struct Case {
        std::string text;
        std::string file;
    };
    // LF, CR LF and a lone CR each become CR LF, and a final line gets one unless it already has
    // it. "\n\r" counts as two breaks, so "a\n\rb" gives an empty line between a and b.
    const std::vector<Case> cases = {
        {"", ""},
        {"eine Zeile", "eine Zeile\r\n"},
        {"a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\r\n", "a\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
    };
    const std::string path = dir.File("export.html");
    for (const auto& c : cases) {
        // Each case overwrites the same file, so every comparison sees only that case's output.
        SaveTextToFile(c.text, path);
        std::string data;
        ASSERT_TRUE(ReadWholeFile(path, data));
        EXPECT_EQ(data, c.file) << c.text;
    }
}

TEST(SaveTextToFile, FailureIsShownAndGoesNoFurther)
{
    TempFolder dir;
    std::vector<std::string> shown;
    SetMessageSink([&](const std::string& text) { shown.push_back(text); });
    // The folder "fehlt" does not exist, so the write fails.
    const std::string path = dir.File("fehlt/export.html");
    SaveTextToFile("Text", path);
    SetMessageSink(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    // Exactly one message is shown, and it names the path that failed.
    EXPECT_NE(shown[0].find(path), std::string::npos);
    EXPECT_FALSE(FileExists(path));
}

TEST(SaveTextToFile, FailureGoesToTheInformationBoxWhenOneIsInstalled)
{
    TempFolder dir;
    std::vector<std::string> plain, information;
    SetMessageSink([&](const std::string& text) { plain.push_back(text); });
    // While an information sink is installed it takes the failure text, and the plain sink gets
    // nothing.
    SetInfoMessageSink([&](const std::string& text) { information.push_back(text); });
    SaveTextToFile("Text", dir.File("fehlt/export.html"));
    SetInfoMessageSink(nullptr);
    SetMessageSink(nullptr);
    EXPECT_TRUE(plain.empty());
    ASSERT_EQ(information.size(), 1u);
    EXPECT_NE(information[0].find("konnte nicht geschrieben werden"), std::string::npos);
}

TEST(ParseCharCodes, CodesBecomeBytesOrAnErrorText)
{
    struct Case {
        std::string text;
        std::string result;
    };
    // "#" and decimal digits give that byte (0 to 255). Larger numbers that still fit in int32
    // give the byte error; 2147483648 and above cannot be converted.
    const std::vector<Case> cases = {
        {"#13#10", "\r\n"},
        {"a#9b", "a\tb"},
        {"#065", "A"},
        {"abc", "abc"},
        {"", ""},
        {"#59", ";"},
        {"#0", std::string(1, '\0')},
        {"#255", "\xff"},
        {"a#b", "ERROR - # without number found!"},
        {"#", "ERROR - # without number found!"},
        {"#256", "ERROR - number must be a byte!"},
        {"#2147483647", "ERROR - number must be a byte!"},
        {"#2147483648", "ERROR - can not convert!"},
        {std::string("#").append(11, '9'), "ERROR - can not convert!"},
        // The "#" that a code gives is found again and has no digits.
        {"#35", "ERROR - # without number found!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCharCodes(c.text), c.result) << c.text;
}

TEST(IsWebLink, SchemesAndLeadingDots)
{
    for (const char* yes : {"httpabc", "wwwabc", "..\\bild.jpg", "https://example.org/a.jpg", ".."})
        EXPECT_TRUE(IsWebLink(yes)) << yes;
    for (const char* no : {"HTTPABC", "WWW.x", "bilder.alt.jpg", ".", "", "./bild.jpg"})
        EXPECT_FALSE(IsWebLink(no)) << no;
}
