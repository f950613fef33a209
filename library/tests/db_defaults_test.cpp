/*
 * Tests how TDBDefaults loads a data space by name. WriteSpace saves a BuildSpace result into the
 * field and block files of the folder, and Read returns a file's whole content. Loading the same
 * name again keeps the changes held in memory, while loading another name replaces them. A failed
 * load leaves the object empty, so that SaveSpace refuses and cannot overwrite the files.
 */
#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "library/db_defaults.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

void WriteSpace(const std::string& root, const std::string& name, const TSpace& s)
{
    // SaveIndexFiles reports a count through this variable, which is not checked here.
    int32_t saved = 0;
    ASSERT_EQ(SaveIndexFiles(FieldFilePath(root, name), BlockFilePath(root, name), s.BlockIndex, s.FieldIndex, saved),
              0);
}

std::string Read(const std::string& path)
{
    std::string data;
    // The read result is ignored, so a missing file reads as an empty string.
    ReadWholeFile(path, data);
    return data;
}

} // namespace

TEST(DBDefaults, LoadsOnDemandOnceAndAgainForAnotherName)
{
    TempFolder dir;
    WriteSpace(dir.Path(), "Test", BuildSpace("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 @F1@ FAM\n"));
    WriteSpace(dir.Path(), "Other", BuildSpace("0 HEAD\n"));
    TDBDefaults db;
    db.RootPath = dir.Path();
    ASSERT_TRUE(db.LoadSpaceIfNeeded("Test"));
    // Blocks count from 0 with HEAD first, so the INDI block is 1 and the FAM block is 2. The NAME
    // line is the only line below level 0, which gives one saved field.
    EXPECT_EQ(db.FirstPersBlock, 1);
    EXPECT_EQ(db.FirstFamBlock, 2);
    EXPECT_EQ(db.SavedFieldCount, 1);

    // A change in memory is seen by the next call with the same name ...
    db.FieldIndex.push_back(EmptyFieldRef());
    ASSERT_TRUE(db.LoadSpaceIfNeeded("Test"));
    EXPECT_EQ(db.FieldIndex.size(), 2u);
    // ... and dropped when another data space is loaded.
    ASSERT_TRUE(db.LoadSpaceIfNeeded("Other"));
    // Switching to "Other" and back reloads "Test" from its files, which drops the extra entry.
    ASSERT_TRUE(db.LoadSpaceIfNeeded("Test"));
    EXPECT_EQ(db.FieldIndex.size(), 1u);
}

TEST(DBDefaults, FailedLoadIsNeverSavedOverTheFiles)
{
    TempFolder dir;
    TDBDefaults db;
    db.RootPath = dir.Path();
    // Missing files.
    EXPECT_FALSE(db.LoadSpaceIfNeeded("Nope"));
    EXPECT_EQ(db.SaveSpace(), -1);
    EXPECT_FALSE(FileExists(BlockFilePath(dir.Path(), "Nope")));

    // A damaged current block file fails in every layout.
    TSpace s = BuildSpace("0 HEAD\n1 SOUR x\n0 @I1@ INDI\n1 NAME A /B/\n");
    WriteSpace(dir.Path(), "Bad", s);
    std::string blocks = Read(BlockFilePath(dir.Path(), "Bad"));
    // Overwrites the first byte of the second record, since the block file holds 84-byte records.
    blocks[84] = static_cast<char>(99);
    ASSERT_TRUE(WriteFileAtomically(BlockFilePath(dir.Path(), "Bad"), blocks));
    const std::string fields = Read(FieldFilePath(dir.Path(), "Bad"));

    // The failed load clears the name and both indexes, so nothing from "Bad" stays in memory.
    EXPECT_FALSE(db.LoadSpaceIfNeeded("Bad"));
    EXPECT_TRUE(db.SpaceName.empty());
    EXPECT_TRUE(db.BlockIndex.empty());
    EXPECT_TRUE(db.FieldIndex.empty());
    EXPECT_EQ(db.SaveSpace(), -1);
    // Byte-for-byte comparison proves that the refused SaveSpace wrote neither file.
    EXPECT_EQ(Read(BlockFilePath(dir.Path(), "Bad")), blocks);
    EXPECT_EQ(Read(FieldFilePath(dir.Path(), "Bad")), fields);
}
