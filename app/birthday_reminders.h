// The birthday reminders of the information panel, worked out from the text
// of a data space's birthday list without any window.
#pragma once

#include "core/date_time.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// The file beside the data spaces' settings that holds a data space's list.
std::string BirthdayListFileName(const std::string& sysdataDir, const std::string& dataSpace);

// The reminder lines (" * " + text) for the birthdays of the next fourteen
// days and today of the living (life dates without a death, born at most
// 120 years before the birthday), the farthest
// first, lines of one day in file order. futureText takes the person text
// and the number of days (2 to 14), tomorrowText and todayText the person
// text. The list is read as UTF-8 lines (LF, a CR before it dropped)
// of tab-separated cells: the birthday "MM.DD", the person text, a cell not
// read here and the life dates, from which the birth year gives the age.
std::vector<std::string> BirthdayReminderLines(std::string_view listText, TDateTime today,
                                               std::string_view futureText, std::string_view tomorrowText,
                                               std::string_view todayText);

} // namespace tavlo
