// The HTML books of the two lineage lists on the deep data spaces: the
// ancestor list of a full pedigree of ten generations (about 1,000 rows
// shown) and the descendant list of the first 2,000 nodes of the irregular
// space's founders' tab. Times each start page alone and each whole book
// (both passes of the person pages, made by the person sheet) per page.
//   QT_QPA_PLATFORM=offscreen build-bench/bench/lineage_books_bench
#include "bench/deep_tree_spaces.h"
#include "core/file_io.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"
#include "views/lineage/desclist_pieces.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/lineage/descending_form.h"
#include "views/lists/html_export_files.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"
#include "views/tree/tree_window_model.h"

#include <QApplication>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace tavlo {
namespace {

// Depth of the generated pedigree and of the ancestor list built from it.
constexpr int32_t kPedigreeGenerations = 10;
// Nodes of the descendant tree beyond this count, in tree order, are deleted before the lists are
// built.
constexpr int32_t kDescendantNodes = 2000;

// Shared fixture that starts Qt if needed, answers every box with yes, gathers the HTML pieces
// into one folder and imports both deep spaces. ok is true only when both imports succeed.
// startPerson and rootFamily, passed to the space builders, later serve as the ancestor list's
// start and the descendant tree's start family.
struct TBooks {
    TTavloImport pedigree, irregular;
    std::string pedigreeFolder, irregularFolder;
    int32_t startPerson = 0, rootFamily = 0;
    std::unique_ptr<QToolBar> bar;
    bool ok = false;
    TBooks()
    {
        // Static because QApplication needs argc and argv to stay valid for its whole life.
        static int argc = 1;
        static char name[] = "lineage_books_bench";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return mrYes; });
        // The program's HTML folder: the pieces of the sources and the
        // generated ones.
        const std::string html = bench::NewBenchFolder("tavlo-lineage-books-html");
        for (const auto& entry : std::filesystem::directory_iterator(TAVLO_SOURCE_DIR "/assets/HTML"))
            std::filesystem::copy_file(entry.path(), html + entry.path().filename().string());
        WriteFileAtomically(html + "Standard_DESCLIST_FirstPerson.html", DescListFirstPersonPiece());
        WriteFileAtomically(html + "Standard_DESCLIST_Person.html", DescListPersonPiece());
        HTMLDir = html;
        UsePersonSheetClass<TfrmSingleNameForm>();
        bar = std::make_unique<QToolBar>();
        PersonListLinks().WindowBar = bar.get();
        // The && skips the irregular import when the pedigree import fails.
        ok = bench::ImportDeepSpace(pedigree, bench::PedigreeSpaceText(kPedigreeGenerations, startPerson), "Ahnen",
                                    pedigreeFolder) &&
             bench::ImportDeepSpace(irregular, bench::IrregularSpaceText(6000, rootFamily), "Sippe",
                                    irregularFolder);
    }
};

// Built on the first call only, so every benchmark in this process shares one import of each
// space.
TBooks& Books()
{
    static TBooks books;
    return books;
}

std::string EmptyFolder(const std::string& prefix)
{
    return bench::NewBenchFolder(prefix);
}

// Both spaces are imported in one process, so the pedigree space is selected before each build of
// the ancestor list.
void AncestorList(TfrmAhnenListeForm& form)
{
    TBooks& b = Books();
    bench::SelectDeepSpace(b.pedigree, b.pedigreeFolder, "Ahnen");
    form.BuildKekuleList({}, b.startPerson, 1, kPedigreeGenerations, 0);
}

