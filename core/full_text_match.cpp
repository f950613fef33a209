/*
 * Decides whether a line contains a search text, either byte for byte or with case ignored. It
 * also trims "level tag value" lines down to their value and spots lines that only point to a note
 * record.
 */
#include "core/full_text_match.h"

#include "core/utf8.h"

#include <algorithm>

namespace tavlo {

// The text is upper-cased once here unless case matters, so each Contains compares against a text
// that is already prepared.
TFullTextMatcher::TFullTextMatcher(std::string_view text, bool matchCase)
    : wanted_(matchCase ? std::string(text) : UpperCase(text)), matchCase_(matchCase)
{
    asciiWanted_ =
        std::all_of(wanted_.begin(), wanted_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool TFullTextMatcher::Contains(std::string_view haystack) const
{
    if (matchCase_)
        return haystack.find(wanted_) != std::string_view::npos;
    if (!asciiWanted_) {
        // An ASCII line stays one when upper-cased: it cannot hold a text
        // with other characters, and needs no upper-cased copy.
        if (std::all_of(haystack.begin(), haystack.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return false;
        return UpperCase(haystack).find(wanted_) != std::string::npos;
    }
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; };
    // For an empty text, search on an empty line returns end, so the last test makes every line,
    // even an empty one, a match.
    return std::search(haystack.begin(), haystack.end(), wanted_.begin(), wanted_.end(),
                       [&](char h, char w) { return upper(h) == w; }) != haystack.end() ||
           wanted_.empty();
}

// For example, "2 NAME Ann" gives " Ann" with its leading blank, while "1 _UID x" gives "_UID x",
// since "_" stops the tag.
std::string_view ReducedPersonLine(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ')
        ++i;
    while (i < line.size() && line[i] >= 'A' && line[i] <= 'Z')
        ++i;
    return line.substr(i);
}

// For example, "1 NOTE @N1@" gives true and "1 NOTE text" false; only spaces are skipped here, not
// other blanks.
bool PointsToNoteRecord(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    while (i < line.size() && line[i] == ' ')
        ++i;
    if (line.substr(i, 4) != "NOTE")
        return false;
    i += 4;
    while (i < line.size() && line[i] == ' ')
        ++i;
    return i < line.size() && line[i] == '@';
}

} // namespace tavlo
