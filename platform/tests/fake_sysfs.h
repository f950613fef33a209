// A small fake sysfs tree for the tests of removable-drive detection.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace tavlo::platform::testing {

namespace fs = std::filesystem;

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

} // namespace tavlo::platform::testing
