// The full-text search ("Suche" > "Volltextsuche", the whole command with its
// result display) over a data space shaped like the files of another
// program's test generator: names of made-up words up to 1,119 characters,
// places up to 171 characters with Cyrillic, CJK and emoji, notes whose CONC
// pieces end in blanks, inline pictures, pointers cut by line breaks, and a
// few long notes (200,000 characters each) kept as records that every person
// and every family names. The file is written here, imported once per
// process, and searched for a text of two words that one person's name
// holds, and for one found nowhere. Figures: wall and CPU time of the search,
// of its person pass alone (the library's walk over every person, as the
// command asks for it), and of the same search as the user runs it through
// the main window (find dialog, progress window, result list). With
// TAVLO_BENCH_GEDCOM naming a file, that file is searched instead (persons
// then only bounds the person pass).
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/long_values_search_bench [persons=1023] [runs=3]
#include "app/main_form.h"
#include "bench/child_process.h"
#include "core/ui/application_windows.h"
#include "core/ui/find_dialog.h"
#include "bench/generated_gedcom.h"
#include "commands/whole_space_searches.h"
#include "core/file_io.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using tavlo::bench::MinMedian;
using tavlo::bench::MonotonicMs;
using tavlo::bench::Numbers;
using tavlo::bench::ProcessCpuMs;

const char* const kSyllables[] = {"u", "di", "ko", "na", "no", "li", "ma", "su", "da", "ke", "ri", "to",
                                  "mi", "sa", "be", "lo", "ra", "ne", "po", "ta", "gu", "fe", "zi", "ho"};
const char* const kForeign[] = {"Москва", "Санкт-Петербург", "北京市", "東京都", "😀", "🌍", "Ελλάδα", "Łódź"};

// A made-up word of two to six syllables.
std::string Word(std::mt19937& rng)
{
    std::string w;
    const int n = 2 + static_cast<int>(rng() % 5);
    for (int i = 0; i < n; ++i)
        w += kSyllables[rng() % std::size(kSyllables)];
    return w;
}

// Words up to about length bytes.
std::string Words(std::mt19937& rng, std::size_t length)
{
    std::string text;
    while (text.size() < length) {
        if (!text.empty())
            text += ' ';
        text += Word(rng);
    }
    return text.substr(0, length);
}

// A value written as the generator writes it: pieces of up to 60 bytes in
// CONC lines, each cut at a blank so that it ends in one.
void WriteLong(std::string& out, int level, const char* tag, const std::string& value)
{
    std::size_t at = std::min<std::size_t>(value.size(), 60);
    while (at < value.size() && at > 0 && value[at - 1] != ' ')
        --at;
    if (at == 0)
        at = std::min<std::size_t>(value.size(), 60);
    out += std::to_string(level) + " " + tag + " " + value.substr(0, at) + "\n";
    for (std::size_t pos = at; pos < value.size();) {
        std::size_t end = std::min(value.size(), pos + 60);
        while (end < value.size() && end > pos + 1 && value[end - 1] != ' ')
            --end;
        out += std::to_string(level + 1) + " CONC " + value.substr(pos, end - pos) + "\n";
        pos = end;
    }
}

// The long notes that every person and family names.
constexpr int kSharedNotes = 5;
constexpr std::size_t kSharedNoteLength = 200000;

std::string GeneratedText(int persons)
{
    std::mt19937 rng(130);
    std::string out = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    const int families = persons / 3;
    for (int p = 1; p <= persons; ++p) {
        out += "0 @I" + std::to_string(p) + "@ INDI\n";
        // Names up to 1,119 characters; one person carries the searched words.
        std::size_t nameLength = 8 + rng() % 60;
        if (p % 7 == 0)
            nameLength = 200 + rng() % 920;
        if (p == persons)
            nameLength = 1119;
        std::string given = Words(rng, nameLength);
        if (p == persons / 2)
            given = "Udikonano Ulimamasuda " + given;
        WriteLong(out, 1, "NAME", given + " /" + Word(rng) + "/");
        out += std::string("1 SEX ") + (p % 2 ? "M" : "F") + "\n";
        out += "1 BIRT\n2 DATE " + std::to_string(1 + p % 28) + " MAR " + std::to_string(1700 + p % 300) + "\n";
        std::string place = Words(rng, 40 + rng() % 100) + ", " + kForeign[rng() % std::size(kForeign)] + " " +
                            kForeign[rng() % std::size(kForeign)];
        WriteLong(out, 2, "PLAC", place.substr(0, std::min<std::size_t>(place.size(), 171)));
        WriteLong(out, 1, "OCCU", Words(rng, 20 + rng() % 200));
        WriteLong(out, 1, "NOTE", Words(rng, 100 + rng() % 1500));
        out += "2 CONT " + Words(rng, 50) + "\n";
        if (p % 3 == 0) {
            out += "1 OBJE\n2 FILE http://www.example.com/" + Word(rng) + ".jpg\n2 FORM jpg\n";
            out += "2 TITL " + Words(rng, 30) + "\n3 CONC " + Words(rng, 20) + "\n";
        }
        if (p % 11 == 0)
            out += "1 OBJE @\nM1@\n";
        // Every person names one of a few long notes kept as records.
        out += "1 NOTE @N" + std::to_string(1 + p % kSharedNotes) + "@\n";
        const int fam = 1 + (p - 1) % std::max(1, families);
        out += "1 FAMS @F" + std::to_string(fam) + "@\n";
    }
    for (int f = 1; f <= families; ++f) {
        out += "0 @F" + std::to_string(f) + "@ FAM\n";
        out += "1 HUSB @I" + std::to_string(f) + "@\n";
        WriteLong(out, 1, "NOTE", Words(rng, 50 + rng() % 400));
        out += "1 NOTE @N" + std::to_string(1 + f % kSharedNotes) + "@\n";
    }
    for (int n = 1; n <= kSharedNotes; ++n) {
        const std::string record = "@N" + std::to_string(n) + "@ NOTE";
        WriteLong(out, 0, record.c_str(), Words(rng, kSharedNoteLength));
    }
    out += "0 @M1@ OBJE\n1 FILE http://example.org/m1.jpg\n1 TITL Eins\n0 TRLR\n";
    return out;
}

