// The drawn chart and what goes before it, through the real binding:
//  - the automatic font size of the chart settings on a 5,000-cell grid of
//    person cells of the generated data space in a border style (target
//    under 0.5 s);
//  - compressing the descendant grids of some 1,000, 2,000 and 4,000 nodes
//    of the irregular deep space in each strength (target under 2 s each),
//    and placing their sibling markers alone;
//  - compressing a 300 x 12 grid built so that nearly every path is blocked,
//    the search's worst case (target under 1 s);
//  - drawing the compressed descendant grid of some 1,000 nodes of the
//    irregular space with "Einfach" (target under 3 s, nothing saved); the
//    picture's size and the peak memory are reported beside the time;
//  - the whole chart run of the button written as one BMP or PDF file from
//    the compressed descendant grids of some 1,000, 2,000, 4,000 and 16,000
//    nodes (targets: peak memory under 400 MB for any size, 1,000 nodes
//    under 1 s). Run one size per process, so VmHWM is that size's:
//      tree_chart_bench --benchmark_filter='BM_WriteChart/1800/0'
//   build-bench/bench/tree_chart_bench
#include "bench/child_process.h"
#include "bench/deep_tree_spaces.h"
#include "bench/generated_gedcom.h"
#include "core/ui/canvas.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"
#include "tools/chart_tiles/chart_tiles.h"
#include "views/tree/tree_chart_drawing.h"
#include "views/tree/tree_chart_output.h"
#include "views/tree/tree_chart_settings_model.h"
#include "views/tree/tree_grid_compression.h"
#include "views/tree/tree_window_model.h"

