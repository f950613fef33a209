#include "core/file_io.h"
#include "core/parallel_slices.h"
#include "core/tests/temp_folder.h"
#include "store/block_index.h"
#include "store/line_chain.h"
#include "store/record_files.h"
#include "store/consistency_check.h"
#include "store/line_editing.h"
#include "store/media_objects.h"
#include "store/person_family_records.h"
#include "store/pair_check.h"
#include "store/tests/older_layout.h"
#include "store/tests/pair_damages.h"
#include "store/tests/random_gedcom_fixture.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

std::string Bytes(const void* p, std::size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

void WriteRaw(const std::string& path, const std::string& data)
{
    ASSERT_TRUE(WriteFileAtomically(path, data));
}

std::string ReadRaw(const std::string& path)
{
    std::string data;
    EXPECT_TRUE(ReadWholeFile(path, data)) << path;
    return data;
}

struct Loaded {
    int32_t blockResult = -2, fieldResult = -2;
    TBlockIndex blocks;
    TFieldIndex fields;
    TBlockIDX idx;
    int32_t firstPers = -1, firstFam = -1, lastPers = -1, lines = -1;
};

Loaded Load(const std::string& root, const std::string& space)
{
    Loaded l;
    l.blockResult = LoadBlockIndex(l.blocks, l.firstPers, l.firstFam, l.lastPers, l.idx, root, space);
    l.fieldResult = LoadFieldIndex(l.fields, root, space, l.lines);
    return l;
}

const char* kSmallSpace = R"(0 HEAD
1 SOUR Tavlo
0 @I1@ INDI
1 NAME Hans /Meier/
1 SEX M
1 FAMS @F1@
0 @F1@ FAM
1 HUSB @I1@
0 @I2@ INDI
1 NAME Anna /Berg/
)";

} // namespace

TEST(RecordFiles, UnchangedSpaceSavesByteIdentical)
{
    TempFolder dir;
    TSpace s = BuildSpace(kSmallSpace);
    // Stale bytes behind short values and in the unused fields must survive.
    std::memset(s.FieldIndex[1].DataStr.Text, 'x', sizeof s.FieldIndex[1].DataStr.Text);
    s.FieldIndex[1].DataStr.assign("Hans /Meier/");
    s.FieldIndex[2].Unused1[1] = 0x5A;
    s.FieldIndex[2].Unused2[2] = 0xA5;
    s.BlockIndex[1].Unused[0] = 0x77;
    std::memset(s.BlockIndex[2].Adress.Text, '#', 64);
    s.BlockIndex[2].Adress.assign("@F1@");

    const std::string blockFile = BlockFilePath(dir.Path(), "Test");
    const std::string fieldFile = FieldFilePath(dir.Path(), "Test");
    EXPECT_EQ(blockFile, dir.Path() + "Test_BlockRef.Dat");
    EXPECT_EQ(fieldFile, dir.Path() + "Test_FieldRef.Dat");
    const std::string blockBytes = Bytes(s.BlockIndex.data(), s.BlockIndex.size() * 84);
    const std::string fieldBytes = Bytes(s.FieldIndex.data(), s.FieldIndex.size() * 224);
    // A trailing piece shorter than a record: no layout reads such a pair,
    // and nothing is written.
    WriteRaw(blockFile, blockBytes + "tail");
    WriteRaw(fieldFile, fieldBytes);
    Loaded broken = Load(dir.Path(), "Test");
    EXPECT_EQ(broken.blockResult, -1);
    EXPECT_EQ(ReadRaw(blockFile), blockBytes + "tail");

    WriteRaw(blockFile, blockBytes);
    Loaded l = Load(dir.Path(), "Test");
    ASSERT_EQ(l.blockResult, 0);
    ASSERT_EQ(l.fieldResult, 0);
    EXPECT_EQ(l.lines, static_cast<int32_t>(s.FieldIndex.size()));
    EXPECT_EQ(l.firstPers, 1);
    EXPECT_EQ(l.lastPers, 3);
    EXPECT_EQ(l.firstFam, 2);

    int32_t saved = -1;
    ASSERT_EQ(SaveIndexFiles(fieldFile, blockFile, l.blocks, l.fields, saved), 0);
    EXPECT_EQ(saved, l.lines);
    EXPECT_EQ(ReadRaw(blockFile), blockBytes);
    EXPECT_EQ(ReadRaw(fieldFile), fieldBytes);
    // No temporary file is left behind.
    EXPECT_FALSE(FileExists(TempPathFor(blockFile)));
    EXPECT_FALSE(FileExists(TempPathFor(fieldFile)));
}

