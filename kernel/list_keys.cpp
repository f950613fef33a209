/*
 * Compares person lists by the first ID they share and turns full internal dates into keys of
 * month and day.
 */
#include "kernel/list_keys.h"

#include "core/gedcom_dates.h"
#include "core/ini_values.h"

namespace tavlo {

namespace {

// The text after the first ";" up to the next one.
std::string_view SecondField(std::string_view line)
{
    // Example: "x;42;y" gives "42". Without a second ";" the rest of the line is returned, and
    // without any ";" an empty view.
    const std::size_t first = line.find(';');
    if (first == std::string_view::npos)
        return {};
    const std::string_view rest = line.substr(first + 1);
    return rest.substr(0, rest.find(';'));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int32_t FindFirstCommonId(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (const std::string& lineA : a) {
        const std::string_view id = SecondField(lineA);
        if (id.empty() || id == "0")
            continue;
        const auto number = ParseInt32(id);
        if (!number)
            continue;
        // The fields of b are compared as text, so "7" and "07" do not match; the number returned
        // is the parsed field of a.
        for (const std::string& lineB : b)
            if (SecondField(lineB) == id)
                return *number;
    }
    return -1;
}

std::string DateToMonthDayKey(std::string_view internalDate)
{
    if (internalDate.size() != 8)
        return {};
    // Never with the year's leading zeros cut: the key is the day and month.
    const std::string display = InternalDateToDisplay(internalDate, false);
    // The key depends on the display form starting with day and month as "DD.MM": a display
    // starting with "12.05" gives "05.12", and any other start gives an empty key.
    if (display.size() < 5)
        return {};
    const std::string_view dayMonth = std::string_view(display).substr(0, 5);
    if (!IsDigit(dayMonth[0]) || !IsDigit(dayMonth[1]) || dayMonth[2] != '.' || !IsDigit(dayMonth[3]) ||
        !IsDigit(dayMonth[4]))
        return {};
    return std::string(dayMonth.substr(3, 2)) + "." + std::string(dayMonth.substr(0, 2));
}

} // namespace tavlo
