// Large files written block by block on a thread of their own, and temporary
// files written with their write-back started early: the bytes on disk are
// exactly the bytes given, in order, whatever the sizes of the pieces.
#include "core/file_io.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <random>
#include <stdexcept>
#include <string>

using namespace tavlo;

namespace {

// Bytes that show any piece written twice, left out or out of order.
std::string Pattern(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

std::string Read(const std::string& path)
{
    std::string data;
    EXPECT_TRUE(ReadWholeFile(path, data)) << path;
    return data;
}

} // namespace

TEST(BlockFileWriter, WritesEveryPieceInOrderAcrossBlocks)
{
    TempFolder dir;
    const std::size_t block = TBlockFileWriter::kBlockSize;
    // Records of 224 bytes never end on a block boundary; a piece larger
    // than two blocks; an empty file; less than one block.
    const struct {
        const char* Name;
        std::size_t Size;
        std::size_t Piece;
    } cases[] = {{"lines", 2 * block + 224 * 1000 + 17, 224},
                 {"large pieces", 3 * block + 5, 2 * block + 3},
                 {"empty", 0, 1},
                 {"small", 4097, 100}};
    for (const auto& c : cases) {
        const std::string bytes = Pattern(c.Size, static_cast<unsigned>(c.Size));
        const std::string path = dir.File(c.Name);
        TBlockFileWriter writer;
        ASSERT_TRUE(writer.Open(path)) << c.Name;
        for (std::size_t at = 0; at < bytes.size(); at += c.Piece)
            ASSERT_TRUE(writer.Write(bytes.data() + at, std::min(c.Piece, bytes.size() - at))) << c.Name;
        EXPECT_TRUE(writer.Finish()) << c.Name;
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(Read(path), bytes) << c.Name;
    }
}

TEST(BlockFileWriter, AWriterLeftHalfwayLeavesNothingToTheNext)
{
    // The blocks of a writer serve the next one; bytes that a writer given
    // up never wrote must not turn up in the next file.
    TempFolder dir;
    {
        TBlockFileWriter left;
        ASSERT_TRUE(left.Open(dir.File("left")));
        const std::string half = Pattern(TBlockFileWriter::kBlockSize + 1000, 7);
        ASSERT_TRUE(left.Write(half.data(), half.size()));
        left.Abandon();
    }
    const std::string bytes = Pattern(300, 8);
    TBlockFileWriter next;
    ASSERT_TRUE(next.Open(dir.File("next")));
    ASSERT_TRUE(next.Write(bytes.data(), bytes.size()));
    EXPECT_TRUE(next.Finish());
    EXPECT_EQ(Read(dir.File("next")), bytes);
}

TEST(BlockFileWriter, OpeningCountsAsAWriteAndTruncates)
{
    TempFolder dir;
    const std::string path = dir.File("_import__FieldRef.Dat");
    ASSERT_TRUE(WriteFileAtomically(path, std::string(10000, 'a')));
    std::vector<std::string> seen;
    SetFileOperationHook([&](EFileOperation operation, const std::string& file) {
        if (operation == EFileOperation::Write)
            seen.push_back(file);
        return file != dir.File("refused");
    });
    TBlockFileWriter refused;
    EXPECT_FALSE(refused.Open(dir.File("refused")));
    EXPECT_FALSE(refused.Write("x", 1));
    EXPECT_FALSE(FileExists(dir.File("refused")));
    TBlockFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    SetFileOperationHook(nullptr);
    ASSERT_TRUE(writer.Write("neu", 3));
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(Read(path), "neu");
    EXPECT_EQ(seen, (std::vector<std::string>{dir.File("refused"), path}));
}

TEST(BlockFileWriter, TemporaryFilesOfManyBlocksKeepTheirBytes)
{
    TempFolder dir;
    const std::string whole = Pattern(2 * TBlockFileWriter::kBlockSize + 4095, 7);
    ASSERT_TRUE(WriteFileAtomically(dir.File("whole"), whole));
    EXPECT_EQ(Read(dir.File("whole")), whole);
    // The same bytes produced in uneven pieces.
    ASSERT_TRUE(WriteTempFile(dir.File("pieces.tmp~"), [&](const std::function<bool(const void*, std::size_t)>& write) {
        for (std::size_t at = 0; at < whole.size(); at += 300001)
            if (!write(whole.data() + at, std::min<std::size_t>(300001, whole.size() - at)))
                return false;
        return true;
    }));
    EXPECT_EQ(Read(dir.File("pieces.tmp~")), whole);
}

// A file written piece by piece at offsets in any order (a picture whose
// rows are written bottom-up part by part) holds the bytes where they were
// put; a refused or failing write removes the temporary file and leaves the
// old file as it was.
TEST(BlockFileWriter, PiecesAtOffsetsInAnyOrderMakeTheFileOrNothing)
{
    TempFolder dir;
    const std::string whole = Pattern(3 * 65536 + 17, 3);
    const std::string temp = TempPathFor(dir.File("bild.bmp"));
    ASSERT_TRUE(WriteTempFileAt(temp, [&](const TPlacedWrites& writes) {
        // Backwards in pieces of uneven size, each sent on its way.
        std::size_t end = whole.size();
        while (end > 0) {
            const std::size_t at = end > 40000 ? end - 40000 : 0;
            if (!writes.Write(at, whole.data() + at, end - at))
                return false;
            writes.Finished(at, end - at);
            end = at;
        }
        return true;
    }));
    ASSERT_TRUE(CommitTempFile(temp, dir.File("bild.bmp")));
    EXPECT_EQ(Read(dir.File("bild.bmp")), whole);

    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_FALSE(WriteTempFileAt(temp, [&](const TPlacedWrites& writes) { return writes.Write(0, "neu", 3); }));
    SetWriteFaultHook(nullptr);
    EXPECT_FALSE(WriteTempFileAt(temp, [&](const TPlacedWrites& writes) { return writes.Write(0, "neu", 3) && false; }));
    EXPECT_FALSE(FileExists(temp));
    EXPECT_EQ(Read(dir.File("bild.bmp")), whole);
}

// A producer that raises an error halfway (no memory for its next piece):
// the error reaches the caller, the temporary file is gone and the file it
// was to replace keeps its bytes.
TEST(BlockFileWriter, AnErrorOfTheProducerLeavesNoTemporaryFile)
{
    TempFolder dir;
    const std::string target = dir.File("bild.pdf");
    const std::string temp = TempPathFor(target);
    ASSERT_TRUE(WriteTempFile(temp, "alt") && CommitTempFile(temp, target));
    EXPECT_THROW(WriteTempFileAt(temp,
                                 [](const TPlacedWrites& writes) -> bool {
                                     writes.Write(0, "halb", 4);
                                     throw std::bad_alloc();
                                 }),
                 std::bad_alloc);
    EXPECT_FALSE(FileExists(temp));
    EXPECT_THROW(WriteTempFile(temp,
                               [](const std::function<bool(const void*, std::size_t)>& write) -> bool {
                                   write("halb", 4);
                                   throw std::runtime_error("Teil");
                               }),
                 std::runtime_error);
    EXPECT_FALSE(FileExists(temp));
    EXPECT_EQ(Read(target), "alt");
}
