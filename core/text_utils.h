// Text, field and token helpers used all over the program. Texts are UTF-8
// byte strings; every position, length and count here is in bytes and
// positions start at 1. Separators, delimiters and fill characters are single
// bytes. Callers rely on the exact edge behaviour described at each routine.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tavlo {

// Replaces oldText by newText in text until oldText no longer occurs at all,
// also where a replacement itself forms a new occurrence ('  '->' ' collapses
// runs, 'ab'->'b' turns 'aab' into 'b'). When newText contains oldText, every
// occurrence in the given text is replaced exactly once ('a'->'aa' in 'cab'
// gives 'caab'). Without caseSensitive, occurrences are found in any letter
// case and rewritten in the spelling of newText, even when both texts are
// equal. An empty oldText leaves the text unchanged.
std::string ReplaceAll(std::string_view oldText, std::string_view newText, std::string_view text,
                       bool caseSensitive);
void ReplaceAllInPlace(std::string_view oldText, std::string_view newText, std::string& text,
                       bool caseSensitive);

// Field 1 is the text before the first separator, and empty when the text
// holds none. Fields 2..7 cut the text after a separator N-1 times (as long as
// one is left) and return the part before the next separator, or the rest.
// So a field beyond the last one gives the last field, and a text without any
// separator gives the whole text as fields 2..7.
std::string GetField1(std::string_view text, char separator);
std::string GetField2(std::string_view text, char separator);
std::string GetField3(std::string_view text, char separator);
std::string GetField4(std::string_view text, char separator);
std::string GetField5(std::string_view text, char separator);
std::string GetField6(std::string_view text, char separator);
std::string GetField7(std::string_view text, char separator);

// The bytes before the first delimiter (the whole text when there is none).
// With remove, text loses the token and the delimiter.
std::string NextToken(char delimiter, std::string& text, bool remove);

// The bytes from position up to the next delimiter; position then points
// behind that delimiter (length + 2 once the end was reached). The text is
// not changed. Positions below 1 are read as 1.
std::string NextTokenAt(char delimiter, std::string_view text, int32_t& position);

// 0 when the delimiter does not occur (text kept as it is); otherwise the
// number of NextToken calls it takes to empty the text, which is consumed.
// 'a;b' and 'a;b;' count 2, ';' counts 1, 'a;;b' counts 3.
int32_t CountTokens(char delimiter, std::string& text);

// The piece from the first opening character through the first closing
// character behind it, or empty. A closing character standing before the
// first opening one is overwritten with the byte 0xFF in text (even without
// remove), so that loops pulling out "[...]" pieces always end. With remove,
// every occurrence of the piece is removed from text.
std::string TextBetweenChars(char opening, char closing, std::string& text, bool remove);

// Fill in front of (PadLeft) or behind (PadRight) the text up to the width;
// longer texts are returned whole.
std::string PadLeft(std::string_view text, char fill, int32_t width);
std::string PadRight(std::string_view text, char fill, int32_t width);

// count blanks; empty for counts of 0 or less.
std::string Blanks(int32_t count);

// Fills a language text in one pass from left to right: each "%s" (or "%d",
// which some texts hold for a number given as its text) takes the next
// argument (empty once they are used up), "%%" gives "%", every other
// "%" stays as it is. A filled-in text is never scanned again, so a "%s" in a
// person's name shows as it stands. No printf: the texts come from language
// files and settings.
std::string FillTextTemplate(std::string_view textTemplate, std::span<const std::string_view> arguments);
std::string FillTextTemplate(std::string_view textTemplate, std::initializer_list<std::string_view> arguments);

} // namespace tavlo
