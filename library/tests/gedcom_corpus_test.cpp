// Imports the real GEDCOM files of other programs from the shared corpus.
// Skipped when the corpus is not there.
#include "core/file_io.h"
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "core/utf8.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/line_chain.h"
#include "core/kept_space_files.h"
#include "store/pair_check.h"
#include "store/record_files.h"
#include "store/tests/pair_damages.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <set>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

const std::string kCorpus = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/";

struct TCorpusFile {
    const char* path;
    int persons;
    int families;
    // A header followed by no record of data (only submitters at most):
    // the import refuses it.
    bool noRecord = false;
};

// Counts as the corpus README gives them.
const TCorpusFile kFiles[] = {
    {"frizbog-gedcom4j/TGC55C.ged", 15, 7},
    {"frizbog-gedcom4j/TGC55CLF.ged", 15, 7},
    {"cacack-gedcom-go/TGC551.ged", 15, 7},
    {"frizbog-gedcom4j/TGC551LF.ged", 15, 7},
    {"frizbog-gedcom4j/ANSEL.GED", 35, 1},
    {"frizbog-gedcom4j/unicode-littleendian-crlf.ged", 35, 1},
    {"cacack-gedcom-go/utf8-nobom-lf.ged", 35, 1},
    {"cacack-gedcom-go/555SAMPLE.GED", 3, 2},
    {"cacack-gedcom-go/utf16le.ged", 3, 2},
    {"cacack-gedcom-go/utf16be.ged", 3, 2},
    {"frizbog-gedcom4j/willis.ged", 761, 293},
    {"frizbog-gedcom4j/willis-ansel.ged", 761, 293},
    {"frizbog-gedcom4j/willis-ascii.ged", 761, 293},
    {"frizbog-gedcom4j/willis-unicode-littleendian.ged", 761, 293},
    {"frizbog-gedcom4j/willis-unicode-bigendian.ged", 761, 293},
    {"frizbog-gedcom4j/utf16le.ged", 0, 0, true},
    {"frizbog-gedcom4j/utf16be.ged", 0, 0, true},
    {"D-Jeffrey-gedcom-samples/Irish+Kings.ged", 178, 113},
    {"D-Jeffrey-gedcom-samples/US+Presidents+Trees+I.ged", 2145, 1042},
    {"D-Jeffrey-gedcom-samples/Kennedy+Family.ged", 69, 19},
    {"D-Jeffrey-gedcom-samples/royal92.ged", 3010, 1422},
    {"D-Jeffrey-gedcom-samples/pres2020.ged", 2322, 1115},
    {"D-Jeffrey-gedcom-samples/Queen.ged", 4683, 2863},
    {"D-Jeffrey-gedcom-samples/IvarKingOfDublin.ged", 1288, 495},
    {"D-Jeffrey-gedcom-samples/bourbon.ged", 303, 139},
    {"frizbog-gedcom4j/allged.ged", 8, 4},
    {"frizbog-gedcom4j/RelationshipTest.ged", 43, 18},
    {"frizbog-gedcom4j/RelationshipTestExtended.ged", 70, 31},
    {"frizbog-gedcom4j/issue102_100levels.ged", 0, 0, true},
    {"frizbog-gedcom4j/superlongline-ansel.ged", 0, 0},
    {"cacack-gedcom-go/calendar-dates.ged", 11, 0},
    {"cacack-gedcom-go/cont-conc.ged", 2, 0},
    {"cacack-gedcom-go/structural-edge-cases.ged", 10, 3},
    {"cacack-gedcom-go/vendor-heredis.ged", 22, 1},
    {"cacack-gedcom-go/seed-for-import.ged", 14, 5},
    {"cacack-gedcom-go/gramps-2025-export.ged", 14, 5},
    {"cacack-gedcom-go/rootsmagic-2026-export.ged", 14, 5},
    {"cacack-gedcom-go/myheritage-2025-export.ged", 14, 5},
    {"cacack-gedcom-go/ancestry-2025-export.ged", 14, 5},
};

