/*
 * Tests for record numbering, creating, appending and deleting in a data space that BuildSpace
 * parses from level-tag-value text. Each test checks three views of one space. BlockIndex holds
 * one entry per level-0 record with its tag, identifier and first line. FieldIndex holds the
 * record lines, chained by NextID and tagged by BlockID. BlockIDX maps identifiers to records for
 * FindBlockByXref. Deletion empties or retags a record in place, so block positions stay put and
 * numbers are not handed out twice.
 */
#include "store/person_family_records.h"

#include "store/block_index.h"
#include "store/line_editing.h"
#include "store/record_append.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Lines = std::vector<std::string>;

// Builds HEAD and then one record per identifier, each with the given tag and one NOTE line. An
// empty identifier gives a record with no identifier, e.g. {"@F1@", ""} with "FAM" gives "0 @F1@
// FAM", "1 NOTE n", "0 FAM", "1 NOTE n".
std::string Records(const std::vector<std::string>& xrefs, const char* tag)
{
    std::string text = "0 HEAD\n";
    for (const auto& x : xrefs)
        text += "0 " + (x.empty() ? "" : x + " ") + tag + "\n1 NOTE n\n";
    return text;
}

// Returns the number in the new family's identifier, not its block position, as the tests below
// show by getting 1 for a family at block 2.
int32_t NewFamily(TSpace& s)
{
    return CreateFamily(s.BlockIndex, s.FieldIndex, s.BlockIDX);
}

} // namespace

TEST(RecordNumbering, RunningCounterOverRecordsOfTheKind)
{
    struct Case {
        std::vector<std::string> xrefs;
        const char* tag;
        TRecordKind kind;
        int32_t expected;
    };
    // The expected numbers fit a counter that rises by one for each record of the kind and jumps
    // up to any larger number in an identifier: @F5@ then @F1@ gives 5 and then 6, so 7 is next;
    // @PERSON@ then @I1@ gives 1 and then 2, so 3 is next. A counter past the int32 range yields
    // -1.
    const Case cases[] = {
        {{}, "FAM", TRecordKind::Family, 1},
        {{"@F1@", "@F2@", "@F3@"}, "FAM", TRecordKind::Family, 4},
        {{"@F5@", "@F1@"}, "FAM", TRecordKind::Family, 7},
        {{"@F1@", "@F2@"}, "FAM", TRecordKind::Family, 3},
        {{"@S5@", "@S1@", "@S2@"}, "SOUR", TRecordKind::Source, 8},
        {{"@O5@", "@O2@"}, "OBJE", TRecordKind::Object, 7},
        {{"@R1@"}, "REPO", TRecordKind::Repository, 2},
        // Imported identifiers: a number serves as a lower bound, a name just counts.
        {{"@P17@"}, "INDI", TRecordKind::Person, 18},
        {{"@PERSON@", "@I1@"}, "INDI", TRecordKind::Person, 3},
        {{"@FAM1@", ""}, "FAM", TRecordKind::Family, 3},
        // Deleted persons still count, so a person number is never given twice.
        {{"@I1@", "@I2@", "@I3@"}, "INDI-", TRecordKind::Person, 4},
        // Other kinds do not count.
        {{"@F9@"}, "FAM", TRecordKind::Source, 1},
        {{"@I2147483647@"}, "INDI", TRecordKind::Person, -1},
    };
    for (const Case& c : cases) {
        const TSpace s = BuildSpace(Records(c.xrefs, c.tag));
        EXPECT_EQ(NextRecordNumber(s.BlockIndex, c.kind), c.expected) << c.tag << " " << c.xrefs.size();
    }
}

TEST(CreateFamily, AppendsNumberedFamilyWithNoteAndStamp)
{
    TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME a\n");
    // The space holds HEAD and one person, so the family becomes block 2 and its lines start at
    // the old end of FieldIndex.
    const std::size_t lines = s.FieldIndex.size();
    EXPECT_EQ(NewFamily(s), 1);
    ASSERT_EQ(s.BlockIndex.size(), 3u);
    EXPECT_EQ(s.BlockIndex[2].BlockName.view(), "FAM");
    EXPECT_EQ(s.BlockIndex[2].Adress.view(), "@F1@");
    EXPECT_EQ(s.BlockIndex[2].FieldID, static_cast<int32_t>(lines));
    EXPECT_EQ(FindBlockByXref(s.BlockIDX, "@F1@"), 2);
    const Lines text = RecordText(s, 2);
    // The lines are an empty NOTE, then the CHAN stamp with its DATE and TIME; the test does not
    // fix the stamp's values, so only the tag prefixes are checked.
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0], "1 NOTE");
    EXPECT_EQ(text[1], "1 CHAN");
    EXPECT_EQ(text[2].substr(0, 7), "2 DATE ");
    EXPECT_EQ(text[3].substr(0, 7), "3 TIME ");
    // Every appended line carries BlockID 3, one more than the block position 2; in the deletion
    // test the lines of record 1 carry 2 in the same way.
    for (std::size_t i = lines; i < s.FieldIndex.size(); ++i)
        EXPECT_EQ(s.FieldIndex[i].BlockID, 3);
}

