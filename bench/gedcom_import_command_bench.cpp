// The replacing GEDCOM import of the main window, as the user runs it: the
// dated backup of a current data space of 100,000 persons, the parse of a
// 100,000-person file and the replace, the questions answered by the hook:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/gedcom_import_command_bench
#include "app/main_form.h"
#include "bench/generated_gedcom.h"
#include "core/ui/application_windows.h"
#include "core/ui/file_dialogs.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

QApplication* App()
{
    static int argc = 1;
    static char name[] = "gedcom_import_command_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

void BM_ReplaceImportOf100000Persons(benchmark::State& state)
{
    using namespace tavlo;
    App();
    const std::string file = bench::BenchGedcomFile(100000);
    DatabaseDir = bench::NewBenchFolder("tavlo-import-command");
    if (file.empty() || DatabaseDir.empty()) {
        state.SkipWithError("no generated file or folder");
        return;
    }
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
    SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return mrYes; });
    SetFileDialogHook([&file](const TFileDialogRequest&) { return QString::fromStdString(file); });
    for (auto _ : state)
        frmMainForm->mnuImportGedComFileClick(nullptr);
    state.counters["persons"] = std::stod(binding.DsCntPers());
    std::printf("database folder: %s\n", DatabaseDir.c_str());
}

} // namespace

BENCHMARK(BM_ReplaceImportOf100000Persons)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
