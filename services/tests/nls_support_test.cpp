/*
 * Tests of the lookup object NLSObject, mostly against a fresh German file in a temporary folder
 * prepared by NlsFolderTest. GetText gives the file's text for a key. For a missing key it answers
 * with the default, writing it under the key as cut by NormalizeNLSKey and caching it. The tests
 * pin what lands in the file, when the cache hides later writes, and when nothing may be written
 * at all: an empty default, no language, failing writes, recording, or pairs no INI line can hold.
 * The last tests check key normalisation and the language table without the folder.
 */
#include "services/nls_support.h"

#include "core/file_io.h"
#include "core/messages.h"
#include "core/utf8.h"
#include "services/data_space_names.h"
#include "services/tests/nls_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

using NlsLookup = NlsFolderTest;

TEST_F(NlsLookup, EmptyDefaultGivesEmptyTextAndTouchesNothing)
{
    const std::string before = "[S]\nKey=Wert\n";
    Prepare(before);
    // Even the stored "Wert" is not returned: an empty default cuts the lookup short, so neither
    // the file nor the cache changes.
    EXPECT_EQ(NLSObject.GetText("S", "Key", ""), "");
    EXPECT_EQ(NLSObject.GetText("S", "Neu", ""), "");
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(NLSTextCache.Count(), 0u);
}

TEST(NlsKey, LosesTrailingCharactersThatAreNoLetters)
{
    const struct {
        const char* key;
        const char* normalised;
    } cases[] = {
        {"BitBtn1", "BitBtn"}, {"Ort:", "Ort"},     {"12", ""},         {"Menü", "Men"},
        {"Panel", "Panel"},    {"Label1_Hint", "Label1_Hint"}, {"", ""}, {"A b 3 ", "A b"},
    };
    // Trailing characters that are no letters go one after another. "Menü" loses both bytes of
    // "ü", and "A b 3 " loses space, 3 and space. A key ending in a letter, as "Label1_Hint",
    // stays whole.
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeNLSKey(c.key), c.normalised) << c.key;
}

TEST_F(NlsLookup, MissingKeysAreWrittenUnderTheNormalisedKey)
{
    EXPECT_EQ(NLSObject.GetText("S", "BitBtn1", "OK"), "OK");
    // The stored value is the default as given, "Ort:" with its colon, while the key loses it.
    EXPECT_EQ(NLSObject.GetText("S", "Ort:", "Ort:"), "Ort:");
    EXPECT_EQ(NLSObject.GetText("S", "Menü", "Menü"), "Menü");
    // A key of digits only is blank: the default, nothing written.
    EXPECT_EQ(NLSObject.GetText("S", "12", "Zwölf"), "Zwölf");
    // A blank section is refused in the same way.
    EXPECT_EQ(NLSObject.GetText(" ", "Key", "Leer"), "Leer");
    // New keys are appended in the order of their first lookup.
    EXPECT_EQ(Keys("S"), (std::vector<std::string>{"BitBtn", "Ort", "Men"}));
    EXPECT_EQ(Value("S", "BitBtn"), "OK");
    EXPECT_EQ(Value("S", "Ort"), "Ort:");
    EXPECT_EQ(Value("S", "Men"), "Menü");
    // Neither refused lookup created a section.
    EXPECT_EQ(TIniFile(FileName()).ReadSections(), std::vector<std::string>{"S"});
}

TEST_F(NlsLookup, NumberedNamesShareCaptionsButNotHints)
{
    Prepare("[frmSample]\nPanel=Kopfzeile\n");
    // Panel1 and Panel2 both become Panel and so read "Kopfzeile". A key ending in "_Hint" ends in
    // a letter, so each hint keeps its own key and default.
    EXPECT_EQ(NLSObject.GetText("frmSample", "Panel1", "Eins"), "Kopfzeile");
    EXPECT_EQ(NLSObject.GetText("frmSample", "Panel2", "Zwei"), "Kopfzeile");
    EXPECT_EQ(NLSObject.GetText("frmSample", "BitBtn1_Hint", "Erster"), "Erster");
    EXPECT_EQ(NLSObject.GetText("frmSample", "BitBtn2_Hint", "Zweiter"), "Zweiter");
    // New keys follow the ones already in the file.
    EXPECT_EQ(Keys("frmSample"), (std::vector<std::string>{"Panel", "BitBtn1_Hint", "BitBtn2_Hint"}));
}

