// Reads the program-wide settings that the core and the store use from the
// section "Common" of DEFAULTS.INI; the program does this once at start-up.
#pragma once

namespace tavlo {

class TIniFile;

// CutLeadingZeroInDate (default off), MakeAlwasyLongDate (default off),
// SortSchema (default: the current value) and AllowExtendedInput (default on)
// into CoreSettings().
void ReadCommonSettings(const TIniFile& ini);

} // namespace tavlo
