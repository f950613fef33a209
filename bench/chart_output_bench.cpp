// The drawn chart's output: the picture of a chart 100 cells across and 12
// down of 220 x 270 pixel tiles (22,000 x 3,240 pixels) saved as one BMP, as
// one PDF and cut into prepared pages. Target: under 3 seconds each.
//   build-bench/bench/chart_output_bench
#include "kernel/pdf_picture.h"
#include "services/var_const_type.h"
#include "views/tree/tree_chart_output.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

const QImage& Chart()
{
    // Built once, on the first call; at 22,000 x 3,240 pixels of 4 bytes each the picture takes
    // about 285 MB.
    static QImage chart = [] {
        QImage picture(100 * 220, 12 * 270, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::black, 3));
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 100; c += 2) {
                painter.fillRect(c * 220 + 6, r * 270 + 6, 208, 258, QColor(176, 196, 222));
                painter.drawLine(c * 220 + 214, r * 270 + 135, c * 220 + 446, r * 270 + 135);
            }
        return picture;
    }();
    return chart;
}

std::string Folder()
{
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "tavlo-chart-output-bench";
        // Removed first so that each process starts with an empty folder; the returned path ends
        // in "/" so file names can be appended.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    return folder;
}

void BM_SaveBmp(benchmark::State& state)
{
    const QImage& chart = Chart();
    for (auto _ : state) {
        std::string error;
        if (!tavlo::SavePictureAsBmp(chart, Folder() + "chart.bmp", error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_SaveBmp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SavePdf(benchmark::State& state)
{
    const QImage& chart = Chart();
    for (auto _ : state)
        tavlo::SavePictureAsPdf(chart, Folder() + "chart.pdf");
}
BENCHMARK(BM_SavePdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SavePages(benchmark::State& state)
{
    const QImage& chart = Chart();
    // Set before the runs, so the pages of every run go to the bench folder.
    tavlo::MultiMediaDir = Folder();
    for (auto _ : state) {
        std::string error;
        if (!tavlo::WriteChartPages(tavlo::PictureParts(chart), "Bench", 220, 270, false, error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_SavePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before any QImage or QPainter is used, and it takes its own arguments out before
    // the benchmark library sees them.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Folder() keeps its path in a static, so this removes the same folder the runs wrote to.
    std::filesystem::remove_all(Folder());
    return 0;
}
