#include "core/sort_keys.h"
#include "core/text_utils.h"
#include "settings_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tavlo {
namespace {

TEST(EscapeUmlautsForFileName, KeepsOnlyLettersDigitsAndUnderscores)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Müller, Hans.jpg", "M_ue_ller_Hans_jpg"},
        {"Œuvre", "uvre"},
        {"Ärger Öl Übel ßä", "_Ae_rger__Oe_l__Ue_bel__ss__ae_"},
        {"a/b\\c:d*e?", "abcde"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(EscapeUmlautsForFileName(text), expected) << text;
}

TEST(TextChecksum, SumsTheBytesOfTheEscapedText)
{
    EXPECT_EQ(TextChecksum(""), "0");
    EXPECT_EQ(TextChecksum("ab"), "195");
    // The comma is dropped by the escape, the umlaut becomes "_ae_".
    EXPECT_EQ(TextChecksum("a,b"), TextChecksum("ab"));
    EXPECT_EQ(TextChecksum("ä"), std::to_string('_' + 'a' + 'e' + '_'));
}

struct FoldCase {
    int32_t mode;
    std::string text;
    std::string expected;
};

TEST(FoldUmlauts, FoldsByTheSortOrder)
{
    const FoldCase cases[] = {
        {0, "Müller", "Muller"},
        {1, "Müller", "Mueller"},
        {2, "Müller", "Muüller"},
        {5, "Müller", "Mller"},
        {-1, "Straße", "Strae"},
        {0, "Straße", "Strasse"},
        {1, "Straße", "Strasse"},
        {2, "Straße", "Straße"},
        {1, "ÄÖÜäöü", "AEOEUEaeoeue"},
        {2, "ÄÖÜäöü", "AÄOÖUÜaäoöuü"},
        {0, "", ""},
        {0, "Meier", "Meier"},
        // Removing a letter that sits between a stray lead byte and a stray
        // second byte forms the letter again, which goes as well.
        {5, "\xC3" "Ä" "\x84", ""},
    };
    for (const FoldCase& c : cases) {
        std::string s = c.text;
        FoldUmlauts(s, c.mode);
        EXPECT_EQ(s, c.expected) << "mode " << c.mode << " text " << c.text;
    }
}

// lead followed by count copies of piece.
std::string Repeated(std::string_view lead, std::size_t count, std::string_view piece = "x")
{
    std::string s(lead);
    for (std::size_t i = 0; i < count; ++i)
        s.append(piece);
    return s;
}

TEST(FoldUmlauts, KeepsAtMost1024CharactersBehindAReplacedLetter)
{
    std::string s = Repeated("Ä", 2000);
    FoldUmlauts(s, 0);
    EXPECT_EQ(s, Repeated("A", 1024));

    // Characters, not bytes: of 1100 two-byte characters 1024 stay.
    s = Repeated("ü", 1100, "é");
    FoldUmlauts(s, 1);
    EXPECT_EQ(s, Repeated("ue", 1024, "é"));

    // A second umlaut beyond the cut is gone with the rest.
    s = Repeated("Ä", 1500).append("Ö");
    FoldUmlauts(s, 1);
    EXPECT_EQ(s, Repeated("AE", 1024));

    // The Austrian order keeps the whole text.
    s = Repeated("Ä", 2000);
    FoldUmlauts(s, 2);
    EXPECT_EQ(s, Repeated("AÄ", 2000));
}

// The Austrian order put as the plain series of replacements.
std::string AustrianByReplaceAll(std::string s)
{
    const std::pair<const char*, const char*> steps[] = {
        {"Ä", "AÄ"}, {"Ö", "OÖ"}, {"Ü", "UÜ"}, {"ä", "aä"}, {"ö", "oö"}, {"ü", "uü"},
    };
    for (const auto& [from, to] : steps)
        ReplaceAllInPlace(from, to, s, true);
    return s;
}

// Valid UTF-8 only: on stray bytes the series' random placeholder may join
// them into letters, which the fold itself never does.
TEST(FoldUmlauts, AustrianOrderMatchesTheReplacementSeries)
{
    const std::vector<std::string> pieces = {"a", "A", "Ä", "ä", "Ö", "Ü", "ö", "ü", "ß", " ", "é", "AÄ"};
    std::mt19937 rng(7);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int len = static_cast<int>(rng() % 12);
        for (int i = 0; i < len; ++i)
            text += pieces[rng() % pieces.size()];
        std::string folded = text;
        FoldUmlauts(folded, 2);
        ASSERT_EQ(folded, AustrianByReplaceAll(text)) << text;
    }
}

