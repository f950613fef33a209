/*
 * Checks how view colours, font names, call-name marks and ancestor marks are loaded from
 * DEFAULTS.INI, and how per-person fonts are read, saved and deleted in the data space's
 * _FONTS.INI. The fixture points SysdataDir at its own temporary folder and resets the view
 * globals the tests check, so each load starts from known values. CaptionSettings is copied before
 * that reset and put back in the destructor. AllColorKeys and AllFontKeys pair each INI section
 * and key with the global field it should fill, so one test can write and check every entry in a
 * loop. Writes are intercepted through SetWriteFaultHook, whose result decides whether a write
 * goes ahead.
 */
#include "kernel/view_settings.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/person_caption.h"
#include "core/tests/settings_guard.h"
#include "core/tests/temp_folder.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavlo {
namespace {

// gtest builds a new fixture for each TEST_F, so the constructor's resets run before every test
// below.
class ViewSettingsTest : public ::testing::Test {
protected:
    ViewSettingsTest()
    {
        // The loaders read DEFAULTS.INI and the font files from here, so the files the tests put
        // into folder_ are the ones loaded.
        CoreSettings().SysdataDir = folder_.Path();
        // Every test starts from the initial values.
        TreeViewColors = {};
        StammBaumColors = {};
        AhnenListeColors = {};
        NamensListenColors = {};
        MarkedColors = {};
        // The ancestor marks are reset to the same byte strings the first test expects after
        // loading nothing.
        AnchestorsInTreeViewV = "\xE2\x9C\x94";
        AnchestorsInTreeViewNV = "\xE2\x9C\x95";
        StammBaumFonts = {};
        AhnenListeFonts = {};
        NamensListeFonts = {};
        // DataSpace selects the person-font file: with "Ahnen" the font calls use Ahnen_FONTS.INI,
        // as the later tests show.
        CaptionSettings() = {};
        CaptionSettings().DataSpace = "Ahnen";
    }
    ~ViewSettingsTest() override { CaptionSettings() = savedCaption_; }

    // A failed ASSERT_TRUE inside this void helper returns only from the helper. The test then
    // goes on and loads whatever the folder holds.
    void WriteDefaults(const std::string& text) { ASSERT_TRUE(WriteFileAtomically(folder_.File("DEFAULTS.INI"), text)); }

