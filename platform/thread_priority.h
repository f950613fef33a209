// Background work yields to everything else on the machine.
#pragma once

#include <functional>

namespace tavlo::platform {

// Gives the calling thread the lowest priority (nice 19). Linux keeps the nice
// value per thread, so the background thread calls it itself and the
// user-interface thread keeps its normal priority.
void LowerCurrentThreadPriority();

// Tests record the call instead (empty: the real one).
void SetLowerThreadPriorityHook(std::function<void()> hook);

} // namespace tavlo::platform
