/*
 * Cuts the library's text replies into pieces with one shared walk, ForEachPiece, under three
 * rules for empty pieces: stop at the first, skip each, or keep all and drop those at the end.
 * CutByRecordRule instead ends at an empty piece with nothing after it. Around these sit the
 * strict number reader, the line-break and TAB conversions for texts coming from and going to the
 * library, and the sex letter for a code.
 */
#include "services/reply_rules.h"

#include "core/convert_error.h"
#include "core/text_trim.h"
#include "core/text_utils.h"

#include <charconv>

namespace tavlo {

namespace {

// Calls piece(text) for every piece between separators, the last one
// included; stops early when piece returns false.
template <typename Piece>
void ForEachPiece(std::string_view reply, char separator, Piece&& piece)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = reply.find(separator, start);
        // With no separator left, substr with npos takes the rest, so an empty reply still yields
        // one empty piece and a final separator yields an empty last piece.
        if (!piece(reply.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
            return;
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

} // namespace

std::vector<std::string_view> SplitByListRule(std::string_view reply, char separator)
{
    std::vector<std::string_view> pieces;
    ForEachPiece(reply, separator, [&](std::string_view piece) {
        // The first empty piece ends the list: "12\t34\t" gives 12 and 34, and "" gives nothing.
        if (piece.empty())
            return false;
        pieces.push_back(piece);
        return true;
    });
    return pieces;
}

std::vector<std::string_view> SplitBySkippingRule(std::string_view reply, char separator)
{
    std::vector<std::string_view> pieces;
    ForEachPiece(reply, separator, [&](std::string_view piece) {
        if (!piece.empty())
            pieces.push_back(piece);
        return true;
    });
    return pieces;
}

std::vector<std::string_view> SplitByRecordRule(std::string_view reply, char separator)
{
    std::vector<std::string_view> pieces;
    ForEachPiece(reply, separator, [&](std::string_view piece) {
        pieces.push_back(piece);
        return true;
    });
    // Only empties at the end go: "a\t\tc\t\t" gives a, empty, c, and an empty reply gives no
    // field at all.
    while (!pieces.empty() && pieces.back().empty())
        pieces.pop_back();
    return pieces;
}

std::vector<std::string_view> CutByRecordRule(std::string_view reply, char separator)
{
    std::vector<std::string_view> pieces;
    std::string_view rest = reply;
    while (true) {
        const std::size_t end = rest.find(separator);
        const std::string_view piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        pieces.push_back(piece);
        // Only an empty piece with nothing after it stops the loop: "a\t\tc" gives a, empty, c and
        // a final empty piece.
        if (piece.empty() && rest.empty())
            return pieces;
    }
}

void AddByListRule(std::string_view reply, TStringObjectList& list, char separator)
{
    for (std::string_view piece : SplitByListRule(reply, separator))
        list.Add(std::string(piece));
}

int32_t ReplyToInt(std::string_view piece)
{
    int32_t value = 0;
    const char* first = piece.data();
    const char* last = piece.data() + piece.size();
    // A leading plus is skipped because from_chars does not take one; a lone "+" then leaves
    // nothing and still fails.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // end != last rejects trailing text such as "12a", and error covers a number beyond 32 bits.
    if (piece.empty() || error != std::errc() || end != last)
        throw EConvertError("'" + std::string(piece) + "' ist kein gültiger Integerwert");
    return value;
}

std::string NormaliseHeaderText(std::string_view text)
{
    // CR goes first, so CR LF pairs count as single LF in the three-LF step and no CR is doubled
    // by the final LF to CR LF step.
    std::string out = ReplaceAll("\r", "", text, true);
    out = ReplaceAll("\n\n\n", "\n\n", out, true);
    out = ReplaceAll("\n", "\r\n", out, true);
    return Trim(out);
}

std::string NormaliseLineBreaks(std::string_view text)
{
    return ReplaceAll("\n", "\r\n", ReplaceAll("\r", "", text, true), true);
}

std::string TabsToBlanks(std::string_view text)
{
    return ReplaceAll("\t", "        ", text, true);
}

std::string SexText(int32_t sex)
{
    switch (sex) {
    case 1:
        return "M";
    case 2:
        return "F";
    case 3:
        return "X";
    default:
        return "U";
    }
}

} // namespace tavlo
