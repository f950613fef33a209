#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace tavlo::platform {

namespace {

std::function<void()>& Hook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void LowerCurrentThreadPriority()
{
    if (Hook()) {
        Hook()();
        return;
    }
    // A thread's id is its process id for setpriority; a failure leaves the
    // thread as fast as it was, which is harmless.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}

void SetLowerThreadPriorityHook(std::function<void()> hook)
{
    Hook() = std::move(hook);
}

} // namespace tavlo::platform