TEST(RecordFiles, EmptyFilesAndPersonAtRecordZero)
{
    TempFolder dir;
    WriteRaw(BlockFilePath(dir.Path(), "E"), "");
    WriteRaw(FieldFilePath(dir.Path(), "E"), "");
    Loaded e = Load(dir.Path(), "E");
    EXPECT_EQ(e.blockResult, 0);
    EXPECT_EQ(e.fieldResult, 0);
    EXPECT_TRUE(e.blocks.empty());
    EXPECT_EQ(e.firstPers, 0);
    EXPECT_EQ(e.firstFam, 0);
    EXPECT_EQ(e.lastPers, 0);
    EXPECT_EQ(e.lines, 0);

    // A person stored as record 0 counts as "none"; the next one is first and last.
    TSpace s = BuildSpace("0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX F\n");
    WriteRaw(BlockFilePath(dir.Path(), "P"), Bytes(s.BlockIndex.data(), s.BlockIndex.size() * 84));
    WriteRaw(FieldFilePath(dir.Path(), "P"), Bytes(s.FieldIndex.data(), s.FieldIndex.size() * 224));
    Loaded p = Load(dir.Path(), "P");
    EXPECT_EQ(p.firstPers, 1);
    EXPECT_EQ(p.lastPers, 1);
}

TEST(RecordFiles, MissingFileRaisesAndRandomBytesFail)
{
    TempFolder dir;
    TBlockIndex blocks;
    TBlockIDX idx;
    int32_t a = 5, b = 5, c = 5, n = 5;
    EXPECT_THROW(LoadBlockIndex(blocks, a, b, c, idx, dir.Path(), "Missing"), EInOutError);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    TFieldIndex fields;
    EXPECT_THROW(LoadFieldIndex(fields, dir.Path(), "Missing", n), EInOutError);

    // Random bytes in every size: never a crash; a file that is not an older
    // layout is never rewritten.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::string data(rng() % 2000, '\0');
        for (auto& ch : data)
            ch = static_cast<char>(rng());
        const std::string path = BlockFilePath(dir.Path(), "R");
        WriteRaw(path, data);
        WriteRaw(FieldFilePath(dir.Path(), "R"), data);
        Loaded l = Load(dir.Path(), "R");
        // Random bytes never load (only an empty pair does) and are never rewritten.
        EXPECT_EQ(l.blockResult, data.empty() ? 0 : -1) << data.size();
        EXPECT_EQ(l.fieldResult, data.empty() ? 0 : -1) << data.size();
        EXPECT_EQ(ReadRaw(path), data);
        EXPECT_EQ(ReadRaw(FieldFilePath(dir.Path(), "R")), data);
        EXPECT_FALSE(FileExists(path + ".old"));
    }
}

namespace {

void ExpectSameRecords(const Loaded& l, const TSpace& s)
{
    ASSERT_EQ(l.blocks.size(), s.BlockIndex.size());
    ASSERT_EQ(l.fields.size(), s.FieldIndex.size());
    for (std::size_t i = 0; i < s.BlockIndex.size(); ++i) {
        EXPECT_EQ(l.blocks[i].BlockName.view(), s.BlockIndex[i].BlockName.view());
        EXPECT_EQ(l.blocks[i].Adress.view(), s.BlockIndex[i].Adress.view());
        EXPECT_EQ(l.blocks[i].FieldID, s.BlockIndex[i].FieldID);
    }
    for (std::size_t i = 0; i < s.FieldIndex.size(); ++i) {
        EXPECT_EQ(l.fields[i].BlockID, s.FieldIndex[i].BlockID);
        EXPECT_EQ(l.fields[i].FieldName.view(), s.FieldIndex[i].FieldName.view());
        EXPECT_EQ(l.fields[i].Level, s.FieldIndex[i].Level);
        EXPECT_EQ(l.fields[i].DataStr.view(), s.FieldIndex[i].DataStr.view());
        EXPECT_EQ(l.fields[i].NextID, s.FieldIndex[i].NextID);
    }
}

} // namespace

template <typename Layout>
class OlderLayout : public ::testing::Test {};

