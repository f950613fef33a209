#include "core/sort_keys.h"

#include "core/core_settings.h"
#include "core/text_utils.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tavlo {

std::string EscapeUmlautsForFileName(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kReplacements{{
        {".", "_"},
        {" ", "_"},
        {"ä", "_ae_"},
        {"ö", "_oe_"},
        {"ü", "_ue_"},
        {"Ä", "_Ae_"},
        {"Ö", "_Oe_"},
        {"Ü", "_Ue_"},
        {"ß", "_ss_"},
    }};
    std::string s(text);
    for (const auto& [from, to] : kReplacements)
        ReplaceAllInPlace(from, to, s, true);
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            out += c;
    }
    return out;
}

std::string TextChecksum(std::string_view text)
{
    // The sum wraps like a signed 32-bit number would.
    uint32_t sum = 0;
    for (const char c : EscapeUmlautsForFileName(text))
        sum += static_cast<unsigned char>(c);
    return std::to_string(static_cast<int32_t>(sum));
}

namespace {

// The seven letters all start with the byte 0xC3; a text without it keeps
// its key as it is, which spares the sort nearly every copy.
constexpr char kUmlautLead = '\xC3';

struct TFold {
    std::string_view Letter;
    std::string_view Schema0;
    std::string_view Schema1;
};

constexpr std::array<TFold, 7> kFolds{{
    {"Ä", "A", "AE"},
    {"Ö", "O", "OE"},
    {"Ü", "U", "UE"},
    {"ä", "a", "ae"},
    {"ö", "o", "oe"},
    {"ü", "u", "ue"},
    {"ß", "ss", "ss"},
}};

// Byte length of the first maxChars characters of text.
std::size_t BytesOfChars(std::string_view text, std::size_t maxChars)
{
    std::size_t pos = 0;
    for (std::size_t n = 0; n < maxChars && pos < text.size(); ++n) {
        const int len = Utf8SequenceLength(static_cast<unsigned char>(text[pos]));
        pos += static_cast<std::size_t>(len);
    }
    return std::min(pos, text.size());
}

void FoldAustrian(std::string& text)
{
    // Every umlaut gets its base letter put in front, once.
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kUmlautLead && i + 1 < text.size()) {
            const char second = text[i + 1];
            char base = 0;
            switch (second) {
            case '\x84': base = 'A'; break; // Ä
            case '\x96': base = 'O'; break; // Ö
            case '\x9C': base = 'U'; break; // Ü
            case '\xA4': base = 'a'; break; // ä
            case '\xB6': base = 'o'; break; // ö
            case '\xBC': base = 'u'; break; // ü
            default: break;
            }
            if (base != 0)
                out += base;
        }
        out += text[i];
    }
    text = std::move(out);
}

} // namespace

void FoldUmlauts(std::string& text, int32_t mode)
{
    if (text.empty() || text.find(kUmlautLead) == std::string::npos)
        return;
    if (mode == 2) {
        FoldAustrian(text);
        return;
    }
    constexpr std::size_t kTailChars = 1024;
    for (const TFold& fold : kFolds) {
        const std::string_view replacement = mode == 0 ? fold.Schema0 : mode == 1 ? fold.Schema1 : std::string_view();
        // Each replacement keeps at most kTailChars characters behind the letter.
        std::size_t from = 0;
        for (;;) {
            const std::size_t pos = text.find(fold.Letter, from);
            if (pos == std::string::npos)
                break;
            const std::string_view tail = std::string_view(text).substr(pos + fold.Letter.size());
            const std::size_t keep = BytesOfChars(tail, kTailChars);
            std::string rebuilt;
            rebuilt.reserve(pos + replacement.size() + keep);
            rebuilt.append(text, 0, pos);
            rebuilt.append(replacement);
            rebuilt.append(tail.substr(0, keep));
            text = std::move(rebuilt);
            // The replacement never holds the letter, so the search goes on
            // behind it; only removing the letter can join a stray lead byte in
            // front of it with the bytes behind it into a new one.
            from = pos + replacement.size();
            if (replacement.empty() && pos > 0)
                from = pos - 1;
        }
    }
}

namespace {

// The key of an entry: the entry itself when it holds no umlaut.
class TSortKey {
public:
    TSortKey(const std::string& text, int32_t schema)
    {
        if (text.find(kUmlautLead) == std::string::npos) {
            view_ = text;
        } else {
            folded_ = text;
            FoldUmlauts(folded_, schema);
            view_ = folded_;
        }
    }
    std::string_view view() const { return view_; }

private:
    std::string folded_;
    std::string_view view_;
};

// -1, 0 or 1; bytes compare as unsigned values, a prefix sorts first.
int CompareGerman(const std::string& a, const std::string& b)
{
    const int32_t schema = CoreSettings().SortSchema;
    const TSortKey ka(a, schema);
    const TSortKey kb(b, schema);
    const int c = ka.view().compare(kb.view());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void QuickSortGerman(std::vector<std::string>& list, std::ptrdiff_t lo, std::ptrdiff_t hi)
{
    // The smaller part is sorted by recursion and the larger one by the loop,
    // so the stack stays shallow; the parts are disjoint, so the result is the
    // same as sorting them in the plain order.
    while (lo < hi) {
        const std::string pivot = list[static_cast<std::size_t>((lo + hi) / 2)];
        std::ptrdiff_t i = lo;
        std::ptrdiff_t j = hi;
        do {
            while (CompareGerman(list[static_cast<std::size_t>(i)], pivot) < 0)
                ++i;
            while (CompareGerman(pivot, list[static_cast<std::size_t>(j)]) < 0)
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j)
                QuickSortGerman(list, lo, j);
            lo = i;
        } else {
            if (i < hi)
                QuickSortGerman(list, i, hi);
            hi = j;
        }
    }
}

} // namespace

void SortStringListGerman(std::vector<std::string>& list)
{
    if (list.empty())
        return;
    QuickSortGerman(list, 0, static_cast<std::ptrdiff_t>(list.size()) - 1);
}

std::string GermanCaseIgnoringKey(std::string_view text, int32_t schema)
{
    std::string key(text);
    FoldUmlauts(key, schema == kSortSchemaOfSettings ? CoreSettings().SortSchema : schema);
    return UpperCase(key);
}

int CompareTextGerman(std::string_view a, std::string_view b, int32_t schema)
{
    const int c = GermanCaseIgnoringKey(a, schema).compare(GermanCaseIgnoringKey(b, schema));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void SortTextsGerman(std::vector<std::string>& list, int32_t schema)
{
    // The keys are built once: a comparison per pair would fold every text
    // log n times.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        keys.emplace_back(GermanCaseIgnoringKey(list[i], schema), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> sorted;
    sorted.reserve(list.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(list[k.second]));
    list.swap(sorted);
}

} // namespace tavlo
