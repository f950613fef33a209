// The surname and place indexes without widgets: which entries form a letter
// group, where every label of the extended index stands after the build and
// after a re-layout, and how wide the window must become so that the letter
// panels stay below the 32767-pixel limit of a window's coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

struct TIndexGroup {
    std::string Key;               // the group's letter (UTF-8)
    std::vector<std::size_t> Entries; // indexes of its non-empty entries
    // The summary range of the collapsible window: the group's first entry
    // up to the entry before the next group's first one (empty ones too).
    std::size_t First = 0;
    std::size_t Last = 0;
};

// The letter groups in list order; a list out of order may bring a key back
// as a later group. Empty entries make no group. Both kinds of window group
// by the first letter of the German case-ignoring sort key (GermanCaseIgnoringKey),
// the order in which the windows list their entries.
std::vector<TIndexGroup> IndexGroups(const std::vector<std::string>& entries, bool collapsible);

// "3 Namen : Abel ... Adler" ("Orte" for places) of a collapsible group.
std::string IndexGroupSummary(const std::vector<std::string>& entries, const TIndexGroup& group,
                              const std::string& word);

struct TLabelPos {
    int32_t Left = 0;
    int32_t Top = 0;
};

struct TPanelLayout {
    int32_t Top = 0;
    int32_t Height = 0;
    int32_t Width = 0;
    std::vector<TLabelPos> Labels;
};

struct TIndexLayout {
    std::vector<TPanelLayout> Panels;
    // Below the last panel; the content's height.
    int32_t Bottom = 0;
    // The re-layout stopped because the panels reached 32767 pixels.
    bool Overflow = false;
};

// Label widths per group, in group order.
using TGroupWidths = std::vector<std::vector<int32_t>>;

// The layout right after a build: panels 4000 wide and 32000 div groups
// high, labels from x 42, y 4 in rows of 24, the last panel y + lastExtra
// high (32 for surnames, 42 for places).
TIndexLayout BuildIndexLayout(const TGroupWidths& widths, int32_t lastExtra);

// The re-layout at the scroll box's client width: labels from x 42, y 8,
// every panel y + 42 high, no gaps; stops at the first panel whose bottom
// reaches 32767.
TIndexLayout RelayoutIndex(const TGroupWidths& widths, int32_t clientWidth);

// The client width that widening by 32 pixels at a time reaches, starting at
// clientWidth: the first at which the re-layout does not overflow. When every
// group already stands in one row and still overflows, widening cannot help;
// that width is returned instead of widening for ever.
int32_t IndexFitWidth(const TGroupWidths& widths, int32_t clientWidth);

} // namespace tavlo