#include <QCryptographicHash>
#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <ctime>
#include <fstream>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tavlo {
namespace {

// A progress window that is never shown and never cancelled.
class TSilentProgress : public TTreeProgress {
public:
    void Start(const std::string&, int32_t, bool) override {}
    void SetAction(const std::string&) override {}
    void SetMax(int32_t) override {}
    void SetPosition(int32_t) override {}
    bool MayGoOn() const override { return true; }
    void Close() override {}
};

const std::string& TileFolder()
{
    static const std::string folder = [] {
        const std::string f = bench::NewBenchFolder("tavlo-chart-tiles-bench");
        return WriteChartTiles(f) ? f : std::string();
    }();
    return folder;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// ---- the automatic font size ----------------------------------------------------

void BM_CalcAutoFontSize(benchmark::State& state)
{
    static TTavloImport binding;
    static std::vector<int32_t> persons;
    static bool ready = false;
    if (!ready) {
        ready = true;
        const std::string folder = bench::NewBenchFolder("tavlo-chart-font-bench");
        binding.Init(".", nullptr);
        binding.Database(folder);
        binding.DsSelect("Bench", SpaceIsReadOnly);
        const std::string file = bench::GeneratedGedcomFile(5000);
        if (!file.empty() && std::filesystem::exists(file) && binding.ImpLoadFile(file, false) && binding.ImpReplace()) {
            TStringObjectList all;
            binding.GetAllPersonsName(all, 0, 0, 0, false);
            for (const TStringObjectItem& p : all)
                persons.push_back(p.Object);
        }
    }
    if (persons.size() < 1000 || TileFolder().empty()) {
        state.SkipWithError("generated data space or tiles not available");
        return;
    }
    TavloImport = &binding;
    PicDir = TileFolder();
    // 5,000 person cells, 50 rows deep.
    TStringGrid grid;
    grid.SetRowCount(50);
    grid.SetColCount(100);
    for (int32_t i = 0; i < 5000; ++i) {
        const int32_t id = persons[static_cast<std::size_t>(i) % persons.size()];
        grid.SetCell(i / 50, i % 50, "Zelle");
        grid.SetObject(i / 50, i % 50, TGridCellObject::Record(TPersIDFamIDRec{id, 0, 0, -1}));
    }
    TChartFont font;
    font.Name = "DejaVu Sans";
    int32_t size = 0;
    for (auto _ : state) {
        TChartFontFit fit; // as on opening the dialog: the longest text is found anew
        size = fit.CalcAutoFontSize(&grid, "BR0GE", font);
        benchmark::DoNotOptimize(size);
    }
    state.counters["size"] = size;
}
BENCHMARK(BM_CalcAutoFontSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- the irregular deep space ----------------------------------------------------

struct TIrregular {
    TTavloImport binding;
    std::string folder;
    int32_t rootFamily = 0;
    bool ok = false;
};

// The irregular deep space cut at maxPersons persons (one space per size).
TIrregular& Irregular(int32_t maxPersons)
{
    static std::map<int32_t, std::unique_ptr<TIrregular>> spaces;
    auto& space = spaces[maxPersons];
    if (!space) {
        space = std::make_unique<TIrregular>();
        space->ok = bench::ImportDeepSpace(space->binding, bench::IrregularSpaceText(maxPersons, space->rootFamily),
                                           "Sippe" + std::to_string(maxPersons), space->folder);
    }
    return *space;
}

// The founders' whole descendant grid of the space cut at maxPersons.
std::unique_ptr<TTreeWindowModel> DescendantModel(int32_t maxPersons, int32_t& treeNodes)
{
    TIrregular& s = Irregular(maxPersons);
    if (!s.ok)
        return nullptr;
    bench::SelectDeepSpace(s.binding, s.folder, "Sippe" + std::to_string(maxPersons));
    TavloImport = &s.binding;
    static TSilentProgress progress;
    auto model = std::make_unique<TTreeWindowModel>();
    model->Progress = &progress;
    model->AskTrimming = [](int32_t choice) { return choice; };
    model->BuildTreeList({s.rootFamily}, 1, true, false, false, std::string(), 0, 0, 0);
    treeNodes = model->Tabs[0]->Tree.Count();
    return model;
}

void CopyGrid(const TStringGrid& from, TStringGrid& to)
{
    to.SetRowCount(from.RowCount());
    to.SetColCount(from.ColCount());
    for (int32_t r = 0; r < from.RowCount(); ++r)
        to.AssignRow(r, from, r);
}

void BM_CompressIrregular(benchmark::State& state)
{
    int32_t nodes = 0;
    auto model = DescendantModel(state.range(1), nodes);
    if (!model) {
        state.SkipWithError("no grid");
        return;
    }
    const TStringGrid& source = *model->Tabs[0]->Grid;
    const bool strong = state.range(0) == 1;
    const bool superStrong = state.range(0) == 2;
    TSilentProgress progress;
    int32_t columns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TStringGrid grid;
        CopyGrid(source, grid);
        state.ResumeTiming();
        CompressGridForPrinting(TTreeViewKind::Descendants, grid, strong, superStrong, &progress);
        columns = grid.ColCount();
    }
    state.counters["nodes"] = nodes;
    state.counters["cols_before"] = source.ColCount();
    state.counters["cols_after"] = columns;
    state.counters["rows"] = source.RowCount();
}
BENCHMARK(BM_CompressIrregular)->ArgsProduct({{0, 1, 2}, {1800, 3600, 7200}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The sibling markers alone on the descendant grids of the irregular space
// at three sizes, so the growth with the grid's width shows.
void BM_PlaceSiblingMarkers(benchmark::State& state)
{
    int32_t nodes = 0;
    auto model = DescendantModel(state.range(0), nodes);
    if (!model) {
        state.SkipWithError("no grid");
        return;
    }
    const TStringGrid& source = *model->Tabs[0]->Grid;
    TSilentProgress progress;
    for (auto _ : state) {
        state.PauseTiming();
        TStringGrid grid;
        CopyGrid(source, grid);
        TGridCompressor compressor(grid, TTreeViewKind::Descendants, progress);
        state.ResumeTiming();
        compressor.PlaceSiblingMarkers();
    }
    state.counters["nodes"] = nodes;
    state.counters["cols"] = source.ColCount();
}
BENCHMARK(BM_PlaceSiblingMarkers)->Arg(1800)->Arg(3600)->Arg(7200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Row 0 full, the rows below a checkerboard, the start alone in the last
// row: every attempt climbs through the diagonals and fails at the top.
void BM_CompressBlocked(benchmark::State& state)
{
    TSilentProgress progress;
    int64_t visits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TStringGrid grid;
        grid.SetColCount(300);
        grid.SetRowCount(12);
        for (int32_t r = 0; r < 11; ++r)
            for (int32_t c = 0; c < 300; ++c)
                if (r == 0 || (c + r) % 2 == 0) {
                    grid.SetCell(c, r, "X");
                    grid.SetObject(c, r, TGridCellObject::Record(TPersIDFamIDRec{0, 0, 0, -1}));
                }
        grid.SetCell(150, 11, "Start");
        grid.SetObject(150, 11, TGridCellObject::Record(TPersIDFamIDRec{0, 0, 0, -1}));
        TGridCompressor compressor(grid, TTreeViewKind::Descendants, progress);
        state.ResumeTiming();
        compressor.Compress(state.range(0) == 1, false);
        visits = compressor.Visits;
    }
    state.counters["visits"] = static_cast<double>(visits);
}
BENCHMARK(BM_CompressBlocked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- the drawing ------------------------------------------------------------------

void BM_DrawCompressedChart(benchmark::State& state)
{
    if (TileFolder().empty()) {
        state.SkipWithError("tiles not available");
        return;
    }
    int32_t nodes = 0;
    auto model = DescendantModel(state.range(0), nodes);
    if (!model) {
        state.SkipWithError("no grid");
        return;
    }
    PicDir = TileFolder();
    TStringGrid grid;
    CopyGrid(*model->Tabs[0]->Grid, grid);
    TSilentProgress progress;
    const int32_t before = grid.ColCount();
    CompressGridForPrinting(TTreeViewKind::Descendants, grid, false, false, &progress);
    QSize size;
    QByteArray digest;
    for (auto _ : state) {
        TChartRun run;
        run.Schema = "Einfach";
        run.Progress = &progress;
        run.LoadTiles(grid.RowCount());
        QImage picture = NewChartPicture(int64_t{grid.ColCount()} * run.TileWidth,
                                         int64_t{grid.RowCount()} * run.TileHeight);
        DrawLinesInGridForPrinting(run, grid, picture);
        size = picture.size();
        benchmark::DoNotOptimize(picture.constBits());
        state.PauseTiming();
        // A fingerprint of the pixels, so a faster drawing can be shown to
        // give the very same picture.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int y = 0; y < picture.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(picture.constScanLine(y)),
                                        picture.width() * 4));
        digest = hash.result().toHex().left(12);
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    state.counters["cols_uncompressed"] = before;
    state.counters["cols"] = grid.ColCount();
    state.counters["rows"] = grid.RowCount();
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    state.counters["peak_MB"] = PeakMegabytes();
    state.SetLabel("pixels " + digest.toStdString());
}
BENCHMARK(BM_DrawCompressedChart)->Arg(1800)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same drawing decided once and painted part by part, as the file
// writers ask for it; the peak memory shows that no whole picture is held.
void BM_DrawChartInParts(benchmark::State& state)
{
    if (TileFolder().empty()) {
        state.SkipWithError("tiles not available");
        return;
    }
    int32_t nodes = 0;
    auto model = DescendantModel(state.range(0), nodes);
    if (!model) {
        state.SkipWithError("no grid");
        return;
    }
    PicDir = TileFolder();
    TStringGrid grid;
    CopyGrid(*model->Tabs[0]->Grid, grid);
    TSilentProgress progress;
    CompressGridForPrinting(TTreeViewKind::Descendants, grid, false, false, &progress);
    QSize size;
    QByteArray digest;
    for (auto _ : state) {
        TChartRun run;
        run.Schema = "Einfach";
        run.Progress = &progress;
        run.LoadTiles(grid.RowCount());
        TChartPicture picture;
        PlanChart(run, grid, picture);
        const TPictureParts parts = picture.Parts();
        size = parts.Size;
        // A fingerprint of the parts' pixels, part by part.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int top = 0; top < size.height(); top += kPicturePartSide)
            for (int left = 0; left < size.width(); left += kPicturePartSide) {
                const QRect rect(left, top, std::min(kPicturePartSide, size.width() - left),
                                 std::min(kPicturePartSide, size.height() - top));
                const QImage part = parts.Part(rect);
                state.PauseTiming();
                for (int y = 0; y < part.height(); ++y)
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(part.constScanLine(y)), part.width() * 4));
                state.ResumeTiming();
            }
        digest = hash.result().toHex().left(12);
    }
    state.counters["nodes"] = nodes;
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    state.counters["VmHWM_MB"] = PeakMegabytes();
    state.SetLabel("pixels " + digest.toStdString());
}
BENCHMARK(BM_DrawChartInParts)->Arg(1800)->Arg(3600)->Arg(7200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- the chart written as one file ------------------------------------------------

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Arguments: persons of the irregular space (1800 gives some 1,000 nodes),
// 0 for BMP, 1 for PDF. The grid is compressed once before the runs, as the
// button does before it draws.
void BM_WriteChart(benchmark::State& state)
{
    if (TileFolder().empty()) {
        state.SkipWithError("tiles not available");
        return;
    }
    int32_t nodes = 0;
    auto model = DescendantModel(static_cast<int32_t>(state.range(0)), nodes);
    if (!model) {
        state.SkipWithError("no grid");
        return;
    }
    PicDir = TileFolder();
    TSilentProgress progress;
    model->Progress = &progress;
    TTreeTab& tab = *model->Tabs[0];
    for (int32_t turns = 0; turns < 4 && tab.Orientation != 0; ++turns)
        model->ButtonDClick();
    CompressGridForPrinting(TTreeViewKind::Descendants, *tab.Grid, false, false, &progress);
    // The size question of a large chart is answered yes.
    SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return mrYes; });
    const std::string file = bench::NewBenchFolder("tavlo-chart-file-bench") + (state.range(1) == 0 ? "chart.bmp" : "chart.pdf");
    TNiceTreeViewOptions options;
    options.FileName = file;
    options.Schema = "Einfach";
    options.Progress = &progress;
    double cpu = 0;
    bool ok = true;
    for (auto _ : state) {
        const double start = CpuSeconds();
        bool written = false;
        ok = BuildNiceTreeView(*model, options, written) && written && ok;
        cpu += CpuSeconds() - start;
    }
    SetMessageBoxHook(nullptr);
    if (!ok)
        state.SkipWithError("chart not written");
    state.counters["nodes"] = nodes;
    state.counters["cols"] = tab.Grid->ColCount();
    state.counters["rows"] = tab.Grid->RowCount();
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["file_MB"] = std::filesystem::exists(file) ? std::filesystem::file_size(file) / 1048576.0 : 0;
    state.counters["VmHWM_MB"] = tavlo::bench::PeakMegabytes();
    std::filesystem::remove(file);
}
BENCHMARK(BM_WriteChart)
    ->ArgsProduct({{1800, 3600, 7200, 29000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
} // namespace tavlo

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
