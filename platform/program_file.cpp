/*
 * Finds the running program's file through the /proc/self/exe link, and tells whether a path leads
 * to that same file.
 */
#include "platform/program_file.h"

#include <filesystem>
#include <system_error>

namespace tavlo::platform {

namespace {

constexpr const char* SelfLink = "/proc/self/exe";

} // namespace

std::string ProgramFile()
{
    std::error_code ec;
    const auto path = std::filesystem::read_symlink(SelfLink, ec);
    return ec ? std::string() : path.string();
}

bool IsProgramFile(const std::string& path)
{
    std::error_code ec;
    // equivalent compares the files the paths lead to, so any spelling or link to the program
    // matches; an error gives false.
    return !path.empty() && std::filesystem::equivalent(path, SelfLink, ec) && !ec;
}

} // namespace tavlo::platform
