// The binding's person and family readers on a 100,000-person data space:
// every person read once, the line of every family, and a full collection of
// 8,190 ancestors (a complete tree of twelve generations above a proband).
// Runs on the shared generator's 100,000 persons, or on the file named by
// TAVLO_BENCH_GEDCOM:
//   build-bench/bench/binding_person_family_bench
#include "bench/generated_gedcom.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

std::string& Folder()
{
    static std::string folder;
    return folder;
}

// Selects the data space first, so the import goes into it; a missing file gives false before any
// load is tried.
bool Import(const std::string& file, const std::string& space)
{
    tavlo::TTavloImport& binding = Binding();
    binding.DsSelect(space, tavlo::SpaceIsReadOnly);
    return std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace();
}

// Person n of the tree has the ancestor number n; its parents' family is n.
std::string AncestorTreeGedcom(int generations)
{
    // With 13 generations: 8191 persons and 4095 families; persons above 4095 have no parents.
    const int persons = (1 << generations) - 1;
    const int families = (1 << (generations - 1)) - 1;
    std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int n = 1; n <= persons; ++n) {
        const std::string id = std::to_string(n);
        // Even numbers are male and odd ones female, so 2n is the husband and 2n + 1 the wife of
        // family n; person 1, the proband, is female.
        text += "0 @I" + id + "@ INDI\n1 NAME Ahn" + id + " /Stamm/\n1 SEX " + (n % 2 == 0 ? "M" : "F") + "\n";
        if (n <= families)
            text += "1 FAMC @F" + id + "@\n";
        // Persons 2 and 3, for example, both write FAMS @F1@, the family whose child is person 1.
        if (n >= 2)
            text += "1 FAMS @F" + std::to_string(n / 2) + "@\n";
    }
    for (int n = 1; n <= families; ++n) {
        const std::string id = std::to_string(n);
        text += "0 @F" + id + "@ FAM\n1 HUSB @I" + std::to_string(2 * n) + "@\n1 WIFE @I" +
                std::to_string(2 * n + 1) + "@\n1 CHIL @I" + id + "@\n";
    }
    return text + "0 TRLR\n";
}

// Imports both data spaces once; selects the one asked for.
bool Use(const std::string& space)
{
    // 0 means not tried, 1 imported, -1 failed; a failure sticks, so every later benchmark skips
    // instead of trying the import again.
    static int state = 0;
    if (state == 0) {
        Folder() = tavlo::bench::NewBenchFolder("tavlo-person-family-bench");
        Binding().Init(".", nullptr);
        Binding().Database(Folder());
        const std::string tree = Folder() + "ahnen.ged";
        // If the file cannot be written, Import finds it missing and the state becomes -1.
        if (FILE* f = std::fopen(tree.c_str(), "wb")) {
            const std::string text = AncestorTreeGedcom(13);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        // Both spaces go into one folder; the tree is only imported when the large import
        // succeeded.
        state = Import(tavlo::bench::BenchGedcomFile(100000), "Bench") && Import(tree, "Ahnen") ? 1 : -1;
    }
    if (state < 0)
        return false;
    // Reselecting only on a change keeps the switch out of calls that stay on one space.
    if (Binding().GetDataSpace() != space)
        Binding().DsSelect(space, tavlo::SpaceIsReadOnly);
    return true;
}

void BM_GetPersByIDEveryPerson(benchmark::State& state)
{
    if (!Use("Bench")) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::TStringObjectList persons;
    Binding().GetAllPersonsName(persons, 0, 0, 0, false);
    // The IDs are gathered before the loop, so each iteration times only GetPersByID over every
    // person; the counter shows how many reads succeeded.
    std::vector<int32_t> ids;
    for (const tavlo::TStringObjectItem& person : persons)
        ids.push_back(person.Object);
    for (auto _ : state) {
        int64_t read = 0;
        tavlo::TPersRec rec;
        for (const int32_t id : ids)
            read += Binding().GetPersByID(id, rec) ? 1 : 0;
        benchmark::DoNotOptimize(read);
        state.counters["persons"] = static_cast<double>(read);
    }
}
BENCHMARK(BM_GetPersByIDEveryPerson)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetAllFamilies(benchmark::State& state)
{
    if (!Use("Bench")) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    for (auto _ : state) {
        // A new list in each iteration, so every call starts from an empty list.
        tavlo::TStringObjectList families;
        benchmark::DoNotOptimize(Binding().GetAllFamilies(families, 0, 0, false));
        state.counters["families"] = families.Count();
    }
}
BENCHMARK(BM_GetAllFamilies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CollectAncestorsFullTree(benchmark::State& state)
{
    if (!Use("Ahnen")) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    // Read once outside the timing; the lists and counter are fresh in each iteration, so every
    // run collects from empty.
    const int32_t proband = Binding().DsFirstPersID();
    for (auto _ : state) {
        tavlo::TStringObjectList probands;
        tavlo::TStringObjectList ancestors;
        int32_t counter = 0;
        benchmark::DoNotOptimize(
            Binding().CollectAncestors(0, proband, probands, ancestors, true, counter, 1, 128));
        state.counters["entries"] = ancestors.Count();
        state.counters["counter"] = counter;
    }
}
BENCHMARK(BM_CollectAncestorsFullTree)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
