/*
 * Checks that lowering the priority affects only the calling thread: a worker thread lowers itself
 * to nice 19 while the main thread keeps its nice value, and a set hook replaces the real call
 * entirely.
 */
#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/resource.h>
#include <unistd.h>

using namespace tavlo::platform;

namespace {

// On Linux, getpriority with PRIO_PROCESS and a thread id gives the nice value of that one thread.
int NiceOfThread(pid_t tid)
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

TEST(LowerCurrentThreadPriority, OnlyTheCallingThreadYields)
{
    const pid_t mainThread = ::gettid();
    const int before = NiceOfThread(mainThread);
    int inThread = 0;
    std::thread worker([&] {
        LowerCurrentThreadPriority();
        inThread = NiceOfThread(::gettid());
    });
    worker.join();
    EXPECT_EQ(inThread, 19);
    EXPECT_EQ(NiceOfThread(mainThread), before);

    int calls = 0;
    SetLowerThreadPriorityHook([&] { ++calls; });
    LowerCurrentThreadPriority();
    SetLowerThreadPriorityHook(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(NiceOfThread(mainThread), before);
}

} // namespace
