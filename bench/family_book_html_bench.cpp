// The main window's HTML family book of a 1,000-person data space, as the
// user runs it from the menu, into an empty folder and then again into the
// same folder (every person page is there already), the questions answered
// by the hook:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/family_book_html_bench
#include "app/main_form.h"
#include "bench/generated_gedcom.h"
#include "core/ui/application_windows.h"
#include "core/ui/file_dialogs.h"
#include "platform/drive_info.h"
#include "platform/program_file.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"

#include <QAction>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

QApplication* App()
{
    static int argc = 1;
    static char name[] = "family_book_html_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

void BM_FamilyBookOf1000Persons(benchmark::State& state)
{
    using namespace tavlo;
    App();
    const std::string file = bench::GeneratedGedcomFile(1000);
    DatabaseDir = bench::NewBenchFolder("tavlo-family-book-db");
    const std::string out = bench::NewBenchFolder("tavlo-family-book-out");
    if (file.empty() || DatabaseDir.empty() || out.empty()) {
        state.SkipWithError("no generated file or folder");
        return;
    }
    HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
    ProgramDriveSerial = platform::GetDriveSerialNumber(platform::ProgramFile());
    CreateForm<TfrmMainForm>(frmMainForm);
    static TTavloImport binding;
    binding.Init(".", nullptr);
    binding.Database(DatabaseDir);
    bool readOnly = false;
    binding.DsCreate("Bench", "", "", "", "");
    binding.DsSelect("Bench", readOnly);
    if (!binding.ImpLoadFile(file, false) || !binding.ImpReplace()) {
        state.SkipWithError("the data space could not be made");
        return;
    }
    TavloImport = &binding;
    // A box would wait for a click no one gives: its text goes to the log.
    SetMessageBoxHook([](TMessageBoxRequest& r) -> std::optional<int> {
        std::fprintf(stderr, "box: %.60s\n", r.Text.c_str());
        return mrYes;
    });
    const QString start = QString::fromStdString(out + "Start.html");
    SetFileDialogHook([start](const TFileDialogRequest&) { return start; });
    for (auto _ : state) {
        for (const char* label : {"empty folder", "same folder again"}) {
            const auto begin = std::chrono::steady_clock::now();
            frmMainForm->mnuSaveAsHTMLClick(nullptr);
            state.counters[std::string(label) + " s"] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
    }
    state.counters["persons"] = std::stod(binding.DsCntPers());
    std::printf("export folder: %s\n", out.c_str());
}

} // namespace

BENCHMARK(BM_FamilyBookOf1000Persons)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
