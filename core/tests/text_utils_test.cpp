/*
 * Tests the text helpers. ReplaceAll and ReplaceAllInPlace are checked against a table of rules
 * and, on random texts, against SlowReplaceAll, a literal reference loop. The rest covers field
 * and token splitting, bracket extraction, padding, blank runs and template filling. Before each
 * call, the reference and the real code are both reseeded with RandomSeed so that any random draws
 * start from the same state. SlowReplaceAll uses SlowPlaceholder when the new text contains the
 * old one, and uses OverLimits with SlowEachOnce to stop loops that never settle.
 */
#include "core/random.h"
#include "core/text_utils.h"
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavlo {
namespace {

// ---------------------------------------------------------------------------
// ReplaceAll

struct ReplaceCase {
    const char* oldText;
    const char* newText;
    const char* text;
    // False makes the search compare upper-cased forms, while the replacement is written in the
    // new text's own spelling.
    bool caseSensitive;
    const char* expected;
};

class ReplaceAllCases : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllCases, GivesExpectedText)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.oldText, c.newText, c.text, c.caseSensitive), c.expected)
        << "'" << c.oldText << "' -> '" << c.newText << "' in '" << c.text << "'";
    // The in-place variant must produce the same text as the returning one for every row.
    std::string inPlace = c.text;
    ReplaceAllInPlace(c.oldText, c.newText, inPlace, c.caseSensitive);
    EXPECT_EQ(inPlace, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReplaceAllCases,
    ::testing::Values(
        // Repeats until gone: runs collapse, and what a deletion joins is replaced too.
        ReplaceCase{"  ", " ", "a    b", true, "a b"}, ReplaceCase{"ab", "b", "aab", true, "b"},
        ReplaceCase{"ab", "", "aabb", true, ""}, ReplaceCase{"ab", "b", "aaaaab", true, "b"},
        ReplaceCase{"  ", " ", "a    b", false, "a b"},
        // A new text holding the old one: each given occurrence replaced once.
        ReplaceCase{"a", "aa", "cab", true, "caab"}, ReplaceCase{"a", "aa", "cab", false, "caab"},
        ReplaceCase{"a", "xa", "aaa", true, "xaxaxa"}, ReplaceCase{"A", "ba", "xaAx", false, "xbabax"},
        // Case-insensitive rewrites in the new spelling, even when old = new.
        ReplaceCase{"abc", "abc", "xABCx", false, "xabcx"}, ReplaceCase{"abc", "abc", "xABCx", true, "xABCx"},
        ReplaceCase{"jan", "01", "5 Jan 1900", false, "5 01 1900"},
        // Umlauts take part in the case-insensitive search.
        ReplaceCase{"straße", "weg", "STRAßE 1", false, "weg 1"}, ReplaceCase{"ä", "ae", "ÄRGER", false, "aeRGER"},
        ReplaceCase{"ä", "ae", "ÄRGER", true, "ÄRGER"},
        // Empty texts.
        ReplaceCase{"", "x", "abc", true, "abc"}, ReplaceCase{"", "x", "abc", false, "abc"},
        ReplaceCase{"a", "b", "", true, ""}, ReplaceCase{"a", "b", "", false, ""},
        ReplaceCase{"a", "", "banana", true, "bnn"}, ReplaceCase{"x", "y", "abc", true, "abc"},
        // Pairs that would keep the loop going for ever (the first comes back to
        // 'aab' after each round, the second grows by a byte per round): each
        // occurrence is replaced once instead.
        ReplaceCase{"ab", "ba", "aab", true, "aba"}, ReplaceCase{"ab", "bba", "aab", true, "abba"},
        ReplaceCase{"AB", "ba", "aab", false, "aba"}));

// The loop exactly as written down, searching the whole (upper-cased) text on
// every round; the reference the real implementation must agree with. It
// shares only the guard against endless loops (same limits, same fallback).
std::string SlowReplaceAll(const std::string& oldText, const std::string& newText, std::string text,
                           bool caseSensitive);

