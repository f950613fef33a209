#include "platform/process_end.h"
#include "platform/removable_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavlo::platform;

namespace {

// A small sysfs tree: devices under devices/, the numbered links of dev/block/
// and the disks' folders under block/, as the kernel lays them out.
class FakeSysfs {
public:
    FakeSysfs()
    {
        std::string templ = (fs::temp_directory_path() / "tavlo-sysfs-XXXXXX").string();
        root_ = ::mkdtemp(templ.data()) ? templ : std::string();
    }
    ~FakeSysfs()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const std::string& Root() const { return root_; }

    // A disk with its removable flag and its partitions, numbered from minor + 1.
    void AddDisk(const std::string& name, unsigned major, unsigned minor, const char* removable, int partitions)
    {
        const fs::path disk = fs::path(root_) / "devices/pci0000:00/usb1/host0/block" / name;
        fs::create_directories(disk);
        Write(disk / "removable", removable);
        Link(disk, major, minor);
        fs::create_directories(fs::path(root_) / "block");
        fs::create_directory_symlink(disk, fs::path(root_) / "block" / name);
        for (int i = 1; i <= partitions; ++i) {
            const fs::path part = disk / (name + std::to_string(i));
            fs::create_directories(part);
            Write(part / "partition", std::to_string(i).c_str());
            Link(part, major, minor + static_cast<unsigned>(i));
        }
    }

private:
    static void Write(const fs::path& file, const char* text)
    {
        std::ofstream(file) << text << "\n";
    }
    void Link(const fs::path& device, unsigned major, unsigned minor)
    {
        const fs::path folder = fs::path(root_) / "dev/block";
        fs::create_directories(folder);
        fs::create_directory_symlink(device, folder / (std::to_string(major) + ":" + std::to_string(minor)));
    }
    std::string root_;
};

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