// Each older layout with the record and line counts at which its file sizes
// are also multiples of the current record sizes (84 and 224).
struct T64Layout {
    using Block = T64BlockRef;
    using Field = T64FieldRef;
    static constexpr int AmbiguousRecords = 21, AmbiguousLines = 28;
};
struct T63Layout {
    using Block = T63BlockRef;
    using Field = T63FieldRef;
    static constexpr int AmbiguousRecords = 7, AmbiguousLines = 56;
};
using Layouts = ::testing::Types<T64Layout, T63Layout>;
TYPED_TEST_SUITE(OlderLayout, Layouts);

namespace {

// A header and persons, records records and lines lines in all.
std::string SpaceWithCounts(int records, int lines)
{
    std::string text = "0 HEAD\n1 SOUR Tavlo\n";
    for (int i = 1; i < records; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Person " + std::to_string(i) + "\n";
    for (int i = records; i < lines; ++i)
        text += "1 NOTE Zeile " + std::to_string(i) + "\n";
    return text;
}

} // namespace

TYPED_TEST(OlderLayout, IsConvertedKeepingNumbersAndTheOriginal)
{
    using Block = typename TypeParam::Block;
    using Field = typename TypeParam::Field;
    const struct {
        int Records, Lines;
    } cases[] = {{8, 30}, {TypeParam::AmbiguousRecords, TypeParam::AmbiguousLines}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Records);
        TempFolder dir;
        TSpace s = BuildSpace(SpaceWithCounts(c.Records, c.Lines));
        ASSERT_EQ(s.BlockIndex.size(), static_cast<std::size_t>(c.Records));
        ASSERT_EQ(s.FieldIndex.size(), static_cast<std::size_t>(c.Lines));
        const TOlderPairBytes written = WriteOlderLayout<Block, Field>(dir.Path(), "Old", s);
        const std::string& oldBlocks = written.Blocks;
        const std::string& oldFields = written.Fields;
        ASSERT_FALSE(oldBlocks.empty());
        if (c.Records == TypeParam::AmbiguousRecords) {
            // The current layout fits the sizes too; the full check decides.
            ASSERT_EQ(oldBlocks.size() % 84, 0u);
            ASSERT_EQ(oldFields.size() % 224, 0u);
        }

        Loaded l = Load(dir.Path(), "Old");
        EXPECT_EQ(l.blockResult, 0);
        EXPECT_EQ(l.fieldResult, 0);
        EXPECT_EQ(l.lines, c.Lines);
        ExpectSameRecords(l, s);
        EXPECT_EQ(FindBlockByXref(l.idx, "@I3@"), 3);

        // Written back in the current layout, the original kept beside it.
        EXPECT_EQ(ReadRaw(BlockFilePath(dir.Path(), "Old")).size(), s.BlockIndex.size() * 84);
        EXPECT_EQ(ReadRaw(FieldFilePath(dir.Path(), "Old")).size(), s.FieldIndex.size() * 224);
        EXPECT_EQ(ReadRaw(BlockFilePath(dir.Path(), "Old") + ".old"), oldBlocks);
        EXPECT_EQ(ReadRaw(FieldFilePath(dir.Path(), "Old") + ".old"), oldFields);

        // The converted files load as current ones.
        Loaded again = Load(dir.Path(), "Old");
        ExpectSameRecords(again, s);
    }
}

TEST(RecordFiles, DamagedLevelsNeverLoad)
{
    TempFolder dir;
    const TSpace s = BuildSpace(kSmallSpace);
    // 0 to 99, and the import's -1 for a line without a level number, are
    // levels; anything else is damage.
    const struct {
        int32_t Level;
        int32_t Result;
    } cases[] = {{INT32_MAX, -1}, {INT32_MIN, -1}, {100, -1}, {-2, -1}, {99, 0}, {-1, 0}, {0, 0}};
    for (const auto& c : cases) {
        TSpace space = s;
        space.FieldIndex[3].Level = c.Level;
        WriteRaw(BlockFilePath(dir.Path(), "L"), Bytes(space.BlockIndex.data(), space.BlockIndex.size() * 84));
        WriteRaw(FieldFilePath(dir.Path(), "L"), Bytes(space.FieldIndex.data(), space.FieldIndex.size() * 224));
        EXPECT_EQ(Load(dir.Path(), "L").fieldResult, c.Result) << c.Level;
    }
}