// Single left-to-right pass used as the fallback when the literal loop would not end. Matches are
// found in the upper-cased copy when case is ignored, but the output copies bytes from the
// original text; this works because UpperCase keeps byte positions. A match is skipped as a whole,
// so occurrences never overlap: for 'ab' -> 'ba' in 'aab', the pass copies 'a' and then replaces
// 'ab', giving 'aba'.
std::string SlowEachOnce(const std::string& oldText, const std::string& newText, const std::string& text,
                         bool caseSensitive)
{
    const std::string hay = caseSensitive ? text : UpperCase(text);
    const std::string key = caseSensitive ? oldText : UpperCase(oldText);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Near the end, compare reads fewer than key.size() bytes, which cannot equal the nonempty
        // key, so a partial tail is copied byte by byte.
        if (hay.compare(i, key.size(), key) == 0) {
            out += newText;
            i += key.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Caps both the number of rounds and the text's growth, each derived from the original length n.
// For 'ab' -> 'bba' in 'aab' (n = 3), the size cap is 2 * (3 + (3/2 + 1) * 3) + 4096 = 4114. The
// text grows by one byte each round and passes that cap before the round cap of 16 * 4 + 4096 =
// 4160.
bool OverLimits(std::size_t rounds, const std::string& current, const std::string& original,
                const std::string& oldText, const std::string& newText)
{
    const std::size_t n = original.size();
    return rounds > 16 * (n + 1) + 4096 ||
           current.size() > 2 * (n + (n / oldText.size() + 1) * newText.size()) + 4096;
}

// Draws a placeholder of 3 bytes when case counts and 1 byte when it does not. It redraws until
// the placeholder neither appears in the upper-cased text nor holds two bytes that are equal after
// upper-casing. Because no byte repeats, a placeholder cannot overlap itself, so the later pass
// finds each copy as exactly one occurrence.
std::string SlowPlaceholder(const std::string& text, bool caseSensitive)
{
    const std::string upperText = UpperCase(text);
    std::string placeholder;
    for (;;) {
        for (int i = 0; i < (caseSensitive ? 3 : 1); ++i)
            placeholder.push_back(static_cast<char>(1 + RandomInt(255)));
        // The check uses upper-cased forms even in case-sensitive mode, so the placeholder also
        // differs from case variants already in the text.
        if (upperText.find(UpperCase(placeholder)) != std::string::npos)
            continue;
        bool repeated = false;
        for (std::size_t i = 0; i < placeholder.size(); ++i)
            for (std::size_t j = i + 1; j < placeholder.size(); ++j)
                if (UpperCase(placeholder.substr(i, 1)) == UpperCase(placeholder.substr(j, 1)))
                    repeated = true;
        if (!repeated)
            return placeholder;
        // The draw loop appends bytes, so a rejected candidate must be cleared; otherwise the next
        // candidate would grow from the old one.
        placeholder.clear();
    }
}

// The literal rule: while the old text occurs, insert the new text before its first occurrence,
// then delete whatever occurrence now comes first. That deletion can hit an occurrence the
// insertion formed with the bytes before it. With 'ab' -> 'b', for example, 'aab' becomes 'abab'
// after the insertion, loses its first 'ab' to give 'ab', and then ends as 'b'.
std::string SlowReplaceAll(const std::string& oldText, const std::string& newText, std::string text,
                           bool caseSensitive)
{
    // An empty old text changes nothing, and this early return also keeps the division in
    // OverLimits away from zero.
    if (oldText.empty())
        return text;
    if (caseSensitive) {
        // Only in case-sensitive mode does equal old and new text mean no change; ignoring case,
        // the result must still take the new spelling.
        if (oldText == newText)
            return text;
        // When the new text contains the old one, the loop could never clear it. Instead, every
        // occurrence first becomes the placeholder P, and each P then becomes the new text: 'a' ->
        // 'aa' in 'cab' gives 'cPb' and then 'caab'.
        if (newText.find(oldText) != std::string::npos) {
            const std::string p = SlowPlaceholder(text, true);
            text = SlowReplaceAll(oldText, p, text, true);
            return SlowReplaceAll(p, newText, text, true);
        }
        const std::string original = text;
        // The limits are checked before each search, so a text that never settles falls back to
        // one pass over the original text, not over the partly rewritten one.
        for (std::size_t rounds = 1;; ++rounds) {
            if (OverLimits(rounds, text, original, oldText, newText))
                return SlowEachOnce(oldText, newText, original, true);
            const std::size_t p = text.find(oldText);
            if (p == std::string::npos)
                return text;
            text.insert(p, newText);
            const std::size_t q = text.find(oldText);
            if (q != std::string::npos)
                text.erase(q, oldText.size());
        }
    }
    // Positions found in the upper-cased copy are applied to the original text, and erase removes
    // oldText.size() bytes; both steps rely on UpperCase keeping the byte length.
    const std::string upperOld = UpperCase(oldText);
    // The containment test compares upper-cased forms, so equal texts and pairs like 'x' -> 'X'
    // also go through the placeholder and end in the new spelling.
    if (UpperCase(newText).find(upperOld) != std::string::npos) {
        const std::string p = SlowPlaceholder(text, false);
        text = SlowReplaceAll(oldText, p, text, false);
        return SlowReplaceAll(p, newText, text, false);
    }
    const std::string original = text;
    for (std::size_t rounds = 1;; ++rounds) {
        if (OverLimits(rounds, text, original, oldText, newText))
            return SlowEachOnce(oldText, newText, original, false);
        const std::size_t p = UpperCase(text).find(upperOld);
        if (p == std::string::npos)
            return text;
        text.insert(p, newText);
        const std::size_t q = UpperCase(text).find(upperOld);
        if (q != std::string::npos)
            text.erase(q, oldText.size());
    }
}

// Random texts over a small alphabet so that occurrences, overlaps and
// cascades are frequent; with umlauts, a letter whose upper case has another
// length (ß, ſ) and stray UTF-8 bytes, so that the case-insensitive search
// meets characters that an edit splits or joins.
std::string RandomPiece(std::mt19937& rng, int maxParts)
{
    static const std::vector<std::string> parts = {"a", "b", "A", "B", " ", "ab", "ä", "Ä", "ß", "ſ",
                                                   "\xC3", "\xA4", "\x84", "x"};
    // The part count can be 0, so empty old, new and source texts reach the comparison too.
    std::uniform_int_distribution<int> count(0, maxParts);
    std::uniform_int_distribution<std::size_t> pick(0, parts.size() - 1);
    std::string out;
    for (int n = count(rng); n > 0; --n)
        out += parts[pick(rng)];
    return out;
}

TEST(ReplaceAllDifferential, AgreesWithTheLiteralLoopOnRandomTexts)
{
    // The fixed seed makes the random cases the same on every run, so a reported round number can
    // be reproduced.
    std::mt19937 rng(20240601);
    int checked = 0;
    for (int round = 0; round < 6000; ++round) {
        const std::string oldText = RandomPiece(rng, 3);
        const std::string newText = RandomPiece(rng, 3);
        const std::string text = RandomPiece(rng, 24);
        const bool caseSensitive = round % 2 == 0;
        // Reseeding before each call lets both implementations start from the same random state,
        // so placeholder draws cannot make them differ.
        RandomSeed(static_cast<uint32_t>(round));
        const std::string expected = SlowReplaceAll(oldText, newText, text, caseSensitive);
        RandomSeed(static_cast<uint32_t>(round));
        const std::string actual = ReplaceAll(oldText, newText, text, caseSensitive);
        // ASSERT_EQ ends the test at the first mismatch, so checked reaches 6000 only when every
        // round agreed.
        ASSERT_EQ(actual, expected) << "round " << round << (caseSensitive ? " case-sensitive" : " ignoring case");
        ++checked;
    }
    EXPECT_EQ(checked, 6000);
}

TEST(ReplaceAllDifferential, AgreesOnLongTextsWithManyOccurrences)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const std::string oldText = RandomPiece(rng, 2);
        const std::string newText = RandomPiece(rng, 2);
        std::string text;
        // Appending oldText after each piece gives at least 20 occurrences whenever oldText is not
        // empty.
        for (int i = 0; i < 20; ++i)
            text += RandomPiece(rng, 20) + oldText;
        const bool caseSensitive = round % 2 == 1;
        RandomSeed(static_cast<uint32_t>(round));
        const std::string expected = SlowReplaceAll(oldText, newText, text, caseSensitive);
        RandomSeed(static_cast<uint32_t>(round));
        ASSERT_EQ(ReplaceAll(oldText, newText, text, caseSensitive), expected) << "round " << round;
    }
}

