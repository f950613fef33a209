// Whether a text is a plain decimal number: at least one character, each an
// ASCII digit (no sign, no blank, no separator).
#pragma once

#include <string_view>

namespace tavlo {

inline bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace tavlo
