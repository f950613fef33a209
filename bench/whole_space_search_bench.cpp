// The searches of the "Suche" menu, each a whole command with its result
// display, over the data space that large_space_bench keeps for the given
// number of persons (run it first with that number): the full text for a
// text found nowhere and for an occupation typed in lower case, the zeniths
// and the confidential descriptions (a SECRETS.INI with a note for every
// hundredth person). Each run is a fresh process; the figures are wall and
// CPU time of the search and the peak memory (VmHWM) after opening the data
// space and after the search. With TAVLO_BENCH_TWICE=1 the search runs a
// second time in the same process, and its wall and CPU time are shown too:
// what a search costs once the data space's pages are mapped. With
// TAVLO_BENCH_LIST=N the result window is then built N more times from the
// same found persons, and the wall and CPU time of those builds are shown:
// the result list alone. Searches 4 and 5 are the family-note pass of the
// full-text search alone, for "tagelöhner": each family read through the
// binding one by one, and the families read a stretch of records per call;
// "found" is then the number of families whose note holds the text.
// Runs offscreen:
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/whole_space_search_bench [persons=100000] [runs=3] [search]
//
// Without a search number (0 to 5) every search is run.
#include "bench/bench_space.h"
#include "bench/child_process.h"
#include "commands/whole_space_searches.h"
#include "core/full_text_match.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/search_result_display.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tavlo::bench::MinMedian;
using tavlo::bench::MonotonicMs;
using tavlo::bench::Numbers;
using tavlo::bench::ProcessCpuMs;
using tavlo::bench::StatusKb;

struct TSearch {
    const char* name;
    std::function<std::size_t()> run; // the number found
};

// A command's result: the persons it found.
std::function<std::size_t()> Command(std::function<void()> search)
{
    return [search] {
        search();
        return tavlo::FoundPersons.size();
    };
}

constexpr int32_t kFamilyStretch = 40000;

// The family-note pass, each family read on its own or a stretch per call.
std::size_t FamilyNotePass(bool stretched)
{
    const tavlo::TFullTextMatcher matcher("tagelöhner", false);
    tavlo::TTavloImport& binding = *tavlo::TavloImport;
    const int32_t first = binding.DsFirstFamID(), highest = binding.DsCntDB();
    const int32_t families = std::atoi(binding.DsCntFam().c_str());
    std::size_t found = 0;
    int32_t seen = 0;
    if (!stretched) {
        for (int32_t f = first; f <= highest && seen < families; ++f) {
            tavlo::TFamDataRec family;
            if (!binding.GetFamData(f, family, true))
                continue;
            ++seen;
            found += matcher.Contains(family.Note) ? 1 : 0;
        }
        return found;
    }
    std::vector<tavlo::TFamilyOfStretch> stretch;
    for (int32_t f = first; f <= highest && seen < families; f += kFamilyStretch) {
        if (!binding.GetFamiliesOfStretch(f, std::min(highest, f + kFamilyStretch - 1), true, stretch))
            return 0;
        for (const tavlo::TFamilyOfStretch& family : stretch) {
            if (seen >= families)
                break;
            ++seen;
            found += matcher.Contains(family.Data.Note) ? 1 : 0;
        }
    }
    return found;
}

const std::vector<TSearch>& Searches()
{
    static const std::vector<TSearch> searches = {
        {"Volltext, nirgends gefunden", Command([] { tavlo::FullTextSearch("Xylophonbauer", false); })},
        {"Volltext \"tagelöhner\"", Command([] { tavlo::FullTextSearch("tagelöhner", false); })},
        {"Spitzenahnen", Command([] { tavlo::ZenithSearch(); })},
        {"vertrauliche Beschreibungen", Command([] { tavlo::DescriptionSearch(true); })},
        {"Familiennotizen einzeln", [] { return FamilyNotePass(false); }},
        {"Familiennotizen in Strecken", [] { return FamilyNotePass(true); }},
    };
    return searches;
}

