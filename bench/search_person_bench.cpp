// The person search's test over every person of the 100,000-person data
// space, read beforehand: a similar surname, a birth before a date and a
// sex, as the detail search asks it once per person.
//   build-bench/bench/search_person_bench
#include "bench/bench_space.h"
#include "editors/person/search_person_criteria.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const std::vector<tavlo::TPersRec>* Persons()
{
    static std::vector<tavlo::TPersRec> persons;
    static bool read = false;
    if (!tavlo::bench::PrepareBenchSpace("tavlo-search-person-bench"))
        return nullptr;
    if (!read) {
        read = true;
        tavlo::TTavloImport& binding = tavlo::bench::BenchBinding();
        const int32_t records = binding.DsCntDB();
        tavlo::TPersRec rec;
        for (int32_t id = binding.DsFirstPersID(); id <= records; ++id)
            if (binding.GetPersByID(id, rec))
                persons.push_back(rec);
    }
    return &persons;
}

void BM_PersonMatchesAllPersons(benchmark::State& state)
{
    const std::vector<tavlo::TPersRec>* persons = Persons();
    if (!persons) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::TSearchPersonCriteria c;
    c.Surname = {"Meier", tavlo::tcSimilar};
    c.BirthDate = {"1900", tavlo::dcBefore};
    c.Sex = tavlo::sxFemale;
    c.OneIsEnough = false;
    const tavlo::TPreparedPersonCriteria criteria(c);
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const tavlo::TPersRec& p : *persons)
            matched += criteria.PersonMatches(p);
        benchmark::DoNotOptimize(matched);
    }
    state.counters["persons"] = static_cast<double>(persons->size());
    state.counters["matched"] = matched;
}
BENCHMARK(BM_PersonMatchesAllPersons)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
