// Our export read by our import, and the other way round: notes, marriages
// and date phrases come back as they went out.
#include "core/file_io.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class ExchangeTest : public TLibraryTest {
protected:
    // Imports GEDCOM text (LF line ends) into the data space of that name.
    void Import(const std::string& text, const char* space = "Ein")
    {
        const std::string path = dir.File(std::string(space) + ".ged");
        ASSERT_TRUE(WriteFileAtomically(path, text));
        ASSERT_GT(GImpLoadFile(path.c_str(), 0), 0);
        ASSERT_EQ(GImpReplace(space, 0), 0);
    }

    // The whole data space (or the persons given) as exported, one line
    // each, without line ends.
    std::vector<std::string> Export(const char* space = "Ein", const char* persons = nullptr)
    {
        const std::string path = dir.File("out.ged");
        if (persons)
            EXPECT_EQ(GSavePersonsAsGedCom(space, persons, path.c_str(), 1, 0), 0);
        else
            EXPECT_EQ(GSaveDBAsGedCom(space, path.c_str(), 1, 0), 0);
        std::string data;
        EXPECT_TRUE(ReadWholeFile(path, data));
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = data.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(data.substr(start, end - start));
        return lines;
    }

    // Our export imported again into "Zwei".
    void ReImport(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const auto& l : lines)
            text += l + "\n";
        Import(text, "Zwei");
    }

    // The family's first four items (marriages) as the reply gives them.
    std::vector<std::string> Marriages(const char* space, int32_t famId)
    {
        char buf[4096] = {};
        EXPECT_EQ(GGetFamData(space, famId, buf, sizeof buf, 0), 10);
        std::vector<std::string> items;
        std::string item;
        for (const char* c = buf; *c && items.size() < 4; ++c) {
            if (*c == '\x07') {
                items.push_back(item);
                item.clear();
            } else {
                item += *c;
            }
        }
        return items;
    }

    std::string PersonText(const char* space, int32_t persId)
    {
        char buf[4096] = {};
        EXPECT_GE(GGetPersText(space, persId, buf, sizeof buf, 0), 0);
        return buf;
    }
};

// The lines of one record of an exported file: from its record line to the
// next level-0 line.
std::vector<std::string> RecordOf(const std::vector<std::string>& lines, const std::string& head)
{
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : lines) {
        if (l.rfind("0 ", 0) == 0)
            in = l.rfind(head, 0) == 0 && (l.size() == head.size() || l[head.size()] == ' ');
        if (in)
            out.push_back(l);
    }
    return out;
}

