/*
 * Tests the single-instance lock inside a temporary lock folder with a real program file. A second
 * holder fails until the first releases, names follow the canonical path, a killed holder's lock
 * is taken over, and the immediate end of the process releases the lock.
 */
#include "platform/process_end.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/user_folders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

using namespace tavlo::platform;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Lock files go to the temporary folder instead of the user's runtime folder.
        SetLockFolderOverride(dir.path().toStdString());
        program = dir.filePath("Tavlo/tavlo").toStdString();
        std::filesystem::create_directories(dir.filePath("Tavlo").toStdString());
        // The program file must exist for its canonical path to be found.
        std::ofstream(program) << "program";
    }
    void TearDown() override { SetLockFolderOverride({}); }
    QTemporaryDir dir;
    std::string program;
};

TEST_F(SingleInstanceTest, SecondLockOnOneProgramFails)
{
    TSingleInstanceLock first;
    TSingleInstanceLock second;
    ASSERT_TRUE(first.TryLock(program));
    EXPECT_TRUE(first.IsLocked());
    // Even within one process, the second object finds the file held.
    EXPECT_FALSE(second.TryLock(program));
    EXPECT_FALSE(second.IsLocked());
    first.Unlock();
    EXPECT_TRUE(second.TryLock(program));
}

TEST_F(SingleInstanceTest, NameFollowsTheCanonicalPathWithItsCase)
{
    // Two names of one file give one lock; a path differing in case only is
    // another installation.
    const std::string viaDots = dir.filePath("Tavlo/../Tavlo/tavlo").toStdString();
    EXPECT_EQ(TSingleInstanceLock::LockFilePath(program), TSingleInstanceLock::LockFilePath(viaDots));
    const std::string upper = dir.filePath("TAVLO/tavlo").toStdString();
    // TAVLO does not exist, so its absolute path is hashed and the difference in case yields
    // another name.
    EXPECT_NE(TSingleInstanceLock::LockFilePath(program), TSingleInstanceLock::LockFilePath(upper));
    const std::string name = std::filesystem::path(TSingleInstanceLock::LockFilePath(program)).filename();
    EXPECT_EQ(name.rfind("tavlo-", 0), 0u);
    EXPECT_EQ(name.size(), 6u + 64u);
}

TEST_F(SingleInstanceTest, LockOfAKilledHolderDoesNotBlock)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child takes the lock, reports the outcome over the pipe and waits in pause until it is
    // killed, so its lock is never released normally.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TSingleInstanceLock lock;
        const char ok = lock.TryLock(program) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    TSingleInstanceLock mine;
    EXPECT_FALSE(mine.TryLock(program)); // the holder still runs
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // After waitpid the holder is gone, and QLockFile treats a lock whose process no longer runs
    // as stale.
    EXPECT_TRUE(mine.TryLock(program));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(SingleInstanceTest, ImmediateEndReleasesTheLock)
{
    int endedWith = -1;
    SetEndProcessHook([&](int code) { endedWith = code; });
    TSingleInstanceLock lock;
    ASSERT_TRUE(lock.TryLock(program));
    // With the hook set, EndProcessNow runs the registered releases and reports the code instead
    // of ending the test process.
    EndProcessNow(0);
    SetEndProcessHook(nullptr);
    EXPECT_EQ(endedWith, 0);
    // The first object still exists, yet the release has already unlocked its file.
    TSingleInstanceLock next;
    EXPECT_TRUE(next.TryLock(program));
}

TEST(PerUserBaseFolder, IsTavloInTheUsersDataFolder)
{
    const std::string base = PerUserBaseFolder();
    EXPECT_EQ(std::filesystem::path(base).filename(), "Tavlo");
    SetPerUserBaseFolderOverride("/tmp/elsewhere/");
    // The trailing separator is stripped.
    EXPECT_EQ(PerUserBaseFolder(), "/tmp/elsewhere");
    SetPerUserBaseFolderOverride({});
}

} // namespace