int Child(int argc, char** argv, int persons, int search)
{
    QApplication app(argc, argv);
    // "Nicht gefunden." is answered at once.
    tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest&) -> std::optional<int> { return 1; });
    const std::string settings = tavlo::bench::NewBenchFolder("tavlo-whole-space-search-bench");
    tavlo::CoreSettings().SysdataDir = settings;
    std::string secrets = "[Secrets]\r\n";
    for (int id = 1; id <= 2 * persons; id += 100)
        secrets += "Big_P_" + std::to_string(id) + "=Vertraulich<#13><#10>zweite Zeile\r\n";
    tavlo::WriteFileAtomically(settings + "SECRETS.INI", secrets);
    if (!tavlo::bench::OpenLargeBenchSpace(persons))
        return 1;
    const long loadPeak = StatusKb("VmHWM");
    const double wall = MonotonicMs();
    const double cpu = ProcessCpuMs();
    const std::size_t found = Searches()[static_cast<std::size_t>(search)].run();
    std::printf("%.1f %.1f %ld %ld %zu", MonotonicMs() - wall, ProcessCpuMs() - cpu, loadPeak, StatusKb("VmHWM"),
                found);
    const char* twice = std::getenv("TAVLO_BENCH_TWICE");
    if (twice != nullptr && std::string(twice) == "1") {
        const double wall2 = MonotonicMs();
        const double cpu2 = ProcessCpuMs();
        Searches()[static_cast<std::size_t>(search)].run();
        std::printf(" %.1f %.1f", MonotonicMs() - wall2, ProcessCpuMs() - cpu2);
    }
    const char* lists = std::getenv("TAVLO_BENCH_LIST");
    if (lists != nullptr && std::atoi(lists) > 0) {
        // The build replaces the IDs of entries "0": each build starts from
        // the found persons as the search left them.
        const std::vector<tavlo::TPersRec> found = tavlo::FoundPersons;
        tavlo::TfrmSingleNamesListForm* window = tavlo::OpenSearchResultWindow();
        for (int i = 0; window != nullptr && i < std::atoi(lists); ++i) {
            tavlo::FoundPersons = found;
            const double wall3 = MonotonicMs();
            const double cpu3 = ProcessCpuMs();
            window->BuildPersonList(tavlo::SearchListCaption(), QString(), tavlo::plmSurname, 0, 0);
            std::printf(" L %.1f %.1f", MonotonicMs() - wall3, ProcessCpuMs() - cpu3);
        }
    }
    std::printf("\n");
    std::filesystem::remove_all(settings);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int persons = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int count = static_cast<int>(Searches().size());
    if (argc > 3 && std::string(argv[2]) == "child")
        return Child(argc, argv, persons, std::clamp(std::atoi(argv[3]), 0, count - 1));
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int only = argc > 3 ? std::atoi(argv[3]) : -1;

    std::printf("%d persons, %d runs each; min/median of wall ms, CPU ms, peak MB after the load and after the "
                "search\n",
                persons, runs);
    for (int search = 0; search < count; ++search) {
        if (only >= 0 && search != only)
            continue;
        std::vector<double> wall, cpu, loadPeak, peak, wall2, cpu2, wallList, cpuList;
        double found = 0;
        for (int i = 0; i < runs; ++i) {
            const auto run = tavlo::bench::RunThisProgramAgain({std::to_string(persons), "child", std::to_string(search)});
            const auto v = Numbers(run.Output);
            if (!run.ExitedWithZero || v.size() < 5) {
                std::fprintf(stderr, "search %d: the run failed (is the data space of %d persons there?)\n", search,
                             persons);
                return 1;
            }
            wall.push_back(v[0]);
            cpu.push_back(v[1]);
            loadPeak.push_back(v[2] / 1024);
            peak.push_back(v[3] / 1024);
            found = v[4];
            if (v.size() >= 7) {
                wall2.push_back(v[5]);
                cpu2.push_back(v[6]);
            }
            for (std::size_t at = run.Output.find(" L "); at != std::string::npos;
                 at = run.Output.find(" L ", at + 3)) {
                const auto l = Numbers(run.Output.substr(at + 3));
                if (l.size() >= 2) {
                    wallList.push_back(l[0]);
                    cpuList.push_back(l[1]);
                }
            }
        }
        std::printf("%d %-30s wall %s  cpu %s  peak %s -> %s MB  found %.0f\n", search,
                    Searches()[static_cast<std::size_t>(search)].name, MinMedian(wall).c_str(),
                    MinMedian(cpu).c_str(), MinMedian(loadPeak).c_str(), MinMedian(peak).c_str(), found);
        if (!wall2.empty())
            std::printf("  second search: wall %s  cpu %s\n", MinMedian(wall2).c_str(), MinMedian(cpu2).c_str());
        if (!wallList.empty())
            std::printf("  result list alone (%zu builds): wall %s  cpu %s\n", wallList.size(),
                        MinMedian(wallList).c_str(), MinMedian(cpuList).c_str());
        std::fflush(stdout);
    }
    return 0;
}
