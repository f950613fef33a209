/*
 * Tests how the header of a data space is written and read. CreateHeader and ChangeHeader write
 * the HEAD record and a SUBM record from a THeaderTexts, and the readers read these back:
 * GetHeadTitle, GetHeadSour, GetHeadVersion, GetHeadTime, GetHeadSubm, GetSubmitterNote and
 * ReadNoteRecordText. SetHeadVersion and SetHeadDateTime stamp single groups. A space comes either
 * from NewSpace, which runs CreateHeader on an empty TSpace, or from BuildSpace text shaped like
 * an imported file, and results are compared as GEDCOM-like lines. Tests that write a CHAN stamp
 * hold a FixedClock, and the expected stamp stays 05 JAN 2020 even where the texts carry another
 * date.
 */
#include "store/space_header.h"

#include "store/block_index.h"
#include "store/tests/fixed_clock.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Lines = std::vector<std::string>;

// The date is given dotted, "05.01.2020", and the tests expect it in the header as "05 JAN 2020";
// all other fields start from FixedHeaderTexts.
THeaderTexts NewSpaceTexts()
{
    THeaderTexts t = FixedHeaderTexts();
    t.Title = "Familie Muster";
    t.ProgramVersion = "7.3.0.0";
    t.Date = "05.01.2020";
    t.Time = "10:11:12";
    t.CharacterSet = "ANSI";
    t.SubmitterName = "Erika Muster";
    t.SubmitterAddress = "Hauptstr. 1";
    t.SubmitterNote = "Notiz";
    return t;
}

// A failing CreateHeader is reported through EXPECT_EQ rather than stopping the test, so the
// caller still gets the space to inspect.
TSpace NewSpace(const THeaderTexts& t = NewSpaceTexts())
{
    TSpace s;
    EXPECT_EQ(CreateHeader(s.BlockIndex, s.FieldIndex, s.BlockIDX, t), 0);
    return s;
}

std::string Version(const TSpace& s, int32_t* result = nullptr)
{
    std::string v = "unset";
    const int32_t r = GetHeadVersion(s.BlockIndex, s.FieldIndex, v);
    if (result)
        *result = r;
    return v;
}

} // namespace

TEST(CreateHeader, NewDataSpaceHoldsHeaderAndSubmitterAsSpecified)
{
    FixedClock clock;
    const TSpace s = NewSpace();
    // The test stops here if the count is wrong, because the indexing below needs both records:
    // HEAD at 0 with no address, and the new submitter at 1 as @SUB1@.
    ASSERT_EQ(s.BlockIndex.size(), 2u);
    EXPECT_EQ(s.BlockIndex[0].BlockName.view(), "HEAD");
    EXPECT_EQ(s.BlockIndex[0].Adress.view(), "");
    EXPECT_EQ(s.BlockIndex[1].BlockName.view(), "SUBM");
    EXPECT_EQ(s.BlockIndex[1].Adress.view(), "@SUB1@");
    EXPECT_EQ(FindBlockByXref(s.BlockIDX, "@SUB1@"), 1);
    // The header's empty address is found by an empty key, so an xref lookup reaches record 0 as
    // well.
    EXPECT_EQ(FindBlockByXref(s.BlockIDX, ""), 0);

    // The CORP and WWW values come from the constants the header code exports, not from literals.
    const std::string maker = "2 CORP " + std::string(HeadMakerName);
    const std::string www = "4 WWW " + std::string(HeadAddendumWebAddress);
    // No maker address is published: no ADDR line stands for one.
    EXPECT_EQ(RecordText(s, 0), (Lines{"1 SOUR Tavlo", "2 NAME Tavlo - Database", "2 VERS 7.3.0.0", maker,
                                       "1 CHAR ANSI", "1 DEST Other", "1 DATE 05 JAN 2020",
                                       "2 TIME 10:11:12", "1 FILE", "1 GEDC", "2 VERS 5.5.1",
                                       "2 FORM LINEAGE-LINKED", "3 _ADDENDUM GEDCOM-L Addendum",
                                       "4 VERS R1 (2020-01-01)", www, "1 NOTE Familie Muster", "1 LANG German",
                                       "1 SUBM @SUB1@"}));
    // The chain begins with the blanked SOUR line of the new record.
    const TFieldRef& first = s.FieldIndex[static_cast<std::size_t>(s.BlockIndex[0].FieldID)];
    // RecordText skips lines with an empty tag and value, so this blanked line can only be checked
    // through FieldIndex directly.
    EXPECT_TRUE(first.FieldName.empty() && first.DataStr.empty());
    EXPECT_EQ(first.Level, 1);

    // The new submitter holds the note twice: as CONT under ADDR and as its own NOTE line. Its
    // CHAN stamp comes right after NAME.
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 NAME Erika Muster", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12",
                                       "1 ADDR Hauptstr. 1", "2 CONT Notiz", "1 NOTE Notiz"}));
}

