// Small file and text helpers used by the windows: private notes of persons and
// families, text files of the exports, character codes and web links.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

class TIniFile;

// The private note of a person or family of the named data space, kept outside
// the database in SECRETS.INI of the settings folder, with its line breaks
// restored; empty when there is none.
std::string ReadPersonSecretNote(const std::string& dataSpace, int32_t persNo);
std::string ReadFamilySecretNote(const std::string& dataSpace, int32_t famNo);
// The same from SECRETS.INI opened once by the caller, for a run over many
// persons and families (SecretNotesFileName names the file).
std::string ReadPersonSecretNote(const TIniFile& secrets, const std::string& dataSpace, int32_t persNo);
std::string ReadFamilySecretNote(const TIniFile& secrets, const std::string& dataSpace, int32_t famNo);
std::string SecretNotesFileName();
// Stores the note (an empty one too) under the same key; false when the file
// could not be written, which then stays as it was.
bool WritePersonSecretNote(const std::string& dataSpace, int32_t persNo, const std::string& note);
bool WriteFamilySecretNote(const std::string& dataSpace, int32_t famNo, const std::string& note);

// The text with every line ended by CR LF (lines end at CR, LF or CR LF; a
// break at the very end starts no further line).
std::string TextWithCrLfLines(const std::string& text);

// Writes the text to the file, every line ended by CR LF (the last one too).
// A failure is shown to the user and goes no further.
void SaveTextToFile(const std::string& text, const std::string& fileName);

// Replaces every character code ("#" followed by a decimal number 0..255, as
// in "#13#10") by its byte; on bad input returns one of the texts beginning
// with "ERROR - " instead.
std::string ParseCharCodes(const std::string& text);

// True for texts beginning with "http" or "www" (case-sensitive) or with "..".
bool IsWebLink(const std::string& text);

} // namespace tavlo
