/*
 * Tests the pack coder. PackEncodeData must write exactly what ClassicPack builds with the test's
 * classic_lzhuf coder, and both PackDecodeData and classic_lzhuf must restore the input. Damaged,
 * cut or bit-flipped inputs must either be refused with an empty output or decode to the stated
 * size. Helper functions build repeatable inputs: random bytes, text made of repeated words, and a
 * record file laid out from a GEDCOM corpus file. PackFileTest then runs PackFile on real files in
 * a temporary folder and checks that a failure leaves no output or temporary file behind.
 */
#include "core/compressed_file.h"

#include "core/file_io.h"
#include "core/tests/classic_lzhuf.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

// Builds the four-byte little-endian size field that follows the 25-byte header text. For example,
// 300 = 0x12C gives the bytes 2C 01 00 00. The corpus test reads bytes 25 to 28 back in the same
// order.
std::string SizeField(std::uint32_t size)
{
    std::string s;
    for (int shift = 0; shift < 32; shift += 8)
        s.push_back(static_cast<char>((size >> shift) & 0xFF));
    return s;
}

// The file the published coder would write: header, size, its bit stream.
std::string ClassicPack(const std::string& data)
{
    // The header, size field and bit stream are simply joined, so a difference in any of the three
    // parts makes the strings unequal.
    return std::string(kPackHeaderText) + SizeField(static_cast<std::uint32_t>(data.size())) +
           classic_lzhuf::Lzhuf::Encode(data);
}

std::string RandomBytes(std::size_t size, unsigned seed, int alphabet = 256)
{
    // A fixed seed gives the same bytes on every run. The alphabet bounds the values to
    // 0..alphabet-1; with an alphabet of 3 the data holds only three symbols.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(0, alphabet - 1);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(dist(rng));
    return s;
}

std::string TextLike(std::size_t size, unsigned seed)
{
    // The words include multi-byte UTF-8 text and GEDCOM-like tags, so the output repeats words
    // the way such files do. Each word is followed by a blank.
    static const char* const words[] = {"Müller", "Johann", "geboren", "in", "München", "1 BIRT",
                                        "2 DATE", "ABT", "1850", "Straße", "\n", "0 @I", "@ INDI"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < size) {
        s += words[rng() % std::size(words)];
        s += ' ';
    }
    // The last word can run past size, so the string is cut back to exactly size bytes. The cut
    // may fall inside a word, or even inside a multi-byte character.
    s.resize(size);
    return s;
}

// Lines of a GEDCOM file laid out as 224-byte line records, as the record
// store keeps them: owner index, tag, level, value, next line, and in the
// unused room whatever bytes a longer earlier value left there.
std::string RecordFileFrom(const std::string& gedcom)
{
    std::string file;
    std::istringstream lines(gedcom);
    std::string line;
    // This buffer persists across lines. Each value overwrites only its first value.size() bytes,
    // so "ABC" written after "XYZDEF" leaves the value room holding "ABCDEF" with a length byte of
    // 3.
    std::string stale(192, '\0');
    std::int32_t index = 0;
    // Writes v as four little-endian bytes starting at offset at.
    const auto putInt = [](std::string& rec, std::size_t at, std::int32_t v) {
        for (int k = 0; k < 4; ++k)
            rec[at + k] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
    };
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream parts(line);
        int level = 0;
        std::string tag;
        // Reads the level, then the tag, as words separated by blanks. If a line does not start
        // with a number, the stream fails, so level stays 0 and both tag and value stay empty.
        parts >> level >> tag;
        std::string value;
        std::getline(parts, value);
        if (!value.empty() && value[0] == ' ')
            value.erase(0, 1);
        // Record layout by offset: 0 owner index; 4 tag length; 5 to 16 tag, at most 12 bytes; 20
        // level; 24 value length; 25 to 216 value room, 192 bytes; 220 index of the next line.
        // Bytes 17 to 19 and 217 to 219 stay zero.
        tag.resize(std::min<std::size_t>(tag.size(), 12));
        value.resize(std::min<std::size_t>(value.size(), 192));
        std::string rec(224, '\0');
        putInt(rec, 0, index / 12 + 1);
        rec[4] = static_cast<char>(tag.size());
        rec.replace(5, tag.size(), tag);
        putInt(rec, 20, level);
        rec[24] = static_cast<char>(value.size());
        stale.replace(0, value.size(), value);
        rec.replace(25, 192, stale);
        // Each record points at index + 1, so the last record points one past the end of the file.
        putInt(rec, 220, index + 1);
        file += rec;
        ++index;
    }
    return file;
}

