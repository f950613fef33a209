// The ancestor list of a full pedigree of 13 generations (8,191 persons, every
// couple married): the collection reaches its bound of 8192 and the rows fill
// the list until the coordinate limit ends the walk. Times the build of the
// rows, the window's first paint, the text copy and a search through every
// label.
//   QT_QPA_PLATFORM=offscreen build/bench/ancestor_list_bench
#include "bench/generated_gedcom.h"
#include "core/ui/find_dialog.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/lineage/ancestor_list_model.h"

#include <QApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// Thirteen generations give 2^13 - 1 = 8191 persons in heap order: person 1 is the proband, and
// persons 4096 to 8191 have no parents.
constexpr int32_t kDepth = 13;

tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// Person k (heap order) is the child of 2k and 2k + 1; family F<k> is their
// marriage.
std::string Pedigree()
{
    const int32_t persons = (1 << kDepth) - 1;
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int32_t k = 1; k <= persons; ++k) {
        // Even numbers and the proband are male and the other odd numbers female, matching 2k as
        // husband and 2k + 1 as wife; surnames and places cycle through 97 and 13 values, so they
        // repeat across the tree.
        text += "0 @I" + std::to_string(k) + "@ INDI\n1 NAME Ahn" + std::to_string(k) + " /Stamm" +
                std::to_string(k % 97) + "/\n1 SEX " + (k % 2 == 0 || k == 1 ? "M" : "F") +
                "\n1 BIRT\n2 DATE 1850\n2 PLAC Ort" + std::to_string(k % 13) + "\n";
        // Only persons whose two parents exist get a parent family: with kDepth 13 that is k up to
        // 4095, the same bound as the family loop below.
        if (2 * k + 1 <= persons)
            text += "1 FAMC @F" + std::to_string(k) + "@\n";
        // Persons 6 and 7, for example, both write FAMS @F3@, the family whose child is person 3.
        if (k > 1)
            text += "1 FAMS @F" + std::to_string(k / 2) + "@\n";
    }
    for (int32_t k = 1; 2 * k + 1 <= persons; ++k)
        text += "0 @F" + std::to_string(k) + "@ FAM\n1 HUSB @I" + std::to_string(2 * k) + "@\n1 WIFE @I" +
                std::to_string(2 * k + 1) + "@\n1 CHIL @I" + std::to_string(k) + "@\n1 MARR\n2 DATE 1880\n";
    return text + "0 TRLR\n";
}

int32_t StartFamily()
{
    // Runs once per process, so every benchmark shares one import; 0 marks a failed import or a
    // missing family.
    static const int32_t family = [] {
        // Static because QApplication keeps references to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "ancestor_list_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // Answers every message box with 1, so that no dialog blocks the offscreen run.
        tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest&) -> std::optional<int> { return 1; });
        const std::string folder = tavlo::bench::NewBenchFolder("tavlo-ancestor-list-bench");
        std::ofstream(folder + "pedigree.ged", std::ios::binary) << Pedigree();
        Binding().Init(".", nullptr);
        Binding().Database(folder);
        tavlo::TavloImport = &Binding();
        Binding().DsSelect("Bench", tavlo::SpaceIsReadOnly);
        if (!Binding().ImpLoadFile(folder + "pedigree.ged", false) || !Binding().ImpReplace())
            return 0;
        tavlo::TStringObjectList fams;
        // The list starts from the first family the binding returns for person ID 2; an empty
        // result gives 0.
        Binding().GetFamIdsByPersId(2, fams, false, false, false);
        return fams.Count() > 0 ? std::stoi(fams.Strings(0)) : 0;
    }();
    return family;
}

void BM_BuildRows(benchmark::State& state)
{
    const int32_t family = StartFamily();
    // Marriage rows are counted below, so they have to be switched on before the rows are built.
    tavlo::ShowMarriedInAncestorList = true;
    tavlo::TAncestorListModel model;
    // The no-op keeps closing information from being shown while the build is timed.
    model.ShowClosingInformation = [](const std::string&) {};
    for (auto _ : state) {
        model.BuildKekuleList({family}, 0, 1, 20, 0);
        benchmark::DoNotOptimize(model.Rows.size());
    }
    int32_t couples = 0;
    for (const tavlo::TAncestorRow& row : model.Rows)
        couples += row.Tag == tavlo::RowTagMarriage;
    state.counters["rows"] = static_cast<double>(model.Rows.size());
    state.counters["marriages"] = couples;
    state.counters["sub1"] = model.ContainerHeight[1];
    state.counters["sub2"] = model.ContainerHeight[2];
}
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond);

tavlo::TfrmAhnenListeForm& Form()
{
    // Built once and shown at a fixed size before the rows are filled, so the paint, copy and
    // search benchmarks all work on the same full window.
    static tavlo::TfrmAhnenListeForm* form = [] {
        const int32_t family = StartFamily();
        auto* f = new tavlo::TfrmAhnenListeForm;
        f->resize(1155, 700);
        f->show();
        f->BuildKekuleList({family}, 0, 1, 20, 0);
        return f;
    }();
    return *form;
}

void BM_FirstPaint(benchmark::State& state)
{
    tavlo::TfrmAhnenListeForm& form = Form();
    for (auto _ : state)
        benchmark::DoNotOptimize(form.sbxClient->viewport()->grab().width());
    state.counters["rows"] = static_cast<double>(form.Model().Rows.size());
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_CopyText(benchmark::State& state)
{
    tavlo::TfrmAhnenListeForm& form = Form();
    for (auto _ : state)
        benchmark::DoNotOptimize(form.CopyText().size());
}
BENCHMARK(BM_CopyText)->Unit(benchmark::kMillisecond);

void BM_SearchAllRows(benchmark::State& state)
{
    tavlo::TfrmAhnenListeForm& form = Form();
    // No generated name, surname, place or date contains this text, so each search has to look at
    // every label without finding a hit.
    form.FindDialog->SetFindText(QStringLiteral("Niemand"));
    for (auto _ : state)
        form.FindDialogFind();
}
BENCHMARK(BM_SearchAllRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