class CorpusTest : public ::testing::Test {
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

    // Imports a file into the data space "Corpus"; result of the import.
    int32_t Import(const std::string& file)
    {
        const int32_t r = GImpLoadFile((kCorpus + file).c_str(), 0);
        if (r > 0) {
            EXPECT_EQ(GImpReplace("Corpus", 0), 0) << file;
        }
        return r;
    }

    int Count(const char* tag)
    {
        int n = 0;
        for (const auto& b : DB()->BlockIndex)
            n += b.BlockName.view() == tag;
        return n;
    }

    // Every NAME value of the persons, in record order.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        auto& db = *DB();
        for (std::size_t b = 0; b < db.BlockIndex.size(); ++b) {
            if (db.BlockIndex[b].BlockName.view() != "INDI")
                continue;
            for (int32_t i : LineChain(db.FieldIndex, db.BlockIndex[b].FieldID))
                if (db.FieldIndex[static_cast<std::size_t>(i)].FieldName.view() == "NAME") {
                    names.push_back(db.FieldIndex[static_cast<std::size_t>(i)].DataStr.str());
                    break;
                }
        }
        return names;
    }

    TempFolder dir;
};

} // namespace

TEST_F(CorpusTest, EveryFileImportsWithTheCountsOfTheReadme)
{
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.path);
        if (f.noRecord) {
            EXPECT_LT(Import(f.path), 0);
            continue;
        }
        ASSERT_GT(Import(f.path), 0);
        EXPECT_EQ(Count("INDI"), f.persons);
        EXPECT_EQ(Count("FAM"), f.families);
        for (const auto& line : DB()->FieldIndex)
            ASSERT_TRUE(IsValidUtf8(line.DataStr.view()));
    }
}

// The characters between brackets in the lines of the character-test
// persons: the descriptions around them differ from file to file, the
// characters must not.
std::vector<std::string> BracketedCharacters()
{
    std::vector<std::string> out;
    auto& db = *DB();
    for (const auto& line : db.FieldIndex) {
        if (line.BlockID < 1 || db.BlockIndex[static_cast<std::size_t>(line.BlockID - 1)].BlockName.view() != "INDI")
            continue;
        const std::string v = line.DataStr.str();
        for (std::size_t open = v.find('('); open != std::string::npos; open = v.find('(', open + 1)) {
            const auto close = v.find(')', open);
            if (close != std::string::npos && close - open <= 8 && close - open > 1)
                out.push_back(v.substr(open + 1, close - open - 1));
        }
    }
    return out;
}

TEST_F(CorpusTest, SameDataInSeveralEncodingsGivesTheSameTexts)
{
    // The character-set test in ANSEL, UTF-16 and UTF-8.
    std::vector<std::string> first;
    for (const char* file : {"cacack-gedcom-go/utf8-nobom-lf.ged", "frizbog-gedcom4j/ANSEL.GED",
                             "frizbog-gedcom4j/unicode-littleendian-crlf.ged"}) {
        SCOPED_TRACE(file);
        ASSERT_GT(Import(file), 0);
        auto chars = BracketedCharacters();
        // ANSEL's capital D with stroke is read as the capital eth, which
        // looks the same.
        std::replace(chars.begin(), chars.end(), std::string("Đ"), std::string("Ð"));
        if (first.empty()) {
            first = chars;
            // Some of the letters that only ANSEL's special characters give.
            for (const char* c : {"Ł", "Ø", "Ð", "Þ", "Æ", "Œ", "ı", "£"})
                EXPECT_NE(std::find(first.begin(), first.end(), c), first.end()) << c;
        }
        EXPECT_EQ(chars, first);
    }
    // The same family data in four encodings and two record orders.
    const std::vector<std::vector<const char*>> groups = {
        {"frizbog-gedcom4j/willis.ged", "frizbog-gedcom4j/willis-ansel.ged",
         "frizbog-gedcom4j/willis-unicode-littleendian.ged", "frizbog-gedcom4j/willis-unicode-bigendian.ged"},
        {"cacack-gedcom-go/555SAMPLE.GED", "cacack-gedcom-go/utf16le.ged", "cacack-gedcom-go/utf16be.ged"},
    };
    for (const auto& group : groups) {
        std::vector<std::string> names0;
        for (const char* file : group) {
            SCOPED_TRACE(file);
            ASSERT_GT(Import(file), 0);
            auto names = Names();
            std::sort(names.begin(), names.end());
            if (names0.empty())
                names0 = names;
            EXPECT_EQ(names, names0);
        }
    }
}

