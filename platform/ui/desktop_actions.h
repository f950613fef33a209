// What the program asks of the desktop: play a sound, open an address.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QUrl;

namespace tavlo::platform {

// Plays a WAV file in the background and returns at once. Any failure (no
// file, no sound device, no sound system) stays silent.
void PlayWaveFile(const std::string& path);

// Plays a sine tone of the given frequency and length (a beep), written as a
// WAV file into the temporary folder once per tone; silent as above.
void PlayTone(int32_t frequency, int32_t milliseconds);

// Opens the address with the desktop's program for it (the web browser for a
// web address), never through a shell; false when the desktop refused.
bool OpenAddress(const QUrl& address);

// Tests record the actions instead (empty: the real ones).
void SetPlayWaveHook(std::function<void(const std::string& path)> hook);
void SetOpenAddressHook(std::function<bool(const QUrl& address)> hook);

} // namespace tavlo::platform
