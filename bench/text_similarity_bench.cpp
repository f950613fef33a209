// 1,000,000 comparisons of names as the person search makes them: upper-cased
// names of persons against a searched name, in the three modes.
#include "core/text_similarity.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

constexpr int kCalls = 1000000;

// a is the upper-cased person name, b the searched text, mode the third argument to TextsMatch.
struct Pair {
    std::string a;
    std::string b;
    int mode;
};

const std::vector<Pair>& Pairs()
{
    // Built once on first use and shared by later runs.
    static const std::vector<Pair> pairs = [] {
        const char* const surnames[] = {"MÜLLER", "SCHMIDT", "SCHNEIDER", "FISCHER", "WEBER", "MEYER", "MAIER",
                                        "WAGNER", "BECKER", "SCHULZ", "HOFFMANN", "SCHÄFER", "KOCH", "RICHTER",
                                        "KLEIN", "WOLF", "SCHRÖDER", "NEUMANN", "SCHWARZ", "ZIMMERMANN",
                                        "MEIER-SCHULZ", "VAN DER BERG", "DE VRIES", "KOWALSKI"};
        const char* const given[] = {"JOHANN", "FRIEDRICH", "KARL HEINRICH", "MARIA", "ANNA ELISABETH",
                                     "KATHARINA", "GEORG", "WILHELMINE", "JÜRGEN"};
        const char* const searched[] = {"MEIER", "SCHMITT", "M*ER", "SCH?LZ", "HOFMANN", "MUELLER",
                                        "JOHANN", "KATHARINA", "BERG", "ZIMMERMAN"};
        // A fixed seed gives the same 4096 pairs in every run, so timings compare.
        std::mt19937 rng(1);
        std::vector<Pair> out;
        // 4096 is a power of two, so the index mask below cycles through all pairs; for example i
        // = 4100 gives pair 4.
        for (int i = 0; i < 4096; ++i) {
            // About half the persons are a surname alone, the rest a given name, a space and a
            // surname.
            std::string person = rng() % 2 ? surnames[rng() % std::size(surnames)]
                                           : std::string(given[rng() % std::size(given)]) + " " +
                                                 surnames[rng() % std::size(surnames)];
            // rng() % 3 is 0 to 2, so the mode is 1, 2 or 3.
            out.push_back({person, searched[rng() % std::size(searched)], 1 + static_cast<int>(rng() % 3)});
        }
        return out;
    }();
    return pairs;
}

void BM_TextsMatchMillion(benchmark::State& state)
{
    const std::vector<Pair>& pairs = Pairs();
    for (auto _ : state) {
        // Results are summed and passed to DoNotOptimize so the calls cannot be dropped.
        int matches = 0;
        for (int i = 0; i < kCalls; ++i) {
            const Pair& p = pairs[static_cast<std::size_t>(i) & 4095];
            matches += TextsMatch(p.a, p.b, p.mode);
        }
        benchmark::DoNotOptimize(matches);
    }
    // kIsRate divides the total calls by the elapsed time, giving calls per second.
    state.counters["calls_per_second"] =
        benchmark::Counter(static_cast<double>(kCalls) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextsMatchMillion)->Unit(benchmark::kMillisecond);

void BM_EditDistance50(benchmark::State& state)
{
    // Two 50-character strings with no character in common, so every position differs.
    const std::string a(50, 'A');
    std::string b(50, 'B');
    for (auto _ : state)
        benchmark::DoNotOptimize(EditDistance(a, b));
}
BENCHMARK(BM_EditDistance50);

} // namespace

BENCHMARK_MAIN();
