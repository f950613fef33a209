// The program's version strings and the comparison of dotted version numbers.
#pragma once

#include <string>

namespace tavlo {

// The text of a version string that is missing or cannot be read.
inline constexpr const char* MissingVersion = "<>";

// The version strings of a program file, each at most 127 bytes.
struct TVersionStrings {
    std::string CompanyName = MissingVersion;
    std::string FileDescription = MissingVersion;
    // The dotted four-part number, such as 7.3.0.0.
    std::string FileVersion = MissingVersion;
    std::string InternalName = MissingVersion;
    std::string LegalCopyright = MissingVersion;
    std::string OriginalFilename = MissingVersion;
    std::string ProductName = MissingVersion;
    std::string ProductVersion = MissingVersion;
};

// The version strings of the file. The program's files carry the version set
// by the build; for any other file every string is "<>".
TVersionStrings GetVersionInfo(const std::string& fileName);

// The version strings of the running program.
TVersionStrings ProgramVersionInfo();

// Test hook: the file version the running program reports (and the version
// digits downloads fill in); empty gives back the build's own version.
void SetProgramFileVersion(const std::string& version);

// 1 when version a is newer than b, -1 when it is older, 0 when they are equal
// or either is missing (empty or "<>"). Dotted parts that are both digits
// compare as numbers (7.10 is newer than 7.9), others as texts; a missing
// trailing part is older than a present one (7.2 is older than 7.2.0).
// Blanks and line breaks around either text are ignored.
int CompareVersionNumbers(const std::string& a, const std::string& b);

} // namespace tavlo