void BM_KekuleStartPage(benchmark::State& state)
{
    if (!Books().ok) {
        state.SkipWithError("deep data spaces not imported");
        return;
    }
    TfrmAhnenListeForm form;
    AncestorList(form);
    // One run and one folder serve all five passes; only the start page is built inside the loop.
    THtmlExportRun run(EmptyFolder("tavlo-kek-start"));
    std::size_t size = 0;
    for (auto _ : state)
        size = form.KekuleListPage(run).size();
    int64_t shown = 0;
    // A row counts as shown when its Height is positive; the bool adds 0 or 1.
    for (const TAncestorRow& row : form.Model().Rows)
        shown += row.Height > 0;
    state.counters["rows"] = static_cast<double>(shown);
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_KekuleStartPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KekuleBook(benchmark::State& state)
{
    if (!Books().ok) {
        state.SkipWithError("deep data spaces not imported");
        return;
    }
    TfrmAhnenListeForm form;
    AncestorList(form);
    const std::size_t pages = KekuleBookEntries(form.Model()).size();
    double ms = 0;
    // Each pass gets a fresh run and an empty folder, and ms times only the export, not the
    // folder's creation. With one iteration, ms is that single book; for example, 1,500 ms over
    // 1,000 pages gives a ms_per_page of 1.5.
    for (auto _ : state) {
        THtmlExportRun run(EmptyFolder("tavlo-kek-book"));
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(form.ExportKekuleHTML(run, 1, "Start.html"));
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["ms_per_page"] = ms / static_cast<double>(pages);
}
BENCHMARK(BM_KekuleBook)->Unit(benchmark::kMillisecond)->Iterations(1);

// Builds the descendant tab from the irregular space's root family, answering trimming questions
// with the choice offered, then cuts the tree to its first kDescendantNodes nodes.
struct TDescendants {
    TTreeWindowModel model;
    TTreeTab* tab = nullptr;
    TDescendants()
    {
        TBooks& b = Books();
        bench::SelectDeepSpace(b.irregular, b.irregularFolder, "Sippe");
        model.AskTrimming = [](int32_t choice) { return choice; };
        model.StartFamilies = {b.rootFamily};
        model.Descendants = true;
        tab = &model.BuildTab(0);
        std::vector<TTreeNode*> order;
        for (TTreeNode* n = tab->Tree.GetFirstNode(); n; n = n->GetNext())
            order.push_back(n);
        // Walks the collected nodes from the back, so each node is deleted before any node listed
        // ahead of it. With 2,500 nodes, indices 2,499 down to 2,000 are deleted and 0 to 1,999
        // stay; with 2,000 or fewer, nothing is deleted.
        for (auto k = static_cast<int32_t>(order.size()) - 1; k >= kDescendantNodes; --k)
            order[static_cast<std::size_t>(k)]->Delete();
    }
};

void BM_DescListStartPage(benchmark::State& state)
{
    if (!Books().ok) {
        state.SkipWithError("deep data spaces not imported");
        return;
    }
    TDescendants d;
    TfrmDescendingForm form;
    form.ShowDescendants("Sippe", d.tab->Tree, dllHorizontal, dnsAboville, true, false, false, false, "1");
    // The persons' pages are there (placeholders), so every name is a link.
    THtmlExportRun run(EmptyFolder("tavlo-desclist-start"));
    // The ids come from the grid as text; std::stoi throws on one that is not a number.
    for (const std::string& id : CollectGridPersons(form.Grid()))
        ReservePersonPage(run, std::stoi(id));
    std::size_t size = 0;
    for (auto _ : state)
        size = DescListPage(form.Grid(), "Nachkommensliste Sippe", run).size();
    // The first grid row is left out of the row count.
    state.counters["rows"] = form.Grid().RowCount() - 1;
    state.counters["columns"] = form.Grid().ColCount();
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_DescListStartPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DescListBook(benchmark::State& state)
{
    if (!Books().ok) {
        state.SkipWithError("deep data spaces not imported");
        return;
    }
    TDescendants d;
    TfrmDescendingForm form;
    form.ShowDescendants("Sippe", d.tab->Tree, dllHorizontal, dnsAboville, true, false, false, false, "1");
    const std::size_t pages = CollectGridPersons(form.Grid()).size();
    double ms = 0;
    for (auto _ : state) {
        THtmlExportRun run(EmptyFolder("tavlo-desclist-book"));
        const auto start = std::chrono::steady_clock::now();
        // The && exports the start page only after the family book was built successfully; both
        // steps fall inside the timed span.
        benchmark::DoNotOptimize(form.BuildFamilyBookFromList(run, 1) && form.ExportDescListHTML(run, "Start.html"));
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["ms_per_page"] = ms / static_cast<double>(pages);
}
BENCHMARK(BM_DescListBook)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace tavlo

// No QApplication is made in main; the fixture makes one on first use.
BENCHMARK_MAIN();
