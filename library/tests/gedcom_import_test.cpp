#include "core/file_io.h"
#include "core/utf8.h"
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "core/version_numbers.h"
#include "library/export_frame.h"
#include "library/space_files.h"
#include "library/tavlo_exports.h"
#include "store/line_chain.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class ImportTest : public TLibraryTest {
protected:

    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteFileAtomically(path, content));
        return path;
    }

    // Exports data space "Imp" and returns the file's bytes.
    std::string ExportImp(const std::string& path)
    {
        std::string exported;
        EXPECT_EQ(GSaveDBAsGedCom("Imp", path.c_str(), 1, 0), 0);
        EXPECT_TRUE(ReadWholeFile(path, exported));
        return exported;
    }

    // Imports and loads the result as data space "Imp".
    int32_t Import(const std::string& path)
    {
        const int32_t r = GImpLoadFile(path.c_str(), 0);
        if (r > 0) {
            EXPECT_EQ(GImpReplace("Imp", 0), 0);
        }
        return r;
    }

};

const char* kSmall = "0 HEAD\n1 SOUR Other\n2 VERS 1.0\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME  Hans  /Meier/  \n1 SEX M\n0 @N1@ NOTE Hello\n1 CONC  world\n0 TRLR\n";

} // namespace

TEST_F(ImportTest, LineEndsGiveTheSameRecords)
{
    std::string lf = kSmall, cr = kSmall, crlf;
    for (auto& c : cr)
        if (c == '\n')
            c = '\r';
    for (char c : lf) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    std::string first;
    for (const std::string& content : {lf, cr, crlf, "\xEF\xBB\xBF" + lf}) {
        const int32_t r = Import(Write("small.ged", content));
        EXPECT_EQ(r, 12);
        EXPECT_EQ(GImpErrLineNo(), -12);
        const std::string text = SpaceText(Loaded());
        if (first.empty())
            first = text;
        EXPECT_EQ(text, first);
    }
    TSpace s = Loaded();
    ASSERT_EQ(s.BlockIndex.size(), 3u);
    // Another program's source version stays as the file says.
    EXPECT_EQ(RecordText(s, 0)[1], "2 VERS 1.0");
    EXPECT_EQ(RecordText(s, 0)[3], "2 VERS 5.5.1");
    // One separating blank only; trailing blanks stay.
    EXPECT_EQ(s.FieldIndex[static_cast<std::size_t>(s.BlockIndex[1].FieldID)].DataStr.str(), " Hans  /Meier/  ");
    // Text on the level-0 line becomes the first CONT line.
    EXPECT_EQ(s.BlockIndex[2].Adress.str(), "@N1@");
    EXPECT_EQ(RecordText(s, 2), (std::vector<std::string>{"1 CONT Hello", "1 CONC  world"}));
}