// The record file is read on several threads: the index, the markers and
// the verdict on a damaged tag length are those of one pass, also where the
// damage lies in a later slice or in several.
TEST(RecordFiles, RecordsReadInSlicesGiveWhatOnePassGives)
{
    TempFolder dir;
    const TSpace s = BuildSpace(RandomGedcomText(5, 300));
    const std::size_t n = s.BlockIndex.size();
    ASSERT_GT(n, 100u);
    const std::vector<std::vector<std::size_t>> damages = {{}, {0}, {1}, {n / 2}, {n - 1}, {n - 1, n / 3}, {n / 4, 3 * n / 4}};
    for (const auto& damaged : damages) {
        std::string blocks = Bytes(s.BlockIndex.data(), n * 84);
        for (const std::size_t record : damaged)
            blocks[record * 84] = static_cast<char>(14); // tag length above the room
        WriteRaw(BlockFilePath(dir.Path(), "S"), blocks);
        WriteRaw(FieldFilePath(dir.Path(), "S"), Bytes(s.FieldIndex.data(), s.FieldIndex.size() * 224));
        SetSlicesForced(false);
        const Loaded one = Load(dir.Path(), "S");
        SetSlicesForced(true);
        const Loaded sliced = Load(dir.Path(), "S");
        SetSlicesForced(false);
        SCOPED_TRACE(damaged.empty() ? std::string("sound") : "damaged at " + std::to_string(damaged.front()));
        EXPECT_EQ(one.blockResult, damaged.empty() ? 0 : -1);
        EXPECT_EQ(sliced.blockResult, one.blockResult);
        EXPECT_EQ(sliced.firstPers, one.firstPers);
        EXPECT_EQ(sliced.firstFam, one.firstFam);
        EXPECT_EQ(sliced.lastPers, one.lastPers);
        ASSERT_EQ(sliced.idx.size(), one.idx.size());
        for (std::size_t i = 0; i < one.idx.size(); ++i) {
            ASSERT_EQ(sliced.idx[i].BlockNo, one.idx[i].BlockNo) << i;
            ASSERT_EQ(sliced.idx[i].Xref.view(), one.idx[i].Xref.view()) << i;
        }
    }
}

TEST(RecordFiles, PairThatNoLayoutReadsFailsUntouched)
{
    TempFolder dir;
    const TSpace small = BuildSpace(kSmallSpace);
    const TSpace eight = BuildSpace(SpaceWithCounts(8, 30));
    std::string damagedBlocks = Bytes(small.BlockIndex.data(), small.BlockIndex.size() * 84);
    std::string damagedFields = Bytes(small.FieldIndex.data(), small.FieldIndex.size() * 224);
    damagedBlocks[84] = static_cast<char>(200);     // tag length of record 1
    damagedFields[224 + 4] = static_cast<char>(99); // tag length of line 1
    const struct {
        const char* What;
        std::string Blocks, Fields;
    } cases[] = {
        // A current file with a damaged byte is never converted.
        {"damaged tag lengths", damagedBlocks, damagedFields},
        // Sizes that fit no layout at all.
        {"no layout fits", Bytes(eight.BlockIndex.data(), eight.BlockIndex.size() * 84) + std::string(52, '\0'),
         Bytes(eight.FieldIndex.data(), eight.FieldIndex.size() * 224)},
    };
    for (const auto& c : cases) {
        WriteRaw(BlockFilePath(dir.Path(), "D"), c.Blocks);
        WriteRaw(FieldFilePath(dir.Path(), "D"), c.Fields);
        Loaded l = Load(dir.Path(), "D");
        EXPECT_EQ(l.blockResult, -1) << c.What;
        EXPECT_EQ(l.fieldResult, -1) << c.What;
        EXPECT_EQ(ReadRaw(BlockFilePath(dir.Path(), "D")), c.Blocks) << c.What;
        EXPECT_EQ(ReadRaw(FieldFilePath(dir.Path(), "D")), c.Fields) << c.What;
        EXPECT_FALSE(FileExists(BlockFilePath(dir.Path(), "D") + ".old")) << c.What;
    }
}

TEST(RecordFiles, DamagedLengthByteNeverReadsPastTheField)
{
    TBlockRef b = EmptyBlockRef();
    b.BlockName.Len = 13; // accepted by the loader, but the room is 12
    std::memcpy(b.BlockName.Text, "ABCDEFGHIJKL", 12);
    EXPECT_EQ(b.BlockName.view(), "ABCDEFGHIJKL");
    TFieldRef f = EmptyFieldRef();
    f.DataStr.Len = 255;
    EXPECT_EQ(f.DataStr.size(), 192u);
    b.Adress.Len = 200;
    EXPECT_EQ(b.Adress.size(), 64u);
}

