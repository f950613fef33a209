// The ornamental picture on our motif "Einfach" with a full pedigree of four
// generations (31 filled slots, short names so that the automatic size has
// room to count), through the real binding:
//  - the full-size output: the 3600 x 2400 picture loaded, every slot drawn
//    at full size and the result written as a BMP (target under 1 s);
//  - a preview redraw on the one-sixth copy (target under 100 ms);
//  - the automatic font size on the preview (target under 0.5 s).
//   build-bench/bench/ornamental_bench
#include "bench/generated_gedcom.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "tools/ornamental/ornamental_motif.h"
#include "views/tree/ornamental_slots.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace tavlo {
namespace {

// Setup shared by the three benchmarks: ready marks that setup has run, and an empty folder tells
// each benchmark to skip.
struct TOrnamentalBench {
    std::string folder;
    TTavloImport binding;
    bool ready = false;
};

TOrnamentalBench& Bench()
{
    static TOrnamentalBench b;
    if (b.ready)
        return b;
    // Set before any work, so a failed setup is not retried on the next benchmark; every failure
    // path instead clears folder.
    b.ready = true;
    b.folder = bench::NewBenchFolder("tavlo-ornamental-bench");
    if (!WriteOrnamentalMotif(b.folder)) {
        b.folder.clear();
        return b;
    }
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    // Writes 31 persons, I1 to I31, with birth years 1811 to 1841 (1800 plus 10+n).
    for (int n = 1; n <= 31; ++n) {
        text += "0 @I" + std::to_string(n) + "@ INDI\n1 NAME Karl" + std::to_string(n) +
                " /Brandt/\n1 BIRT\n2 DATE 12 MAR 18" + std::to_string(10 + n) + "\n2 PLAC Hamburg\n";
        // Persons 1 to 15 are each the child of the family with the same number.
        if (n <= 15)
            text += "1 FAMC @F" + std::to_string(n) + "@\n";
        // Person n from 2 on is a spouse in family n/2; for example, persons 6 and 7 both go to
        // F3.
        if (n >= 2)
            text += "1 FAMS @F" + std::to_string(n / 2) + "@\n";
    }
    // Family n has husband 2n, wife 2n+1 and child n, so F1 joins I2 and I3 as the parents of I1,
    // and each generation doubles down to I16 to I31.
    for (int n = 1; n <= 15; ++n)
        text += "0 @F" + std::to_string(n) + "@ FAM\n1 HUSB @I" + std::to_string(2 * n) + "@\n1 WIFE @I" +
                std::to_string(2 * n + 1) + "@\n1 CHIL @I" + std::to_string(n) + "@\n";
    text += "0 TRLR\n";
    const std::string file = b.folder + "pedigree.ged";
    // The temporary stream is flushed and closed at the end of this statement, before ImpLoadFile
    // reads the file.
    std::ofstream(file) << text;
    b.binding.Init(".", nullptr);
    b.binding.Database(b.folder);
    b.binding.DsSelect("Bench", SpaceIsReadOnly);
    // Either a failed load or a failed replace leaves folder empty, so the benchmarks skip.
    if (!b.binding.ImpLoadFile(file, false) || !b.binding.ImpReplace())
        b.folder.clear();
    TavloImport = &b.binding;
    return b;
}

// What the dialog's drawing does: the picture into the working bitmap, then
// every slot.
QImage Draw(const std::string& folder, const std::string& prefix, int32_t divisor, int32_t fontSize)
{
    // The prefix picks the picture file ("" for full size, "_" for the preview), and the divisor
    // scales the motif values (1 or 6 here).
    const TIniFile motif(folder + "Einfach.DCR");
    const TMotifCommon common = ReadMotifCommon(motif);
    QImage picture(QString::fromStdString(MotifPicturePath(folder, prefix, common.PictureFile)), "BMP");
    // The loaded BMP is converted to a 32-bit image, because QPainter cannot paint on an
    // indexed-colour image of lower depth.
    QImage work = picture.convertToFormat(QImage::Format_RGB32);
    QPainter canvas(&work);
    QFont font(QStringLiteral("DejaVu Sans"));
    // The same size is set on the painter's font and passed to DrawAncestorSlot.
    font.setPointSize(fontSize);
    canvas.setFont(font);
    const TMotifValues values = ScaleMotif(common, divisor);
    TOrnamentalSlots walk(values, {});
    walk.DrawAncestorSlot(canvas, motif, "P", 1, fontSize, values.TopOffset);
    return work;
}

void BM_FullSizeOutput(benchmark::State& state)
{
    TOrnamentalBench& b = Bench();
    if (b.folder.empty()) {
        state.SkipWithError("motif or data space not available");
        return;
    }
    for (auto _ : state) {
        // Each iteration times the picture load, the full-size drawing at size 48, the BMP
        // encoding into memory and the file write.
        const QImage work = Draw(b.folder, "", 1, 48);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        work.save(&buffer, "BMP");
        const std::string target = b.folder + "out.bmp";
        // The BMP goes to a temporary file first, which CommitTempFile then puts in place as
        // out.bmp.
        const std::string temp = TempPathFor(target);
        WriteTempFile(temp, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        CommitTempFile(temp, target);
    }
}
BENCHMARK(BM_FullSizeOutput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PreviewRedraw(benchmark::State& state)
{
    TOrnamentalBench& b = Bench();
    if (b.folder.empty()) {
        state.SkipWithError("motif or data space not available");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Draw(b.folder, "_", 6, 8));
}
BENCHMARK(BM_PreviewRedraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_AutomaticFontSize(benchmark::State& state)
{
    TOrnamentalBench& b = Bench();
    if (b.folder.empty()) {
        state.SkipWithError("motif or data space not available");
        return;
    }
    // The preview is drawn once, outside the timed loop; only AutoFontSize is timed.
    const QImage preview = Draw(b.folder, "_", 6, 8);
    const TMotifValues values = ScaleMotif(ReadMotifCommon(TIniFile(b.folder + "Einfach.DCR")), 6);
    const TOrnamentalSlots walk(values, {});
    // AutoFontSize takes a non-const device pointer, so it gets a copy of the const preview.
    QImage device = preview;
    int32_t size = 0;
    for (auto _ : state)
        size = walk.AutoFontSize(QFont(QStringLiteral("DejaVu Sans")), &device, 1, 8);
    // Reports the size found by the last iteration.
    state.counters["size"] = size;
}
BENCHMARK(BM_AutomaticFontSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
} // namespace tavlo

// Written out instead of BENCHMARK_MAIN so that a QGuiApplication exists before any QFont or
// painting is used.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