TEST(SortStringListGerman, SortsByFoldedKeysBytewise)
{
    CoreSettingsGuard guard;
    struct Case {
        int32_t schema;
        std::vector<std::string> list;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // 'AErger' sorts before 'Abel' because 'E' is a smaller byte than 'b'.
        {1, {"Zander", "Ärger", "Abel", "abel"}, {"Ärger", "Abel", "Zander", "abel"}},
        // 'AÄrger' follows every key of 'A' and an ASCII letter.
        {2, {"Aal", "Ärger", "Azur", "Bach"}, {"Aal", "Azur", "Ärger", "Bach"}},
        {0, {"Öl", "Ofen", "Ohr"}, {"Ofen", "Ohr", "Öl"}},
        {0, {"b", "ab", "a", ""}, {"", "a", "ab", "b"}},
        {2, {}, {}},
    };
    for (const Case& c : cases) {
        CoreSettings().SortSchema = c.schema;
        std::vector<std::string> list = c.list;
        SortStringListGerman(list);
        EXPECT_EQ(list, c.expected) << "schema " << c.schema;
    }
}

TEST(SortStringListGerman, LargeListsComeOutOrderedAndWhole)
{
    CoreSettingsGuard guard;
    const std::vector<std::string> names = {"Müller", "Mueller", "Muller", "Straße", "Strasse", "Meier",
                                            "Öztürk", "Ochs", "Zander", "abel", "Abel", "Ärger", ""};
    std::mt19937 rng(11);
    std::vector<std::string> list;
    for (int i = 0; i < 5000; ++i)
        list.push_back(names[rng() % names.size()] + std::to_string(rng() % 7));
    for (int32_t schema : {0, 1, 2, 9}) {
        CoreSettings().SortSchema = schema;
        std::vector<std::string> sorted = list;
        SortStringListGerman(sorted);
        const auto key = [schema](std::string s) {
            FoldUmlauts(s, schema);
            return s;
        };
        for (std::size_t i = 1; i < sorted.size(); ++i)
            ASSERT_LE(key(sorted[i - 1]), key(sorted[i])) << "schema " << schema << " at " << i;
        std::vector<std::string> a = sorted, b = list;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << "schema " << schema;
    }
}

TEST(SortStringListGerman, EqualKeysUnderDinOne)
{
    CoreSettingsGuard guard;
    CoreSettings().SortSchema = 0;
    std::vector<std::string> list = {"Strasse", "Straße", "Abt"};
    SortStringListGerman(list);
    EXPECT_EQ(list[0], "Abt");
    std::sort(list.begin() + 1, list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"Abt", "Strasse", "Straße"}));
}

TEST(SortTextsGerman, IgnoresCaseFoldsUmlautsAndKeepsEqualTexts)
{
    CoreSettingsGuard guard;
    struct Case {
        int32_t schema;
        std::vector<std::string> in, out;
    } cases[] = {
        // "abel" and "Abel" have one key: both stay, in their first order.
        {2, {"Zeller", "abel", "Ärger", "Abel"}, {"abel", "Abel", "Ärger", "Zeller"}},
        {2, {"Abel", "zeller", "abel"}, {"Abel", "abel", "zeller"}},
        // Under DIN 1 "Ärger" is "Arger", before "Ast".
        {0, {"Ast", "ärger", "ARGE"}, {"ARGE", "ärger", "Ast"}},
        {1, {"Aff", "Ärger", "Adam"}, {"Adam", "Ärger", "Aff"}},
    };
    for (const Case& c : cases) {
        CoreSettings().SortSchema = c.schema;
        std::vector<std::string> list = c.in;
        SortTextsGerman(list);
        EXPECT_EQ(list, c.out) << "schema " << c.schema;
    }
    CoreSettings().SortSchema = 2;
    EXPECT_LT(CompareTextGerman("Ärger", "Zeller"), 0);
    EXPECT_EQ(CompareTextGerman("müller", "MÜLLER"), 0);
    EXPECT_GT(CompareTextGerman("b", "A"), 0);
}

TEST(SortTextsGerman, AGivenSchemaHoldsWhateverTheSettingSays)
{
    CoreSettingsGuard guard;
    for (int32_t setting : {0, 1, 2, 7}) {
        CoreSettings().SortSchema = setting;
        // Under schema 0 "Ä" is "A": "Änderungsdatum" before "Beruf" and
        // after "Alter"; under 2 it would follow "Az".
        std::vector<std::string> list{"Beruf", "Änderungsdatum", "Az", "Alter"};
        SortTextsGerman(list, 0);
        EXPECT_EQ(list, (std::vector<std::string>{"Alter", "Änderungsdatum", "Az", "Beruf"})) << "setting " << setting;
        EXPECT_EQ(GermanCaseIgnoringKey("Ärger", 0), "ARGER");
        EXPECT_EQ(CompareTextGerman("Ast", "ärger", 0), 1);
    }
}

} // namespace
} // namespace tavlo