int Child(int argc, char** argv, int persons)
{
    QApplication app(argc, argv);
    tavlo::SetMessageBoxHook([](tavlo::TMessageBoxRequest&) -> std::optional<int> { return 1; });
    const std::string folder = tavlo::bench::NewBenchFolder("tavlo-long-values-search-bench");
    // TAVLO_BENCH_GEDCOM names a file of the generator itself.
    const char* given = std::getenv("TAVLO_BENCH_GEDCOM");
    const std::string gedcom = given ? std::string(given) : folder + "generiert.ged";
    if (!given && !tavlo::WriteFileAtomically(gedcom, GeneratedText(persons)))
        return 1;
    static tavlo::TTavloImport binding;
    tavlo::TavloImport = &binding;
    binding.Init(".", nullptr);
    binding.Database(folder);
    bool readOnly = false;
    binding.DsSelect("Lang", readOnly);
    if (!binding.ImpLoadFile(gedcom, false) || !binding.ImpReplace())
        return 1;

    for (const char* text : {"udikonano ulimamasuda", "Xylophonbauer"}) {
        double wall = MonotonicMs(), cpu = ProcessCpuMs();
        tavlo::FullTextSearch(text, false);
        const double searchWall = MonotonicMs() - wall, searchCpu = ProcessCpuMs() - cpu;
        const std::size_t found = tavlo::FoundPersons.size();
        // The person pass alone, as the command asks for it.
        wall = MonotonicMs();
        cpu = ProcessCpuMs();
        int32_t next = 0, seen = 0;
        std::vector<int32_t> hits;
        binding.FindPersonsWithText(text, false, binding.DsFirstPersID(), binding.DsCntDB(), persons, false, next,
                                    seen, hits);
        binding.EndFindPersonsWithText();
        std::printf("%.1f %.1f %.1f %.1f %zu ", searchWall, searchCpu, MonotonicMs() - wall, ProcessCpuMs() - cpu,
                    found);
    }
    // The same search as the user runs it: the main window's find dialog,
    // the progress window and the result list.
    tavlo::CreateForm<tavlo::TfrmMainForm>(tavlo::frmMainForm);
    tavlo::frmMainForm->show();
    QApplication::processEvents();
    // The main window starts on no data space: the one imported is chosen again.
    tavlo::TavloImport = &binding;
    binding.Database(folder);
    binding.DsSelect("Lang", readOnly);
    for (const char* text : {"udikonano ulimamasuda", "Xylophonbauer"}) {
        const double wall = MonotonicMs(), cpu = ProcessCpuMs();
        tavlo::frmMainForm->mnuEditSearchClick(nullptr);
        tavlo::frmMainForm->FindDialog->SetFindText(QString::fromUtf8(text));
        tavlo::frmMainForm->FindDialogFind();
        QApplication::processEvents();
        std::printf("%.1f %.1f ", MonotonicMs() - wall, ProcessCpuMs() - cpu);
    }
    std::printf("\n");
    tavlo::ApplicationWindows().DestroyAll();
    std::filesystem::remove_all(folder);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int persons = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1023;
    if (argc > 2 && std::string(argv[2]) == "child")
        return Child(argc, argv, persons);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("%d persons, %d runs; min/median of wall ms and CPU ms\n", persons, runs);
    std::vector<double> v[2][4];
    double found[2] = {0, 0};
    std::vector<double> window[2][2];
    for (int i = 0; i < runs; ++i) {
        const auto run = tavlo::bench::RunThisProgramAgain({std::to_string(persons), "child"});
        const auto n = Numbers(run.Output);
        if (!run.ExitedWithZero || n.size() < 14) {
            std::fprintf(stderr, "the run failed: %s\n", run.Output.c_str());
            return 1;
        }
        for (int s = 0; s < 2; ++s) {
            for (int k = 0; k < 4; ++k)
                v[s][k].push_back(n[static_cast<std::size_t>(s * 5 + k)]);
            found[s] = n[static_cast<std::size_t>(s * 5 + 4)];
            for (int k = 0; k < 2; ++k)
                window[s][k].push_back(n[static_cast<std::size_t>(10 + s * 2 + k)]);
        }
    }
    const char* names[] = {"\"udikonano ulimamasuda\"", "found nowhere"};
    for (int s = 0; s < 2; ++s)
        std::printf("%-26s search wall %s cpu %s | person pass wall %s cpu %s | found %.0f\n", names[s],
                    MinMedian(v[s][0]).c_str(), MinMedian(v[s][1]).c_str(), MinMedian(v[s][2]).c_str(),
                    MinMedian(v[s][3]).c_str(), found[s]);
    for (int s = 0; s < 2; ++s)
        std::printf("%-26s through the main window wall %s cpu %s\n", names[s], MinMedian(window[s][0]).c_str(),
                    MinMedian(window[s][1]).c_str());
    return 0;
}
