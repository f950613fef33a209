/*
 * Gives TShortString::assign its UTF-8-safe cut length from core/utf8.
 */
#include "store/record_types.h"

#include "core/utf8.h"

namespace tavlo {

std::size_t Utf8CutPointForField(std::string_view value, std::size_t room)
{
    return Utf8CutPoint(value, room);
}

} // namespace tavlo
