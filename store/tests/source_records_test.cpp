#include "store/source_records.h"

#include "store/block_index.h"
#include "store/complete_replies.h"
#include "store/tests/array_snapshot.h"
#include "store/tests/fixed_clock.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Lines = std::vector<std::string>;

// Records: 0 HEAD, 1 person citing @S1@ (level 1 and under its birth),
// 2 family citing @S1@, 3 @S1@ with every kind of line, 4 @S2@ with a title
// only, 5 @S3@ with empty short name and title, 6 @R1@, 7 @N1@, 8 @O1@.
const char* const kSources = "0 HEAD\n1 SOUR Tavlo\n"
                             "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 BIRT\n2 DATE 1 JAN 1900\n2 SOUR @S1@\n3 PAGE 5\n"
                             "1 SOUR @S1@\n2 PAGE 12\n1 SEX M\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 SOUR @S1@\n"
                             "0 @S1@ SOUR\n1 ABBR Kirchenbuch\n1 TITL Kirchenbuch St. Marien\n1 AUTH Pfarramt\n"
                             "1 PUBL Taufen 1800-\n2 CONC 1900\n1 TEXT Erste Zeile\n2 CONT Zweite\n2 CONC  Zeile\n"
                             "1 NOTE Notiz\n2 CONT weiter\n1 NOTE @N1@\n1 REPO @R1@\n2 CALN 42\n1 SOUR @S2@\n"
                             "1 SOUR @S3@\n1 OBJE @O1@\n1 CHAN\n2 DATE 3 MAR 2001\n3 TIME 12:00:00\n"
                             "0 @S2@ SOUR\n1 TITL Census 1900\n"
                             "0 @S3@ SOUR\n1 ABBR\n1 TITL\n"
                             "0 @R1@ REPO\n1 NAME Stadtarchiv\n"
                             "0 @N1@ NOTE\n1 CONT Aus der\n1 CONC  Notiz\n1 CONT zweite Notizzeile\n"
                             "0 @O1@ OBJE\n1 FILE grab.jpg\n2 TITL Grab\n";

struct TSourceReply {
    int32_t Result = -2;
    Lines Items, Objects, Citations;
    std::string Date = "unset", Time = "unset";
};

TSourceReply Read(TSpace& s, std::string_view reference)
{
    TSourceReply r;
    r.Result = GetSourceByName(reference, r.Items, r.Objects, r.Citations, s.BlockIndex, s.FieldIndex, r.Date,
                               r.Time, s.BlockIDX);
    return r;
}

Lines Names(const TSpace& s, std::string_view exclude = "", bool titleOnly = false)
{
    Lines names;
    EXPECT_EQ(GetSourceNames(names, exclude, s.BlockIndex, s.FieldIndex, titleOnly), 0);
    return names;
}

int32_t ChangeFields(TSpace& s, std::string_view reference, std::string_view abbr, std::string_view titl,
                     std::string_view auth, std::string_view publ)
{
    return ChangeSourceAbbrTitelAutorPubl(s.BlockIndex, s.FieldIndex, s.BlockIDX, reference, abbr, titl, auth, publ);
}

} // namespace

TEST(SourceReference, NamesTitlesAndIdentifiers)
{
    const TSpace s = BuildSpace(kSources);
    struct Case {
        const char* reference;
        bool ok;
        const char* xref;
    };
    const Case cases[] = {
        {"[Kirchenbuch]", true, "@S1@"},  {"kirchenBUCH", true, "@S1@"}, {"Kirchenbuch St. Marien", true, "@S1@"},
        {"[Census 1900]", true, "@S2@"},  {"@S1@", true, "@S1@"},        {"[@S1@]", true, "@S1@"},
        {"@s1@", true, "@s1@"},           {"Unbekannt", true, ""},       {"", false, ""},
        {"[]", false, ""},
    };
    for (const Case& c : cases) {
        std::string xref = "unset";
        EXPECT_EQ(ResolveSourceReference(c.reference, s.BlockIndex, s.FieldIndex, xref), c.ok) << c.reference;
        EXPECT_EQ(xref, c.xref) << c.reference;
    }
}

