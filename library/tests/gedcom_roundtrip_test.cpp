// Import, export and import again: what the user sees stays the same. Run over
// the files of the shared corpus; skipped when it is absent.
#include "library/tests/library_fixture.h"
#include "core/charsets.h"
#include "core/gedcom_date_value.h"
#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "core/messages.h"
#include "core/version_numbers.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/block_index.h"
#include "store/line_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace tavlo;
using tavlo::testing::CorpusGedcomFiles;

namespace {

const std::string kCorpus = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/";

bool IsXrefValue(std::string_view v)
{
    return v.size() >= 3 && v.front() == '@' && v.back() == '@';
}

// What a person or family shows: per record (by xref) the names, dates (as
// the export spells them), places, notes and their continuation lines, with
// the tags above each line.
using TContent = std::map<std::string, std::multiset<std::string>>;

TContent Content()
{
    TContent content;
    auto& db = *DB();
    for (std::size_t b = 0; b < db.BlockIndex.size(); ++b) {
        const auto tag = db.BlockIndex[b].BlockName.view();
        if (tag != "INDI" && tag != "FAM" && tag != "NOTE")
            continue;
        auto& lines = content[db.BlockIndex[b].Adress.str() + " " + std::string(tag)];
        std::vector<std::string> path;
        for (int32_t i : LineChain(db.FieldIndex, db.BlockIndex[b].FieldID)) {
            const TFieldRef& f = db.FieldIndex[static_cast<std::size_t>(i)];
            if (f.FieldName.empty())
                continue;
            path.resize(static_cast<std::size_t>(std::max(f.Level - 1, 0)));
            const std::string t = f.FieldName.str();
            static const std::set<std::string> shown = {"NAME", "DATE", "PLAC", "NOTE", "CONT", "CONC", "SEX",
                                                        "GIVN", "SURN", "OCCU", "RELI", "TITL"};
            if (shown.count(t) && !f.DataStr.empty() && !IsXrefValue(f.DataStr.view())) {
                std::string key;
                for (const auto& p : path)
                    key += p + "/";
                // A date as the windows show it. The export writes dates in
                // their GEDCOM spelling (capitals, GEDCOM month words, a
                // display date as a GEDCOM date, no blanks around), which
                // reads as the same date; a date phrase comes back as its
                // text.
                const std::string value =
                    t == "DATE" ? Trim(UpperCase(InternalDateToDisplay(GedcomDateToInternal(f.DataStr.view()), false)))
                                : f.DataStr.str();
                lines.insert(key + t + "=" + value);
            }
            path.push_back(t);
        }
    }
    return content;
}

// The records whose contents differ, with the lines that differ ("-" before,
// "+" after); empty when both are the same.
std::string Differences(const TContent& before, const TContent& after)
{
    std::string out;
    auto lines = [](const TContent& c, const std::string& key) {
        const auto it = c.find(key);
        return it == c.end() ? std::multiset<std::string>{} : it->second;
    };
    std::set<std::string> keys;
    for (const auto& [key, _] : before)
        keys.insert(key);
    for (const auto& [key, _] : after)
        keys.insert(key);
    for (const std::string& key : keys) {
        const auto a = lines(before, key);
        const auto b = lines(after, key);
        if (a == b)
            continue;
        out += key + ":";
        for (const auto& l : a)
            if (!b.count(l))
                out += " -" + l;
        for (const auto& l : b)
            if (!a.count(l))
                out += " +" + l;
        out += "\n";
    }
    return out;
}

// Every pointer of the data space names a live record.
int DanglingPointers()
{
    auto& db = *DB();
    int dangling = 0;
    static const std::set<std::string> pointers = {"FAMS", "FAMC", "CHIL", "HUSB", "WIFE", "ASSO",
                                                   "_ASSO", "SOUR", "OBJE", "REPO", "NOTE"};
    for (const auto& f : db.FieldIndex) {
        if (!pointers.count(f.FieldName.str()) || !IsXrefValue(f.DataStr.view()))
            continue;
        if (FindBlockByXref(db.BlockIDX, f.DataStr.view()) < 0)
            ++dangling;
    }
    return dangling;
}

// The first line where two files differ, with the line of each; empty when
// they are equal.
std::string FirstDifferentLine(const std::string& a, const std::string& b)
{
    if (a == b)
        return {};
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t start = at == 0 ? 0 : a.rfind('\n', at - 1) + 1;
    auto lineAt = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    return "line " + std::to_string(std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(start), '\n') + 1) +
           ": [" + lineAt(a) + "] then [" + lineAt(b) + "]";
}

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kCorpus))
            GTEST_SKIP() << "GEDCOM corpus not present";
        ASSERT_EQ(GInit(0, 3, 1000, "."), 0);
        ASSERT_EQ(GDatabase(dir.Path().c_str(), "", "", ""), 0);
        SetMessageSink([](const std::string&) {});
    }
    void TearDown() override { SetMessageSink(nullptr); }

    bool ImportInto(const std::string& file, const char* space)
    {
        if (GImpLoadFile(file.c_str(), 0) <= 0)
            return false;
        return GImpReplace(space, 0) == 0;
    }

    // Import, refresh the header as the windows do, export.
    bool ImportAndExport(const std::string& file, const std::string& exported)
    {
        if (!ImportInto(file, "First"))
            return false;
        EXPECT_EQ(GDsChangeHead("First", "Titel", "Tester", "Weg 1", "", 46000.5, 1), 0);
        EXPECT_EQ(GSaveDBAsGedCom("First", exported.c_str(), 1, 1), 0);
        return true;
    }

    // Our export of the file, read by the independent reader: every person
    // and family, no link left dangling, nothing to say about its lines.
    void ExpectTheIndependentReaderTakesTheExportWhole(const std::string& file, int persons, int families);

    TempFolder dir;
};

} // namespace