TEST(RecordFiles, FailedSaveKeepsTheOldPair)
{
    TempFolder dir;
    TSpace s = BuildSpace(kSmallSpace);
    const std::string blockFile = BlockFilePath(dir.Path(), "S");
    const std::string fieldFile = FieldFilePath(dir.Path(), "S");
    int32_t saved = 0;
    ASSERT_EQ(SaveIndexFiles(fieldFile, blockFile, s.BlockIndex, s.FieldIndex, saved), 0);
    const std::string oldBlocks = ReadRaw(blockFile), oldFields = ReadRaw(fieldFile);

    TSpace changed = BuildSpace(std::string(kSmallSpace) + "1 NOTE more\n");
    for (const std::string failing : {"FieldRef", "BlockRef"}) {
        SetWriteFaultHook([&](const std::string& path) { return path.find(failing) == std::string::npos; });
        int32_t count = 42;
        EXPECT_EQ(SaveIndexFiles(fieldFile, blockFile, changed.BlockIndex, changed.FieldIndex, count), -1);
        SetWriteFaultHook(nullptr);
        EXPECT_EQ(count, 42);
        EXPECT_EQ(ReadRaw(blockFile), oldBlocks);
        EXPECT_EQ(ReadRaw(fieldFile), oldFields);
        EXPECT_FALSE(FileExists(TempPathFor(blockFile)));
        EXPECT_FALSE(FileExists(TempPathFor(fieldFile)));
    }
}

// The two files describe each other: a record names its first line, a line
// its record. A pair of which one file was cut at a record boundary or
// emptied would load as a smaller data space without a word; it is refused,
// by the load of a data space and by the load of any pair (a backup), and
// left as it is. Sound pairs whose files are empty still load.
TEST(RecordFiles, PairWhoseFilesDoNotFitTogetherIsRefused)
{
    TempFolder dir;
    const TSpace s = BuildSpace(kSmallSpace);
    ASSERT_EQ(s.BlockIndex.size(), 4u);
    ASSERT_EQ(s.FieldIndex.size(), 6u);
    const std::string blocks = Bytes(s.BlockIndex.data(), s.BlockIndex.size() * 84);
    const std::string fields = Bytes(s.FieldIndex.data(), s.FieldIndex.size() * 224);
    const TSpace bare = BuildSpace("0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n");
    ASSERT_TRUE(bare.FieldIndex.empty());
    const struct {
        const char* What;
        std::string Blocks, Fields;
        bool Loads;
    } cases[] = {
        {"sound", blocks, fields, true},
        // Header and first person: the lines of the family and of the second
        // person name records that are not there.
        {"record file cut in half", blocks.substr(0, 2 * 84), fields, false},
        {"record file emptied", "", fields, false},
        {"line file emptied", blocks, "", false},
        // Header and first person's lines: the family's first line is gone.
        {"line file cut after a record", blocks, fields.substr(0, 4 * 224), false},
        {"both files empty", "", "", true},
        {"records without lines beside an empty line file", Bytes(bare.BlockIndex.data(), bare.BlockIndex.size() * 84),
         "", true},
    };
    for (const bool sliced : {false, true}) {
        SetSlicesForced(sliced);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (sliced ? ", sliced" : ""));
            WriteRaw(BlockFilePath(dir.Path(), "P"), c.Blocks);
            WriteRaw(FieldFilePath(dir.Path(), "P"), c.Fields);
            const Loaded l = Load(dir.Path(), "P");
            EXPECT_EQ(l.blockResult == 0 && l.fieldResult == 0, c.Loads)
                << l.blockResult << " " << l.fieldResult;
            TBlockIndex pairBlocks;
            TFieldIndex pairFields;
            EXPECT_EQ(LoadPairFromFiles(BlockFilePath(dir.Path(), "P"), FieldFilePath(dir.Path(), "P"), pairBlocks,
                                        pairFields),
                      c.Loads ? 0 : -1);
            EXPECT_EQ(ReadRaw(BlockFilePath(dir.Path(), "P")), c.Blocks);
            EXPECT_EQ(ReadRaw(FieldFilePath(dir.Path(), "P")), c.Fields);
        }
    }
    SetSlicesForced(false);

    // A pair of an older layout is refused before it is converted: nothing
    // is written over it and no original is set aside.
    const TOlderPairBytes old = OlderLayoutBytes<T64BlockRef, T64FieldRef>(s);
    const std::string halfOld = old.Blocks.substr(0, 2 * sizeof(T64BlockRef));
    ASSERT_NE(halfOld.size() % 84, 0u);
    WriteRaw(BlockFilePath(dir.Path(), "O"), halfOld);
    WriteRaw(FieldFilePath(dir.Path(), "O"), old.Fields);
    const Loaded l = Load(dir.Path(), "O");
    EXPECT_EQ(l.blockResult, -1);
    EXPECT_EQ(ReadRaw(BlockFilePath(dir.Path(), "O")), halfOld);
    EXPECT_EQ(ReadRaw(FieldFilePath(dir.Path(), "O")), old.Fields);
    EXPECT_FALSE(FileExists(BlockFilePath(dir.Path(), "O") + ".old"));
    TBlockIndex pairBlocks;
    TFieldIndex pairFields;
    EXPECT_EQ(LoadPairFromFiles(BlockFilePath(dir.Path(), "O"), FieldFilePath(dir.Path(), "O"), pairBlocks,
                                pairFields),
              -1);
}

