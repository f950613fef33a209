// Replace-all over a long note and the GEDCOM date conversion that every
// person reply runs.
//   build-bench/bench/core_text_bench
// The "Literal" runs are the replace loop as plainly written (search the
// whole text from the start each round, upper-casing it anew without case
// sensitivity), for comparison.
#include "core/gedcom_dates.h"
#include "core/text_utils.h"
#include "core/utf8.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kNoteSize = 256 * 1024;
constexpr int kOccurrences = 1000;

// About 256 KB of German note text with 1,000 occurrences of "Kirchenbuch",
// spread evenly; for the search that ignores case, written in three cases.
std::string MakeNote(bool mixedCase)
{
    static const char* words[] = {"Taufe",  "Pfarrer", "Gemeinde", "geboren", "Trauung", "Zeuge",  "Müller",
                                  "Schäfer", "Bäckerei", "Straße", "laut",    "Eintrag", "Seite",  "Jahr",
                                  "Vater",   "Mutter",   "Hof",    "Mühle",   "1850",    "Nr.",    "\r\n"};
    // Fixed seed, so both notes have the same words every run.
    std::mt19937 rng(42);
    // 262,144 / 1,000 gives 262 bytes of note for each occurrence.
    const std::size_t gap = kNoteSize / kOccurrences;
    const char* spellings[] = {"Kirchenbuch", "KIRCHENBUCH", "kirchenbuch"};
    std::string note;
    note.reserve(kNoteSize + 64);
    for (int i = 0; i < kOccurrences; ++i) {
        // Words are added until at least 12 bytes short of the gap; the 11-byte spelling and its
        // blank then follow.
        const std::size_t end = note.size() + gap - 12;
        while (note.size() < end) {
            note += words[rng() % (sizeof(words) / sizeof(words[0]))];
            note += ' ';
        }
        // Without case sensitivity the spellings take turns, i % 3, so every third occurrence is
        // written in each case.
        note += spellings[mixedCase ? i % 3 : 0];
        note += ' ';
    }
    return note;
}

const std::string& Note(bool caseSensitive)
{
    // Both notes are built once, on the first call, outside the timed loops.
    static const std::string plain = MakeNote(false);
    static const std::string mixed = MakeNote(true);
    return caseSensitive ? plain : mixed;
}

std::string LiteralReplaceAll(const std::string& oldText, const std::string& newText, std::string text,
                              bool caseSensitive)
{
    const std::string key = caseSensitive ? oldText : tavlo::UpperCase(oldText);
    auto find = [&](const std::string& t) {
        // Without case sensitivity the whole text is upper-cased anew on every search, twice in
        // each round.
        return caseSensitive ? t.find(key) : tavlo::UpperCase(t).find(key);
    };
    for (;;) {
        const std::size_t p = find(text);
        if (p == std::string::npos)
            return text;
        // The new text is put in front of the match, and a second search from the start finds the
        // old text again, now moved along by newText's length; the new text does not contain the
        // old one, so the loop ends.
        text.insert(p, newText);
        text.erase(find(text), oldText.size());
    }
}

void BM_ReplaceAll(benchmark::State& state)
{
    const bool caseSensitive = state.range(0) != 0;
    const std::string& note = Note(caseSensitive);
    std::size_t replaced = 0;
    for (auto _ : state) {
        std::string out = tavlo::ReplaceAll("Kirchenbuch", "Kirchenregister", note, caseSensitive);
        // "Kirchenregister" is 4 bytes longer than "Kirchenbuch", so the growth divided by 4 gives
        // the count, for example 4,000 bytes for 1,000 replacements.
        replaced = (out.size() - note.size()) / 4;
        benchmark::DoNotOptimize(out);
    }
    state.counters["replaced"] = static_cast<double>(replaced);
    state.counters["note_kb"] = static_cast<double>(note.size()) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * note.size()));
}
// Arg(1) runs with case sensitivity, Arg(0) without.
BENCHMARK(BM_ReplaceAll)->ArgName("case_sensitive")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LiteralReplaceAll(benchmark::State& state)
{
    const bool caseSensitive = state.range(0) != 0;
    const std::string& note = Note(caseSensitive);
    for (auto _ : state) {
        std::string out = LiteralReplaceAll("Kirchenbuch", "Kirchenregister", note, caseSensitive);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * note.size()));
}
BENCHMARK(BM_LiteralReplaceAll)->ArgName("case_sensitive")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One million conversions over a mix of the date texts found in real files.
void BM_GedcomDateToInternal(benchmark::State& state)
{
    const std::vector<std::string> dates = {"5 JAN 1900",    "12 MAR 1850",      "ABT 1900",
                                            "JAN 1900",      "1900",             "ABT 5 JAN 1900",
                                            "BEF 3 okt 1799", "BET 1900 AND 1910", "31 DEC 2001",
                                            "1 JAN 1900/01", "EST 1620",         "27 Mai 1888"};
    constexpr int kConversions = 1000000;
    for (auto _ : state) {
        std::size_t total = 0;
        for (int i = 0; i < kConversions; ++i)
            total += tavlo::GedcomDateToInternal(dates[static_cast<std::size_t>(i) % dates.size()]).size();
        benchmark::DoNotOptimize(total);
    }
    // Each iteration counts its 1,000,000 conversions as items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kConversions);
}
BENCHMARK(BM_GedcomDateToInternal)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
