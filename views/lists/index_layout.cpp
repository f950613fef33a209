#include "views/lists/index_layout.h"

#include "core/sort_keys.h"
#include "core/utf8.h"

#include <algorithm>

namespace tavlo {

namespace {

constexpr int32_t kLimit = 32767;
constexpr int32_t kStartX = 42;
constexpr int32_t kRow = 24;
constexpr int32_t kGap = 6;
constexpr int32_t kRightMargin = 12;

// The letter under which an entry stands: the first letter of its key in the
// German order with letter case ignored, the order the entries come in, so
// "de la Cruz" stands among the other D names and "Ärger" where its folded
// spelling sorts it.
std::string KeyOf(const std::string& entry)
{
    const std::string key = GermanCaseIgnoringKey(entry);
    std::size_t pos = 0;
    DecodeUtf8(key, pos);
    return key.substr(0, pos);
}

// Places the labels of one panel in rows; returns the y of the last row.
int32_t PlaceRow(const std::vector<int32_t>& widths, int32_t panelWidth, int32_t y, std::vector<TLabelPos>& out)
{
    int32_t x = kStartX;
    out.clear();
    out.reserve(widths.size());
    for (int32_t w : widths) {
        if (x + w + kGap > panelWidth - kRightMargin) {
            x = kStartX;
            y += kRow;
        }
        out.push_back({x, y});
        x += w + kGap;
    }
    return y;
}

} // namespace

std::vector<TIndexGroup> IndexGroups(const std::vector<std::string>& entries, bool /*collapsible*/)
{
    std::vector<TIndexGroup> groups;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty())
            continue;
        std::string key = KeyOf(entries[i]);
        if (groups.empty() || groups.back().Key != key) {
            if (!groups.empty())
                groups.back().Last = i - 1;
            groups.push_back({std::move(key), {}, i, i});
        }
        groups.back().Entries.push_back(i);
    }
    if (!groups.empty())
        groups.back().Last = entries.size() - 1;
    return groups;
}

std::string IndexGroupSummary(const std::vector<std::string>& entries, const TIndexGroup& group,
                              const std::string& word)
{
    return std::to_string(group.Last - group.First + 1) + " " + word + " : " + entries[group.First] + " ... " +
           entries[group.Last];
}

TIndexLayout BuildIndexLayout(const TGroupWidths& widths, int32_t lastExtra)
{
    TIndexLayout layout;
    if (widths.empty())
        return layout;
    const int32_t height = 32000 / static_cast<int32_t>(widths.size());
    int32_t top = 1;
    int32_t y = 4;
    for (const std::vector<int32_t>& group : widths) {
        TPanelLayout p;
        p.Top = top;
        p.Width = 4000;
        p.Height = height;
        y = PlaceRow(group, p.Width, 4, p.Labels);
        top += height + 4;
        layout.Panels.push_back(std::move(p));
    }
    layout.Panels.back().Height = y + lastExtra;
    layout.Bottom = layout.Panels.back().Top + layout.Panels.back().Height;
    return layout;
}

TIndexLayout RelayoutIndex(const TGroupWidths& widths, int32_t clientWidth)
{
    TIndexLayout layout;
    int32_t top = 1;
    for (const std::vector<int32_t>& group : widths) {
        TPanelLayout p;
        p.Top = top;
        p.Width = clientWidth;
        p.Height = PlaceRow(group, clientWidth, 8, p.Labels) + 42;
        top += p.Height;
        layout.Panels.push_back(std::move(p));
        if (top >= kLimit) {
            layout.Overflow = true;
            break;
        }
    }
    layout.Bottom = top;
    return layout;
}

int32_t IndexFitWidth(const TGroupWidths& widths, int32_t clientWidth)
{
    // Once every group fits on one row, wider panels change nothing.
    int32_t oneRow = 0;
    for (const std::vector<int32_t>& group : widths) {
        int32_t x = kStartX;
        for (int32_t w : group)
            x += w + kGap;
        oneRow = std::max(oneRow, x + kRightMargin);
    }
    int32_t width = clientWidth;
    while (RelayoutIndex(widths, width).Overflow && width < oneRow)
        width += 32;
    return width;
}

} // namespace tavlo
