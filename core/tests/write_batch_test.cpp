/*
 * Tests that writes made through WriteFileAtomically while a TWriteBatch lives still end as whole
 * files under their own names, including a nested batch, writes after Finish, and writes made
 * after the batch is gone. A fault hook makes one write in a batch fail, and the old file has to
 * survive while other writes succeed. Counting the folder's entries shows that no temporary file
 * is left behind.
 */
#include "core/file_io.h"

#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace tavlo;

namespace {

std::string Read(const std::string& path)
{
    std::string data;
    // The result of ReadWholeFile is ignored; a failed read counts as empty.
    ReadWholeFile(path, data);
    return data;
}

int FilesIn(const std::string& folder)
{
    int n = 0;
    // Counts the direct entries, folders included, without recursing.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(WriteBatch, PagesOfABatchAreWholeFilesUnderTheirNamesAndNoTemporaryStays)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.File("sub"));
    {
        TWriteBatch batch;
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(WriteFileAtomically(dir.File("PGR" + std::to_string(i) + ".html"), "Seite " + std::to_string(i)));
        ASSERT_TRUE(WriteFileAtomically(dir.File("sub/Start.html"), "alt"));
        {
            TWriteBatch inner; // nested: the outer batch flushes
            ASSERT_TRUE(WriteFileAtomically(dir.File("sub/Start.html"), "neu"));
            EXPECT_TRUE(inner.Finish());
        }
        EXPECT_TRUE(batch.Finish());
        // The batch goes on after a flush.
        ASSERT_TRUE(WriteFileAtomically(dir.File("PGR20.html"), "Seite 20"));
    }
    EXPECT_EQ(Read(dir.File("PGR7.html")), "Seite 7");
    EXPECT_EQ(Read(dir.File("PGR20.html")), "Seite 20");
    EXPECT_EQ(Read(dir.File("sub/Start.html")), "neu");
    EXPECT_EQ(FilesIn(dir.Path()), 22); // 21 pages and the folder
    EXPECT_EQ(FilesIn(dir.File("sub")), 1);

    // Outside a batch the writes flush as before.
    ASSERT_TRUE(WriteFileAtomically(dir.File("PGR1.html"), "wieder"));
    EXPECT_EQ(Read(dir.File("PGR1.html")), "wieder");
}

TEST(WriteBatch, AFailedWriteInABatchKeepsTheOldFileAndLaterWritesStillWork)
{
    TempFolder dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("PGR1.html"), "alt"));
    {
        TWriteBatch batch;
        // The hook gets the temporary file's path and fails (returns false) only when it contains
        // PGR1.html.
        SetWriteFaultHook([](const std::string& temp) { return temp.find("PGR1.html") == std::string::npos; });
        EXPECT_FALSE(WriteFileAtomically(dir.File("PGR1.html"), "neu"));
        EXPECT_TRUE(WriteFileAtomically(dir.File("PGR2.html"), "zwei"));
        SetWriteFaultHook(nullptr);
    }
    EXPECT_EQ(Read(dir.File("PGR1.html")), "alt");
    EXPECT_EQ(Read(dir.File("PGR2.html")), "zwei");
    // Two files: the failed write left no temporary file behind.
    EXPECT_EQ(FilesIn(dir.Path()), 2);
}