TEST_F(ImportTest, OnlyThisProgramsSourceVersionBecomesTheProgramsOwn)
{
    const std::string own = "2 VERS " + ProgramVersionInfo().FileVersion;
    struct TCase {
        const char* header;
        std::vector<std::string> expected;
    };
    const TCase cases[] = {
        // A file of another program names the version that wrote it.
        {"1 SOUR GRAMPS\n2 NAME Gramps\n2 VERS 3.3.0\n2 CORP Gramps\n",
         {"1 SOUR GRAMPS", "2 NAME Gramps", "2 VERS 3.3.0", "2 CORP Gramps"}},
        // A file this program wrote, also by a newer version, counts as
        // written by this one; only the first VERS of its group changes.
        {"1 SOUR Tavlo\n2 NAME Tavlo\n2 VERS 99.0.0.0\n2 VERS 98\n",
         {"1 SOUR Tavlo", "2 NAME Tavlo", own, "2 VERS 98"}},
        {"1 SOUR  Tavlo \n2 VERS 1.0\n", {"1 SOUR  Tavlo ", own}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string file = std::string("0 HEAD\n") + c.header +
                                 "1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Meier/\n0 TRLR\n";
        ASSERT_GT(Import(Write("head.ged", file)), 0);
        std::vector<std::string> head = RecordText(Loaded(), 0);
        ASSERT_GE(head.size(), c.expected.size());
        head.resize(c.expected.size());
        EXPECT_EQ(head, c.expected);
    }
}

TEST_F(ImportTest, LongValuesSplitIntoConcLinesWithoutSplittingCharacters)
{
    const std::string value(400, 'x');
    std::string umlauts;
    for (int i = 0; i < 150; ++i)
        umlauts += "ä";
    std::string blanky(176, 'y');
    blanky += " tail" + std::string(100, 'z');
    Import(Write("long.ged", "0 HEAD\n0 @I1@ INDI\n1 NOTE " + value + "\n1 NOTE " + umlauts + "\n1 NOTE " + blanky +
                                     "\n0 TRLR\n"));
    TSpace s = Loaded();
    std::vector<std::pair<std::string, std::size_t>> lines;
    for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, 1)) {
        const auto& f = s.FieldIndex[static_cast<std::size_t>(i)];
        lines.emplace_back(std::to_string(f.Level) + f.FieldName.str(), f.DataStr.size());
        EXPECT_TRUE(IsValidUtf8(f.DataStr.view()));
    }
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::size_t>{"1NOTE", 177}));
    EXPECT_EQ(lines[1], (std::pair<std::string, std::size_t>{"2CONC", 177}));
    EXPECT_EQ(lines[2], (std::pair<std::string, std::size_t>{"2CONC", 46}));
    EXPECT_EQ(lines[3], (std::pair<std::string, std::size_t>{"1NOTE", 176})); // 88 umlauts
    EXPECT_EQ(lines[4], (std::pair<std::string, std::size_t>{"2CONC", 124}));
    EXPECT_EQ(lines[5], (std::pair<std::string, std::size_t>{"1NOTE", 176})); // the blank goes on
    EXPECT_EQ(lines[6], (std::pair<std::string, std::size_t>{"2CONC", 105}));
    EXPECT_EQ(s.FieldIndex[static_cast<std::size_t>(s.FieldIndex[static_cast<std::size_t>(s.BlockIndex[1].FieldID)].NextID)].Level, 2);
}

