// Restores the program-wide core settings after a test that changes them.
#pragma once

#include "core/core_settings.h"

namespace tavlo {

class CoreSettingsGuard {
public:
    CoreSettingsGuard() : saved_(CoreSettings()) {}
    ~CoreSettingsGuard() { CoreSettings() = saved_; }
    CoreSettingsGuard(const CoreSettingsGuard&) = delete;
    CoreSettingsGuard& operator=(const CoreSettingsGuard&) = delete;

private:
    TCoreSettings saved_;
};

} // namespace tavlo
