#include "core/file_io.h"
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/space_files.h"
#include "library/tavlo_exports.h"
#include "store/block_index.h"
#include "store/line_chain.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class MergeTest : public TLibraryTest {
protected:
    std::string Read(const std::string& path)
    {
        std::string data;
        ReadWholeFile(path, data);
        return data;
    }
};

} // namespace

TEST_F(MergeTest, RenumbersRewritesLinksAndRemovesTheSource)
{
    std::string target = "0 HEAD\n1 NOTE Ziel\n";
    for (int i = 1; i <= 7; ++i)
        target += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME T" + std::to_string(i) + "\n";
    target += "0 @N1@ NOTE\n1 CONT Zielnotiz\n";
    WriteSpace("Ziel", target);
    WriteSpace("Quelle", "0 HEAD\n1 NOTE Quelle\n"
                         "0 @I1@ INDI\n1 NAME Vater\n1 FAMS @F1@\n1 NOTE @N1@\n"
                         "0 @I2@ INDI\n1 NAME Mutter\n1 FAMS @F1@\n"
                         "0 @I3@ INDI\n1 NAME Kind\n1 FAMC @F1@\n1 SOUR @S1@\n"
                         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                         "0 @S1@ SOUR\n1 TITL Buch\n"
                         "0 @N1@ NOTE\n1 CONT Quellnotiz\n");
    ASSERT_EQ(GImpMergeSpaces("Ziel", "Quelle"), 0);
    EXPECT_FALSE(FileExists(BlockFilePath(dir.Path(), "Quelle")));
    EXPECT_FALSE(FileExists(FieldFilePath(dir.Path(), "Quelle")));
    // Saved before the source went.
    EXPECT_EQ(GIsDBChanged("Ziel"), 1);
    TSpace s = Loaded();
    EXPECT_EQ(SpaceText(s).substr(0, 17), "0 HEAD\n1 NOTE Zie");
    const auto rec = [&](const char* xref) { return RecordText(s, FindBlockByXref(s.BlockIDX, xref)); };
    EXPECT_EQ(rec("@I8@"), (std::vector<std::string>{"1 NAME Vater", "1 FAMS @F1@", "1 NOTE @N2@"}));
    EXPECT_EQ(rec("@I10@"), (std::vector<std::string>{"1 NAME Kind", "1 FAMC @F1@", "1 SOUR @S1@"}));
    EXPECT_EQ(rec("@F1@"), (std::vector<std::string>{"1 HUSB @I8@", "1 WIFE @I9@", "1 CHIL @I10@"}));
    EXPECT_EQ(rec("@N1@"), (std::vector<std::string>{"1 CONT Zielnotiz"}));
    EXPECT_EQ(rec("@N2@"), (std::vector<std::string>{"1 CONT Quellnotiz"}));
    EXPECT_EQ(GDsCntPers("Ziel"), 10);
    EXPECT_EQ(DB()->LastPersBlock, static_cast<int32_t>(FindBlockByXref(s.BlockIDX, "@I10@")));
}

TEST_F(MergeTest, NumbersGoOnFromTheHighestIncludingDeletedPersons)
{
    WriteSpace("Ziel", "0 HEAD\n1 NOTE x\n0 @I2@ INDI\n1 NAME A\n0 @I50@ INDI\n1 NAME B\n0 @I60@ INDI-\n1 NAME C\n");
    WriteSpace("Quelle", "0 HEAD\n1 NOTE y\n0 @I1@ INDI\n1 NAME Neu\n0 @F7@ FAM\n1 HUSB @I1@\n");
    ASSERT_EQ(GImpMergeSpaces("Ziel", "Quelle"), 0);
    TSpace s = Loaded();
    EXPECT_EQ(RecordText(s, FindBlockByXref(s.BlockIDX, "@I61@")), (std::vector<std::string>{"1 NAME Neu"}));
    EXPECT_EQ(RecordText(s, FindBlockByXref(s.BlockIDX, "@F1@")), (std::vector<std::string>{"1 HUSB @I61@"}));
}

