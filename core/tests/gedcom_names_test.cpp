/*
 * Tests the GEDCOM name and tag helpers. SplitGedcomName fills an empty surname or given name from
 * the slash-marked name line. DigitsToWords spells the digits in a tag. FillGedcomTagList appends
 * the fixed tag table. GedcomLinesToText turns level-numbered lines into captioned, tab-indented
 * text. The LinesToText fixture installs a text lookup that serves captions from a map and resets
 * it in TearDown, so the lookup never outlives the test.
 */
#include "core/gedcom_names.h"
#include "core/messages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tavlo {
namespace {

TEST(SplitGedcomName, CompletesMissingParts)
{
    // Each case gives the known surname and given names, the raw name, and the parts expected
    // after splitting. "NN" and empty results both occur, so the table fixes each fallback
    // exactly: "/Smith/" yields the given name "NN", but an empty name yields an empty given name
    // and the surname "NN".
    struct Case {
        const char* surname;
        const char* given;
        const char* name;
        const char* expectedSurname;
        const char* expectedGiven;
    };
    const Case cases[] = {
        {"", "", "John /Smith/", "Smith", "John"},
        {"", "", "/Smith/ John", "Smith", "John"},
        {"", "", "/Smith/", "Smith", "NN"},
        {"", "", "", "NN", ""},
        {"", "", "John //", "", "John"},
        {"", "", "John // Smith", "John // Smith", "John"},
        {"", "", "John /Smith/ Jr.", "Smith", "John"},
        {"", "", "John /Smith", "John /Smith", "John"},
        {"", "", "/Smith", "/Smith", "Smith"},
        // Without any "/" the whole name is the surname and there are no given names.
        {"", "", "John Smith", "John Smith", "NN"},
        // Known parts are kept, only trimmed.
        {" Miller ", "", "John /Smith/", "Miller", "John"},
        {"", "\tJack ", "John /Smith/", "Smith", "Jack"},
        {"Miller", "Jack", "", "Miller", "Jack"},
        {"", "Jack", "", "NN", "Jack"},
        {"", "", "  Anna Maria  /Müller/  ", "Müller", "Anna Maria"},
    };
    for (const Case& c : cases) {
        // The raw name labels each failure, so a mismatch shows which row broke.
        SCOPED_TRACE(c.name);
        std::string surname, given, name;
        // Only the surname and given name are checked in the loop; the third output, the trimmed
        // name, is checked after it.
        SplitGedcomName(c.surname, c.given, c.name, surname, given, name);
        EXPECT_EQ(surname, c.expectedSurname);
        EXPECT_EQ(given, c.expectedGiven);
    }
    std::string surname, given, name;
    // The returned name loses its surrounding blanks, including the trailing carriage return.
    SplitGedcomName("", "", "  John /Smith/ \r", surname, given, name);
    EXPECT_EQ(name, "John /Smith/");
}

TEST(SplitGedcomName, LongGivenNamesBehindTheSurnameAreCutWhole)
{
    // 200 umlauts are 400 bytes; the cut at 255 bytes must not split one.
    std::string given;
    for (int i = 0; i < 200; ++i)
        given += "ä";
    std::string surname, givenOut, name;
    SplitGedcomName("", "", "/Smith/ " + given, surname, givenOut, name);
    // The result is 254 bytes, not 255, because byte 255 would be the first half of an umlaut.
    // Each umlaut takes two bytes in UTF-8, so the cut falls back to 127 whole characters.
    EXPECT_EQ(givenOut.size(), 254u);
    EXPECT_EQ(givenOut, given.substr(0, 254));
}

TEST(DigitsToWords, SpellsEveryDigit)
{
    // Each digit becomes its English word framed by underscores and letters pass through
    // unchanged. The spelled form is the caption key, as "ADR_One_" in the caption test shows.
    EXPECT_EQ(DigitsToWords("ADR1"), "ADR_One_");
    EXPECT_EQ(DigitsToWords("ADR2"), "ADR_Two_");
    EXPECT_EQ(DigitsToWords("NAME"), "NAME");
    EXPECT_EQ(DigitsToWords("0123456789"),
              "_Zero__One__Two__Three__Four__Five__Six__Seven__Eight__Nine_");
}

TEST(FillGedcomTagList, AppendsTheTableInOrder)
{
    std::vector<std::string> tags = {"keep"};
    FillGedcomTagList(tags);
    // The call appends after the entries already present instead of replacing them, so the vector
    // grows by exactly the table size.
    ASSERT_EQ(tags.size(), 1u + kGedcomTagCount);
    EXPECT_EQ(tags[0], "keep");
    EXPECT_EQ(tags[1], "EMAIL");
    EXPECT_EQ(tags[2], "ABBR");
    EXPECT_EQ(tags[3], "ADDR");
    EXPECT_EQ(tags[4], "ADR1");
    EXPECT_EQ(tags[5], "ADR2");
    EXPECT_EQ(tags[6], "ADOP");
    // Vector index 125 is table position 124, because index 0 holds "keep".
    EXPECT_EQ(tags[125], "WILL");
    EXPECT_EQ(tags[126], "AFN");
    EXPECT_EQ(tags.back(), "WWW");

    // Every tag that contains another one comes before it, so the longer tag
    // gets its caption first.
    const std::vector<std::string> table(tags.begin() + 1, tags.end());
    // Pairwise check over the table: a later tag must never contain an earlier one as a substring.
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            EXPECT_EQ(table[j].find(table[i]), std::string::npos)
                << table[j] << " contains the earlier " << table[i];
}

class LinesToText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lookup gets the section, key and default. Returning the default for an unknown key
        // acts like a missing language-file entry, so an uncaptioned tag keeps its own text.
        SetTextLookup([this](const std::string& section, const std::string& key, const std::string& def) {
            EXPECT_EQ(section, "FieldsToReadForPersonNames");
            const auto it = captions.find(key);
            return it == captions.end() ? def : it->second;
        });
    }
    // Clearing the hook stops the lambda, which captures this, from being called after the fixture
    // is gone.
    void TearDown() override { SetTextLookup(nullptr); }

    // Captions for the current test, keyed by the digit-spelled tag.
    std::map<std::string, std::string> captions;
};