// Data-space names are keys as they stand: "Src" and "Src2" are two data
// spaces, in either order of lookup. A name the language file gives on screen
// holds; a leftover of the key rule ("Src=Src2") does not.
TEST_F(NlsLookup, DataSpaceNamesAreLookedUpAsTheyStand)
{
    Prepare("[EnCodeDataSpaces]\nSrc=Src2\nMeier=Familie-Meier\n[DeCodeDataSpaces]\nSrc=Src2\nFamilie-Meier=Meier\n");
    const struct {
        bool display;
        const char* in;
        const char* out;
    } cases[] = {
        {true, "Src2", "Src2"},    {true, "Src", "Src"},      {true, "Src10", "Src10"}, {true, "Meier", "Familie-Meier"},
        {false, "Src2", "Src2"},   {false, "Src", "Src"},     {false, "Familie-Meier", "Meier"}, {true, "Src2", "Src2"},
    };
    // Meier maps to Familie-Meier only in EnCodeDataSpaces and back only in DeCodeDataSpaces, so
    // the display name is read from the first section and the stored name from the second.
    for (const auto& c : cases)
        EXPECT_EQ(c.display ? DataSpaceDisplayName(c.in) : DataSpaceStoredName(c.in), c.out) << c.in;
    // A name missing from the file is written under the name itself, unnormalised, with itself as
    // the value.
    EXPECT_EQ(Value("EnCodeDataSpaces", "Src2"), "Src2");
    EXPECT_EQ(Value("EnCodeDataSpaces", "Src10"), "Src10");
    // Window texts keep their rule.
    EXPECT_EQ(NLSObject.GetText("frmSample", "Panel2", "Zwei"), NLSObject.GetText("frmSample", "Panel1", "Eins"));
}

TEST_F(NlsLookup, LineBreaksAreStoredAsCodesAndComeBackFromFileAndCache)
{
    const std::string text = "Zeile eins\r\nZeile zwei\nZeile drei";
    EXPECT_EQ(NLSObject.GetText("S", "Key", text), text);
    // The line breaks are stored as <#13><#10> and <#10> codes, so the text fits on one INI line.
    EXPECT_NE(FileText().find("Key=Zeile eins<#13><#10>Zeile zwei<#10>Zeile drei"), std::string::npos)
        << FileText();
    // A different default shows that the answer comes from the cache; after ClearCache it comes
    // from decoding the file.
    EXPECT_EQ(NLSObject.GetText("S", "Key", "anders"), text); // cache
    NLSObject.ClearCache();
    EXPECT_EQ(NLSObject.GetText("S", "Key", "anders"), text); // file
}

TEST_F(NlsLookup, DefaultThatOnlyAddsToTheStoredValueComesBackWhole)
{
    // 200 two-byte characters: the tail is cut to 127 of them (254 bytes).
    std::string longDefault = "A";
    for (int i = 0; i < 200; ++i)
        longDefault += "ä";
    Prepare("[S]\nName=Name:\nOrt=Place\nLong=A\nTab=a\tb\n");
    // The default "Name: " only adds a space to the stored "Name:", so the default is returned.
    // "Place" does not begin "Ort: ", so the stored text stays.
    EXPECT_EQ(NLSObject.GetText("S", "Name", "Name: "), "Name: ");
    EXPECT_EQ(NLSObject.GetText("S", "Ort", "Ort: "), "Place");
    const std::string cut = NLSObject.GetText("S", "Long", longDefault);
    // One byte for "A" plus 127 two-byte "ä" gives 255 bytes; the cut falls on a character
    // boundary, so the text stays valid UTF-8.
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut, longDefault.substr(0, 255));
    EXPECT_TRUE(IsValidUtf8(cut));
    // A text with a TAB inside comes back whole, also from the cache.
    EXPECT_EQ(NLSObject.GetText("S", "Tab", "x"), "a\tb");
    EXPECT_EQ(NLSObject.GetText("S", "Tab", "x"), "a\tb");
}