TEST_F(MergeTest, RefusalsAndFailuresChangeNothing)
{
    WriteSpace("Ziel", "0 HEAD\n1 NOTE x\n0 @I1@ INDI\n1 NAME A\n");
    WriteSpace("Quelle", "0 HEAD\n1 NOTE y\n0 @I1@ INDI\n1 NAME B\n");
    const std::string zielBlock = Read(BlockFilePath(dir.Path(), "Ziel"));
    const std::string quelleBlock = Read(BlockFilePath(dir.Path(), "Quelle"));
    EXPECT_EQ(GImpMergeSpaces("Ziel", "Ziel"), -1);
    EXPECT_EQ(GImpMergeSpaces("Ziel", "ZIEL"), -1);
    EXPECT_EQ(GImpMergeSpaces("Ziel", "Fehlt"), -1);
    // A save that fails half-way leaves both data spaces as they were.
    SetWriteFaultHook([](const std::string& p) { return p.find("BlockRef") == std::string::npos; });
    EXPECT_EQ(GImpMergeSpaces("Ziel", "Quelle"), -1);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(Read(BlockFilePath(dir.Path(), "Ziel")), zielBlock);
    EXPECT_EQ(Read(BlockFilePath(dir.Path(), "Quelle")), quelleBlock);
    EXPECT_EQ(GDsCntPers("Ziel"), 1);
    EXPECT_EQ(GIsDBChanged("Ziel"), 1);
    Library().SpaceIsReadOnly = true;
    EXPECT_EQ(GImpMergeSpaces("Ziel", "Quelle"), -1);
    Library().SpaceIsReadOnly = false;
    EXPECT_FALSE(messages.empty());
}

TEST_F(MergeTest, TwoRealFilesGiveTheSumAndEveryLinkResolves)
{
    const std::string corpus = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "GEDCOM corpus not present";
    ASSERT_GT(GImpLoadFile((corpus + "D-Jeffrey-gedcom-samples/royal92.ged").c_str(), 0), 0);
    ASSERT_EQ(GImpReplace("A", 0), 0);
    ASSERT_GT(GImpLoadFile((corpus + "frizbog-gedcom4j/willis.ged").c_str(), 0), 0);
    ASSERT_EQ(GImpReplace("B", 0), 0);
    auto unresolved = [] {
        int n = 0;
        for (const auto& f : DB()->FieldIndex) {
            const auto v = f.DataStr.view();
            const auto tag = f.FieldName.view();
            if ((tag == "FAMS" || tag == "FAMC" || tag == "HUSB" || tag == "WIFE" || tag == "CHIL") &&
                FindBlockByXref(DB()->BlockIDX, v) < 0)
                ++n;
        }
        return n;
    };
    const int unresolvedB = unresolved();
    ASSERT_EQ(GDsCntPers("A"), 3010);
    const int unresolvedA = unresolved();
    ASSERT_EQ(GImpMergeSpaces("A", "B"), 0);
    EXPECT_EQ(GDsCntPers("A"), 3010 + 761);
    int families = 0;
    for (const auto& b : DB()->BlockIndex)
        families += b.BlockName.view() == "FAM";
    EXPECT_EQ(families, 1422 + 293);
    EXPECT_EQ(unresolved(), unresolvedA + unresolvedB);
    // The merged data space exports and imports again with the same counts.
    const std::string exported = dir.File("merged.ged");
    ASSERT_EQ(GSaveDBAsGedCom("A", exported.c_str(), 1, 1), 0);
    ASSERT_GT(GImpLoadFile(exported.c_str(), 0), 0);
    ASSERT_EQ(GImpReplace("C", 0), 0);
    EXPECT_EQ(GDsCntPers("C"), 3010 + 761);
}

