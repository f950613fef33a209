// Lines of other programs that the data space cannot hold as they are, or that
// hold nothing: tags longer than a line's tag field, events and the lines
// below them without values, lines without a tag. What the file says comes
// back from the export as it came in, and two exchanges write the same file.
#include "core/file_io.h"
#include "library/tavlo_exports.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class KeptLinesTest : public TLibraryTest {
protected:
    void Import(const std::string& text, const char* space)
    {
        const std::string path = dir.File(std::string(space) + ".ged");
        ASSERT_TRUE(WriteFileAtomically(path, text));
        ASSERT_GT(GImpLoadFile(path.c_str(), 0), 0) << text;
        ASSERT_EQ(GImpReplace(space, 0), 0);
    }

    // The export of the data space (or of the persons given), CR LF as LF.
    std::string Export(const char* space, const char* persons = nullptr)
    {
        const std::string path = dir.File(std::string(space) + "-export.ged");
        if (persons)
            EXPECT_EQ(GSavePersonsAsGedCom(space, persons, path.c_str(), 1, 0), 0);
        else
            EXPECT_EQ(GSaveDBAsGedCom(space, path.c_str(), 1, 0), 0);
        std::string data, text;
        EXPECT_TRUE(ReadWholeFile(path, data));
        for (char c : data)
            if (c != '\r')
                text += c;
        return text;
    }

    // Import, export, import of that export, export: the first export; the
    // second must equal it.
    std::string ExchangeTwice(const std::string& lines)
    {
        Import("0 HEAD\n1 CHAR UTF-8\n" + lines + "0 TRLR\n", "Eins");
        const std::string first = Export("Eins");
        Import(first, "Zwei");
        EXPECT_EQ(Export("Zwei"), first);
        return first;
    }
};

// The lines of the record that begins with the head line, up to the next
// record.
std::string RecordIn(const std::string& file, const std::string& head)
{
    const auto at = file.find(head + "\n");
    if (at == std::string::npos)
        return "(no record " + head + ")";
    const auto end = file.find("\n0 ", at);
    return file.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

bool HasLine(const std::string& file, const std::string& line)
{
    return ("\n" + file).find("\n" + line + "\n") != std::string::npos;
}

const std::string kLongTagPerson = "0 @I1@ INDI\n1 NAME Louis /de Bourbon/\n1 SEX M\n1 _SOSADABOVILLE 64 G7\n";

} // namespace

// The tags of the files quoted: each comes back whole from the export, the
// persons export included, where the data space holds 12 bytes of it.
TEST_F(KeptLinesTest, LongTagsComeBackAsTheyCameIn)
{
    const std::string header = "1 _PROJECT_GUID 6979663476525359A02F0C1A0BC7912B\n"
                               "1 _EXPORTED_FROM_SITE_ID 1729941170\n1 _DESCRIPTION_AWARE Y\n";
    Import("0 HEAD\n1 CHAR UTF-8\n" + header + kLongTagPerson + "0 TRLR\n", "Eins");
    const std::string first = Export("Eins");
    for (const char* line : {"1 _PROJECT_GUID 6979663476525359A02F0C1A0BC7912B", "1 _EXPORTED_FROM_SITE_ID 1729941170",
                             "1 _DESCRIPTION_AWARE Y", "1 _SOSADABOVILLE 64 G7"})
        EXPECT_TRUE(HasLine(first, line)) << line << "\nin\n" << first;
    EXPECT_EQ(first.find("_SOSADABOVIL "), std::string::npos) << first;
    EXPECT_EQ(RecordIn(Export("Eins", std::to_string(GDsFirstPersID("Eins")).c_str()), "0 @I1@ INDI"),
              RecordIn(first, "0 @I1@ INDI"));
    // Every line of the data space keeps the layout: 12 bytes of tag at most.
    for (const TFieldRef& f : DB()->FieldIndex)
        EXPECT_LE(f.FieldName.Len, 12);
    Import(first, "Zwei");
    EXPECT_EQ(Export("Zwei"), first);
}

