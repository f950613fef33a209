// Exact and similar comparison of names and places for the person search, the
// export filter and the merge of data spaces. Texts are compared byte by byte;
// callers that ignore case upper-case both texts first.
#pragma once

#include <string>
#include <string_view>

namespace tavlo {

// Modes of TextsMatch.
constexpr int kMatchExact = 1;
constexpr int kMatchStrict = 2;
constexpr int kMatchLoose = 3;

// Edit distance of the first 50 bytes of a and b with unit costs. In b, "*"
// stands for any run of bytes (also none) and "?" for any one byte, both at no
// cost; in a they are plain bytes.
int EditDistance(std::string_view a, std::string_view b);

// Whether a distance is small enough for a text of this length:
// strict: length > 8: at most length / 6; 5..8: at most 1; shorter: 0.
bool WithinStrictTolerance(std::string_view text, int distance);
// loose: length > 8: at most length / 4; 5..8: at most 2; 3..4: at most 1; shorter: 0.
bool WithinLooseTolerance(std::string_view text, int distance);

// Whether two texts match in a mode (1 exact, 2 strict, 3 loose; any other
// mode never matches). Texts of equal length are compared whole. Otherwise
// (not in mode 1) the shorter text is compared with each blank-separated word
// of the longer one under the strict rule, then with each hyphen-separated
// part under the mode's rule; only the second text of each comparison
// (b, a word or a part) may carry wildcards.
bool TextsMatch(std::string_view a, std::string_view b, int mode);

// The name, place and occupation criteria of the person search and of the
// export filter. A criterion is compared trimmed and upper-cased ("ß" stays);
// TextCriterionKey gives that form once, so that a search over many persons
// does not redo it for each.
std::string TextCriterionKey(std::string_view criterion);
// Whether a person's stored value meets a criterion given in its key form:
// exact: the trimmed, upper-cased value equals it; otherwise the strict
// similarity of TextsMatch, wildcards allowed in the criterion only.
bool TextCriterionMet(std::string_view value, std::string_view criterionKey, bool exact);

} // namespace tavlo