    // Declared first, so it is constructed before, and destroyed after, the other members.
    CoreSettingsGuard guard_;
    // Members are initialised before the constructor body runs, so this copy holds
    // CaptionSettings() as it was before the reset.
    TCaptionSettings savedCaption_ = CaptionSettings();
    TempFolder folder_;
};

// One colour setting by its section and key.
struct ColorKey {
    const char* section;
    const char* key;
    // Points at the live global field, so the same entry can be written into the INI text and
    // checked after loading.
    int32_t* value;
};

// Entries are grouped by section. The writer in EveryKeyIsReadFromItsSection adds a header only
// where the section changes, so each section appears once in the file.
std::vector<ColorKey> AllColorKeys()
{
    // References to the globals, so the pointers below address the fields that LoadTreeColors
    // fills.
    auto& tv = TreeViewColors;
    auto& sb = StammBaumColors;
    auto& al = AhnenListeColors;
    auto& nl = NamensListenColors;
    return {
        {"TreeViewColors", "ParentBack", &tv.ParentBack}, {"TreeViewColors", "PersonBack", &tv.PersonBack},
        {"TreeViewColors", "ChildBack", &tv.ChildBack}, {"TreeViewColors", "MarkedBack", &tv.MarkedBack},
        {"TreeViewColors", "AllBack", &tv.AllBack}, {"TreeViewColors", "ParentFont", &tv.ParentFont},
        {"TreeViewColors", "PersonFont", &tv.PersonFont}, {"TreeViewColors", "ChildFont", &tv.ChildFont},
        {"TreeViewColors", "MarkedFont", &tv.MarkedFont}, {"TreeViewColors", "AllFont", &tv.AllFont},
        {"StammBaumColors", "BackGround", &sb.BackGround}, {"StammBaumColors", "CaptionBack", &sb.CaptionBack},
        {"StammBaumColors", "FamilieBack", &sb.FamilieBack}, {"StammBaumColors", "PersonBack", &sb.PersonBack},
        {"StammBaumColors", "PersonDataBack", &sb.PersonDataBack},
        {"StammBaumColors", "PersonFreeBack", &sb.PersonFreeBack}, {"StammBaumColors", "SourceBack", &sb.SourceBack},
        {"StammBaumColors", "CaptionFont", &sb.CaptionFont}, {"StammBaumColors", "FamilieFont", &sb.FamilieFont},
        {"StammBaumColors", "PersonFont", &sb.PersonFont}, {"StammBaumColors", "PersonDataFont", &sb.PersonDataFont},
        {"StammBaumColors", "PersonFreeFont", &sb.PersonFreeFont}, {"StammBaumColors", "SourceFont", &sb.SourceFont},
        {"AhnenListeColors", "Background", &al.Background}, {"AhnenListeColors", "Caption", &al.Caption},
        {"AhnenListeColors", "Familie", &al.Familie}, {"AhnenListeColors", "Marker", &al.Marker},
        {"AhnenListeColors", "Person", &al.Person}, {"AhnenListeColors", "PersonData", &al.PersonData},
        {"AhnenListeColors", "Generation", &al.Generation}, {"AhnenListeColors", "Kekule", &al.Kekule},
        {"AhnenListeColors", "CaptionFont", &al.CaptionFont}, {"AhnenListeColors", "FamilieFont", &al.FamilieFont},
        {"AhnenListeColors", "MarkerFont", &al.MarkerFont}, {"AhnenListeColors", "PersonFont", &al.PersonFont},
        {"AhnenListeColors", "PersonDataFont", &al.PersonDataFont},
        {"AhnenListeColors", "GenerationFont", &al.GenerationFont}, {"AhnenListeColors", "KekuleFont", &al.KekuleFont},
        {"NamensListenColors", "BackGroundC", &nl.BackGroundC}, {"NamensListenColors", "KapitaleC", &nl.KapitaleC},
        {"NamensListenColors", "PersonenC", &nl.PersonenC}, {"NamensListenColors", "PersonenDatenC", &nl.PersonenDatenC},
        {"NamensListenColors", "KapitaleFontC", &nl.KapitaleFontC},
        {"NamensListenColors", "PersonenFontC", &nl.PersonenFontC},
        {"NamensListenColors", "PersonenDatenFontC", &nl.PersonenDatenFontC},
        {"MarkedColors", "BackGroundC", &MarkedColors.BackGroundC}, {"MarkedColors", "FontC", &MarkedColors.FontC},
    };
}

// Like ColorKey, for font names held as strings.
struct FontKey {
    const char* section;
    const char* key;
    std::string* value;
};

// Also grouped by section, for the same header logic.
std::vector<FontKey> AllFontKeys()
{
    auto& sb = StammBaumFonts;
    auto& al = AhnenListeFonts;
    auto& nl = NamensListeFonts;
    return {
        {"StammBaumFonts", "CaptionFont", &sb.CaptionFont}, {"StammBaumFonts", "FamilieFont", &sb.FamilieFont},
        {"StammBaumFonts", "PersonFont", &sb.PersonFont}, {"StammBaumFonts", "PersonDataFont", &sb.PersonDataFont},
        {"StammBaumFonts", "PersonFreeFont", &sb.PersonFreeFont}, {"StammBaumFonts", "SourceFont", &sb.SourceFont},
        {"AhnenListeFonts", "CaptionFont", &al.CaptionFont}, {"AhnenListeFonts", "FamilieFont", &al.FamilieFont},
        {"AhnenListeFonts", "GenerationFont", &al.GenerationFont}, {"AhnenListeFonts", "KekuleFont", &al.KekuleFont},
        {"AhnenListeFonts", "MarkerFont", &al.MarkerFont}, {"AhnenListeFonts", "PersonDataFont", &al.PersonDataFont},
        {"AhnenListeFonts", "PersonFont", &al.PersonFont}, {"NamensListeFonts", "KapitaleFont", &nl.KapitaleFont},
        {"NamensListeFonts", "PersonenDatenFont", &nl.PersonenDatenFont},
        {"NamensListeFonts", "PersonenFont", &nl.PersonenFont},
    };
}

TEST_F(ViewSettingsTest, EmptyOrMissingFileKeepsEveryDefault)
{
    // First pass without DEFAULTS.INI, second with an empty one. The second load runs over the
    // first one's results, so it also shows that a file without keys changes nothing.
    for (const bool withFile : {false, true}) {
        if (withFile)
            WriteDefaults("");
        LoadTreeColors();
        LoadTreeFonts();
        EXPECT_EQ(TreeViewColors.AllBack, 12058623);
        EXPECT_EQ(TreeViewColors.ParentBack, 40960);
        EXPECT_EQ(StammBaumColors.PersonFreeFont, 128);
        EXPECT_EQ(AhnenListeColors.CaptionFont, 128);
        EXPECT_EQ(AhnenListeColors.Generation, 8454143);
        EXPECT_EQ(NamensListenColors.PersonenFontC, 16711680);
        EXPECT_EQ(MarkedColors.BackGroundC, 255);
        EXPECT_EQ(AnchestorsInTreeViewV, "\xE2\x9C\x94");
        EXPECT_EQ(AnchestorsInTreeViewNV, "\xE2\x9C\x95");
        EXPECT_EQ(CaptionSettings().CallNameStart, "'");
        EXPECT_EQ(CaptionSettings().CallNameEnd, "'");
        // Font names start empty.
        EXPECT_EQ(StammBaumFonts.PersonFont, "");
    }
}

TEST_F(ViewSettingsTest, EveryKeyIsReadFromItsSection)
{
    // Distinct values, so that a key read from the wrong place shows.
    std::string text;
    // section carries over into the font loop. The first font section differs from the last colour
    // section, so its header is written as well.
    std::string section;
    int32_t value = 1000;
    for (const ColorKey& k : AllColorKeys()) {
        if (section != k.section) {
            section = k.section;
            text += "[" + section + "]\n";
        }
        // Example: the first entry, TreeViewColors ParentBack, gets 1000 and the next 1001. The
        // check loop below counts the same way in the same order.
        text += std::string(k.key) + "=" + std::to_string(value++) + "\n";
    }
    int fontNumber = 0;
    for (const FontKey& k : AllFontKeys()) {
        if (section != k.section) {
            section = k.section;
            text += "[" + section + "]\n";
        }
        text += std::string(k.key) + "=Font " + std::to_string(fontNumber++) + "\n";
    }
    // Single-character marks, so no length limit is involved here.
    text += "[CallNameChar]\nCallNameStart=<\nCallNameEnd=>\n";
    text += "[AnchestorsInTreeView]\nAnchestorsInTreeViewV=+\nAnchestorsInTreeViewNV=-\n";
    WriteDefaults(text);

    LoadTreeColors();
    LoadTreeFonts();
    value = 1000;
    // The streamed section and key name the entry that failed.
    for (const ColorKey& k : AllColorKeys())
        EXPECT_EQ(*k.value, value++) << k.section << " " << k.key;
    fontNumber = 0;
    for (const FontKey& k : AllFontKeys())
        EXPECT_EQ(*k.value, "Font " + std::to_string(fontNumber++)) << k.section << " " << k.key;
    EXPECT_EQ(CaptionSettings().CallNameStart, "<");
    EXPECT_EQ(CaptionSettings().CallNameEnd, ">");
    EXPECT_EQ(AnchestorsInTreeViewV, "+");
    EXPECT_EQ(AnchestorsInTreeViewNV, "-");
}

TEST_F(ViewSettingsTest, InvalidValuesKeepTheCurrentValue)
{
    // 5 is not the initial value, so keeping it proves that an unreadable value leaves the current
    // value rather than restoring the default.
    TreeViewColors.AllBack = 5;
    // Rules shown below: TreeViewColors and StammBaumColors accept negative numbers, while
    // AhnenListeColors and NamensListenColors reject them. 2147483647 and 0 are accepted;
    // 2147483648, 4294967295 and non-numbers are rejected.
    WriteDefaults("[TreeViewColors]\nAllBack=blau\nAllFont=-2147483635\nParentBack=4294967295\n"
                  "[StammBaumColors]\nBackGround=-1\n"
                  "[AhnenListeColors]\nBackground=-1\nCaption=2147483647\nFamilie=2147483648\n"
                  "[NamensListenColors]\nBackGroundC=-5\n[MarkedColors]\nFontC=x\nBackGroundC=0\n");
    LoadTreeColors();
    EXPECT_EQ(TreeViewColors.AllBack, 5) << "not a number";
    // -2147483635 is the signed reading of 0x8000000D.
    EXPECT_EQ(TreeViewColors.AllFont, static_cast<int32_t>(0x8000000D)) << "system colours are signed";
    EXPECT_EQ(TreeViewColors.ParentBack, 40960) << "beyond 32 bits";
    EXPECT_EQ(StammBaumColors.BackGround, -1);
    EXPECT_EQ(AhnenListeColors.Background, 12058623) << "negative in an unsigned section";
    EXPECT_EQ(AhnenListeColors.Caption, 2147483647);
    EXPECT_EQ(AhnenListeColors.Familie, 12058623);
    EXPECT_EQ(NamensListenColors.BackGroundC, 12058623);
    EXPECT_EQ(MarkedColors.FontC, 12058623);
    EXPECT_EQ(MarkedColors.BackGroundC, 0);
}

TEST_F(ViewSettingsTest, MarksAndFontNamesKeepWholeCharacters)
{
    // 127 one-byte letters plus the two-byte ü reach 129 bytes, one past the 128-byte limit the
    // CaptionFont check shows. So the whole ü is dropped and the b after it as well.
    const std::string longName = std::string(127, 'a') + "ü" + "b";
    // "«»" is two characters, and only the first is kept as the start mark.
    WriteDefaults("[CallNameChar]\nCallNameStart=«»\nCallNameEnd=»\n"
                  "[AnchestorsInTreeView]\nAnchestorsInTreeViewV=ab\xE2\x9C\x94\nAnchestorsInTreeViewNV=\xF0\x9F\x98\x80x\n"
                  "[StammBaumFonts]\nPersonFont=" + longName + "\nCaptionFont=" + std::string(200, 'x') + "\n");
    LoadTreeColors();
    LoadTreeFonts();
    EXPECT_EQ(CaptionSettings().CallNameStart, "«");
    EXPECT_EQ(CaptionSettings().CallNameEnd, "»");
    EXPECT_EQ(AnchestorsInTreeViewV, "ab") << "cut to four bytes before the split character";
    // A four-byte sequence fills the limit exactly, so only the x after it is cut.
    EXPECT_EQ(AnchestorsInTreeViewNV, "\xF0\x9F\x98\x80");
    EXPECT_EQ(StammBaumFonts.PersonFont, std::string(127, 'a'));
    EXPECT_EQ(StammBaumFonts.CaptionFont, std::string(128, 'x'));

    // The marks just loaded are the ones BuildPersonCaption puts around the call name.
    TPersRec karl;
    karl.GivenNames = "Karl Otto";
    karl.Surname = "Müller";
    karl.CallName = "Otto";
    EXPECT_EQ(BuildPersonCaption(karl, false, false, false, false, false, false, false), "Karl «Otto» Müller");
}

// A person's font is the key named by their number in three sections: FONTNAME, FONTCOLOR and
// COLOR.
TEST_F(ViewSettingsTest, PersonFont)
{
    ASSERT_TRUE(WriteFileAtomically(folder_.File("Ahnen_FONTS.INI"),
                                    "[FONTNAME]\n7=Fraktur\n[FONTCOLOR]\n7=255\n9=16711680\n[COLOR]\n7=12058623\n"));
    // name starts non-empty to show that the loader overwrites it even when nothing is found.
    std::string name = "x";
    int32_t font = 0, back = 0;
    // Person 8 has no key in any section, so every out value is reset and both colours become -1.
    LoadPersonFont(name, 8, font, back);
    EXPECT_EQ(name, "");
    EXPECT_EQ(font, -1);
    EXPECT_EQ(back, -1);

    // Person 9 has only a FONTCOLOR key: the font colour is taken and the other two stay at their
    // empty values.
    LoadPersonFont(name, 9, font, back);
    EXPECT_EQ(name, "") << "a colour without a font name";
    EXPECT_EQ(font, 16711680);
    EXPECT_EQ(back, -1);

    LoadPersonFont(name, 7, font, back);
    EXPECT_EQ(name, "Fraktur");
    EXPECT_EQ(font, 255);
    EXPECT_EQ(back, 12058623);

    // Another data space has no font file.
    CaptionSettings().DataSpace = "Other";
    LoadPersonFont(name, 7, font, back);
    EXPECT_EQ(name, "");
    EXPECT_EQ(font, -1);
}

} // namespace
} // namespace tavlo

