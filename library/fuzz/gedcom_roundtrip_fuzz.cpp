// Feeds arbitrary bytes to two exchanges of a GEDCOM file (import, export,
// import, export): every file our import takes must come out of both
// exchanges the same, and our import must take our own export.
#include "core/file_io.h"
#include "library/fuzz/gedcom_roundtrip_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Called once by libFuzzer before the first input: every input's data spaces
// are thrown away, so nothing need wait for the disk.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tavlo::SetDiskFlushes(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string fault = tavlo::fuzzing::RoundTripFault(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "round trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
