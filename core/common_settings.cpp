/*
 * Copies four settings from the INI section "Common" into the shared core settings, giving each
 * read the setting's current value as its default.
 */
#include "core/common_settings.h"

#include "core/core_settings.h"
#include "core/ini_values.h"

namespace tavlo {

void ReadCommonSettings(const TIniFile& ini)
{
    // s is a reference, so each read changes CoreSettings() itself.
    TCoreSettings& s = CoreSettings();
    s.CutLeadingZeroInDate = ReadIniBool(ini, "Common", "CutLeadingZeroInDate", s.CutLeadingZeroInDate);
    s.MakeAlwasyLongDate = ReadIniBool(ini, "Common", "MakeAlwasyLongDate", s.MakeAlwasyLongDate);
    s.SortSchema = ReadIniInteger(ini, "Common", "SortSchema", s.SortSchema);
    s.AllowExtendedInput = ReadIniBool(ini, "Common", "AllowExtendedInput", s.AllowExtendedInput);
}

} // namespace tavlo
