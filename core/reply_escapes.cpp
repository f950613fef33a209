/*
 * Turns each reply separator and the escape byte into a two-byte pair, and back; UnescapeReplyText
 * undoes only the pairs EscapeReplyText writes.
 */
#include "core/reply_escapes.h"

namespace tavlo {

namespace {

constexpr char Shift = 64;

bool NeedsEscape(char c)
{
    return c == '\t' || c == '\x04' || c == '\x07' || c == '\x0b' || c == ReplyEscape;
}

} // namespace

std::string EscapeReplyText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (NeedsEscape(c)) {
            out += ReplyEscape;
            // TAB (9) becomes 16 then 73 "I"; the escape byte 16 itself becomes 16 "P".
            out += static_cast<char>(c + Shift);
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeReplyText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != ReplyEscape) {
            out += c;
            continue;
        }
        if (i + 1 == text.size())
            break;
        const char original = static_cast<char>(text[i + 1] - Shift);
        // Only a pair EscapeReplyText could write is undone with both bytes consumed; otherwise
        // the lone escape byte is copied and the next byte is read on its own.
        if (NeedsEscape(original)) {
            out += original;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace tavlo