TEST(CreateHeader, ReadersGiveBackWhatWasWritten)
{
    FixedClock clock;
    const TSpace s = NewSpace();
    EXPECT_EQ(GetHeadTitle(s.BlockIndex, s.FieldIndex), "Familie Muster");
    // GetHeadSour joins the SOUR value with the NAME, VERS and CORP values of its group, one per
    // line, with no trailing newline.
    EXPECT_EQ(GetHeadSour(s.BlockIndex, s.FieldIndex),
              "Tavlo\nTavlo - Database\n7.3.0.0\n" + std::string(HeadMakerName));
    int32_t result = -2;
    // GetHeadVersion never returns -2 in these tests, so a 0 afterwards shows that it set result.
    EXPECT_EQ(Version(s, &result), "7.3.0.0");
    EXPECT_EQ(result, 0);
    // GetHeadSubm puts a newline before each value it takes, which gives the leading "\n"; the
    // values of the CHAN group are not among them.
    EXPECT_EQ(GetHeadSubm(s.BlockIndex, s.FieldIndex, s.BlockIDX),
              "\nErika Muster\nHauptstr. 1\nNotiz\nNotiz");
    // GetSubmitterNote ends every note line with "\n", so the one-line note "Notiz" comes back as
    // "Notiz\n".
    EXPECT_EQ(GetSubmitterNote(s.BlockIndex, s.FieldIndex, s.BlockIDX), "Notiz\n");
    std::string date, time;
    EXPECT_EQ(GetHeadTime(s.BlockIndex, s.FieldIndex, date, time), 0);
    EXPECT_EQ(date, "05 JAN 2020");
    EXPECT_EQ(time, "10:11:12");
}

TEST(CreateHeader, LongTitleAndMultiLineNote)
{
    FixedClock clock;
    THeaderTexts t = NewSpaceTexts();
    t.Title = std::string(100, 'T');
    t.SubmitterNote = "Zeile eins\nZeile zwei";
    const TSpace s = NewSpace(t);
    const Lines head = RecordText(s, 0);
    // A title of 100 characters is split: 80 go on the NOTE line and the remaining 20 on a CONC
    // line below it.
    EXPECT_NE(std::find(head.begin(), head.end(), "1 NOTE " + std::string(80, 'T')), head.end());
    EXPECT_NE(std::find(head.begin(), head.end(), "2 CONC " + std::string(20, 'T')), head.end());
    // GetHeadTitle returns only the NOTE value, so the 20 characters on the CONC line are not part
    // of the title.
    EXPECT_EQ(GetHeadTitle(s.BlockIndex, s.FieldIndex), std::string(80, 'T'));

    // The new submitter's ADDR keeps the note's line break inside its CONT value.
    const Lines subm = RecordText(s, 1);
    // Skipping four lines passes over NAME, CHAN, DATE and TIME, in the order the first test
    // shows.
    EXPECT_EQ(Lines(subm.begin() + 4, subm.end()),
              (Lines{"1 ADDR Hauptstr. 1", "2 CONT Zeile eins\nZeile zwei", "1 NOTE Zeile eins", "2 CONT Zeile zwei"}));
    // Both note lines come back, each ended by "\n".
    EXPECT_EQ(GetSubmitterNote(s.BlockIndex, s.FieldIndex, s.BlockIDX), "Zeile eins\nZeile zwei\n");
}