TEST_F(NlsLookup, WrittenTextIsSeenOnlyAfterTheCacheIsCleared)
{
    // This first lookup writes "Alt" and caches it.
    EXPECT_EQ(NLSObject.GetText("frmMainForm", "frmMainForm", "Alt"), "Alt");
    NLSObject.WriteText("frmMainForm", "frmMainForm", "Neu\r\nzweite Zeile");
    EXPECT_EQ(Value("frmMainForm", "frmMainForm"), "Neu<#13><#10>zweite Zeile");
    // WriteText changed only the file; the cached "Alt" answers until the cache is cleared.
    EXPECT_EQ(NLSObject.GetText("frmMainForm", "frmMainForm", "Alt"), "Alt");
    NLSObject.ClearCache();
    EXPECT_EQ(NLSObject.GetText("frmMainForm", "frmMainForm", "Alt"), "Neu\r\nzweite Zeile");
}

TEST_F(NlsLookup, SectionAndKeyStayApartInTheCache)
{
    // Joined plainly, "AB"+"C" and "A"+"BC" would both give "ABC". The third lookup shows the
    // second did not replace the first entry.
    Prepare("[AB]\nC=eins\n[A]\nBC=zwei\n");
    EXPECT_EQ(NLSObject.GetText("AB", "C", "x"), "eins");
    EXPECT_EQ(NLSObject.GetText("A", "BC", "x"), "zwei");
    EXPECT_EQ(NLSObject.GetText("AB", "C", "x"), "eins");
}

TEST_F(NlsLookup, UnwritableFolderStillAnswers)
{
    // The hook refuses every write, so no file can be created.
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_EQ(NLSObject.GetText("S", "Key", "Standard"), "Standard");
    // The repeat must answer the same with no file to read.
    EXPECT_EQ(NLSObject.GetText("S", "Key", "Standard"), "Standard");
    EXPECT_EQ(NLSObject.GetText("S", "Zeilen", "a\r\nb"), "a\r\nb");
    NLSObject.WriteText("S", "Titel", "Neu");
    EXPECT_EQ(FileText(), "<none>");
    // Nothing pretends to be stored: once the folder is writable, the
    // texts are written.
    SetWriteFaultHook(nullptr);
    NLSObject.ClearCache();
    // The WriteText made while writes failed was lost, so Titel comes from its default and is
    // written now, before Key.
    EXPECT_EQ(NLSObject.GetText("S", "Titel", "Alt"), "Alt");
    EXPECT_EQ(NLSObject.GetText("S", "Key", "Standard"), "Standard");
    EXPECT_EQ(Keys("S"), (std::vector<std::string>{"Titel", "Key"}));
}

TEST_F(NlsLookup, BeforeALanguageIsChosenNoFileIsTouched)
{
    // -1 is the language a fresh TNLS reports before one is set.
    NLSObject.SetLanguage(-1);
    EXPECT_EQ(NLSObject.GetText("S", "Key", "Standard"), "Standard");
    NLSObject.WriteText("S", "Key", "Text");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // Nor is the default cached in place of the language's text.
    NLSObject.SetLanguage(49);
    Prepare("[S]\nKey=Übersetzt\n");
    // The file's text is read, not a "Standard" cached while no language was chosen.
    EXPECT_EQ(NLSObject.GetText("S", "Key", "Standard"), "Übersetzt");
}

TEST_F(NlsLookup, KeptFileFollowsChangesOnDisk)
{
    Prepare("[S]\nKey=Eins\n");
    EXPECT_EQ(NLSObject.GetText("S", "Key", "x"), "Eins");
    // Neu is added to the file.
    EXPECT_EQ(NLSObject.GetText("S", "Neu", "Neu"), "Neu"); // written through the kept copy
    // The file is replaced on disk behind the object's back, and the replacement lacks Neu.
    Prepare("[S]\nKey=Zweiundzwanzig\n");
    NLSObject.ClearCache();
    // After ClearCache the new content is read.
    EXPECT_EQ(NLSObject.GetText("S", "Key", "x"), "Zweiundzwanzig");
    EXPECT_EQ(NLSObject.GetText("S", "Neu", "Neu"), "Neu");
    // Neu was written into the new content once, next to Key.
    EXPECT_EQ(Keys("S"), (std::vector<std::string>{"Key", "Neu"}));
}