namespace tavlo {
namespace {

// The Ahnen font file as raw text, compared byte for byte below. The result of ReadWholeFile is
// not checked.
std::string FontFile(const TempFolder& folder)
{
    std::string data;
    ReadWholeFile(folder.File("Ahnen_FONTS.INI"), data);
    return data;
}

TEST_F(ViewSettingsTest, PersonFontKeysAreWrittenAndRemovedTogether)
{
    int writes = 0;
    // The hook only counts. ++writes is always above 0, so it always returns true and every write
    // goes ahead.
    SetWriteFaultHook([&](const std::string&) { return ++writes > 0; });
    // 42 is saved first and stays before 7 in each section. Keys keep the order in which they were
    // first written.
    ASSERT_TRUE(SavePersonFont(42, "DejaVu Sans", 0, 16777215));
    ASSERT_TRUE(SavePersonFont(7, "", 16711680, 255));
    SetWriteFaultHook(nullptr);
    // One rewrite per save, however many keys it changes.
    EXPECT_EQ(writes, 2);
    // Lines end with CR LF and a blank line separates sections. An empty font name is still
    // written as a key.
    EXPECT_EQ(FontFile(folder_), "[FONTNAME]\r\n42=DejaVu Sans\r\n7=\r\n\r\n[FONTCOLOR]\r\n42=0\r\n7=16711680\r\n\r\n"
                                 "[COLOR]\r\n42=16777215\r\n7=255\r\n");
    std::string name;
    int32_t font = 0, back = 0;
    LoadPersonFont(name, 42, font, back);
    EXPECT_EQ(name, "DejaVu Sans");
    EXPECT_EQ(font, 0);
    EXPECT_EQ(back, 16777215);

    // A colour with the top bit set is kept as the signed number it is.
    ASSERT_TRUE(SavePersonFont(42, "DejaVu Sans", static_cast<int32_t>(0x8000000D), 0));
    LoadPersonFont(name, 42, font, back);
    EXPECT_EQ(font, static_cast<int32_t>(0x8000000D));
    // The file holds the decimal signed value.
    EXPECT_NE(FontFile(folder_).find("42=-2147483635"), std::string::npos);

    // Deleting removes the key from all three sections and leaves 7 untouched.
    ASSERT_TRUE(DeletePersonFont(42));
    EXPECT_EQ(FontFile(folder_), "[FONTNAME]\r\n7=\r\n\r\n[FONTCOLOR]\r\n7=16711680\r\n\r\n[COLOR]\r\n7=255\r\n");
    LoadPersonFont(name, 42, font, back);
    EXPECT_EQ(name, "");
    EXPECT_EQ(font, -1);

    // Removing what is not there writes nothing, and no file is made.
    const std::string before = FontFile(folder_);
    ASSERT_TRUE(DeletePersonFont(42));
    EXPECT_EQ(FontFile(folder_), before);
    // Leer has no font file, and deleting from it must not create one.
    CaptionSettings().DataSpace = "Leer";
    ASSERT_TRUE(DeletePersonFont(42));
    EXPECT_FALSE(FileExists(folder_.File("Leer_FONTS.INI")));
}

TEST_F(ViewSettingsTest, FailedFontWriteLeavesTheOldFileWhole)
{
    // The old file has no blank lines between sections, unlike what SavePersonFont writes, so any
    // rewrite would show.
    const std::string old = "[FONTNAME]\r\n5=Serif\r\n[FONTCOLOR]\r\n5=0\r\n[COLOR]\r\n5=0\r\n";
    ASSERT_TRUE(WriteFileAtomically(folder_.File("Ahnen_FONTS.INI"), old));
    // The hook refuses every write, so both calls must report failure and leave the file byte for
    // byte as it was.
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_FALSE(SavePersonFont(6, "Mono", 1, 2));
    EXPECT_FALSE(DeletePersonFont(5));
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(FontFile(folder_), old);
}

} // namespace
} // namespace tavlo