TEST(CreateHeader, RefusesADataSpaceThatIsNotEmpty)
{
    TSpace s = BuildSpace("0 @I1@ INDI\n1 NAME x\n");
    // Any record already in the space makes CreateHeader return -1, and the check below shows
    // nothing was added or changed.
    EXPECT_EQ(CreateHeader(s.BlockIndex, s.FieldIndex, s.BlockIDX, NewSpaceTexts()), -1);
    EXPECT_EQ(SpaceText(s), "0 @I1@ INDI\n1 NAME x\n");
}

TEST(GetHeadVersion, OnlyTheVersOfTheTavloSourGroupCounts)
{
    struct Case {
        const char* text;
        const char* version;
        int32_t result;
    };
    const Case cases[] = {
        {"0 HEAD\n1 SOUR Tavlo\n2 NAME Tavlo - Database\n2 VERS 7.1.0.0\n1 GEDC\n2 VERS 5.5.1\n", "7.1.0.0", 0},
        // Another program's header: no version until the next save.
        {"0 HEAD\n1 SOUR OtherProg\n2 VERS 9.9\n", "0.0.0.0", 0},
        // The GEDCOM version of the GEDC group is never the program's version.
        {"0 HEAD\n1 SOUR Tavlo\n1 GEDC\n2 VERS 5.5.1\n", "0.0.0.0", 0},
        {"0 HEAD\n1 SOUR Tavlo\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n", "0.0.0.0", 0},
        {"0 HEAD\n1 SOUR Tavlo\n2 CORP x\n3 VERS 1.0\n", "0.0.0.0", 0},
        {"0 HEAD\n", "0.0.0.0", 0},
        {"0 @I1@ INDI\n1 SOUR Tavlo\n2 VERS 1.0\n", "0.0.0.0", -1},
        {"", "0.0.0.0", -1},
    };
    for (const Case& c : cases) {
        const TSpace s = BuildSpace(c.text);
        int32_t result = -2;
        // Streaming the case text names the failing case in the test output.
        EXPECT_EQ(Version(s, &result), c.version) << c.text;
        EXPECT_EQ(result, c.result) << c.text;
    }
}

TEST(SetHeadVersion, StampsTheSourGroupAndLeavesGedcAlone)
{
    TSpace s = BuildSpace("0 HEAD\n1 SOUR OtherProg\n2 NAME Other\n2 VERS 9.9\n1 GEDC\n2 VERS 5.5.1\n");
    // The foreign SOUR value becomes Tavlo and the VERS inside its group is overwritten; NAME and
    // the VERS of the GEDC group keep their values.
    EXPECT_EQ(SetHeadVersion(s.BlockIndex, s.FieldIndex, s.BlockIDX, "7.3.0.0"), 0);
    EXPECT_EQ(RecordText(s, 0), (Lines{"1 SOUR Tavlo", "2 NAME Other", "2 VERS 7.3.0.0", "1 GEDC", "2 VERS 5.5.1"}));
    EXPECT_EQ(Version(s), "7.3.0.0");
    // Five lines went in and five remain, so writing the version neither appended nor blanked a
    // line.
    EXPECT_EQ(s.FieldIndex.size(), 5u); // stamped in place

    // No VERS in the SOUR group: nothing but the SOUR value changes, -1.
    s = BuildSpace("0 HEAD\n1 SOUR OtherProg\n1 GEDC\n2 VERS 5.5.1\n");
    EXPECT_EQ(SetHeadVersion(s.BlockIndex, s.FieldIndex, s.BlockIDX, "7.3.0.0"), -1);
    EXPECT_EQ(RecordText(s, 0), (Lines{"1 SOUR Tavlo", "1 GEDC", "2 VERS 5.5.1"}));
    EXPECT_EQ(Version(s), "0.0.0.0");

    s = BuildSpace("0 @I1@ INDI\n1 SOUR x\n2 VERS 1\n");
    // A first record that is not HEAD is refused with -1, and its SOUR group stays as it was.
    EXPECT_EQ(SetHeadVersion(s.BlockIndex, s.FieldIndex, s.BlockIDX, "7.3.0.0"), -1);
    EXPECT_EQ(RecordText(s, 0), (Lines{"1 SOUR x", "2 VERS 1"}));
}