TEST_F(CorpusTest, MalformedFilesFailOrImportCleanly)
{
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus + "cacack-gedcom-go/malformed")) {
        SCOPED_TRACE(entry.path().string());
        const int32_t r = GImpLoadFile(entry.path().c_str(), 0);
        if (r > 0) {
            EXPECT_EQ(GImpReplace("Corpus", 0), 0);
            for (const auto& line : DB()->FieldIndex)
                EXPECT_TRUE(IsValidUtf8(line.DataStr.view()));
        } else {
            EXPECT_EQ(GImpErrLineNo(), -r > 0 ? -r : GImpErrLineNo());
        }
    }
}

namespace {

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// Written plainly (a test folder needs no flush to the disk), as a new file
// each time: truncating the file that the loaded data space maps is slow.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::remove(path.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

// The pair that a save of real data writes loads as it was; the same pair
// with its record file cut in half at a record boundary, or with either file
// emptied, is refused as a whole instead of loading as a smaller data space,
// and so is every kind of damage inside it, also as a backup to restore.
TEST_F(CorpusTest, SavedPairsLoadAndCutOrEmptiedOnesAreRefused)
{
    const std::string root = dir.Path();
    const auto read = ReadBytes;
    const auto write = WriteBytes;
    // Writes the pair of the data space "Cut" and selects it (a load also
    // when it is the loaded one); its person count, -1 when it did not load.
    auto persons = [&](const std::string& blocks, const std::string& fields) {
        EXPECT_TRUE(write(BlockFilePath(root, "Cut"), blocks));
        EXPECT_TRUE(write(FieldFilePath(root, "Cut"), fields));
        GDsSelect("Cut");
        return GDsCntPers("Cut");
    };
    // The record file of another data space, to stand beside a line file.
    const TSpace other = BuildSpace(
        "0 HEAD\n1 SOUR Tavlo\n0 @I1@ INDI\n1 NAME NN\n1 SEX M\n0 @I2@ INDI\n1 NAME NN\n1 SEX F\n0 @F1@ FAM\n"
        "1 HUSB @I1@\n1 WIFE @I2@\n");
    const std::string otherBlocks(reinterpret_cast<const char*>(other.BlockIndex.data()),
                                  other.BlockIndex.size() * sizeof(TBlockRef));
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.path);
        if (Import(f.path) <= 0)
            continue;
        ASSERT_EQ(GSaveDB("Corpus", root.c_str(), "Corpus"), 0);
        const int32_t sound = GDsCntPers("Corpus");
        const std::string blocks = read(BlockFilePath(root, "Corpus"));
        const std::string fields = read(FieldFilePath(root, "Corpus"));
        EXPECT_EQ(persons(blocks, fields), sound);
        EXPECT_EQ(persons(blocks.substr(0, blocks.size() / 84 / 2 * 84), fields), -1) << "record file cut in half";
        EXPECT_EQ(persons("", fields), -1) << "record file emptied";
        EXPECT_EQ(persons(blocks, ""), -1) << "line file emptied";
        const std::vector<TPairDamage> damages = InnerDamages(blocks, fields, otherBlocks);
        if (sound >= 2) {
            EXPECT_GE(damages.size(), 14u);
        }
        // As a backup, on the two trees the damages were first seen on.
        const bool asBackup = std::string(f.path).find("willis.ged") != std::string::npos ||
                              std::string(f.path).find("US+Presidents") != std::string::npos;
        for (const TPairDamage& d : damages) {
            EXPECT_TRUE(write(BlockFilePath(root, "Cut"), d.Blocks));
            EXPECT_TRUE(write(FieldFilePath(root, "Cut"), d.Fields));
            EXPECT_EQ(GDsSelect("Cut"), 0) << d.What;
            if (asBackup) {
                EXPECT_EQ(GImpLoadBackUpFile("Corpus", BlockFilePath(root, "Cut").c_str(),
                                             FieldFilePath(root, "Cut").c_str()),
                          -1)
                    << d.What;
                EXPECT_EQ(GDsCntPers("Corpus"), sound) << d.What;
            }
        }
    }
}

