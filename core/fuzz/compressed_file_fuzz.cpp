// Feeds arbitrary bytes to the decoder of the compressed data file: it must
// refuse them or give exactly the size the header states, and never read
// outside its input (the sanitizers watch that).
#include "core/compressed_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view packed(reinterpret_cast<const char*>(data), size);
    std::string out;
    const tavlo::PackStatus status = tavlo::PackDecodeData(packed, out);
    if (status == tavlo::PackStatus::Ok) {
        const std::uint32_t stated = static_cast<std::uint32_t>(data[25]) | (static_cast<std::uint32_t>(data[26]) << 8) |
                                     (static_cast<std::uint32_t>(data[27]) << 16) |
                                     (static_cast<std::uint32_t>(data[28]) << 24);
        if (out.size() != stated)
            std::abort();
    } else if (!out.empty()) {
        std::abort();
    }
    return 0;
}
