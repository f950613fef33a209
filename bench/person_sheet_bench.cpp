// The person sheet: one window build of a person with 10 families and 40
// children, 100 resizes of that sheet (each places every panel again), and
// the person pages of 500, 2,000 and 5,000 persons of the generated file,
// through one hidden sheet window reused (as the HTML exports did) and from
// the sheet model (as they do now). Run each in a process of its own for
// its peak memory, repeated for min and median:
//   QT_QPA_PLATFORM=offscreen build/bench/person_sheet_bench \
//     --benchmark_filter=HtmlPagesFromModel --benchmark_repetitions=5
#include "bench/child_process.h"
#include "bench/generated_gedcom.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/person/person_sheet.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>
#include <string>

namespace {

QApplication* App()
{
    static int argc = 1;
    static char name[] = "person_sheet_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// Person 1 married ten times, four children in each family.
std::string ManyFamiliesGedcom()
{
    std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Vielfach/\n1 SEX M\n";
    for (int f = 1; f <= 10; ++f)
        text += "1 FAMS @F" + std::to_string(f) + "@\n";
    int next = 2;
    std::string fams;
    for (int f = 1; f <= 10; ++f) {
        const int wife = next++;
        text += "0 @I" + std::to_string(wife) + "@ INDI\n1 NAME Frau" + std::to_string(f) + " /Partner/\n1 SEX F\n1 FAMS @F" +
                std::to_string(f) + "@\n";
        fams += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I1@\n1 WIFE @I" + std::to_string(wife) + "@\n1 MARR\n2 DATE " +
                std::to_string(1900 + f) + "\n";
        for (int c = 0; c < 4; ++c) {
            const int child = next++;
            text += "0 @I" + std::to_string(child) + "@ INDI\n1 NAME Kind" + std::to_string(child) +
                    " /Vielfach/\n1 BIRT\n2 DATE " + std::to_string(1901 + f + c) + "\n1 FAMC @F" + std::to_string(f) + "@\n";
            fams += "1 CHIL @I" + std::to_string(child) + "@\n";
        }
    }
    return text + fams + "0 TRLR\n";
}

bool Import(const std::string& file, const std::string& space)
{
    Binding().DsSelect(space, tavlo::SpaceIsReadOnly);
    return Binding().ImpLoadFile(file, false) && Binding().ImpReplace();
}

bool Use(const std::string& space)
{
    static int state = 0;
    if (state == 0) {
        App();
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-person-sheet-bench");
        Binding().Init(".", nullptr);
        Binding().Database(folder);
        tavlo::TavloImport = &Binding();
        tavlo::HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
        const std::string many = folder + "many.ged";
        if (FILE* f = std::fopen(many.c_str(), "wb")) {
            const std::string text = ManyFamiliesGedcom();
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        state = Import(many, "Many") && Import(tavlo::bench::GeneratedGedcomFile(5000), "Pages") ? 1 : -1;
    }
    if (state < 0)
        return false;
    if (Binding().GetDataSpace() != space)
        Binding().DsSelect(space, tavlo::SpaceIsReadOnly);
    return true;
}

void BM_WindowBuildTenFamiliesFortyChildren(benchmark::State& state)
{
    if (!Use("Many")) {
        state.SkipWithError("data space not imported");
        return;
    }
    tavlo::TfrmSingleNameForm sheet;
    sheet.resize(800, 600);
    sheet.show();
    const tavlo::TIntArray fams = tavlo::PersonFamilies(1);
    for (auto _ : state) {
        sheet.BuildSheet(fams, 1, false, "", "");
        benchmark::DoNotOptimize(sheet.Model().Families.size());
    }
    state.counters["families"] = static_cast<double>(sheet.Model().Families.size());
}
BENCHMARK(BM_WindowBuildTenFamiliesFortyChildren)->Unit(benchmark::kMillisecond)->UseRealTime();

// One resize places the controls of every panel again; the widths alternate
// so that every resize changes the layout.
void BM_ResizeTenFamiliesFortyChildren(benchmark::State& state)
{
    if (!Use("Many")) {
        state.SkipWithError("data space not imported");
        return;
    }
    tavlo::TfrmSingleNameForm sheet;
    sheet.resize(800, 600);
    sheet.show();
    sheet.BuildSheet(tavlo::PersonFamilies(1), 1, false, "", "");
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        sheet.resize(i % 2 == 0 ? 1400 : 800, 600);
        QApplication::processEvents();
        ++i;
        benchmark::DoNotOptimize(sheet.sbxContent->height());
    }
    state.counters["panels"] = static_cast<double>(sheet.sbxContent->children().size());
    state.counters["width"] = sheet.sbxContent->width();
}
BENCHMARK(BM_ResizeTenFamiliesFortyChildren)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

// The person pages of the first state.range(0) persons of the generated
// 5,000-person file, each as the HTML exports make it: the former way
// through one hidden sheet window reused for every page, or straight from
// the sheet model. Counters: CPU and wall milliseconds per page.
template <bool Window>
void HtmlPages(benchmark::State& state)
{
    if (!Use("Pages")) {
        state.SkipWithError("generated GEDCOM file not found");
        return;
    }
    tavlo::TStringObjectList persons;
    Binding().GetAllPersonsName(persons, 0, 0, 0, false);
    const auto wanted = static_cast<int>(state.range(0));
    std::unique_ptr<tavlo::TfrmSingleNameForm> sheet;
    if (Window)
        sheet = std::make_unique<tavlo::TfrmSingleNameForm>();
    double cpu = 0, wall = 0;
    int pages = 0;
    for (auto _ : state) {
        std::size_t bytes = 0;
        pages = 0;
        const double cpuStart = tavlo::bench::ProcessCpuMs() / 1000.0;
        const auto wallStart = std::chrono::steady_clock::now();
        for (const tavlo::TStringObjectItem& person : persons) {
            if (pages == wanted)
                break;
            const tavlo::TIntArray fams = tavlo::PersonFamilies(person.Object);
            if (Window) {
                sheet->BuildSheet(fams, person.Object, false, "Standard", "Seite");
                bytes += sheet->GetHTMLPage().size();
            } else {
                std::vector<std::string> sources;
                bytes += tavlo::TfrmSingleNameForm::BuildHTMLPage(fams, person.Object, "Standard", "Seite", nullptr,
                                                                  sources)
                             .size();
            }
            ++pages;
        }
        cpu = tavlo::bench::ProcessCpuMs() / 1000.0 - cpuStart;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pages"] = pages;
    state.counters["cpu ms per page"] = pages ? 1000.0 * cpu / pages : 0;
    state.counters["wall ms per page"] = pages ? 1000.0 * wall / pages : 0;
    state.counters["VmHWM MB"] = tavlo::bench::PeakMegabytes();
}
void BM_HtmlPagesThroughWindow(benchmark::State& state)
{
    HtmlPages<true>(state);
}
void BM_HtmlPagesFromModel(benchmark::State& state)
{
    HtmlPages<false>(state);
}
BENCHMARK(BM_HtmlPagesThroughWindow)
    ->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);
BENCHMARK(BM_HtmlPagesFromModel)
    ->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
