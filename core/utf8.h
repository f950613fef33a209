// UTF-8 helpers shared by every layer. Texts are byte strings holding UTF-8;
// positions and lengths count bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

// Upper-cases by Unicode code point and keeps the byte length: characters
// whose upper-case form has another UTF-8 length (ı, ſ, ß ...) and invalid
// bytes stay as they are, so positions found in the copy apply to the original.
std::string UpperCase(std::string_view text);
// The same rule towards lower case.
std::string LowerCase(std::string_view text);

// Same as UpperCase(a) == UpperCase(b), without building the copies.
bool SameTextUpper(std::string_view a, std::string_view b);

bool IsValidUtf8(std::string_view text);

// Length in bytes of the UTF-8 sequence that starts with this byte
// (1 for ASCII and for bytes that cannot start a sequence).
int Utf8SequenceLength(unsigned char lead);

// The largest n <= maxBytes such that text[0, n) does not end inside a
// character (a cut there never splits a multi-byte sequence).
std::size_t Utf8CutPoint(std::string_view text, std::size_t maxBytes);
// text cut to at most maxBytes without splitting a character.
std::string Utf8Cut(std::string_view text, std::size_t maxBytes);

// Appends the UTF-8 form of a code point (U+FFFD for invalid ones).
void AppendUtf8(std::string& out, char32_t cp);

// Decodes one code point at pos; advances pos. Invalid bytes give U+FFFD
// and advance by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

} // namespace tavlo
