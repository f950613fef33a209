// Files that other programs write with raw line breaks inside values and
// cross-references, cut off before their trailer, or with events that carry
// nothing: what the import keeps, what it tells, and what goes out again.
#include "core/file_io.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/block_index.h"
#include "store/line_chain.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

struct TSummary {
    int32_t Complete = -1, Persons = -1, Families = -1, DataRecords = -1, Repaired = -1, ByteOrderMarks = -1,
            Renumbered = -1, OtherCharSet = -1, SharedIds = -1, WordRests = -1, LevelJumps = -1;
    std::string LeftOut;
};

class DamagedInputTest : public TLibraryTest {
protected:
    int32_t Load(const std::string& text, const std::string& name = "in.ged")
    {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteFileAtomically(path, text));
        return GImpLoadFile(path.c_str(), 0);
    }

    void Import(const std::string& text, const char* space)
    {
        ASSERT_GT(Load(text), 0);
        ASSERT_EQ(GImpReplace(space, 0), 0);
    }

    static TSummary Summary()
    {
        TSummary s;
        int32_t counts[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        char kinds[256] = {};
        EXPECT_GE(GImpGetSummary(counts, 11, kinds, sizeof kinds), 0);
        s.Complete = counts[0];
        s.Persons = counts[1];
        s.Families = counts[2];
        s.DataRecords = counts[3];
        s.Repaired = counts[4];
        s.ByteOrderMarks = counts[5];
        s.Renumbered = counts[6];
        s.OtherCharSet = counts[7];
        s.SharedIds = counts[8];
        s.WordRests = counts[9];
        s.LevelJumps = counts[10];
        s.LeftOut = kinds;
        return s;
    }

    std::string Export(const char* space)
    {
        const std::string path = dir.File(std::string(space) + "-out.ged");
        EXPECT_EQ(GSaveDBAsGedCom(space, path.c_str(), 1, 0), 0);
        std::string data;
        EXPECT_TRUE(ReadWholeFile(path, data));
        return data;
    }

    // The lines of the loaded data space under the record of that
    // cross-reference, "level tag value"; empty when there is none.
    static std::vector<std::string> RecordLines(std::string_view xref)
    {
        std::vector<std::string> lines;
        const auto& db = *DB();
        const int32_t b = FindBlockByXref(db.BlockIDX, xref);
        if (b < 0)
            return lines;
        for (int32_t i : LineChain(db.FieldIndex, db.BlockIndex[static_cast<std::size_t>(b)].FieldID)) {
            const TFieldRef& f = db.FieldIndex[static_cast<std::size_t>(i)];
            lines.push_back(std::to_string(f.Level) + " " + f.FieldName.str() + " " + f.DataStr.str());
        }
        return lines;
    }

    // Every pointer of the loaded data space's link lines that finds no
    // record, "tag value".
    static std::vector<std::string> LinksToNowhere()
    {
        std::vector<std::string> lost;
        const auto& db = *DB();
        for (const TFieldRef& f : db.FieldIndex) {
            const std::string_view tag = f.FieldName.view();
            if ((tag == "HUSB" || tag == "WIFE" || tag == "CHIL" || tag == "FAMS" || tag == "FAMC") &&
                FindBlockByXref(db.BlockIDX, f.DataStr.view()) < 0)
                lost.push_back(f.FieldName.str() + " " + f.DataStr.str());
        }
        return lost;
    }

    static std::string RecordTag(std::string_view xref)
    {
        const auto& db = *DB();
        const int32_t b = FindBlockByXref(db.BlockIDX, xref);
        return b < 0 ? std::string("(none)") : db.BlockIndex[static_cast<std::size_t>(b)].BlockName.str();
    }
};

std::vector<std::string> SplitCrlf(const std::string& data)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = data.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(data.substr(start, end - start));
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// As another program's test generator writes them: a person whose ID holds a
// line break, pointed at by a family whose pointer is broken the same way; a
// note with two raw breaks, the last rest a single character; events with
// nothing under them.
const char* const kBroken = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                            "0 @I1ilka\nNEWLINE@ INDI\n1 NAME Ilka /Muster/\n1 NOTE erste Zeile\nzweite Zeile\nx\n"
                            "1 FAMS @F1@\n"
                            "0 @I2@ INDI\n1 NAME Otto /Muster/\n1 DEAT\n1 BURI\n1 RESI\n1 FAMS @F1@\n"
                            "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1ilka\nNEWLINE@\n1 MARR\n2 DATE 1 MAY 1900\n"
                            "0 @N1@ NOTE\nText nach dem Umbruch\n"
                            "0 TRLR\n";

} // namespace

