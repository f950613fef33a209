// The immediate end of the program: no close handler runs, nothing is saved.
// What must not outlive the process (the single-instance lock) registers a
// release that runs first.
#pragma once

#include <functional>

namespace tavlo::platform {

// Runs the registered releases and ends the process with the code. Returns
// only when a test has replaced the end (SetEndProcessHook); the caller then
// simply returns.
void EndProcessNow(int exitCode);

// A release that EndProcessNow runs; the key removes it again.
void RegisterEndRelease(const void* key, std::function<void()> release);
void UnregisterEndRelease(const void* key);

// Tests record the end instead of ending (empty: the real end).
using TEndProcessHook = std::function<void(int exitCode)>;
void SetEndProcessHook(TEndProcessHook hook);

} // namespace tavlo::platform
