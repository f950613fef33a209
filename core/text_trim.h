// Trimming as the program does it everywhere: blanks and control characters
// (every byte up to and including the space) go at the ends; bytes of
// non-ASCII characters are never touched.
#pragma once

#include <string>
#include <string_view>

namespace tavlo {

inline std::string_view TrimView(std::string_view text)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && static_cast<unsigned char>(text[start]) <= ' ')
        ++start;
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(start, end - start);
}

inline std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

// True when the text is empty after trimming.
inline bool IsBlank(std::string_view text) { return TrimView(text).empty(); }

} // namespace tavlo