TEST(ReplaceAll, PlaceholderNeverLeaksIntoTheResult)
{
    // The placeholder is random; whatever it is, the result is the same.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        RandomSeed(seed);
        // The new text contains the old one, so this takes the placeholder path; the result must
        // be the same for all 50 seeds.
        EXPECT_EQ(ReplaceAll("NAME", "NAME : ", "1 NAME John\r\n2 NAME x", true), "1 NAME :  John\r\n2 NAME :  x");
        // Ignoring case, 'x' and 'X' are the same, so each of the three bytes is replaced once, by
        // 'X'.
        EXPECT_EQ(ReplaceAll("x", "X", "xXx", false), "XXX");
    }
}

// ---------------------------------------------------------------------------
// Fields and tokens

TEST(GetField, TableOfFields)
{
    struct Case {
        int field;
        const char* text;
        const char* expected;
    };
    // With no delimiter, field 1 is empty, while fields 2 and 7 are the whole text. Asking past
    // the last field gives the last one ('a;b;c' field 4 is 'c'), and a trailing delimiter makes
    // the last field empty ('a;b;' field 3).
    const Case cases[] = {
        {1, "abc", ""},    {2, "abc", "abc"},  {7, "abc", "abc"},  {3, "a;b", "b"},    {2, "a;;c", ""},
        {3, "a;b;", ""},   {1, ";x", ""},      {1, "a;b;c", "a"},  {2, "a;b;c", "b"},  {3, "a;b;c", "c"},
        {4, "a;b;c", "c"}, {7, "1;2;3;4;5;6;7;8", "7"},            {6, "1;2;3;4;5;6;7", "6"},
        {5, "1;2;3;4;5", "5"},                 {4, "1;2;3;4;", "4"}, {1, "", ""},     {2, "", ""},
    };
    using Getter = std::string (*)(std::string_view, char);
    // The array is indexed by field - 1, so the table's field numbers must stay between 1 and 7.
    const Getter getters[] = {GetField1, GetField2, GetField3, GetField4, GetField5, GetField6, GetField7};
    for (const Case& c : cases)
        EXPECT_EQ(getters[c.field - 1](c.text, ';'), c.expected) << "field " << c.field << " of '" << c.text << "'";
}

