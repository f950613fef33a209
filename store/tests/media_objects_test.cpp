/*
 * Tests for media object records: creating one numbered after the existing objects, finding one by
 * title, bracketed title or identifier, reading its title, note and file name with continuation
 * lines joined, listing titles, changing title, file and note, and turning an object written
 * inside a person into a record of its own. Each test builds a data space from GEDCOM-like text,
 * calls the store function and checks the outcome through RecordText, SpaceText or the Read and
 * Names helpers. Tests that write change stamps hold a FixedClock, so the CHAN lines they expect
 * carry a fixed date and time.
 */
#include "store/media_objects.h"

#include "store/block_index.h"
#include "store/tests/fixed_clock.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Lines = std::vector<std::string>;

// One lookup's outcome; Result starts at -2, which differs from the 0 and -1 that the cases
// expect.
struct TObject {
    int32_t Result = -2;
    std::string Title, Note, FileName;
};

TObject Read(const TSpace& s, std::string_view reference)
{
    TObject o;
    // Filled with "unset" first, so a case expecting "" shows that the lookup emptied the text
    // rather than leaving it as it was.
    o.Title = o.Note = o.FileName = "unset";
    o.Result = GetObjectByName(reference, o.Title, o.Note, o.FileName, s.BlockIndex, s.FieldIndex, s.BlockIDX);
    return o;
}

// Fails the test if GetObjectNames returns nonzero; the titles of the object named by exclude are
// left out, as Names(s, "@O1@") drops both "b" and "b2".
Lines Names(const TSpace& s, std::string_view exclude = "")
{
    Lines names;
    EXPECT_EQ(GetObjectNames(names, exclude, s.BlockIndex, s.FieldIndex), 0);
    return names;
}

// Records: 0 HEAD (with its own FILE line), 1 a person, 2 @O3@ "Grab",
// 3 @O4@ "Haus" with note and a file in two pieces, 4 @O5@ without title.
const char* const kObjects = "0 HEAD\n1 FILE kopf.ged\n"
                             "0 @I1@ INDI\n1 NAME Hans\n"
                             "0 @O3@ OBJE\n1 FILE C:\\Bilder\\Grab.jpg\n2 TITL Grab\n"
                             "0 @O4@ OBJE\n1 FILE C:\\Bilder\\\n2 CONC Haus.jpg\n1 TITL Haus\n"
                             "1 NOTE erste Zeile \n2 CONT  zweite\n2 CONC  Zeile\n1 CHAN\n2 DATE 1 JAN 2000\n"
                             "0 @O5@ OBJE\n1 FILE ohne.jpg\n";

} // namespace

TEST(CreateObject, NumbersFollowTheExistingObjects)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n");
    // A space holding only HEAD gets record 1 with number 1, an empty FILE line, the title under
    // it and a change stamp.
    EXPECT_EQ(CreateObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Grab"), 1);
    ASSERT_EQ(s.BlockIndex.size(), 2u);
    EXPECT_EQ(s.BlockIndex[1].BlockName.view(), "OBJE");
    EXPECT_EQ(s.BlockIndex[1].Adress.view(), "@O1@");
    EXPECT_EQ(FindBlockByXref(s.BlockIDX, "@O1@"), 1);
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 FILE", "2 TITL Grab", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));

    // @O5@ and @O2@ in this record order: n runs 5, 6 and the new one is 7.
    s = BuildSpace("0 HEAD\n0 @O5@ OBJE\n0 @O2@ OBJE\n");
    EXPECT_EQ(CreateObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, "x"), 7);
    EXPECT_EQ(s.BlockIndex.back().Adress.view(), "@O7@");

    // A long title is cut to the room of a line.
    s = BuildSpace("0 HEAD\n");
    CreateObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, std::string(300, 'x'));
    // 300 characters come back as the first 192.
    EXPECT_EQ(Read(s, "@O1@").Title, std::string(192, 'x'));
}

