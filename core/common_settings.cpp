#include "core/common_settings.h"

#include "core/core_settings.h"
#include "core/ini_file.h"

namespace tavlo {

void ReadCommonSettings(const TIniFile& ini)
{
    TCoreSettings& s = CoreSettings();
    s.CutLeadingZeroInDate = ini.ReadBool("Common", "CutLeadingZeroInDate", false);
    s.MakeAlwasyLongDate = ini.ReadBool("Common", "MakeAlwasyLongDate", false);
    s.SortSchema = ini.ReadInteger("Common", "SortSchema", s.SortSchema);
    s.AllowExtendedInput = ini.ReadBool("Common", "AllowExtendedInput", true);
}

} // namespace tavlo