// Long tags alike in their first 12 bytes, tags of the file that are
// written like the 12 bytes of a long one (before it and after it), a cut
// inside a letter of two bytes, a tag longer than a line's value, and long
// tags below other lines: each comes back as it came in.
TEST_F(KeptLinesTest, LongTagsAlikeInTheirFirstBytesStayApart)
{
    const std::string longest = "_" + std::string(299, 'L');
    struct TCase {
        const char* name;
        std::string lines; // of a person
    };
    const TCase cases[] = {
        {"alike in 12 bytes", "1 _EXPORTED_FROM_SITE_ID 1729941170\n1 _EXPORTED_FROM_SITE_NAME Stammbaum\n"
                              "1 _EXPORTED_FROM_SITE_ID 2\n"},
        {"the cut before", "1 _SOSADABOVIL vorher\n1 _SOSADABOVILLE 64 G7\n1 _SOSADABOVIL nochmals\n"},
        {"the cut after", "1 _SOSADABOVILLE 64 G7\n1 _SOSADABOVIL nachher\n1 _SOSADABOVILLE 65 G7\n"},
        {"the cut and a numbered stand-in taken",
         "1 _SOSADABOV~1 0\n1 _SOSADABOVILLE 1\n1 _SOSADABOVIL 2\n1 _SOSADABOVILLEX 3\n1 _SOSADABOVIL 4\n"},
        {"a letter of two bytes at the cut", "1 _STAMMBAUMNÄHE ja\n1 _STAMMBAUMNÄCHSTE nein\n"},
        {"longer than a value", "1 " + longest + " lang\n"},
        {"below other lines", "1 BIRT \n2 DATE 1 JAN 1900\n2 _GEBURTSZEUGNIS_NUMMER 17\n3 _AUSSTELLUNGSBEHOERDE Kiel\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = ExchangeTwice("0 @I1@ INDI\n1 NAME Anna /Lang/\n" + c.lines);
        EXPECT_NE(first.find("1 NAME Anna /Lang/\n" + c.lines), std::string::npos) << first;
    }
}

// The table of long tags is part of the data space: a copy, a rename, a
// backup restored and a save under another name carry it.
TEST_F(KeptLinesTest, LongTagsGoWithTheDataSpace)
{
    Import("0 HEAD\n1 CHAR UTF-8\n" + kLongTagPerson + "0 TRLR\n", "Eins");
    const std::string first = Export("Eins");
    ASSERT_TRUE(HasLine(first, "1 _SOSADABOVILLE 64 G7"));

    ASSERT_EQ(GDsDublicate("Eins", "Kopie"), 1);
    EXPECT_EQ(Export("Kopie"), first);
    ASSERT_EQ(GDsRename("Kopie", "Umbenannt"), 1);
    EXPECT_EQ(Export("Umbenannt"), first);

    TempFolder backups;
    ASSERT_EQ(GBackUpDB("Eins", backups.Path().c_str(), 0, nullptr), 0);
    std::string block, field;
    for (const auto& e : std::filesystem::directory_iterator(backups.Path())) {
        const std::string name = e.path().string();
        if (name.size() > 13 && name.compare(name.size() - 13, 13, "_BlockRef.Dat") == 0)
            block = name;
        if (name.size() > 13 && name.compare(name.size() - 13, 13, "_FieldRef.Dat") == 0)
            field = name;
    }
    ASSERT_FALSE(block.empty());
    ASSERT_FALSE(field.empty());
    Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anders /Wer/\n0 TRLR\n", "Drei");
    ASSERT_EQ(GImpLoadBackUpFile("Drei", block.c_str(), field.c_str()), 1);
    EXPECT_EQ(Export("Drei"), first);

    TempFolder elsewhere;
    ASSERT_EQ(GSaveDB("Eins", elsewhere.Path().c_str(), "Vier"), 0);
    ASSERT_EQ(GDatabase(elsewhere.Path().c_str(), "", "", ""), 0);
    EXPECT_EQ(Export("Vier"), first);
}

// Events and attributes whose lines below are all empty, and church
// ordinances without anything, go out as they came in, with their empty
// lines; an event or line that the editors emptied stays out.
TEST_F(KeptLinesTest, EventsWithEmptyLinesBelowThemGoOutAsTheyCameIn)
{
    struct TCase {
        const char* name;
        std::string lines; // of a person after its name
        std::string written;
    };
    const TCase cases[] = {
        {"the file's person", "1 SEX U\n1 NOTE Tests tags with empty or whitespace-only values\n1 OCCU\n1 RESI\n2 ADDR\n"
                              "2 PLAC\n1 BIRT\n2 DATE\n2 PLAC\n1 NOTE Empty tags above should parse without error\n",
         "1 SEX U\n1 NOTE Tests tags with empty or whitespace-only values\n1 OCCU\n1 RESI \n2 ADDR\n2 PLAC\n"
         "1 BIRT \n2 DATE\n2 PLAC\n1 NOTE Empty tags above should parse without error\n"},
        {"bare ordinances", "1 ENDL\n1 SLGC\n1 CONL\n1 BAPL\n1 ENDL\n", "1 ENDL\n1 SLGC\n1 CONL\n1 BAPL\n1 ENDL\n"},
        {"empty lines deeper down", "1 BIRT\n2 PLAC\n3 MAP\n4 LATI\n4 LONG\n2 SOUR\n",
         "1 BIRT \n2 PLAC \n3 MAP \n4 LATI\n4 LONG\n2 SOUR\n"},
        {"below an event with a value", "1 DEAT Y\n2 DATE\n2 PLAC\n1 OCCU Bauer\n2 DATE\n",
         "1 DEAT Y\n2 DATE\n2 PLAC\n1 OCCU Bauer\n2 DATE\n"},
        {"values of one blank", "1 OCCU  \n1 BIRT \n2 DATE  \n2 PLAC Kiel\n",
         "1 OCCU\n1 BIRT \n2 DATE\n2 PLAC Kiel\n"},
        {"an empty note below an event", "1 BIRT\n2 NOTE\n", "1 BIRT \n2 NOTE\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = ExchangeTwice("0 @I1@ INDI\n1 NAME Empty /Values/\n" + c.lines);
        EXPECT_EQ(RecordIn(first, "0 @I1@ INDI"), "0 @I1@ INDI\n1 NAME Empty /Values/\n" + c.written);
    }

    // A family's sealing without anything.
    const std::string family = ExchangeTwice("0 @I1@ INDI\n1 NAME Hans /Alt/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n"
                                             "1 SLGS\n1 MARR\n2 DATE\n");
    EXPECT_EQ(RecordIn(family, "0 @F1@ FAM"), "0 @F1@ FAM\n1 HUSB @I1@\n1 SLGS\n1 MARR \n2 DATE\n");

    // The same lines as the editors leave them, empty: nothing of them goes
    // out, as before.
    LoadSpace("Editiert", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Empty /Values/\n1 RESI\n2 ADDR\n2 PLAC\n"
                          "1 BIRT\n2 DATE\n2 PLAC\n0 @F1@ FAM\n1 HUSB @I1@\n1 DIV\n");
    const std::string edited = Export("Editiert");
    EXPECT_EQ(RecordIn(edited, "0 @I1@ INDI"), "0 @I1@ INDI\n1 NAME Empty /Values/\n");
    EXPECT_EQ(RecordIn(edited, "0 @F1@ FAM"), "0 @F1@ FAM\n1 HUSB @I1@\n");
}

// A line without a tag goes. The import sets the lines a file writes below
// one on its level, so that nothing comes to stand below the line before it
// (a title continued on level 4, a date and place under a name) and no data
// is lost; two exchanges write the same file. A data space that holds such a
// line with lines below it writes neither.
TEST_F(KeptLinesTest, TheLinesBelowALineWithoutATagGoWithIt)
{
    struct TCase {
        const char* name;
        std::string lines;
        const char* head;
        std::string written;
    };
    const TCase cases[] = {
        {"source", "0 @I1@ INDI\n1 NAME A /B/\n1 SOUR @S3@\n0 @S3@ SOUR\n1 TITL Records\n1 \n4 LONG W89.696219\n",
         "0 @S3@ SOUR", "0 @S3@ SOUR\n1 TITL Records\n1 LONG W89.696219\n"},
        {"name", "0 @I1@ INDI\n1 NAME A /B/\n1 \n2 DATE 1 JAN 1900\n2 PLAC Berlin\n1 SEX F\n", "0 @I1@ INDI",
         "0 @I1@ INDI\n1 NAME A /B/\n1 DATE 1 JAN 1900\n1 PLAC Berlin\n1 SEX F\n"},
        {"below an event", "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 1900\n2 \n3 NOTE Wo?\n2 PLAC Kiel\n",
         "0 @I1@ INDI", "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT \n2 DATE 1900\n2 NOTE Wo?\n2 PLAC Kiel\n"},
        {"last line", "0 @I1@ INDI\n1 NAME A /B/\n1 \n", "0 @I1@ INDI", "0 @I1@ INDI\n1 NAME A /B/\n"},
        {"in a family", "0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 \n2 DATE 1900\n1 MARR\n",
         "0 @F1@ FAM", "0 @F1@ FAM\n1 HUSB @I1@\n1 DATE 1900\n1 MARR\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = ExchangeTwice(c.lines);
        EXPECT_EQ(RecordIn(first, c.head), c.written);
    }

    // Stored below a line without a tag (as an earlier import left them):
    // they go with it and do not come to stand below the name.
    LoadSpace("Gespeichert", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 \n2 DATE 1 JAN 1900\n"
                             "2 PLAC Berlin\n1 SEX F\n");
    EXPECT_EQ(RecordIn(Export("Gespeichert"), "0 @I1@ INDI"), "0 @I1@ INDI\n1 NAME A /B/\n1 SEX F\n");
}

namespace {

// The merge window's answer for every person of the other data space: take
// it as a new person.
int32_t TakeAsNewPerson(int32_t, int32_t* matched)
{
    *matched = -1;
    return 1;
}

} // namespace

// Persons taken over from another data space keep their long tags: the whole
// tags join the table of the data space they come into, by a whole merge and
// person by person. A stand-in that the data space already has keeps its own
// tag.
TEST_F(KeptLinesTest, LongTagsComeAlongWhenDataSpacesAreMerged)
{
    const std::string own = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Ziel/\n1 _EXPORTED_FROM_SITE_ID 1\n0 TRLR\n";
    const std::string other = "0 HEAD\n1 CHAR UTF-8\n" + kLongTagPerson + "1 _EXPORTED_FROM_SITE_NAME x\n0 TRLR\n";
    for (const bool personByPerson : {false, true}) {
        SCOPED_TRACE(personByPerson ? "person by person" : "whole");
        Import(own, "Ziel");
        Import(other, "Quelle");
        if (personByPerson) {
            TavloMergeCallback cell = &TakeAsNewPerson;
            ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), 0);
        } else {
            ASSERT_EQ(GImpMergeSpaces("Ziel", "Quelle"), 0);
        }
        ASSERT_EQ(GDsCntPers("Ziel"), 2);
        const std::string merged = Export("Ziel");
        EXPECT_TRUE(HasLine(merged, "1 _EXPORTED_FROM_SITE_ID 1")) << merged;
        EXPECT_TRUE(HasLine(merged, "1 _SOSADABOVILLE 64 G7")) << merged;
        // The other data space's "_EXPORTED_FR" stood for another tag than
        // this one's: its line goes out with this data space's tag, as the
        // cut tag went out before.
        EXPECT_TRUE(HasLine(merged, "1 _EXPORTED_FROM_SITE_ID x")) << merged;
    }
}
