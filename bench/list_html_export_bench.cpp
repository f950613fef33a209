// The HTML export of a 500-person place list of a 100,000-person data space,
// with the real person sheet, into an empty folder and then again into the
// same folder (every person page is there already):
//   build-bench/bench/list_html_export_bench
#include "bench/generated_gedcom.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/html_templates.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"
#include "views/lists/html_export_files.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Returns the one import binding of the process; it is built on the first call, and Prepare
// configures it once.
tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// The first 500 persons of the first place that has that many.
bool Prepare(std::vector<tavlo::TPersRec>& found, std::string& place)
{
    // 0 means not tried yet, 1 means ready and -1 means failed; the import runs only on the first
    // call, and later calls hand out the cached persons and place.
    static int state = 0;
    static std::vector<tavlo::TPersRec> persons;
    static std::string name;
    if (state == 0) {
        tavlo::EnsureQtApp();
        // A box would wait for a click no one gives: its text goes to the log.
        tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest& r) -> std::optional<int> {
            std::fprintf(stderr, "box: %s\n", r.Text.c_str());
            return 6;
        });
        // Only a path; the file's existence is checked when state is set below.
        const std::string file = tavlo::bench::BenchGedcomFile(100000);
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-list-html-bench");
        tavlo::TTavloImport& binding = Binding();
        binding.Init(".", nullptr);
        binding.Database(folder);
        binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
        // The && chain stops at the first failure: a missing file skips the load, and ImpReplace
        // runs only after a successful load.
        state = std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace() ? 1 : -1;
        if (state > 0) {
            // The global points at the binding only once the import has succeeded.
            tavlo::TavloImport = &binding;
            tavlo::TStringObjectList places;
            binding.GetPlaces(places, 0);
            // Places are taken in the order GetPlaces returns them, and the first one with at
            // least 500 ids wins; with 812 ids, ids 0 to 499 are read and the rest are ignored.
            for (const std::string& p : places.Texts()) {
                tavlo::TStringObjectList ids;
                binding.GetPersIdsByPlace(p, ids, 0);
                if (ids.Count() < 500)
                    continue;
                name = p;
                for (int32_t i = 0; i < 500; ++i) {
                    tavlo::TPersRec rec;
                    // The ids come as strings, so std::stoi turns each one into the number
                    // GetPersByID takes.
                    binding.GetPersByID(std::stoi(ids.Strings(i)), rec);
                    persons.push_back(rec);
                }
                break;
            }
            // If no place reaches 500 persons, the list stays empty and the benchmark is skipped.
            state = persons.empty() ? -1 : 1;
        }
    }
    found = persons;
    place = name;
    return state > 0;
}

void BM_ListHtmlExport(benchmark::State& state)
{
    std::vector<tavlo::TPersRec> found;
    std::string place;
    if (!Prepare(found, place)) {
        state.SkipWithError("GEDCOM file or a place of 500 persons not found");
        return;
    }
    // The string literals are joined at compile time from TAVLO_SOURCE_DIR.
    tavlo::HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
    tavlo::UsePersonSheetClass<tavlo::TfrmSingleNameForm>();
    // The global person list must hold the found persons before the form builds its list from it.
    tavlo::FoundPersons = found;
    tavlo::TfrmSinglePlacesListForm form;
    form.BuildPersonList(QString::fromStdString(place), QStringLiteral("hidden"), tavlo::plmPlace, 0, 0);
    // Both passes write into this one folder, so the second pass finds every page from the first.
    const std::string folder = tavlo::bench::NewBenchFolder("tavlo-list-html-out");
    for (auto _ : state) {
        for (const char* label : {"empty folder", "same folder again"}) {
            const auto start = std::chrono::steady_clock::now();
            tavlo::THtmlExportRun run(folder);
            // The list is exported only if the family book was built; a failure in either step
            // fails the pass.
            const bool ok = form.BuildFamilyBookFromList(run, 1) && form.ExportListHTML(run, true, folder + "Start.html");
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // This gives the counters "empty folder s" and "same folder again s"; with one
            // iteration, each holds a single pass.
            state.counters[std::string(label) + " s"] = seconds;
            if (!ok)
                state.SkipWithError("export failed");
        }
    }
}
BENCHMARK(BM_ListHtmlExport)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// No QApplication is made here, which is why Prepare calls EnsureQtApp itself.
BENCHMARK_MAIN();