namespace {

// The merge window's table: (source person, matched target person, action).
std::vector<std::array<int32_t, 3>>& MergeRows()
{
    static std::vector<std::array<int32_t, 3>> rows;
    return rows;
}

int32_t LookUpMergeAction(int32_t sourceId, int32_t* matched)
{
    for (const auto& row : MergeRows())
        if (row[0] == sourceId) {
            *matched = row[1];
            return row[2];
        }
    return -1;
}

} // namespace

TEST_F(MergeTest, PersonByPersonFollowsTheTable)
{
    std::string target = "0 HEAD\n1 NOTE x\n";
    for (int i = 1; i <= 12; ++i)
        target += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME T" + std::to_string(i) + " /Ziel/\n";
    target += "1 TITL Dr.\n1 NOTE alt\n";
    WriteSpace("Ziel", target);
    // Source records 5, 6 and 7 are persons (records 1-4 are others).
    WriteSpace("Quelle", "0 HEAD\n1 NOTE y\n0 @S1@ SOUR\n1 ABBR Taufbuch\n0 @F1@ FAM\n1 HUSB @I1@\n"
                         "0 @R1@ REPO\n1 NAME A\n0 @O1@ OBJE\n1 TITL B\n"
                         "0 @I1@ INDI\n1 NAME Hans /Quell/\n1 SEX m\n1 BIRT\n2 DATE 3 MAR 1850\n1 NOTE Text\n1 SOUR @S1@\n"
                         "0 @I2@ INDI\n1 NAME Neu /Person/\n1 SEX F\n"
                         "0 @I3@ INDI\n1 NAME Nicht /Dabei/\n");
    MergeRows() = {{5, 12, 0}, {6, -1, 1}, {7, -1, 2}, {8, -1, 0}};
    TavloMergeCallback cell = &LookUpMergeAction;
    ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), 0);
    EXPECT_EQ(GIsDBChanged("Ziel"), 1); // saved after each person
    EXPECT_EQ(GDsCntPers("Ziel"), 13);
    char buf[4096] = {};
    ASSERT_EQ(GGetPersByID("Ziel", 12, buf, sizeof buf), 22);
    std::string reply = buf;
    EXPECT_EQ(reply.substr(0, 20), "Quell\tHans\t18500303\t");
    EXPECT_NE(reply.find("\tDr.\t"), std::string::npos); // the source has no title: the target keeps its own
    ASSERT_EQ(GGetPersText("Ziel", 12, buf, sizeof buf, 0), 1);
    // The target's note stays; the incoming one and the source name join it.
    EXPECT_EQ(std::string(buf), "alt\r\nText\r\n[Taufbuch]\r\n");
    ASSERT_EQ(GGetPersByID("Ziel", 13, buf, sizeof buf), 22);
    EXPECT_EQ(std::string(buf).substr(0, 11), "Person\tNeu\t");
    // The source is unchanged; a locked target refuses.
    EXPECT_EQ(GDsCntPers("Quelle"), 3);
    Library().SpaceIsReadOnly = true;
    EXPECT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), -1);
    Library().SpaceIsReadOnly = false;
    EXPECT_EQ(GImpMergeSpacesEX("Ziel", "Fehlt", &cell), -1);
}

