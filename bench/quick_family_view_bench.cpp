// The quick family view: one rebuild of the view for a person with parents,
// grandparents and five families of eight children each (target: under
// 100 ms):
//   QT_QPA_PLATFORM=offscreen build-bench/bench/quick_family_view_bench
#include "bench/generated_gedcom.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/person/quick_family_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// One import object, created on the first call and kept for the process.
tavlo::TTavloImport& Binding()
{
    static tavlo::TTavloImport binding;
    return binding;
}

// Person 1 with parents 2 and 3, their parents 4 to 7, and five wives with
// eight children each.
std::string FiveFamiliesGedcom()
{
    // The header and individual records go into text, while the family records collect in fams and
    // are appended after every individual, just before the trailer.
    std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                       "0 @I1@ INDI\n1 NAME Hans /Vielfach/\n1 SEX M\n1 BIRT\n2 DATE 1880\n1 FAMC @F100@\n";
    for (int f = 1; f <= 5; ++f)
        text += "1 FAMS @F" + std::to_string(f) + "@\n";
    text += "0 @I2@ INDI\n1 NAME Vater /Vielfach/\n1 SEX M\n1 FAMS @F100@\n1 FAMC @F101@\n"
            "0 @I3@ INDI\n1 NAME Mutter /Alt/\n1 SEX F\n1 FAMS @F100@\n1 FAMC @F102@\n"
            "0 @I4@ INDI\n1 NAME Opa /Vielfach/\n1 SEX M\n1 FAMS @F101@\n"
            "0 @I5@ INDI\n1 NAME Oma /Erst/\n1 SEX F\n1 FAMS @F101@\n"
            "0 @I6@ INDI\n1 NAME Opa /Alt/\n1 SEX M\n1 FAMS @F102@\n"
            "0 @I7@ INDI\n1 NAME Oma /Zweit/\n1 SEX F\n1 FAMS @F102@\n";
    std::string fams = "0 @F100@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                       "0 @F101@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I2@\n"
                       "0 @F102@ FAM\n1 HUSB @I6@\n1 WIFE @I7@\n1 CHIL @I3@\n";
    // Ids 1 to 7 are taken by the person, parents and grandparents. Family f takes a wife and then
    // eight children: f = 1 gives wife I8 and children I9 to I16, f = 2 gives wife I17, and so on,
    // for 52 persons in all.
    int next = 8;
    for (int f = 1; f <= 5; ++f) {
        const int wife = next++;
        text += "0 @I" + std::to_string(wife) + "@ INDI\n1 NAME Frau" + std::to_string(f) +
                " /Partner/\n1 SEX F\n1 FAMS @F" + std::to_string(f) + "@\n";
        fams += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I1@\n1 WIFE @I" + std::to_string(wife) +
                "@\n1 MARR\n2 DATE " + std::to_string(1900 + f) + "\n";
        // Child c of family f is born in 1901+f+c, for example 1902 for f = 1, c = 0. The marriage
        // is dated 1900+f.
        for (int c = 0; c < 8; ++c) {
            const int child = next++;
            text += "0 @I" + std::to_string(child) + "@ INDI\n1 NAME Kind" + std::to_string(child) +
                    " /Vielfach/\n1 BIRT\n2 DATE " + std::to_string(1901 + f + c) + "\n1 FAMC @F" +
                    std::to_string(f) + "@\n";
            fams += "1 CHIL @I" + std::to_string(child) + "@\n";
        }
    }
    return text + fams + "0 TRLR\n";
}

bool Prepare()
{
    // The setup runs once; later calls return the stored outcome.
    static int state = 0;
    if (state != 0)
        return state > 0;
    // argc and argv are static because QApplication keeps referring to them. The application
    // object is never deleted and lives for the process.
    static int argc = 1;
    static char name[] = "quick_family_view_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    const std::string folder = tavlo::bench::NewBenchFolder("tavlo-quick-view-bench");
    Binding().Init(".", nullptr);
    Binding().Database(folder);
    tavlo::TavloImport = &Binding();
    const std::string file = folder + "five.ged";
    // If the file cannot be opened, nothing is written, and ImpLoadFile then decides the failure.
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        const std::string text = FiveFamiliesGedcom();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // The data space "Five" is selected before loading, so the import goes into it.
    Binding().DsSelect("Five", tavlo::SpaceIsReadOnly);
    state = Binding().ImpLoadFile(file, false) && Binding().ImpReplace() ? 1 : -1;
    return state > 0;
}

void BM_RebuildFiveFamiliesFortyChildren(benchmark::State& state)
{
    if (!Prepare()) {
        state.SkipWithError("data space not imported");
        return;
    }
    tavlo::TfrmFastViewForm form;
    form.show();
    for (auto _ : state) {
        // Person 1 is the one with parents, grandparents and five families.
        form.BuildView(1);
        QCoreApplication::processEvents();
        // processEvents does not run deferred deletions, so this call frees the objects the
        // previous build scheduled with deleteLater. That cleanup is timed, and widgets do not
        // pile up across iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(form.Model().Boxes.size());
    }
    // Read after the loop, this counts the boxes of the last build.
    state.counters["boxes"] = static_cast<double>(form.Model().Boxes.size());
}
BENCHMARK(BM_RebuildFiveFamiliesFortyChildren)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