TEST_F(RoundTripTest, EveryImportableFileComesBackTheSame)
{
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kCorpus)) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.find("/malformed/") != std::string::npos)
            continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".ged" && ext != ".GED")
            continue;
        SCOPED_TRACE(path);
        const std::string exported = dir.File("export.ged");
        if (!ImportAndExport(path, exported))
            continue;
        ++files;
        const TContent before = Content();
        const auto persons = GDsCntPers("First");
        const auto families = GDsCntFam("First");
        // Links to records the file does not hold go out as they came in;
        // links to records the export leaves out do not.
        const int dangling = DanglingPointers();
        ASSERT_TRUE(ImportInto(exported, "Second"));
        EXPECT_EQ(GDsCntPers("Second"), persons);
        EXPECT_EQ(GDsCntFam("Second"), families);
        EXPECT_EQ(Differences(before, Content()), "");
        EXPECT_EQ(DanglingPointers(), dangling);
    }
    EXPECT_GT(files, 30);
}

// Import, export, import, export: the second export is the first byte for
// byte. (The windows' header refresh before an export stamps it with its
// date and time, so it is left out here.)
TEST_F(RoundTripTest, TwoExchangesOfEveryFileWriteTheSameFile)
{
    int files = 0;
    for (const std::string& path : CorpusGedcomFiles(kCorpus)) {
        SCOPED_TRACE(path);
        if (!ImportInto(path, "First"))
            continue;
        ++files;
        const std::string first = dir.File("first.ged"), second = dir.File("second.ged");
        ASSERT_EQ(GSaveDBAsGedCom("First", first.c_str(), 1, 1), 0);
        const auto families = GDsCntFam("First");
        ASSERT_TRUE(ImportInto(first, "Second"));
        EXPECT_EQ(GDsCntFam("Second"), families);
        ASSERT_EQ(GSaveDBAsGedCom("Second", second.c_str(), 1, 1), 0);
        std::string a, b;
        ASSERT_TRUE(ReadWholeFile(first, a));
        ASSERT_TRUE(ReadWholeFile(second, b));
        EXPECT_EQ(FirstDifferentLine(a, b), "");
    }
    EXPECT_GT(files, 30);
}