TEST_F(ImportTest, FailuresGiveTheirResults)
{
    // Missing file: 0, message.
    EXPECT_EQ(GImpLoadFile(dir.File("missing.ged").c_str(), 0), 0);
    EXPECT_EQ(GImpErrLineNo(), 0);
    EXPECT_FALSE(messages.empty());
    // No header in the first line.
    EXPECT_EQ(GImpLoadFile(Write("nohead.ged", "0 @I1@ INDI\n0 TRLR\n").c_str(), 0), -1);
    EXPECT_EQ(GImpErrLineNo(), 1);
    EXPECT_EQ(GImpLoadFile(Write("empty.ged", "").c_str(), 0), -1);
    // GEDCOM 7.
    messages.clear();
    EXPECT_EQ(GImpLoadFile(Write("v7.ged", "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 TRLR\n").c_str(), 0), -3);
    EXPECT_EQ(GImpErrLineNo(), 3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Invalid Gedcom-File! The expected version is 5.x, found was 7.x");
    // The data space is untouched by a failed import.
    EXPECT_EQ(GSynImport(nullptr, nullptr), -1);
}

TEST_F(ImportTest, TrailerOnlyAsItsOwnLineAndLastLineWithoutTrailerKept)
{
    Import(Write("t.ged", "0 HEAD\n0 @N1@ NOTE see 0 TRLR here\n1 CONT more\n0 @I1@ INDI\n1 SEX F"));
    TSpace s = Loaded();
    ASSERT_EQ(s.BlockIndex.size(), 3u);
    EXPECT_EQ(RecordText(s, 1), (std::vector<std::string>{"1 CONT see 0 TRLR here", "1 CONT more"}));
    EXPECT_EQ(RecordText(s, 2), (std::vector<std::string>{"1 SEX F"}));
}

TEST_F(ImportTest, TwoDigitLevelsAndFilePaths)
{
    std::filesystem::create_directories(dir.File("pics"));
    ASSERT_TRUE(WriteFileAtomically(dir.File("pics/bild.jpg"), "jpg"));
    // A level of two digits is read whole: where the lines lead down to it,
    // it stays; where it jumps from level 1, the line is set below the
    // line it follows.
    std::string deep;
    std::vector<std::string> deepLines;
    for (int level = 2; level <= 12; ++level) {
        deep += std::to_string(level) + " _L" + std::to_string(level) + "\n";
        deepLines.push_back(std::to_string(level) + " _L" + std::to_string(level));
    }
    Import(Write("f.ged", "0 HEAD\n0 @O1@ OBJE\n1 FILE pics\\bild.jpg\n1 FILE ./pics/bild.jpg\n1 FILE fehlt\\nix.jpg\n"
                          "1 _EXT\n12 _DEEP x\n1 _EXT\n" + deep + "0 TRLR\n"));
    TSpace s = Loaded();
    std::vector<std::string> expected{"1 FILE " + dir.File("pics/bild.jpg"), "1 FILE " + dir.File("pics/bild.jpg"),
                                      "1 FILE fehlt\\nix.jpg", "1 _EXT", "2 _DEEP x", "1 _EXT"};
    expected.insert(expected.end(), deepLines.begin(), deepLines.end());
    EXPECT_EQ(RecordText(s, 1), expected);
}

TEST_F(ImportTest, ReplaceRemembersFilesAndKeepsOldPairOnFailure)
{
    ASSERT_GT(GImpLoadFile(Write("a.ged", kSmall).c_str(), 0), 0);
    ASSERT_EQ(GImpReplace("Ziel", 1), 0);
    char block[512], field[512];
    ASSERT_EQ(GGetDeleteAtExitFiles(block, sizeof block, field, sizeof field), 0);
    EXPECT_EQ(std::string(block), BlockFilePath(dir.Path(), "Ziel"));
    EXPECT_EQ(std::string(field), FieldFilePath(dir.Path(), "Ziel"));
    EXPECT_EQ(GDsCntPers("Ziel"), 1);
    // No import files: the data space keeps its files.
    EXPECT_EQ(GImpReplace("Ziel", 0), -1);
    EXPECT_TRUE(SpaceFilesExist(dir.Path(), "Ziel"));
    Library().SpaceIsReadOnly = true;
    EXPECT_EQ(GImpReplace("Ziel", 0), -1);
    Library().SpaceIsReadOnly = false;
}

// A file whose import was refused leaves nothing to replace a data space by:
// neither what it wrote up to the refusal (an empty pair when it could not be
// opened) nor an earlier import. The replacement is refused with a message
// and the data space, on disk and in memory, stays as it was; the next import
// that succeeds can be put in its place again.
TEST_F(ImportTest, ReplaceAfterARefusedImportChangesNothing)
{
    ASSERT_GT(GImpLoadFile(Write("a.ged", kSmall).c_str(), 0), 0);
    ASSERT_EQ(GImpReplace("Ziel", 0), 0);
    const std::string block = BlockFilePath(dir.Path(), "Ziel");
    const std::string field = FieldFilePath(dir.Path(), "Ziel");
    std::string blockBefore, fieldBefore;
    ASSERT_TRUE(ReadWholeFile(block, blockBefore));
    ASSERT_TRUE(ReadWholeFile(field, fieldBefore));
    const struct {
        const char* What;
        std::string Path;
    } refused[] = {
        {"missing file", dir.File("fehlt.ged")},
        {"no GEDCOM", Write("text.ged", "Nur ein Text\n")},
        {"empty file", Write("leer.ged", "")},
        // The header record is written before its version is read.
        {"GEDCOM 4", Write("alt.ged", "0 HEAD\n1 GEDC\n2 VERS 4.0\n0 @I1@ INDI\n1 NAME Neu /Person/\n0 TRLR\n")},
        // A header and no record of data: taken, it would empty the data space.
        {"header only", Write("kopf.ged", "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n")},
        {"header and trailer", Write("kopf-ende.ged", "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 TRLR\n")},
        {"header and garbage", Write("kopf-unsinn.ged", "0 HEAD\n1 CHAR UTF-8\n\x01\x02 Unsinn\n%%%%\n")},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.What);
        // An import that succeeded before and was not put in place.
        ASSERT_GT(GImpLoadFile(Write("b.ged", kSmall).c_str(), 0), 0);
        EXPECT_LE(GImpLoadFile(r.Path.c_str(), 0), 0);
        messages.clear();
        EXPECT_EQ(GImpReplace("Ziel", 0), -1);
        EXPECT_EQ(messages,
                  std::vector<std::string>{"Die GEDCOM-Datei wurde nicht eingelesen; die Datenbank Ziel bleibt unverändert."});
        std::string blockAfter, fieldAfter;
        ASSERT_TRUE(ReadWholeFile(block, blockAfter));
        ASSERT_TRUE(ReadWholeFile(field, fieldAfter));
        EXPECT_EQ(blockAfter, blockBefore);
        EXPECT_EQ(fieldAfter, fieldBefore);
        EXPECT_FALSE(FileExists(BlockFilePath(dir.Path(), kImportSpace)));
        EXPECT_FALSE(FileExists(FieldFilePath(dir.Path(), kImportSpace)));
        EXPECT_EQ(GDsCntPers("Ziel"), 1);
    }
    ASSERT_GT(GImpLoadFile(Write("c.ged", "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 TRLR\n").c_str(), 0), 0);
    EXPECT_EQ(GImpReplace("Ziel", 0), 0);
    EXPECT_EQ(GDsCntPers("Ziel"), 2);
}

