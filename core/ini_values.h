// Typed values of the program's settings files (DEFAULTS.INI and the files of
// the options): one encoding for every reader and writer, so that a value the
// options dialog writes is read back the same way at the next start.
//
//   Bool     written "1" / "0"; read: first character "1" is on, any other
//            non-empty text is off.
//   Integer  decimal signed 32-bit; text that is not such a number counts as
//            missing.
//   Colour   an Integer holding 0x00BBGGRR (red in the low byte).
//   String   the text after "=" as it stands, cut to a byte limit at a
//            character boundary.
//
// Every read takes the current value and returns it unchanged when the key is
// missing, empty or does not hold a valid value; so a missing file, section
// or key leaves the program as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlo {

class TIniFile;

// Which colours a key may hold. Some sections keep their colours as unsigned
// values in the options dialog; a negative number does not fit them there.
enum class TColorRange {
    AnyInt32,    // every signed 32-bit value (system colours included)
    NonNegative, // 0 to 2147483647
};

// No byte limit for ReadIniString / WriteIniString.
inline constexpr std::size_t kNoByteLimit = static_cast<std::size_t>(-1);

bool ReadIniBool(const TIniFile& ini, const std::string& section, const std::string& key, bool current);
int32_t ReadIniInteger(const TIniFile& ini, const std::string& section, const std::string& key, int32_t current);
int32_t ReadIniColor(const TIniFile& ini, const std::string& section, const std::string& key, int32_t current,
                     TColorRange range = TColorRange::AnyInt32);
std::string ReadIniString(const TIniFile& ini, const std::string& section, const std::string& key,
                          const std::string& current, std::size_t maxBytes = kNoByteLimit);

// The writes change the file object; the caller writes the file to disk
// (TIniFile::UpdateFile or its destructor).
void WriteIniBool(TIniFile& ini, const std::string& section, const std::string& key, bool value);
void WriteIniInteger(TIniFile& ini, const std::string& section, const std::string& key, int32_t value);
void WriteIniColor(TIniFile& ini, const std::string& section, const std::string& key, int32_t value);
void WriteIniString(TIniFile& ini, const std::string& section, const std::string& key, const std::string& value,
                    std::size_t maxBytes = kNoByteLimit);

// The decimal signed 32-bit number the text holds (blanks around it
// allowed), or nothing.
std::optional<int32_t> ParseInt32(std::string_view text);

// The first whole UTF-8 character of a text (up to four bytes, never more
// than the text holds); empty for an empty text.
std::string FirstUtf8Char(std::string_view text);

} // namespace tavlo
