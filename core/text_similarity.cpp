#include "core/text_similarity.h"

#include "core/text_trim.h"
#include "core/utf8.h"

#include <algorithm>
#include <cstddef>

namespace tavlo {

namespace {

constexpr std::size_t kMaxCompared = 50;

// Calls test(piece) for each piece of text between separators, from the first
// on, as long as test returns false; an empty piece at the end (text ending in
// a separator) is not visited. Returns whether a test returned true.
template <typename Test>
bool AnyPiece(std::string_view text, char separator, Test test)
{
    while (!text.empty()) {
        const std::size_t pos = text.find(separator);
        const std::string_view piece = text.substr(0, pos);
        text = pos == std::string_view::npos ? std::string_view() : text.substr(pos + 1);
        if (test(piece))
            return true;
    }
    return false;
}

} // namespace

int EditDistance(std::string_view a, std::string_view b)
{
    a = a.substr(0, std::min(a.size(), kMaxCompared));
    b = b.substr(0, std::min(b.size(), kMaxCompared));
    const std::size_t m = a.size();
    // One column of the (m + 1) x (n + 1) table at a time, column j for the
    // j-th byte of b, whose wildcards set the costs of that column.
    int column[kMaxCompared + 1];
    for (std::size_t i = 0; i <= m; ++i)
        column[i] = static_cast<int>(i);
    for (const char bj : b) {
        const int substitution = (bj == '*' || bj == '?') ? 0 : 1;
        const int insertion = bj == '*' ? 0 : 1;
        const int deletion = insertion;
        int diagonal = column[0];
        column[0] += insertion;
        for (std::size_t i = 1; i <= m; ++i) {
            const int left = column[i];
            const int viaDiagonal = diagonal + (a[i - 1] == bj ? 0 : substitution);
            column[i] = std::min({viaDiagonal, left + insertion, column[i - 1] + deletion});
            diagonal = left;
        }
    }
    return column[m];
}

bool WithinStrictTolerance(std::string_view text, int distance)
{
    const int length = static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
    if (length > 8)
        return distance <= length / 6;
    if (length >= 5)
        return distance <= 1;
    return distance == 0;
}

bool WithinLooseTolerance(std::string_view text, int distance)
{
    const int length = static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
    if (length > 8)
        return distance <= length / 4;
    if (length >= 5)
        return distance <= 2;
    if (length >= 3)
        return distance <= 1;
    return distance == 0;
}

bool TextsMatch(std::string_view a, std::string_view b, int mode)
{
    if (mode != kMatchExact && mode != kMatchStrict && mode != kMatchLoose)
        return false;
    const auto within = [mode](std::string_view text, int distance) {
        return mode == kMatchLoose ? WithinLooseTolerance(text, distance)
                                   : WithinStrictTolerance(text, distance);
    };
    if (a.size() == b.size()) {
        const int distance = EditDistance(a, b);
        return mode == kMatchExact ? distance == 0 : within(a, distance);
    }
    if (mode == kMatchExact)
        return false;
    const std::string_view shorter = a.size() < b.size() ? a : b;
    const std::string_view longer = a.size() < b.size() ? b : a;
    // A word of the longer text counts only under the strict rule, also in the
    // loose mode; the hyphen parts of double names follow the mode.
    if (AnyPiece(longer, ' ', [&](std::string_view word) {
            return WithinStrictTolerance(shorter, EditDistance(shorter, word));
        }))
        return true;
    return AnyPiece(longer, '-', [&](std::string_view part) {
        return within(shorter, EditDistance(shorter, part));
    });
}

std::string TextCriterionKey(std::string_view criterion)
{
    return UpperCase(TrimView(criterion));
}

bool TextCriterionMet(std::string_view value, std::string_view criterionKey, bool exact)
{
    const std::string key = TextCriterionKey(value);
    return exact ? key == criterionKey : TextsMatch(key, criterionKey, kMatchStrict);
}

} // namespace tavlo