TEST(CreatePerson, WritesNameSurnameGivenNamesSexAndStamp)
{
    // @I2@ is deleted (INDI-) but still counts, so the new person gets number 3 and lands at block
    // 3.
    TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME a\n0 @I2@ INDI-\n");
    const int32_t id = CreatePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Anna", "Berg", "F");
    EXPECT_EQ(id, 3);
    EXPECT_EQ(s.BlockIndex[3].Adress.view(), "@I3@");
    EXPECT_EQ(s.BlockIndex[3].BlockName.view(), "INDI");
    const Lines text = RecordText(s, 3);
    ASSERT_EQ(text.size(), 7u);
    EXPECT_EQ(Lines(text.begin(), text.begin() + 5),
              (Lines{"1 NAME Anna /Berg/", "2 SURN Berg", "2 GIVN Anna", "1 SEX F", "1 CHAN"}));

    // The name parts are stored untrimmed and whole (the NAME value takes
    // them trimmed, with one blank before the slash): a long one goes on in
    // CONC lines, never cut inside a character.
    const std::string longSurname = std::string(191, 's') + "\xC3\xBC" + "s";
    // The surname is 194 bytes (191 's', a two-byte ü, one 's'), so the NAME value "Jo /…/" of 199
    // bytes splits into pieces of 80, 80 and 39 bytes, and the SURN value into 80, 80 and 34.
    const int32_t id2 = CreatePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, " Jo ", longSurname, "");
    const int32_t nameLine = s.BlockIndex[static_cast<std::size_t>(id2)].FieldID;
    EXPECT_EQ(JoinedValue(s.FieldIndex, nameLine), "Jo /" + longSurname + "/");
    // CONC lines sit one level below the line they continue, so those under SURN are level 3. An
    // empty sex still writes a bare "1 SEX" line. The stamp's two lines are compared with
    // themselves because their values are not fixed.
    EXPECT_EQ(RecordText(s, id2),
              (Lines{"1 NAME Jo /" + std::string(76, 's'), "2 CONC " + std::string(80, 's'),
                     "2 CONC " + std::string(35, 's') + "\xC3\xBCs/", "2 SURN " + std::string(80, 's'),
                     "3 CONC " + std::string(80, 's'), "3 CONC " + std::string(31, 's') + "\xC3\xBCs", "2 GIVN  Jo ",
                     "1 SEX", "1 CHAN", RecordText(s, id2)[9], RecordText(s, id2)[10]}));

    // A given name alone, and a surname alone: the missing part gets no line.
    const int32_t id3 = CreatePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Eva", "", "F");
    const Lines eva = RecordText(s, id3);
    EXPECT_EQ(Lines(eva.begin(), eva.begin() + 3), (Lines{"1 NAME Eva //", "2 GIVN Eva", "1 SEX F"}));
    const int32_t id4 = CreatePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, "", "von Bingen", "F");
    const Lines bingen = RecordText(s, id4);
    EXPECT_EQ(Lines(bingen.begin(), bingen.begin() + 3),
              (Lines{"1 NAME /von Bingen/", "2 SURN von Bingen", "1 SEX F"}));
}