// A take-over keeps what the incoming person lacks, brings the lines the
// person entries do not hold (a baptism as BAPM), leaves behind only what
// links into the other data space, and counts what it did.
TEST_F(MergeTest, TakingOverNeverEmptiesTheTargetAndCarriesTheOtherLines)
{
    WriteSpace("Ziel", "0 HEAD\n"
                       "0 @I1@ INDI\n1 NAME Anna /Meier/\n1 SEX F\n1 OCCU Bäuerin\n1 TITL Dr.\n"
                       "1 BIRT\n2 PLAC Bonn\n1 NOTE Alte Notiz\n"
                       "0 TRLR\n");
    WriteSpace("Quelle", "0 HEAD\n0 @S1@ SOUR\n1 ABBR Taufbuch\n0 @F1@ FAM\n1 CHIL @I1@\n"
                         "0 @I1@ INDI\n1 NAME Anna /Meier/\n1 BIRT\n2 DATE 1 MAY 1850\n2 SOUR @S1@\n3 PAGE 12\n"
                         "1 BAPM\n2 DATE 5 MAY 1850\n2 PLAC Bonn\n2 SOUR @S1@\n"
                         "1 FAMC @F1@\n1 SOUR @S1@\n"
                         "0 @I2@ INDI\n1 NAME Otto /Neu/\n1 BAPM\n2 DATE 2 JUN 1851\n"
                         "0 TRLR\n");
    // Source records 3 and 4 are the persons; target person 1 is Anna.
    MergeRows() = {{3, 1, 0}, {4, -1, 1}};
    TavloMergeCallback cell = &LookUpMergeAction;
    ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), 0);

    TSpace s = Loaded();
    const std::vector<std::string> anna = RecordText(s, 1);
    const auto has = [&](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    for (const char* kept : {"1 SEX F", "1 OCCU Bäuerin", "1 TITL Dr.", "1 NAME Anna /Meier/", "2 PLAC Bonn"})
        EXPECT_TRUE(has(anna, kept)) << kept;
    EXPECT_TRUE(has(anna, "2 DATE 1 MAY 1850")) << "the incoming birth date comes over as written there";
    // The baptism with its date and place; its citation of a source of the
    // other data space stays behind, and so does the family link.
    const auto bapm = std::find(anna.begin(), anna.end(), "1 BAPM");
    ASSERT_NE(bapm, anna.end());
    ASSERT_GE(anna.end() - bapm, 3);
    EXPECT_EQ(std::vector<std::string>(bapm, bapm + 3),
              (std::vector<std::string>{"1 BAPM", "2 DATE 5 MAY 1850", "2 PLAC Bonn"}));
    EXPECT_FALSE(has(anna, "1 FAMC @F1@"));
    for (const auto& line : anna)
        EXPECT_EQ(line.find("@S1@"), std::string::npos) << line;
    char buf[4096] = {};
    ASSERT_EQ(GGetPersText("Ziel", 1, buf, sizeof buf, 0), 1);
    EXPECT_EQ(std::string(buf), "Alte Notiz\r\n[Taufbuch]\r\n") << "the note stays, the source name joins it";

    // The new person gets its baptism too.
    const int32_t otto = FindBlockByXref(s.BlockIDX, "@I2@");
    ASSERT_GT(otto, 0);
    const std::vector<std::string> ottoLines = RecordText(s, otto);
    EXPECT_TRUE(has(ottoLines, "1 BAPM"));
    EXPECT_TRUE(has(ottoLines, "2 DATE 2 JUN 1851"));

    TavloMergeCounts counts{};
    ASSERT_EQ(GGetMergeCounts(&counts), 0);
    EXPECT_EQ(counts.ChangedPersons, 1);
    EXPECT_EQ(counts.CreatedPersons, 1);
    // Anna: birth date, note, baptism; Otto: surname, given names, baptism.
    EXPECT_EQ(counts.ChangedValues, 3 + 3);
    // The baptism's and the birth's citations (with its page) and the family link.
    EXPECT_EQ(counts.LinesLeft, 4);
    EXPECT_EQ(counts.FailedPersons, 0);
    EXPECT_EQ(counts.FailedSaves, 0);
    EXPECT_EQ(GIsDBChanged("Ziel"), 1) << "saved after each person";

    // Taking the same person over again changes nothing and adds no second baptism.
    MergeRows() = {{3, 1, 0}};
    const std::size_t lines = Loaded().FieldIndex.size();
    ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), 0);
    ASSERT_EQ(GGetMergeCounts(&counts), 0);
    EXPECT_EQ(counts.ChangedPersons, 0);
    EXPECT_EQ(counts.ChangedValues, 0);
    EXPECT_EQ(Loaded().FieldIndex.size(), lines);
    EXPECT_EQ(GGetMergeCounts(nullptr), -1);
}

