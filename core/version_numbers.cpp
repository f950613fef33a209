#include "core/version_numbers.h"

#include "core/digits.h"
#include "core/utf8.h"
#include "platform/program_file.h"

#include <cstddef>
#include <mutex>
#include <string_view>

namespace tavlo {

namespace {

// Room of one version string, as the version resources of the Windows build had it.
constexpr std::size_t MaxVersionBytes = 127;

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The next dotted part; removes it and its "." from the text. The last part
// is the whole remaining text, and an exhausted text gives empty parts.
std::string_view NextPart(std::string_view& text)
{
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    return part;
}


int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Digit strings of any length compare as numbers without converting them.
int CompareDigits(std::string_view a, std::string_view b)
{
    const auto stripZeros = [](std::string_view s) {
        const std::size_t first = s.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : s.substr(first);
    };
    a = stripZeros(a);
    b = stripZeros(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return Sign(a.compare(b));
}

// Read by download threads too, hence the lock.
std::mutex versionMutex;
std::string versionOverride;

} // namespace

void SetProgramFileVersion(const std::string& version)
{
    std::lock_guard<std::mutex> lock(versionMutex);
    versionOverride = version;
}

TVersionStrings ProgramVersionInfo()
{
    TVersionStrings v;
    {
        std::lock_guard<std::mutex> lock(versionMutex);
        v.FileVersion = Utf8Cut(versionOverride.empty() ? std::string(TAVLO_VERSION_TEXT) : versionOverride,
                                MaxVersionBytes);
    }
    v.ProductVersion = v.FileVersion;
    v.ProductName = "Tavlo";
    v.InternalName = "Tavlo";
    v.OriginalFilename = "tavlo";
    return v;
}

TVersionStrings GetVersionInfo(const std::string& fileName)
{
    if (platform::IsProgramFile(fileName))
        return ProgramVersionInfo();
    return {};
}

int CompareVersionNumbers(const std::string& a, const std::string& b)
{
    std::string_view restA = Trimmed(a);
    std::string_view restB = Trimmed(b);
    if (restA == restB || restA.empty() || restB.empty() || restA == MissingVersion || restB == MissingVersion)
        return 0;
    for (;;) {
        const std::string_view partA = NextPart(restA);
        const std::string_view partB = NextPart(restB);
        const int order = AllDigits(partA) && AllDigits(partB) ? CompareDigits(partA, partB)
                                                               : Sign(partA.compare(partB));
        if (order != 0)
            return order;
        // Equal parts: an empty one ends the comparison.
        if (partA.empty() || partB.empty())
            return 0;
    }
}

} // namespace tavlo
