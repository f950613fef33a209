/*
 * Tests the editors of a record's chain of GEDCOM lines. The replace calls blank old lines in
 * place and append new ones. Long values are cut into 80-byte pieces continued in CONC lines, and
 * empty text lines become CONT lines without a value. RawChain and the Editor helper read a
 * record's chain back with its blanked lines, so a test sees what stays linked as well as what
 * shows. Later tests pin BlankFieldGroup's return value, ReadContinuation's joining, IsEmptyField,
 * the change stamp under FixedClock, and AppendValueLines, whose cuts keep every UTF-8 character
 * whole.
 */
#include "store/line_editing.h"
#include "store/line_chain.h"
#include "store/tests/fixed_clock.h"
#include "store/tests/store_fixture.h"

#include "core/date_time.h"
#include "core/utf8.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Lines = std::vector<std::string>;


// Raw (level, tag, value) of the record's chain, blanked lines included as "-".
Lines RawChain(const TSpace& s, int32_t blockNo)
{
    // Walks the record's chain through RecordLines, which yields blanked lines too, unlike
    // RecordText; a line with both name and value empty prints as "-".
    Lines out;
    for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, blockNo)) {
        const TFieldRef& f = s.FieldIndex[static_cast<std::size_t>(i)];
        if (f.FieldName.empty() && f.DataStr.empty())
            out.push_back("-");
        else
            out.push_back(std::to_string(f.Level) + " " + f.FieldName.str() + (f.DataStr.empty() ? "" : " ") +
                          f.DataStr.str());
    }
    return out;
}

// Bundles a space built from GEDCOM text with the work line the editors take by reference; record
// n is BlockIndex[n], so with no HEAD the person is record 0.
struct Editor {
    TSpace s;
    TFieldRef work = EmptyFieldRef();
    explicit Editor(const std::string& text) : s(BuildSpace(text)) {}
    TBlockRef& rec(int n) { return s.BlockIndex[static_cast<std::size_t>(n)]; }
    void replaceText(int n, std::string_view tag, std::string_view text)
    {
        ReplaceFieldText(s.BlockIndex, s.FieldIndex, s.BlockIDX, rec(n), work, tag, text);
    }
    void addText(int n, std::string_view tag, std::string_view text)
    {
        AddFieldText(s.BlockIndex, s.FieldIndex, s.BlockIDX, rec(n), work, tag, text);
    }
    // The value of the record's first live line with the tag, joined.
    std::string joined(int n, std::string_view tag)
    {
        for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, n))
            if (s.FieldIndex[static_cast<std::size_t>(i)].FieldName == tag)
                return ReadContinuation(s.FieldIndex[static_cast<std::size_t>(i)], s.FieldIndex);
        return "<none>";
    }
};

// Line indexes follow the text: NAME 0, SURN 1, first NOTE 2, its CONT 3, SEX 4, second NOTE 5,
// its CONC 6; tests below index FieldIndex by these.
const char* const kPerson = "0 @I1@ INDI\n"
                            "1 NAME Hans /Meier/\n"
                            "2 SURN Meier\n"
                            "1 NOTE first\n"
                            "2 CONT more\n"
                            "1 SEX M\n"
                            "1 NOTE second\n"
                            "2 CONC tail\n";

} // namespace

// 200 bytes split as 80 + 80 + 40: the first piece sits on the level-1 NOTE line, the rest on
// level-2 CONC lines, and joining gives the text back.
TEST(ReplaceFieldText, LongTextIsCutInEightyBytePiecesContinuedInConc)
{
    Editor e("0 @I1@ INDI\n1 SEX M\n");
    const std::string text(200, 'x');
    e.replaceText(0, "NOTE", text);
    EXPECT_EQ(RawChain(e.s, 0), (Lines{"1 SEX M", "1 NOTE " + std::string(80, 'x'), "2 CONC " + std::string(80, 'x'),
                                       "2 CONC " + std::string(40, 'x')}));
    EXPECT_EQ(e.joined(0, "NOTE"), text);
    // The work line holds the last line written.
    EXPECT_EQ(e.work.FieldName.view(), "CONC");
    // NextID 0 on the work line shows that the last written line ends the chain.
    EXPECT_EQ(e.work.DataStr.size(), 40u);
    EXPECT_EQ(e.work.NextID, 0);
}