// A missing file gives an empty string, which the caller takes as the signal to skip the test.
std::string TestDataFile(const std::string& relative)
{
    std::string data;
    if (!ReadWholeFile(std::string(TAVLO_TESTDATA_DIR) + "/gedcom/" + relative, data))
        return std::string();
    return data;
}

} // namespace

// Sizes around the look-ahead and the I/O buffers, with data of several kinds;
// each must give exactly the bytes of the published coder and come back whole
// through both decoders.
TEST(CompressedFile, MatchesPublishedCoderAndRoundTrips)
{
    struct Case {
        const char* what;
        std::string data;
    };
    // Besides the sizes, the contents cover edge cases: empty input, a single byte, all blanks,
    // all zeros, random bytes and a three-symbol alphabet.
    std::vector<Case> cases = {
        {"empty", ""},
        {"one byte", "A"},
        {"one blank", " "},
        {"59 bytes", TextLike(59, 1)},
        {"60 bytes", TextLike(60, 2)},
        {"61 bytes", TextLike(61, 3)},
        {"60 blanks", std::string(60, ' ')},
        {"zeros 10240", std::string(10240, '\0')},
        {"random 10240", RandomBytes(10240, 4)},
        {"random 10241", RandomBytes(10241, 5)},
        {"text 20480", TextLike(20480, 6)},
        {"few symbols 70000", RandomBytes(70000, 7, 3)},
        {"text 300000", TextLike(300000, 8)},
        {"random 200000", RandomBytes(200000, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string packed = PackEncodeData(c.data);
        ASSERT_EQ(packed, ClassicPack(c.data));
        std::string back;
        ASSERT_EQ(PackDecodeData(packed, back), PackStatus::Ok);
        EXPECT_EQ(back, c.data);
        // The classic decoder gets only the bit stream after the header, together with the number
        // of bytes it must produce.
        EXPECT_EQ(classic_lzhuf::Lzhuf::Decode(packed.substr(kPackHeaderSize), c.data.size()), c.data);
    }
}

TEST(CompressedFile, EmptyInputGivesHeaderAndZeroSize)
{
    const std::string packed = PackEncodeData("");
    // An empty input gives the 25-byte header text followed by a zero size field, and no stream at
    // all.
    EXPECT_EQ(packed, std::string("Tavlo Compressed DataFile") + std::string(4, '\0'));
    EXPECT_EQ(packed.size(), 29u);
    std::string back = "x";
    EXPECT_EQ(PackDecodeData(packed, back), PackStatus::Ok);
    EXPECT_TRUE(back.empty());
}

// The ring starts blank: a leading run of blanks is a match against it, and
// a stream that relies on that decodes only with the blank ring.
TEST(CompressedFile, LeadingBlanksMatchTheBlankRing)
{
    const std::string data = std::string(60, ' ') + "Ende";
    const std::string packed = PackEncodeData(data);
    // Sixty-four bytes must fit in fewer than 8 stream bytes, which is possible only if the 60
    // blanks are coded as a match and not as 60 literals.
    EXPECT_LT(packed.size(), kPackHeaderSize + 8);
    std::string back;
    ASSERT_EQ(PackDecodeData(packed, back), PackStatus::Ok);
    EXPECT_EQ(back, data);
}

TEST(CompressedFile, RealRecordFileRoundTripsLikePublishedCoder)
{
    const std::string gedcom = TestDataFile("frizbog-gedcom4j/willis.ged");
    if (gedcom.empty())
        GTEST_SKIP() << "shared GEDCOM corpus not present";
    const std::string records = RecordFileFrom(gedcom);
    // The record file must be over a megabyte, so the streams tested are long. Below, the coder
    // must shrink it to under a third of its size.
    ASSERT_GT(records.size(), 1000000u);
    const std::string packed = PackEncodeData(records);
    EXPECT_LT(packed.size(), records.size() / 3);
    EXPECT_EQ(packed, ClassicPack(records));
    std::string back;
    ASSERT_EQ(PackDecodeData(packed, back), PackStatus::Ok);
    // Comparing with == inside EXPECT_TRUE keeps gtest from printing both strings, each over a
    // megabyte, if they differ.
    EXPECT_TRUE(back == records);
}

TEST(CompressedFile, DamagedHeadersAreRefused)
{
    const std::string good = PackEncodeData(TextLike(5000, 11));
    std::string out;
    struct Case {
        const char* what;
        std::string packed;
        PackStatus expected;
    };
    std::string otherText = good;
    // Each damaged copy of the good pack changes one place. The first header byte is changed. Byte
    // 28, the highest byte of the size, is set to 0x80, so the size is negative if read as signed.
    // Or the size is replaced by 0x7FFFFFFF, far more than the stream holds.
    otherText[0] = 't';
    std::string negative = good;
    negative[28] = static_cast<char>(0x80);
    std::string tooBig = good;
    tooBig.replace(25, 4, SizeField(0x7FFFFFFF));
    // Cutting at 20 bytes ends inside the header text, and at 27 inside the size field; both give
    // Truncated. A 29-byte cut is a whole header with a nonzero size but no stream, which gives
    // BadSize.
    const Case cases[] = {
        {"nothing", "", PackStatus::BadHeader},
        {"other text", otherText, PackStatus::BadHeader},
        {"other file", "0 HEAD\r\n1 CHAR ANSEL\r\n0 TRLR\r\n", PackStatus::BadHeader},
        {"header cut", good.substr(0, 20), PackStatus::Truncated},
        {"size cut", good.substr(0, 27), PackStatus::Truncated},
        {"size without stream", good.substr(0, 29), PackStatus::BadSize},
        {"negative size", negative, PackStatus::BadSize},
        {"size beyond the stream", tooBig, PackStatus::BadSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // out is reset on each round, so every refusal must clear the output itself.
        out = "stale";
        EXPECT_EQ(PackDecodeData(c.packed, out), c.expected);
        EXPECT_TRUE(out.empty());
    }
}

// Every cut of a stream fails, and a larger stated size fails too, without
// reading past the input (the input is handed over through a view of exactly
// its bytes, so a read behind it would be caught by the sanitizers).
TEST(CompressedFile, TruncatedStreamsFail)
{
    const std::string data = TextLike(3000, 12) + RandomBytes(500, 13);
    const std::string packed = PackEncodeData(data);
    // Tries every cut from one byte past the header up to one byte short of the whole pack.
    for (std::size_t cut = kPackHeaderSize + 1; cut < packed.size(); ++cut) {
        const std::string part = packed.substr(0, cut);
        std::string out;
        EXPECT_NE(PackDecodeData(part, out), PackStatus::Ok) << cut;
        EXPECT_TRUE(out.empty());
        // Without the input's length the decoder itself finds the end.
        std::size_t pos = 0;
        // The first callback hands over at most 7 bytes per call, forcing many small reads, and
        // returns 0 once part is used up. The second callback accepts each block of output and
        // drops it.
        const PackStatus status = PackDecode(
            [&](unsigned char* buffer, std::size_t size) -> long long {
                const std::size_t n = std::min({size, part.size() - pos, std::size_t{7}});
                std::memcpy(buffer, part.data() + pos, n);
                pos += n;
                return static_cast<long long>(n);
            },
            [](const unsigned char*, std::size_t) { return true; });
        ASSERT_TRUE(status == PackStatus::Truncated || status == PackStatus::Corrupt) << cut;
        // The decoder must keep reading until the callback reports the end, not stop early.
        EXPECT_EQ(pos, part.size());
    }
    std::string larger = packed;
    // The size field claims 100 bytes more than the stream encodes, so decoding must run out of
    // stream before it is done.
    larger.replace(25, 4, SizeField(static_cast<std::uint32_t>(data.size() + 100)));
    std::string out;
    EXPECT_NE(PackDecodeData(larger, out), PackStatus::Ok);
}

// Flipped bits either still decode to exactly the stated size or fail; they
// never crash or give more or fewer bytes.
TEST(CompressedFile, CorruptedStreamsFailOrKeepTheSize)
{
    const std::string data = TextLike(4000, 14);
    const std::string packed = PackEncodeData(data);
    std::mt19937 rng(15);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bad = packed;
        // Flips fall only in the stream after the header, so the header stays valid. Seed 15 makes
        // the 400 rounds the same on every run.
        const std::size_t at = kPackHeaderSize + rng() % (packed.size() - kPackHeaderSize);
        bad[at] = static_cast<char>(bad[at] ^ (1 << (rng() % 8)));
        std::string out;
        if (PackDecodeData(bad, out) == PackStatus::Ok)
            EXPECT_EQ(out.size(), data.size());
        else
            ++failures;
    }
    // At least one flip must be caught; otherwise a decoder that ignored damage would pass the
    // size check.
    EXPECT_GT(failures, 0);
}

class PackFileTest : public ::testing::Test {
protected:
    // Resets the hook that FullDiskFails sets, so later tests write normally.
    void TearDown() override { SetWriteFaultHook(nullptr); }

    std::string Write(const std::string& name, const std::string& data)
    {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteFileAtomically(path, data));
        return path;
    }

    static std::string Read(const std::string& path)
    {
        std::string data;
        EXPECT_TRUE(ReadWholeFile(path, data));
        return data;
    }

    TempFolder dir;
};

TEST_F(PackFileTest, CompressesAndExpandsFiles)
{
    // The sizes include 0, 1, multiples of 10240 and 25000. "E" packs and the lower-case "d"
    // unpacks.
    for (const std::size_t size : {0u, 1u, 59u, 60u, 10240u, 20480u, 25000u}) {
        SCOPED_TRACE(size);
        const std::string data = TextLike(size, static_cast<unsigned>(size));
        const std::string in = Write("Space_FieldRef.Dat", data);
        const std::string packed = dir.File("Space_FieldRef.TCD");
        const std::string back = dir.File("CompressedFile_FieldRef.Dat");
        ASSERT_TRUE(PackFile(in, packed, "E"));
        EXPECT_EQ(Read(packed), ClassicPack(data));
        ASSERT_TRUE(PackFile(packed, back, "d"));
        EXPECT_EQ(Read(back), data);
        // After a successful unpack, no temporary file for the output may be left behind.
        EXPECT_FALSE(FileExists(TempPathFor(back)));
    }
}

TEST_F(PackFileTest, FailuresLeaveNoOutputFile)
{
    const std::string text = Write("text.Dat", "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n");
    const std::string packed = Write("good.TCD", PackEncodeData(TextLike(2000, 21)));
    const std::string cut = Write("cut.TCD", Read(packed).substr(0, 200));
    struct Case {
        const char* what;
        std::string input;
        std::string mode;
    };
    const Case cases[] = {
        {"unknown mode", text, "X"},
        {"empty mode", text, ""},
        {"missing input", dir.File("missing.Dat"), "E"},
        {"folder as input", dir.Path(), "E"},
        {"not a compressed file", text, "D"},
        {"truncated stream", cut, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir.File("out.Dat");
        std::string message;
        EXPECT_FALSE(PackFile(c.input, out, c.mode, &message));
        EXPECT_FALSE(message.empty());
        EXPECT_FALSE(FileExists(out));
        EXPECT_FALSE(FileExists(TempPathFor(out)));
    }
}

TEST_F(PackFileTest, FailureKeepsAnOlderOutputFile)
{
    // A valid header text, a stated size of 16 (bytes 10 00 00 00), then a single 0xFF byte. The
    // length 30 is passed so the embedded zero bytes are kept.
    const std::string bad = Write("bad.TCD", std::string("Tavlo Compressed DataFile\x10\x00\x00\x00\xff", 30));
    const std::string out = Write("CompressedFile_BlockRef.Dat", "old contents");
    std::string message;
    EXPECT_FALSE(PackFile(bad, out, "D", &message));
    // The message must name the input file that failed.
    EXPECT_NE(message.find("bad.TCD"), std::string::npos) << message;
    EXPECT_EQ(Read(out), "old contents");
}

TEST_F(PackFileTest, FullDiskFails)
{
    const std::string in = Write("Space_BlockRef.Dat", TextLike(30000, 22));
    const std::string out = dir.File("Space_BlockRef.TCD");
    // The hook returns false for every path, so every write fails.
    SetWriteFaultHook([](const std::string&) { return false; });
    std::string message;
    EXPECT_FALSE(PackFile(in, out, "E", &message));
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(FileExists(out));
}