// "1 CONT" and "1 CONT " are the same line: an empty value.
std::string WithoutTrailingBlank(std::string line)
{
    if (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace

TEST_F(ExchangeTest, NoteRecordsGoOutAsTheyWereRead)
{
    // Each note record as another program writes it: text on the record
    // line or not, empty CONT and CONC lines between the others.
    const std::vector<std::vector<std::string>> notes = {
        {"0 @N1@ NOTE BIOGRAPHY", "1 CONT", "1 CONT Geboren in Kiel."},
        {"0 @N2@ NOTE", "1 CONC Erste Zeile,", "1 CONC  fortgesetzt", "1 CONT Zweite Zeile"},
        {"0 @N3@ NOTE", "1 CONT nach einer leeren ersten Zeile"},
        {"0 @N4@ NOTE Anfang", "1 CONC", "1 CONT", "1 CONT", "1 CONT Ende", "1 CONT"},
        {"0 @N5@ NOTE", "1 CONC", "1 CONT", "1 CONT 1880 Census Place: Elizabeth", "1 CONC , Ohio"},
    };
    std::string text = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Alt/\n";
    for (std::size_t n = 1; n <= notes.size(); ++n)
        text += "1 NOTE @N" + std::to_string(n) + "@\n";
    for (const auto& note : notes)
        for (const auto& line : note)
            text += line + "\n";
    Import(text + "0 TRLR\n");
    const std::string shown = PersonText("Ein", 1);

    const std::vector<std::string> exported = Export();
    for (const auto& note : notes) {
        std::vector<std::string> out = RecordOf(exported, note[0].substr(0, note[0].find(" NOTE") + 5));
        for (auto& l : out)
            l = WithoutTrailingBlank(l);
        EXPECT_EQ(out, note) << note[0];
    }
    // What the person's note shows: the empty lines in their places.
    // Each note record begins a line of its own.
    EXPECT_EQ(shown, "BIOGRAPHY\r\n\r\nGeboren in Kiel.\r\n"
                     "Erste Zeile, fortgesetzt\r\nZweite Zeile\r\n"
                     "\r\nnach einer leeren ersten Zeile\r\n"
                     "Anfang\r\n\r\n\r\nEnde\r\n\r\n"
                     "\r\n\r\n1880 Census Place: Elizabeth, Ohio\r\n");

    // And once more through our own import: the same note and the same file.
    ReImport(exported);
    EXPECT_EQ(PersonText("Zwei", 1), shown);
    EXPECT_EQ(Export("Zwei"), exported);
}

TEST_F(ExchangeTest, InlineNotesKeepTheirEmptyLinesAndEmptyNotesStayOut)
{
    Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE Zeile 1\n2 CONT\n2 CONT Zeile 3\n"
           "1 BIRT\n2 DATE 1900\n2 NOTE\n3 CONT\n0 TRLR\n");
    const std::vector<std::string> out = RecordOf(Export(), "0 @I1@ INDI");
    EXPECT_EQ(out, (std::vector<std::string>{"0 @I1@ INDI", "1 NAME Anna /Alt/", "1 NOTE Zeile 1", "2 CONT",
                                             "2 CONT Zeile 3", "1 BIRT ", "2 DATE 1900"}));
}

TEST_F(ExchangeTest, ALongNoteRecordLineIsContinuedOnTheNotesLevel)
{
    const std::string longText(400, 'x');
    Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NOTE @N1@\n0 @N1@ NOTE " + longText + "\n1 CONT " + longText +
           "\n0 TRLR\n");
    const std::vector<std::string> out = RecordOf(Export(), "0 @N1@ NOTE");
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], "0 @N1@ NOTE " + std::string(177, 'x'));
    for (std::size_t k = 1; k < out.size(); ++k)
        EXPECT_EQ(out[k].substr(0, 2), "1 ") << out[k];
    EXPECT_EQ(PersonText("Ein", 1), longText + "\r\n" + longText + "\r\n");
}

// The editor stores both marriages in one MARR group (DATE, PLAC, DATE,
// PLAC, empty values included); the file gets a MARR event per marriage, and
// our import reads it back into the same marriage fields.
TEST_F(ExchangeTest, ASecondMarriageIsASecondMarriageEvent)
{
    const struct Case {
        const char* date1;
        const char* place1;
        const char* date2;
        const char* place2;
        std::vector<std::string> lines; // the family's lines from MARR on
        std::vector<std::string> fields;
    } cases[] = {
        {"01.05.1900", "Bonn", "03.06.1920", "Köln",
         {"1 MARR ", "2 DATE 01 MAY 1900", "2 PLAC Bonn", "1 MARR ", "2 DATE 03 JUN 1920", "2 PLAC Köln"},
         {"19000501", "Bonn", "19200603", "Köln"}},
        {"1900", "", "", "Köln", {"1 MARR ", "2 DATE 1900", "1 MARR ", "2 PLAC Köln"}, {"1900", "", "", "Köln"}},
        {"", "Bonn", "1920", "", {"1 MARR ", "2 PLAC Bonn", "1 MARR ", "2 DATE 1920"}, {"", "Bonn", "1920", ""}},
        {"1900", "Bonn", "", "", {"1 MARR ", "2 DATE 1900", "2 PLAC Bonn"}, {"1900", "Bonn", "", ""}},
        // Only the second filled in: it is the first marriage, as the reply
        // shows it.
        {"", "", "1920", "Köln", {"1 MARR ", "2 DATE 1920", "2 PLAC Köln"}, {"1920", "Köln", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date1) + "/" + c.place1 + "/" + c.date2 + "/" + c.place2);
        Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Maier/\n1 FAMS @F1@\n0 @I2@ INDI\n"
               "1 NAME Anna /Berg/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 SOUR @S1@\n"
               "0 @S1@ SOUR\n1 TITL Kirchenbuch\n0 TRLR\n");
        ASSERT_EQ(GChangeFamMarriedData("Ein", 3, c.date1, c.place1, c.date2, c.place2, "", "", 0), 0);
        EXPECT_EQ(Marriages("Ein", 3), c.fields);

        // Both exports first: the import loads another data space.
        const std::vector<std::string> whole = Export("Ein");
        const std::vector<std::string> chosen = Export("Ein", "1;2");
        for (const bool persons : {false, true}) {
            SCOPED_TRACE(persons ? "chosen persons" : "whole data space");
            const std::vector<std::string>& exported = persons ? chosen : whole;
            const std::vector<std::string> family = RecordOf(exported, "0 @F1@ FAM");
            // The marriage events: from the first MARR line to the next
            // line of level 1 with another tag.
            std::vector<std::string> marriage;
            bool inMarriage = false;
            for (const auto& l : family) {
                if (l.rfind("1 ", 0) == 0)
                    inMarriage = l.rfind("1 MARR", 0) == 0;
                if (inMarriage && l != "2 SOUR @S1@")
                    marriage.push_back(l);
            }
            std::vector<std::string> expected = c.lines;
            if (persons)
                for (auto& l : expected)
                    l = WithoutTrailingBlank(l);
            EXPECT_EQ(marriage, expected);
            // The citation of the marriage stays with the first event.
            const auto source = std::find(family.begin(), family.end(), "2 SOUR @S1@");
            ASSERT_NE(source, family.end());
            EXPECT_EQ(std::count(family.begin(), family.end(), "2 SOUR @S1@"), 1);
            const auto firstMarr = std::find_if(family.begin(), family.end(),
                                                [](const std::string& l) { return l.rfind("1 MARR", 0) == 0; });
            EXPECT_EQ(std::find_if(firstMarr + 1, source,
                                   [](const std::string& l) { return l.rfind("1 MARR", 0) == 0; }),
                      source);
            ReImport(exported);
            EXPECT_EQ(Marriages("Zwei", 3), c.fields);
        }
    }
}