namespace {

// The FAMS and FAMC lines of a GEDCOM text, as "person|line", and the
// families they name.
struct TFamilyLinks {
    std::multiset<std::string> Lines;
    std::set<std::string> Families;
};

TFamilyLinks FamilyLinksOf(const std::string& text)
{
    TFamilyLinks links;
    std::istringstream in(text);
    std::string line, record;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("0 ", 0) == 0)
            record = line;
        else if (line.rfind("1 FAMS ", 0) == 0 || line.rfind("1 FAMC ", 0) == 0) {
            links.Lines.insert(record + "|" + line);
            links.Families.insert(line.substr(7));
        }
    }
    return links;
}

} // namespace

// Queen.ged names 120 families it does not hold (@I213@: "1 FAMS @F98@",
// and no @F98@): every FAMS and FAMC line of the file, 2,983 families' worth,
// goes through two exchanges as it came in.
TEST_F(RoundTripTest, LinksToFamiliesTheFileDoesNotHoldGoThroughTwoExchanges)
{
    const std::string file = kCorpus + "D-Jeffrey-gedcom-samples/Queen.ged";
    std::string original;
    if (!ReadWholeFile(file, original))
        GTEST_SKIP() << "Queen.ged not present";
    const TFamilyLinks given = FamilyLinksOf(original);
    ASSERT_EQ(given.Families.size(), 2983u);
    ASSERT_TRUE(given.Lines.count("0 @I213@ INDI|1 FAMS @F98@"));
    std::string text[2];
    const std::string path[2] = {dir.File("first.ged"), dir.File("second.ged")};
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ImportInto(round == 0 ? file : path[0], "First"));
        EXPECT_EQ(GDsCntFam("First"), 2863);
        ASSERT_EQ(GSaveDBAsGedCom("First", path[round].c_str(), 1, 1), 0);
        ASSERT_TRUE(ReadWholeFile(path[round], text[round]));
        const TFamilyLinks kept = FamilyLinksOf(text[round]);
        EXPECT_TRUE(kept.Lines == given.Lines) << round;
        EXPECT_EQ(kept.Families.size(), 2983u);
    }
    EXPECT_EQ(text[1], text[0]);
}

namespace {

// Runs the independent GEDCOM reader of Debian's libgedcom-perl over a file:
// counts of persons and families, and the kinds of its validation messages.
struct TPerlReport {
    bool ran = false;
    int persons = 0, families = 0;
    std::set<std::string> messages;
};

TPerlReport ReadWithGedcomPm(const std::string& file, const std::string& work)
{
    TPerlReport r;
    if (std::system("perl -MGedcom -e1 >/dev/null 2>&1") != 0)
        return r;
    const std::string script = work + "read.pl";
    std::ofstream(script) << "use strict; use warnings; use Gedcom;\n"
                             "my $g = Gedcom->new(gedcom_file => $ARGV[0], read_only => 1);\n"
                             "$SIG{__WARN__} = sub { my $m = shift; $m =~ s/^.*?:\\d+: //; print \"MSG $m\"; };\n"
                             "$g->validate;\n"
                             "print 'COUNT ', scalar(my @i = $g->individuals), ' ', scalar(my @f = $g->families), \"\\n\";\n";
    const std::string out = work + "read.out";
    if (std::system(("perl '" + script + "' '" + file + "' > '" + out + "' 2>/dev/null").c_str()) != 0)
        return r;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("COUNT ", 0) == 0) {
            std::istringstream(line.substr(6)) >> r.persons >> r.families;
            r.ran = true;
        } else if (line.rfind("MSG ", 0) == 0) {
            // The kind of message, without the record it names.
            std::string kind = line.substr(4);
            for (auto& c : kind)
                if (c >= '0' && c <= '9')
                    c = '#';
            r.messages.insert(kind);
        }
    }
    return r;
}

} // namespace

