// What the main window's start-up offers besides its members: the drive test
// of the program's folder, the module's end, and the seams tests use.
#pragma once

#include <functional>
#include <string>

namespace tavlo {

// The drive type of the folder as the start-up reads it: 2 for a removable
// drive, 3 for any other existing drive, 0 when the folder does not exist.
int GetProgramDriveType(const std::string& folder);

// The running program's first paint starts the start-up; off in tests, which
// call FormPaint themselves.
void SetFirstPaintStartsUp(bool on);

// The program file whose folder the start-up works from (empty: the real one).
void SetStartupProgramFileOverride(std::string programFile);
std::string StartupProgramFile();

// Ends the application from within the event loop (no data space to open).
// Tests record the end instead (empty: QCoreApplication::exit).
void SetApplicationEndHook(std::function<void(int code)> hook);
// Ends the application (or calls the hook): the start-up without a data
// space, and the main window's close.
void EndApplication(int code);

// Releases the single-instance lock when the program ends.
void MainFormFinalization();

} // namespace tavlo