TEST(GetObjectByName, ReferencesByTitleBracketsOrIdentifier)
{
    const TSpace s = BuildSpace(kObjects);
    struct Case {
        const char* reference;
        int32_t result;
        const char* title;
    };
    // Titles match in any letter case and with or without brackets, but identifiers must match
    // exactly ("@o3@" fails). A record that is no object (@I1@) or an unknown title gives 0 with
    // empty texts, while an unknown identifier, an empty reference and empty brackets give -1.
    const Case cases[] = {
        {"Grab", 0, "Grab"},   {"[Grab]", 0, "Grab"},  {"gRAB", 0, "Grab"}, {"@O3@", 0, "Grab"},
        {"[@O3@]", 0, "Grab"}, {"@o3@", -1, ""},       {"@I1@", 0, ""},     {"Kirche", 0, ""},
        {"@O9@", -1, ""},      {"", -1, ""},           {"[]", -1, ""},
    };
    for (const Case& c : cases) {
        const TObject o = Read(s, c.reference);
        EXPECT_EQ(o.Result, c.result) << c.reference;
        EXPECT_EQ(o.Title, c.title) << c.reference;
        // Where no title is expected, note and file name must be emptied as well.
        if (std::string_view(c.title).empty()) {
            EXPECT_EQ(o.Note, "") << c.reference;
            EXPECT_EQ(o.FileName, "") << c.reference;
        }
    }
}

TEST(GetObjectByName, NoteAndFileLinesAreJoined)
{
    const TSpace s = BuildSpace(kObjects);
    TObject o = Read(s, "Haus");
    EXPECT_EQ(o.Result, 0);
    EXPECT_EQ(o.Title, "Haus");
    EXPECT_EQ(o.FileName, "C:\\Bilder\\Haus.jpg");
    // CONT starts a new note line and CONC continues the current one; every note line ends with a
    // newline, and the spaces around the pieces do not show.
    EXPECT_EQ(o.Note, "erste Zeile\nzweite Zeile\n");
    o = Read(s, "Grab");
    EXPECT_EQ(o.FileName, "C:\\Bilder\\Grab.jpg");
    EXPECT_EQ(o.Note, "");
    // An object without title after one with title.
    o = Read(s, "@O5@");
    EXPECT_EQ(o.Result, 0);
    EXPECT_EQ(o.Title, "");
    EXPECT_EQ(o.FileName, "ohne.jpg");
}

TEST(GetObjectByName, FileAndNotePointersAndContLines)
{
    const TSpace s = BuildSpace("0 HEAD\n"
                                "0 @O1@ OBJE\n1 FILE @F1@\n1 NOTE @N1@\n1 TITL Zeiger\n"
                                "0 @F1@ FILE\n1 CONT C:\\a\\\n1 CONC b.jpg\n1 TITL passed over\n"
                                "0 @N1@ NOTE\n1 CONT eins\n1 CONT zwei\n"
                                "0 @O2@ OBJE\n1 FILE teil1\n2 CONT teil2\n1 CHAN\n2 CONT teil3\n2 TITL x\n3 CONC y\n"
                                "0 @O3@ OBJE\n1 FILE @F9@\n1 TITL kaputt\n");
    // FILE and NOTE pointers are followed to their records, whose CONT and CONC lines give the
    // texts; the TITL line inside the FILE record does not become the title.
    TObject o = Read(s, "@O1@");
    EXPECT_EQ(o.Result, 0);
    EXPECT_EQ(o.FileName, "C:\\a\\b.jpg");
    EXPECT_EQ(o.Note, "eins\nzwei\n");
    EXPECT_EQ(o.Title, "Zeiger");
    // CONT joins file pieces without separator; the next level-1 line ends
    // the file text, and a title's own continuation is not part of the title.
    o = Read(s, "@O2@");
    EXPECT_EQ(o.FileName, "teil1teil2");
    EXPECT_EQ(o.Title, "x");
    // A FILE pointer to a record that does not exist makes the whole lookup fail.
    o = Read(s, "@O3@");
    EXPECT_EQ(o.Result, -1);
}

TEST(GetObjectNames, TitlesInRecordOrder)
{
    const TSpace s = BuildSpace("0 HEAD\n1 TITL Kopf\n"
                                "0 @O1@ OBJE\n1 TITL b\n2 TITL b2\n"
                                "0 @O2@ OBJE\n1 FILE x\n"
                                "0 @O3@ OBJE\n1 FILE y\n2 TITL a\n3 TITL tief\n"
                                "0 @O4@ OBJE\n1 TITL b\n");
    // TITL lines at levels 1 and 2 count and a level-3 one does not, nor does the header's title;
    // equal titles of different objects are both listed.
    EXPECT_EQ(Names(s), (Lines{"b", "b2", "a", "b"}));
    EXPECT_EQ(Names(s, "@O1@"), (Lines{"a", "b"}));
}