TEST(NextToken, RemovesTokenAndDelimiter)
{
    struct Case {
        const char* text;
        const char* token;
        const char* rest;
    };
    const Case cases[] = {{"abc", "abc", ""}, {"a;", "a", ""}, {";b", "", "b"}, {"a;b;c", "a", "b;c"}, {"", "", ""}};
    for (const Case& c : cases) {
        std::string text = c.text;
        // With true, the token and its delimiter are cut from the front; without a delimiter, the
        // whole text is the token and nothing is left.
        EXPECT_EQ(NextToken(';', text, true), c.token) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
        std::string kept = c.text;
        // With false, the same token comes back and the text stays as it was.
        EXPECT_EQ(NextToken(';', kept, false), c.token);
        EXPECT_EQ(kept, c.text);
    }
}

TEST(NextTokenAt, WalksTheTextWithoutChangingIt)
{
    const std::string text = "a\tb";
    // Positions count from 1, and after each token pos points just past the delimiter, at the next
    // token's first byte.
    int32_t pos = 1;
    EXPECT_EQ(NextTokenAt('\t', text, pos), "a");
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(NextTokenAt('\t', text, pos), "b");
    // The last token has no delimiter, yet pos still moves as if one followed: 3 + 1 byte + 1 = 5,
    // past the end of the 3-byte text.
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(NextTokenAt('\t', text, pos), "");
    // Past the end, each call returns an empty token and advances pos by one.
    EXPECT_EQ(pos, 6);

    // Empty tokens between delimiters and a trailing delimiter.
    pos = 1;
    EXPECT_EQ(NextTokenAt(';', "x;;y;", pos), "x");
    // Two adjacent delimiters yield an empty token.
    EXPECT_EQ(NextTokenAt(';', "x;;y;", pos), "");
    EXPECT_EQ(NextTokenAt(';', "x;;y;", pos), "y");
    // The trailing delimiter is consumed together with 'y', leaving pos one past the 5-byte text.
    EXPECT_EQ(pos, 6);
}

TEST(CountTokens, CountsAndConsumes)
{
    struct Case {
        const char* text;
        int32_t count;
    };
    // A trailing delimiter adds no token ('a;b;' counts 2), while a leading one counts an empty
    // token (';a' counts 2); in every row the text is consumed to empty.
    const Case cases[] = {{"a;b", 2}, {"a;b;", 2}, {";", 1}, {"a;;b", 3}, {";;", 2}, {";a", 2}};
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(CountTokens(';', text), c.count) << c.text;
        EXPECT_EQ(text, "") << c.text;
    }
    // Without any delimiter the count is 0 and the text is left untouched.
    std::string noDelimiter = "abc";
    EXPECT_EQ(CountTokens(';', noDelimiter), 0);
    EXPECT_EQ(noDelimiter, "abc");
}

TEST(CountTokens, MatchesRepeatedNextToken)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pick(0, 2);
    for (int round = 0; round < 500; ++round) {
        std::string text;
        for (int i = rng() % 12; i > 0; --i)
            text.push_back("a;b"[pick(rng)]);
        // Texts without a delimiter are skipped: there CountTokens gives 0, while the NextToken
        // loop below would take one call.
        if (text.find(';') == std::string::npos)
            continue;
        std::string copy = text;
        int32_t calls = 0;
        while (!copy.empty()) {
            NextToken(';', copy, true);
            ++calls;
        }
        EXPECT_EQ(CountTokens(';', text), calls);
    }
}