TEST(SetHeadDateTime, ReplacesTheDateGroup)
{
    FixedClock clock;
    TSpace s = NewSpace();
    // The dotted date "24.12.2023" is written as "24 DEC 2023"; the time is taken as given.
    EXPECT_EQ(SetHeadDateTime(s.BlockIndex, s.FieldIndex, s.BlockIDX, "24.12.2023", "18:30:00"), 0);
    std::string date, time;
    EXPECT_EQ(GetHeadTime(s.BlockIndex, s.FieldIndex, date, time), 0);
    EXPECT_EQ(date, "24 DEC 2023");
    EXPECT_EQ(time, "18:30:00");
    const Lines head = RecordText(s, 0);
    // The new DATE and TIME are the last two lines of the header, and the earlier DATE no longer
    // shows, so the old group was replaced rather than kept beside the new one.
    EXPECT_EQ(Lines(head.end() - 2, head.end()), (Lines{"1 DATE 24 DEC 2023", "2 TIME 18:30:00"}));
    EXPECT_EQ(std::count(head.begin(), head.end(), "1 DATE 05 JAN 2020"), 0);

    TSpace empty;
    // A space without records has no header, so both the reader and the writer return -1.
    EXPECT_EQ(GetHeadTime(empty.BlockIndex, empty.FieldIndex, date, time), -1);
    EXPECT_EQ(SetHeadDateTime(empty.BlockIndex, empty.FieldIndex, empty.BlockIDX, "1.1.2020", "x"), -1);
}

TEST(HeaderReaders, SourSubmitterAndTimeOfImportedHeaders)
{
    // An imported header with two SOUR groups, two DATE groups, an empty and a filled NOTE, and
    // two SUBM lines. The first VERS value holds only spaces, and the NAME after CHAR lies outside
    // any SOUR group.
    const TSpace s = BuildSpace("0 HEAD\n"
                                "1 SOUR A\n2 NAME Alpha\n3 CORP deep\n2 VERS  \n"
                                "1 DATE 1 JAN 2000\n2 TIME 01:00\n"
                                "1 SOUR B\n2 VERS 2.0\n1 CHAR UTF-8\n2 NAME not in SOUR\n"
                                "1 DATE 2 FEB 2002\n2 TIME 02:00\n"
                                "1 NOTE\n1 NOTE Titel\n1 SUBM @U9@\n1 SUBM @U1@\n"
                                "0 @U1@ SUBM\n1 NAME Max\n1 NOTE @N1@\n"
                                "0 @N1@ NOTE\n1 CONT erste\n1 CONC -fort\n1 CONT zweite\n");
    // Only the second SOUR group shows, its value B and VERS 2.0; the first group's NAME, CORP and
    // VERS do not.
    EXPECT_EQ(GetHeadSour(s.BlockIndex, s.FieldIndex), "B\n2.0");
    // The title is the value of the filled NOTE, not the empty value of the first one.
    EXPECT_EQ(GetHeadTitle(s.BlockIndex, s.FieldIndex), "Titel");
    std::string date, time;
    // The second DATE group, with its TIME, is the one read.
    EXPECT_EQ(GetHeadTime(s.BlockIndex, s.FieldIndex, date, time), 0);
    EXPECT_EQ(date, "2 FEB 2002");
    EXPECT_EQ(time, "02:00");
    // The last SUBM line names the submitter.
    EXPECT_EQ(GetHeadSubm(s.BlockIndex, s.FieldIndex, s.BlockIDX), "\nMax\n@N1@");
    // The submitter's NOTE points to record @N1@, whose lines are joined. A CONC is appended
    // directly ("erste" then "-fort"), a CONT starts a new line after "\r\n", and GetSubmitterNote
    // adds the final "\n".
    EXPECT_EQ(GetSubmitterNote(s.BlockIndex, s.FieldIndex, s.BlockIDX), "erste-fort\r\nzweite\n");
    EXPECT_EQ(ReadNoteRecordText(s.BlockIndex, s.FieldIndex, s.BlockIDX, "@N1@"), "erste-fort\r\nzweite");
    // A record that is not a NOTE gives an empty text, and an unknown xref gives the text "-1".
    EXPECT_EQ(ReadNoteRecordText(s.BlockIndex, s.FieldIndex, s.BlockIDX, "@U1@"), "");
    EXPECT_EQ(ReadNoteRecordText(s.BlockIndex, s.FieldIndex, s.BlockIDX, "@N7@"), "-1");
}

