#include "core/synonyms.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/text_utils.h"
#include "core/utf8.h"

#include <algorithm>

namespace tavlo {

namespace {

const char kSynonymsFile[] = "SYNONYMS.INI";

// Splits at CR LF, LF or a lone CR, as text files are read line by line.
std::vector<std::string_view> SplitLines(std::string_view data)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\n' && data[i] != '\r')
            continue;
        lines.push_back(data.substr(start, i - start));
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < data.size())
        lines.push_back(data.substr(start));
    return lines;
}

bool InResult(const std::vector<std::string>& result, std::string_view text)
{
    return std::any_of(result.begin(), result.end(),
                       [&](const std::string& item) { return SameTextUpper(item, text); });
}

} // namespace

void LoadSynonyms(std::vector<std::string>& pairs)
{
    const std::string path = CoreSettings().SysdataDir + kSynonymsFile;
    if (!FileExists(path)) {
        // First use in this settings folder: start from the shipped list. A
        // failed copy leaves the list empty.
        std::string shipped;
        if (ReadWholeFile(CoreSettings().ProgramSysdataDir + kSynonymsFile, shipped))
            WriteFileAtomically(path, shipped);
    }
    if (!FileExists(path))
        return;
    std::string data;
    if (!ReadWholeFile(path, data))
        throw ESynonymsReadError("Die Synonymliste \"" + path + "\" kann nicht gelesen werden.");

    std::string name;
    for (const std::string_view line : SplitLines(data)) {
        if (!line.empty() && line.front() == '[') {
            name = line.size() >= 2 ? std::string(line.substr(1, line.size() - 2)) : std::string();
            continue;
        }
        if (name.empty())
            continue;
        const std::string synonym = GetField2(line, '=');
        if (!synonym.empty())
            pairs.push_back(name + "=" + synonym);
    }
}

void FindSynonyms(std::string_view name, const std::vector<std::string>& pairs, std::vector<std::string>& result)
{
    // Depth first through the pairs, as a recursion would go, but on a stack of
    // our own so that a long chain of pairs cannot exhaust the call stack.
    struct TFrame {
        std::string Name; // upper case
        std::size_t Next;
    };
    const std::size_t count = pairs.size();
    std::vector<TFrame> stack;
    stack.push_back({UpperCase(name), 0});
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        if (frame.Next >= count) {
            stack.pop_back();
            continue;
        }
        const std::string& pair = pairs[frame.Next++];
        const std::string first = UpperCase(GetField1(pair, '='));
        const std::string second = UpperCase(GetField2(pair, '='));
        const std::string* found = nullptr;
        if (first == frame.Name && !InResult(result, second))
            found = &second;
        else if (second == frame.Name && !InResult(result, first))
            found = &first;
        if (found != nullptr) {
            result.push_back(*found);
            stack.push_back({*found, 0}); // invalidates frame
        }
    }
}

} // namespace tavlo