TEST(ReplaceFieldText, EmptyLinesBecomeContLinesWithoutValue)
{
    Editor e("0 @I1@ INDI\n1 SEX M\n");
    // Three CRLF breaks give three CONT lines; the two empty lines between them carry no value,
    // and the last CONT holds "def".
    e.replaceText(0, "NOTE", "abc\r\n\r\n\r\ndef");
    EXPECT_EQ(RawChain(e.s, 0), (Lines{"1 SEX M", "1 NOTE abc", "2 CONT", "2 CONT", "2 CONT def"}));
}

TEST(ReplaceFieldText, CutsMoveBeforeRunsOfBlanksAndJoinBackUnchanged)
{
    struct Case {
        std::string text;
        Lines pieces; // values of the written lines in order
    };
    const std::string w79(79, 'w');
    const std::string w78(78, 'w');
    // In the first case the byte at index 79 is a blank, so the NOTE line keeps the 79 w and the
    // CONC line starts with the two blanks; in the second, index 79 starts a run of three blanks
    // after "a".
    const Case cases[] = {
        // Byte 80 is a blank: the line ends before the run, the CONC line starts with it.
        {w79 + "  tail", {w79, "  tail"}},
        {w78 + "a   b", {w78 + "a", "   b"}},
        // Byte 80 is not a blank: a plain 80-byte cut.
        {std::string(85, 'q'), {std::string(80, 'q'), "qqqqq"}},
        // Blanks before a line break stay, in a CONC line of their own.
        {"abc   \ndef", {"abc", "   ", "def"}},
        // A run of blanks reaching back to the start: plain cut.
        {std::string("x").append(100, ' ') + "y", {"x", std::string(80, ' '), std::string(20, ' ') + "y"}},
    };
    // In the last case the first cut moves before the blanks and leaves "x"; the next piece starts
    // inside the run, so it is a plain 80-byte cut: 1 + 80 + 21 = 102 bytes.
    for (const Case& c : cases) {
        Editor e("0 @I1@ INDI\n1 SEX M\n");
        e.replaceText(0, "NOTE", c.text);
        Lines values;
        for (int32_t i : RecordLines(e.s.BlockIndex, e.s.FieldIndex, 0))
            if (e.s.FieldIndex[static_cast<std::size_t>(i)].FieldName != "SEX")
                values.push_back(e.s.FieldIndex[static_cast<std::size_t>(i)].DataStr.str());
        EXPECT_EQ(values, c.pieces) << c.text;
        EXPECT_EQ(e.joined(0, "NOTE"), c.text);
    }
}

TEST(ReplaceFieldText, MultiByteCharacterMaySplitBetweenLineAndConc)
{
    Editor e("0 @I1@ INDI\n1 SEX M\n");
    // 79 ASCII bytes put the two-byte character at bytes 80 and 81, so its first byte ends the
    // NOTE line.
    const std::string text = std::string(79, 'a') + "\xC3\xBC" + "b"; // ü across byte 80
    e.replaceText(0, "NOTE", text);
    EXPECT_EQ(e.joined(0, "NOTE"), text);
    const Lines raw = RawChain(e.s, 0);
    ASSERT_EQ(raw.size(), 3u);
    // The NOTE line holds exactly 80 value bytes: this cut is by bytes, not characters, yet
    // joining still restores the text.
    EXPECT_EQ(raw[1].size(), std::string("1 NOTE ").size() + 80);
}