namespace {

// Persons with a few lines each and their families, as an import writes
// them: the persons first, each with its lines in a row.
std::string Couples(int count, const std::string& surname)
{
    return CouplesText(count, surname, "1 SEX M\n1 BIRT\n2 DATE 1850\n", "1 SEX F\n");
}

// A data space's load with every check: both files, then the chains.
bool LoadsWithEveryCheck(const std::string& root, const std::string& space)
{
    Loaded l = Load(root, space);
    return l.blockResult == 0 && l.fieldResult == 0 && ChainsFitTheirRecords(l.blocks, l.fields);
}

} // namespace

// Damage inside a pair that leaves both files' sizes whole, or cuts the line
// file at a line boundary: a record pointing into another record's lines,
// numbers exchanged, a page of zeros, a chain that comes round or runs past
// the end, another data space's record file. Each used to load as a smaller
// or mixed data space; every load refuses it now, in each layout, and
// leaves the files as they are.
TEST(RecordFiles, PairWhoseChainsAreNotTheirRecordsIsRefused)
{
    TempFolder dir;
    const TSpace sound = BuildSpace(Couples(60, "Paar"));
    ASSERT_GT(RecordFileBytes(sound).size(), 2 * 4096u);
    const std::vector<TPairDamage> damages =
        InnerDamages(RecordFileBytes(sound), LineFileBytes(sound), RecordFileBytes(BuildSpace(Couples(50, "Andere"))));
    ASSERT_EQ(damages.size(), 16u);
    WriteRaw(BlockFilePath(dir.Path(), "P"), RecordFileBytes(sound));
    WriteRaw(FieldFilePath(dir.Path(), "P"), LineFileBytes(sound));
    ASSERT_TRUE(LoadsWithEveryCheck(dir.Path(), "P"));
    for (const bool sliced : {false, true}) {
        SetSlicesForced(sliced);
        for (const TPairDamage& d : damages) {
            SCOPED_TRACE(d.What + (sliced ? ", sliced" : ""));
            WriteRaw(BlockFilePath(dir.Path(), "P"), d.Blocks);
            WriteRaw(FieldFilePath(dir.Path(), "P"), d.Fields);
            EXPECT_FALSE(LoadsWithEveryCheck(dir.Path(), "P"));
            TBlockIndex blocks;
            TFieldIndex fields;
            EXPECT_EQ(LoadPairFromFiles(BlockFilePath(dir.Path(), "P"), FieldFilePath(dir.Path(), "P"), blocks,
                                        fields),
                      -1);
            EXPECT_EQ(ReadRaw(BlockFilePath(dir.Path(), "P")), d.Blocks);
            EXPECT_EQ(ReadRaw(FieldFilePath(dir.Path(), "P")), d.Fields);
        }
    }
    SetSlicesForced(false);

    // A page of zeros over the middle of one person's lines: his chain ends
    // at the line the page cuts, and his later events are left outside it.
    std::string longChain = "0 HEAD\n1 SOUR Tavlo\n0 @I1@ INDI\n1 NAME Lang /Leben/\n";
    for (int k = 0; k < 60; ++k)
        longChain += "1 RESI\n2 DATE " + std::to_string(1800 + k) + "\n";
    const TSpace many = BuildSpace(longChain);
    ASSERT_GT(many.FieldIndex.size() * sizeof(TFieldRef), 4 * 4096u);
    WriteRaw(BlockFilePath(dir.Path(), "P"), RecordFileBytes(many));
    WriteRaw(FieldFilePath(dir.Path(), "P"), pair_damage_detail::ZeroPage(LineFileBytes(many), 2));
    EXPECT_FALSE(LoadsWithEveryCheck(dir.Path(), "P"));
    {
        TBlockIndex blocks;
        TFieldIndex fields;
        EXPECT_EQ(LoadPairFromFiles(BlockFilePath(dir.Path(), "P"), FieldFilePath(dir.Path(), "P"), blocks, fields),
                  -1);
    }

    // An older pair whose chain comes round is refused before anything is
    // converted or written.
    TSpace circle = BuildSpace(Couples(2, "Alt"));
    circle.FieldIndex[circle.FieldIndex.size() - 1].NextID = circle.BlockIndex.back().FieldID;
    const TOlderPairBytes old = OlderLayoutBytes<T64BlockRef, T64FieldRef>(circle);
    WriteRaw(BlockFilePath(dir.Path(), "O"), old.Blocks);
    WriteRaw(FieldFilePath(dir.Path(), "O"), old.Fields);
    EXPECT_FALSE(LoadsWithEveryCheck(dir.Path(), "O"));
    EXPECT_EQ(ReadRaw(BlockFilePath(dir.Path(), "O")), old.Blocks);
    EXPECT_EQ(ReadRaw(FieldFilePath(dir.Path(), "O")), old.Fields);
    EXPECT_FALSE(FileExists(BlockFilePath(dir.Path(), "O") + ".old"));
    TBlockIndex blocks;
    TFieldIndex fields;
    EXPECT_EQ(LoadPairFromFiles(BlockFilePath(dir.Path(), "O"), FieldFilePath(dir.Path(), "O"), blocks, fields), -1);
}