TEST_F(DamagedInputTest, LinesWithoutALevelNumberContinueTheLineBeforeAndBrokenIdsAreJoined)
{
    Import(kBroken, "Kaputt");
    const TSummary s = Summary();
    EXPECT_EQ(s.Complete, 1);
    EXPECT_EQ(s.Persons, 2);
    EXPECT_EQ(s.Families, 1);
    EXPECT_EQ(s.DataRecords, 4);
    EXPECT_EQ(s.Repaired, 5);
    EXPECT_EQ(s.LeftOut, "");

    // The person is kept under its ID without the break, and the family's
    // pointer names it the same way.
    EXPECT_EQ(RecordTag("@I1ilkaNEWLINE@"), "INDI");
    const auto family = RecordLines("@F1@");
    EXPECT_TRUE(Has(family, "1 WIFE @I1ilkaNEWLINE@")) << ::testing::PrintToString(family);
    // The note's text keeps every rest, the one-character one too.
    const auto ilka = RecordLines("@I1ilkaNEWLINE@");
    EXPECT_TRUE(Has(ilka, "2 CONT zweite Zeile")) << ::testing::PrintToString(ilka);
    EXPECT_TRUE(Has(ilka, "2 CONT x"));
    for (const TFieldRef& f : DB()->FieldIndex)
        EXPECT_GE(f.Level, 0) << f.FieldName.str() << " " << f.DataStr.str();

    // Valid GEDCOM out: every line starts with its level, the links stay
    // (the consistency check of the export keeps them), the bare events go
    // out as they came in.
    const std::string exported = Export("Kaputt");
    const auto lines = SplitCrlf(exported);
    for (const std::string& line : lines)
        EXPECT_TRUE(!line.empty() && line[0] >= '0' && line[0] <= '9') << line;
    for (const char* line : {"0 @I1ilkaNEWLINE@ INDI", "1 WIFE @I1ilkaNEWLINE@", "1 FAMS @F1@", "2 CONT zweite Zeile",
                             "2 CONT x", "1 DEAT", "1 BURI", "1 RESI", "0 @N1@ NOTE", "1 CONT Text nach dem Umbruch"})
        EXPECT_TRUE(Has(lines, line)) << line << "\n" << exported;
    EXPECT_EQ(lines.back(), "0 TRLR");

    // Our export is read whole, with nothing left to repair, and goes out
    // the same again.
    Import(exported, "Wieder");
    const TSummary again = Summary();
    EXPECT_EQ(again.Repaired, 0);
    EXPECT_EQ(again.Persons, 2);
    EXPECT_EQ(again.Families, 1);
    EXPECT_EQ(again.Complete, 1);
    EXPECT_EQ(Export("Wieder"), exported);
}

