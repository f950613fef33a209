/*
 * Escapes text for HTML, percent-encodes link segments and fills "[#...]" placeholders. Each
 * function is a single left-to-right pass over its input. HtmlLink runs its encoded result through
 * HtmlText, and FillPlaceholders inserts values without escaping them, so callers escape values
 * first.
 */
#include "core/html_placeholders.h"

#include <cstddef>

namespace tavlo {

namespace {

// Folds ASCII letters only; bytes of UTF-8 sequences pass unchanged, so placeholder names match
// case-blind only in ASCII.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

} // namespace

std::string HtmlText(std::string_view text)
{
    std::string out;
    // Leaves room for about one escape per eight bytes, so most texts need no reallocation.
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '[': out += "&#91;"; break;
        case '\r':
            // CR LF is consumed as one break, so it yields a single "<br>", like a lone CR or LF.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "<br>";
            break;
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
    return out;
}

std::string HtmlLink(std::string_view segment)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char ch : segment) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // High nibble, then low nibble: a space (0x20) becomes "%20", and each byte of a
            // multi-byte character is encoded on its own.
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return HtmlText(encoded);
}

std::string FillPlaceholders(std::string_view piece, const std::vector<THtmlPlaceholder>& values)
{
    std::string out;
    out.reserve(piece.size());
    std::size_t i = 0;
    while (i < piece.size()) {
        const std::size_t open = piece.find("[#", i);
        if (open == std::string_view::npos) {
            out.append(piece.substr(i));
            break;
        }
        out.append(piece.substr(i, open - i));
        const THtmlPlaceholder* best = nullptr;
        for (const THtmlPlaceholder& value : values) {
            const std::string& name = value.first;
            // The size check keeps substr inside the piece; among names matching at this spot, the
            // longest is kept.
            if (open + name.size() <= piece.size() && SameIgnoringCase(piece.substr(open, name.size()), name) &&
                (!best || name.size() > best->first.size()))
                best = &value;
        }
        if (best) {
            out += best->second;
            i = open + best->first.size();
        } else {
            // An unmatched "[#" is copied and the scan resumes right after it, so "[#[#Vater]"
            // still fills the second one.
            out += "[#";
            i = open + 2;
        }
    }
    return out;
}

} // namespace tavlo
