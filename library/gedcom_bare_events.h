// An event line with nothing under it ("1 DEAT": died, nothing more known).
// The editors leave such lines behind too when a date and a place are
// cleared (and every family carries an empty "1 DIV"); those mean nothing
// and stay out of an export. So the import marks the bare events of a file
// with a single blank as their value, the export writes a marked line back
// as it came in, and every window reads the blank as an empty value.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

namespace tavlo {

inline constexpr std::string_view kBareEventMark = " ";

inline bool IsEventTag(std::string_view tag)
{
    static constexpr std::string_view tags[] = {
        "ADOP", "ANUL", "BAPM", "BARM", "BASM", "BIRT", "BLES", "BURI", "CENS", "CHR",  "CHRA",
        "CONF", "CREM", "DEAT", "DIV",  "DIVF", "EMIG", "ENGA", "EVEN", "FCOM", "GRAD", "IMMI",
        "MARB", "MARC", "MARL", "MARR", "MARS", "NATU", "ORDN", "PROB", "RESI", "RETI", "WILL"};
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

} // namespace tavlo