// A file whose header is followed by no record of data is no data space:
// the library refuses it with the words the program uses, and tells where
// it stopped, whatever stands after the header.
TEST_F(ImportTest, AFileWithoutARecordIsRefusedWithTheProgramsWords)
{
    const std::string header = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    const struct {
        const char* What;
        std::string Content;
        int32_t StoppedAt;
    } files[] = {
        {"header only", header, 4},
        {"header and trailer", header + "0 TRLR\n", 5},
        {"header and submitters", header + "1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Ich\n0 TRLR\n", 8},
        {"header and garbage", header + "\x01\x02 Unsinn\n%%%%\n", 6},
        {"header and a record of no kind shown", header + "0 @E1@ _EVDEF\n1 TYPE x\n0 TRLR\n", 7},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.What);
        const std::string path = Write("leer.ged", f.Content);
        messages.clear();
        EXPECT_EQ(GImpLoadFile(path.c_str(), 0), -f.StoppedAt);
        EXPECT_EQ(GImpErrLineNo(), f.StoppedAt);
        EXPECT_EQ(messages, std::vector<std::string>{"Die Datei \"" + path +
                                                     "\" enthält keine GEDCOM-Daten: auf den Kopf folgt kein "
                                                     "Datensatz. Es wird nichts übernommen."});
        EXPECT_FALSE(FileExists(BlockFilePath(dir.Path(), kImportSpace)));
    }
    // One record of data is enough.
    EXPECT_GT(GImpLoadFile(Write("eins.ged", header + "0 @N1@ NOTE nur eine Notiz\n0 TRLR\n").c_str(), 0), 0);
}