// What the program itself leaves in a data space keeps loading under the
// chain walk: records without lines, a deleted person (its lines blanked
// and cut from its chain), a group blanked out of a chain, an inline object
// turned into a record of its own (its old lines left beside the chain), a
// deleted family, and the empty data space.
TEST(RecordFiles, WhatEditsLeaveStillLoadsWithItsChainsWalked)
{
    TempFolder dir;
    TSpace s = BuildSpace(Couples(3, "Paar") + "0 @I90@ INDI\n0 @I91@ INDI\n1 NAME Ohne /Weiteres/\n"
                                               "1 OBJE\n2 FILE bild.jpg\n2 TITL Bild\n1 NOTE danach\n");
    const TSpace empty = BuildSpace("");
    const auto line = [&](int32_t record, const char* tag) {
        for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, record))
            if (s.FieldIndex[static_cast<std::size_t>(i)].FieldName == tag)
                return i;
        return -1;
    };
    const auto persons = static_cast<int32_t>(s.BlockIndex.size()) - 1;
    ASSERT_EQ(DeletePerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1), 1);
    ASSERT_GE(BlankFieldGroup(s.FieldIndex, line(3, "BIRT")), 0);
    ASSERT_FALSE(ConvertInlineObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, line(persons, "OBJE")).empty());
    ASSERT_EQ(DeleteFamily(s.FirstFamBlock + 1, s.BlockIndex, s.FieldIndex, s.BlockIDX), 1);
    for (const TSpace* space : {static_cast<const TSpace*>(&s), &empty}) {
        int32_t saved = 0;
        ASSERT_EQ(SaveIndexFiles(FieldFilePath(dir.Path(), "E"), BlockFilePath(dir.Path(), "E"), space->BlockIndex,
                                 space->FieldIndex, saved),
                  0);
        EXPECT_TRUE(LoadsWithEveryCheck(dir.Path(), "E"));
        TBlockIndex blocks;
        TFieldIndex fields;
        EXPECT_EQ(LoadPairFromFiles(BlockFilePath(dir.Path(), "E"), FieldFilePath(dir.Path(), "E"), blocks, fields),
                  0);
    }
}

