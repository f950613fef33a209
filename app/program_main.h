// The program's whole run, from the application object to the end of the
// event loop; main() only calls it. The benchmark of the start runs the same.
#pragma once

#include <functional>

namespace tavlo {

struct TProgramRunHooks {
    // Runs once the splash window shows, before the dialog windows are made.
    std::function<void()> SplashShown;
    // Runs when the main window has been shown, before the event loop.
    std::function<void()> MainFormShown;
};

int RunProgram(int argc, char** argv, const TProgramRunHooks& hooks = {});

} // namespace tavlo