TEST(HeaderReaders, SubmitterNoteNamingNoRecordIsInlineText)
{
    const TSpace s = BuildSpace("0 HEAD\n1 SUBM @SUB1@\n"
                                "0 @SUB1@ SUBM\n1 NAME Max\n1 NOTE @N9@\n2 CONT eins\n2 CONC +\n2 CONT zwei\n");
    // @N9@ names no record, so the NOTE value is kept as text and its CONT and CONC lines join it,
    // here with "\n" between lines rather than the "\r\n" used for a note record.
    EXPECT_EQ(GetSubmitterNote(s.BlockIndex, s.FieldIndex, s.BlockIDX), "@N9@\neins+\nzwei\n");
}

TEST(HeaderReaders, SubmitterNoteEndsAtTheNextLevelOneLine)
{
    const TSpace s = BuildSpace("0 HEAD\n1 SUBM @SUB1@\n"
                                "0 @SUB1@ SUBM\n1 NOTE Notiz\n2 CONT zwei\n1 ADDR Hauptstr. 1\n2 CONT 12345 Ort\n");
    // Reading stops at the level-1 ADDR, so the CONT under ADDR is not taken into the note.
    EXPECT_EQ(GetSubmitterNote(s.BlockIndex, s.FieldIndex, s.BlockIDX), "Notiz\nzwei\n");
}

TEST(HeaderReaders, MissingOrForeignRecordsGiveEmptyTexts)
{
    // Each text lacks a readable submitter: the space is empty, the first record is not HEAD, the
    // SUBM line names a record that is not SUBM or names none, or the SUBM record has no lines.
    const char* const texts[] = {
        "",
        "0 @I1@ INDI\n1 NOTE Titel\n1 SOUR Tavlo\n1 SUBM @I1@\n",
        "0 HEAD\n1 SUBM @I1@\n0 @I1@ INDI\n1 NAME x\n1 NOTE y\n", // names no submitter
        "0 HEAD\n1 SUBM @X@\n",                                   // names no record
        "0 HEAD\n1 SUBM @SUB1@\n0 @SUB1@ SUBM\n",                 // submitter without lines
    };
    for (const char* text : texts) {
        const TSpace s = BuildSpace(text);
        EXPECT_EQ(GetHeadSubm(s.BlockIndex, s.FieldIndex, s.BlockIDX), "") << text;
        EXPECT_EQ(GetSubmitterNote(s.BlockIndex, s.FieldIndex, s.BlockIDX), "") << text;
    }
    const TSpace s = BuildSpace(texts[1]);
    // With an INDI as first record, its NOTE and SOUR lines are not read as header values.
    EXPECT_EQ(GetHeadTitle(s.BlockIndex, s.FieldIndex), "");
    EXPECT_EQ(GetHeadSour(s.BlockIndex, s.FieldIndex), "");
}

