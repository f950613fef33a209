// The hourglass picture's join: an ancestor half and a descendant half of
// 4,000 x 3,000 pixels each, their start boxes apart by two tiles, joined
// into one picture and saved as BMP and as PDF. Target: under 1 second each.
//   build-bench/bench/hourglass_bench
#include "services/message_box_hook.h"
#include "views/tree/hourglass_picture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// A half of boxes in rows of 220 x 270 tiles joined by lines, as a chart is.
QImage Half(QColor box)
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 3));
    for (int r = 0; r * 270 < 3000; ++r)
        for (int c = 0; c * 220 < 4000; c += 2) {
            painter.fillRect(c * 220 + 6, r * 270 + 6, 208, 258, box);
            painter.drawLine(c * 220 + 214, r * 270 + 135, c * 220 + 446, r * 270 + 135);
        }
    return picture;
}

const QImage& Ancestors()
{
    static const QImage picture = Half(QColor(176, 196, 222));
    return picture;
}

const QImage& Descendants()
{
    static const QImage picture = Half(QColor(226, 208, 170));
    return picture;
}

// Start boxes in column 9 of the descendants and column 7 of the ancestors.
const tavlo::THourglassStartBoxes Start{9 * 220, 7 * 220, 270};

std::string Folder()
{
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "tavlo-hourglass-bench";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    return folder;
}

void BM_Compose(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage joined = tavlo::ComposeHourglassPicture(Ancestors(), Descendants(), Start, false);
        if (joined.isNull())
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(joined.constBits());
    }
}
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void Save(benchmark::State& state, const std::string& name)
{
    for (auto _ : state) {
        if (tavlo::SaveHourglassPicture(Ancestors(), Descendants(), Start, false, Folder() + name) !=
            tavlo::THourglassJoin::Saved)
            state.SkipWithError("not saved");
    }
}

void BM_JoinAndSaveBmp(benchmark::State& state) { Save(state, "sanduhr.bmp"); }
BENCHMARK(BM_JoinAndSaveBmp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_JoinAndSavePdf(benchmark::State& state) { Save(state, "sanduhr.pdf"); }
BENCHMARK(BM_JoinAndSavePdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A failure is reported by the benchmark, not by a box waiting for a click.
    tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest&) -> std::optional<int> { return 1; });
    Ancestors();
    Descendants();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