namespace {

// One tree as another program exports it: Lewis with shared notes, two
// names (each citing a source), a long place, a long date phrase, and
// groups that hold links (an SSN and a residence citing a source, a sealing
// to his parents' family).
const std::string kLongPlace =
    "Lutheran Church Cemetery of St. Mary, 1200 North Avenue, Route 14, Hennepin County, Minnesota, United "
    "States of America";
const std::string kLongDate = "INT 1990 (according to the family bible kept by his aunt Margaret in Duluth.)";

std::string LewisTree(const std::string& occupation, const std::string& more = "")
{
    return "0 HEAD\n1 SOUR Gramps\n1 CHAR UTF-8\n"
           "0 @I0044@ INDI\n"
           "1 NAME Lewis Anderson /Garner/\n2 GIVN Lewis Anderson\n2 SURN Garner\n2 SOUR @S0001@\n3 PAGE Seite 11\n"
           "1 NAME Louis /Garner/\n2 GIVN Louis\n2 SURN Garner\n2 SOUR @S0000@\n2 FAMC @F0010@\n"
           "1 SEX M\n"
           "1 BIRT\n2 DATE " + kLongDate + "\n2 PLAC " + kLongPlace + "\n"
           "1 OCCU " + occupation + "\n"
           "1 SSN 123-45-6789\n2 SOUR @S0000@\n"
           "1 RESI\n2 DATE 1994\n2 ADDR 1200 North Avenue\n2 SOUR @S0000@\n3 PAGE 4\n"
           "1 SLGC\n2 DATE 1995\n2 FAMC @F0010@\n"
           "1 FAMC @F0010@\n"
           "1 SOUR @S0000@\n"
           "1 NOTE @N0003@\n1 NOTE @N0013@\n1 NOTE @N0014@\n1 NOTE @N0015@\n" + more +
           "1 CHAN\n2 DATE 10 JAN 2020\n3 TIME 12:00:00\n"
           "0 @F0010@ FAM\n1 CHIL @I0044@\n"
           "0 @S0000@ SOUR\n1 TITL Import from gramps.ged\n"
           "0 @S0001@ SOUR\n1 TITL Taufbuch Minneapolis\n"
           "0 @S0002@ SOUR\n1 TITL Zensus 1900\n"
           "0 @N0003@ NOTE\n1 CONC Lewis farmed in Hennepin County.\n1 CONT He kept bees.\n"
           "0 @N0013@ NOTE\n1 CONC Served in the National Guard.\n"
           "0 @N0014@ NOTE\n1 CONC Member of the Grange.\n"
           "0 @N0015@ NOTE\n1 CONC Buried beside his wife.\n"
           "0 @N0016@ NOTE\n1 CONC Moved to Duluth in 1996.\n"
           "0 TRLR\n";
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

} // namespace

// Two copies of one tree that differ in one occupation: the take-over brings
// the occupation and nothing else. No value is cut, the shared notes stay
// linked, no group is doubled, no source name joins the note, and a second
// take-over leaves the files byte for byte as they were.
TEST_F(MergeTest, TakingOverACopyOfTheSameTreeChangesOnlyWhatDiffers)
{
    WriteSpace("Ziel", LewisTree("Farmer"));
    WriteSpace("Quelle", LewisTree("Landwirt"));
    char buf[4096] = {};
    ASSERT_EQ(GGetPersText("Ziel", 1, buf, sizeof buf, 0), 1);
    const std::string note = buf;
    const std::vector<std::string> before = RecordText(Loaded(), 1);

    MergeRows() = {{1, 1, 0}};
    TavloMergeCallback cell = &LookUpMergeAction;
    ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), 0);
    TavloMergeCounts counts{};
    ASSERT_EQ(GGetMergeCounts(&counts), 0);
    EXPECT_EQ(counts.ChangedPersons, 1);
    EXPECT_EQ(counts.ChangedValues, 1);
    EXPECT_EQ(counts.LinesLeft, 0) << "the target holds every link the person has";

    ASSERT_EQ(GGetPersByID("Ziel", 1, buf, sizeof buf), 22);
    std::vector<std::string> reply;
    for (std::string_view rest = buf; !rest.empty();) {
        const std::size_t tab = rest.find('\t');
        reply.emplace_back(rest.substr(0, tab));
        rest.remove_prefix(tab == std::string_view::npos ? rest.size() : tab + 1);
    }
    ASSERT_GE(reply.size(), 8u);
    EXPECT_EQ(reply[2], kLongDate);
    EXPECT_EQ(reply[3], kLongPlace);
    EXPECT_EQ(reply[7], "Landwirt");
    ASSERT_EQ(GGetPersText("Ziel", 1, buf, sizeof buf, 0), 1);
    EXPECT_EQ(std::string(buf), note);

    const std::vector<std::string> lewis = RecordText(Loaded(), 1);
    for (const char* link : {"1 NOTE @N0003@", "1 NOTE @N0013@", "1 NOTE @N0014@", "1 NOTE @N0015@"})
        EXPECT_EQ(Count(lewis, link), 1u) << link;
    for (const char* once : {"1 NAME Louis /Garner/", "1 SSN 123-45-6789", "1 RESI", "1 SLGC", "1 SOUR @S0000@",
                             "1 OCCU Landwirt"})
        EXPECT_EQ(Count(lewis, once), 1u) << once;
    EXPECT_EQ(Count(lewis, "1 OCCU Farmer"), 0u);
    // Every line but the occupation and the change stamp as it was.
    std::vector<std::string> kept = before;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [](const std::string& l) {
                                  return l == "1 OCCU Farmer" || l.rfind("1 CHAN", 0) == 0 ||
                                         l.rfind("2 DATE 10 JAN", 0) == 0 || l.rfind("3 TIME", 0) == 0;
                              }),
               kept.end());
    std::vector<std::string> now = lewis;
    now.erase(std::remove_if(now.begin(), now.end(),
                             [](const std::string& l) {
                                 return l == "1 OCCU Landwirt" || l.rfind("1 CHAN", 0) == 0 ||
                                        (l.rfind("2 DATE ", 0) == 0 && l.find("1990") == std::string::npos &&
                                         l != "2 DATE 1994" && l != "2 DATE 1995") ||
                                        l.rfind("3 TIME", 0) == 0;
                             }),
              now.end());
    EXPECT_EQ(now, kept);

    // Again: nothing to do, the files stay as they are.
    const std::string field = Read(FieldFilePath(dir.Path(), "Ziel"));
    const std::string block = Read(BlockFilePath(dir.Path(), "Ziel"));
    ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), 0);
    ASSERT_EQ(GGetMergeCounts(&counts), 0);
    EXPECT_EQ(counts.ChangedPersons, 0);
    EXPECT_EQ(counts.ChangedValues, 0);
    EXPECT_EQ(GSaveDB("Ziel", dir.Path().c_str(), "Ziel"), 0);
    EXPECT_TRUE(Read(FieldFilePath(dir.Path(), "Ziel")) == field) << "the line file changed";
    EXPECT_TRUE(Read(BlockFilePath(dir.Path(), "Ziel")) == block) << "the record file changed";
}

