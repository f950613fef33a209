// The program keeps its own number and date formats whatever the machine's
// locale says (core/date_format.h holds them for the core).
#pragma once

namespace tavlo {

// Chooses the X11 platform (X11 or XWayland) when the environment names no
// Qt platform: the program places its windows itself, which Wayland does not
// allow clients. Runs before the application object exists.
void ChoosePlatformPlugin();

// Right after the application object exists (which takes the locale from the
// environment): numbers in C library calls go back to the "C" form (a German
// locale would make strtod and printf use ","), and Qt's own dialogs take the
// language the user chose (German before a choice), with its dates, sizes
// and decimal comma; the program's own formats and stored values do not
// come from Qt's locale. Safe to call again.
void FixFormatSettings();

} // namespace tavlo
