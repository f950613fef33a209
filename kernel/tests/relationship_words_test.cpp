// The relationship words: the German defaults of each line, the language
// keys they are stored under, and the shipped language files.
#include "kernel/relationship_words.h"

#include "core/ini_file.h"
#include "core/text_utils.h"
#include "services/tests/nls_fixture.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>

using namespace tavlo;

namespace {

// One row of the German-defaults table: the call as printed text, a lambda that makes it, and the
// word it must give.
struct TWordCase {
    // Streamed after a failing comparison so the failing row can be found.
    const char* Call;
    std::function<std::string()> Word;
    // An empty string marks arguments for which the function gives no word at all.
    const char* Expected;
};

// Sex 1 gives the male and 2 the female form. Parent gives nothing for any other sex, but Child,
// Sibling and Nephew fall back to the male form for some of them: Child(2, 3) is Mein Enkel, while
// Child(1, 4) is empty. Parent and Child stop after step 24, Sibling after 25, so Sibling(25, 1)
// still has a word. Nephew adds a degree for higher pairs, e.g. Nephew(2, 3, 4) gives Meine
// Cousine 3. Grades.
const TWordCase WordCases[] = {
    {"Parent(1, 1)", [] { return ParentRelationWord(1, 1); }, "Mein Vater"},
    {"Parent(24, 2)", [] { return ParentRelationWord(24, 2); }, "Meine Erzahnenurgroßmutter"},
    {"Parent(3, 1)", [] { return ParentRelationWord(3, 1); }, "Mein Urgroßvater"},
    {"Parent(10, 2)", [] { return ParentRelationWord(10, 2); }, "Meine Stammmutter"},
    {"Parent(25, 1)", [] { return ParentRelationWord(25, 1); }, ""},
    {"Parent(0, 1)", [] { return ParentRelationWord(0, 1); }, ""},
    {"Parent(1, 3)", [] { return ParentRelationWord(1, 3); }, ""}, // a parent is named by its role
    {"Parent(1, 0)", [] { return ParentRelationWord(1, 0); }, ""},
    {"Child(1, 1)", [] { return ChildRelationWord(1, 1); }, "Mein Sohn"},
    {"Child(1, 2)", [] { return ChildRelationWord(1, 2); }, "Meine Tochter"},
    {"Child(2, 0)", [] { return ChildRelationWord(2, 0); }, "Mein Enkel"},
    {"Child(2, 3)", [] { return ChildRelationWord(2, 3); }, "Mein Enkel"},
    {"Child(3, 2)", [] { return ChildRelationWord(3, 2); }, "Meine Urenkelin"},
    {"Child(4, 1)", [] { return ChildRelationWord(4, 1); }, "Mein Altenkel"},
    {"Child(24, 2)", [] { return ChildRelationWord(24, 2); }, "Meine Erzahnenurgroßenkelin"},
    {"Child(1, 4)", [] { return ChildRelationWord(1, 4); }, ""},
    {"Child(25, 1)", [] { return ChildRelationWord(25, 1); }, ""},
    {"Sibling(1, 1)", [] { return SiblingRelationWord(1, 1); }, "Mein Bruder"},
    {"Sibling(1, 2)", [] { return SiblingRelationWord(1, 2); }, "Meine Schwester"},
    {"Sibling(1, 0)", [] { return SiblingRelationWord(1, 0); }, "Mein Bruder"},
    {"Sibling(2, 1)", [] { return SiblingRelationWord(2, 1); }, "Mein Onkel"},
    {"Sibling(3, 2)", [] { return SiblingRelationWord(3, 2); }, "Meine Großtante"},
    {"Sibling(25, 1)", [] { return SiblingRelationWord(25, 1); }, "Mein Erzahnenurgroßonkel"},
    {"Sibling(26, 1)", [] { return SiblingRelationWord(26, 1); }, ""},
    {"Sibling(0, 1)", [] { return SiblingRelationWord(0, 1); }, ""},
    {"Nephew(1, 1, 1)", [] { return NephewRelationWord(1, 1, 1); }, "Mein Neffe"},
    {"Nephew(2, 2, 1)", [] { return NephewRelationWord(2, 2, 1); }, "Meine Großnichte"},
    {"Nephew(2, 3, 1)", [] { return NephewRelationWord(2, 3, 1); }, "Meine Urgroßnichte"},
    {"Nephew(2, 1, 2)", [] { return NephewRelationWord(2, 1, 2); }, "Meine Cousine"},
    {"Nephew(3, 1, 2)", [] { return NephewRelationWord(3, 1, 2); }, "Mein Cousin"},
    {"Nephew(1, 1, 3)", [] { return NephewRelationWord(1, 1, 3); }, "Mein Onkel 2. Grades"},
    {"Nephew(2, 1, 4)", [] { return NephewRelationWord(2, 1, 4); }, "Meine Großtante 2. Grades"},
    {"Nephew(1, 2, 3)", [] { return NephewRelationWord(1, 2, 3); }, "Mein Cousin 2. Grades"},
    {"Nephew(2, 3, 4)", [] { return NephewRelationWord(2, 3, 4); }, "Meine Cousine 3. Grades"},
    {"Nephew(2, 2, 2)", [] { return NephewRelationWord(2, 2, 2); }, "Meine Nichte 2. Grades"},
    {"Nephew(2, 3, 2)", [] { return NephewRelationWord(2, 3, 2); }, "Meine Großnichte 2. Grades"},
    {"Nephew(0, 3, 2)", [] { return NephewRelationWord(0, 3, 2); }, "Mein Großneffe 2. Grades"},
    {"Nephew(4, 1, 1)", [] { return NephewRelationWord(4, 1, 1); }, ""},
    {"Nephew(1, 25, 1)", [] { return NephewRelationWord(1, 25, 1); }, ""},
    {"Nephew(1, 0, 1)", [] { return NephewRelationWord(1, 0, 1); }, ""},
    {"Nephew(1, 1, 26)", [] { return NephewRelationWord(1, 1, 26); }, "Mein Erzahnenurgroßonkel 2. Grades"},
    {"Nephew(1, 1, 27)", [] { return NephewRelationWord(1, 1, 27); }, ""}, // uncle line beyond step 24
};

TEST(RelationshipWords, GermanDefaultsOfEveryLine)
{
    // EXPECT_EQ keeps going after a mismatch, so one wrong word does not hide the rows after it.
    for (const TWordCase& c : WordCases)
        EXPECT_EQ(c.Word(), c.Expected) << c.Call;
}

// Every word the four functions can give, in the ranges their callers use
// (and one beyond each).
void CallEveryWord()
{
    // Sex runs from 0 to 4 and both steps from 0 to 26, one past Sibling's last step and Nephew's
    // largest accepted third argument, so both ends of the ranges are asked. The results are
    // dropped, since only the lookups matter: 5 × 27 × (3 + 27) = 4050 calls.
    for (int32_t sex = 0; sex <= 4; ++sex) {
        for (int32_t g = 0; g <= 26; ++g) {
            ParentRelationWord(g, sex);
            ChildRelationWord(g, sex);
            SiblingRelationWord(g, sex);
            for (int32_t u = 0; u <= 26; ++u)
                NephewRelationWord(sex, g, u);
        }
    }
}

// The fixture's Keys and Value read the CommonTXT section of the language file, into which a
// lookup of an unknown key writes that key with its default.
class RelationshipWordKeys : public NlsFolderTest {};

// Each call asks for a key no earlier row asked for, so the section grows by exactly that key. A
// default keeps %s where the degree goes: Nephew(2, 2, 2) returns Meine Nichte 2. Grades, but
// stores Meine Nichte %s. Grades.
TEST_F(RelationshipWordKeys, KeysAreBuiltFromStepLineDegreeAndSex)
{
    struct TKeyCase {
        std::function<std::string()> Word;
        const char* Key;
        const char* Default;
    };
    const TKeyCase cases[] = {
        {[] { return ParentRelationWord(3, 1); }, "UrGrossElternForVerwandtschaftMale", "Mein Urgroßvater"},
        {[] { return ParentRelationWord(10, 2); }, "StammElternForVerwandtschaftFemale", "Meine Stammmutter"},
        {[] { return ChildRelationWord(1, 1); }, "KinderForVerwandtschaftMale", "Mein Sohn"},
        {[] { return ChildRelationWord(3, 2); }, "UrGrossKinderForVerwandtschaftFemale", "Meine Urenkelin"},
        {[] { return ChildRelationWord(4, 1); }, "AltKinderForVerwandtschaftMale", "Mein Altenkel"},
        {[] { return SiblingRelationWord(1, 1); }, "BruderForVerwandtschaftMale", "Mein Bruder"},
        {[] { return SiblingRelationWord(3, 2); }, "GrossTanteForVerwandtschaftFemale", "Meine Großtante"},
        {[] { return NephewRelationWord(2, 2, 1); }, "GrossNichteForVerwandtschaftFemale", "Meine Großnichte"},
        {[] { return NephewRelationWord(2, 3, 1); }, "UrGrossnichteForVerwandtschaftFemale", "Meine Urgroßnichte"},
        {[] { return NephewRelationWord(2, 2, 2); }, "NichteForVerwandtschaftGradFemale", "Meine Nichte %s. Grades"},
        {[] { return NephewRelationWord(2, 3, 2); }, "GrossnichteForVerwandtschaftGradFemale",
         "Meine Großnichte %s. Grades"},
        {[] { return NephewRelationWord(1, 3, 2); }, "GrossNeffeForVerwandtschaftGradMale",
         "Mein Großneffe %s. Grades"},
        {[] { return NephewRelationWord(2, 1, 4); }, "GrosstanteForVerwandtschaftGradFemale",
         "Meine Großtante %s. Grades"},
        {[] { return NephewRelationWord(1, 1, 4); }, "GrossOnkelForVerwandtschaftGradMale",
         "Mein Großonkel %s. Grades"},
        {[] { return NephewRelationWord(2, 1, 2); }, "CousinForVerwandtschaftFemale", "Meine Cousine"},
        {[] { return NephewRelationWord(1, 2, 3); }, "CousinForVerwandtschaftGradMale", "Mein Cousin %s. Grades"},
    };
    // The key is the trace label, so a failure names the key under test.
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.Key);
        // Reading the keys just before and after the single call isolates what that one call
        // added.
        const std::vector<std::string> before = Keys("CommonTXT");
        c.Word();
        const std::vector<std::string> after = Keys("CommonTXT");
        // The file holds the key in exactly this spelling, with its default.
        ASSERT_EQ(after.size(), before.size() + 1);
        // The new key must be appended after all existing ones.
        EXPECT_EQ(after.back(), c.Key);
        EXPECT_EQ(Value("CommonTXT", c.Key), c.Default);
    }
}

