// Numbers at the front of a text that the program wrote itself, each ended
// by a separator ("12:", "3\n").
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace tavlo {

// Reads the decimal number at the front of text, which separator must
// follow, and takes both off text. False, with text and value unchanged,
// when there is no such number.
template <class T>
bool TakeNumberBefore(std::string_view& text, char separator, T& value)
{
    T read{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end == text.data() + text.size() || *end != separator)
        return false;
    value = read;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return true;
}

} // namespace tavlo
