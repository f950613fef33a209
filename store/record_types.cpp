#include "store/record_types.h"

#include "core/utf8.h"

#include <new>
#include <sys/mman.h>

namespace tavlo {

std::size_t Utf8CutPointForField(std::string_view value, std::size_t room)
{
    return Utf8CutPoint(value, room);
}

void* AllocateLarge(std::size_t bytes)
{
    const std::size_t huge = std::size_t{2} << 20;
    if (bytes >= 2 * huge) {
        const std::size_t rounded = (bytes + huge - 1) & ~(huge - 1);
        if (void* p = std::aligned_alloc(huge, rounded)) {
            ::madvise(p, rounded, MADV_HUGEPAGE);
            return p;
        }
    }
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes))
        return p;
    throw std::bad_alloc();
}

} // namespace tavlo
