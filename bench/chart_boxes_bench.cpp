// The decorated family-tree chart's boxes: 2,000 family boxes of a generated
// data space (names, life dates, religion, marriage line) drawn onto one
// chart bitmap, 40 cells across and 50 down. Target: under one second.
//   build-bench/bench/chart_boxes_bench
#include "bench/generated_gedcom.h"
#include "kernel/chart_box_texts.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// One binding for the whole process: Families imports into it once, and every later run draws from
// the same selected data space.
tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// The first 2,000 families with both spouses of a 10,000-person data space.
const std::vector<int32_t>& Families()
{
    static std::vector<int32_t> families;
    // Set before the import on the next lines, so a failed import is not tried again: later calls
    // get the same empty or short list back at once.
    static bool done = false;
    if (done)
        return families;
    done = true;
    const std::string folder = tavlo::bench::NewBenchFolder("tavlo-chart-boxes-bench");
    tavlo::TTavloImport& binding = Binding();
    // The binding is pointed at the new folder and the data space selected there before the file
    // is loaded into it.
    binding.Init(".", nullptr);
    binding.Database(folder);
    binding.DsSelect("Bench", tavlo::SpaceIsReadOnly);
    const std::string file = tavlo::bench::BenchGedcomFile(10000);
    // Any failure here returns the list still empty, and BM_DrawFamilyBoxes then skips with its
    // error.
    if (file.empty() || !std::filesystem::exists(file) || !binding.ImpLoadFile(file, false) || !binding.ImpReplace())
        return families;
    // Set only after a successful import, so the global pointer is never left on a binding without
    // data.
    tavlo::TavloImport = &binding;
    tavlo::TStringObjectList all;
    binding.GetAllFamilies(all, 0, 0, false);
    for (const tavlo::TStringObjectItem& family : all) {
        tavlo::TStringObjectList members;
        binding.GetPersIdsByFamId(family.Object, members, false);
        // Places 0 and 1 of the member list are taken as the two spouses, and "0" there means the
        // place is empty, so only families with both are kept.
        if (members.Count() >= 2 && members.Strings(0) != "0" && members.Strings(1) != "0")
            families.push_back(family.Object);
        // 2,000 is exactly the 40 by 50 cells of the chart.
        if (families.size() == 2000)
            break;
    }
    return families;
}

void BM_DrawFamilyBoxes(benchmark::State& state)
{
    const std::vector<int32_t>& families = Families();
    if (families.size() < 2000) {
        state.SkipWithError("generated data space not available");
        return;
    }
    constexpr int cellW = 100;
    constexpr int cellH = 90;
    constexpr int columns = 40;
    // Four pixels narrower and lower than a 100 x 90 cell, so the boxes keep a gap between them.
    QImage tile(96, 86, QImage::Format_RGB32);
    tile.fill(QColor(250, 240, 200));
    QImage chart(columns * cellW, 50 * cellH, QImage::Format_RGB32);
    for (auto _ : state) {
        chart.fill(Qt::white);
        // The painter lives inside the loop, so painting has ended before the corner of the chart
        // is copied and saved below.
        QPainter painter(&chart);
        tavlo::TCanvas canvas(&painter);
        tavlo::TGridFont font;
        font.Name = "DejaVu Sans";
        font.Height = -9;
        font.Color = 0;
        canvas.SetFont(font);
        for (std::size_t i = 0; i < families.size(); ++i) {
            const int col = static_cast<int>(i) % columns;
            // For example, family 85 goes to column 5, row 2, drawn at 500, 180.
            const int row = static_cast<int>(i) / columns;
            const tavlo::TPersIDFamIDRec cell{0, 0, families[i], -1};
            tavlo::BuildTreeChartBoxTexts(canvas, "", col * cellW, row * cellH, tile, cellW, cellH, row % 8, 0.95, 10,
                                          0, &cell, "BR0VK");
        }
    }
    state.counters["boxes"] = static_cast<double>(families.size());
    // A corner of the chart to look at.
    chart.copy(0, 0, 4 * cellW, 4 * cellH)
        .save(QString::fromStdString((std::filesystem::temp_directory_path() / "chart_boxes_bench.png").string()));
}
BENCHMARK(BM_DrawFamilyBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Made before benchmark::Initialize: Qt takes out the arguments it knows, and the benchmark
    // library parses the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