TEST_F(LinesToText, CaptionsAndIndents)
{
    captions = {{"NAME", "Name"}, {"SURN", "Nachname"}, {"BIRT", "Geburt"}, {"DATE", "Datum"}};
    std::vector<std::string> tags;
    std::vector<std::string> lines = {"1 NAME John /Smith/", "2 SURN Smith", "1 BIRT", "2 DATE 1 JAN 1900"};
    // Each line becomes the caption, " : ", and the value with its leading space, which makes the
    // double space. A tab is added per level above 1, and each line ends in CRLF.
    const std::string text = GedcomLinesToText(tags, lines);
    EXPECT_EQ(text, "Name :  John /Smith/\r\n"
                    "\tNachname :  Smith\r\n"
                    "Geburt : \r\n"
                    "\tDatum :  1 JAN 1900\r\n");
    // The call fills tags with the tag table, so it ends with kGedcomTagCount entries.
    EXPECT_EQ(tags.size(), static_cast<std::size_t>(kGedcomTagCount));
    // The input lines are rewritten in place: the level number is replaced by its tabs.
    EXPECT_EQ(lines[1], "\tSURN Smith");
}

TEST_F(LinesToText, LevelsKeysAndUncaptionedTags)
{
    captions = {{"ADR_One_", "Adresse 1"}, {"FAMC", "Elternfamilie"}, {"FAM", "Familie"}};
    std::vector<std::string> tags;
    // Covers level 0, level 3, a line without a level, an empty line and a level number too large
    // for an integer.
    std::vector<std::string> lines = {"0 @I1@ INDI", "1 FAMC @F1@", "3 ADR1 Hauptstr. 1", "no level", "",
                                      "99999999999999999999 NOTE x"};
    const std::string text = GedcomLinesToText(tags, lines);
    // Without a caption in the language file the tag itself is the caption.
    EXPECT_NE(text.find("@I1@ INDI : \r\n"), std::string::npos) << text;
    // FAMC must get its own caption, not the one for FAM; this is why longer tags come first in
    // the table.
    EXPECT_NE(text.find("Elternfamilie :  @F1@\r\n"), std::string::npos) << text;
    // Level 3 gives two tabs, and ADR1 is looked up as "ADR_One_".
    EXPECT_NE(text.find("\t\tAdresse 1 :  Hauptstr. 1\r\n"), std::string::npos) << text;
    // Lines without a level number, and empty lines, are copied unchanged.
    EXPECT_NE(text.find("\r\nno level\r\n\r\n"), std::string::npos) << text;
    // A damaged level number is indented, but only so far.
    EXPECT_EQ(lines[5], std::string(99, '\t') + "NOTE x");
}

} // namespace
} // namespace tavlo
