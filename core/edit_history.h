// Edit histories: what the user typed into the fields of the person editors,
// kept in DEFAULTS.INI so that the same text can be offered again while typing.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

// Kinds of history; any other value shares the section of the date texts.
enum : uint8_t {
    ehDate = 0,
    ehPlace = 1,
    ehName = 2,
    ehOccupation = 3,
};

// A section holds at most this many entries, the oldest first.
constexpr int EditHistoryMaxEntries = 64;

// "EditHist", "EditHistPlace", "EditHistName" or "EditHistOccu".
std::string EditHistorySection(uint8_t kind);

// Appends the text to the history of the kind unless it is shorter than two
// bytes, is already there (ignoring case), or could not stand as an INI key.
// The oldest entries drop out beyond 64.
void AddEditHistoryEntry(const std::string& text, uint8_t kind);

// The completion of a typed text: the rest of the shortest entry that begins
// with it (ignoring case); empty when there is none or the typed text is
// shorter than two bytes.
std::string EditHistoryLookup(const std::string& typed, uint8_t kind);

} // namespace tavlo
