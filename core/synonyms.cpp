#include "core/synonyms.h"

#include "core/charsets.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/utf8.h"

#include <algorithm>
#include <charconv>
#include <limits>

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

// First use in this settings folder: start from the shipped list. A failed
// copy leaves the list empty.
void CopyShippedList(const std::string& path)
{
    if (FileExists(path))
        return;
    std::string shipped;
    if (ReadWholeFile(CoreSettings().ProgramSysdataDir + kSynonymsFile, shipped))
        WriteFileAtomically(path, shipped);
}

// The list object reads a file it cannot open as empty and would replace it
// by its own few keys at the first write.
bool MayWrite(const std::string& path)
{
    std::string data;
    return !FileExists(path) || ReadWholeFile(path, data);
}

// A key of the list as a whole number; keys of another form give nothing.
bool KeyNumber(const std::string& key, long long& number)
{
    const char* end = key.data() + key.size();
    const auto [p, ec] = std::from_chars(key.data(), end, number);
    return ec == std::errc() && p == end && number < std::numeric_limits<long long>::max();
}

// A pair is one line under its section line; a name without a section line
// would stand before the first section, where no reader sees it.
bool PairWritable(const std::string& name, const std::string& synonym)
{
    return !Trim(name).empty() && name.find_first_of("\r\n") == std::string::npos &&
           synonym.find_first_of("\r\n") == std::string::npos;
}

// The list object reads names and values without their outer blanks, so
// they are written and sought that way; a pair written with them could
// never be found to be deleted.
bool DeletePair(TIniFile& list, const std::string& name, const std::string& synonym)
{
    const std::string section = Trim(name);
    const std::string value = Trim(synonym);
    // No pair has an empty name (the keys before the first section are none).
    if (section.empty())
        return true;
    for (const std::string& key : list.ReadSection(section))
        if (list.ReadString(section, key, "") == value)
            return list.DeleteKey(section, key);
    return true;
}

} // namespace

std::string SynonymsFileName()
{
    return CoreSettings().SysdataDir + kSynonymsFile;
}

bool AddSynonymPair(TIniFile& list, const std::string& name, const std::string& synonym)
{
    if (!PairWritable(name, synonym))
        return false;
    const std::string section = Trim(name);
    const std::string value = Trim(synonym);
    long long highest = 0;
    for (const std::string& key : list.ReadSection(section)) {
        if (list.ReadString(section, key, "") == value)
            return true;
        long long number = 0;
        if (KeyNumber(key, number))
            highest = std::max(highest, number);
    }
    return list.WriteString(section, std::to_string(highest + 1), value);
}

bool AddSynonymPair(const std::string& name, const std::string& synonym)
{
    const std::string path = SynonymsFileName();
    CopyShippedList(path);
    if (!MayWrite(path))
        return false;
    TIniFile list(path);
    return AddSynonymPair(list, name, synonym);
}

bool DeleteSynonymPair(const std::string& name, const std::string& synonym)
{
    const std::string path = SynonymsFileName();
    if (!MayWrite(path))
        return false;
    TIniFile list(path);
    return DeletePair(list, name, synonym);
}

bool ReplaceSynonymPair(const std::string& oldName, const std::string& oldSynonym, const std::string& name,
                        const std::string& synonym)
{
    if (!PairWritable(name, synonym))
        return false;
    const std::string path = SynonymsFileName();
    CopyShippedList(path);
    if (!MayWrite(path))
        return false;
    TIniFile list(path);
    list.BeginUpdate();
    const bool changed = DeletePair(list, oldName, oldSynonym) && AddSynonymPair(list, name, synonym);
    return list.EndUpdate() && changed;
}

ESynonymImport ImportSynonyms(const std::string& path, const std::function<void(int32_t)>& started,
                              const std::function<void(int32_t)>& section)
{
    std::string data;
    if (!ReadWholeFile(path, data))
        return ESynonymImport::Unreadable;
    // Lists of other programs come as Windows-1252 as often as UTF-8.
    std::string text;
    text.reserve(data.size() + data.size() / 8);
    for (const std::string_view view : SplitLines(data)) {
        std::string line(view);
        ConvertAnsiLine(line);
        text += line;
        text += '\n';
    }
    const std::vector<TIniTextSection> sections = ReadIniText(text);

    const std::string listPath = SynonymsFileName();
    CopyShippedList(listPath);
    if (!MayWrite(listPath))
        return ESynonymImport::NotWritten;
    TIniFile list(listPath);
    // One write at the end: a list of thousands of names would otherwise be
    // rewritten once per pair.
    list.BeginUpdate();
    if (started)
        started(static_cast<int32_t>(sections.size()));
    int32_t position = 0;
    for (const TIniTextSection& s : sections) {
        if (section)
            section(++position);
        for (const auto& [key, value] : s.Values)
            AddSynonymPair(list, s.Name, value);
    }
    return list.EndUpdate() ? ESynonymImport::Done : ESynonymImport::NotWritten;
}

bool ExportSynonyms(const std::string& target)
{
    const std::string path = SynonymsFileName();
    CopyShippedList(path);
    std::string data;
    return ReadWholeFile(path, data) && WriteFileAtomically(target, data);
}

void LoadSynonyms(std::vector<std::string>& pairs)
{
    const std::string path = SynonymsFileName();
    CopyShippedList(path);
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
