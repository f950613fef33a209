#include "core/convert_error.h"
#include "services/reply_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlo;

namespace {

std::vector<std::string> Texts(const std::vector<std::string_view>& pieces)
{
    return std::vector<std::string>(pieces.begin(), pieces.end());
}

enum class ERule { List, Skipping, Record, Cut };

struct TSplitCase {
    ERule rule;
    std::string reply;
    char separator;
    std::vector<std::string> pieces;
};

} // namespace

TEST(ReplyRules, SplitRulesTable)
{
    const std::vector<TSplitCase> cases = {
        // Two separators in a row end a list, but not the skipping rule.
        {ERule::List, "12\t\t34", '\t', {"12"}},
        {ERule::Skipping, "12\t\t34", '\t', {"12", "34"}},
        // The last piece counts, also when it is one character.
        {ERule::Skipping, "12\t7", '\t', {"12", "7"}},
        {ERule::List, "12\t7", '\t', {"12", "7"}},
        // A final separator adds nothing.
        {ERule::List, "a\tb\t", '\t', {"a", "b"}},
        {ERule::Skipping, "\ta\t\tb\t", '\t', {"a", "b"}},
        {ERule::List, "\ta", '\t', {}},
        {ERule::List, "", '\t', {}},
        {ERule::Skipping, "", '\t', {}},
        // Every field keeps its number: an empty third field still lets the
        // fourth and later ones through.
        {ERule::Record, "Meier\tHans\t\tHamburg\t\t\tev.", '\t', {"Meier", "Hans", "", "Hamburg", "", "", "ev."}},
        {ERule::Record, "\a1850\a\a2", '\a', {"", "1850", "", "2"}},
        {ERule::Record, "a\t\t", '\t', {"a"}},
        {ERule::Record, "", '\t', {}},
        // The cut of the readers that keep old field values: the empty piece
        // that ends the reply counts, so a final empty field is stored.
        {ERule::Cut, "a\t\t", '\t', {"a", ""}},
        {ERule::Cut, "a\t", '\t', {"a", ""}},
        {ERule::Cut, "a\tb", '\t', {"a", "b", ""}},
        {ERule::Cut, "a\t\t\tb\t", '\t', {"a", "", "", "b", ""}},
        {ERule::Cut, "", '\t', {""}},
    };
    for (const TSplitCase& c : cases) {
        std::vector<std::string_view> pieces;
        switch (c.rule) {
        case ERule::List:
            pieces = SplitByListRule(c.reply, c.separator);
            break;
        case ERule::Skipping:
            pieces = SplitBySkippingRule(c.reply, c.separator);
            break;
        case ERule::Record:
            pieces = SplitByRecordRule(c.reply, c.separator);
            break;
        case ERule::Cut:
            pieces = CutByRecordRule(c.reply, c.separator);
            break;
        }
        EXPECT_EQ(Texts(pieces), c.pieces) << "rule " << static_cast<int>(c.rule) << " reply \"" << c.reply << "\"";
    }
}

TEST(ReplyRules, ListRuleAddsToWhatTheListHolds)
{
    TStringObjectList list;
    list.AddObject("vorher", 5);
    AddByListRule("Meier\tMüller\t\tSchulz", list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"vorher", "Meier", "Müller"}));
    EXPECT_EQ(list.Objects(0), 5);
    EXPECT_EQ(list.Objects(2), 0);
}

TEST(ReplyRules, NumbersOfRepliesAreDecimalOnly)
{
    EXPECT_EQ(ReplyToInt("12"), 12);
    EXPECT_EQ(ReplyToInt("-1"), -1);
    EXPECT_EQ(ReplyToInt("+7"), 7);
    EXPECT_EQ(ReplyToInt("2147483647"), 2147483647);
    for (const char* bad : {"", "x", "12a", " 12", "1.5", "2147483648", "+", "-"})
        EXPECT_THROW(ReplyToInt(bad), EConvertError) << bad;
    try {
        ReplyToInt("x");
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x' ist kein gültiger Integerwert");
    }
}

TEST(ReplyRules, HeaderTextsGetCrLfAndAtMostOneEmptyLine)
{
    // CR LF line ends and a run of five LF: two line breaks in place of the run.
    EXPECT_EQ(NormaliseHeaderText("Zeile 1\r\nZeile 2\n\n\n\n\nZeile 3\n"), "Zeile 1\r\nZeile 2\r\n\r\nZeile 3");
    EXPECT_EQ(NormaliseHeaderText("a\n\nb\n\n\nc"), "a\r\n\r\nb\r\n\r\nc");
    EXPECT_EQ(NormaliseHeaderText("  \r\n x \n"), "x");
    EXPECT_EQ(NormaliseHeaderText(""), "");
}

TEST(ReplyRules, TabsBecomeEightBlanksAndSexCodesTheirLetters)
{
    EXPECT_EQ(TabsToBlanks("a\tb\t"), "a        b        ");
    EXPECT_EQ(TabsToBlanks("ohne"), "ohne");
    const std::vector<std::pair<int32_t, std::string>> sexes = {{0, "U"}, {1, "M"}, {2, "F"},
                                                                {3, "X"}, {4, "U"}, {-1, "U"}};
    for (const auto& [code, text] : sexes)
        EXPECT_EQ(SexText(code), text) << code;
}
