// The program's number and date formats. They are fixed (German), whatever the
// machine's locale: dates are always written "dd.MM.yyyy" and times
// "HH:mm:ss", and two-digit years fall into the hundred years that begin
// fifty years before the current one.
#pragma once

#include "core/date_time.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

struct TFormatSettings {
    // German numbers: "1.234.567" and "3,14".
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '.';
    const char* ShortDateFormat = "dd.MM.yyyy";
    char TimeSeparator = ':';
    const char* ShortTimeFormat = "HH:mm:ss";
    int TwoDigitYearCenturyWindow = 50;
};

const TFormatSettings& FormatSettings();

// A whole number with its thousands grouped by the program's thousands
// separator (16777216 -> "16.777.216"), whatever the machine's locale.
std::string FormatThousands(uint64_t value);

// "dd.MM.yyyy" and "HH:mm:ss".
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);

// Reads a date the way the program reads every typed or stored date text:
// trailing blanks and tabs are ignored; only digits, "." and blanks may occur
// (blanks are skipped); "." separates up to three numbers: day.month.year,
// day.month (current year) or day (current month and year). A year below 100
// written with at most two digits is moved into the window above. Today's
// date comes from Today(). False for anything else, and for impossible dates.
bool TryStrToDate(std::string_view text, TDateTime& value);
// The same; raises EConvertError when the text does not read as a date.
TDateTime StrToDate(std::string_view text);

} // namespace tavlo
