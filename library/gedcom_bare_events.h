// An event line with nothing under it ("1 DEAT": died, nothing more known).
// The editors leave such lines behind too when a date and a place are
// cleared (and every family carries an empty "1 DIV"); those mean nothing
// and stay out of an export. So the import marks the bare events of a file
// with a single blank as their value, the export writes a marked line back
// as it came in, and every window reads the blank as an empty value.
// The same mark keeps the empty lines a file writes below an event
// ("1 RESI" / "2 ADDR" / "2 PLAC", all without values): each one with nothing
// under it is marked where it stands, so the event goes out with them as it
// came in, while a line an editor emptied stays empty and out of the export.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace tavlo {

inline constexpr std::string_view kBareEventMark = " ";

namespace detail {

constexpr uint32_t PackedTag(std::string_view tag)
{
    uint32_t packed = 0;
    for (char c : tag)
        packed = packed << 8 | static_cast<unsigned char>(c);
    return packed;
}

constexpr std::size_t kEventSlots = 128;

constexpr std::size_t EventSlot(uint32_t packed)
{
    return (packed * 2654435761u) >> 25; // 7 bits: one of kEventSlots
}

} // namespace detail

// Events, the attributes of a person or family and the church ordinances:
// lines that stand for something that happened or held, also without a
// value. TITL is left out: it is also the title of a source or a picture,
// where a marked blank would read as a title.
inline bool IsEventTag(std::string_view tag)
{
    // Every such tag has three or four letters: most lines are passed
    // without a look into the table. The table is hashed, as the import and
    // the export ask for every line.
    if (tag.size() < 3 || tag.size() > 4)
        return false;
    static constexpr auto slots = [] {
        constexpr std::string_view names[] = {
            "ADOP", "ANUL", "BAPL", "BAPM", "BARM", "BASM", "BIRT", "BLES", "BURI", "CAST", "CENS", "CHR",
            "CHRA", "CONF", "CONL", "CREM", "DEAT", "DIV",  "DIVF", "DSCR", "EDUC", "EMIG", "ENDL", "ENGA",
            "EVEN", "FACT", "FCOM", "GRAD", "IDNO", "IMMI", "MARB", "MARC", "MARL", "MARR", "MARS", "NATI",
            "NATU", "NCHI", "NMR",  "OCCU", "ORDN", "PROB", "PROP", "RELI", "RESI", "RETI", "SLGC", "SLGS",
            "SSN",  "WILL"};
        std::array<uint32_t, detail::kEventSlots> table{}; // 0: an empty slot
        for (std::string_view name : names) {
            const uint32_t packed = detail::PackedTag(name);
            std::size_t i = detail::EventSlot(packed);
            while (table[i] != 0)
                i = (i + 1) % detail::kEventSlots;
            table[i] = packed;
        }
        return table;
    }();
    const uint32_t packed = detail::PackedTag(tag);
    for (std::size_t i = detail::EventSlot(packed); slots[i] != 0; i = (i + 1) % detail::kEventSlots)
        if (slots[i] == packed)
            return true;
    return false;
}

inline bool IsContinuationTag(std::string_view tag)
{
    return tag == "CONT" || tag == "CONC";
}

// Follows the lines of a record and tells which of them stand below an event
// line of the record (a level-1 line: a person's or family's events): the
// import marks the empty ones, the export writes them back.
class TEventGroup {
public:
    // The line that comes next in the record. True when it stands below an
    // event line.
    bool Below(int32_t level, std::string_view tag)
    {
        if (level > 1)
            return inEvent_;
        inEvent_ = level == 1 && IsEventTag(tag);
        return false;
    }

    // A new record begins.
    void Reset() { inEvent_ = false; }

private:
    bool inEvent_ = false;
};

// A line without a value that goes out as it came in: an event, or a line
// of its own below an event (a line of a text, CONT or CONC, is kept empty
// as it is). belowEvent as TEventGroup::Below tells it.
inline bool KeptWithoutValue(std::string_view tag, bool belowEvent)
{
    return belowEvent ? !tag.empty() && !IsContinuationTag(tag) : IsEventTag(tag);
}

} // namespace tavlo