// What the other copy holds more comes over, each thing once and as what
// it is: a shared note as a link, a citation of a source the target knows as
// a citation, the name of one it does not know in a note, a new residence
// without the citation the target cannot resolve.
TEST_F(MergeTest, OnlyWhatIsNewComesOverAndOnlyOnce)
{
    WriteSpace("Ziel", LewisTree("Farmer"));
    WriteSpace("Quelle", LewisTree("Farmer", "1 NOTE @N0016@\n1 SOUR @S0001@\n2 PAGE 12\n1 SOUR @S0009@\n"
                                             "1 RESI\n2 DATE 1996\n2 PLAC Duluth\n2 SOUR @S0002@\n"
                                             "1 NOTE Eigene Notiz\n2 CONT zweite Zeile\n") +
                              "0 @S0009@ SOUR\n1 ABBR Kirchenbuch Duluth\n");
    MergeRows() = {{1, 1, 0}};
    TavloMergeCallback cell = &LookUpMergeAction;
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), 0);
        TavloMergeCounts counts{};
        ASSERT_EQ(GGetMergeCounts(&counts), 0);
        // The note link, the citation, the source name, the residence, the own note.
        EXPECT_EQ(counts.ChangedValues, run == 0 ? 5 : 0) << run;
        const std::vector<std::string> lewis = RecordText(Loaded(), 1);
        EXPECT_EQ(Count(lewis, "1 NOTE @N0016@"), 1u);
        EXPECT_EQ(Count(lewis, "1 SOUR @S0001@"), 1u);
        EXPECT_EQ(Count(lewis, "1 NOTE [Kirchenbuch Duluth]"), 1u);
        EXPECT_EQ(Count(lewis, "1 NOTE Eigene Notiz"), 1u);
        EXPECT_EQ(Count(lewis, "2 CONT zweite Zeile"), 1u);
        EXPECT_EQ(Count(lewis, "1 RESI"), 2u);
        EXPECT_EQ(Count(lewis, "2 PLAC Duluth"), 1u);
        EXPECT_EQ(Count(lewis, "2 SOUR @S0002@"), 0u) << "a link of the other data space is not copied";
        const auto citation = std::find(lewis.begin(), lewis.end(), "1 SOUR @S0001@");
        ASSERT_NE(citation, lewis.end());
        ASSERT_NE(citation + 1, lewis.end());
        EXPECT_EQ(*(citation + 1), "2 PAGE 12");
    }
}

