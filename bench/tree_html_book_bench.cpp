// The family-tree window's HTML family book of the largest descendant tree of
// generated 1,000-, 2,000- and 5,000-person data spaces (sources and media
// included), with the person sheet's pages: both passes, the persons with a
// page and the page writes per pass, wall and CPU time, peak memory. Run
// each size in a process of its own, repeated, with QT_QPA_PLATFORM=offscreen:
//   build-bench/bench/tree_html_book_bench --benchmark_filter=/2000 --benchmark_repetitions=3
#include "bench/child_process.h"
#include "bench/generated_gedcom.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"
#include "views/lists/html_export_files.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"
#include "views/tree/stamm_baum_form.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <filesystem>
#include <set>
#include <string>

namespace tavlo {
namespace {

// Nothing to show: the search for the largest tree runs headless.
class TQuietProgress : public TTreeProgress {
public:
    void Start(const std::string&, int32_t, bool) override {}
    void SetAction(const std::string&) override {}
    void SetMax(int32_t) override {}
    void SetPosition(int32_t) override {}
    bool MayGoOn() const override { return true; }
    void Close() override {}
};

int Boxes = 0;

// The family whose descendant tree has the most nodes; 0 without data.
int32_t LargestTreeFamily(TTavloImport& binding, int32_t& nodes)
{
    std::set<int32_t> families;
    for (int32_t id = 1; id < 40000; ++id) {
        TStringObjectList fams;
        if (!binding.GetFamIdsByPersId(id, fams, false, false, false))
            continue;
        for (const std::string& f : fams.Texts())
            families.insert(std::stoi(f));
    }
    TQuietProgress quiet;
    int32_t best = 0;
    nodes = 0;
    for (const int32_t fam : families) {
        TTreeWindowModel model;
        model.Progress = &quiet;
        model.Descendants = true;
        TTreeTab tab;
        model.FillDescendantTab(tab, fam);
        if (tab.Tree.Count() > nodes) {
            nodes = tab.Tree.Count();
            best = fam;
        }
    }
    return best;
}

struct TBenchSpace {
    int32_t Family = 0;
    int32_t TreeNodes = 0;
};

// The data space of the generated file of that many persons, imported once
// under a name of its own, and the family of its largest descendant tree.
const TBenchSpace* UseSpace(TTavloImport& binding, int persons)
{
    static std::map<int, TBenchSpace> spaces;
    static std::string folder;
    if (folder.empty()) {
        SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> {
            ++Boxes;
            return 6; // Yes: a copy that fails goes on
        });
        folder = bench::NewBenchFolder("tavlo-tree-html-bench");
        binding.Init(".", nullptr);
        binding.Database(folder);
        TavloImport = &binding;
    }
    const std::string name = "Bench" + std::to_string(persons);
    if (const auto it = spaces.find(persons); it != spaces.end()) {
        binding.DsSelect(name, SpaceIsReadOnly);
        return it->second.Family > 0 ? &it->second : nullptr;
    }
    TBenchSpace& space = spaces[persons];
    const std::string file = bench::BenchGedcomFile(persons);
    binding.DsSelect(name, SpaceIsReadOnly);
    if (!std::filesystem::exists(file) || !binding.ImpLoadFile(file, false) || !binding.ImpReplace())
        return nullptr;
    space.Family = LargestTreeFamily(binding, space.TreeNodes);
    CoreSettings().SysdataDir = folder;
    return space.Family > 0 ? &space : nullptr;
}

void BM_TreeHtmlBook(benchmark::State& state)
{
    static TTavloImport binding;
    const TBenchSpace* space = UseSpace(binding, static_cast<int>(state.range(0)));
    if (!space) {
        state.SkipWithError("generated data space not imported");
        return;
    }
    HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
    ProgramDir = CoreSettings().SysdataDir;
    UsePersonSheetClass<TfrmSingleNameForm>();
    TQuietProgress quiet;
    auto* form = new TfrmNachkommenBaumForm;
    form->Model().Progress = &quiet;
    // The trim question keeps its choice: no one is there to answer.
    form->Model().AskTrimming = [](int32_t choice) { return choice; };
    form->BuildTreeList({space->Family}, 0, true, false, false, std::string(), 0, 0, 1);

    int32_t pageWrites = 0;
    std::set<std::string> pageFiles;
    int32_t sourcePages = 0;
    SetWriteFaultHook([&](const std::string& temp) {
        const std::string name = std::filesystem::path(temp).filename().string();
        if (const std::size_t at = name.find("PGR"); at != std::string::npos) {
            ++pageWrites;
            pageFiles.insert(name.substr(at, name.find(".html", at) - at));
        }
        return true;
    });
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        const std::string out = bench::NewBenchFolder("tavlo-tree-html-out");
        pageWrites = 0;
        pageFiles.clear();
        Boxes = 0;
        const double cpuStart = tavlo::bench::ProcessCpuMs() / 1000.0;
        const auto start = std::chrono::steady_clock::now();
        {
            THtmlExportRun run(out);
            run.SourceTemplateErrorsGoOn = true;
            if (!form->BuildFamilyBookFromTree(run, 1, out + "Start.html"))
                state.SkipWithError("book failed");
            sourcePages = static_cast<int32_t>(run.WrittenSources.size());
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = tavlo::bench::ProcessCpuMs() / 1000.0 - cpuStart;
        std::filesystem::remove_all(out);
        QCoreApplication::processEvents();
    }
    SetWriteFaultHook(nullptr);
    // Placeholders and pages: two writes per page and pass.
    const auto persons = static_cast<int32_t>(pageFiles.size());
    state.counters["tree nodes"] = space->TreeNodes;
    state.counters["persons with a page"] = persons;
    state.counters["page writes per pass"] = pageWrites / 2;
    state.counters["source pages"] = sourcePages;
    state.counters["copy questions"] = Boxes;
    state.counters["both passes wall s"] = seconds;
    state.counters["both passes cpu s"] = cpu;
    state.counters["VmHWM MB"] = tavlo::bench::PeakMegabytes();
    delete form;
}
BENCHMARK(BM_TreeHtmlBook)
    ->Arg(1000)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->UseRealTime();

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
