/*
 * Writes a 44-byte RIFF/WAVE header for 16-bit mono PCM, followed by the sine samples, with every
 * field appended little-endian through the two byte helpers.
 */
#include "platform/tone_wave.h"

#include <algorithm>
#include <cmath>

namespace tavlo::platform {

namespace {

void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

std::string MakeToneWave(int32_t frequency, int32_t milliseconds)
{
    // A negative length counts as zero, and 20 ms gives 20 × 22050 / 1000 = 441 samples, with
    // integer division dropping any fraction.
    const int32_t samples = std::max(0, milliseconds) * ToneSampleRate / 1000;
    const uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, ToneSampleRate);
    Put32(out, ToneSampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    const double pi = std::acos(-1.0);
    // The fade is 22 samples, about one millisecond, so the first and last 22 samples ramp
    // linearly and sample 0 and the last sample are exactly 0.
    const int32_t fade = ToneSampleRate / 1000;
    for (int32_t i = 0; i < samples; ++i) {
        double amplitude = 0.5;
        if (i < fade)
            amplitude *= static_cast<double>(i) / fade;
        if (samples - 1 - i < fade)
            amplitude *= static_cast<double>(samples - 1 - i) / fade;
        const double value = amplitude * std::sin(2.0 * pi * frequency * i / ToneSampleRate);
        // The signed sample is stored as its two's-complement bits.
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767.0))));
    }
    return out;
}

} // namespace tavlo::platform
