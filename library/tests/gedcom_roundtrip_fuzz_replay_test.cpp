// Replays the kept inputs of the round-trip fuzzer: each file our import
// takes comes out of two exchanges the same.
#include "library/fuzz/gedcom_roundtrip_check.h"

#include <gtest/gtest.h>

TEST(GedcomRoundTripFuzzInputs, TwoExchangesWriteTheSameFile)
{
    const std::filesystem::path corpus =
        std::filesystem::path(TAVLO_SOURCE_DIR) / "library" / "fuzz" / "gedcom_roundtrip_fuzz_corpus";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string bytes = tavlo::fuzzing::ReadBytes(entry.path().string());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(tavlo::fuzzing::RoundTripFault(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "");
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