// Damage that keeps every owner right but loses or changes lines. The
// checks of levels and of every line reached see a skipped sub-line and a
// level that cannot follow; what they cannot see (a chain cut short by
// zeros, a level one too deep, a flipped byte) the check value of the save
// sees: a pair with its mark refuses every damage, and every page of zeros.
TEST(RecordFiles, LinesLostOrChangedBehindSoundOwnersAreRefused)
{
    TempFolder dir;
    const TSpace sound = BuildSpace(LongLivedCouples(30));
    const std::string blocks = RecordFileBytes(sound), fields = LineFileBytes(sound);
    std::vector<int32_t> lines;
    for (int32_t i : RecordLines(sound.BlockIndex, sound.FieldIndex, 1))
        lines.push_back(i);
    ASSERT_GT(lines.size() * sizeof(TFieldRef), 4096u);
    ASSERT_EQ(lines.back() - lines.front() + 1, static_cast<int32_t>(lines.size()));
    const std::vector<TLineDamage> damages = LostLineDamages(blocks, fields);
    ASSERT_EQ(damages.size(), 8u);
    const std::string block = BlockFilePath(dir.Path(), "L"), field = FieldFilePath(dir.Path(), "L");
    auto loadsPair = [&] {
        TBlockIndex b;
        TFieldIndex f;
        return LoadPairFromFiles(block, field, b, f) == 0;
    };

    // Without a check value (a pair of an earlier build): the structure.
    for (const bool sliced : {false, true}) {
        SetSlicesForced(sliced);
        for (const TLineDamage& d : damages) {
            SCOPED_TRACE(d.What + (sliced ? ", sliced" : ""));
            ASSERT_NE(d.Fields, fields);
            WriteRaw(block, d.Blocks);
            WriteRaw(field, d.Fields);
            if (d.StructureSees) {
                EXPECT_FALSE(LoadsWithEveryCheck(dir.Path(), "L"));
                EXPECT_FALSE(loadsPair());
            }
        }
    }
    SetSlicesForced(false);

    // Saved: the mark holds the check value, and every damage is refused,
    // the files left as they are.
    int32_t saved = 0;
    ASSERT_EQ(SaveIndexFiles(field, block, sound.BlockIndex, sound.FieldIndex, saved), 0);
    const std::string mark = ReadRaw(PairMarkPath(field));
    ASSERT_TRUE(ReadPairMark(PairMarkPath(field)).Check.has_value());
    EXPECT_TRUE(loadsPair());
    for (const TLineDamage& d : damages) {
        SCOPED_TRACE(d.What);
        WriteRaw(block, d.Blocks);
        WriteRaw(field, d.Fields);
        EXPECT_FALSE(loadsPair());
        EXPECT_EQ(ReadRaw(field), d.Fields);
        EXPECT_EQ(ReadRaw(PairMarkPath(field)), mark);
    }
    for (std::size_t page = 0; page * 4096 < fields.size(); ++page) {
        SCOPED_TRACE("a page of zeros at line-file page " + std::to_string(page));
        WriteRaw(block, blocks);
        WriteRaw(field, pair_damage_detail::ZeroPage(fields, page));
        EXPECT_FALSE(loadsPair());
    }
    WriteRaw(field, fields);
    EXPECT_TRUE(loadsPair());
}

// A converted inline picture leaves its old sub-lines right behind the OBJE
// line, outside the chain; a sub-line skipped anywhere else, also right
// behind an OBJE line that holds no pointer, is a lost line.
TEST(RecordFiles, OnlyAConvertedPicturesOldLinesStandOutsideAChain)
{
    TempFolder dir;
    TSpace s = BuildSpace("0 HEAD\n1 SOUR Tavlo\n0 @I1@ INDI\n1 NAME Bild /Haber/\n"
                          "1 OBJE\n2 FILE bild.jpg\n2 TITL Bild\n"
                          "1 OBJE\n2 FILE zwei.jpg\n2 TITL Zwei\n1 NOTE danach\n");
    const auto objects = [&] {
        std::vector<int32_t> found;
        for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, 1))
            if (s.FieldIndex[static_cast<std::size_t>(i)].FieldName == "OBJE")
                found.push_back(i);
        return found;
    };
    ASSERT_EQ(objects().size(), 2u);
    const int32_t second = objects()[1];
    ASSERT_FALSE(ConvertInlineObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, objects()[0]).empty());
    const auto loads = [&](const TSpace& space) {
        int32_t saved = 0;
        EXPECT_EQ(SaveIndexFiles(FieldFilePath(dir.Path(), "B"), BlockFilePath(dir.Path(), "B"), space.BlockIndex,
                                 space.FieldIndex, saved),
                  0);
        RemoveFile(PairMarkPath(FieldFilePath(dir.Path(), "B")));
        return LoadsWithEveryCheck(dir.Path(), "B");
    };
    EXPECT_TRUE(loads(s));
    TSpace skipped = s;
    TFieldRef& obje = skipped.FieldIndex[static_cast<std::size_t>(second)];
    obje.NextID = skipped.FieldIndex[static_cast<std::size_t>(obje.NextID)].NextID;
    EXPECT_FALSE(loads(skipped));
}
