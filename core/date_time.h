// Date-time values as day counts (day 0 is 30.12.1899, the fraction is the
// time of day), and the clock that every "now" of the program reads.
#pragma once

#include <functional>
#include <string>

namespace tavlo {

using TDateTime = double;

// One second as a date-time span.
constexpr TDateTime OneSecond = 1.0 / 86400.0;

// False for impossible dates (month 13, 30 February ...) or years outside 1..9999.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The stamp of a backup's file names: YYYY_MM_DD_hh_nn_ss, every number
// padded with zeros.
std::string BackupStamp(TDateTime moment);

// The current local date and time; tests replace the clock.
TDateTime Now();
TDateTime Today();
using ClockFunction = std::function<TDateTime()>;
// Installs a clock; an empty function restores the system clock.
void SetClock(ClockFunction clock);

} // namespace tavlo