// 294 is the number of distinct keys CallEveryWord reaches. Building keys in a way that merges or
// splits them changes this count.
TEST_F(RelationshipWordKeys, TheFourFunctionsUse294KeysDistinctInAnyCase)
{
    // Against an empty language file every key is missing once (later
    // lookups are answered by the cache).
    NLSObject.SetRecording(true);
    // Recording is switched on only around these calls, so the lookups made later in this test are
    // not counted.
    CallEveryWord();
    NLSObject.SetRecording(false);
    const std::vector<TNLSMissingText>& keys = NLSObject.RecordedTexts();
    EXPECT_EQ(keys.size(), 294u);
    // Language files compare keys without regard to case: two keys that
    // differ only in case would be one.
    std::set<std::string> folded;
    const TIniFile shipped(TAVLO_SOURCE_DIR "/assets/NLS/NLS.49");
    for (const TNLSMissingText& key : keys) {
        EXPECT_EQ(key.Section, "CommonTXT");
        std::string lower = key.Key;
        // The lambda takes unsigned char because std::tolower needs values that fit an unsigned
        // char.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        folded.insert(lower);
        // The shipped German file holds each key with the same default.
        EXPECT_EQ(shipped.ReadString("CommonTXT", key.Key, "<none>"), key.DefaultText) << key.Key;
    }
    // Equal sizes mean no two recorded keys fold into one when case is ignored, as a language file
    // would compare them.
    EXPECT_EQ(folded.size(), keys.size());

    // A renamed word is taken from the file, with its degree filled in.
    NLSObject.WriteText("CommonTXT", "CousinForVerwandtschaftGradMale", "Cousin %s-ten Grades");
    NLSObject.ClearCache();
    EXPECT_EQ(NephewRelationWord(1, 3, 4), "Cousin 3-ten Grades");
}

// German (49) and English (44) files are checked. The recording scope collects every key a lookup
// could not find, so an empty Missing() means the file holds each word CallEveryWord asks for.
TEST(RelationshipWordFiles, ShippedLanguageFilesHoldEveryWord)
{
    for (const int32_t language : {49, 44}) {
        SCOPED_TRACE(language);
        TNLSRecordingScope nls(language);
        CallEveryWord();
        EXPECT_EQ(nls.Missing(), "");
        // One word per language shows that the file's own text is returned, not just the default.
        if (language == 49)
            EXPECT_EQ(ParentRelationWord(24, 2), "Meine Erzahnenurgroßmutter");
        else
            EXPECT_EQ(NephewRelationWord(1, 2, 3), "My cousin of degree 2");
    }
}

} // namespace
