// Giving back the pages of a mapped file that a pass has read: only pages
// that are still the file's own may go, since the next read takes them from
// the file again; a page written since the load must keep its new bytes.
#include "core/file_io.h"
#include "core/record_memory.h"
#include "core/tests/mapping_rss.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::MappingRss;

namespace {

std::size_t Page()
{
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Bytes that differ from page to page and within a page, so a page read
// from the wrong place or zero-filled shows.
std::string FileBytes(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('A' + (i / 7 + i / Page()) % 26);
    return bytes;
}

class RecordMemoryGiveBack : public ::testing::Test {
protected:
    void TearDown() override
    {
        TRecordMemory::SetMappingRefused(false);
        TRecordMemory::SetGiveBackRefused(false);
    }

    // Loads a file of pages whole pages and tail bytes more.
    void Load(std::size_t pages, std::size_t tail)
    {
        file_ = FileBytes(pages * Page() + tail);
        const std::string path = dir_.File("Lines.Dat");
        ASSERT_TRUE(WriteFileAtomically(path, file_));
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(memory_.LoadFile(fd, file_.size()));
        ::close(fd);
        expected_ = file_;
    }

    // Reads every byte of the first n, as a pass does.
    void ReadAll(std::size_t n)
    {
        volatile char sum = 0;
        for (std::size_t i = 0; i < n; i += 64)
            sum = static_cast<char>(sum + memory_.Data()[i]);
        (void)sum;
    }

    void Write(std::size_t at, const std::string& bytes)
    {
        std::memcpy(memory_.Data() + at, bytes.data(), bytes.size());
        if (at + bytes.size() > expected_.size())
            expected_.resize(at + bytes.size(), '\0');
        expected_.replace(at, bytes.size(), bytes);
        memory_.NoteWritten(at + bytes.size());
    }

    std::string Content() const { return std::string(memory_.Data(), expected_.size()); }

    TempFolder dir_;
    TRecordMemory memory_;
    std::string file_, expected_;
};

TEST_F(RecordMemoryGiveBack, WrittenPagesKeepTheirBytesAndReadPagesLeaveTheProcess)
{
    const std::size_t page = Page();
    Load(2048, 100);
    ASSERT_EQ(memory_.MappedBytes(), file_.size());
    ASSERT_TRUE(memory_.MappedPagesUnwritten(file_.size()));
    // Written: a byte in the middle of page 3, the first byte of page 10 and
    // the last byte of page 11 (both edges of a page border), page 200 whole,
    // the last page of the range, the tail behind the file's end within its
    // last page, and room past the mapping.
    Write(3 * page + 1000, "geändert");
    Write(10 * page, "X");
    Write(12 * page - 1, "Y");
    Write(200 * page, std::string(page, 'Z'));
    Write(1599 * page + 17, "Rand");
    Write(file_.size() + 10, "angehängt");
    Write(memory_.MappedBytes() + page, "dahinter");
    ReadAll(1600 * page);
    // Pages 1600 to 2047 are never touched before the give-back (but for a
    // few the kernel maps around the last read).
    EXPECT_FALSE(memory_.MappedPagesUnwritten(file_.size()));

    const std::size_t before = MappingRss(memory_.Data());
    ASSERT_GE(before, 1600 * page);
    // From within page 0 to the end of page 1599: page 0 is a part page and
    // stays; of pages 1 to 1599, the five written ones stay.
    const std::size_t given = memory_.GiveBackUnwrittenPages(page / 2, 1600 * page - page / 2);
    EXPECT_EQ(given, (1599 - 5) * page);
    // The pages given back leave the process (where the file sits in huge
    // folios the kernel may unmap a whole folio around them: its other
    // pages come back on their next read); the written ones stay.
    EXPECT_LE(MappingRss(memory_.Data()), before - given);
    EXPECT_GE(MappingRss(memory_.Data()), 5 * page);
    EXPECT_EQ(Content(), expected_);
    EXPECT_EQ(std::string(memory_.Data() + memory_.MappedBytes() + page, 8), "dahinter");

    // Again over everything, the untouched pages and the part page at the
    // file's end included: the untouched ones count as given back (they
    // read the file's bytes anyway), the written ones and the last page,
    // which the file does not fill, stay.
    ReadAll(file_.size());
    const std::size_t all = memory_.GiveBackUnwrittenPages(0, memory_.Capacity());
    EXPECT_EQ(all, (2048 - 5) * page);
    // What stays: the five written pages and the part page at the end.
    EXPECT_EQ(MappingRss(memory_.Data()), 6 * page);
    EXPECT_EQ(Content(), expected_);
    EXPECT_EQ(std::string(memory_.Data() + memory_.MappedBytes() + page, 8), "dahinter");
    // A page given back and read again is the file's own once more.
    Write(1300 * page, "neu");
    EXPECT_EQ(Content(), expected_);
}

TEST_F(RecordMemoryGiveBack, RangesThatHoldNoWholeFilePageGiveNothing)
{
    const std::size_t page = Page();
    Load(16, 0);
    ReadAll(file_.size());
    struct TCase {
        std::size_t offset, bytes;
    } const cases[] = {
        {0, 0},                           // nothing
        {100, page - 200},                // within one page
        {page / 2, page},                 // across a border, no whole page
        {16 * page, page},                // right behind the file
        {16 * page + 5, 100 * page},      // past the mapping
        {std::size_t{1} << 40, page},     // far outside
    };
    for (const TCase& c : cases)
        EXPECT_EQ(memory_.GiveBackUnwrittenPages(c.offset, c.bytes), 0U) << c.offset << " " << c.bytes;
    // A range that runs past the mapping gives back the file's pages only.
    EXPECT_EQ(memory_.GiveBackUnwrittenPages(15 * page, 50 * page), page);
    EXPECT_EQ(Content(), expected_);
}

TEST_F(RecordMemoryGiveBack, ReadMemoryAndTheRefusingSeamGiveNothing)
{
    const std::size_t page = Page();
    TRecordMemory::SetMappingRefused(true);
    Load(64, 0);
    ASSERT_EQ(memory_.MappedBytes(), 0U);
    EXPECT_EQ(memory_.GiveBackUnwrittenPages(0, 64 * page), 0U);
    EXPECT_EQ(Content(), expected_);

    TRecordMemory::SetMappingRefused(false);
    Load(64, 0);
    ReadAll(file_.size());
    TRecordMemory::SetGiveBackRefused(true);
    EXPECT_EQ(memory_.GiveBackUnwrittenPages(0, 64 * page), 0U);
    TRecordMemory::SetGiveBackRefused(false);
    EXPECT_EQ(memory_.GiveBackUnwrittenPages(0, 64 * page), 64 * page);
    EXPECT_EQ(Content(), expected_);

    TRecordMemory empty;
    EXPECT_EQ(empty.GiveBackUnwrittenPages(0, page), 0U);
}

// A vector sized at once for tens of thousands of records keeps what it
// held, and the whole huge pages of its new room are advised to the kernel
// (where the kernel has huge pages at all).
TEST(ReserveInHugePages, KeepsTheElementsAndAdvisesTheNewRoom)
{
    struct TRecord {
        char Bytes[712];
    };
    std::vector<TRecord> records(100);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::memset(records[i].Bytes, static_cast<int>(i), sizeof records[i].Bytes);
    ReserveInHugePages(records, 100000);
    ASSERT_GE(records.capacity(), 100000u);
    ASSERT_EQ(records.size(), 100u);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].Bytes[711], static_cast<char>(i)) << i;
    // Room already there is left alone.
    const TRecord* data = records.data();
    ReserveInHugePages(records, 50000);
    EXPECT_EQ(records.data(), data);

    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(setting, modes);
    if (modes.empty() || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "no huge pages on this system";
    const void* middle = records.data() + records.capacity() / 2;
    EXPECT_NE(tavlo::testing::MappingFlags(middle).find(" hg"), std::string::npos)
        << tavlo::testing::MappingFlags(middle);
}

} // namespace
