// The resident memory of one mapping of this process, for tests of memory
// that is given back: exact, as the kernel counts it from the page tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace tavlo::testing {

// The resident bytes of the mapping that starts at start (/proc/self/smaps);
// 0 when no mapping starts there.
inline std::size_t MappingRss(const void* start)
{
    char head[32];
    std::snprintf(head, sizeof head, "%lx-", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(start)));
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        if (line.rfind(head, 0) == 0)
            inside = true;
        else if (inside && line.rfind("Rss:", 0) == 0)
            return static_cast<std::size_t>(std::stoul(line.substr(4))) * 1024;
    }
    return 0;
}

// The VmFlags line of the mapping that holds address (/proc/self/smaps),
// empty when none holds it.
inline std::string MappingFlags(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' '))
            inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

} // namespace tavlo::testing
