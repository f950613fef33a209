#include "core/date_format.h"

#include "core/convert_error.h"

#include <cstdio>

namespace tavlo {

std::string FormatThousands(uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += FormatSettings().ThousandSeparator;
        text += digits[i];
    }
    return text;
}

const TFormatSettings& FormatSettings()
{
    static const TFormatSettings settings;
    return settings;
}

std::string DateToStr(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
    return buf;
}

std::string TimeToStr(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(value, hour, minute, second, msec);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

bool TryStrToDate(std::string_view text, TDateTime& value)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return false;

    int numbers[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    int current = 0;
    int currentDigits = 0;
    for (const char c : text) {
        if (c == ' ')
            continue;
        if (c >= '0' && c <= '9') {
            // No part of a date needs more than nine digits; longer numbers
            // cannot form one.
            if (currentDigits >= 9)
                return false;
            current = current * 10 + (c - '0');
            ++currentDigits;
        } else if (c == FormatSettings().DateSeparator) {
            if (currentDigits == 0 || count == 3)
                return false;
            numbers[count] = current;
            digits[count] = currentDigits;
            ++count;
            current = 0;
            currentDigits = 0;
        } else {
            return false;
        }
    }
    if (currentDigits > 0) {
        if (count == 3)
            return false;
        numbers[count] = current;
        digits[count] = currentDigits;
        ++count;
    }
    if (count == 0)
        return false;

    // Today's date only where the text leaves a part out or gives a year of
    // two digits: reading the clock and the time zone is far dearer than the
    // rest, and a full date (every age of a whole data space) needs neither.
    int thisYear = 0, thisMonth = 0, thisDay = 0;
    if (count < 3 || (numbers[2] < 100 && digits[2] <= 2))
        DecodeDate(Today(), thisYear, thisMonth, thisDay);
    int day = numbers[0];
    int month = count >= 2 ? numbers[1] : thisMonth;
    int year = thisYear;
    if (count == 3) {
        year = numbers[2];
        if (year < 100 && digits[2] <= 2) {
            const int windowStart = thisYear - FormatSettings().TwoDigitYearCenturyWindow;
            year += windowStart / 100 * 100;
            if (year < windowStart)
                year += 100;
        }
    }
    return TryEncodeDate(year, month, day, value);
}

TDateTime StrToDate(std::string_view text)
{
    TDateTime value = 0;
    if (!TryStrToDate(text, value))
        throw EConvertError("\"" + std::string(text) + "\" ist kein gültiges Datum");
    return value;
}

} // namespace tavlo
