#include "platform/process_end.h"
#include "platform/removable_drive.h"
#include "platform/tests/fake_sysfs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavlo::platform;
using tavlo::platform::testing::FakeSysfs;

namespace {

TEST(IsRemovableDevice, DisksAndPartitionsByTheirWholeDisk)
{
    FakeSysfs sys;
    ASSERT_FALSE(sys.Root().empty());
    sys.AddDisk("sdb", 8, 16, "1", 2); // a USB stick
    sys.AddDisk("sda", 8, 0, "0", 1);  // the fixed disk
    sys.AddDisk("mmcblk0", 179, 0, "1", 0);
    struct Case {
        unsigned major, minor;
        bool removable;
    };
    const std::vector<Case> cases = {
        {8, 17, true},    // first partition of the stick
        {8, 18, true},    // second partition
        {8, 16, true},    // the stick without partitions
        {8, 1, false},    // partition of the fixed disk
        {8, 0, false},    // the fixed disk itself
        {179, 0, true},   // a card reader's whole device
        {0, 45, false},   // no block device: network file system, tmpfs
        {8, 99, false},   // a number the system does not know
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRemovableDevice(c.major, c.minor, sys.Root()), c.removable) << c.major << ":" << c.minor;
    EXPECT_FALSE(IsRemovableDevice(8, 17, sys.Root() + "/missing"));
}

TEST(IsRemovableDrive, QueryCanBeReplacedAndMissingPathsAreFixed)
{
    EXPECT_FALSE(IsRemovableDrive(""));
    EXPECT_FALSE(IsRemovableDrive("/no/such/path/anywhere"));
    SetRemovableDriveQuery([](const std::string& path) { return path == "/media/stick/tavlo"; });
    EXPECT_TRUE(IsRemovableDrive("/media/stick/tavlo"));
    EXPECT_FALSE(IsRemovableDrive("/opt/tavlo"));
    SetRemovableDriveQuery(nullptr);
}

TEST(EndProcessNow, RunsTheReleasesOnceThenEndsWithTheCode)
{
    std::vector<std::string> events;
    SetEndProcessHook([&](int code) { events.push_back("end " + std::to_string(code)); });
    int a = 0, b = 0;
    RegisterEndRelease(&a, [&] { events.push_back("a"); });
    RegisterEndRelease(&b, [&] { events.push_back("b"); });
    UnregisterEndRelease(&b);
    EndProcessNow(3);
    EndProcessNow(0);
    SetEndProcessHook(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "end 3", "end 0"}));
}

} // namespace
