// How a line value is told to be a link to another record.
#pragma once

#include <string_view>

namespace tavlo {

// A pointer value: at least three characters, beginning and ending with "@"
// ("@O3@", "@N12@"). A NOTE, FILE or OBJE line holding one points to a record;
// any other value is the line's own text.
inline bool IsPointerValue(std::string_view value)
{
    return value.size() >= 3 && value.front() == '@' && value.back() == '@';
}

} // namespace tavlo
