/*
 * Scans left and right from a separator byte at the clamped position to the bytes that bound its
 * run.
 */
#include "core/separator_search.h"

namespace tavlo {

void FindSeparatorAround(std::string_view text, std::string_view separator, int32_t position, int32_t& before,
                         int32_t& after)
{
    before = 0;
    after = 0;
    if (text.empty() || separator.size() != 1)
        return;
    const auto length = static_cast<int64_t>(text.size());
    int64_t pos = position;
    if (pos > length)
        pos = length;
    if (pos < 1)
        return;
    const char sep = separator[0];
    if (text[static_cast<std::size_t>(pos - 1)] != sep)
        return;
    // Example: "ab,,c" at position 3 gives before 2 and after 5; the loops stop at 0 and at length
    // + 1 when the run reaches an end.
    int64_t b = pos;
    while (b >= 1 && text[static_cast<std::size_t>(b - 1)] == sep)
        --b;
    int64_t a = pos;
    while (a <= length && text[static_cast<std::size_t>(a - 1)] == sep)
        ++a;
    before = static_cast<int32_t>(b);
    after = static_cast<int32_t>(a);
}

} // namespace tavlo