// A page of zeros at every page boundary of a saved corpus data space, in
// either file: with the check value of its save beside it, none opens with
// a line lost (a page that held only zeros leaves the files as they were and
// loads as saved); a backup of that kind is not restored (tried on every
// 32nd page, as each refused restore loads the data space again).
TEST_F(CorpusTest, EveryPageOfZerosInASavedDataSpaceIsRefused)
{
    const std::string root = dir.Path();
    const auto read = ReadBytes;
    const auto write = WriteBytes;
    for (const char* file : {"frizbog-gedcom4j/willis.ged", "D-Jeffrey-gedcom-samples/US+Presidents+Trees+I.ged"}) {
        SCOPED_TRACE(file);
        ASSERT_GT(Import(file), 0);
        ASSERT_EQ(GSaveDB("Corpus", root.c_str(), "Corpus"), 0);
        const int32_t sound = GDsCntPers("Corpus");
        const std::string blocks = read(BlockFilePath(root, "Corpus"));
        const std::string fields = read(FieldFilePath(root, "Corpus"));
        TPairMark mark = ReadPairMark(CheckedMarkPath(root, "Corpus"));
        ASSERT_TRUE(mark.Check.has_value());
        mark.Checks.clear();
        mark.Stamp.clear();
        ASSERT_TRUE(write(CheckedMarkPath(root, "Zero"), PairMarkText(mark)));
        int refused = 0, unchanged = 0;
        for (const bool inLines : {false, true}) {
            const std::string& whole = inLines ? fields : blocks;
            for (std::size_t page = 0; page * 4096 < whole.size(); ++page) {
                const std::string zeroed = pair_damage_detail::ZeroPage(whole, page);
                const std::string& b = inLines ? blocks : zeroed;
                const std::string& f = inLines ? zeroed : fields;
                ASSERT_TRUE(write(BlockFilePath(root, "Zero"), b));
                ASSERT_TRUE(write(FieldFilePath(root, "Zero"), f));
                const int32_t loaded = GDsSelect("Zero");
                if (zeroed == whole) {
                    EXPECT_EQ(loaded, 1) << page;
                    EXPECT_EQ(GDsCntPers("Zero"), sound) << page;
                    ++unchanged;
                    continue;
                }
                EXPECT_EQ(loaded, 0) << (inLines ? "line" : "record") << " file, page " << page;
                ++refused;
                if (page % 32 == 0) {
                    EXPECT_EQ(GImpLoadBackUpFile("Corpus", BlockFilePath(root, "Zero").c_str(),
                                                 FieldFilePath(root, "Zero").c_str()),
                              -1)
                        << page;
                    EXPECT_EQ(GDsCntPers("Corpus"), sound) << page;
                }
            }
        }
        EXPECT_GT(refused, 1000);
        std::printf("%s: %d pages refused, %d pages of zeros already\n", file, refused, unchanged);
    }
}
