/*
 * Tests of the GEDCOM export. Each test loads GEDCOM text into the data space "Exp" through the
 * fixture. It then exports the whole space, or only chosen persons, to a file in the test's
 * temporary folder and compares the bytes with the expected text. Export and ExportPersons write
 * the file, expect a result of 0 and read the file back. Crlf and SplitLines convert between the
 * LF text the tests write and the CR LF lines of the file.
 */
#include "core/file_io.h"
#include "core/gedcom_date_value.h"
#include "core/messages.h"
#include "core/version_numbers.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class ExportTest : public TLibraryTest {
protected:

    void Space(const std::string& text) { LoadSpace("Exp", text); }

    // marriage 0 keeps only the first date and place of a marriage, and format 1 puts a UTF-8 byte
    // order mark first. Each call overwrites out.ged, so it returns only its own export.
    std::string Export(int32_t marriage = 1, int32_t format = 0)
    {
        const std::string path = dir.File("out.ged");
        EXPECT_EQ(GSaveDBAsGedCom("Exp", path.c_str(), marriage, format), 0);
        std::string data;
        ReadWholeFile(path, data);
        return data;
    }

    std::string ExportPersons(const char* ids)
    {
        const std::string path = dir.File("persons.ged");
        // ids is a list of record numbers separated by semicolons; blanks and numbers that are no
        // person are passed over, as ChosenPersonsWithTheirFamilyAndReferences shows.
        EXPECT_EQ(GSavePersonsAsGedCom("Exp", ids, path.c_str(), 1, 0), 0);
        std::string data;
        ReadWholeFile(path, data);
        return data;
    }
};

// The lines of an exported file, without their CR LF.
std::vector<std::string> SplitLines(const std::string& data)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = data.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(data.substr(start, end - start - (end > start && data[end - 1] == '\r' ? 1 : 0)));
    return lines;
}

