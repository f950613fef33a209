// The label window with 2,000 labels: fitting the preview font (the widest
// line found again each time) and printing every sheet to a recording
// printer at 100 dots per inch (the pages are kept in memory).
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "reports/books/print_labels_form.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QTabBar>

#include <memory>

namespace {

using namespace tavlo;

// Each benchmark gets a fresh fixture. The system data folders point at the temporary folder,
// whose LABELS.INI gives one A4 format of 3 x 8 labels, and the 40 x 50 grid holds exactly 2,000
// two-line cells. Cell i sits at column i % 40, row i / 40; i = 1234 lands at column 34, row 30
// with "Vorname1234 NACHNAME70", then "* 1834 + 1964".
struct TLabelBench {
    TLabelBench()
    {
        EnsureQtApp();
        CoreSettings().SysdataDir = folder.Path();
        CoreSettings().ProgramSysdataDir = folder.Path();
        WriteFileAtomically(folder.File("LABELS.INI"),
                            "[Labels]\nA4=1\n\n[A4]\nCountX=3\nCountY=8\nTopMargin=0.5\nLeftMargin=0\nHorizDx=0\n"
                            "VertDx=0\nX=70\nY=37\n");
        // The frames the build drew into its own folder.
        BordersDir = TAVLO_SOURCE_DIR "/build/bin/Borders/";
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.SetColCount(40);
        grid.SetRowCount(50);
        for (int i = 0; i < 2000; ++i)
            grid.SetCell(i % 40, i / 40,
                         "Vorname" + std::to_string(i) + " NACHNAME" + std::to_string(i % 97) + "\r\n* 1" +
                             std::to_string(800 + i % 200) + " + 19" + std::to_string(i % 90));
        form = std::make_unique<TfrmPrintLabelsForm>();
        form->PrepareTreeLabels(grid);
    }
    // Declared first, so it exists before the constructor body writes into it and is destroyed
    // after the form and the grid.
    TempFolder folder;
    TStringGrid grid;
    std::unique_ptr<TfrmPrintLabelsForm> form;
};

void BM_FitPreviewFont(benchmark::State& state)
{
    TLabelBench bench;
    for (auto _ : state) {
        // Cleared so that each pass searches for the widest line again instead of reusing the last
        // one.
        bench.form->WidestLine.clear();
        bench.form->FitPreviewFont();
        benchmark::DoNotOptimize(bench.form->LabelFont.Size);
    }
}
BENCHMARK(BM_FitPreviewFont)->Unit(benchmark::kMillisecond);

void BM_PrintAllLabels(benchmark::State& state)
{
    TLabelBench bench;
    // Trial done, print now, no tree view afterwards.
    int answer = 0;
    // Counts the boxes: every third answer is 7 and the others are 6. Because answer is reset
    // before each print, every pass sees the same sequence.
    SetMessageBoxHook([&](TMessageBoxRequest&) -> std::optional<int> { return ++answer % 3 == 0 ? 7 : 6; });
    bench.form->ChooseFrameButton("btnPrintItClientClientRightDoubleFrame");
    std::size_t pages = 0;
    PrinterChoiceHook() = [&](QWidget*, bool) -> std::unique_ptr<TPrinter> {
        return std::make_unique<TRecordingPrinter>(100);
    };
    for (auto _ : state) {
        answer = 0;
        bench.form->btnPrintItClientClientRightPrintAllClick();
        pages = static_cast<std::size_t>(bench.form->tctPrintItClientClientClient->count());
    }
    state.counters["pages"] = static_cast<double>(pages);
    // Both hooks are cleared before returning, because the message box hook refers to answer, a
    // local of this function.
    PrinterChoiceHook() = nullptr;
    SetMessageBoxHook(nullptr);
}
BENCHMARK(BM_PrintAllLabels)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
