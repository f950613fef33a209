/*
 * Holds process-wide release callbacks keyed by pointer, and an optional end hook, under one
 * mutex. EndProcessNow takes both out under the lock, runs the releases after releasing it, then
 * either calls the hook or flushes stdio and ends with _exit.
 */
#include "platform/process_end.h"

#include <cstdio>
#include <map>
#include <mutex>

#include <unistd.h>

namespace tavlo::platform {

namespace {

struct TEndState {
    std::mutex Lock;
    std::map<const void*, std::function<void()>> Releases;
    TEndProcessHook Hook;
};

TEndState& State()
{
    static TEndState state;
    return state;
}

} // namespace

void EndProcessNow(int exitCode)
{
    std::map<const void*, std::function<void()>> releases;
    TEndProcessHook hook;
    {
        std::lock_guard<std::mutex> guard(State().Lock);
        // The swap empties the registry, so a second call runs no release twice. The releases run
        // outside the lock and may register or unregister without deadlock.
        releases.swap(State().Releases);
        hook = State().Hook;
    }
    // The map runs releases in order of key address, not of registration.
    for (auto& [key, release] : releases)
        release();
    if (hook) {
        hook(exitCode);
        return;
    }
    // _exit skips atexit handlers and static destructors; only the stdio buffers are written
    // first.
    std::fflush(nullptr);
    ::_exit(exitCode);
}

void RegisterEndRelease(const void* key, std::function<void()> release)
{
    std::lock_guard<std::mutex> guard(State().Lock);
    // Registering again with the same key replaces the earlier release.
    State().Releases[key] = std::move(release);
}

void UnregisterEndRelease(const void* key)
{
    std::lock_guard<std::mutex> guard(State().Lock);
    State().Releases.erase(key);
}

void SetEndProcessHook(TEndProcessHook hook)
{
    std::lock_guard<std::mutex> guard(State().Lock);
    State().Hook = std::move(hook);
}

} // namespace tavlo::platform