TEST(CreateSource, NumbersFollowTheExistingSources)
{
    FixedClock clock;
    struct Case {
        const char* space;
        int32_t number;
    };
    const Case cases[] = {
        {"0 HEAD\n", 1},
        {"0 HEAD\n0 @S1@ SOUR\n0 @S7@ SOUR\n", 8},
        // n runs 5, 6, 7 over three sources although the highest number is 5.
        {"0 HEAD\n0 @S5@ SOUR\n0 @S1@ SOUR\n0 @S2@ SOUR\n", 8},
        // A source without a number still counts; other kinds do not.
        {"0 HEAD\n0 @SX@ SOUR\n0 @R9@ REPO\n", 2},
    };
    for (const Case& c : cases) {
        TSpace s = BuildSpace(c.space);
        EXPECT_EQ(CreateSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Neu"), c.number) << c.space;
        const auto rec = static_cast<int32_t>(s.BlockIndex.size()) - 1;
        EXPECT_EQ(s.BlockIndex.back().BlockName.view(), "SOUR");
        EXPECT_EQ(s.BlockIndex.back().Adress.view(), "@S" + std::to_string(c.number) + "@");
        EXPECT_EQ(FindBlockByXref(s.BlockIDX, s.BlockIndex.back().Adress.view()), rec);
        EXPECT_EQ(RecordText(s, rec), (Lines{"1 ABBR Neu", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    }
}

TEST(CreateSource, NumberOfADeletedSourceNamesTheNewOne)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n0 @S1@ SOUR\n1 ABBR Eins\n0 @S2@ SOUR\n1 ABBR Zwei\n");
    ASSERT_EQ(DeleteSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Zwei"), 1);
    ASSERT_EQ(CreateSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Drei"), 2);
    const TSourceReply r = Read(s, "@S2@");
    ASSERT_EQ(r.Result, 0);
    EXPECT_EQ(r.Items[siShortName], "Drei");
}

TEST(GetSourceByName, ReadsEveryPartOfTheSource)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSources);
    const TSourceReply r = Read(s, "[kirchenbuch]");
    ASSERT_EQ(r.Result, 0);
    const std::string entry = std::string("grab.jpg") + MediaEntrySeparator + "Grab" + MediaEntrySeparator;
    EXPECT_EQ(r.Items, (Lines{"Kirchenbuch", "Kirchenbuch St. Marien", "Pfarramt", "Taufen 1800-1900",
                              "Erste Zeile\nZweite Zeile\nNotiz\nweiter\nAus der Notiz\nzweite Notizzeile", "",
                              "Stadtarchiv", "@S1@", std::string("grab.jpg") + MediaEntrySeparator + "Grab\t"}));
    // The reply's object item holds each entry trimmed (so without the
    // separator before an empty note); the object list keeps them whole.
    EXPECT_EQ(r.Objects, Lines{entry});
    // @S3@ has neither short name nor title: an empty item.
    EXPECT_EQ(r.Citations, (Lines{"[Census 1900]", ""}));
    EXPECT_EQ(r.Date, "3 MAR 2001");
    EXPECT_EQ(r.Time, "12:00:00");
}

TEST(GetSourceByName, OtherRecordsAndBrokenPointers)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSources);
    // A person's identifier: empty items around the identifier.
    TSourceReply r = Read(s, "@I1@");
    EXPECT_EQ(r.Result, 0);
    EXPECT_EQ(r.Items, (Lines{"", "", "", "", "", "", "", "@I1@", ""}));
    EXPECT_TRUE(r.Objects.empty());
    EXPECT_EQ(r.Date, "");

    for (const char* reference : {"@S9@", "", "[]"}) {
        r = Read(s, reference);
        EXPECT_EQ(r.Result, -1) << reference;
        EXPECT_TRUE(r.Items.empty()) << reference;
        EXPECT_EQ(r.Date, "") << reference;
    }

    // A SOUR, REPO or NOTE pointer that leads nowhere fails the read; one to
    // a record of another kind gives empty values.
    for (const char* line : {"1 SOUR @S9@\n", "1 REPO @R9@\n", "1 NOTE @N9@\n"}) {
        TSpace broken = BuildSpace(std::string("0 HEAD\n0 @S1@ SOUR\n1 ABBR A\n") + line);
        EXPECT_EQ(Read(broken, "A").Result, -1) << line;
    }
    TSpace other = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME X\n0 @S1@ SOUR\n1 ABBR A\n1 SOUR @I1@\n1 REPO @I1@\n");
    r = Read(other, "A");
    EXPECT_EQ(r.Result, 0);
    EXPECT_EQ(r.Citations, Lines{""});
    EXPECT_EQ(r.Items[siRepository], "");
}

TEST(GetSourceByName, ChangeStampIsReadOnlyUnderItsChanLine)
{
    TSpace s = BuildSpace("0 HEAD\n0 @S1@ SOUR\n1 ABBR A\n1 CHAN\n2 DATE 1 JAN 2000\n3 TIME 10:00:00\n"
                          "1 DATA\n2 DATE 1850\n3 TIME 1\n");
    const TSourceReply r = Read(s, "A");
    EXPECT_EQ(r.Date, "1 JAN 2000");
    EXPECT_EQ(r.Time, "10:00:00");
}

TEST(GetSourceByName, InlineObjectIsReadWithoutChangingTheData)
{
    TSpace s = BuildSpace("0 HEAD\n0 @S1@ SOUR\n1 ABBR A\n1 OBJE\n2 FILE C:\\x.jpg\n2 TITL Bild\n");
    const std::string before = SpaceText(s);
    const std::size_t lines = s.FieldIndex.size();
    const TSourceReply r = Read(s, "A");
    ASSERT_EQ(r.Result, 0);
    EXPECT_EQ(r.Objects, Lines{std::string("C:\\x.jpg") + MediaEntrySeparator + "Bild" + MediaEntrySeparator});
    EXPECT_EQ(SpaceText(s), before);
    EXPECT_EQ(s.FieldIndex.size(), lines);
}

TEST(GetSourceNames, DisplayNamesInRecordOrder)
{
    const TSpace s = BuildSpace(kSources);
    EXPECT_EQ(Names(s), (Lines{"[Kirchenbuch]", "[Census 1900]", ""}));
    EXPECT_EQ(Names(s, "@S1@"), (Lines{"[Census 1900]", ""}));
    EXPECT_EQ(Names(s, "", true), (Lines{"[Kirchenbuch St. Marien]", "[Census 1900]", "[]"}));
    // The last level-1 value counts; sub-lines and deeper lines do not.
    const TSpace t = BuildSpace("0 HEAD\n0 @S1@ SOUR\n1 ABBR alt\n2 ABBR tief\n1 ABBR neu\n");
    EXPECT_EQ(Names(t), Lines{"[neu]"});
}

TEST(ChangeSourceText, TextLinesAndContinuation)
{
    FixedClock clock;
    struct Case {
        std::string text;
        Lines lines;
        std::string readBack;
    };
    const std::string a80(80, 'a'), b80(80, 'b'), c40(40, 'c');
    // The text replaced whole goes where the old one began: into the inline
    // note, which keeps its tag; the TEXT group, all of whose lines went,
    // goes with them. Kept lines keep their lines.
    const Case cases[] = {
        {"Line one\r\n\r\nLine three", {"1 NOTE Line one", "2 CONT", "2 CONT Line three"},
         "Line one\n\nLine three"},
        // A line of blanks keeps them; an empty one stays empty.
        {"a\n \n\n\nb", {"1 NOTE a", "2 CONT  ", "2 CONT", "2 CONT", "2 CONT b"}, "a\n\n\n\nb"},
        // The cut is hard: 80 bytes each, blanks or not.
        {a80 + b80 + c40, {"1 NOTE " + a80, "2 CONC " + b80, "2 CONC " + c40}, a80 + b80 + c40},
        // ... but never inside a character.
        {std::string(79, 'a') + "äb", {"1 NOTE " + std::string(79, 'a'), "2 CONC äb"}, std::string(79, 'a') + "äb"},
        {"  \r\n kurz \n", {"1 NOTE kurz"}, "kurz"},
        {" \n ", {}, ""},
        // Only the last line changed: the note stays as it stood.
        {"a\nb\nce", {"1 NOTE a", "2 CONT b", "1 TEXT ce"}, "a\nb\nce"},
    };
    for (const Case& c : cases) {
        TSpace s = BuildSpace("0 HEAD\n0 @S1@ SOUR\n1 ABBR A\n1 NOTE a\n2 CONT b\n1 TEXT c\n2 CONC d\n1 SEX x\n");
        ASSERT_EQ(Read(s, "A").Items[siText], "a\nb\ncd");
        EXPECT_EQ(ChangeSourceText(s.BlockIndex, s.FieldIndex, s.BlockIDX, "[A]", c.text), 0);
        Lines expected = {"1 ABBR A"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.insert(expected.end(), {"1 SEX x", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"});
        EXPECT_EQ(RecordText(s, 1), expected) << c.text;
        EXPECT_EQ(Read(s, "A").Items[siText], c.readBack) << c.text;
    }
}

TEST(ChangeSourceText, OldTextLeavesTheChain)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n0 @S1@ SOUR\n1 TEXT alt\n2 CONT alt2\n1 ABBR A\n2 TEXT bleibt\n");
    ASSERT_EQ(ChangeSourceText(s.BlockIndex, s.FieldIndex, s.BlockIDX, "A", "neu"), 0);
    const auto chain = ChainOf(s, 1);
    // The old TEXT line stays first (blanked); its CONT line is out of the chain.
    EXPECT_EQ(chain.front(), 0);
    EXPECT_TRUE(s.FieldIndex[0].FieldName.empty());
    EXPECT_TRUE(s.FieldIndex[1].FieldName.empty());
    EXPECT_EQ(std::count(chain.begin(), chain.end(), 1), 0);
    // The text shown was both TEXT lines; the new one takes the first one's place.
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 TEXT neu", "1 ABBR A", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
}

TEST(ChangeSourceText, RefusedWithoutASource)
{
    for (const char* reference : {"Unbekannt", "@I1@", "", "[]", "@S9@"}) {
        TSpace s = BuildSpace(kSources);
        const TSpace before = s;
        EXPECT_EQ(ChangeSourceText(s.BlockIndex, s.FieldIndex, s.BlockIDX, reference, "x"), -1) << reference;
        EXPECT_TRUE(SameArrays(before, s)) << reference;
    }
}

TEST(ChangeSourceAbbrTitelAutorPubl, MissingFieldsAreAppendedInOrder)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n0 @S1@ SOUR\n1 ABBR alt\n1 NOTE n\n");
    ASSERT_EQ(ChangeFields(s, "[alt]", "neu", "Titel", "Autor", ""), 0);
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 ABBR neu", "1 NOTE n", "1 TITL Titel", "1 AUTH Autor", "1 PUBL",
                                       "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    // Every line is in the chain: the chain holds exactly the live lines.
    EXPECT_EQ(ChainOf(s, 1).size(), RecordText(s, 1).size());
    const TSourceReply r = Read(s, "neu");
    EXPECT_EQ(r.Items[siTitle], "Titel");
    EXPECT_EQ(r.Items[siAuthor], "Autor");
}

TEST(ChangeSourceAbbrTitelAutorPubl, ChangedValueReplacesItsContinuation)
{
    FixedClock clock;
    const std::string head(150, 't'), tail(100, 'u');
    TSpace s = BuildSpace("0 HEAD\n0 @S1@ SOUR\n1 ABBR A\n2 CONC B\n1 TITL " + head + "\n2 CONC " + tail +
                          "\n1 AUTH x\n1 PUBL Taufen 1800-\n2 CONC 1900\n");
    ASSERT_EQ(Read(s, "@S1@").Items[siPublication], "Taufen 1800-1900");
    // The title comes back unchanged, 250 bytes long: it keeps its lines.
    ASSERT_EQ(ChangeFields(s, "@S1@", "Kurz", head + tail, "x", "Neu"), 0);
    const TSourceReply r = Read(s, "Kurz");
    EXPECT_EQ(r.Items[siShortName], "Kurz");
    EXPECT_EQ(r.Items[siTitle], head + tail);
    EXPECT_EQ(r.Items[siPublication], "Neu");
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 ABBR Kurz", "1 TITL " + head, "2 CONC " + tail, "1 AUTH x", "1 PUBL Neu",
                                       "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
}

TEST(ChangeSourceAbbrTitelAutorPubl, RefusesANameAnotherSourceHas)
{
    struct Case {
        const char* reference;
        const char* abbr;
        const char* titl;
    };
    const Case refused[] = {
        {"@S1@", "Census 1900", "t"},            // another source's title, that source has no short name
        {"@S1@", "CENSUS 1900", "t"},            // in other letter case
        {"@S2@", "kirchenbuch", "t"},            // another source's short name
        {"@S2@", "", "Kirchenbuch"},             // no short name: the title may not be a display name
        {"@S2@", "", "kirchenbuch st. marien"},  // nor another source's title
        {"Unbekannt", "Neu", "t"},               // no such source
        {"@I1@", "Neu", "t"},                    // not a source
        {"", "Neu", "t"},
    };
    for (const Case& c : refused) {
        TSpace s = BuildSpace(kSources);
        const TSpace before = s;
        EXPECT_EQ(ChangeFields(s, c.reference, c.abbr, c.titl, "", ""), -1) << c.reference << " " << c.abbr;
        EXPECT_TRUE(SameArrays(before, s)) << c.reference << " " << c.abbr;
    }
    // The source's own names are no obstacle.
    TSpace s = BuildSpace(kSources);
    EXPECT_EQ(ChangeFields(s, "@S1@", "KIRCHENBUCH", "Kirchenbuch St. Marien", "", ""), 0);
    EXPECT_EQ(ChangeFields(s, "@S2@", "", "Census 1900", "", ""), 0);
}

TEST(DeleteSource, RemovesTheSourceAndEveryCitation)
{
    FixedClock clock;
    TSpace s = BuildSpace(kSources);
    const std::size_t lines = s.FieldIndex.size();
    const int32_t page = LineIndexOf(s, "PAGE", "12");
    ASSERT_EQ(DeleteSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "[Kirchenbuch]"), 1);

    EXPECT_EQ(s.FieldIndex.size(), lines + 1);
    EXPECT_TRUE(s.BlockIndex[3].BlockName.empty());
    EXPECT_TRUE(s.BlockIndex[3].Adress.empty());
    EXPECT_EQ(s.BlockIndex[3].FieldID, -1);
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 NAME Hans /Meier/", "1 BIRT", "2 DATE 1 JAN 1900", "1 SEX M"}));
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 HUSB @I1@"}));
    // The citation's PAGE line is blank and out of the chain.
    EXPECT_TRUE(s.FieldIndex[static_cast<std::size_t>(page)].FieldName.empty());
    const auto chain = ChainOf(s, 1);
    EXPECT_EQ(std::count(chain.begin(), chain.end(), page), 0);
    EXPECT_EQ(Names(s), (Lines{"[Census 1900]", ""}));
    // The old identifier names the blank record.
    EXPECT_EQ(Read(s, "@S1@").Items[siShortName], "");
}

TEST(DeleteSource, RefusedWithoutASource)
{
    // An unknown name resolves to the empty identifier of the header; a
    // person's identifier would delete the person.
    for (const char* reference : {"Unbekannt", "@I1@", "@R1@", "", "[]", "@S9@"}) {
        TSpace s = BuildSpace(kSources);
        const TSpace before = s;
        EXPECT_EQ(DeleteSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, reference), -1) << reference;
        EXPECT_TRUE(SameArrays(before, s)) << reference;
    }
    // A source record without identifier is not deleted either: its sweep
    // would blank every line without value.
    TSpace s = BuildSpace("0 HEAD\n0 SOUR\n1 ABBR Namenlos\n1 BIRT\n");
    const TSpace before = s;
    EXPECT_EQ(DeleteSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Namenlos"), -1);
    EXPECT_TRUE(SameArrays(before, s));
}

// A source whose text is an inline TEXT and two shared note records, one with
// blanks at its lines' ends: a change of the text goes into the part that
// held the line changed, a linked note stays linked, its record takes the
// change, and every line not changed keeps its lines, blanks and all.
TEST(ChangeSourceText, AChangeGoesIntoThePartThatHeldItAndLinkedNotesStayLinked)
{
    const std::string space = "0 HEAD\n"
                              "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 NOTE @N0011@\n" // 1
                              "0 @S1@ SOUR\n1 ABBR BR-GFC 1850\n1 TEXT Abschrift\n1 NOTE @N0010@\n"
                              "1 NOTE @N0011@\n1 REPO @R1@\n1 CHAN\n2 DATE 3 MAR 2001\n3 TIME 12:00:00\n" // 2
                              "0 @N0010@ NOTE\n1 CONT     line 1    fac secunda feria\n1 CONT Baptiza- \n"
                              "1 CONT vit parochus\n" // 3
                              "0 @N0011@ NOTE\n1 CONT Taufbuch 1850, S. 4\n1 CONT Eintrag 12\n" // 4
                              "0 @R1@ REPO\n1 NAME Archiv\n";
    const std::string shown =
        "Abschrift\nline 1    fac secunda feria\nBaptiza-\nvit parochus\nTaufbuch 1850, S. 4\nEintrag 12";
    const Lines source = {"1 ABBR BR-GFC 1850", "1 TEXT Abschrift",  "1 NOTE @N0010@",     "1 NOTE @N0011@",
                          "1 REPO @R1@",        "1 CHAN",            "2 DATE 05 JAN 2020", "3 TIME 10:11:12"};
    const Lines note10 = {"1 CONT     line 1    fac secunda feria", "1 CONT Baptiza- ", "1 CONT vit parochus"};
    const Lines note11 = {"1 CONT Taufbuch 1850, S. 4", "1 CONT Eintrag 12"};
    const Lines stamp = {"1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"};
    auto with = [](Lines lines, const Lines& more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    struct Case {
        const char* what;
        std::string typed;
        Lines source, note10, note11;
    } const cases[] = {
        {"typed at the end of the text", shown + " (geprüft)", source, note10,
         with({"1 CONT Taufbuch 1850, S. 4", "1 CONT Eintrag 12 (geprüft)"}, stamp)},
        {"inside a line with blanks in front", "Abschrift\nline 1 fac secunda feria\nBaptiza-\nvit parochus\n"
                                               "Taufbuch 1850, S. 4\nEintrag 12",
         source, with({"1 CONT     line 1 fac secunda feria", "1 CONT Baptiza- ", "1 CONT vit parochus"}, stamp),
         note11},
        {"at the start of a line with a blank behind", "Abschrift\nline 1    fac secunda feria\nNon baptiza-\n"
                                                       "vit parochus\nTaufbuch 1850, S. 4\nEintrag 12",
         source,
         with({"1 CONT     line 1    fac secunda feria", "1 CONT Non baptiza- ", "1 CONT vit parochus"}, stamp),
         note11},
        {"the inline text", "Abschrift von 1901\n" + shown.substr(10),
         {"1 ABBR BR-GFC 1850", "1 TEXT Abschrift von 1901", "1 NOTE @N0010@", "1 NOTE @N0011@", "1 REPO @R1@",
          "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"},
         note10, note11},
        {"a line added behind the inline text", "Abschrift\nSeite 2\n" + shown.substr(10),
         {"1 ABBR BR-GFC 1850", "1 TEXT Abschrift", "2 CONT Seite 2", "1 NOTE @N0010@", "1 NOTE @N0011@",
          "1 REPO @R1@", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"},
         note10, note11},
        {"a note's every line deleted: the link goes, the record stays",
         "Abschrift\nTaufbuch 1850, S. 4\nEintrag 12",
         {"1 ABBR BR-GFC 1850", "1 TEXT Abschrift", "1 NOTE @N0011@", "1 REPO @R1@", "1 CHAN", "2 DATE 05 JAN 2020",
          "3 TIME 10:11:12"},
         note10, note11},
        {"everything deleted", "",
         {"1 ABBR BR-GFC 1850", "1 REPO @R1@", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}, note10, note11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedClock clock;
        TSpace s = BuildSpace(space);
        ASSERT_EQ(Read(s, "[BR-GFC 1850]").Items[siText], shown);
        ASSERT_EQ(ChangeSourceText(s.BlockIndex, s.FieldIndex, s.BlockIDX, "[BR-GFC 1850]", c.typed), 0);
        EXPECT_EQ(RecordText(s, 2), c.source);
        EXPECT_EQ(RecordText(s, 3), c.note10);
        EXPECT_EQ(RecordText(s, 4), c.note11);
        EXPECT_EQ(RecordText(s, 1), (Lines{"1 NAME Hans /Meier/", "1 NOTE @N0011@"}));
        EXPECT_EQ(Read(s, "[BR-GFC 1850]").Items[siText], c.typed);
        // The same text again changes nothing.
        const std::string before = SpaceText(s);
        ASSERT_EQ(ChangeSourceText(s.BlockIndex, s.FieldIndex, s.BlockIDX, "[BR-GFC 1850]", c.typed), 0);
        EXPECT_EQ(SpaceText(s), before);
    }
}

// The import keeps a note record's first line as a CONC line where it has
// blanks at its ends; the record's text still begins a line of its own in
// the source's text, and a change of the text finds it there.
TEST(GetSourceByName, ALinkedNoteBeginsALineOfItsOwn)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n0 @S1@ SOUR\n1 ABBR A\n1 TEXT Abschrift\n1 NOTE @N1@\n"
                          "0 @N1@ NOTE\n1 CONC     line 1 \n1 CONT Ende\n");
    EXPECT_EQ(Read(s, "A").Items[siText], "Abschrift\nline 1\nEnde");
    ASSERT_EQ(ChangeSourceText(s.BlockIndex, s.FieldIndex, s.BlockIDX, "A", "Abschrift\nline 1\nEnde gut"), 0);
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 CONC     line 1 ", "1 CONT Ende gut", "1 CHAN", "2 DATE 05 JAN 2020",
                                       "3 TIME 10:11:12"}));
    EXPECT_EQ(Read(s, "A").Items[siText], "Abschrift\nline 1\nEnde gut");
}