TEST(ReplaceFieldText, BlanksEveryGroupOfTheTagAndAppendsOne)
{
    Editor e(kPerson);
    const std::size_t before = e.s.FieldIndex.size();
    e.replaceText(0, "NOTE", "new");
    // Both NOTE groups, the one with CONT and the one with CONC, vanish from the visible text, and
    // a single new NOTE line goes at the chain's end.
    EXPECT_EQ(RecordText(e.s, 0), (Lines{"1 NAME Hans /Meier/", "2 SURN Meier", "1 SEX M", "1 NOTE new"}));
    // Nothing is removed or moved: old lines are blanked in place.
    EXPECT_EQ(e.s.FieldIndex.size(), before + 1);
    EXPECT_TRUE(e.s.FieldIndex[2].FieldName.empty() && e.s.FieldIndex[2].DataStr.empty());
    EXPECT_TRUE(e.s.FieldIndex[3].FieldName.empty());
    // The blanked sub-lines dropped out of the chain, the blanked group lines stay.
    // The last group ended the chain, so its blanked CONC line stays as its end.
    EXPECT_EQ(RawChain(e.s, 0), (Lines{"1 NAME Hans /Meier/", "2 SURN Meier", "-", "1 SEX M", "-", "-", "1 NOTE new"}));
    // The blanked NOTE at index 2 now links straight to SEX at index 4, skipping its blanked CONT
    // line.
    EXPECT_EQ(e.s.FieldIndex[2].NextID, 4);
}

TEST(ReplaceFieldText, MissingTagIsAppendedAndOnlyLineIsBlankedInPlace)
{
    Editor e("0 @I1@ INDI\n1 SEX M\n");
    e.replaceText(0, "OCCU", "Bäcker");
    // No OCCU line existed, so the new one is appended after SEX.
    EXPECT_EQ(RawChain(e.s, 0), (Lines{"1 SEX M", "1 OCCU Bäcker"}));

    Editor only("0 @I1@ INDI\n1 NOTE old\n");
    // A text of blanks and a tab still writes a NOTE line, but one without a value.
    only.replaceText(0, "NOTE", "  \t ");
    // The record's first line keeps its index even when blanked, so BlockIndex needs no update.
    EXPECT_EQ(only.s.BlockIndex[0].FieldID, 0); // the first line stays first, blanked
    EXPECT_EQ(RawChain(only.s, 0), (Lines{"-", "1 NOTE"}));
}

TEST(ReplaceFieldText, RecordWithoutLinesGetsTheNewLinesAsItsChain)
{
    Editor e("0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n");
    e.replaceText(1, "NOTE", "x");
    EXPECT_EQ(e.s.BlockIndex[1].FieldID, 1);
    EXPECT_EQ(e.s.FieldIndex[1].BlockID, 2);
    EXPECT_EQ(RecordText(e.s, 1), (Lines{"1 NOTE x"}));
    // Appending to the line-less record leaves the header's chain unchanged.
    EXPECT_EQ(RecordText(e.s, 0), (Lines{"1 CHAR UTF-8"}));
}

TEST(ReplaceFieldText, NeverEditsAnotherRecordsLines)
{
    // Damaged data: the person's chain runs into a line of the header.
    Editor e("0 HEAD\n1 NOTE head\n1 DATE x\n0 @I1@ INDI\n1 NOTE mine\n");
    e.s.FieldIndex[2].NextID = 1;
    e.replaceText(1, "DATE", "y");
    e.replaceText(1, "NOTE", "z");
    // The header's DATE x and NOTE head stay as they were, while the person gets its own DATE and
    // NOTE and loses "mine".
    EXPECT_EQ(RecordText(e.s, 0), (Lines{"1 NOTE head", "1 DATE x"}));
    EXPECT_EQ(RecordText(e.s, 1), (Lines{"1 DATE y", "1 NOTE z"}));

    // A record whose first line is another record's: it gets a chain of its own.
    Editor f("0 HEAD\n1 NOTE head\n0 @I1@ INDI\n");
    // The person's first-line index now names the header's NOTE line.
    f.s.BlockIndex[1].FieldID = 0;
    f.replaceText(1, "NOTE", "z");
    EXPECT_EQ(RecordText(f.s, 0), (Lines{"1 NOTE head"}));
    EXPECT_EQ(f.s.BlockIndex[1].FieldID, 1);
    EXPECT_EQ(RecordText(f.s, 1), (Lines{"1 NOTE z"}));
}

