#include "app/birthday_reminders.h"

#include "core/text_trim.h"
#include "core/text_utils.h"

#include <cstdio>

namespace tavlo {

namespace {

constexpr int kOldestLivingAge = 120;

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The cell at a position (1 = first) between tabs; empty when the line has
// fewer cells. The general field helpers give the last field instead, which
// would take the person text for the life dates of a short line.
std::string_view Cell(std::string_view line, int position)
{
    for (int i = 1; i < position; ++i) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos)
            return {};
        line.remove_prefix(tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

// The birth year of the life dates: the four characters after a leading "*"
// or the first four; -1 unless all four are digits.
int BirthYear(std::string_view lifeDates)
{
    std::string_view text = TrimView(lifeDates);
    if (!text.empty() && text.front() == '*')
        text.remove_prefix(1);
    if (text.size() < 4)
        return -1;
    int year = 0;
    for (char c : text.substr(0, 4)) {
        if (c < '0' || c > '9')
            return -1;
        year = year * 10 + (c - '0');
    }
    return year;
}

// The year the person was born as far as the life dates tell it, whatever
// their form ("*1805", "*15.03.1805", "*ABT 1805"): the last run of exactly
// four digits; -1 when there is none ("*ca19").
int LatestBirthYear(std::string_view lifeDates)
{
    int year = -1;
    std::size_t i = 0;
    while (i < lifeDates.size()) {
        if (lifeDates[i] < '0' || lifeDates[i] > '9') {
            ++i;
            continue;
        }
        std::size_t end = i;
        int value = 0;
        while (end < lifeDates.size() && lifeDates[end] >= '0' && lifeDates[end] <= '9')
            value = value * 10 + (lifeDates[end++] - '0');
        if (end - i == 4)
            year = value;
        i = end;
    }
    return year;
}

// Whether the life dates hold a death: " b - d" or " +d" as the list
// writes them.
bool HasDeath(std::string_view lifeDates)
{
    const std::string_view text = TrimView(lifeDates);
    return text.starts_with('+') || text.find(" - ") != std::string_view::npos;
}

} // namespace

std::string BirthdayListFileName(const std::string& sysdataDir, const std::string& dataSpace)
{
    return sysdataDir + dataSpace + "_BIRTHDAYS.INI";
}

std::vector<std::string> BirthdayReminderLines(std::string_view listText, TDateTime today,
                                               std::string_view futureText, std::string_view tomorrowText,
                                               std::string_view todayText)
{
    const std::vector<std::string_view> lines = SplitLines(listText);
    std::vector<std::string> reminders;
    for (int days = 14; days >= 0; --days) {
        int year = 0, month = 0, day = 0;
        DecodeDate(today + days, year, month, day);
        char key[8];
        std::snprintf(key, sizeof key, "%02d.%02d", month, day);
        for (std::string_view line : lines) {
            if (!line.starts_with(key))
                continue;
            const std::string_view lifeDates = Cell(line, 4);
            // The dead are remembered in the lists, not congratulated.
            if (HasDeath(lifeDates))
                continue;
            // Nobody without a recorded death lives past this age: such a
            // person lacks a death date and is no one to congratulate.
            const int latestBirth = LatestBirthYear(lifeDates);
            if (latestBirth >= 0 && year - latestBirth > kOldestLivingAge)
                continue;
            const int born = IsBlank(lifeDates) ? -1 : BirthYear(lifeDates);
            const std::string_view person = Cell(line, 2);
            const std::string dayCount = std::to_string(days);
            std::string text = days > 1    ? FillTextTemplate(futureText, {person, dayCount})
                               : days == 1 ? FillTextTemplate(tomorrowText, {person})
                                           : FillTextTemplate(todayText, {person});
            if (born >= 0 && year - born >= 0)
                text += " (" + std::to_string(year - born) + ")";
            reminders.push_back(" * " + text);
        }
    }
    return reminders;
}

} // namespace tavlo
