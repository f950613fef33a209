/*
 * Converts case, validates, cuts and encodes UTF-8 held in byte strings. ValidSequenceAt is the
 * decoder every reader here shares: it accepts only shortest forms of scalar values, so overlong
 * forms, surrogates and values past U+10FFFF count as invalid everywhere. Case conversion writes a
 * mapping back only when it encodes to as many bytes as the original, so converted text keeps its
 * byte length.
 */
#include "core/utf8.h"

#include <algorithm>

namespace tavlo {

namespace {

struct CaseMapEntry {
    char32_t from;
    char32_t to;
};

#include "core/case_tables.inc"

template <std::size_t N>
char32_t MapCase(const CaseMapEntry (&table)[N], char32_t cp)
{
    // lower_bound needs the table ordered by from; a code point absent from it maps to itself.
    auto it = std::lower_bound(std::begin(table), std::end(table), cp,
                               [](const CaseMapEntry& e, char32_t c) { return e.from < c; });
    if (it != std::end(table) && it->from == cp)
        return it->to;
    return cp;
}

// Length of a valid UTF-8 sequence at pos, 0 when the bytes there are not one.
std::size_t ValidSequenceAt(std::string_view s, std::size_t pos, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len;
    char32_t min;
    // Continuation bytes, the overlong leads C0 and C1, and leads from F5 up start no valid
    // sequence. The min check below catches longer overlong forms: E0 80 80 decodes to 0, below
    // 0x800.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, which also keeps the reads below
    // inside it.
    if (pos + len > s.size())
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

template <std::size_t N>
std::string ConvertCase(std::string_view text, const CaseMapEntry (&table)[N], bool upper)
{
    std::string out(text);
    std::size_t pos = 0;
    while (pos < out.size()) {
        const auto b0 = static_cast<unsigned char>(out[pos]);
        if (b0 < 0x80) {
            if (upper && b0 >= 'a' && b0 <= 'z')
                out[pos] = static_cast<char>(b0 - 32);
            else if (!upper && b0 >= 'A' && b0 <= 'Z')
                out[pos] = static_cast<char>(b0 + 32);
            ++pos;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = ValidSequenceAt(out, pos, cp);
        // An invalid byte is left as it stands, and the scan resumes at the next byte.
        if (len == 0) {
            ++pos;
            continue;
        }
        const char32_t mapped = MapCase(table, cp);
        if (mapped != cp) {
            std::string enc;
            AppendUtf8(enc, mapped);
            // A mapping whose encoding has another length is dropped, so the text keeps its length
            // and positions stay valid.
            if (enc.size() == len)
                out.replace(pos, len, enc);
        }
        pos += len;
    }
    return out;
}

} // namespace

std::string UpperCase(std::string_view text)
{
    return ConvertCase(text, kUpperTable, true);
}

std::string LowerCase(std::string_view text)
{
    return ConvertCase(text, kLowerTable, false);
}

bool SameTextUpper(std::string_view a, std::string_view b)
{
    // Upper-casing keeps byte length, so texts of different length can never match.
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    return UpperCase(a) == UpperCase(b);
}

bool IsValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t cp;
        const std::size_t len = ValidSequenceAt(text, pos, cp);
        if (len == 0)
            return false;
        pos += len;
    }
    return true;
}

int Utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    // Continuation bytes and refused leads count as one byte.
    return 1;
}

std::size_t Utf8CutPoint(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    std::size_t cut = maxBytes;
    // Back off over continuation bytes to the first byte of the character
    // that the cut would split; if that character would not fit whole, cut
    // before it.
    std::size_t start = cut;
    // Take 61 C3 A9 with maxBytes 2. The scan backs off from the A9 at 2 to the lead C3 at 1; its
    // two bytes would end at 3, past the cut, so 1 is returned. It steps back at most three times,
    // the longest run of continuation bytes in one character.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && cut - start < 3)
        --start;
    if (start < cut) {
        char32_t cp;
        const std::size_t len = ValidSequenceAt(text, start, cp);
        if (len != 0 && start + len > cut)
            return start;
    }
    return cut;
}

std::string Utf8Cut(std::string_view text, std::size_t maxBytes)
{
    return std::string(text.substr(0, Utf8CutPoint(text, maxBytes)));
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Values that cannot be encoded become U+FFFD. Two-byte example: U+E9 gives C0|3 = C3, then
    // 80|29 = A9.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
    char32_t cp = 0;
    const std::size_t len = ValidSequenceAt(text, pos, cp);
    // An invalid byte yields U+FFFD and is skipped alone, so decoding always advances. pos must
    // lie inside the text.
    if (len == 0) {
        ++pos;
        return 0xFFFD;
    }
    pos += len;
    return cp;
}

} // namespace tavlo