// A number handed out again never lets the lookup reach the dead record.
TEST(RecordAppend, ReusedXrefOfDeadRecordResolvesToTheNewRecord)
{
    struct Case {
        const char* kindTag;
        TRecordKind kind;
    };
    const Case cases[] = {{"FAM", TRecordKind::Family}, {"SOUR", TRecordKind::Source}, {"OBJE", TRecordKind::Object}};
    for (const Case& c : cases) {
        // Twelve records so that the lookup uses the binary search.
        std::string text = "0 HEAD\n";
        for (int i = 1; i <= 12; ++i)
            text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME p\n";
        const std::string prefix(RecordXrefPrefix(c.kind));
        for (int i = 1; i <= 3; ++i)
            text += "0 " + prefix + std::to_string(i) + "@ " + c.kindTag + "\n1 NOTE n\n";
        TSpace s = BuildSpace(text);
        const std::string xref3 = prefix + "3@";
        const int32_t dead = FindBlockByXref(s.BlockIDX, xref3);
        ASSERT_GT(dead, 0);
        // Deleted as the family deletion does it: tag and identifier emptied, index entry kept.
        s.BlockIndex[static_cast<std::size_t>(dead)].BlockName.clear();
        s.BlockIndex[static_cast<std::size_t>(dead)].Adress.clear();

        // The emptied record no longer counts as its kind, so the counter stops after 1 and 2 and
        // offers 3 again, the dead record's number.
        const int32_t n = NextRecordNumber(s.BlockIndex, c.kind);
        ASSERT_EQ(n, 3) << c.kindTag;
        const TLineText lines[] = {{1, "NOTE", ""}};
        const int32_t added =
            AppendRecord(s.BlockIndex, s.FieldIndex, s.BlockIDX, c.kindTag, RecordXref(c.kind, n), lines);
        // The lookup must reach the appended record and not the kept entry of the dead one.
        // BlockIDX keeps one entry per block, and number 2 still resolves to the block just before
        // the dead one.
        EXPECT_EQ(FindBlockByXref(s.BlockIDX, xref3), added) << c.kindTag;
        EXPECT_EQ(s.BlockIDX.size(), s.BlockIndex.size());
        EXPECT_EQ(FindBlockByXref(s.BlockIDX, prefix + "2@"), dead - 1);
    }

    // Through CreateFamily, also with the index searched linearly.
    TSpace f = BuildSpace("0 @F1@ FAM\n1 NOTE a\n0 @F2@ FAM\n1 NOTE b\n");
    // Without HEAD, @F2@ is block 1; once it is emptied, the new family takes number 2 and is
    // appended at block 2.
    f.BlockIndex[1].BlockName.clear();
    f.BlockIndex[1].Adress.clear();
    EXPECT_EQ(NewFamily(f), 2);
    EXPECT_EQ(FindBlockByXref(f.BlockIDX, "@F2@"), 2);

    // A living record with the same identifier keeps its entry.
    TSpace live = BuildSpace("0 @F1@ FAM\n1 NOTE a\n");
    const TLineText one[] = {{1, "NOTE", ""}};
    AppendRecord(live.BlockIndex, live.FieldIndex, live.BlockIDX, "FAM", "@F1@", one);
    // Appending under the identifier of a living record adds a second entry instead of replacing
    // the first.
    int entries = 0;
    for (const auto& e : live.BlockIDX)
        entries += e.Xref.view() == "@F1@";
    EXPECT_EQ(entries, 2);
}

namespace {

const char* const kFamilies = "0 HEAD\n"
                              "0 @I1@ INDI\n"          // 1
                              "1 NAME Hans /Meier/\n"
                              "1 FAMS @F1@\n"
                              "1 FAMC @F2@\n"
                              "1 NOTE x\n"
                              "2 CONT y\n"
                              "0 @I2@ INDI\n"          // 2
                              "1 NAME Anna /Berg/\n"
                              "1 FAMS @F1@\n"
                              "0 @F1@ FAM\n"           // 3
                              "1 HUSB @I1@\n"
                              "1 WIFE @I2@\n"
                              "1 MARR\n"
                              "2 DATE 1900\n"
                              "0 @F2@ FAM\n"           // 4
                              "1 CHIL @I1@\n"
                              "1 CHIL @I3@\n"
                              "0 @F3@ FAM\n"           // 5
                              "1 HUSB @I2@\n"
                              "1 _WITN @I1@\n";

} // namespace

