// Opening, saving and importing a large data space through the library's
// exports, each in a fresh process, so that the time and the memory are what
// a program that starts with this data space pays:
//   - import: GImpLoadFile + GImpReplace of the generated GEDCOM file (once,
//     when the data space is not there yet), with the process's peak memory;
//   - load: GInit, GDatabase, GDsSelect and GDsCntPers, with the private
//     memory afterwards (RssAnon of /proc/self/status: the file pages of a
//     mapping are the page cache's and do not count there), the file pages
//     and the peak (VmHWM); first with every check (no known-sound mark
//     beside the files), then trusting the mark that a family count writes
//     after such a load (an ordinary start);
//   - load + save: the load, then GSaveDB over the same name; then the load
//     right after such a save (the start that follows it);
//   - cp + sync: copying the two files with cp and flushing the copies with
//     sync, the yardstick of the save;
//   - restore: GImpLoadBackUpFile of a backup that GBackUpDB wrote, after
//     the load.
//
//   build-bench/bench/large_space_bench [persons=600000] [runs=3]
//
// The data space is kept in the temporary folder (tavlo-large-space-<persons>)
// for later runs; remove it by hand.
#include "bench/child_process.h"
#include "bench/generated_gedcom.h"
#include "library/tavlo_exports.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


namespace {

using tavlo::bench::MonotonicMs;
using tavlo::bench::Numbers;
using tavlo::bench::StatusKb;

constexpr const char* kSpace = "Big";

std::string Folder(int persons)
{
    return (std::filesystem::temp_directory_path() / ("tavlo-large-space-" + std::to_string(persons))).string() + "/";
}

std::string MarkPath(int persons)
{
    return Folder(persons) + kSpace + "_Checked.txt";
}

std::string BackupFolder(int persons)
{
    return Folder(persons) + "backups/";
}

// The line file of the one backup in the backup folder; empty when there is
// none.
std::string BackupFieldFile(int persons)
{
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(BackupFolder(persons), error)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 13 && name.compare(name.size() - 13, 13, "_FieldRef.Dat") == 0)
            return e.path().string();
    }
    return {};
}

void PrintMemory()
{
    std::printf(" %ld %ld %ld", StatusKb("RssAnon"), StatusKb("RssFile"), StatusKb("VmHWM"));
}

int Child(const std::string& mode, int persons)
{
    const std::string folder = Folder(persons);
    const double start = MonotonicMs();
    GInit(0, 3, 1000, ".");
    GDatabase(folder.c_str(), "", "", "");
    if (mode == "import") {
        const std::string gedcom = tavlo::bench::GeneratedGedcomFile(persons);
        if (gedcom.empty() || GImpLoadFile(gedcom.c_str(), 0) <= 0)
            return 1;
        const double imported = MonotonicMs();
        if (GImpReplace(kSpace, 0) != 0)
            return 1;
        std::printf("%.1f %.1f", imported - start, MonotonicMs() - start);
        PrintMemory();
        std::printf("\n");
        return 0;
    }
    if (GDsSelect(kSpace) != 1)
        return 1;
    if (mode == "mark") {
        // The family count after a load with every check writes the mark.
        return GDsCntFam(kSpace) >= 0 && std::filesystem::exists(MarkPath(persons)) ? 0 : 1;
    }
    const int32_t count = GDsCntPers(kSpace);
    if (count <= 0)
        return 1;
    const double loaded = MonotonicMs();
    if (mode == "load") {
        std::printf("%.1f", loaded - start);
        PrintMemory();
        std::printf(" %d\n", count);
        return 0;
    }
    if (mode == "backup") {
        std::filesystem::remove_all(BackupFolder(persons));
        std::filesystem::create_directories(BackupFolder(persons));
        return GBackUpDB(kSpace, BackupFolder(persons).c_str(), 0, nullptr) == 0 ? 0 : 1;
    }
    if (mode == "restore") {
        const std::string field = BackupFieldFile(persons);
        if (field.empty())
            return 1;
        const std::string block = field.substr(0, field.size() - 13) + "_BlockRef.Dat";
        if (GImpLoadBackUpFile(kSpace, block.c_str(), field.c_str()) != 1)
            return 1;
        std::printf("%.1f %.1f\n", loaded - start, MonotonicMs() - loaded);
        return 0;
    }
    if (GSaveDB(kSpace, folder.c_str(), kSpace) != 0)
        return 1;
    std::printf("%.1f %.1f\n", loaded - start, MonotonicMs() - start);
    return 0;
}

// Leaves of the mark only what vouches for no check: its first line and
// a check value of the files' save.
void CutMark(int persons)
{
    std::ifstream in(MarkPath(persons));
    std::string kept, line;
    while (std::getline(in, line) && (line.rfind("Tavlo ", 0) == 0 || line.rfind("sum ", 0) == 0))
        kept += line + "\n";
    in.close();
    std::ofstream(MarkPath(persons), std::ios::trunc) << kept;
}

// Runs this program again in the given mode; its line of output, empty on a
// failure.
std::string RunChild(const std::string& mode, int persons)
{
    const auto run = tavlo::bench::RunThisProgramAgain({std::to_string(persons), mode});
    return run.ExitedWithZero ? run.Output : std::string();
}