// "Person neu anlegen": the new person's name line is the other person's,
// blank before the slash included, and it brings its second name and notes.
// A person made anew keeps every line she has in the other data space, in
// its order and as written; of her links, a citation of a source the target
// knows by name and a shared note the target holds go along, a note the
// target lacks becomes her own text, a source the target does not know is
// named in a note; family and picture links stay behind and are counted.
TEST_F(MergeTest, APersonMadeAnewKeepsEveryLineAsStored)
{
    WriteSpace("Ziel", "0 HEAD\n0 @S7@ SOUR\n1 ABBR Taufbuch\n0 @N4@ NOTE\n1 CONC Geteilte Notiz\n0 TRLR\n");
    WriteSpace("Quelle",
               "0 HEAD\n0 @S1@ SOUR\n1 ABBR Taufbuch\n0 @S2@ SOUR\n1 ABBR Unbekannt\n"
               "0 @I1@ INDI\n1 NAME Phoebe Emily /Zieliński/\n2 SURN Zieliński\n2 GIVN Phoebe Emily\n1 SEX F\n"
               "1 BIRT\n2 TYPE Birth of Phoebe\n2 DATE 12 APR 1827\n2 PLAC Görlitz\n3 MAP\n4 LATI N51.15\n"
               "4 LONG E14.98\n2 ADDR Petersstraße 5\n2 SOUR @S1@\n3 PAGE S. 12\n2 NOTE @N1@\n"
               "1 DEAT\n2 DATE 7 MAR 1882\n2 OBJE @O1@\n"
               "1 BURI\n2 DATE 11 MAR 1882\n"
               "1 NAME Phoebe Emily /Hartley/\n2 TYPE married\n"
               "1 FAMC @F1@\n1 OBJE @O1@\n1 SOUR @S2@\n2 PAGE 4\n1 NOTE @N4@\n1 NOTE @N2@\n"
               "1 CHAN\n2 DATE 3 FEB 2021\n"
               "0 @N1@ NOTE\n1 CONC Taufpate: Jan\n0 @N4@ NOTE\n1 CONC Geteilte Notiz\n"
               "0 @N2@ NOTE\n1 CONC Eigene Notiz\n1 CONT zweite Zeile\n"
               "0 @O1@ OBJE\n1 FILE x.jpg\n0 @F1@ FAM\n1 CHIL @I1@\n0 TRLR\n");
    MergeRows() = {{3, -1, 1}}; // the header and the two sources come first
    TavloMergeCallback cell = &LookUpMergeAction;
    ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), 0);
    TSpace s = Loaded();
    const int32_t made = FindBlockByXref(s.BlockIDX, "@I1@");
    ASSERT_GT(made, 0);
    std::vector<std::string> lines = RecordText(s, made);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "1 CHAN");
    lines.resize(lines.size() - 3);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "1 NAME Phoebe Emily /Zieliński/", "2 SURN Zieliński", "2 GIVN Phoebe Emily", "1 SEX F",
                         "1 BIRT", "2 TYPE Birth of Phoebe", "2 DATE 12 APR 1827", "2 PLAC Görlitz", "3 MAP",
                         "4 LATI N51.15", "4 LONG E14.98", "2 ADDR Petersstraße 5", "2 SOUR @S7@", "3 PAGE S. 12",
                         "2 NOTE Taufpate: Jan", "1 DEAT", "2 DATE 7 MAR 1882", "1 BURI", "2 DATE 11 MAR 1882",
                         "1 NAME Phoebe Emily /Hartley/", "2 TYPE married", "1 NOTE @N4@", "1 NOTE Eigene Notiz",
                         "2 CONT zweite Zeile", "1 NOTE [Unbekannt]"}));
    TavloMergeCounts counts{};
    ASSERT_EQ(GGetMergeCounts(&counts), 0);
    EXPECT_EQ(counts.CreatedPersons, 1);
    // The picture of the death, the family link, the picture link and the
    // unknown source's citation with its page.
    EXPECT_EQ(counts.LinesLeft, 5);
    EXPECT_EQ(counts.FailedPersons, 0);
}

