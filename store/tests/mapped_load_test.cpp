// A loaded data space lives in a private mapping of its files, or, where the
// mapping is refused, in memory the files were read into. Both ways must give
// the same records, keep them when the files change on disk, and take
// changes and appended records into the next save.
#include "core/file_io.h"
#include "core/record_memory.h"
#include "core/tests/temp_folder.h"
#include "store/person_family_records.h"
#include "store/record_append.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

std::string Bytes(const void* p, std::size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

template <typename Array>
std::string ArrayBytes(const Array& a)
{
    return Bytes(a.data(), a.size() * sizeof(typename Array::value_type));
}

// A family of persons large enough to cover many pages of both files.
std::string FamilyText(int persons, const std::string& surname)
{
    std::string text = "0 HEAD\n1 SOUR Tavlo\n1 CHAR UTF-8\n";
    for (int i = 1; i <= persons; ++i) {
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Anna" + std::to_string(i) + " /" + surname + "/\n";
        text += "1 SEX F\n1 BIRT\n2 DATE " + std::to_string(1 + i % 28) + " MAR 18" + std::to_string(10 + i % 90) +
                "\n2 PLAC München\n";
    }
    return text;
}

struct TLoaded {
    TBlockIndex Blocks;
    TFieldIndex Fields;
    TBlockIDX Idx;
    int32_t FirstPers = 0, FirstFam = 0, LastPers = 0, Lines = 0;
};

class MappedLoad : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { TRecordMemory::SetMappingRefused(!GetParam()); }
    void TearDown() override { TRecordMemory::SetMappingRefused(false); }

    bool Mapped() const { return GetParam(); }

    std::string BlockFile() const { return BlockFilePath(dir_.Path(), "Test"); }
    std::string FieldFile() const { return FieldFilePath(dir_.Path(), "Test"); }

    void Save(const TBlockIndex& blocks, const TFieldIndex& fields)
    {
        int32_t saved = -1;
        ASSERT_EQ(SaveIndexFiles(FieldFile(), BlockFile(), blocks, fields, saved), 0);
        EXPECT_EQ(saved, static_cast<int32_t>(fields.size()));
    }

    void Load(TLoaded& l)
    {
        ASSERT_EQ(LoadBlockIndex(l.Blocks, l.FirstPers, l.FirstFam, l.LastPers, l.Idx, dir_.Path(), "Test"), 0);
        ASSERT_EQ(LoadFieldIndex(l.Fields, dir_.Path(), "Test", l.Lines), 0);
        // The way the records came in is the one the test asks for.
        EXPECT_EQ(l.Fields.MappedRecords(), Mapped() ? l.Fields.size() : 0U);
        EXPECT_EQ(l.Blocks.MappedRecords(), Mapped() ? l.Blocks.size() : 0U);
    }

    TempFolder dir_;
};

