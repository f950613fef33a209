// Two exchanges of one file: import, export, import, export. What the first
// import keeps, its export writes and the second import keeps again, so the
// two exports are equal byte for byte. Shared by the fuzzer and the test
// that replays its kept inputs.
#pragma once

#include "library/tavlo_exports.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace tavlo::fuzzing {

// A temporary folder that goes with everything in it when the program ends.
struct TRoundTripFolder {
    std::string Path;
    TRoundTripFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "tavlo-roundtrip-fuzz-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr)
            std::abort();
        Path = templ + "/";
    }
    ~TRoundTripFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TRoundTripFolder(const TRoundTripFolder&) = delete;
    TRoundTripFolder& operator=(const TRoundTripFolder&) = delete;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first line where two exports differ, for the report of a fault.
inline std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t start = at == 0 ? 0 : a.rfind('\n', at - 1) + 1;
    auto lineAt = [&](const std::string& s) { return s.substr(start, s.find('\r', start) - start); };
    return "first export: [" + lineAt(a) + "], second export: [" + lineAt(b) + "]";
}

// Whether an export holds a record of data (anything but the header,
// submitters and the trailer): the import rightly refuses a file without one,
// as an export of a data space the consistency check emptied is.
inline bool HoldsADataRecord(const std::string& file)
{
    for (std::size_t at = 0; (at = file.find("\n0 @", at)) != std::string::npos; ++at) {
        const std::size_t close = file.find('@', at + 4);
        if (close == std::string::npos)
            break;
        const std::size_t end = file.find_first_of("\r\n", close);
        const std::string tag = file.substr(close + 1, end == std::string::npos ? std::string::npos : end - close - 1);
        if (tag != " SUBM" && tag != " SUBN")
            return true;
    }
    return false;
}

// Empty when the input is no file our import takes, or when its two
// exchanges give the same file; otherwise what went wrong.
inline std::string RoundTripFault(const uint8_t* data, std::size_t size)
{
    static const TRoundTripFolder folder;
    // A fresh library state for every input.
    GInit(0, 3, 1000, ".");
    GDatabase(folder.Path.c_str(), "", "", "");
    GSetMessageCallback([](const char*) {});
    const std::string input = folder.Path + "input.ged";
    const std::string first = folder.Path + "first.ged";
    const std::string second = folder.Path + "second.ged";
    if (std::FILE* f = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return {};
    }
    if (GImpLoadFile(input.c_str(), 0) <= 0 || GImpReplace("Eins", 0) != 0)
        return {};
    // The windows count the families right after an import, which runs the
    // consistency check; the export runs it as well.
    GDsCntFam("Eins");
    if (GSaveDBAsGedCom("Eins", first.c_str(), 1, 1) != 0)
        return "the export of the imported file failed";
    if (GImpLoadFile(first.c_str(), 0) <= 0)
        return HoldsADataRecord(ReadBytes(first)) ? "our import refuses our export" : std::string();
    if (GImpReplace("Zwei", 0) != 0)
        return "the export read back does not replace a data space";
    GDsCntFam("Zwei");
    if (GSaveDBAsGedCom("Zwei", second.c_str(), 1, 1) != 0)
        return "the second export failed";
    const std::string a = ReadBytes(first);
    const std::string b = ReadBytes(second);
    if (a != b)
        return "the two exports differ: " + FirstDifference(a, b);
    return {};
}

} // namespace tavlo::fuzzing