TEST(ChangeObjectTitelFile, ChangesTitleAndFileOfThatObjectOnly)
{
    FixedClock clock;
    TSpace s = BuildSpace(kObjects);
    EXPECT_EQ(ChangeObjectTitelFile(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Grab", "GRAB", "D:\\neu.png"), 0);
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 FILE D:\\neu.png", "2 TITL GRAB", "1 CHAN", "2 DATE 05 JAN 2020",
                                       "3 TIME 10:11:12"}));
    // The header's own FILE line is no object and keeps its value.
    EXPECT_EQ(RecordText(s, 0), Lines{"1 FILE kopf.ged"});

    // Another object has the new title (in any letter case): nothing changes.
    const std::string before = SpaceText(s);
    const std::size_t lines = s.FieldIndex.size();
    EXPECT_EQ(ChangeObjectTitelFile(s.BlockIndex, s.FieldIndex, s.BlockIDX, "GRAB", "haus", ""), -1);
    // An unknown old title fails both the change and the rename.
    EXPECT_EQ(ChangeObjectTitelFile(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Kirche", "Dom", ""), -1);
    EXPECT_EQ(RenameObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Kirche", "Dom"), -1);
    EXPECT_EQ(SpaceText(s), before);
    // The failed calls also appended no lines.
    EXPECT_EQ(s.FieldIndex.size(), lines);
}

TEST(ChangeObjectTitelFile, OldContinuationLinesGoWithTheOldValue)
{
    FixedClock clock;
    TSpace s = BuildSpace(kObjects);
    ASSERT_EQ(Read(s, "Haus").FileName, "C:\\Bilder\\Haus.jpg");
    EXPECT_EQ(ChangeObjectTitelFile(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Haus", "Hof", "C:\\hof.jpg"), 0);
    const TObject o = Read(s, "Hof");
    EXPECT_EQ(o.Title, "Hof");
    EXPECT_EQ(o.FileName, "C:\\hof.jpg");
    EXPECT_EQ(o.Note, "erste Zeile\nzweite Zeile\n"); // the note keeps its lines

    // An imported object whose chain ends with its title line.
    s = BuildSpace("0 HEAD\n1 FILE kopf.ged\n0 @O1@ OBJE\n1 FILE a.jpg\n1 TITL Alt\n2 CONC er Titel\n");
    EXPECT_EQ(Read(s, "@O1@").Title, "Alt");
    EXPECT_EQ(Read(s, "@O1@").FileName, "a.jpg"); // the title's CONC is not part of the file
    EXPECT_EQ(ChangeObjectTitelFile(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Alt", "Neu", "b.jpg"), 0);
    // The title's CONC line is gone together with the old title.
    EXPECT_EQ(RecordText(s, 1),
              (Lines{"1 FILE b.jpg", "1 TITL Neu", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    EXPECT_EQ(RecordText(s, 0), Lines{"1 FILE kopf.ged"});
}

TEST(ChangeObjectNote, ReplacesTheNoteGroup)
{
    FixedClock clock;
    TSpace s = BuildSpace(kObjects);
    // A note with newlines is split into one line per piece; each reads back ending in a newline.
    EXPECT_EQ(ChangeObjectNote(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Haus", "neu\nzwei"), 0);
    EXPECT_EQ(Read(s, "Haus").Note, "neu\nzwei\n");
    EXPECT_EQ(ChangeObjectNote(s.BlockIndex, s.FieldIndex, s.BlockIDX, "@O3@", "Grabnotiz"), 0);
    EXPECT_EQ(Read(s, "Grab").Note, "Grabnotiz\n");
    // Brackets are not removed here, and other records are no objects.
    const std::size_t lines = s.FieldIndex.size();
    for (const char* ref : {"[Haus]", "@I1@", "@O9@", ""})
        EXPECT_EQ(ChangeObjectNote(s.BlockIndex, s.FieldIndex, s.BlockIDX, ref, "x"), -1) << ref;
    EXPECT_EQ(s.FieldIndex.size(), lines);
}

TEST(RenameObject, GivesTheFirstTitleLineTheNewTitle)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n0 @O1@ OBJE\n1 TITL a\n1 TITL a2\n");
    // The old title is found in any letter case, and only the first TITL line gets the new one;
    // the second keeps "a2".
    EXPECT_EQ(RenameObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, "A", "b"), 0);
    EXPECT_EQ(Names(s), (Lines{"b", "a2"}));
}

TEST(ConvertInlineObject, ExampleOfAPersonsInlineObject)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n0 @O3@ OBJE\n1 TITL alt\n"
                          "0 @I1@ INDI\n1 NAME Hans\n1 OBJE\n2 FILE C:\\Bilder\\Grab.jpg\n2 FORM jpg\n2 TITL\n"
                          "1 BIRT\n2 DATE 1900\n");
    // Record 2 is the person; the NextID of its first line (NAME) is the OBJE line to convert.
    const int32_t obje = s.FieldIndex[static_cast<std::size_t>(s.BlockIndex[2].FieldID)].NextID;
    const std::size_t linesBefore = s.FieldIndex.size();
    // The new object is numbered after the existing @O3@.
    EXPECT_EQ(ConvertInlineObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, obje), "@O4@");
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 NAME Hans", "1 OBJE @O4@", "1 BIRT", "2 DATE 1900"}));
    ASSERT_EQ(s.BlockIndex.size(), 4u);
    EXPECT_EQ(s.BlockIndex[3].Adress.view(), "@O4@");
    // The sub-lines one level up in their places, the empty title taken
    // from the file name, then the change stamp.
    EXPECT_EQ(RecordText(s, 3), (Lines{"1 FILE C:\\Bilder\\Grab.jpg", "1 FORM jpg", "1 TITL Grab.jpg", "1 CHAN",
                                       "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    // The old sub-lines stay in the array, outside every chain.
    const TFieldRef& oldFile = s.FieldIndex[static_cast<std::size_t>(obje) + 1];
    EXPECT_EQ(oldFile.FieldName.view(), "FILE");
    EXPECT_GT(s.FieldIndex.size(), linesBefore);
    const TObject o = Read(s, "@O4@");
    EXPECT_EQ(o.Title, "Grab.jpg");
    EXPECT_EQ(o.FileName, "C:\\Bilder\\Grab.jpg");
}

TEST(ConvertInlineObject, TitlesOfConvertedObjects)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n"
                          "1 OBJE\n2 FILE a.jpg\n2 TITL Grab\n"     // Grab
                          "1 OBJE\n2 FILE b.jpg\n2 TITL Grab\n"     // another Grab: Grab (1)
                          "1 OBJE\n2 FILE c.jpg\n"                  // no TITL: a title line of the time
                          "1 OBJE\n2 TITL\n"                        // empty TITL, no FILE: "?"
                          "1 OBJE\n2 TITL grab\n3 FORM x\n"         // any letter case: grab (2)
                          "1 OBJE\n2 FILE d:/x/Kirche.png\n2 TITL\n" // from the file name
                          "1 OBJE inline\n");                       // a value, nothing below it: no object
    // Every level-1 line of the person is an OBJE line, kept in chain order before converting,
    // since conversion rewrites these lines in place.
    std::vector<int32_t> objeLines;
    for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, 1))
        if (s.FieldIndex[static_cast<std::size_t>(i)].Level == 1)
            objeLines.push_back(i);
    Lines xrefs;
    for (int32_t i : objeLines)
        xrefs.push_back(ConvertInlineObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, i));
    EXPECT_EQ(xrefs, (Lines{"@O1@", "@O2@", "@O3@", "@O4@", "@O5@", "@O6@", ""}));
    // A title already taken, in any letter case, gets " (1)", " (2)" in turn; an object without
    // TITL gets a title built from the fixed clock's time.
    EXPECT_EQ(Names(s), (Lines{"Grab", "Grab (1)", "No Titel! (05.01.2020 10:11:12)", "?", "grab (2)", "Kirche.png"}));
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 OBJE @O1@", "1 OBJE @O2@", "1 OBJE @O3@", "1 OBJE @O4@", "1 OBJE @O5@",
                                       "1 OBJE @O6@", "1 OBJE inline"}));
    EXPECT_EQ(RecordText(s, 4), (Lines{"1 FILE c.jpg", "1 TITL No Titel! (05.01.2020 10:11:12)", "1 CHAN",
                                       "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    // A sub-line below the title moves up one level along with it.
    EXPECT_EQ(RecordText(s, 6), (Lines{"1 TITL grab (2)", "2 FORM x", "1 CHAN", "2 DATE 05 JAN 2020",
                                       "3 TIME 10:11:12"}));
}

TEST(ConvertInlineObject, OnlyLevelOneObjeLines)
{
    TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME x\n2 OBJE\n");
    const std::string before = SpaceText(s);
    // None of these lines is a level-1 OBJE line with sub-lines, and -1 lies outside the array;
    // each gives "" and leaves the space unchanged.
    for (int32_t line : {0, 1, 2, -1})
        EXPECT_EQ(ConvertInlineObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, line), "") << line;
    EXPECT_EQ(SpaceText(s), before);
}
