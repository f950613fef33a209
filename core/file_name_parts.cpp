/*
 * Returns the part of a stored file name after its last slash or backslash.
 */
#include "core/file_name_parts.h"

namespace tavlo {

std::string LastPathElement(const std::string& fileName)
{
    const std::size_t separator = fileName.find_last_of("/\\");
    return separator == std::string::npos ? fileName : fileName.substr(separator + 1);
}

} // namespace tavlo
