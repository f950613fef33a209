// The mount table as the kernel writes it, and the removable drives found in
// it against a fake sysfs tree and a fake label folder.
#include "platform/mount_table.h"
#include "platform/tests/fake_sysfs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace tavlo::platform;
using tavlo::platform::testing::FakeSysfs;

const char* const Table =
    "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "90 28 8:17 / /media/eva/STICK rw,nosuid,nodev,relatime shared:50 - vfat /dev/sdb1 rw,fmask=0022\n"
    "91 28 8:18 / /media/eva/Mein\\040Stick rw,relatime shared:51 master:3 - exfat /dev/sdb2 rw\n"
    "92 28 8:17 /backup /srv/backup rw,relatime shared:50 - vfat /dev/sdb1 rw\n"
    "93 28 179:1 / /media/eva/Karte rw,relatime - ext4 /dev/mmcblk0p1 rw\n"
    "broken line\n";

TEST(MountTable, FieldsOptionalTagsAndEscapes)
{
    const std::vector<TMountEntry> entries = ParseMountInfo(Table);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[1].MountPoint, "/");
    EXPECT_EQ(entries[1].Major, 8u);
    EXPECT_EQ(entries[1].Minor, 1u);
    EXPECT_EQ(entries[2].FsType, "vfat");
    EXPECT_EQ(entries[2].Source, "/dev/sdb1");
    // Two optional fields before the separator, a blank in the mount point.
    EXPECT_EQ(entries[3].MountPoint, "/media/eva/Mein Stick");
    EXPECT_EQ(entries[3].FsType, "exfat");
    EXPECT_EQ(entries[4].Root, "/backup");
}

class PortableDriveList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(sys_.Root().empty());
        sys_.AddDisk("sda", 8, 0, "0", 1);     // the fixed disk
        sys_.AddDisk("sdb", 8, 16, "1", 2);    // a USB stick with two partitions
        sys_.AddDisk("mmcblk0", 179, 0, "1", 1);
        dev_ = fs::path(sys_.Root()) / "fakedev";
        labels_ = dev_ / "disk/by-label";
        fs::create_directories(labels_);
        for (const char* device : {"sda1", "sdb1", "sdb2", "mmcblk0p1"})
            std::ofstream(dev_ / device) << "";
        fs::create_symlink(dev_ / "sdb1", labels_ / "FAMILIE\\x20A");
        fs::create_symlink(dev_ / "sda1", labels_ / "System");
    }
    void TearDown() override { SetMountTableReader(nullptr); }

    // The table with the fake devices in place of /dev.
    std::string FakeTable(const std::string& table) const
    {
        std::string text = table;
        for (std::size_t at = text.find(" /dev/"); at != std::string::npos; at = text.find(" /dev/", at + 1))
            text.replace(at + 1, 5, dev_.string() + "/");
        return text;
    }

    FakeSysfs sys_;
    fs::path dev_;
    fs::path labels_;
};

TEST_F(PortableDriveList, RemovableMountsWithLabelAndType)
{
    const std::string table = FakeTable(Table);
    SetMountTableReader([table] { return table; });
    const std::vector<TPortableDrive> drives = PortableDrives(sys_.Root(), labels_.string());
    // The fixed disk, proc and the second binding of the stick's first
    // partition are not offered; a device without label link is named after
    // its mount point.
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].Entry, "/media/eva/STICK \"FAMILIE A\" (vfat)");
    EXPECT_EQ(drives[0].MountPoint, "/media/eva/STICK");
    EXPECT_EQ(drives[1].Entry, "/media/eva/Mein Stick \"Mein Stick\" (exfat)");
    EXPECT_EQ(drives[2].Entry, "/media/eva/Karte \"Karte\" (ext4)");
}

TEST_F(PortableDriveList, NoRemovableMountNoDrive)
{
    // The stick is plugged in (sysfs knows it) but not mounted.
    const std::string table = FakeTable(
        "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "22 28 0:21 / /proc rw - proc proc rw\n");
    SetMountTableReader([table] { return table; });
    EXPECT_TRUE(PortableDrives(sys_.Root(), labels_.string()).empty());
}

TEST(MountTable, LabelLinkNamesAreDecoded)
{
    EXPECT_EQ(DecodeLabelLinkName("FAMILIE\\x20A"), "FAMILIE A");
    EXPECT_EQ(DecodeLabelLinkName("a\\x2fb"), "a/b");
    EXPECT_EQ(DecodeLabelLinkName("kein\\xZZ"), "kein\\xZZ");
    EXPECT_EQ(DecodeLabelLinkName("ende\\x2"), "ende\\x2");
}

} // namespace