// Where the continuation goes: one level below the line it continues, on the
// level of a CONT or CONC line it continues, and as the text of a record
// line (a note record without text on its line begins with an empty line).
TEST_F(DamagedInputTest, TheRestOfALineGoesWhereACONTLineWould)
{
    struct Case {
        const char* name;
        const char* body;
        const char* xref;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"value", "0 @I1@ INDI\n1 NAME A /B/\n1 OCCU Bauer und\nSchmied\n", "@I1@",
         {"1 NAME A /B/", "1 OCCU Bauer und", "2 CONT Schmied"}},
        {"continuation", "0 @I1@ INDI\n1 NOTE a\n2 CONT b\n c\n", "@I1@",
         {"1 NOTE a", "2 CONT b", "2 CONT  c"}},
        {"note record", "0 @N1@ NOTE erste\nzweite\n", "@N1@", {"1 CONT erste", "1 CONT zweite"}},
        {"note record without text", "0 @N1@ NOTE\nzweite\n", "@N1@", {"1 CONT ", "1 CONT zweite"}},
        {"deep line", "0 @I1@ INDI\n1 BIRT\n2 PLAC Kiel\n3 NOTE am\nMeer\n", "@I1@",
         {"1 BIRT ", "2 PLAC Kiel", "3 NOTE am", "4 CONT Meer"}},
        {"after a line without a tag", "0 @I1@ INDI\n1 SEX F\n1\nNachname\n", "@I1@",
         {"1 SEX F", "1  ", "1 CONT Nachname"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(std::string("0 HEAD\n1 CHAR UTF-8\n") + c.body + "0 TRLR\n", "Fall");
        EXPECT_EQ(RecordLines(c.xref), c.lines);
    }
}

// A broken ID that no following line closes stays as it is: its record has
// no kind and is counted with the records of kinds the windows do not show;
// the line after it is not swallowed.
TEST_F(DamagedInputTest, RecordsThatCannotBeTakenAreCountedByKind)
{
    ASSERT_GT(Load("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n"
                   "0 @I2offen\n1 NAME C /D/\n"
                   "0 @E1@ _EVDEF\n1 TYPE x\n0 @E2@ _EVDEF\n0 @U1@ SUBN\n"
                   // An ID with blanks that never closes: its "tag" is a
                   // piece of a name, no kind.
                   "0 @ä<ö&ü%ß'\"#+#000066#-# imdu noonmaba ilka\n1 NAME E /F/\n"
                   "0 @Abachne Mustermann\n1 SEX F\n0 TRLR\n"),
              0);
    const TSummary s = Summary();
    EXPECT_EQ(s.Persons, 1);
    EXPECT_EQ(s.Repaired, 0);
    EXPECT_EQ(s.LeftOut, "=3\nSUBN=1\n_EVDEF=2\n");
    ASSERT_EQ(GImpReplace("Rest", 0), 0);
    EXPECT_EQ(RecordLines("@I2offen"), (std::vector<std::string>{"1 NAME C /D/"}));
}

// A file that ends inside a record: read as far as it goes, and the summary
// tells that the trailer is missing; a file with nothing after its header
// holds no data record, and the library refuses it.
TEST_F(DamagedInputTest, TheSummaryTellsACutFileAndAFileWithoutRecords)
{
    ASSERT_GT(Load("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME C /B/\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 WI"),
              0);
    TSummary s = Summary();
    EXPECT_EQ(s.Complete, 0);
    EXPECT_EQ(s.Persons, 2);
    EXPECT_EQ(s.Families, 1);

    for (const char* text : {"0 HEAD\n1 CHAR UTF-8\n0 TRLR\n", "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Ich\n0 TRLR\n",
                             "0 HEAD\n1 CHAR UTF-8\n\x01\x02 Unsinn\n%%%\n"}) {
        SCOPED_TRACE(text);
        EXPECT_LT(Load(text), 0);
        s = Summary();
        EXPECT_EQ(s.DataRecords, 0);
        EXPECT_EQ(s.Persons, 0);
    }
}

namespace {

const std::string kHead = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
// The ID of another program's test generator, which a raw line break splits
// after its blanks: longer than the data space looks up, so it gets a new one.
const std::string kGeneratorId = "@ä<ö&ü%ß'\"#+#000066#-# imdu noonmaba ilkaNEWLINE@";
const std::string kGeneratorIdBroken = "@ä<ö&ü%ß'\"#+#000066#-# imdu noonmaba ilka\nNEWLINE@";

} // namespace

// A cross-reference runs from its "@" to the next one, blanks included, on
// one line or broken by raw line breaks: each record is kept with its links,
// our export is read back with all of them and goes out the same again.
TEST_F(DamagedInputTest, IdsAndPointersWithBlanksKeepTheirRecordsAndLinks)
{
    struct Case {
        const char* name;
        std::string body;
        int32_t repaired, renumbered;
        std::vector<std::string> family; // the family's lines, "level tag value"
        std::string person;              // the first person's ID after the import
    };
    const Case cases[] = {
        {"blanks on one line",
         "0 @I 1@ INDI\n1 NAME Anna /Leer/\n1 FAMS @F 1@\n0 @I2@ INDI\n1 NAME Otto /Leer/\n1 FAMS @F 1@\n"
         "0 @F 1@ FAM\n1 HUSB @I2@\n1 WIFE @I 1@\n",
         0, 0, {"1 HUSB @I2@", "1 WIFE @I 1@"}, "@I 1@"},
        {"two blanks in a row, and one at the end",
         "0 @I  1 @ INDI\n1 NAME Anna /Leer/\n1 FAMS @F 1@\n0 @I2@ INDI\n1 NAME Otto /Leer/\n1 FAMS @F 1@\n"
         "0 @F 1@ FAM\n1 HUSB @I2@\n1 WIFE @I  1 @\n",
         0, 0, {"1 HUSB @I2@", "1 WIFE @I  1 @"}, "@I  1 @"},
        {"the generator's ID, broken after its blanks",
         "0 " + kGeneratorIdBroken + " INDI\n1 NAME Ilka /Muster/\n1 FAMS @F 1@\n"
         "0 @I2@ INDI\n1 NAME Otto /Muster/\n1 FAMS @F 1@\n"
         "0 @F 1@ FAM\n1 HUSB @I2@\n1 WIFE " + kGeneratorIdBroken + "\n",
         2, 1, {"1 HUSB @I2@", "1 WIFE @I1@"}, "@I1@"},
        {"broken twice, a piece with a blank and one that begins with digits",
         "0 @I\nmit Blank\n  1850@ INDI\n1 NAME Anna /Leer/\n1 FAMS @F 1@\n0 @I2@ INDI\n1 NAME Otto /Leer/\n"
         "1 FAMS @F 1@\n0 @F 1@ FAM\n1 HUSB @I2@\n1 WIFE @I\nmit Blank\n1850@\n",
         4, 0, {"1 HUSB @I2@", "1 WIFE @Imit Blank1850@"}, "@Imit Blank1850@"},
        {"32 bytes are kept, 33 renumbered",
         "0 @I2345678901234567890123456789.@ INDI\n1 NAME Anna /Leer/\n1 FAMS @F 1@\n"
         "0 @I23456789012345678901234567890.@ INDI\n1 NAME Otto /Leer/\n1 FAMS @F 1@\n"
         "0 @F 1@ FAM\n1 HUSB @I23456789012345678901234567890.@\n1 WIFE @I2345678901234567890123456789.@\n",
         0, 1, {"1 HUSB @I1@", "1 WIFE @I2345678901234567890123456789.@"}, "@I2345678901234567890123456789.@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(kHead + c.body + "0 TRLR\n", "Blank");
        const TSummary s = Summary();
        EXPECT_EQ(s.Persons, 2);
        EXPECT_EQ(s.Families, 1);
        EXPECT_EQ(s.LeftOut, "");
        EXPECT_EQ(s.Repaired, c.repaired);
        EXPECT_EQ(s.Renumbered, c.renumbered);
        EXPECT_EQ(RecordLines("@F 1@"), c.family);
        EXPECT_EQ(RecordTag(c.person), "INDI");
        EXPECT_EQ(LinksToNowhere(), std::vector<std::string>{});
        EXPECT_EQ(GDsCntPers("Blank"), 2);

        const std::string exported = Export("Blank");
        EXPECT_NE(exported.find("\r\n1 WIFE " + c.family[1].substr(7) + "\r\n"), std::string::npos) << exported;
        Import(exported, "Wieder");
        const TSummary again = Summary();
        EXPECT_EQ(again.Persons, 2);
        EXPECT_EQ(again.Families, 1);
        EXPECT_EQ(again.Repaired, 0);
        EXPECT_EQ(again.Renumbered, 0);
        EXPECT_EQ(LinksToNowhere(), std::vector<std::string>{});
        EXPECT_EQ(Export("Wieder"), exported);
    }
}

// The rest of a text that a raw line break split off and that begins with
// digits reads like a line of a level far too deep: it stays part of its
// text. Below a line without a text (an event) a deeper line stays a line,
// set one level below the line it follows.
TEST_F(DamagedInputTest, ARestThatBeginsWithDigitsStaysPartOfItsText)
{
    struct Case {
        const char* name;
        const char* body;
        const char* xref;
        std::vector<std::string> lines;
        int32_t repaired;
    };
    const Case cases[] = {
        {"the note", "0 @I1@ INDI\n1 NOTE Sie zog im Jahr\n1850 nach Amerika und hatte dort\n12 Kinder.\n", "@I1@",
         {"1 NOTE Sie zog im Jahr", "2 CONT 1850 nach Amerika und hatte dort", "2 CONT 12 Kinder."}, 2},
        {"a note record", "0 @N1@ NOTE Sie zog im Jahr\n1850 nach Amerika\n", "@N1@",
         {"1 CONT Sie zog im Jahr", "1 CONT 1850 nach Amerika"}, 1},
        {"after a continuation", "0 @I1@ INDI\n1 NOTE a\n2 CONT Sie zog im Jahr\n1850 nach Amerika\n", "@I1@",
         {"1 NOTE a", "2 CONT Sie zog im Jahr", "2 CONT 1850 nach Amerika"}, 1},
        {"with a rest without digits between",
         "0 @I1@ INDI\n3 NOTE Sie zog im\nJahr\n1850 nach Amerika\n1 SEX F\n", "@I1@",
         {"1 NOTE Sie zog im", "2 CONT Jahr", "2 CONT 1850 nach Amerika", "1 SEX F"}, 2},
        {"below an event without a value", "0 @I1@ INDI\n1 BIRT\n4 DATE 1 JAN 1900\n", "@I1@",
         {"1 BIRT ", "2 DATE 1 JAN 1900"}, 0},
        {"below a pointer", "0 @I1@ INDI\n1 FAMS @F1@\n3 _X y\n0 @F1@ FAM\n1 HUSB @I1@\n", "@I1@",
         {"1 FAMS @F1@", "2 _X y"}, 0},
        {"one level deeper", "0 @I1@ INDI\n1 NOTE Sie zog im Jahr\n2 CONT 1850 nach Amerika\n", "@I1@",
         {"1 NOTE Sie zog im Jahr", "2 CONT 1850 nach Amerika"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(kHead + c.body + "0 TRLR\n", "Ziffern");
        EXPECT_EQ(RecordLines(c.xref), c.lines);
        EXPECT_EQ(Summary().Repaired, c.repaired);
        // Our export is read back as it was, with nothing left to mend.
        const std::string exported = Export("Ziffern");
        Import(exported, "Wieder");
        EXPECT_EQ(Summary().Repaired, 0);
        EXPECT_EQ(RecordLines(c.xref), c.lines);
    }
}

// A raw line that begins with "@" after a value that begins with one: joined
// into a pointer only where the file holds a record of that ID, wherever it
// stands; otherwise the line is the rest of the text.
TEST_F(DamagedInputTest, ABrokenLineThatBeginsWithAtIsAPointerOnlyToARecordOfTheFile)
{
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> lines;
        int32_t repaired;
    };
    const Case cases[] = {
        {"the note", "0 @I1@ INDI\n1 NOTE @anna_probe\n@home in Berlin\n",
         {"1 NOTE @anna_probe", "2 CONT @home in Berlin"}, 1},
        {"a record of the ID, but text after it", "0 @I1@ INDI\n1 NOTE @anna_probe\n@home in Berlin\n"
                                                  "0 @anna_probe@ NOTE Hallo\n",
         {"1 NOTE @anna_probe", "2 CONT @home in Berlin"}, 1},
        {"closed, no record", "0 @I1@ INDI\n1 NOTE @anna\nprobe@\n", {"1 NOTE @anna", "2 CONT probe@"}, 1},
        {"closed, its record follows", "0 @I1@ INDI\n1 NOTE @anna\nprobe@\n0 @annaprobe@ NOTE Hallo\n",
         {"1 NOTE @annaprobe@"}, 1},
        {"closed, its record came before", "0 @annaprobe@ NOTE Hallo\n0 @I1@ INDI\n1 NOTE @anna\nprobe@\n",
         {"1 NOTE @annaprobe@"}, 1},
        {"a note of several lines", "0 @I1@ INDI\n1 NOTE @anna_probe\n@home in Berlin\n@und 1850 in Kiel\n1 SEX F\n",
         {"1 NOTE @anna_probe", "2 CONT @home in Berlin", "2 CONT @und 1850 in Kiel", "1 SEX F"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(kHead + c.body + "0 TRLR\n", "At");
        EXPECT_EQ(RecordLines("@I1@"), c.lines);
        EXPECT_EQ(Summary().Repaired, c.repaired);
        const std::string exported = Export("At");
        Import(exported, "Wieder");
        EXPECT_EQ(RecordLines("@I1@"), c.lines);
        EXPECT_EQ(Export("Wieder"), exported);
    }
}

// Two files joined into one carry the second one's byte-order mark in front
// of a line: it is dropped and counted, wherever it stands, and no person
// takes another's lines.
TEST_F(DamagedInputTest, AByteOrderMarkAtTheStartOfAnyLineIsDropped)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string text;
        int32_t marks;
    };
    const std::string i1 = "0 @I1@ INDI\n1 NAME Anna /Erst/\n1 SEX F\n";
    const std::string i2 = "0 @I2@ INDI\n1 NAME Otto /Zweit/\n1 SEX M\n1 BIRT\n2 DATE 1 MAY 1900\n";
    const Case cases[] = {
        {"before a record line", bom + kHead + i1 + bom + i2 + "0 TRLR\n", 1},
        {"before a NAME line", kHead + i1 + "0 @I2@ INDI\n" + bom + i2.substr(12) + "0 TRLR\n", 1},
        {"two before a record line, one before the trailer", kHead + i1 + bom + bom + i2 + bom + "0 TRLR\n", 3},
        {"with CR LF", bom + "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Anna /Erst/\r\n1 SEX F\r\n" + bom +
                           "0 @I2@ INDI\r\n1 NAME Otto /Zweit/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 1 MAY 1900\r\n0 TRLR\r\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.text, "Marke");
        const TSummary s = Summary();
        EXPECT_EQ(s.Persons, 2);
        EXPECT_EQ(s.ByteOrderMarks, c.marks);
        EXPECT_EQ(s.Repaired, 0);
        EXPECT_EQ(s.Complete, 1);
        EXPECT_EQ(RecordLines("@I1@"), (std::vector<std::string>{"1 NAME Anna /Erst/", "1 SEX F"}));
        EXPECT_EQ(RecordLines("@I2@"),
                  (std::vector<std::string>{"1 NAME Otto /Zweit/", "1 SEX M", "1 BIRT ", "2 DATE 1 MAY 1900"}));
        for (const TFieldRef& f : DB()->FieldIndex)
            EXPECT_EQ(f.DataStr.view().find(bom), std::string_view::npos) << f.DataStr.str();
    }
}

namespace {

// Every line of an export stands at most one level below the line before.
std::vector<std::string> LinesThatJumpLevels(const std::string& exported)
{
    std::vector<std::string> jumps;
    int before = 0;
    for (const std::string& line : SplitCrlf(exported)) {
        const int level = std::atoi(line.c_str());
        if (level > before + 1)
            jumps.push_back(line);
        before = level;
    }
    return jumps;
}

// Every pointer of the loaded data space, "tag value" of each line whose
// value begins with "@", that is not closed or leads to no record.
std::vector<std::string> OpenOrLostPointers()
{
    std::vector<std::string> lost;
    const auto& db = *DB();
    for (const TFieldRef& f : db.FieldIndex) {
        const std::string_view value = f.DataStr.view();
        if (value.empty() || value[0] != '@' || f.FieldName.view() == "CONT" || f.FieldName.view() == "CONC")
            continue;
        if (value.size() < 3 || value.find('@', 1) != value.size() - 1 || FindBlockByXref(db.BlockIDX, value) < 0)
            lost.push_back(f.FieldName.str() + " " + f.DataStr.str());
    }
    return lost;
}

} // namespace

// Another program's generator writes a pointer to a record whose ID holds a
// raw line break as a value continued in a CONT line, while the record line
// itself breaks raw: the pointer is joined where a record of that ID is in
// the file, on every tag that points, and the two exchanges keep it.
TEST_F(DamagedInputTest, PointersContinuedInCONTOrCONCLinesFindTheirRecords)
{
    // The small file of the report, as it stands.
    Import(kHead + "0 @I 1\nNEWLINE@ INDI\n1 NAME Anna /Probe/\n1 FAMS @F 1\n2 CONT NEWLINE@\n"
                   "0 @F 1\nNEWLINE@ FAM\n1 WIFE @I 1\n2 CONT NEWLINE@\n0 TRLR\n",
           "Zeiger");
    EXPECT_EQ(RecordLines("@I 1NEWLINE@"), (std::vector<std::string>{"1 NAME Anna /Probe/", "1 FAMS @F 1NEWLINE@"}));
    EXPECT_EQ(RecordLines("@F 1NEWLINE@"), (std::vector<std::string>{"1 WIFE @I 1NEWLINE@"}));
    EXPECT_EQ(Summary().Repaired, 4);
    const std::string exported = Export("Zeiger");
    Import(exported, "Wieder");
    EXPECT_EQ(Summary().Repaired, 0);
    EXPECT_EQ(OpenOrLostPointers(), std::vector<std::string>{});
    EXPECT_EQ(Export("Wieder"), exported);

    // Every tag that points, each continued in a CONT and in a CONC line,
    // with and without a record of the ID; a CONT piece with blanks in
    // front is joined as a raw piece is.
    struct Tag {
        const char* tag;
        const char* holder; // the record the line stands in
        const char* kind;   // the kind of record it points at
    };
    const Tag tags[] = {{"NOTE", "@I1@", "NOTE"}, {"SOUR", "@I1@", "SOUR"}, {"FAMC", "@I1@", "FAM"},
                        {"CHIL", "@F1@", "INDI"}, {"ASSO", "@I1@", "INDI"}, {"FAMS", "@I1@", "FAM"},
                        {"WIFE", "@F1@", "INDI"}, {"HUSB", "@F1@", "INDI"}, {"REPO", "@S1@", "REPO"},
                        {"OBJE", "@I1@", "OBJE"}};
    for (const Tag& t : tags)
        for (const char* continued : {"CONT", "CONC", "CONT  "})
            for (const bool held : {true, false}) {
                SCOPED_TRACE(std::string(t.tag) + " " + continued + (held ? " with its record" : " without"));
                const std::string line = std::string("1 ") + t.tag + " @X 1\n2 " + continued + " NEWLINE@\n";
                const auto in = [&](const char* holder) { return std::string(t.holder) == holder ? line : ""; };
                std::string body = "0 @I1@ INDI\n1 NAME Anna /Probe/\n" + in("@I1@") + "0 @F1@ FAM\n1 HUSB @I1@\n" +
                                   in("@F1@") + "0 @S1@ SOUR\n1 TITL Kirchenbuch\n" + in("@S1@");
                // A family of that ID holds the person, which the
                // consistency check asks of every family.
                const std::string famc = t.tag == std::string("FAMC") ? "1 CHIL @I1@\n" : "1 WIFE @I1@\n";
                if (held)
                    body += std::string("0 @X 1\nNEWLINE@ ") + t.kind + "\n" +
                            (std::string(t.kind) == "FAM" ? famc : "1 NAME Otto /Probe/\n");
                Import(kHead + body + "0 TRLR\n", "Zeiger");
                const auto lines = RecordLines(t.holder);
                if (held) {
                    EXPECT_TRUE(Has(lines, std::string("1 ") + t.tag + " @X 1NEWLINE@")) << ::testing::PrintToString(lines);
                    EXPECT_EQ(RecordTag("@X 1NEWLINE@"), t.kind);
                    EXPECT_EQ(OpenOrLostPointers(), std::vector<std::string>{});
                } else {
                    // No record of that ID: the lines stay what they were.
                    EXPECT_FALSE(Has(lines, std::string("1 ") + t.tag + " @X 1NEWLINE@"));
                    EXPECT_TRUE(Has(lines, std::string("2 ") + continued + " NEWLINE@")) << ::testing::PrintToString(lines);
                }
                // The consistency check drops family links that lead to no
                // family, so only the other links go out as they came in.
                const bool familyLink = std::string(t.kind) == "FAM";
                if (!held && familyLink)
                    continue;
                const std::string out = Export("Zeiger");
                Import(out, "Wieder");
                EXPECT_EQ(RecordLines(t.holder), lines);
                EXPECT_EQ(Export("Wieder"), out);
            }
}

// An ID broken right before its number ("1 FAMS @F" / "1@", "0 @F" / "1@
// FAM") reads like a line of level 1 without a blank after its level: it is
// joined as every broken ID is, the pointer where the record is in the file.
TEST_F(DamagedInputTest, AnIdBrokenBeforeItsNumberIsJoined)
{
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> person;
        std::vector<std::string> family;
    };
    const std::string anna = "0 @I1@ INDI\n1 NAME Anna /Probe/\n";
    const Case cases[] = {
        {"the reported lines", anna + "1 FAMS @F\n1@\n0 @F\n1@ FAM\n1 WIFE @I1@\n",
         {"1 NAME Anna /Probe/", "1 FAMS @F1@"}, {"1 WIFE @I1@"}},
        {"a number of two digits, a CONC piece", anna + "1 FAMS @F\n2 CONC 12@\n0 @F\n12@ FAM\n1 WIFE @I1@\n",
         {"1 NAME Anna /Probe/", "1 FAMS @F12@"}, {"1 WIFE @I1@"}},
        {"no record of the ID", anna + "1 NOTE @N\n1@\n0 @F2@ FAM\n1 WIFE @I1@\n",
         {"1 NAME Anna /Probe/", "1 NOTE @N", "2 CONT 1@"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(kHead + c.body + "0 TRLR\n", "Ziffer");
        EXPECT_EQ(RecordLines("@I1@"), c.person);
        if (!c.family.empty()) {
            EXPECT_EQ(RecordLines(c.person[1].substr(7)), c.family);
            EXPECT_EQ(OpenOrLostPointers(), std::vector<std::string>{});
            EXPECT_EQ(GDsCntFam("Ziffer"), 1);
        }
        const std::string exported = Export("Ziffer");
        Import(exported, "Wieder");
        EXPECT_EQ(RecordLines("@I1@"), c.person);
        EXPECT_EQ(Export("Wieder"), exported);
    }
}

// A file shaped like the generator's: IDs with blanks and raw line breaks,
// too long to be looked up, pointers to them continued in CONT lines; every
// pointer leads to its record after the import and after a second exchange.
TEST_F(DamagedInputTest, AGeneratorShapedFileKeepsEveryPointerThroughTwoExchanges)
{
    const auto id = [](const char* letter, int n) {
        return std::string("@ä<ö&ü%ß'\"#+#00") + std::to_string(1000 + n) + "#-# " + letter + " naach saikan";
    };
    std::string body;
    for (int n = 1; n <= 4; ++n)
        body += "0 " + id("i", n) + "\nNEWLINE@ INDI\n1 NAME Person" + std::to_string(n) + " /Probe/\n" +
                "1 SEX " + (n % 2 == 1 ? "M" : "F") + "\n1 NOTE " + id("n", 1) + "\n2 CONT NEWLINE@\n" +
                "1 SOUR " + id("s", 1) + "\n2 CONT NEWLINE@\n2 PAGE 12\n" +
                (n <= 2 ? "1 FAMS " : "1 FAMC ") + id("f", 1) + "\n2 CONT NEWLINE@\n" +
                (n == 4 ? "1 ASSO " + id("i", 1) + "\n2 CONT NEWLINE@\n2 RELA Pate\n" : std::string());
    body += "0 " + id("f", 1) + "\nNEWLINE@ FAM\n1 HUSB " + id("i", 1) + "\n2 CONT NEWLINE@\n1 WIFE " + id("i", 2) +
            "\n2 CONT NEWLINE@\n1 CHIL " + id("i", 3) + "\n2 CONT NEWLINE@\n1 CHIL " + id("i", 4) +
            "\n2 CONT NEWLINE@\n1 MARR\n2 DATE 1 MAY 1900\n";
    body += "0 " + id("s", 1) + "\nNEWLINE@ SOUR\n1 TITL Kirchenbuch\n1 REPO " + id("r", 1) + "\n2 CONT NEWLINE@\n" +
            "1 OBJE " + id("o", 1) + "\n2 CONT NEWLINE@\n";
    body += "0 " + id("r", 1) + "\nNEWLINE@ REPO\n1 NAME Archiv\n";
    body += "0 " + id("o", 1) + "\nNEWLINE@ OBJE\n1 FILE bild.jpg\n";
    body += "0 " + id("n", 1) + "\nNEWLINE@ NOTE Eine geteilte Notiz\n";
    Import(kHead + body + "0 TRLR\n", "Generator");
    const TSummary s = Summary();
    EXPECT_EQ(s.Persons, 4);
    EXPECT_EQ(s.Families, 1);
    EXPECT_EQ(s.Renumbered, 9);
    EXPECT_EQ(s.LeftOut, "");
    EXPECT_EQ(OpenOrLostPointers(), std::vector<std::string>{});
    EXPECT_EQ(GDsCntFam("Generator"), 1);
    int pointers = 0;
    for (const TFieldRef& f : DB()->FieldIndex)
        pointers += !f.DataStr.empty() && f.DataStr.view()[0] == '@' ? 1 : 0;
    EXPECT_EQ(pointers, 4 * 3 + 1 + 4 + 2);
    const std::string exported = Export("Generator");
    Import(exported, "Wieder");
    EXPECT_EQ(Summary().Repaired, 0);
    EXPECT_EQ(OpenOrLostPointers(), std::vector<std::string>{});
    EXPECT_EQ(GDsCntFam("Wieder"), 1);
    EXPECT_EQ(Export("Wieder"), exported);
}

// A text broken before a word that reads like a level ("2 Kinder.") gives a
// line whose tag is that word: it is the rest of the line before, and a line
// that jumps levels is never stored so. Each quoted pair below a person, then
// varied, then lines of sound files that stay as they are.
TEST_F(DamagedInputTest, WordsThatReadLikeALineStayInTheirText)
{
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> lines; // the person's lines after its name
        int32_t wordRests, levelJumps;
    };
    const Case cases[] = {
        {"2 Kinder.", "1 NOTE Sie hatte\n2 Kinder.\n", {"1 NOTE Sie hatte", "2 CONT 2 Kinder."}, 1, 0},
        {"after a CONT", "1 NOTE Sie zog\n2 CONT im Jahr 1850 fort und hatte\n3 Kinder.\n",
         {"1 NOTE Sie zog", "2 CONT im Jahr 1850 fort und hatte", "2 CONT 3 Kinder."}, 1, 0},
        {"1 Kind.", "1 NOTE Sie hatte\n1 Kind.\n", {"1 NOTE Sie hatte", "2 CONT 1 Kind."}, 1, 0},
        {"a stray line", "1 NOTE Er hatte\n2 Kinder und 5 Enkel\n", {"1 NOTE Er hatte", "2 CONT 2 Kinder und 5 Enkel"},
         1, 0},
        {"a line of the person", "1 NOTE Er starb\n1 Jahr später in Bremen\n",
         {"1 NOTE Er starb", "2 CONT 1 Jahr später in Bremen"}, 1, 0},
        {"below a pointer", "1 FAMS @F1@\n3 Kinder.\n", {"1 FAMS @F1@", "2 CONT 3 Kinder."}, 1, 0},
        {"below an event", "1 BIRT\n1850 in Hamburg\n", {"1 BIRT ", "2 CONT 1850 in Hamburg"}, 1, 0},
        // Varied: the rest goes on below, a number alone, two rests.
        {"followed by a line", "1 NOTE Sie hatte\n2 Kinder.\n1 SEX F\n", {"1 NOTE Sie hatte", "2 CONT 2 Kinder.", "1 SEX F"},
         1, 0},
        {"a number for a tag", "1 NOTE Sie zog\n2 1850 fort\n", {"1 NOTE Sie zog", "2 CONT 2 1850 fort"}, 1, 0},
        {"two rests", "1 NOTE Er hatte\n2 Kinder und\n5 Enkel.\n",
         {"1 NOTE Er hatte", "2 CONT 2 Kinder und", "2 CONT 5 Enkel."}, 1, 0},
        // After a line without text as well: an export may leave that line
        // out, and the line after it must read the same then.
        {"after a pointer", "1 FAMS @F1@\n1 Kind.\n", {"1 FAMS @F1@", "2 CONT 1 Kind."}, 1, 0},
        {"after a line the export leaves out", "1 NOTE Er hatte\n1 _LEER\n1 o\n",
         {"1 NOTE Er hatte", "1 _LEER ", "2 CONT 1 o"}, 1, 0},
        // A jump with a tag below a line without text: one level below it,
        // the lines under it keep their places.
        {"a tag two levels down", "1 DEAT\n3 PLAC London, England\n", {"1 DEAT ", "2 PLAC London, England"}, 0, 1},
        {"a jump with lines below it", "1 BIRT\n4 DATE 1 JAN 1900\n5 TIME 12:00\n4 PLAC Kiel\n1 SEX F\n",
         {"1 BIRT ", "2 DATE 1 JAN 1900", "3 TIME 12:00", "2 PLAC Kiel", "1 SEX F"}, 0, 2},
        // Lines of sound files stay: tags of the standard after a text,
        // custom tags with "_" and without, an ID where a tag would be.
        {"tags after texts",
         "1 NOTE Sie hatte\n2 SOUR @S1@\n1 OCCU Bauer\n2 _CUSTOM x\n1 HIST Bronxville, MA\n1 FSID GQS9-2KW\n"
         "1 @N149@ CONT 1880 Census\n1 @N149@ CONT 1900 Census\n",
         {"1 NOTE Sie hatte", "2 SOUR @S1@", "1 OCCU Bauer", "2 _CUSTOM x", "1 HIST Bronxville, MA", "1 FSID GQS9-2KW",
          "1 @N149@ CONT 1880 Census", "1 @N149@ CONT 1900 Census"},
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(kHead + "0 @I1@ INDI\n1 NAME Anna /Probe/\n" + c.body +
                   "0 @F1@ FAM\n1 WIFE @I1@\n0 @S1@ SOUR\n1 TITL Buch\n0 TRLR\n",
               "Wort");
        std::vector<std::string> lines{"1 NAME Anna /Probe/"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(RecordLines("@I1@"), lines);
        const TSummary s = Summary();
        EXPECT_EQ(s.WordRests, c.wordRests);
        EXPECT_EQ(s.LevelJumps, c.levelJumps);
        const std::string exported = Export("Wort");
        EXPECT_EQ(LinesThatJumpLevels(exported), std::vector<std::string>{});
        Import(exported, "Wieder");
        const TSummary again = Summary();
        EXPECT_EQ(again.WordRests, 0);
        EXPECT_EQ(again.LevelJumps, 0);
        EXPECT_EQ(again.Repaired, 0);
        EXPECT_EQ(RecordLines("@I1@"), lines);
        EXPECT_EQ(Export("Wieder"), exported);
    }

    // Below a line without a tag nothing stands: a line one level deeper is
    // set on its level, so that it keeps its place where an export leaves
    // the empty line out; a tag cut at a NUL byte is judged as stored.
    Import(kHead + "0 @I1@ INDI\n1 SEX F\n1\n2 DATE 1 JAN 1900\n3 TIME 12:00\n" + std::string("2@\0@ R\n", 7) +
               "0 TRLR\n",
           "Leer");
    EXPECT_EQ(RecordLines("@I1@"), (std::vector<std::string>{"1 SEX F", "1  ", "1 DATE 1 JAN 1900", "2 TIME 12:00",
                                                             "3 CONT 2@@ R"}));
    const std::string exported = Export("Leer");
    Import(exported, "Wieder");
    EXPECT_EQ(Export("Wieder"), exported);

    // A tag longer than a line's tag holds is judged as stored: an ID cut
    // before its closing "@" is no tag, and the line is the rest of the one
    // before, whole.
    Import(kHead + "0 @I1@ INDI\n1 SEX F\n1 @F12345678901@ x\n0 TRLR\n", "Lang");
    EXPECT_EQ(RecordLines("@I1@"), (std::vector<std::string>{"1 SEX F", "2 CONT 1 @F12345678901@ x"}));
    const std::string longTag = Export("Lang");
    Import(longTag, "Wieder");
    EXPECT_EQ(Export("Wieder"), longTag);
}

// Other programs cut long values by bytes, so a character may be split
// between a line and its CONC line; and a line may hold right UTF-8 letters
// beside a stray byte. Only the bytes that are no UTF-8 are read otherwise,
// and the question names the lines so read.
TEST_F(DamagedInputTest, ACharacterSplitAcrossCONCLinesAndStrayBytesAreReadAsMeant)
{
    struct Case {
        const char* name;
        std::string charSet;
        std::string body;
        std::vector<std::string> lines; // the person's lines after its name
        int32_t otherCharSet;
    };
    const Case cases[] = {
        {"ü split", "UTF-8", "1 NOTE a\xc3\n2 CONC \xbc b\n", {"1 NOTE a\xc3\xbc", "2 CONC  b"}, 0},
        {"€ split after its first byte", "UTF-8", "1 NOTE a\xe2\n2 CONC \x82\xac b\n", {"1 NOTE a€", "2 CONC  b"}, 0},
        {"€ split after its second byte", "UTF-8", "1 NOTE 5 \xe2\x82\n2 CONC \xac!\n",
         {"1 NOTE 5 €", "2 CONC !"}, 0},
        {"split in a file of no set", "", "1 NOTE a\xc3\n2 CONC \xbc b\n", {"1 NOTE aü", "2 CONC  b"}, 0},
        {"split in a file named ANSI", "ANSI", "1 NOTE a\xc3\n2 CONC \xbc b\n", {"1 NOTE aü", "2 CONC  b"}, 0},
        {"a CONT line is a line break", "UTF-8", "1 NOTE a\xc3\n2 CONT \xbc b\n", {"1 NOTE aÃ", "2 CONT ¼ b"}, 2},
        {"a stray byte among right letters", "UTF-8", "1 NOTE Anna\xff\xfe /M\xc3\xbc\xc3/\n",
         {"1 NOTE Annaÿþ /MüÃ/"}, 1},
        {"a line of Windows-1252", "UTF-8", "1 NOTE M\xfcller\n", {"1 NOTE Müller"}, 1},
        {"Windows-1252 in a file named ANSI", "ANSI", "1 NOTE M\xfcller\n", {"1 NOTE Müller"}, 0},
        {"UTF-8 in a file named ANSI", "ANSI", "1 NOTE M\xc3\xbcller\n", {"1 NOTE Müller"}, 0},
        {"a stray byte in a file named ANSI", "ANSI", "1 NOTE M\xc3\xbcller \x80\n", {"1 NOTE Müller €"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n" + (c.charSet.empty() ? std::string() : "1 CHAR " + c.charSet + "\n") +
                   "0 @I1@ INDI\n1 NAME Anna /Probe/\n" + c.body + "0 TRLR\n",
               "Zeichen");
        std::vector<std::string> lines{"1 NAME Anna /Probe/"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(RecordLines("@I1@"), lines);
        EXPECT_EQ(Summary().OtherCharSet, c.otherCharSet);
        const std::string exported = Export("Zeichen");
        Import(exported, "Wieder");
        EXPECT_EQ(Summary().OtherCharSet, 0);
        EXPECT_EQ(RecordLines("@I1@"), lines);
    }
}

// Several records of one ID are taken and go out again; the question names
// how many records have an ID a record before them has.
TEST_F(DamagedInputTest, RecordsThatShareAnIdAreCounted)
{
    std::string body;
    for (int i = 0; i < 20000; ++i)
        body += "0 @I1@ INDI\n1 SEX M\n";
    Import(kHead + "0 @I1@ INDI\n1 NAME Anna /Probe/\n" + body + "0 @F1@ FAM\n1 HUSB @I1@\n0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n",
           "Gleich");
    const TSummary s = Summary();
    EXPECT_EQ(s.Persons, 20001);
    EXPECT_EQ(s.SharedIds, 20001);
    EXPECT_EQ(RecordLines("@I1@"), (std::vector<std::string>{"1 NAME Anna /Probe/"}));
    Import(Export("Gleich"), "Wieder");
    EXPECT_EQ(Summary().SharedIds, 20001);
}