// Example: "a\nb\n" becomes "a\r\nb\r\n", the line ends the export writes.
std::string Crlf(std::string text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

TEST_F(ExportTest, RecordOrderTrailerAndByteOrderMark)
{
    Space("0 HEAD\n1 CHAR UTF-8\n0 @S1@ SOUR\n1 TITL Kirchenbuch\n0 @F1@ FAM\n1 HUSB @I1@\n0 @I1@ INDI\n"
          "1 NAME Hans /Meier/\n1 FAMS @F1@\n0 @SUB1@ SUBM\n1 NAME Ich\n");
    // The records come out in a fixed order whatever the input order: header, submitter, persons,
    // families, sources, then the added trailer.
    const std::string expected = Crlf("0 HEAD\n1 CHAR UTF-8\n0 @SUB1@ SUBM\n1 NAME Ich\n0 @I1@ INDI\n"
                                      "1 NAME Hans /Meier/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n"
                                      "0 @S1@ SOUR\n1 TITL Kirchenbuch\n0 TRLR\n");
    EXPECT_EQ(Export(1, 0), expected);
    // EF BB BF is the UTF-8 byte order mark; the rest of the file is byte for byte the same.
    EXPECT_EQ(Export(1, 1), "\xEF\xBB\xBF" + expected);
}

// Empty lines and records, and links to records the file will not hold (a
// deleted person, an empty source, a spouse still to be filled in) are left
// out; a link to a record the data space never held goes out as it came in.
// A family a person names is the person's family, empty or not.
TEST_F(ExportTest, EmptyLinesRecordsAndLinksToRecordsLeftOutAreLeftOut)
{
    Space("0 HEAD\n1 CHAR UTF-8\n"
          "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 1 JAN 1900\n1 DEAT\n1 FAMS @F1@\n1 FAMS @F2@\n"
          "1 ASSO @I2@\n2 RELA Godparent\n1 ASSO @I0@\n2 RELA Godparent\n1 SOUR @S9@\n2 PAGE 12\n1 SOUR inline text\n"
          "1 SOUR @S1@\n2 PAGE 7\n"
          "0 @I2@ INDI-\n1 NAME Gone /Away/\n"
          "0 @F1@ FAM\n1 NOTE\n"
          "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 WIFE @I0@\n"
          "0 @F3@\n1 HUSB @I1@\n"
          "0 @S1@ SOUR\n1 TITL\n");
    // An event that has lines below it goes out with a trailing blank ("1 BIRT "). The record F3,
    // which has no type, is left out.
    EXPECT_EQ(Export(), Crlf("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 BIRT \n2 DATE 1 JAN 1900\n1 FAMS @F1@\n"
                             "1 FAMS @F2@\n1 ASSO @I0@\n2 RELA Godparent\n1 SOUR @S9@\n2 PAGE 12\n"
                             "1 SOUR inline text\n0 @F1@ FAM\n0 @F2@ FAM\n1 HUSB @I1@\n0 TRLR\n"));
}

TEST_F(ExportTest, MarriageReductionKeepsTheFirstDateAndPlace)
{
    Space("0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n1 MARR\n2 DATE 1 MAY 1900\n2 PLAC Kiel\n2 DATE 2 JUN 1901\n2 PLAC Bonn\n"
          "1 NOTE n\n0 @F2@ FAM\n1 MARR\n2 DATE 1950\n2 PLAC Ulm\n");
    // F1 keeps DATE 1 MAY 1900 and PLAC Kiel, while its second date and place go; the NOTE beside
    // MARR stays.
    EXPECT_EQ(Export(0), Crlf("0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n1 MARR \n2 DATE 1 MAY 1900\n2 PLAC Kiel\n1 NOTE n\n"
                              "0 @F2@ FAM\n1 MARR \n2 DATE 1950\n2 PLAC Ulm\n0 TRLR\n"));
    EXPECT_NE(Export(1).find("2 PLAC Bonn"), std::string::npos);
}

TEST_F(ExportTest, ChosenPersonsWithTheirFamilyAndReferences)
{
    Space("0 HEAD\n1 CHAR UTF-8\n0 @SUB1@ SUBM\n1 NAME Ich\n"
          "0 @I1@ INDI\n1 NAME Kind /X/\n1 FAMC @F1@\n"
          "0 @I2@ INDI\n1 NAME Anna /X/\n1 FAMS @F1@\n1 FAMS @F2@\n1 SOUR @S1@\n"
          "0 @I3@ INDI\n1 NAME Other /Y/\n1 FAMS @F2@\n"
          "0 @I4@ INDI\n1 NAME Hans /X/\n1 FAMS @F1@\n"
          "0 @F1@ FAM\n1 MARR\n2 PLAC Kiel  \n1 CHIL @I1@\n1 WIFE @I2@\n1 HUSB @I4@\n1 SOUR @S2@\n"
          "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n"
          "0 @S1@ SOUR\n1 TITL Eins\n1 REPO @R1@\n"
          "0 @S2@ SOUR\n1 TITL Zwei\n"
          "0 @R1@ REPO\n1 NAME Archiv\n");
    // Records 3 and 5 (I2 and I4) are the spouses of family F1; blanks
    // around the IDs and a number that is no person change nothing.
    const std::string out = ExportPersons(" 5 ; 3;99");
    // F2 and CHIL @I1@ go because their other persons were not chosen, and Anna loses FAMS @F2@.
    // The trailing blanks after Kiel are cut. The family's spouse lines move before its events,
    // and the sources and the repository they name follow, with the repository first.
    EXPECT_EQ(out, Crlf("0 HEAD\n1 CHAR UTF-8\n0 @SUB1@ SUBM\n1 NAME Ich\n"
                        "0 @I2@ INDI\n1 NAME Anna /X/\n1 FAMS @F1@\n1 SOUR @S1@\n"
                        "0 @I4@ INDI\n1 NAME Hans /X/\n1 FAMS @F1@\n"
                        "0 @F1@ FAM\n1 WIFE @I2@\n1 HUSB @I4@\n1 MARR\n2 PLAC Kiel\n1 SOUR @S2@\n"
                        "0 @R1@ REPO\n1 NAME Archiv\n"
                        "0 @S1@ SOUR\n1 TITL Eins\n1 REPO @R1@\n"
                        "0 @S2@ SOUR\n1 TITL Zwei\n0 TRLR\n"));
}

TEST_F(ExportTest, BrokenChainWritesTheFileAndFails)
{
    Space("0 HEAD\n0 @I1@ INDI\n1 NAME A\n1 SEX M\n0 @I2@ INDI\n1 NAME B\n");
    DB()->FieldIndex[0].NextID = 2; // I1's chain runs into I2's line
    const std::string path = dir.File("broken.ged");
    // The export fails with -1 but leaves the file written up to the broken chain; I1's SEX line
    // is not in it.
    EXPECT_EQ(GSaveDBAsGedCom("Exp", path.c_str(), 1, 0), -1);
    std::string data;
    ReadWholeFile(path, data);
    // A header without lines gets the lines every reader looks for.
    EXPECT_EQ(data, Crlf("0 HEAD\n1 SOUR Tavlo\n2 VERS " + ProgramVersionInfo().FileVersion +
                         "\n1 GEDC \n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                         "0 @I1@ INDI\n1 NAME A\n0 @I2@ INDI\n1 NAME B\n0 TRLR\n"));
    // A read-only space refuses the export before any file is made. The flag is reset before the
    // check so that later tests see a writable space.
    Library().SpaceIsReadOnly = true;
    EXPECT_EQ(GSaveDBAsGedCom("Exp", dir.File("ro.ged").c_str(), 1, 0), -1);
    Library().SpaceIsReadOnly = false;
    EXPECT_FALSE(FileExists(dir.File("ro.ged")));
}

TEST_F(ExportTest, EveryExportedDateIsAGedcomDateOrAPhrase)
{
    // Dates as the editor and older files leave them in the store: typed
    // impossible dates, lower-case qualifiers, ranges, periods and phrases.
    const char* const stored[] = {"5 JAN 1900",   "31.02.1931",        "abt 1931",         "bet 1794 and 1796",
                                  "FROM 1900 TO 1910", "(bei der Ernte)", "3 Mrz 1850",       "Friday, 20th",
                                  "01.02.1931",   "Bef 1800"};
    // A date in the header is exported too, as the first entry of the expected list.
    std::string text = "0 HEAD\n1 CHAR UTF-8\n1 DATE Freitag, 20. Mai\n";
    int n = 1;
    for (const char* date : stored)
        text += "0 @I" + std::to_string(n++) + "@ INDI\n1 NAME Hans /Meier/\n1 BIRT\n2 DATE " + date + "\n";
    text += "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE abt 1925\n";
    Space(text);
    std::vector<std::string> dates;
    // Only lines with a level of one digit are matched, because " DATE " must start at the second
    // byte.
    for (const std::string& line : SplitLines(Export(1, 0)))
        if (line.size() > 7 && line.compare(1, 6, " DATE ") == 0)
            dates.push_back(line.substr(7));
    // Worked cases: an impossible "31.02.1931" becomes the phrase "(31.02.1931)", a valid
    // "01.02.1931" becomes "01 FEB 1931", "3 Mrz 1850" becomes "3 MAR 1850", and "abt", "bet" and
    // "Bef" are upper-cased.
    EXPECT_EQ(dates, (std::vector<std::string>{"(Freitag, 20. Mai)", "5 JAN 1900", "(31.02.1931)", "ABT 1931",
                                               "BET 1794 AND 1796", "FROM 1900 TO 1910", "(bei der Ernte)",
                                               "3 MAR 1850", "(Friday, 20th)", "01 FEB 1931", "BEF 1800",
                                               "ABT 1925"}));
    for (const std::string& date : dates)
        EXPECT_TRUE(IsGedcomDateValue(date)) << date;
}