TEST(ChangeHeader, RewritesHeaderAndExistingSubmitter)
{
    FixedClock clock;
    TSpace s = NewSpace();
    THeaderTexts t = NewSpaceTexts();
    t.Title = "Neuer Titel";
    t.CharacterSet = "UTF-8";
    t.Date = "02.03.2021";
    t.Time = "08:09:10";
    t.SubmitterName = "Max Muster";
    t.SubmitterAddress = "Nebenweg 2";
    t.SubmitterNote = "neu\nzweite";
    // The space comes from NewSpace, so the submitter @SUB1@ already exists and no third record is
    // added.
    EXPECT_EQ(ChangeHeader(s.BlockIndex, s.FieldIndex, s.BlockIDX, t), 0);
    EXPECT_EQ(s.BlockIndex.size(), 2u);
    EXPECT_EQ(GetHeadTitle(s.BlockIndex, s.FieldIndex), "Neuer Titel");
    std::string date, time;
    GetHeadTime(s.BlockIndex, s.FieldIndex, date, time);
    EXPECT_EQ(date, "02 MAR 2021");
    EXPECT_EQ(time, "08:09:10");
    // ChangeHeader leaves the program version that CreateHeader wrote.
    EXPECT_EQ(Version(s), "7.3.0.0");
    const Lines head = RecordText(s, 0);
    // Each of these lines appears once, so the rewrite replaced the old CHAR, SUBM and SOUR lines
    // instead of adding copies.
    EXPECT_EQ(std::count(head.begin(), head.end(), "1 CHAR UTF-8"), 1);
    EXPECT_EQ(std::count(head.begin(), head.end(), "1 SUBM @SUB1@"), 1);
    EXPECT_EQ(std::count(head.begin(), head.end(), "1 SOUR Tavlo"), 1);
    // The address stands alone (no placeholder below it), the note goes into NOTE.
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12", "1 NAME Max Muster",
                                       "1 ADDR Nebenweg 2", "1 NOTE neu", "2 CONT zweite"}));
    // The rewritten submitter keeps its CHAN stamp of 05 JAN 2020 in front, although t.Date
    // changed, and the new NAME, ADDR and NOTE follow it; the note reads back as two lines, each
    // ended by "\n".
    EXPECT_EQ(GetSubmitterNote(s.BlockIndex, s.FieldIndex, s.BlockIDX), "neu\nzweite\n");
}

// A header note of many lines, as another program wrote it, stays whole
// while its first line (the title) is written back unchanged; an empty user
// name or address writes no line at all.
TEST(ChangeHeader, KeepsAMultiLineNoteAndWritesNoEmptySubmitterLines)
{
    FixedClock clock;
    std::string gedcom = "0 HEAD\n1 SOUR Other\n1 NOTE Kopfzeile 1\n";
    Lines noteLines = {"1 NOTE Kopfzeile 1"};
    for (int i = 2; i <= 30; ++i) {
        // Every seventh line is a CONC: i = 7 gives "2 CONC fortgesetzt 7", and i = 2 gives "2
        // CONT Kopfzeile 2". This makes 29 lines under the NOTE, 30 with it.
        const std::string line = (i % 7 == 0 ? "2 CONC fortgesetzt " : "2 CONT Kopfzeile ") + std::to_string(i);
        gedcom += line + "\n";
        noteLines.push_back(line);
    }
    // The old submitter has NAME, ADDR and an ADDR continuation ".", and none of these may remain
    // after the change.
    gedcom += "1 SUBM @SUBM@\n0 @SUBM@ SUBM\n1 NAME Alt\n1 ADDR alt\n2 CONT .\n";
    TSpace s = BuildSpace(gedcom);
    ASSERT_EQ(GetHeadTitle(s.BlockIndex, s.FieldIndex), "Kopfzeile 1");
    THeaderTexts t = NewSpaceTexts();
    // The title read back is the note's first line, so ChangeHeader is handed the same title it
    // would write.
    t.Title = GetHeadTitle(s.BlockIndex, s.FieldIndex);
    t.SubmitterName = "";
    // An address of one space counts as empty, so no ADDR line is written.
    t.SubmitterAddress = " ";
    EXPECT_EQ(ChangeHeader(s.BlockIndex, s.FieldIndex, s.BlockIDX, t), 0);
    Lines head = RecordText(s, 0);
    const auto note = std::find(head.begin(), head.end(), "1 NOTE Kopfzeile 1");
    ASSERT_NE(note, head.end());
    // The NOTE and its 29 continuation lines still follow one another in their original order.
    EXPECT_EQ(Lines(note, note + static_cast<std::ptrdiff_t>(noteLines.size())), noteLines);
    const Lines subm = RecordText(s, 1);
    for (const std::string& line : subm) {
        // rfind at position 0 is a prefix test, so no level-1 NAME or ADDR line may be left.
        EXPECT_NE(line.rfind("1 NAME", 0), 0u) << line;
        EXPECT_NE(line.rfind("1 ADDR", 0), 0u) << line;
        EXPECT_NE(line, "2 CONT .");
    }

    // A new title replaces the note; an empty one leaves no NOTE line.
    t.Title = "Neuer Titel";
    ASSERT_EQ(ChangeHeader(s.BlockIndex, s.FieldIndex, s.BlockIDX, t), 0);
    head = RecordText(s, 0);
    // The new title appears once, and the old continuation lines went with the old note.
    EXPECT_EQ(std::count(head.begin(), head.end(), "1 NOTE Neuer Titel"), 1);
    EXPECT_EQ(std::count(head.begin(), head.end(), "2 CONT Kopfzeile 2"), 0);
    t.Title = "";
    ASSERT_EQ(ChangeHeader(s.BlockIndex, s.FieldIndex, s.BlockIDX, t), 0);
    head = RecordText(s, 0);
    EXPECT_EQ(std::count_if(head.begin(), head.end(), [](const std::string& l) { return l.rfind("1 NOTE", 0) == 0; }),
              0);
}

