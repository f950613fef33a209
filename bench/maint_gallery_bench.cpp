// The picture gallery and the maintenance lists over a data space of 2,000
// multimedia objects (small picture files) and 10,000 sources: a gallery of
// 200 objects until shown, "Alle prüfen" over every object, and the source
// list until shown. Runs offscreen:
//   QT_QPA_PLATFORM=offscreen build-bench/bench/maint_gallery_bench
#include "bench/generated_gedcom.h"
#include "editors/sources/maint_list_form.h"
#include "editors/sources/show_multimedia_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTimer>

#include <chrono>
#include <fstream>
#include <string>

namespace {

// Of the kObjects objects, only the first kGallery are linked to person I1, and those fill the
// gallery.
constexpr int kObjects = 2000;
constexpr int kGallery = 200;
constexpr int kSources = 10000;

// Runs once per process; state caches success (1) or failure (-1) for every later benchmark.
bool Prepare()
{
    static int state = 0;
    if (state != 0)
        return state > 0;
    static tavlo::TTavloImport binding;
    tavlo::TavloImport = &binding;
    const std::string folder = tavlo::bench::NewBenchFolder("tavlo-maint-bench");
    // ProgramDir is the folder that holds the pictures, which the objects' FILE lines name
    // relative to it with ".\".
    tavlo::ProgramDir = folder;
    // One plain 96x64 picture is saved kObjects times, so every file has the same content under
    // its own name.
    QImage picture(96, 64, QImage::Format_RGB32);
    picture.fill(QColor(120, 90, 40));
    for (int i = 1; i <= kObjects; ++i)
        picture.save(QString::fromStdString(folder + "bild" + std::to_string(i) + ".png"), "PNG");
    const std::string file = folder + "medien.ged";
    {
        std::ofstream out(file, std::ios::binary);
        out << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n";
        for (int i = 1; i <= kGallery; ++i)
            out << "1 OBJE @O" << i << "@\n";
        for (int i = 1; i <= kObjects; ++i)
            out << "0 @O" << i << "@ OBJE\n1 FILE .\\bild" << i << ".png\n2 TITL Bild " << i << " der Mühle\n";
        for (int i = 1; i <= kSources; ++i)
            out << "0 @S" << i << "@ SOUR\n1 ABBR Kirchenbuch " << i << "\n1 TITL Taufen " << i << "\n";
        out << "0 TRLR\n";
    }
    binding.Init(".", nullptr);
    binding.Database(folder);
    bool readOnly = false;
    binding.DsSelect("Medien", readOnly);
    state = binding.ImpLoadFile(file, false) && binding.ImpReplace() ? 1 : -1;
    return state > 0;
}

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_GalleryOf200UntilShown(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("data space not imported");
        return;
    }
    // Created once and reused by every iteration; it is never deleted.
    static auto* gallery = new tavlo::TfrmSchowMultiMediaForm;
    std::size_t panels = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto end = start;
        // The timer is queued before the gallery opens and fires only once an event loop runs
        // inside ShowPersonPictures; until then end equals start. done(1) then makes the call
        // return.
        QTimer::singleShot(0, gallery, [&] {
            end = std::chrono::steady_clock::now();
            panels = gallery->Panels().size();
            gallery->done(1);
        });
        gallery->ShowPersonPictures({1}, {});
        state.SetIterationTime(Seconds(start, end));
    }
    // Taken from the last iteration.
    state.counters["panels"] = static_cast<double>(panels);
}
BENCHMARK(BM_GalleryOf200UntilShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_CheckAllFiles(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("data space not imported");
        return;
    }
    static auto* list = new tavlo::TfrmMaintObjectForm;
    int left = -1;
    for (auto _ : state) {
        double seconds = 0;
        // The outer timer runs inside Execute's event loop, and the clock covers only the check.
        // The inner timer is queued first so that it closes the message box the check opens once
        // that box's own loop runs.
        QTimer::singleShot(0, list, [&] {
            const auto start = std::chrono::steady_clock::now();
            // The done message goes to the hook-less box: answered at once.
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    box->done(1);
            });
            list->btnClientRightProofClick();
            seconds = Seconds(start, std::chrono::steady_clock::now());
            // The number of entries left in the list after the check.
            left = list->lbxClientClient->count();
            list->done(1);
        });
        // Blocks until the timer's done(1).
        list->Execute();
        state.SetIterationTime(seconds);
    }
    state.counters["left"] = left;
}
BENCHMARK(BM_CheckAllFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_SourceListUntilShown(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("data space not imported");
        return;
    }
    static auto* list = new tavlo::TfrmMaintSourceForm;
    int listed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto end = start;
        // end is set when the list's event loop first handles events, which times building and
        // showing the list.
        QTimer::singleShot(0, list, [&] {
            end = std::chrono::steady_clock::now();
            listed = list->lbxClientClient->count();
            list->done(1);
        });
        list->Execute();
        state.SetIterationTime(Seconds(start, end));
    }
    state.counters["listed"] = listed;
}
BENCHMARK(BM_SourceListUntilShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The application must exist before any benchmark creates a widget or a timer.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