TEST(AddFieldText, AddsOnlyWhatIsNotThereAndCutsHard)
{
    Editor e("0 @I1@ INDI\n1 FAMS @F1@\n");
    const std::size_t before = e.s.FieldIndex.size();
    // The value with blanks around it matches the existing FAMS @F1@, and an empty value writes
    // nothing, so neither call adds a line.
    e.addText(0, "FAMS", " @F1@ ");
    e.addText(0, "FAMS", "");
    EXPECT_EQ(e.s.FieldIndex.size(), before);
    e.addText(0, "FAMC", "@F1@");
    // FAMC with the same pointer is a different tag and gets added; FAMS @F2@ is a new value.
    e.addText(0, "FAMS", "@F2@");
    EXPECT_EQ(RawChain(e.s, 0), (Lines{"1 FAMS @F1@", "1 FAMC @F1@", "1 FAMS @F2@"}));

    // No cut is moved before blanks: every piece is the next 80 bytes.
    const std::string text = std::string(79, 'w') + "  tail";
    // With the hard cut the first piece is 79 w and one blank, exactly 80 bytes, and the second is
    // " tail".
    e.addText(0, "NOTE", text);
    // The NOTE line and one CONC line were appended last, so the NOTE is second from the end.
    const TFieldRef& note = e.s.FieldIndex[e.s.FieldIndex.size() - 2];
    EXPECT_EQ(note.DataStr.str(), std::string(79, 'w') + " ");
    EXPECT_EQ(e.joined(0, "NOTE"), text);
}

TEST(ReplaceFieldGroup, WritesLevelOneLineAndLevelTwoItemsLongOnesGoOnInConcLines)
{
    Editor e(kPerson);
    const std::string longName = std::string(79, 'n') + "\xC3\xBC" + "zz"; // ü at bytes 80/81
    // The first item is the level-1 line and the rest go at level 2; the NAME value keeps its
    // blanks and the empty GIVN still writes a bare tag line.
    const TAnything items[] = {{"NAME", " Jan /Smit/ "}, {"SURN", longName}, {"GIVN", ""}};
    ReplaceFieldGroup(e.s.BlockIndex, e.s.FieldIndex, e.s.BlockIDX, e.rec(0), e.work, items);
    // The old NAME group with SURN is blanked and the new group goes last; the 79-byte SURN piece
    // ends before the two-byte character, which opens a level-3 CONC line.
    EXPECT_EQ(RecordText(e.s, 0), (Lines{"1 NOTE first", "2 CONT more", "1 SEX M", "1 NOTE second", "2 CONC tail",
                                         "1 NAME  Jan /Smit/ ", "2 SURN " + std::string(79, 'n'),
                                         "3 CONC \xC3\xBCzz", "2 GIVN"}));

    // A single item ends the chain too.
    const TAnything one[] = {{"SEX", "F"}};
    ReplaceFieldGroup(e.s.BlockIndex, e.s.FieldIndex, e.s.BlockIDX, e.rec(0), e.work, one);
    // The one-item group is also the last line written, so the work line ends the chain.
    EXPECT_EQ(e.work.NextID, 0);
    EXPECT_EQ(RecordText(e.s, 0).back(), "1 SEX F");
}

TEST(ReplaceFieldGroup, TwoSkipsEmptySubValuesFourAndFiveWriteThemAll)
{
    Editor e("0 @F1@ FAM\n1 MARR\n2 DATE 1900\n2 PLAC Kiel\n1 DIV\n");
    // In ReplaceFieldGroup2 the main and sub values are trimmed: " " leaves a bare DIV line, the
    // date loses its outer blanks, and the blank PLAC is skipped.
    ReplaceFieldGroup2(e.s.BlockIndex, e.s.FieldIndex, e.s.BlockIDX, e.rec(0), e.work, "DIV", " ", "DATE",
                       " 5 JAN 1901 ", "PLAC", "  ");
    // ReplaceFieldGroup4 takes a level per sub-item and writes every item untrimmed, empty ones as
    // bare tag lines, as "2 DATE  1 JAN 1900" and "3 PLAC" show.
    ReplaceFieldGroup4(e.s.BlockIndex, e.s.FieldIndex, e.s.BlockIDX, e.rec(0), e.work, "MARR", "", "DATE", 2,
                       " 1 JAN 1900", "PLAC", 2, "Kiel", "DATE", 2, "", "PLAC", 3, "");
    EXPECT_EQ(RecordText(e.s, 0), (Lines{"1 DIV", "2 DATE 5 JAN 1901", "1 MARR", "2 DATE  1 JAN 1900",
                                         "2 PLAC Kiel", "2 DATE", "3 PLAC"}));
    ReplaceFieldGroup5(e.s.BlockIndex, e.s.FieldIndex, e.s.BlockIDX, e.rec(0), e.work, "DIV", "Y", "A", 2, "a", "B",
                       2, "b", "C", 3, "c", "D", 2, "", "E", 2, "e");
    // ReplaceFieldGroup5 writes all five sub-items, the empty D too, and in this record each
    // rewrite leaves its group last.
    EXPECT_EQ(RecordText(e.s, 0), (Lines{"1 MARR", "2 DATE  1 JAN 1900", "2 PLAC Kiel", "2 DATE", "3 PLAC",
                                         "1 DIV Y", "2 A a", "2 B b", "3 C c", "2 D", "2 E e"}));
}