TEST(ChangeHeader, FindsOrMakesTheSubmitter)
{
    FixedClock clock;
    // An imported "@SUBM@" is rewritten, and the header's SUBM line stays.
    TSpace s = BuildSpace("0 HEAD\n1 SOUR Other\n1 SUBM @SUBM@\n0 @SUBM@ SUBM\n1 NAME Alt\n1 ADDR alt\n");
    // The imported @SUBM@ is rewritten in place, and no CHAN group is added to it, unlike the
    // submitter ChangeHeader makes below. Two blanked lines remain in its chain, and GetHeadSubm
    // reads them as two empty values before the three new ones.
    EXPECT_EQ(ChangeHeader(s.BlockIndex, s.FieldIndex, s.BlockIDX, NewSpaceTexts()), 0);
    EXPECT_EQ(s.BlockIndex.size(), 2u);
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 NAME Erika Muster", "1 ADDR Hauptstr. 1", "1 NOTE Notiz"}));
    const Lines head = RecordText(s, 0);
    EXPECT_EQ(std::count(head.begin(), head.end(), "1 SUBM @SUBM@"), 1);
    // Every line counts, the two blanked ones included.
    EXPECT_EQ(GetHeadSubm(s.BlockIndex, s.FieldIndex, s.BlockIDX), "\n\n\nErika Muster\nHauptstr. 1\nNotiz");

    // Neither "@SUB1@" nor "@SUBM@": a new submitter, and the header names it.
    s = BuildSpace("0 HEAD\n1 SOUR Other\n1 SUBM @U7@\n0 @I1@ INDI\n1 NAME x\n");
    EXPECT_EQ(ChangeHeader(s.BlockIndex, s.FieldIndex, s.BlockIDX, NewSpaceTexts()), 0);
    // The test stops if the count is wrong, because record 2 is read below; the new submitter is
    // appended after the INDI record.
    ASSERT_EQ(s.BlockIndex.size(), 3u);
    // @U7@ names no record, so a new submitter @SUB1@ is made, and the header's SUBM line is
    // changed to point to it.
    EXPECT_EQ(s.BlockIndex[2].Adress.view(), "@SUB1@");
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12", "1 NAME Erika Muster",
                                       "1 ADDR Hauptstr. 1", "1 NOTE Notiz"}));
    const Lines head2 = RecordText(s, 0);
    EXPECT_EQ(std::count(head2.begin(), head2.end(), "1 SUBM @SUB1@"), 1);
    EXPECT_EQ(std::count(head2.begin(), head2.end(), "1 SUBM @U7@"), 0);
    // The rewrite leaves the INDI record untouched.
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 NAME x"}));
}

TEST(ChangeHeader, FailsWithoutUsableSubmitterOrRecords)
{
    // This header has no SUBM line, and its @SUB1@ record has no lines; ChangeHeader returns -1
    // for it.
    TSpace s = BuildSpace("0 HEAD\n1 SOUR Other\n0 @SUB1@ SUBM\n");
    EXPECT_EQ(ChangeHeader(s.BlockIndex, s.FieldIndex, s.BlockIDX, NewSpaceTexts()), -1);
    TSpace empty;
    // An empty space is refused with -1 and gets no lines.
    EXPECT_EQ(ChangeHeader(empty.BlockIndex, empty.FieldIndex, empty.BlockIDX, NewSpaceTexts()), -1);
    EXPECT_TRUE(empty.FieldIndex.empty());
}
