/*
 * One settings object, built on first call and shared by every caller.
 */
#include "core/core_settings.h"

namespace tavlo {

TCoreSettings& CoreSettings()
{
    static TCoreSettings settings;
    return settings;
}

} // namespace tavlo