TEST_F(RoundTripTest, AnIndependentReaderAcceptsOurExports)
{
    for (const char* file : {"D-Jeffrey-gedcom-samples/royal92.ged", "D-Jeffrey-gedcom-samples/Queen.ged"}) {
        SCOPED_TRACE(file);
        const std::string exported = dir.File("export.ged");
        ASSERT_TRUE(ImportAndExport(kCorpus + file, exported));
        // The reader stops at a last line without a line end; the baseline
        // copy gets one.
        const std::string baseline = dir.File("original.ged");
        {
            std::ifstream in(kCorpus + file, std::ios::binary);
            std::ofstream out(baseline, std::ios::binary);
            out << in.rdbuf() << "\n";
        }
        const TPerlReport original = ReadWithGedcomPm(baseline, dir.Path());
        if (!original.ran)
            GTEST_SKIP() << "perl with Gedcom.pm not available";
        const TPerlReport ours = ReadWithGedcomPm(exported, dir.Path());
        ASSERT_TRUE(ours.ran);
        EXPECT_EQ(ours.persons, original.persons);
        EXPECT_EQ(ours.families, original.families);
        for (const auto& m : ours.messages)
            EXPECT_TRUE(original.messages.count(m)) << "new message: " << m;
    }
}

namespace {

void RoundTripTest::ExpectTheIndependentReaderTakesTheExportWhole(const std::string& file, int persons, int families)
{
    const std::string exported = dir.File("export.ged");
    ASSERT_TRUE(ImportAndExport(file, exported));
    EXPECT_EQ(DanglingPointers(), 0);
    const TPerlReport ours = ReadWithGedcomPm(exported, dir.Path());
    if (!ours.ran)
        GTEST_SKIP() << "perl with Gedcom.pm not available";
    EXPECT_EQ(ours.persons, persons);
    EXPECT_EQ(ours.families, families);
    EXPECT_TRUE(ours.messages.empty()) << ::testing::PrintToString(ours.messages);
}

} // namespace

// A file of another program's test generator, with raw line breaks inside
// IDs, pointers and values and events with nothing under them: the
// independent reader takes our export whole, with every person, family and
// link, and has nothing to say about its lines.
TEST_F(RoundTripTest, AnIndependentReaderTakesTheExportOfABrokenFileWhole)
{
    const std::string file = dir.File("generator.ged");
    std::ofstream(file, std::ios::binary)
        << "0 HEAD\n1 SOUR GENERATOR\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
           "0 @I1ilka\nNEWLINE@ INDI\n1 NAME Ilka /Muster/\n1 SEX F\n1 NOTE erste Zeile\nzweite Zeile\nx\n"
           "1 FAMS @F1ilka\nNEWLINE@\n"
           "0 @I2@ INDI\n1 NAME Otto /Muster/\n1 SEX M\n1 DEAT\n1 BURI\n1 FAMS @F1ilka\nNEWLINE@\n"
           "0 @I3@ INDI\n1 NAME Kind /Muster/\n1 FAMC @F1ilka\nNEWLINE@\n"
           "0 @F1ilka\nNEWLINE@ FAM\n1 HUSB @I2@\n1 WIFE @I1ilka\nNEWLINE@\n1 CHIL @I3@\n"
           "0 TRLR\n";
    ExpectTheIndependentReaderTakesTheExportWhole(file, 3, 1);
}

// IDs and pointers with blanks, on one line and broken by a raw line break
// after their blanks (the test generator's, longer than the data space looks
// up): the independent reader takes our export with every record and link.
TEST_F(RoundTripTest, AnIndependentReaderTakesIdsWithBlanksWhole)
{
    const std::string generatorId = "@ä<ö&ü%ß'\"#+#000066#-# imdu noonmaba ilka\nNEWLINE@";
    const std::string file = dir.File("blanks.ged");
    std::ofstream(file, std::ios::binary)
        << "0 HEAD\n1 SOUR GENERATOR\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
           "0 @I 1@ INDI\n1 NAME Anna /Leer/\n1 SEX F\n1 FAMS @F 1@\n"
           "0 " << generatorId << " INDI\n1 NAME Ilka /Muster/\n1 SEX M\n1 FAMS @F 1@\n"
           "0 @I 3@ INDI\n1 NAME Kind /Leer/\n1 FAMC @F 1@\n"
           "0 @F 1@ FAM\n1 HUSB " << generatorId << "\n1 WIFE @I 1@\n1 CHIL @I 3@\n"
           "0 TRLR\n";
    ExpectTheIndependentReaderTakesTheExportWhole(file, 3, 1);
}

