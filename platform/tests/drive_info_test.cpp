/*
 * Checks the drive serial number against real files in the temp folder: a file beside its folder
 * gives the same number, and missing paths give 0. Pins the UUID-to-serial conversion with fixed
 * examples, lower-case hex included. Checks that ProgramFile names the running test binary and
 * that IsProgramFile rejects other, empty and missing paths.
 */
#include "platform/drive_info.h"
#include "platform/program_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace tavlo::platform;

TEST(GetDriveSerialNumber, SameFileSystemSameNumberMissingPathZero)
{
    const std::string folder = std::filesystem::temp_directory_path().string();
    const uint32_t serial = GetDriveSerialNumber(folder);
    EXPECT_NE(serial, 0u);
    const std::string file = folder + "/tavlo-drive-test.txt";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A file created inside the folder lies on the same file system, so it must give the folder's
    // number.
    EXPECT_EQ(GetDriveSerialNumber(file), serial);
    std::filesystem::remove(file);

    EXPECT_EQ(GetDriveSerialNumber(folder + "/tavlo-no-such-folder/x"), 0u);
    EXPECT_EQ(GetDriveSerialNumber(""), 0u);
    // The same program on the same file system gives the same number every time.
    EXPECT_EQ(GetDriveSerialNumber(ProgramFile()), GetDriveSerialNumber(ProgramFile()));
}

TEST(VolumeSerialFromUuid, FatNtfsAndLongUuids)
{
    EXPECT_EQ(VolumeSerialFromUuid("ABCD-1234"), 0xABCD1234u);
    EXPECT_EQ(VolumeSerialFromUuid("1a2b-3c4d"), 0x1A2B3C4Du);
    // The expected values pin how UUIDs longer than eight hex digits are reduced to 32 bits.
    EXPECT_EQ(VolumeSerialFromUuid("0123456789ABCDEF"), 0x89ABCDEFu);
    EXPECT_EQ(VolumeSerialFromUuid("00000001-0000-0000-0000-000000000002"), 0x00000003u);
    EXPECT_EQ(VolumeSerialFromUuid(""), 0u);
}

TEST(ProgramFile, NamesTheRunningProgram)
{
    const std::string self = ProgramFile();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(IsProgramFile(self));
    EXPECT_FALSE(IsProgramFile(std::filesystem::temp_directory_path().string()));
    EXPECT_FALSE(IsProgramFile(""));
    // A path beside the program that does not exist is not the program.
    EXPECT_FALSE(IsProgramFile(self + ".fehlt"));
}
