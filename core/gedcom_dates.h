// The three forms of a date and the conversions between them.
//
// GEDCOM date text (value of a DATE line): '5 JAN 1900', 'JAN 1900', '1900',
// 'ABT 5 JAN 1900', 'BET 1900 AND 1910'.
// Internal form, which sorts as text: the qualifier (everything in front of the
// first digit), then yyyy, yyyymm or yyyymmdd: '19000105', 'ABT190001'.
// Display form: the qualifier, then dd.mm.yyyy, mm.yyyy or yyyy.
//
// No conversion knows qualifier words: whatever stands in front of the first
// digit is carried along. A text with a letter, "/" or ")" behind its first
// digit (ranges, periods, dual years, date phrases) passes through unchanged.
// Letters and digits are ASCII only.
#pragma once

#include "core/date_time.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

// GEDCOM date text -> internal form ('5 JAN 1900' -> '19000105'). Month words
// are read in any case, German MRZ, MAI, OKT and DEZ included. Never fails.
std::string GedcomDateToInternal(std::string_view gedcomDate);

// Internal form -> display form ('19000105' -> '05.01.1900'). A range shows
// its dates the same way ('BET 26 AUG 2010 AND 12 FEB 2014' -> 'BET
// 26.08.2010 AND 12.02.2014'); other texts with letters behind their first
// digit (date phrases, dual years) stay as they are. With the
// setting CutLeadingZeroInDate on, the year loses its leading zeros where
// cutAllowed is true ('01.01.900'); behind a qualifier always.
std::string InternalDateToDisplay(std::string_view internalDate, bool cutAllowed);

// The qualifier and the year of an internal form ('ABT 19000105' -> 'ABT 1900').
std::string DateToYearText(std::string_view internalDate);

// Display text -> GEDCOM date text ('1.2.1900' -> '01 FEB 1900', '01.1900'
// -> ' JAN 1900', '1900' -> '1900', '20' -> '0020'; years of four digits).
// A range ('BET 26.08.2010 AND 12.02.2014', 'FROM 18.12.1898 TO 02.10.1901',
// 'FROM 1898', 'TO 1901') has each of its dates converted, its words in
// capitals. A text that is not a date comes back unchanged with valid false.
std::string DisplayDateToGedcomChecked(std::string_view displayDate, bool& valid);
std::string DisplayDateToGedcom(std::string_view displayDate);

// Date value of a display text, completing a year ('1900', '900', '20') or
// month and year ('01.1900', '5.20') to the first day; a year keeps its value
// however few digits it has. Raises EConvertError when it reads as no date.
TDateTime PartialDateToDateTime(std::string_view displayDate);

// Date value of the text from its first digit on, completed like above; a
// number of fewer than four digits alone is no date here (a table cell).
// Raises EConvertError when that does not read as a date.
TDateTime LooseDateToDateTime(std::string_view displayDate);

// Change stamp 'yyyymmddhhnn' -> 'd.m.yyyy  hh:nn' (two blanks between);
// bytes behind the twelfth are ignored, an empty stamp gives two blanks.
std::string TimestampToDisplay(std::string_view timestamp);

// What a date edit field shows after the user typed a text.
enum class TDateEditColour { Window, Yellow, Red };

struct TDateEditCheck {
    // 0 empty or a full date, 1 a valid but partial or qualified date, -1 no date.
    int32_t Result = -1;
    TDateEditColour Colour = TDateEditColour::Red;
    // Set when the field's text is to be replaced by NewText (a full date
    // of day, month and year written as dd.mm.yyyy: '1.2.1900' becomes
    // '01.02.1900'). No other text is rewritten: '20' is a year.
    bool Rewrite = false;
    std::string NewText;
};

// The rule behind the colour of a date edit field.
TDateEditCheck CheckDateEditText(std::string_view text);

} // namespace tavlo