// The header note of another program, many lines long, stays whole through
// the header refresh of a save and an export; an empty user address writes
// no ADDR line and no placeholder, and no maker address is made up.
TEST_F(RoundTripTest, AMultiLineHeaderNoteAndAnEmptyAddressGoOutAsTheyAre)
{
    std::string note = "1 NOTE Kopfzeile 1\n";
    for (int i = 2; i <= 30; ++i)
        note += "2 CONT Kopfzeile " + std::to_string(i) + " des Stammbaums\n";
    const std::string file = dir.File("kopf.ged");
    std::ofstream(file, std::ios::binary) << "0 HEAD\n1 SOUR ANDERES\n1 CHAR UTF-8\n" << note
                                          << "1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME root\n0 @I1@ INDI\n1 NAME Anna "
                                             "/Alt/\n0 TRLR\n";
    ASSERT_TRUE(ImportInto(file, "First"));
    char title[256] = {};
    ASSERT_GE(GDsGetTitle("First", title, sizeof title), 0);
    // The refresh of a save (the header stamp of another program's file),
    // then that of the windows with the title read back and no address.
    EXPECT_EQ(GDsChangeHeadTime("First", 46000.5), 0);
    EXPECT_EQ(GDsChangeHead("First", title, "Tester", "", "", 46000.5, 1), 0);
    const std::string exported = dir.File("export.ged");
    ASSERT_EQ(GSaveDBAsGedCom("First", exported.c_str(), 1, 1), 0);
    std::ifstream in(exported, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    EXPECT_NE(text.find(note), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(text.find(" ADDR"), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(text.find("CONT .\n"), std::string::npos);
    EXPECT_NE(text.find("1 NAME Tester"), std::string::npos);
}

namespace {

// One line of a GEDCOM file as an independent reader splits it.
struct TNoteLine {
    int level = -1;
    std::string tag;
    std::string value;
    bool operator==(const TNoteLine&) const = default;
};

TNoteLine ParseNoteLine(const std::string& line)
{
    TNoteLine l;
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    l.level = i > 0 ? std::stoi(line.substr(0, i)) : -1;
    while (i < line.size() && line[i] == ' ')
        ++i;
    if (l.level == 0 && i < line.size() && line[i] == '@') {
        // The record line: its text, trimmed, is the note's first line.
        const std::size_t sp = line.find(' ', i);
        l.tag = line.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        if (sp != std::string::npos) {
            std::string rest = line.substr(sp + 1);
            const std::size_t tagEnd = rest.find(' ');
            l.tag += " " + rest.substr(0, tagEnd);
            l.value = tagEnd == std::string::npos ? std::string() : rest.substr(tagEnd + 1);
            while (!l.value.empty() && (l.value.front() == ' ' || l.value.front() == '\t'))
                l.value.erase(0, 1);
            while (!l.value.empty() && (l.value.back() == ' ' || l.value.back() == '\t'))
                l.value.pop_back();
        }
        return l;
    }
    const std::size_t tagEnd = line.find(' ', i);
    l.tag = line.substr(i, tagEnd == std::string::npos ? std::string::npos : tagEnd - i);
    l.value = tagEnd == std::string::npos ? std::string() : line.substr(tagEnd + 1);
    return l;
}

// The note records of a GEDCOM file by their identifiers, each as its lines;
// lines that are not UTF-8 read in the file's character set.
std::map<std::string, std::vector<TNoteLine>> NoteRecords(const std::string& path)
{
    std::map<std::string, std::vector<TNoteLine>> notes;
    std::ifstream in(path, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    const std::string bytes = data.str();
    std::string charset;
    std::vector<TNoteLine>* current = nullptr;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (start < bytes.size() && bytes[end] == '\r' && bytes[start] == '\n')
            ++start;
        if (line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ')
            line.erase(0, 1);
        if (line.empty())
            continue;
        if (!IsValidUtf8(line)) {
            if (charset == "ANSEL")
                ConvertAnselLine(line);
            else if (charset == "IBMPC" || charset == "ASCII")
                ConvertIbmPcLine(line);
            else
                ConvertAnsiLine(line);
        }
        const TNoteLine parsed = ParseNoteLine(line);
        if (parsed.level == 1 && parsed.tag == "CHAR" && charset.empty()) {
            for (char c : parsed.value)
                if (c != ' ' && c != '-')
                    charset += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (parsed.level == 0) {
            if (parsed.tag == "TRLR")
                break;
            const auto sp = parsed.tag.find(' ');
            current = sp != std::string::npos && parsed.tag.substr(sp + 1) == "NOTE"
                          ? &notes[parsed.tag.substr(0, sp)]
                          : nullptr;
        }
        if (current)
            current->push_back(parsed);
    }
    return notes;
}

// The text of a note as a reader puts it together: CONT begins a line, CONC
// continues one.
std::string NoteText(const std::vector<TNoteLine>& note)
{
    std::string text;
    for (const TNoteLine& l : note) {
        if (l.level == 0)
            text = l.value;
        else if (l.tag == "CONT")
            text += "\n" + l.value;
        else if (l.tag == "CONC")
            text += l.value;
    }
    return text;
}

bool FitsALine(const std::vector<TNoteLine>& note)
{
    return std::all_of(note.begin(), note.end(), [](const TNoteLine& l) { return l.value.size() <= 192; });
}

} // namespace

// Every shared note of the corpus leaves our export as it came in: line by
// line, empty lines included; a line longer than a stored line is continued
// in CONC lines, so there the note's text is compared.
TEST_F(RoundTripTest, SharedNotesGoOutLineByLine)
{
    int compared = 0, byLines = 0;
    for (const std::string& path : CorpusGedcomFiles(kCorpus)) {
        // UTF-16 files hold the same trees as their 8-bit twins.
        std::ifstream probe(path, std::ios::binary);
        char head[2] = {};
        probe.read(head, 2);
        if (head[0] == '\0' || head[1] == '\0' || (head[0] == '\xFF' && head[1] == '\xFE') ||
            (head[0] == '\xFE' && head[1] == '\xFF'))
            continue;
        const auto input = NoteRecords(path);
        if (input.empty())
            continue;
        SCOPED_TRACE(path);
        const std::string exported = dir.File("export.ged");
        if (!ImportAndExport(path, exported))
            continue;
        const auto output = NoteRecords(exported);
        for (const auto& [xref, note] : input) {
            SCOPED_TRACE(xref);
            if (NoteText(note).empty() && note.size() <= 2)
                continue; // a note without any text is not written
            const auto found = output.find(xref);
            ASSERT_NE(found, output.end());
            ++compared;
            if (FitsALine(note)) {
                ++byLines;
                EXPECT_EQ(found->second.size(), note.size());
                for (std::size_t k = 0; k < std::min(note.size(), found->second.size()); ++k) {
                    TNoteLine a = note[k];
                    const TNoteLine& b = found->second[k];
                    // A date (of a change stamp) goes out in its GEDCOM spelling.
                    if (a.tag == "DATE")
                        a.value = GedcomDateForExport(a.value);
                    EXPECT_TRUE(a == b) << "line " << k << ": " << a.level << " " << a.tag << " [" << a.value
                                        << "] became " << b.level << " " << b.tag << " [" << b.value << "]";
                }
            } else {
                EXPECT_EQ(NoteText(found->second), NoteText(note));
            }
        }
    }
    EXPECT_GT(byLines, 400);
    EXPECT_GT(compared, byLines);
}

namespace {

// Two exchanges of small files (import, export, import, export), without
// the corpus.
class TwoExchangesTest : public tavlo::testing::TLibraryTest {
protected:
    // Imports GEDCOM text into the data space of that name and counts its
    // families, as the windows do after an import (the count runs the
    // consistency check).
    int32_t Import(const std::string& text, const char* space)
    {
        const std::string path = dir.File(std::string(space) + ".ged");
        EXPECT_TRUE(WriteFileAtomically(path, text));
        EXPECT_GT(GImpLoadFile(path.c_str(), 0), 0) << text;
        EXPECT_EQ(GImpReplace(space, 0), 0);
        return GDsCntFam(space);
    }

    std::string Export(const char* space, const char* persons = nullptr)
    {
        const std::string path = dir.File(std::string(space) + "-export.ged");
        if (persons)
            EXPECT_EQ(GSavePersonsAsGedCom(space, persons, path.c_str(), 1, 1), 0);
        else
            EXPECT_EQ(GSaveDBAsGedCom(space, path.c_str(), 1, 1), 0);
        std::string data;
        EXPECT_TRUE(ReadWholeFile(path, data));
        return data;
    }

    struct TExchanges {
        std::string First, Second;
        int32_t FamiliesFirst = 0, FamiliesSecond = 0;
    };

    TExchanges ExchangeTwice(const std::string& text)
    {
        TExchanges e;
        e.FamiliesFirst = Import(text, "Eins");
        e.First = Export("Eins");
        e.FamiliesSecond = Import(e.First, "Zwei");
        e.Second = Export("Zwei");
        return e;
    }
};

std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The number of the first person record of the loaded data space.
std::string FirstPersonId()
{
    const auto& blocks = DB()->BlockIndex;
    for (std::size_t b = 0; b < blocks.size(); ++b)
        if (blocks[b].BlockName.view() == "INDI")
            return std::to_string(b);
    return "-1";
}

} // namespace

// A data space whose header has no lines, only empty ones, or no header
// record at all: each export still begins with a header that our import and
// another program's reader take, naming the submitter when there is one, and
// two exchanges write the same file.
TEST_F(TwoExchangesTest, EveryExportBeginsWithAHeaderThatReadersTake)
{
    struct TCase {
        const char* name;
        std::string text; // GEDCOM text imported, or stored lines when stored
        bool stored;
        const char* submitter;
    };
    const TCase cases[] = {
        {"header without lines", "0 HEAD\n0 @I1@ INDI\n1 NAME Anna /Kopf/\n0 TRLR\n", false, nullptr},
        {"with a submitter, CR LF", "0 HEAD\r\n0 @U1@ SUBM\r\n1 NAME Ich\r\n0 @I1@ INDI\r\n1 NAME Anna /Kopf/\r\n0 TRLR\r\n",
         false, "@U1@"},
        {"header of an empty line", "0 HEAD\n1 NOTE\n0 @I1@ INDI\n1 NAME Anna /Kopf/\n0 TRLR\n", false, nullptr},
        {"no header record", "0 @I1@ INDI\n1 NAME Anna /Kopf/\n", true, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            LoadSpace("Eins", c.text);
        else
            Import(c.text, "Eins");
        for (const bool persons : {false, true}) {
            SCOPED_TRACE(persons ? "persons export" : "whole export");
            ASSERT_TRUE(LoadAlways(*DB(), "Eins"));
            const std::string id = FirstPersonId();
            const std::string first = Export("Eins", persons ? id.c_str() : nullptr);
            std::string expected = "\xEF\xBB\xBF" "0 HEAD\r\n1 SOUR Tavlo\r\n2 VERS " +
                                   tavlo::ProgramVersionInfo().FileVersion + "\r\n";
            if (c.submitter)
                expected += std::string("1 SUBM ") + c.submitter + "\r\n";
            expected += "1 GEDC \r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n";
            EXPECT_EQ(first.substr(0, expected.size()), expected);
            EXPECT_NE(first.find("0 @I1@ INDI\r\n1 NAME Anna /Kopf/\r\n"), std::string::npos) << first;

            // Our import takes it, and a second exchange writes it again.
            Import(first, "Zwei");
            EXPECT_EQ(GDsCntPers("Zwei"), 1);
            EXPECT_EQ(Export("Zwei", persons ? FirstPersonId().c_str() : nullptr), first);

            if (persons)
                continue; // the same header; the reader takes its time
            const std::string file = dir.File("header.ged");
            ASSERT_TRUE(WriteFileAtomically(file, first));
            const TPerlReport other = ReadWithGedcomPm(file, dir.Path());
            if (!other.ran)
                continue; // perl with Gedcom.pm not available
            EXPECT_EQ(other.persons, 1);
            // A data space without a submitter gets none made up; the
            // reader only remarks on that.
            std::set<std::string> remarks;
            if (!c.submitter)
                remarks.insert("HEAD has # SUBMs - minimum is #");
            EXPECT_EQ(other.messages, remarks);
        }
    }
}

// What the first import keeps, its export writes and the second import
// keeps: families kept by links to records the file does not hold, and
// event lines whose value is empty or one blank, with lines below them or
// none. Both exports are equal byte for byte.
TEST_F(TwoExchangesTest, WhatTheFirstImportKeepsTheSecondKeepsToo)
{
    struct TCase {
        const char* name;
        std::string lines;              // between the header and the trailer
        int32_t families;               // after each import's check
        std::vector<std::string> shown; // runs of lines the export holds
    };
    const TCase cases[] = {
        // No member, but a citation: kept on both loads alike, with its
        // links to persons and a source the file does not hold.
        {"family of links to nowhere",
         "0 @I1@ INDI\n1 NAME Anna /Kopf/\n0 @F1@ FAM\n1 HUSB @I9@\n1 WIFE @I8@\n1 CHIL @I7@\n1 SOUR @S9@\n2 PAGE 12\n", 1,
         {"0 @F1@ FAM\n1 HUSB @I9@\n1 WIFE @I8@\n1 CHIL @I7@\n1 SOUR @S9@\n2 PAGE 12\n"}},
        // No member and nothing but a change stamp: taken out on both loads.
        {"family of a change stamp only",
         "0 @I1@ INDI\n1 NAME Anna /Kopf/\n0 @F1@ FAM\n1 HUSB @I9@\n1 CHAN\n2 DATE 11 OCT 2015\n3 TIME 13:41:30\n", 0,
         {}},
        // Persons name families the file does not hold: the links stay.
        {"links to families not in the file",
         "0 @I213@ INDI\n1 NAME Anna /Kopf/\n1 FAMS @F98@\n1 FAMC @F97@\n", 0,
         {"0 @I213@ INDI\n1 NAME Anna /Kopf/\n1 FAMS @F98@\n1 FAMC @F97@\n"}},
        // A family whose members only the persons name, holding a fact.
        {"family named only by its members",
         "0 @I1@ INDI\n1 NAME Anna /Kopf/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Kind /Kopf/\n1 FAMC @F1@\n"
         "0 @F1@ FAM\n1 FACT Hof\n2 TYPE Besitz\n",
         1, {"1 FAMS @F1@\n", "1 FAMC @F1@\n", "0 @F1@ FAM\n1 FACT Hof\n2 TYPE Besitz\n"}},
        {"note to nowhere and a marriage of a type only",
         "0 @F1@ FAM\n1 HUSB @I9@\n1 NOTE @N9@\n1 MARR\n2 TYPE standesamtlich\n", 1,
         {"0 @F1@ FAM\n1 HUSB @I9@\n1 NOTE @N9@\n1 MARR \n2 TYPE standesamtlich\n"}},
        {"children not in the file",
         "0 @I1@ INDI\n1 NAME Hans /Alt/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I7@\n1 CHIL @I8@\n", 1,
         {"1 FAMS @F1@\n", "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I7@\n1 CHIL @I8@\n"}},
        {"event values of one blank and none",
         "0 @I1@ INDI\n1 NAME Anna /Kopf/\n1 BIRT  \n2 DATE 1 JAN 1900\n1 CHR \n2 PLAC Kiel\n1 DEAT  \n"
         "1 BURI\n2 SOUR @S1@\n1 RESI \n0 @S1@ SOUR\n",
         0,
         {"1 BIRT \n2 DATE 1 JAN 1900\n1 CHR \n2 PLAC Kiel\n1 DEAT\n1 BURI\n1 RESI\n0 TRLR\n"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TExchanges e = ExchangeTwice("0 HEAD\n1 CHAR UTF-8\n" + c.lines + "0 TRLR\n");
        EXPECT_EQ(e.FamiliesFirst, c.families);
        EXPECT_EQ(e.FamiliesSecond, c.families);
        for (const std::string& run : c.shown)
            EXPECT_NE(e.First.find(WithCrLf(run)), std::string::npos) << run << "\nin\n" << e.First;
        EXPECT_EQ(e.Second, e.First);
    }
}