TEST(StampChange, AddsThreeLinesPerCallAndKeepsOneLiveGroup)
{
    FixedClock clock;
    Editor e("0 @I1@ INDI\n1 SEX M\n");
    const std::size_t before = e.s.FieldIndex.size();
    // Each call appends CHAN, DATE and TIME, stamped with the FixedClock's time.
    StampChange(e.s.BlockIndex, e.s.FieldIndex, e.s.BlockIDX, e.rec(0), e.work);
    EXPECT_EQ(e.s.FieldIndex.size(), before + 3);
    StampChange(e.s.BlockIndex, e.s.FieldIndex, e.s.BlockIDX, e.rec(0), e.work);
    EXPECT_EQ(e.s.FieldIndex.size(), before + 6);
    EXPECT_EQ(RecordText(e.s, 0), (Lines{"1 SEX M", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    // The first stamp's lines are blanked, not removed; two of them remain in the chain as "-", so
    // only the newest stamp shows.
    EXPECT_EQ(RawChain(e.s, 0), (Lines{"1 SEX M", "-", "-", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
}

TEST(BlankFieldGroup, BlanksSubtreeOfAnyLevelAndUnchainsIt)
{
    TSpace s = BuildSpace("0 @S1@ SOUR\n"
                          "1 TITL t\n"
                          "2 NOTE n\n"     // line 1
                          "3 CONT c\n"     // line 2
                          "4 CONC d\n"     // line 3
                          "2 DATE 1900\n"  // line 4
                          "1 NOTE other\n" // line 5
                          "0 @S2@ SOUR\n"
                          "1 TITL u\n"); // line 6
    EXPECT_EQ(BlankFieldGroup(s.FieldIndex, 1), 4);
    EXPECT_EQ(s.FieldIndex[1].NextID, 4);
    EXPECT_EQ(RecordText(s, 0), (Lines{"1 TITL t", "2 DATE 1900", "1 NOTE other"}));
    // A group at the chain's end keeps its last (blanked) line as the end.
    EXPECT_EQ(BlankFieldGroup(s.FieldIndex, 0), 5);
    EXPECT_EQ(BlankFieldGroup(s.FieldIndex, 5), 0);
    EXPECT_EQ(RecordText(s, 0), Lines{});
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 TITL u"}));
    // An index outside FieldIndex returns -1.
    EXPECT_EQ(BlankFieldGroup(s.FieldIndex, 99), -1);

    // Sub-lines never reach into another record.
    TSpace d = BuildSpace("0 @S1@ SOUR\n1 TITL t\n0 @S2@ SOUR\n2 NOTE foreign\n");
    // Links S1's TITL to S2's level-2 NOTE, which by level alone would look like a sub-line.
    d.FieldIndex[0].NextID = 1;
    BlankFieldGroup(d.FieldIndex, 0);
    EXPECT_EQ(d.FieldIndex[1].DataStr.view(), "foreign");
}

TEST(ReadContinuation, JoinsContAndConcLines)
{
    TSpace s = BuildSpace("0 @I1@ INDI\n1 NOTE a\n2 CONT b\n2 SOUR @S1@\n2 CONC c\n1 SEX M\n2 CONT x\n");
    // CONT adds a line break, CONC joins directly, the SOUR line between them is passed over, and
    // SEX at the NOTE's level stops the walk.
    EXPECT_EQ(ReadContinuation(s.FieldIndex[0], s.FieldIndex), "a\nbc");
    // A lower-level line ends the walk after it is looked at.
    TSpace t = BuildSpace("0 @I1@ INDI\n2 TEXT a\n3 CONC b\n1 CONT c\n2 CONC d\n");
    // Starting at level 2, the level-1 CONT is still joined, then stops the walk, so "d" is not
    // read.
    EXPECT_EQ(ReadContinuation(t.FieldIndex[0], t.FieldIndex), "ab\nc");
}

TEST(IsEmptyField, TellsWhetherALineShowsAnything)
{
    TSpace s = BuildSpace("0 @F1@ FAM\n"
                          "1 MARR\n2 DATE\n2 PLAC Kiel\n" // 0..2
                          "1 DIV\n2 DATE\n3 TIME\n"       // 3..5
                          "1 NOTE x\n"                    // 6
                          "1 EVEN\n");                    // 7
    // MARR counts as showing something because its PLAC has a value, though its own value and the
    // DATE's are empty.
    EXPECT_FALSE(IsEmptyField(s.FieldIndex, 0));
    EXPECT_TRUE(IsEmptyField(s.FieldIndex, 1));
    // DIV is empty: neither it nor its DATE and TIME lines has a value.
    EXPECT_TRUE(IsEmptyField(s.FieldIndex, 3));
    EXPECT_FALSE(IsEmptyField(s.FieldIndex, 6));
    EXPECT_TRUE(IsEmptyField(s.FieldIndex, 7));
    BlankField(s.FieldIndex[6]);
    EXPECT_TRUE(IsEmptyField(s.FieldIndex, 6));
}

TEST(TakeRemainder, MovesRestIntoTarget)
{
    std::string target = "old", rest = "new";
    TakeRemainder(target, rest);
    EXPECT_EQ(target, "new");
    EXPECT_EQ(rest, "");
}

namespace {

// The values of the lines AppendValueLines writes for the value.
Lines ValuePieces(std::string_view value)
{
    // AppendValueLines writes the first piece at the given level with the given tag, the rest one
    // level deeper as CONC, and the loop checks both.
    std::vector<TLineText> lines;
    AppendValueLines(lines, 2, "PLAC", value);
    Lines pieces;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].Level, k == 0 ? 2 : 3);
        EXPECT_EQ(lines[k].Tag, k == 0 ? "PLAC" : "CONC");
        pieces.push_back(lines[k].Value);
    }
    return pieces;
}

} // namespace

TEST(AppendValueLines, CutsInsideWordsNeverInsideCharacters)
{
    // Unlike the cut in ReplaceFieldText, these cuts never leave a blank at either end of a piece.
    const std::string w79(79, 'w');
    const std::string cyrillic41 = [] {
        std::string t;
        for (int i = 0; i < 41; ++i)
            t += "\xD0\x94"; // Д, two bytes
        return t;
    }();
    const std::string fraktur21 = [] {
        std::string t;
        for (int i = 0; i < 21; ++i)
            t += "\xF0\x9D\x94\x84"; // four bytes
        return t;
    }();
    struct Case {
        const char* what;
        std::string value;
        Lines pieces;
    } const cases[] = {
        {"fits a line", "Hamburg", {"Hamburg"}},
        {"empty", "", {""}},
        {"exactly 80 bytes", std::string(80, 'a'), {std::string(80, 'a')}},
        {"byte 80 inside a word", std::string(85, 'q'), {std::string(80, 'q'), "qqqqq"}},
        {"a blank at byte 80 moves the cut into the word before it", w79 + "  tail",
         {std::string(78, 'w'), "w  tail"}},
        {"two-byte letters", cyrillic41, {cyrillic41.substr(0, 80), "\xD0\x94"}},
        {"a two-byte letter across byte 80", std::string(79, 'n') + "\xC3\xBC" + "zz",
         {std::string(79, 'n'), "\xC3\xBCzz"}},
        {"four-byte letters", fraktur21, {fraktur21.substr(0, 80), "\xF0\x9D\x94\x84"}},
        {"no word to cut in: before the blanks", std::string("x").append(100, ' ') + "y",
         {"x", std::string(80, ' '), std::string(20, ' ') + "y"}},
    };
    // In the last case there is no word before the blanks to cut into, so the pieces match
    // ReplaceFieldText's: "x", 80 blanks, then 20 blanks and "y".
    for (const Case& c : cases) {
        EXPECT_EQ(ValuePieces(c.value), c.pieces) << c.what;
    }
}

TEST(AppendValueLines, PiecesOfRealPlacesJoinBackAndKeepTheirBlanksInside)
{
    const std::string places[] = {
        "Upper Slaughter, Lower Slaughter and Naunton, Bourton-on-the-Water, Cotswold District, Gloucestershire, "
        "England",
        // 80 Cyrillic characters with blanks and commas.
        "\xD0\x9D\xD0\xB8\xD0\xB6\xD0\xBD\xD0\xB8\xD0\xB9 \xD0\x9D\xD0\xBE\xD0\xB2\xD0\xB3\xD0\xBE\xD1\x80\xD0\xBE"
        "\xD0\xB4, \xD0\x9D\xD0\xB8\xD0\xB6\xD0\xB5\xD0\xB3\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4\xD1\x81\xD0\xBA\xD0\xB0"
        "\xD1\x8F \xD0\xBE\xD0\xB1\xD0\xBB\xD0\xB0\xD1\x81\xD1\x82\xD1\x8C, \xD0\xA0\xD0\xBE\xD1\x81\xD1\x81\xD0\xB8"
        "\xD0\xB9\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F \xD0\xA4\xD0\xB5\xD0\xB4\xD0\xB5\xD1\x80\xD0\xB0\xD1\x86\xD0\xB8"
        "\xD1\x8F, \xD0\xBF\xD1\x80\xD0\xB8\xD1\x85\xD0\xBE\xD0\xB4",
        std::string(30, 'a') + " " + std::string(200, 'b') + "  " + std::string(90, 'c'),
    };
    for (const std::string& place : places) {
        const Lines pieces = ValuePieces(place);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_LE(piece.size(), MaxWrittenValue);
            // Utf8Cut at the piece's own length gives the whole piece back only if the piece ends
            // on a character boundary.
            EXPECT_EQ(Utf8Cut(piece, piece.size()), piece) << "a piece ends inside a character";
            EXPECT_NE(piece.front(), ' ');
            EXPECT_NE(piece.back(), ' ');
            // No piece starts inside a character either.
            EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80);
            joined += piece;
        }
        EXPECT_GT(pieces.size(), 1u);
        EXPECT_EQ(joined, place);
    }
}

TEST(ReplaceFieldGroup2, LongPlaceReplacesTheOldPlaceAndItsConcLinesKeepingWhatHangsBelow)
{
    // 70 a, one blank and 60 b make 131 bytes.
    const std::string longPlace = std::string(70, 'a') + " " + std::string(60, 'b');
    // The old place went on in a CONC line and had a second line and a map
    // below it.
    Editor e("0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n2 PLAC old place\n3 CONC  continued\n3 CONT second line\n"
             "3 MAP\n4 LATI N50\n2 NOTE born at home\n3 CONC , they say\n1 SEX M\n");
    ReplaceFieldGroup2(e.s.BlockIndex, e.s.FieldIndex, e.s.BlockIDX, e.rec(0), e.work, "BIRT", "", "DATE", "1850",
                       "PLAC", longPlace);
    // The first piece is 70 a, the blank and 9 b, 80 bytes; the other 51 b go on in a CONC line.
    // The old " continued" CONC goes, while CONT, MAP with LATI, and the NOTE with its CONC stay.
    EXPECT_EQ(RecordText(e.s, 0),
              (Lines{"1 BIRT", "2 DATE 1850", "2 PLAC " + std::string(70, 'a') + " " + std::string(9, 'b'),
                     "3 CONC " + std::string(51, 'b'), "3 CONT second line", "3 MAP", "4 LATI N50",
                     "2 NOTE born at home", "3 CONC , they say", "1 SEX M"}));
    for (int32_t i : RecordLines(e.s.BlockIndex, e.s.FieldIndex, 0)) {
        if (e.s.FieldIndex[static_cast<std::size_t>(i)].FieldName == "PLAC") {
            // JoinedValue on the new PLAC joins its CONC pieces back into the whole place.
            EXPECT_EQ(JoinedValue(e.s.FieldIndex, i), longPlace);
        }
    }
}
