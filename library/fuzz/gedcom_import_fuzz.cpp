// Feeds arbitrary bytes to the GEDCOM import as a file, replaces a data space
// with the result and reads every record back and exports it, so whatever an
// import stores must be readable.
#include "core/file_io.h"
#include "library/tavlo_exports.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A temporary folder that goes with everything in it when the program ends.
struct TFuzzFolder {
    std::string Path;
    TFuzzFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "tavlo-import-fuzz-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr)
            std::abort();
        Path = templ + "/";
    }
    ~TFuzzFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TFuzzFolder(const TFuzzFolder&) = delete;
    TFuzzFolder& operator=(const TFuzzFolder&) = delete;
};

const std::string& FuzzFolder()
{
    static const TFuzzFolder folder;
    // A fresh library state for every input.
    GInit(0, 3, 1000, ".");
    GDatabase(folder.Path.c_str(), "", "", "");
    GSetMessageCallback([](const char*) {});
    return folder.Path;
}

} // namespace

// Called once by libFuzzer before the first input. Every input's data space
// is thrown away, so nothing need wait for the disk: without the flushes the
// fuzzer runs many times as many inputs. (The replay test does not call it.)
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tavlo::SetDiskFlushes(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = FuzzFolder();
    const std::string file = folder + "input.ged";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    if (GImpLoadFile(file.c_str(), 0) <= 0 || GImpReplace("Fuzz", 0) != 0)
        return 0;
    static char buffer[1 << 16];
    const int32_t records = GDsCntDB("Fuzz") + 1;
    for (int32_t id = 0; id < records && id < 200; ++id) {
        GGetPersByID("Fuzz", id, buffer, sizeof buffer);
        GGetFamData("Fuzz", id, buffer, sizeof buffer, 1);
        GGetPersComplete("Fuzz", id, buffer, sizeof buffer);
        GGetFamComplete("Fuzz", id, buffer, sizeof buffer);
        GGetPersIdsByFamId("Fuzz", id, buffer, sizeof buffer, 0);
        GGetPersMultiMedia("Fuzz", id, buffer, sizeof buffer);
    }
    GGetAllPersonsName("Fuzz", buffer, sizeof buffer, "U", 0, 0, 1);
    GGetPlaces("Fuzz", buffer, sizeof buffer, 0);
    GSaveDBAsGedCom("Fuzz", (folder + "output.ged").c_str(), 1, 1);
    return 0;
}