TEST_F(MergeTest, ANewPersonKeepsItsNameAsWritten)
{
    WriteSpace("Ziel", "0 HEAD\n0 @N1@ NOTE\n1 CONC Geteilte Notiz\n0 TRLR\n");
    WriteSpace("Quelle", "0 HEAD\n0 @I1@ INDI\n1 NAME Neue /Person/\n2 GIVN Neue\n2 SURN Person\n1 SEX F\n"
                         "1 NAME Johann Müller\n1 NOTE @N1@\n"
                         "0 @I2@ INDI\n1 NAME Johann Müller\n"
                         "0 @N1@ NOTE\n1 CONC Geteilte Notiz\n0 TRLR\n");
    MergeRows() = {{1, -1, 1}, {2, -1, 1}};
    TavloMergeCallback cell = &LookUpMergeAction;
    ASSERT_EQ(GImpMergeSpacesEX("Ziel", "Quelle", &cell), 0);
    TSpace s = Loaded();
    // Records 0 to 2 are the header, the note and the trailer.
    const std::vector<std::string> neue = RecordText(s, 3);
    EXPECT_EQ(Count(neue, "1 NAME Neue /Person/"), 1u);
    EXPECT_EQ(Count(neue, "1 NAME Neue/Person/"), 0u);
    EXPECT_EQ(Count(neue, "1 NAME Johann Müller"), 1u);
    EXPECT_EQ(Count(neue, "1 NOTE @N1@"), 1u) << "the shared note of the target with the same text is linked";
    EXPECT_EQ(Count(RecordText(s, 4), "1 NAME Johann Müller"), 1u) << "a name without slashes keeps having none";
}