TEST_F(NlsLookup, PairsThatAnIniLineCannotHoldAreNotWritten)
{
    const struct {
        const char* section;
        const char* key;
    } cases[] = {{"S", "rgrKinda=b"}, {"S]x", "Key"}, {"S", ";Kommentar"}, {"S", "[Neu"}, {"S\nT", "Key"}};
    for (const auto& c : cases)
        EXPECT_EQ(NLSObject.GetText(c.section, c.key, "Standard"), "Standard") << c.section << "/" << c.key;
    // None of the lookups created the file.
    EXPECT_EQ(FileText(), "<none>");
}

TEST_F(NlsLookup, RecordingNotesMissingTextsAndWritesNothing)
{
    const std::string before = "[S]\nDa=Vorhanden\n";
    Prepare(before);
    NLSObject.SetRecording(true);
    EXPECT_EQ(NLSObject.GetText("S", "Da", "x"), "Vorhanden");
    EXPECT_EQ(NLSObject.GetText("S", "Fehlt1", "Fehlt noch"), "Fehlt noch");
    NLSObject.WriteText("S", "Da", "Überschrieben");
    // Only the missing key is noted; the found key is not, and WriteText neither writes nor
    // records while recording.
    ASSERT_EQ(NLSObject.RecordedTexts().size(), 1u);
    EXPECT_EQ(NLSObject.RecordedTexts()[0].Section, "S");
    // The text is noted under the normalised key, with the default as given.
    EXPECT_EQ(NLSObject.RecordedTexts()[0].Key, "Fehlt");
    EXPECT_EQ(NLSObject.RecordedTexts()[0].DefaultText, "Fehlt noch");
    EXPECT_EQ(FileText(), before);
}

TEST_F(NlsLookup, CoreLookupGoesThroughTheLanguageObject)
{
    Prepare("[FieldsToReadForPersonNames]\nBIRT=Geburt\n");
    // The free function reads the file through NLSObject.
    EXPECT_EQ(tavlo::GetText("FieldsToReadForPersonNames", "BIRT", "BIRT"), "Geburt");
    EXPECT_EQ(tavlo::GetText("FieldsToReadForPersonNames", "ADR_One_", "ADR_One_"), "ADR_One_");
    // A trailing underscore is no letter, so ADR_One_ is written under ADR_One with the default
    // kept whole.
    EXPECT_EQ(Value("FieldsToReadForPersonNames", "ADR_One"), "ADR_One_");
}

TEST(NlsTable, TwoLanguagesAndSettingTheLanguageKeepsTheCache)
{
    TNLS nls;
    EXPECT_EQ(nls.GetLanguage(), -1);
    // The last index 1 means the table holds two languages.
    EXPECT_EQ(nls.LastLanguageIndex(), 1);
    const struct {
        int index;
        const char* name;
        const char* nameDE;
        int32_t code;
    } cases[] = {{0, "Deutsch", "Deutsch", 49}, {1, "English", "Englisch", 44}, {2, "", "", 0}, {-1, "", "", 0}};
    for (const auto& c : cases) {
        const TLanguage l = nls.GetLanguageRecord(c.index);
        EXPECT_EQ(l.Name, c.name);
        EXPECT_EQ(l.NameDE, c.nameDE);
        EXPECT_EQ(l.Code, c.code);
    }
    // NLSTextCache is global and shared by every TNLS, so it is emptied first.
    NLSTextCache.Clear();
    NLSTextCache.Add("S", "Key", "Text");
    // Setting the language leaves the cache as it was.
    nls.SetLanguage(44);
    EXPECT_EQ(nls.GetLanguage(), 44);
    ASSERT_NE(NLSTextCache.Find("S", "Key"), nullptr);
    EXPECT_EQ(*NLSTextCache.Find("S", "Key"), "Text");
    // Adding a pair that is already cached keeps the first text.
    NLSTextCache.Add("S", "Key", "Anders");
    EXPECT_EQ(*NLSTextCache.Find("S", "Key"), "Text");
    // ClearCache on this instance empties the global cache.
    nls.ClearCache();
    EXPECT_EQ(NLSTextCache.Count(), 0u);
}

} // namespace
