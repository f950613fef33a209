// The HTML export of the extended surname index of a 5,000-person data
// space, with the real person sheet, into an empty folder and then again
// into the same folder (every page over 1024 bytes is kept):
//   build-bench/bench/index_html_export_bench
#include "bench/generated_gedcom.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/html_templates.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"
#include "views/lists/index_list_forms.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

bool Prepare()
{
    static int state = 0;
    if (state == 0) {
        tavlo::EnsureQtApp();
        // A box would wait for a click no one gives: its text goes to the log.
        tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest& r) -> std::optional<int> {
            std::fprintf(stderr, "box: %s\n", r.Text.c_str());
            return 6;
        });
        const std::string file = tavlo::bench::GeneratedGedcomFile(5000);
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-index-html-bench");
        tavlo::TTavloImport& binding = Binding();
        binding.Init(".", nullptr);
        binding.Database(folder);
        binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
        state = std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace() ? 1 : -1;
        if (state > 0)
            tavlo::TavloImport = &binding;
    }
    return state > 0;
}

void BM_SurnameIndexHtmlExport(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("GEDCOM file not found");
        return;
    }
    tavlo::HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
    tavlo::UsePersonSheetClass<tavlo::TfrmSingleNameForm>();
    tavlo::CurrentKindOfNamesToView = 0;
    tavlo::TfrmNamesListFormEX* form = tavlo::OpenNamesListFormEX(true);
    if (!form) {
        state.SkipWithError("no surnames");
        return;
    }
    const std::string folder = tavlo::bench::NewBenchFolder("tavlo-index-html-out");
    for (auto _ : state) {
        for (const char* label : {"empty folder", "same folder again"}) {
            const auto start = std::chrono::steady_clock::now();
            const bool ok = form->ExportNamesHTML(true, folder + "Start.html");
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.counters[std::string(label) + " s"] = seconds;
            if (!ok)
                state.SkipWithError("export failed");
        }
    }
}
BENCHMARK(BM_SurnameIndexHtmlExport)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