TEST(DeletePerson, UnlinksFromFamiliesBlanksLinesAndRetags)
{
    TSpace s = BuildSpace(kFamilies);
    const std::size_t lines = s.FieldIndex.size();
    EXPECT_EQ(DeletePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1), 1);
    // Deleting record 1 returns 1 and leaves FieldIndex exactly one line longer.
    EXPECT_EQ(s.FieldIndex.size(), lines + 1);
    EXPECT_EQ(s.BlockIndex[1].BlockName.view(), "INDI-");
    // The retagged record keeps its identifier in BlockIDX, so the lookup still reaches it.
    EXPECT_EQ(FindBlockByXref(s.BlockIDX, "@I1@"), 1);
    EXPECT_EQ(RecordText(s, 1), Lines{});
    // These are the person's five lines: emptied, cut from the chain with NextID 0, and still
    // tagged BlockID 2.
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(s.FieldIndex[static_cast<std::size_t>(i)].FieldName.empty());
        EXPECT_EQ(s.FieldIndex[static_cast<std::size_t>(i)].NextID, 0);
        EXPECT_EQ(s.FieldIndex[static_cast<std::size_t>(i)].BlockID, 2);
    }
    // @F1@ loses the HUSB line through the person's FAMS link, and @F2@ loses the matching CHIL
    // line through FAMC; the other child stays.
    EXPECT_EQ(RecordText(s, 3), (Lines{"1 WIFE @I2@", "1 MARR", "2 DATE 1900"}));
    EXPECT_EQ(RecordText(s, 4), (Lines{"1 CHIL @I3@"}));
    // A family the person is only named in (a witness) is not visited.
    EXPECT_EQ(RecordText(s, 5), (Lines{"1 HUSB @I2@", "1 _WITN @I1@"}));
    // The person's number is never handed out again.
    EXPECT_EQ(NextRecordNumber(s.BlockIndex, TRecordKind::Person), 3);
}

// A link to a family the data space never held (a file of another program
// names it, and the link is kept as it came in) leaves no family to unlink
// from: the person is deleted and unlinked from the families that are there.
TEST(DeletePerson, ALinkToAFamilyNotHeldDoesNotStopTheDeletion)
{
    TSpace s = BuildSpace(kFamilies);
    s.FieldIndex[2].DataStr.assign("@F9@"); // 1 FAMC @F9@
    // The FAMC link names no record here, yet the call still succeeds and still unlinks @F1@.
    EXPECT_EQ(DeletePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1), 1);
    EXPECT_EQ(s.BlockIndex[1].BlockName.view(), "INDI-");
    EXPECT_EQ(RecordText(s, 1), Lines{});
    EXPECT_EQ(RecordText(s, 3), (Lines{"1 WIFE @I2@", "1 MARR", "2 DATE 1900"}));
}

TEST(DeletePerson, RefusesWithoutAnyChange)
{
    struct Case {
        const char* what;
        int32_t id;
        void (*damage)(TSpace&);
    };
    // Block 3 is a family, an INDI- record is already deleted, and 99 and -1 lie outside
    // BlockIndex; damage, when set, prepares the space before the call.
    const Case cases[] = {
        {"a family", 3, nullptr},
        {"already deleted", 1, [](TSpace& s) { s.BlockIndex[1].BlockName.assign("INDI-"); }},
        {"outside the array", 99, nullptr},
        {"negative", -1, nullptr},
    };
    for (const Case& c : cases) {
        TSpace s = BuildSpace(kFamilies);
        if (c.damage)
            c.damage(s);
        // The whole space is rendered to text before the call, so any change at all would show,
        // not only added lines.
        const std::string before = SpaceText(s);
        const std::size_t lines = s.FieldIndex.size();
        EXPECT_EQ(DeletePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, c.id), -1) << c.what;
        EXPECT_EQ(s.FieldIndex.size(), lines) << c.what;
        EXPECT_EQ(SpaceText(s), before) << c.what;
    }
}

TEST(UnlinkPersonFromFamily, BlanksEveryLineNamingThePersonAndKeepsTheChain)
{
    TSpace s = BuildSpace(kFamilies);
    // Every line of @F3@ naming @I1@ goes whatever its tag, here the _WITN line.
    UnlinkPersonFromFamily(s.BlockIndex, s.FieldIndex, 5, "@I1@");
    EXPECT_EQ(RecordText(s, 5), (Lines{"1 HUSB @I2@"}));
    UnlinkPersonFromFamily(s.BlockIndex, s.FieldIndex, 3, "@I2@");
    EXPECT_EQ(RecordText(s, 3), (Lines{"1 HUSB @I1@", "1 MARR", "2 DATE 1900"}));
    // RecordLines still walks four lines of @F1@: the blanked WIFE line stays in the chain, while
    // RecordText skips it.
    int chained = 0;
    for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, 3)) {
        (void)i;
        ++chained;
    }
    EXPECT_EQ(chained, 4);
}