INSTANTIATE_TEST_SUITE_P(MappedAndRead, MappedLoad, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Mapped" : "Read"; });

TEST_P(MappedLoad, FilesReplacedOnDiskKeepTheLoadedRecords)
{
    const TSpace original = BuildSpace(FamilyText(400, "Meier"));
    Save(original.BlockIndex, original.FieldIndex);
    TLoaded l;
    Load(l);
    const std::string blocks = ArrayBytes(original.BlockIndex), fields = ArrayBytes(original.FieldIndex);
    ASSERT_EQ(ArrayBytes(l.Blocks), blocks);
    ASSERT_EQ(ArrayBytes(l.Fields), fields);
    EXPECT_EQ(l.Lines, static_cast<int32_t>(original.FieldIndex.size()));
    EXPECT_EQ(l.FirstPers, 1);
    EXPECT_EQ(l.LastPers, 400);

    // Another data space saved under the same names, shorter than the loaded
    // one; then files renamed over them; then no files at all.
    const TSpace other = BuildSpace(FamilyText(150, "Schulz"));
    Save(other.BlockIndex, other.FieldIndex);
    EXPECT_EQ(ArrayBytes(l.Blocks), blocks);
    EXPECT_EQ(ArrayBytes(l.Fields), fields);
    ASSERT_TRUE(WriteFileAtomically(FieldFile(), std::string(224 * 3, 'z')));
    ASSERT_TRUE(WriteFileAtomically(BlockFile(), std::string(84 * 3, 'z')));
    EXPECT_EQ(ArrayBytes(l.Blocks), blocks);
    EXPECT_EQ(ArrayBytes(l.Fields), fields);
    ASSERT_TRUE(RemoveFile(FieldFile()));
    ASSERT_TRUE(RemoveFile(BlockFile()));
    EXPECT_EQ(ArrayBytes(l.Fields), fields);
    EXPECT_EQ(RecordText(TSpace{l.Blocks, l.Fields, l.Idx}, 400),
              (std::vector<std::string>{"1 NAME Anna400 /Meier/", "1 SEX F", "1 BIRT", "2 DATE 9 MAR 1850",
                                        "2 PLAC München"}));

    // The loaded records still save whole.
    Save(l.Blocks, l.Fields);
    TLoaded again;
    Load(again);
    EXPECT_EQ(ArrayBytes(again.Blocks), blocks);
    EXPECT_EQ(ArrayBytes(again.Fields), fields);
}

TEST_P(MappedLoad, ChangedRecordsAndAppendedPersonsReachTheNextLoad)
{
    const TSpace original = BuildSpace(FamilyText(300, "Meier"));
    Save(original.BlockIndex, original.FieldIndex);
    TLoaded l;
    Load(l);
    // A second load of the same files, left alone: a change to one array
    // must not show in the other, nor in the file until it is saved.
    TLoaded untouched;
    Load(untouched);

    // Changed: a line in the middle of the line file, the last record.
    const std::size_t middle = l.Fields.size() / 2;
    l.Fields[middle].DataStr.assign("Geändert");
    l.Blocks.back().Adress.assign("@I9999@");
    // Appended: persons through the store, then enough empty lines (as
    // deletions append them) to outgrow the room reserved behind the loaded
    // records, then more persons.
    const std::size_t loadedLines = l.Fields.size();
    const std::size_t room = l.Fields.capacity();
    std::vector<int32_t> added;
    for (int i = 0; i < 3000; ++i) {
        if (i == 1500)
            while (l.Fields.size() <= room)
                AppendEmptyLine(l.Fields);
        added.push_back(CreatePerson(l.Blocks, l.Fields, l.Idx, "Neu" + std::to_string(i), "Berg", "M"));
    }
    ASSERT_GT(l.Fields.size(), room);
    ASSERT_GT(l.Fields.size() - loadedLines, (std::size_t{64} << 20) / sizeof(TFieldRef));
    EXPECT_EQ(added.front(), static_cast<int32_t>(original.BlockIndex.size()));
    EXPECT_EQ(l.Fields[middle].DataStr.view(), "Geändert");
    // Everything before the change is as loaded.
    EXPECT_EQ(Bytes(l.Fields.data(), middle * sizeof(TFieldRef)),
              Bytes(original.FieldIndex.data(), middle * sizeof(TFieldRef)));

    EXPECT_EQ(ArrayBytes(untouched.Fields), ArrayBytes(original.FieldIndex));
    EXPECT_EQ(ArrayBytes(untouched.Blocks), ArrayBytes(original.BlockIndex));
    std::string onDisk;
    ASSERT_TRUE(ReadWholeFile(FieldFile(), onDisk));
    EXPECT_EQ(onDisk, ArrayBytes(original.FieldIndex));

    Save(l.Blocks, l.Fields);
    TLoaded next;
    Load(next);
    EXPECT_EQ(ArrayBytes(next.Blocks), ArrayBytes(l.Blocks));
    EXPECT_EQ(ArrayBytes(next.Fields), ArrayBytes(l.Fields));
    EXPECT_EQ(next.Fields[middle].DataStr.view(), "Geändert");
    EXPECT_EQ(next.LastPers, added.back());
    EXPECT_EQ(FindBlockByXref(next.Idx, "@I9999@"), 300);
    TSpace nextSpace{next.Blocks, next.Fields, next.Idx};
    EXPECT_EQ(RecordText(nextSpace, added.back())[0], "1 NAME Neu2999 /Berg/");
    // The old copy still reads as it was.
    EXPECT_EQ(ArrayBytes(untouched.Fields), ArrayBytes(original.FieldIndex));
}

TEST(MappedLoadBothWays, MappedAndReadLoadsGiveTheSameRecords)
{
    TempFolder dir;
    const TSpace s = BuildSpace(FamilyText(200, "Weiß"));
    int32_t saved = 0;
    ASSERT_EQ(SaveIndexFiles(FieldFilePath(dir.Path(), "Test"), BlockFilePath(dir.Path(), "Test"), s.BlockIndex,
                             s.FieldIndex, saved),
              0);
    TLoaded ways[2];
    for (int refused = 0; refused < 2; ++refused) {
        TRecordMemory::SetMappingRefused(refused == 1);
        TLoaded& l = ways[refused];
        EXPECT_EQ(LoadBlockIndex(l.Blocks, l.FirstPers, l.FirstFam, l.LastPers, l.Idx, dir.Path(), "Test"), 0);
        EXPECT_EQ(LoadFieldIndex(l.Fields, dir.Path(), "Test", l.Lines), 0);
    }
    TRecordMemory::SetMappingRefused(false);
    EXPECT_GT(ways[0].Fields.MappedRecords(), 0U);
    EXPECT_EQ(ways[1].Fields.MappedRecords(), 0U);
    EXPECT_EQ(ArrayBytes(ways[0].Blocks), ArrayBytes(ways[1].Blocks));
    EXPECT_EQ(ArrayBytes(ways[0].Fields), ArrayBytes(ways[1].Fields));
    EXPECT_EQ(ways[0].Lines, ways[1].Lines);
    EXPECT_EQ(ways[0].LastPers, ways[1].LastPers);
    ASSERT_EQ(ways[0].Idx.size(), ways[1].Idx.size());
    for (std::size_t i = 0; i < ways[0].Idx.size(); ++i)
        EXPECT_EQ(ways[0].Idx[i].BlockNo, ways[1].Idx[i].BlockNo);
}

TEST(RecordArray, BehavesAsTheVectorItReplaces)
{
    TempFolder dir;
    const TSpace s = BuildSpace(FamilyText(50, "Meier"));
    int32_t saved = 0;
    ASSERT_EQ(SaveIndexFiles(FieldFilePath(dir.Path(), "Test"), BlockFilePath(dir.Path(), "Test"), s.BlockIndex,
                             s.FieldIndex, saved),
              0);
    TFieldIndex fields;
    int32_t lines = 0;
    ASSERT_EQ(LoadFieldIndex(fields, dir.Path(), "Test", lines), 0);
    ASSERT_GT(fields.MappedRecords(), 0U);

    // A copy is a copy: changing it leaves the loaded array alone.
    TFieldIndex copy = fields;
    EXPECT_EQ(copy.MappedRecords(), 0U);
    copy[3].DataStr.assign("Kopie");
    EXPECT_NE(fields[3].DataStr.view(), "Kopie");
    EXPECT_EQ(ArrayBytes(TFieldIndex(fields)), ArrayBytes(s.FieldIndex));

    // Records that come back after a shrink are zero-filled, as a vector's.
    const std::size_t n = fields.size();
    fields.resize(5);
    fields.resize(n);
    EXPECT_EQ(Bytes(fields.data(), 5 * sizeof(TFieldRef)), Bytes(s.FieldIndex.data(), 5 * sizeof(TFieldRef)));
    const std::string zeros((n - 5) * sizeof(TFieldRef), '\0');
    EXPECT_EQ(Bytes(fields.data() + 5, zeros.size()), zeros);
    fields.resize(n + 2, s.FieldIndex[1]);
    EXPECT_EQ(fields.back().DataStr.view(), s.FieldIndex[1].DataStr.view());
    // A value taken from the array itself survives the growth it causes.
    for (int i = 0; i < 20000; ++i)
        fields.push_back(fields[1]);
    EXPECT_EQ(fields.back().DataStr.view(), "UTF-8");

    TFieldIndex other;
    other.swap(fields);
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(other.size(), n + 2 + 20000);
    other.clear();
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(other.MappedRecords(), 0U);
    other.push_back(s.FieldIndex[0]);
    EXPECT_EQ(other.size(), 1U);
}

} // namespace