TEST_F(ExchangeTest, AMarriagePlaceWithoutDateIsReportedAndFound)
{
    Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Maier/\n1 FAMS @F1@\n0 @I2@ INDI\n"
           "1 NAME Anna /Berg/\n1 FAMS @F1@\n0 @I3@ INDI\n1 NAME Eva /Kern/\n1 FAMS @F2@\n"
           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC Bonn\n"
           "0 @F2@ FAM\n1 WIFE @I3@\n1 MARR Y\n1 MARR\n2 PLAC Köln\n2 SOUR @S1@\n3 DATE 1950\n0 TRLR\n");
    EXPECT_EQ(Marriages("Ein", 4), (std::vector<std::string>{"", "Bonn", "", ""}));
    EXPECT_EQ(Marriages("Ein", 5), (std::vector<std::string>{"", "Köln", "", ""}));
    // The persons of the marriage place, as the place lists and the place
    // chart ask for them (event 5: marriage).
    auto ids = [](const char* place, int32_t event) {
        char buf[1024] = {};
        std::vector<std::string> fields{""};
        if (GGetPersIdsByPlace("Ein", place, buf, sizeof buf, event) > 0) {
            for (const char* c = buf; *c; ++c) {
                if (*c == '\t')
                    fields.emplace_back();
                else
                    fields.back().push_back(*c);
            }
        }
        std::vector<std::string> found;
        for (std::size_t k = 1; k < fields.size(); k += 2)
            found.push_back(fields[k]);
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(ids("Bonn", 5), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ids("Köln", 0), (std::vector<std::string>{"3"}));
}

TEST_F(ExchangeTest, ADatePhraseComesBackAsItsText)
{
    Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Maier/\n1 BIRT\n2 DATE (Sommer 1995)\n"
           "1 DEAT\n2 DATE (1900)\n0 @I2@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 DATE ca. 2001\n"
           "1 CHR\n2 DATE 31.02.2010\n0 TRLR\n");
    char buf[4096] = {};
    ASSERT_EQ(GGetPersByID("Ein", 1, buf, sizeof buf), 22);
    // The phrase's text, and a phrase around a date whole.
    EXPECT_EQ(std::string(buf).substr(0, 31), "Maier\tHans\tSommer 1995\t\t(1900)\t");
    const std::vector<std::string> exported = Export();
    std::vector<std::string> dates;
    for (const auto& l : exported)
        if (l.rfind("2 DATE ", 0) == 0)
            dates.push_back(l.substr(7));
    EXPECT_EQ(dates, (std::vector<std::string>{"(Sommer 1995)", "(1900)", "(ca. 2001)", "(31.02.2010)"}));
    ReImport(exported);
    for (int32_t id : {1, 2}) {
        char again[4096] = {};
        ASSERT_EQ(GGetPersByID("Ein", id, buf, sizeof buf), 22);
        ASSERT_EQ(GGetPersByID("Zwei", id, again, sizeof again), 22);
        EXPECT_STREQ(again, buf);
    }
    EXPECT_EQ(Export("Zwei"), exported);
}
