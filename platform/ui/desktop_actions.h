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

// What OpenDocument did with a file or link.
enum class TOpenDocumentResult { Opened, Refused, Failed };

// True for a file that would run rather than be read: an executable (ELF,
// "MZ"), a shared library, a "#!" script or a desktop launcher. Decided by
// the file's first bytes (and the launcher's ending), not by the execute
// bit, which every file on an NTFS or exFAT drive carries.
bool IsRunnableFile(const std::string& path);

// Hands a file or web link taken from imported data to the desktop: "http..."
// as given, "www..." with "http://" in front, anything else as a local file.
// A program is never handed over (Refused); Failed when the desktop refused.
TOpenDocumentResult OpenDocument(const std::string& fileOrLink);

// Tests record the actions instead (empty: the real ones).
void SetPlayWaveHook(std::function<void(const std::string& path)> hook);
void SetOpenAddressHook(std::function<bool(const QUrl& address)> hook);

} // namespace tavlo::platform
