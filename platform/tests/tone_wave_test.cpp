/*
 * Builds a 20 ms tone and checks the WAV header fields at their fixed offsets, the sample count,
 * the silent first and last samples, and the peak level.
 */
#include "platform/tone_wave.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavlo::platform {
namespace {

// Reads four bytes in the host's byte order, which matches the file's little-endian fields on a
// little-endian machine.
uint32_t Read32(const std::string& s, std::size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

TEST(ToneWave, HeaderSamplesAndQuietEnds)
{
    const std::string wave = MakeToneWave(440, 20);
    // At 22050 samples per second, 20 ms gives 441 samples, so 882 data bytes and a 926-byte file.
    const uint32_t samples = ToneSampleRate * 20 / 1000;
    ASSERT_EQ(wave.size(), 44u + 2 * samples);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(Read32(wave, 4), wave.size() - 8);
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Read32(wave, 24), static_cast<uint32_t>(ToneSampleRate));
    EXPECT_EQ(wave.substr(36, 4), "data");
    EXPECT_EQ(Read32(wave, 40), 2 * samples);
    int16_t peak = 0;
    for (uint32_t i = 0; i < samples; ++i) {
        int16_t v = 0;
        std::memcpy(&v, wave.data() + 44 + 2 * i, 2);
        peak = std::max<int16_t>(peak, v);
        if (i == 0 || i == samples - 1) {
            EXPECT_EQ(v, 0) << i;
        }
    }
    // Half amplitude gives a peak near 0.5 × 32767, about 16384.
    EXPECT_GT(peak, 15000);
    EXPECT_LT(peak, 17000);
    EXPECT_EQ(MakeToneWave(440, 0).size(), 44u);
}

} // namespace
} // namespace tavlo::platform