TEST_F(ImportTest, EncodingsDecodeToUtf8)
{
    // UTF-16 with a BOM that contradicts its CHAR line: the BOM wins.
    const std::u16string text = u"0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Jörg /Müller/\n0 TRLR\n";
    for (bool bigEndian : {false, true}) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : text) {
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        Import(Write("u16.ged", bytes));
        EXPECT_EQ(RecordText(Loaded(), 1)[0], "1 NAME Jörg /Müller/");
    }
    // 8-bit: valid UTF-8 lines stay; others follow the CHAR line; unknown
    // CHAR names and lines before the CHAR line read as Windows-1252.
    Import(Write("ansi.ged", "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME J\xF6rg /M\xFCller/\n1 NOTE schon UTF-8: ä\n0 TRLR\n"));
    EXPECT_EQ(RecordText(Loaded(), 1), (std::vector<std::string>{"1 NAME Jörg /Müller/", "1 NOTE schon UTF-8: ä"}));
    Import(Write("ibm.ged", "0 HEAD\n1 CHAR IBM WINDOWS\n0 @I1@ INDI\n1 NAME Fr\xE9mont\n0 TRLR\n"));
    EXPECT_EQ(RecordText(Loaded(), 1)[0], "1 NAME Frémont");
    Import(Write("ibmpc.ged", "0 HEAD\n1 CHAR IbmPc\n0 @I1@ INDI\n1 NAME Fr\x82mont\n0 TRLR\n"));
    EXPECT_EQ(RecordText(Loaded(), 1)[0], "1 NAME Frémont");
    Import(Write("ansel.ged", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME M\xE8uller\n0 TRLR\n"));
    EXPECT_EQ(RecordText(Loaded(), 1)[0], "1 NAME Müller");
}

TEST_F(ImportTest, EmptyLinesBeforeTheHeaderAndFilesThatAreNoGedcom)
{
    // Empty lines (and blanks) before the header are passed over.
    EXPECT_EQ(Import(Write("blank.ged", "\r\n\n   \n0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n")), 8);
    EXPECT_EQ(GDsCntPers("Imp"), 1);
    const struct {
        const char* Name;
        std::string Content;
        int32_t Result;
        const char* Said;
    } refused[] = {
        {"record.ged", "\n\n0 @I1@ INDI\n0 TRLR\n", -3, "Zeile 3"},
        {"empty.ged", "\n\n", -2, "keine GEDCOM-Daten"},
        // One very long line without line ends.
        {"oneline.ged", "0 HEAD 1 CHAR UTF-8 " + std::string(3000, 'x') + " 0 TRLR", -1, "Zeile 1"},
    };
    for (const auto& r : refused) {
        messages.clear();
        EXPECT_EQ(GImpLoadFile(Write(r.Name, r.Content).c_str(), 0), r.Result) << r.Name;
        EXPECT_EQ(GImpErrLineNo(), -r.Result) << r.Name;
        ASSERT_EQ(messages.size(), 1u) << r.Name;
        EXPECT_NE(messages[0].find(r.Said), std::string::npos) << messages[0];
    }
}

TEST_F(ImportTest, EveryLineIsConvertedAndHoldsNoNulByte)
{
    // Windows-1252 in the very first line, named only later by CHAR.
    Import(Write("cp1252.ged", std::string("0 HEAD Gr\xFC\xDF") + "e\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME An" +
                                   std::string(1, '\0') + "na /Gro\xDF/\n1 NOTE x" + std::string(1, '\0') +
                                   "\n0 TRLR\n"));
    const TSpace s = Loaded();
    for (const TFieldRef& f : s.FieldIndex) {
        EXPECT_TRUE(IsValidUtf8(f.DataStr.view())) << f.DataStr.str();
        EXPECT_EQ(f.DataStr.view().find('\0'), std::string_view::npos);
    }
    EXPECT_EQ(RecordText(s, 0)[0], "1 CONT Grüße");
    EXPECT_EQ(RecordText(s, 1), (std::vector<std::string>{"1 NAME Anna /Groß/", "1 NOTE x"}));
    char reply[512] = {};
    ASSERT_GE(GGetPersByID("Imp", 1, reply, sizeof reply), 0);
    EXPECT_NE(std::string(reply).find("Anna"), std::string::npos);

    // The export is UTF-8 that iconv reads.
    const std::string out = dir.File("out.ged");
    const std::string exported = ExportImp(out);
    EXPECT_EQ(exported.find('\0'), std::string::npos);
    EXPECT_NE(exported.find("Grüße"), std::string::npos);
    const std::string command = "iconv -f UTF-8 -t UTF-8 '" + out + "' > /dev/null 2>&1";
    if (std::system("iconv --version > /dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

TEST_F(ImportTest, PersonsWithoutLinesGoThroughExportAndBack)
{
    Import(Write("placeholders.ged", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F1@\n0 @I2@ INDI\n"
                                     "0 @I3@ INDI\n1 NAME\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n"));
    ASSERT_EQ(GDsCntPers("Imp"), 3);
    const int32_t families = GDsCntFam("Imp");
    const std::string out = dir.File("out.ged");
    const std::string exported = ExportImp(out);
    EXPECT_NE(exported.find("0 @I2@ INDI\r\n"), std::string::npos);
    EXPECT_NE(exported.find("0 @I3@ INDI\r\n"), std::string::npos);
    EXPECT_NE(exported.find("1 WIFE @I2@"), std::string::npos);
    Import(out);
    EXPECT_EQ(GDsCntPers("Imp"), 3);
    EXPECT_EQ(GDsCntFam("Imp"), families);
}
