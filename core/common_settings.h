// Reads the program-wide settings that the core and the store use from the
// section "Common" of DEFAULTS.INI; the program does this once at start-up.
#pragma once

namespace tavlo {

class TIniFile;

// CutLeadingZeroInDate, MakeAlwasyLongDate, SortSchema and AllowExtendedInput
// into CoreSettings(), each read with its current value as the default (the
// settings' own encoding, core/ini_values.h).
void ReadCommonSettings(const TIniFile& ini);

} // namespace tavlo
