// The multimedia and source pickers over a data space of 20,000 multimedia
// objects and 10,000 sources: each picker until its window is up (titles
// read, sorted and listed), one filter step, and a 40-megapixel JPEG shown
// fitted in the object editor. Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/sources_pickers_bench
#include "bench/generated_gedcom.h"
#include "editors/sources/add_object_form.h"
#include "editors/sources/add_source_form.h"
#include "editors/sources/edit_picture_form.h"
#include "kernel/media_picture.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <chrono>
#include <fstream>
#include <string>

namespace {

// Used both for writing the GEDCOM and as the size of the data space the pickers list.
constexpr int kObjects = 20000;
constexpr int kSources = 10000;

std::string& Folder()
{
    // Empty until Prepare runs. Prepare and BM_LargeJpegShownFitted share it.
    static std::string folder;
    return folder;
}

// The data space, written as GEDCOM and imported once.
bool Prepare()
{
    // 0 means not tried, 1 means imported and -1 means failed. Later calls return the stored
    // outcome without importing again.
    static int state = 0;
    if (state != 0)
        return state > 0;
    // Static, so the binding outlives Prepare while the global TavloImport points at it.
    static tavlo::TTavloImport binding;
    tavlo::TavloImport = &binding;
    Folder() = tavlo::bench::NewBenchFolder("tavlo-sources-bench");
    const std::string file = Folder() + "medien.ged";
    {
        // This scope closes the stream, flushing the file before ImpLoadFile reads it.
        std::ofstream out(file, std::ios::binary);
        // The single person I1 is the person id 1 that both pickers are opened for.
        out << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n";
        for (int i = 1; i <= kObjects; ++i)
            out << "0 @O" << i << "@ OBJE\n1 FILE bilder/bild" << i << ".jpg\n2 TITL Bild " << i << " der Mühle\n";
        for (int i = 1; i <= kSources; ++i)
            out << "0 @S" << i << "@ SOUR\n1 ABBR Kirchenbuch " << i << "\n1 TITL Taufen " << i << "\n";
        out << "0 TRLR\n";
    }
    binding.Init(".", nullptr);
    binding.Database(Folder());
    bool readOnly = false;
    binding.DsSelect("Medien", readOnly);
    // Because of &&, ImpReplace runs only after a successful load.
    state = binding.ImpLoadFile(file, false) && binding.ImpReplace() ? 1 : -1;
    return state > 0;
}

template <class TForm, class TOpen>
void UntilShown(benchmark::State& state, TForm& form, TOpen open)
{
    if (!Prepare()) {
        state.SkipWithError("data space not imported");
        return;
    }
    // Cleared, so listed counts the unfiltered list.
    form.edtClientClientFilter->clear();
    int listed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto end = start;
        // Queued before open(), which blocks in the picker's modal loop. The single shot fires on
        // the loop's first turn: it takes the end time and the count, then rejects so that open()
        // returns.
        QTimer::singleShot(0, &form, [&] {
            end = std::chrono::steady_clock::now();
            listed = form.lbxClientClient->count();
            form.reject();
        });
        open();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["listed"] = listed;
}

template <class TForm, class TOpen>
void FilterStep(benchmark::State& state, TForm& form, TOpen open)
{
    if (!Prepare()) {
        state.SkipWithError("data space not imported");
        return;
    }
    form.edtClientClientFilter->clear();
    int listed = 0;
    // Every iteration runs inside this callback, that is, inside the open picker's event loop,
    // with its list loaded. The filter alternates between "12" and "", so 10 iterations give five
    // narrowing and five widening steps.
    QTimer::singleShot(0, &form, [&] {
        bool narrow = true;
        for (auto _ : state) {
            form.edtClientClientFilter->setText(narrow ? "12" : "");
            narrow = !narrow;
            const auto start = std::chrono::steady_clock::now();
            form.timFilterTimer();
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            listed = form.lbxClientClient->count();
        }
        // Rejected only after the benchmark loop finishes, which lets open() return.
        form.reject();
    });
    open();
    state.counters["listed"] = listed;
}

tavlo::TfrmAddObjectForm& ObjectPicker()
{
    // Created with new and never deleted. The same picker serves both its "until shown" and its
    // filter benchmark.
    static auto* form = new tavlo::TfrmAddObjectForm;
    return *form;
}

tavlo::TfrmAddSourceForm& SourcePicker()
{
    static auto* form = new tavlo::TfrmAddSourceForm;
    return *form;
}

void BM_PickForPersonObjectsUntilShown(benchmark::State& state)
{
    UntilShown(state, ObjectPicker(), [] { ObjectPicker().PickForPerson(1, {}); });
}
BENCHMARK(BM_PickForPersonObjectsUntilShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ObjectFilterStep(benchmark::State& state)
{
    FilterStep(state, ObjectPicker(), [] { ObjectPicker().PickForPerson(1, {}); });
}
BENCHMARK(BM_ObjectFilterStep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_PickForPersonSourcesUntilShown(benchmark::State& state)
{
    UntilShown(state, SourcePicker(), [] { SourcePicker().PickForPerson(1, {}, true); });
}
BENCHMARK(BM_PickForPersonSourcesUntilShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_SourceFilterStep(benchmark::State& state)
{
    FilterStep(state, SourcePicker(), [] { SourcePicker().PickForPerson(1, {}, true); });
}
BENCHMARK(BM_SourceFilterStep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A 40-megapixel JPEG (7,744 x 5,164) from reading to the fitted picture.
void BM_LargeJpegShownFitted(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("data space not imported");
        return;
    }
    const std::string file = Folder() + "gross.jpg";
    {
        // Pixel (x, y) gets red x&255, green y&255 and blue (x^y)&255. For example, (300, 5) gives
        // 44, 5 and 41. The file is written once before the loop, so encoding is not timed.
        QImage image(7744, 5164, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        image.save(QString::fromStdString(file), "JPG", 85);
    }
    static auto* form = new tavlo::TfrmEditPictureForm;
    // A fixed window size gives every run the same area to fit into.
    form->resize(796, 611);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int result = form->OpenObjectFile(file);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Any result other than 1 marks the benchmark as failed.
        if (result != 1)
            state.SkipWithError("not shown");
    }
}
BENCHMARK(BM_LargeJpegShownFitted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Lives on main's stack for the whole run, so it exists before any form that the benchmarks
    // create with new.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
