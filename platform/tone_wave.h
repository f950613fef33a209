// A plain sine tone as the bytes of a WAV file (16-bit mono PCM), for the
// short beeps the windows give where no system beep exists.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo::platform {

constexpr int32_t ToneSampleRate = 22050;

// The file's bytes: header and samples of a tone of the given frequency and
// length, faded in and out over its first and last millisecond so it does
// not click. A length below 1 gives a file without samples.
std::string MakeToneWave(int32_t frequency, int32_t milliseconds);

} // namespace tavlo::platform
