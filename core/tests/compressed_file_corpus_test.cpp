// Replays the saved inputs of the decoder's fuzzer (core/fuzz/).
#include "core/compressed_file.h"

#include "core/tests/fuzz_corpus.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace tavlo;

// For each corpus file, a refused input must leave the output empty, and an accepted one must
// decode to exactly the size stored in its header.
TEST(CompressedFileFuzzCorpus, DecoderRefusesOrKeepsTheStatedSize)
{
    const auto corpus = FuzzCorpus(std::string(TAVLO_SOURCE_DIR) + "/core/fuzz/compressed_file_corpus");
    ASSERT_FALSE(corpus.empty());
    int decoded = 0;
    for (const auto& [name, packed] : corpus) {
        SCOPED_TRACE(name);
        // Starting from "stale" shows that the decoder clears the output on failure rather than
        // leaving it as it was.
        std::string out = "stale";
        const PackStatus status = PackDecodeData(packed, out);
        if (status != PackStatus::Ok) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_GE(packed.size(), kPackHeaderSize);
        std::uint32_t stated = 0;
        // The size is the four bytes at offset 25, read little-endian. The loop shifts in the
        // highest byte first; for example, bytes 10 27 00 00 give 0x2710, which is 10000.
        for (int k = 3; k >= 0; --k)
            stated = (stated << 8) | static_cast<unsigned char>(packed[25 + k]);
        EXPECT_EQ(out.size(), stated);
        ++decoded;
    }
    // The seeds are whole files of the coder.
    EXPECT_GT(decoded, 0);
}