TEST(TextBetweenChars, PullsOutBracketedPieces)
{
    std::string text = "x[a]y[a]z";
    // '[a]' comes back once, yet with removal on both copies of it vanish from the text.
    EXPECT_EQ(TextBetweenChars('[', ']', text, true), "[a]");
    EXPECT_EQ(text, "xyz");

    text = "a]b[c]";
    // A closing byte before any opening one is overwritten with \xFF even though removal is off,
    // and the search then finds '[c]'.
    EXPECT_EQ(TextBetweenChars('[', ']', text, false), "[c]");
    // The escape and 'b' are separate literals because 'b' is a hex digit and would otherwise join
    // the escape.
    EXPECT_EQ(text, "a\xFF" "b[c]");

    text = "(a(b)c)";
    // There is no nesting: the piece ends at the first closing byte after the first opening one.
    EXPECT_EQ(TextBetweenChars('(', ')', text, false), "(a(b)");

    text = "|a|";
    // When the opening and closing bytes are the same, nothing is found and the text is unchanged.
    EXPECT_EQ(TextBetweenChars('|', '|', text, true), "");
    EXPECT_EQ(text, "|a|");

    text = "no brackets";
    EXPECT_EQ(TextBetweenChars('[', ']', text, true), "");
    EXPECT_EQ(text, "no brackets");

    text = "open [ only";
    EXPECT_EQ(TextBetweenChars('[', ']', text, true), "");
}

TEST(TextBetweenChars, TemplateLoopEnds)
{
    // Stray closing brackets surround the pieces; '[ [Tod]' shows that a second opening bracket
    // inside a piece stays as text.
    std::string text = "]] <[Name]> ] [Geburt] [ [Tod]] ]";
    std::vector<std::string> found;
    for (;;) {
        const std::string piece = TextBetweenChars('[', ']', text, true);
        if (piece.empty())
            break;
        found.push_back(piece);
        // This bound makes a loop that never gets an empty result fail instead of hanging.
        ASSERT_LT(found.size(), 10u);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"[Name]", "[Geburt]", "[ [Tod]"}));

    // A closing byte that is the mark itself must not hang the loop.
    text = "a\xFF[b";
    EXPECT_EQ(TextBetweenChars('[', '\xFF', text, true), "");
}

TEST(Padding, FillsUpToWidthNeverCuts)
{
    // Padding only adds: a text already at or beyond the width, or a width of zero or less, comes
    // back as it is.
    EXPECT_EQ(PadLeft("7", '0', 3), "007");
    EXPECT_EQ(PadLeft("1234", '0', 3), "1234");
    EXPECT_EQ(PadLeft("", '0', 2), "00");
    EXPECT_EQ(PadRight("ab", ' ', 4), "ab  ");
    EXPECT_EQ(PadRight("ab", ' ', 0), "ab");
    EXPECT_EQ(PadRight("ab", ' ', -3), "ab");
    EXPECT_EQ(PadLeft("ab", ' ', -3), "ab");
}

TEST(Blanks, ExactCount)
{
    EXPECT_EQ(Blanks(0), "");
    EXPECT_EQ(Blanks(-5), "");
    EXPECT_EQ(Blanks(3), "   ");
    // Widths on both sides of 1024 and far above it must each give exactly n blanks.
    for (const int32_t n : {1023, 1024, 1025, 5000}) {
        const std::string b = Blanks(n);
        EXPECT_EQ(b.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(b.find_first_not_of(' '), std::string::npos);
    }
}

TEST(FillTextTemplate, OnePassLeftToRight)
{
    struct Case {
        const char* templ;
        std::vector<std::string_view> arguments;
        const char* filled;
    };
    // Each %s or %d takes the next argument in one left-to-right pass, and missing arguments
    // become empty. %% gives one %, and a % followed by any other byte, or at the end, stays as it
    // is.
    const Case cases[] = {
        {"%s hat in %s Tagen Geburtstag.", {"Anna", "5"}, "Anna hat in 5 Tagen Geburtstag."},
        // A filled-in "%s" is not filled again, nor does it take the next argument.
        {"%s hat in %s Tagen Geburtstag.", {"50%s", "3"}, "50%s hat in 3 Tagen Geburtstag."},
        {"%s und %%s", {"a", "b"}, "a und %s"},
        {"%s, %s, %s", {"a"}, "a, , "},
        {"100% %d %", {"x"}, "100% x %"},
        {"Von %s Ahnen: %d von %d", {"2^20 - 2", "7", "9"}, "Von 2^20 - 2 Ahnen: 7 von 9"},
        {"%", {}, "%"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillTextTemplate(c.templ, c.arguments), c.filled) << c.templ;
}

} // namespace
} // namespace tavlo
