// Program-wide settings that the core and the store read. The program reads
// them from DEFAULTS.INI at start-up; tests set them directly.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

struct TCoreSettings {
    // Display and year texts drop leading zeros of years.
    bool CutLeadingZeroInDate = false;
    // Life-date texts show full dates instead of years (the key is spelled so).
    bool MakeAlwasyLongDate = false;
    // 0 DIN 5007 variant I, 1 DIN 5007 variant II, 2 Austrian order.
    int32_t SortSchema = 2;
    bool AllowExtendedInput = true;
    // Working settings folder and the settings folder beside the program,
    // each with a trailing separator.
    std::string SysdataDir;
    std::string ProgramSysdataDir;
    // Set when the program was started with the argument "DEBUG".
    bool ProfilerActive = false;
};

TCoreSettings& CoreSettings();

} // namespace tavlo
