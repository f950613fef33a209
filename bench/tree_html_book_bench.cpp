// The family-tree window's HTML family book of the largest descendant tree of
// a generated 5,000-person data space (sources and media included), with the
// real person sheet: both passes, and the time per person page written.
// Run with QT_QPA_PLATFORM=offscreen:
//   build-bench/bench/tree_html_book_bench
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

void BM_TreeHtmlBook(benchmark::State& state)
{
    static TTavloImport binding;
    static std::string folder;
    static int32_t family = 0;
    static int32_t treeNodes = 0;
    static const bool ok = [] {
        SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> {
            ++Boxes;
            return 6; // Yes: a copy that fails goes on
        });
        const std::string file = bench::BenchGedcomFile(5000);
        folder = bench::NewBenchFolder("tavlo-tree-html-bench");
        binding.Init(".", nullptr);
        binding.Database(folder);
        binding.DsSelect("Bench", SpaceIsReadOnly);
        if (!std::filesystem::exists(file) || !binding.ImpLoadFile(file, false) || !binding.ImpReplace())
            return false;
        TavloImport = &binding;
        family = LargestTreeFamily(binding, treeNodes);
        return family > 0;
    }();
    if (!ok) {
        state.SkipWithError("generated data space not imported");
        return;
    }
    CoreSettings().SysdataDir = folder;
    HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
    ProgramDir = folder;
    UsePersonSheetClass<TfrmSingleNameForm>();
    TQuietProgress quiet;
    auto* form = new TfrmNachkommenBaumForm;
    form->Model().Progress = &quiet;
    // The trim question keeps its choice: no one is there to answer.
    form->Model().AskTrimming = [](int32_t choice) { return choice; };
    form->BuildTreeList({family}, 0, true, false, false, std::string(), 0, 0, 1);

    int32_t pageWrites = 0;
    int32_t sourcePages = 0;
    SetWriteFaultHook([&](const std::string& temp) {
        const std::string name = std::filesystem::path(temp).filename().string();
        pageWrites += name.find("PGR") != std::string::npos;
        return true;
    });
    double seconds = 0;
    for (auto _ : state) {
        const std::string out = bench::NewBenchFolder("tavlo-tree-html-out");
        pageWrites = 0;
        Boxes = 0;
        const auto start = std::chrono::steady_clock::now();
        THtmlExportRun run(out);
        run.SourceTemplateErrorsGoOn = true;
        if (!form->BuildFamilyBookFromTree(run, 1, out + "Start.html"))
            state.SkipWithError("book failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sourcePages = static_cast<int32_t>(run.WrittenSources.size());
        QCoreApplication::processEvents();
    }
    SetWriteFaultHook(nullptr);
    // Every person page is written twice: its placeholder, then the page.
    const int32_t pages = pageWrites / 2;
    state.counters["tree nodes"] = treeNodes;
    state.counters["person pages"] = pages;
    state.counters["source pages"] = sourcePages;
    state.counters["copy questions"] = Boxes;
    state.counters["both passes s"] = seconds;
    state.counters["ms per person page"] = pages > 0 ? 1000.0 * seconds / pages : 0;
    delete form;
}
BENCHMARK(BM_TreeHtmlBook)->Iterations(1)->Unit(benchmark::kSecond);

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
