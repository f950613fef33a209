#include "core/edit_history.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/utf8.h"

#include <cstddef>
#include <vector>

namespace tavlo {

namespace {

std::string HistoryFile()
{
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

// Longer entries are never offered as completions.
constexpr std::size_t MaxCompletionChars = 1024;

std::size_t CharCount(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        DecodeUtf8(text, pos);
    return count;
}

// An entry is stored as a key: "=" or a line break would split it, and a
// leading "[" or ";" would turn the line into a section or a comment, which
// would damage the rest of DEFAULTS.INI.
bool CanStandAsKey(const std::string& text)
{
    if (text.find_first_of("=\r\n") != std::string::npos)
        return false;
    return text.front() != '[' && text.front() != ';';
}

} // namespace

std::string EditHistorySection(uint8_t kind)
{
    switch (kind) {
    case ehPlace:
        return "EditHistPlace";
    case ehName:
        return "EditHistName";
    case ehOccupation:
        return "EditHistOccu";
    default:
        return "EditHist";
    }
}

void AddEditHistoryEntry(const std::string& text, uint8_t kind)
{
    if (text.size() < 2 || !CanStandAsKey(text))
        return;
    const std::string section = EditHistorySection(kind);
    TIniFile ini(HistoryFile());
    std::vector<std::string> entries = ini.ReadSection(section);
    for (const auto& entry : entries) {
        // Already known: the file stays untouched and the entry keeps its place.
        if (SameTextUpper(entry, text))
            return;
    }
    entries.push_back(text);
    if (entries.size() > static_cast<std::size_t>(EditHistoryMaxEntries))
        entries.erase(entries.begin(), entries.end() - EditHistoryMaxEntries);
    ini.BeginUpdate();
    ini.EraseSection(section);
    for (std::size_t i = 0; i < entries.size(); ++i)
        ini.WriteInteger(section, entries[i], static_cast<int>(i));
    // A failed write leaves the old file whole; the history is only a
    // convenience, so the user is not troubled with it.
    ini.EndUpdate();
}

std::string EditHistoryLookup(const std::string& typed, uint8_t kind)
{
    if (typed.size() < 2)
        return {};
    const std::string prefix = UpperCase(typed);
    const TIniFile ini(HistoryFile());
    const std::string* best = nullptr;
    std::size_t bestChars = 0;
    const std::vector<std::string> entries = ini.ReadSection(EditHistorySection(kind));
    for (const auto& entry : entries) {
        if (entry.size() < typed.size())
            continue;
        // Upper-casing keeps the byte length of every character, so the typed
        // part covers the same bytes of the entry as of its upper-case form.
        if (UpperCase(std::string_view(entry).substr(0, typed.size())) != prefix)
            continue;
        const std::size_t chars = CharCount(entry);
        if (chars >= MaxCompletionChars)
            continue;
        if (!best || chars < bestChars) {
            best = &entry;
            bestChars = chars;
        }
    }
    return best ? best->substr(typed.size()) : std::string();
}

} // namespace tavlo