double CopyAndSync(int persons)
{
    const std::string folder = Folder(persons);
    const std::string block = folder + kSpace + "_BlockRef.Dat", field = folder + kSpace + "_FieldRef.Dat";
    const std::string command = "cp '" + field + "' '" + folder + "copy_field' && cp '" + block + "' '" + folder +
                                "copy_block' && sync '" + folder + "copy_field' '" + folder + "copy_block'";
    const double start = MonotonicMs();
    const int rc = std::system(command.c_str());
    const double ms = MonotonicMs() - start;
    std::filesystem::remove(folder + "copy_field");
    std::filesystem::remove(folder + "copy_block");
    return rc == 0 ? ms : -1;
}

std::string Range(std::vector<double> values)
{
    if (values.empty())
        return "-";
    std::sort(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "min %.0f, median %.0f, max %.0f", values.front(), values[values.size() / 2],
                  values.back());
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const int persons = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600000;
    if (argc > 2 && !std::isdigit(static_cast<unsigned char>(argv[2][0])))
        return Child(argv[2], persons);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    const std::string folder = Folder(persons);
    std::filesystem::create_directories(folder);
    if (!std::filesystem::exists(folder + kSpace + "_BlockRef.Dat")) {
        const auto v = Numbers(RunChild("import", persons));
        if (v.size() < 5) {
            std::fprintf(stderr, "the data space of %d persons could not be made\n", persons);
            return 1;
        }
        std::printf("import of %d persons: GImpLoadFile %.0f ms, with GImpReplace %.0f ms; peak memory %.0f MB\n",
                    persons, v[0], v[1], v[4] / 1024);
    }
    std::printf("files: %.0f MB records, %.0f MB lines\n",
                static_cast<double>(std::filesystem::file_size(folder + kSpace + "_BlockRef.Dat")) / 1e6,
                static_cast<double>(std::filesystem::file_size(folder + kSpace + "_FieldRef.Dat")) / 1e6);

    // The files as this build saves them (with what its save keeps beside
    // them), then the loads: with every check first (the mark cut before
    // each run to what a save writes before the files are in place), then
    // beside the mark. The sync keeps the save's write-back out of them.
    if (!tavlo::bench::RunThisProgramAgain({std::to_string(persons), "save"}).ExitedWithZero) {
        std::fprintf(stderr, "the data space of %d persons could not be saved\n", persons);
        return 1;
    }
    std::system("sync");
    std::vector<double> load, anon, file, peak, loadSave, copy, loadMarked;
    for (int i = 0; i < runs; ++i) {
        CutMark(persons);
        const auto l = Numbers(RunChild("load", persons));
        if (l.size() >= 4) {
            load.push_back(l[0]);
            anon.push_back(l[1] / 1024);
            file.push_back(l[2] / 1024);
            peak.push_back(l[3] / 1024);
        }
    }
    const bool marked = tavlo::bench::RunThisProgramAgain({std::to_string(persons), "mark"}).ExitedWithZero;
    for (int i = 0; marked && i < runs; ++i) {
        const auto l = Numbers(RunChild("load", persons));
        if (l.size() >= 4)
            loadMarked.push_back(l[0]);
    }
    std::vector<double> save, loadAfterSave, peakAfterSave, restore;
    for (int i = 0; i < runs; ++i) {
        const auto s = Numbers(RunChild("save", persons));
        if (s.size() >= 2) {
            loadSave.push_back(s[1]);
            save.push_back(s[1] - s[0]);
        }
        const auto l = Numbers(RunChild("load", persons));
        if (l.size() >= 4) {
            loadAfterSave.push_back(l[0]);
            peakAfterSave.push_back(l[3] / 1024);
        }
        copy.push_back(CopyAndSync(persons));
    }
    const bool backedUp = tavlo::bench::RunThisProgramAgain({std::to_string(persons), "backup"}).ExitedWithZero;
    for (int i = 0; backedUp && i < runs; ++i) {
        const auto r = Numbers(RunChild("restore", persons));
        if (r.size() >= 2)
            restore.push_back(r[1]);
    }
    std::printf("load (start, select, count) with every check, %d runs: %s ms\n", runs, Range(load).c_str());
    std::printf("load beside the known-sound mark, %d runs: %s ms%s\n", runs, Range(loadMarked).c_str(),
                marked ? "" : " (no mark written)");
    std::printf("  after the load: RssAnon %s MB, RssFile %s MB, peak %s MB\n", Range(anon).c_str(),
                Range(file).c_str(), Range(peak).c_str());
    std::printf("load + save: %s ms (the save alone: %s ms)\n", Range(loadSave).c_str(), Range(save).c_str());
    std::printf("load right after a save: %s ms, peak %s MB\n", Range(loadAfterSave).c_str(),
                Range(peakAfterSave).c_str());
    std::printf("restore of a backup (after the load): %s ms%s\n", Range(restore).c_str(),
                backedUp ? "" : " (no backup written)");
    std::printf("cp + sync of the two files: %s ms\n", Range(copy).c_str());
    if (!loadSave.empty() && !copy.empty()) {
        std::sort(loadSave.begin(), loadSave.end());
        std::sort(copy.begin(), copy.end());
        std::printf("ratio of the medians: %.2f\n", loadSave[loadSave.size() / 2] / copy[copy.size() / 2]);
    }
    return 0;
}
