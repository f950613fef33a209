/*
 * Turns stored settings text into typed values and back, each read falling back to the caller's
 * current value. Reads go through ReadRaw, which treats an empty stored text like a missing key,
 * and then parse it. Writes all go through TIniFile::WriteString, so a colour is stored as the
 * integer it holds and a bool as "1" or "0".
 */
#include "core/ini_values.h"

#include "core/ini_file.h"
#include "core/text_trim.h"
#include "core/utf8.h"

#include <charconv>
#include <limits>

namespace tavlo {

std::optional<int32_t> ParseInt32(std::string_view text)
{
    text = TrimView(text);
    // from_chars takes no plus sign, so a single one is dropped here after trimming; " +" alone
    // leaves an empty text and gives nothing.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // "2147483648" parses into 64 bits and is then refused by the range check below.
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing bytes such as "12abc" make end stop short, so the whole trimmed text must be the
    // number.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string FirstUtf8Char(std::string_view text)
{
    if (text.empty())
        return {};
    // The length comes from the lead byte alone; when the text is shorter than that, only what is
    // there is returned.
    const std::size_t n = static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[0])));
    return std::string(text.substr(0, n < text.size() ? n : text.size()));
}

namespace {

// The stored text, or nothing when the key is missing or empty.
std::optional<std::string> ReadRaw(const TIniFile& ini, const std::string& section, const std::string& key)
{
    // The empty default makes a missing key and an empty value look the same to every typed read.
    std::string value = ini.ReadString(section, key, std::string());
    if (value.empty())
        return std::nullopt;
    return value;
}

} // namespace

bool ReadIniBool(const TIniFile& ini, const std::string& section, const std::string& key, bool current)
{
    const auto raw = ReadRaw(ini, section, key);
    // Only the first byte counts: "1", "10" and "1abc" are on, while "0" and "true" are off.
    return raw ? raw->front() == '1' : current;
}

int32_t ReadIniInteger(const TIniFile& ini, const std::string& section, const std::string& key, int32_t current)
{
    const auto raw = ReadRaw(ini, section, key);
    if (!raw)
        return current;
    // A key holding "abc" or "99999999999" keeps current, just like a missing key.
    return ParseInt32(*raw).value_or(current);
}

int32_t ReadIniColor(const TIniFile& ini, const std::string& section, const std::string& key, int32_t current,
                     TColorRange range)
{
    const int32_t value = ReadIniInteger(ini, section, key, current);
    // With NonNegative, a stored "-1" keeps current instead of being returned.
    if (range == TColorRange::NonNegative && value < 0)
        return current;
    return value;
}

std::string ReadIniString(const TIniFile& ini, const std::string& section, const std::string& key,
                          const std::string& current, std::size_t maxBytes)
{
    // current is passed as the ReadString default, so when the key is missing it is cut to
    // maxBytes as well.
    return Utf8Cut(ini.ReadString(section, key, current), maxBytes);
}

void WriteIniBool(TIniFile& ini, const std::string& section, const std::string& key, bool value)
{
    // ReadIniBool looks only at the first byte of this text.
    ini.WriteString(section, key, value ? "1" : "0");
}

void WriteIniInteger(TIniFile& ini, const std::string& section, const std::string& key, int32_t value)
{
    // std::to_string writes plain decimal with only a minus sign, which ParseInt32 reads back.
    ini.WriteString(section, key, std::to_string(value));
}

void WriteIniColor(TIniFile& ini, const std::string& section, const std::string& key, int32_t value)
{
    // Stored as a plain integer, so a negative value is written even where ReadIniColor would
    // refuse it with NonNegative.
    WriteIniInteger(ini, section, key, value);
}

void WriteIniString(TIniFile& ini, const std::string& section, const std::string& key, const std::string& value,
                    std::size_t maxBytes)
{
    // Cut before writing, so the file never holds more than maxBytes for the value.
    ini.WriteString(section, key, Utf8Cut(value, maxBytes));
}

} // namespace tavlo
