// 100,000 person captions of a generated data space with life dates, short
// given names, the person number and the relationship text on, against a
// relationship file of 5,000 entries:  build-bench/bench/person_caption_bench
// Runs on the shared generator's 100,000 persons, or on the file named by
// TAVLO_BENCH_GEDCOM.
#include "bench/generated_gedcom.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/person_caption.h"
#include "library/tavlo_exports.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kCaptions = 100000;
constexpr int kRelations = 5000;

// The persons of the data space as the binding hands them to the windows:
// the fields of the person reply in record order.
std::vector<tavlo::TPersRec> ReadPersons(const char* space)
{
    std::vector<tavlo::TPersRec> persons;
    std::vector<char> buffer(256 << 10);
    const int32_t first = GDsFirstPersID(space);
    const int32_t count = GDsCntPers(space);
    for (int32_t id = first; id < first + count * 2 && static_cast<int>(persons.size()) < kCaptions; ++id) {
        if (GGetPersByID(space, id, buffer.data(), static_cast<int32_t>(buffer.size())) < 0)
            continue;
        std::vector<std::string> f(1, std::string());
        for (const char* c = buffer.data(); *c; ++c) {
            if (*c == '\t')
                f.emplace_back();
            else
                f.back() += *c;
        }
        if (f.size() < 21)
            continue;
        tavlo::TPersRec p;
        p.PersID = std::to_string(id);
        p.Surname = f[0];
        p.GivenNames = f[1];
        p.BirthDate = f[2];
        p.DeathDate = f[4];
        p.Occupation = f[7];
        p.Title = f[15];
        p.NamePrefix = f[16];
        p.Nickname = f[17];
        p.SurnamePrefix = f[18];
        p.NameSuffix = f[19];
        p.CallName = f[20];
        persons.push_back(std::move(p));
    }
    return persons;
}

const std::vector<tavlo::TPersRec>& Persons()
{
    static std::vector<tavlo::TPersRec> persons = [] {
        const char* env = std::getenv("TAVLO_BENCH_GEDCOM");
        const std::string file = env ? env : tavlo::bench::GeneratedGedcomFile(kCaptions);
        std::string folder = (std::filesystem::temp_directory_path() / "tavlo-caption-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            return std::vector<tavlo::TPersRec>();
        folder += "/";
        GInit(0, 3, 1000, ".");
        GDatabase(folder.c_str(), "", "", "");
        if (!std::filesystem::exists(file) || GImpLoadFile(file.c_str(), 0) <= 0 || GImpReplace("Bench", 0) != 0)
            return std::vector<tavlo::TPersRec>();
        auto read = ReadPersons("Bench");

        // The relationship file: every twentieth person has texts.
        tavlo::CoreSettings().SysdataDir = folder;
        tavlo::CaptionSettings().DataSpace = "Bench";
        std::string ini = "[Anchestors]\r\n";
        for (int i = 0; i < kRelations && i * 20 < static_cast<int>(read.size()); ++i)
            ini += read[static_cast<std::size_t>(i) * 20].PersID + "=Urgroßvater 3. Grades/Onkel\r\n";
        tavlo::WriteFileAtomically(folder + "Bench_ANCESTOR.INI", ini);
        return read;
    }();
    return persons;
}

// Captions as the lists make them: life dates, short given names, the person
// number and, as asked, the relationship text.
void RunCaptions(benchmark::State& state, bool withRelationText)
{
    const auto& persons = Persons();
    if (persons.empty()) {
        state.SkipWithError("no generated data space");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const tavlo::TPersRec& p : persons)
            bytes += tavlo::BuildPersonCaption(p, true, false, true, false, false, true, withRelationText).size();
    benchmark::DoNotOptimize(bytes);
    state.counters["captions"] = static_cast<double>(persons.size());
}

void BM_Captions(benchmark::State& state)
{
    RunCaptions(state, true);
}
BENCHMARK(BM_Captions)->Unit(benchmark::kMillisecond);

// The same captions without the relationship text: what the file check costs.
void BM_CaptionsWithoutRelation(benchmark::State& state)
{
    RunCaptions(state, false);
}
BENCHMARK(BM_CaptionsWithoutRelation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
