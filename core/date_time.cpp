/*
 * Converts between calendar dates and TDateTime day counts with whole-day arithmetic that runs
 * through days since 1970-01-01, shifted by kEpochOffset. Encoding checks every part before
 * computing; decoding floors the value for the date and rounds its fraction to milliseconds for
 * the time. Now returns the clock installed by SetClock when there is one, otherwise the local
 * system time, and Today is built on Now, so an installed clock governs both.
 */
#include "core/date_time.h"

#include <chrono>
#include <cstdio>
#include <cmath>
#include <ctime>

namespace tavlo {

namespace {

ClockFunction& ClockSlot()
{
    // Empty until SetClock installs a function.
    static ClockFunction clock;
    return clock;
}

// Days from 0001-01-01 (proleptic Gregorian) to the given date.
long DaysFromCivil(int y, int m, int d)
{
    // Counts years from March, so a leap day falls at the end of its year and the month offsets
    // below need no leap test.
    y -= m <= 2;
    // Rounds toward minus infinity for negative years, keeping yoe within 0..399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of the year counted from 1 March: 1 January gives (153*10+2)/5 = 306.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468; // days since 1970-01-01
}

// 1899-12-30 lies 25569 days before 1970-01-01, so this is -25569 and TryEncodeDate(1970, 1, 1)
// yields 0 - (-25569) = 25569.
const long kEpochOffset = DaysFromCivil(1899, 12, 30); // day 0 of TDateTime

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 0 for a bad month makes TryEncodeDate's day check fail.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    result = static_cast<TDateTime>(DaysFromCivil(year, month, day) - kEpochOffset);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    // 12:00:00.000 gives 43200000 / 86400000 = 0.5.
    result = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
    return true;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    // Days since 0000-03-01; flooring puts the time-of-day fraction on the day it belongs to.
    long z = static_cast<long>(std::floor(value)) + kEpochOffset + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they add one.
    year = static_cast<int>(y + (month <= 2));
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    double frac = std::fabs(value - std::floor(value));
    long ms = std::lround(frac * 86400000.0);
    // A fraction just under 1 can round to a full day, which would read as hour 24.
    if (ms >= 86400000)
        ms = 86399999;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

TDateTime Now()
{
    // An installed clock takes precedence over the system time.
    if (ClockSlot())
        return ClockSlot()();
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // time_t holds whole seconds, so the milliseconds come from the clock's own count.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    TDateTime d = 0, tm = 0;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, d);
    TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms), tm);
    return d + tm;
}

TDateTime Today()
{
    // Dropping the fraction leaves midnight of the current day.
    return std::floor(Now());
}

void SetClock(ClockFunction clock)
{
    ClockSlot() = std::move(clock);
}

std::string BackupStamp(TDateTime moment)
{
    int year, month, day, hour, minute, second, ms;
    DecodeDate(moment, year, month, day);
    DecodeTime(moment, hour, minute, second, ms);
    char buf[32];
    // Milliseconds are dropped: 25569.5 gives "1970_01_01_12_00_00".
    std::snprintf(buf, sizeof buf, "%04d_%02d_%02d_%02d_%02d_%02d", year, month, day, hour, minute, second);
    return buf;
}

} // namespace tavlo
