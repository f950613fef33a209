// Text lookups of the language layer: 1,400 distinct texts (about what all
// windows ask for) against a complete language file, first with an empty
// cache and a language file not yet read, then from the cache.
#include "core/tests/temp_folder.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

constexpr int kTexts = 1400;
constexpr int kSections = 70;

struct Text {
    std::string section, key, defaultText;
};

// Keys end in letters, as component names do after normalisation.
std::string Letters(int n)
{
    std::string s;
    do {
        s += static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return s;
}

const std::vector<Text>& Texts()
{
    static const std::vector<Text> texts = [] {
        std::vector<Text> t;
        for (int i = 0; i < kTexts; ++i)
            t.push_back({"frmWindow" + Letters(i % kSections) + "Form", "lblCaption" + Letters(i),
                         "Beschriftung Nummer " + std::to_string(i) + " mit Umlauten äöü und Doppelpunkt:"});
        return t;
    }();
    return texts;
}

struct LanguageFolder {
    LanguageFolder()
    {
        std::ofstream out(folder.File("NLS.49"), std::ios::binary);
        for (const Text& t : Texts()) {
            out << "[" << t.section << "]\n" << t.key << "=" << t.defaultText << "\n";
        }
        NLSDir = folder.Path();
    }
    TempFolder folder;
};

void BM_LookupsColdCache(benchmark::State& state)
{
    LanguageFolder files;
    for (auto _ : state) {
        TNLS nls; // reads the language file afresh
        nls.SetLanguage(49);
        nls.ClearCache();
        for (const Text& t : Texts())
            benchmark::DoNotOptimize(nls.GetText(t.section, t.key, t.defaultText));
    }
}
BENCHMARK(BM_LookupsColdCache)->Unit(benchmark::kMillisecond);

void BM_LookupsWarmCache(benchmark::State& state)
{
    LanguageFolder files;
    TNLS nls;
    nls.SetLanguage(49);
    nls.ClearCache();
    for (const Text& t : Texts())
        nls.GetText(t.section, t.key, t.defaultText);
    for (auto _ : state)
        for (const Text& t : Texts())
            benchmark::DoNotOptimize(nls.GetText(t.section, t.key, t.defaultText));
}
BENCHMARK(BM_LookupsWarmCache)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
