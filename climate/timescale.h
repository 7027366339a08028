// The time scale of every climate clock: a signed 64-bit count of seconds
// since 1 January of year 0, 0:00. Two calendars share it: a 365-day calendar
// without leap days (all clocks and readers) and the Julian/Gregorian calendar
// (Julian up to 4 October 1582, Gregorian from 15 October 1582; year 0 leap).
#pragma once

#include <cstdint>

namespace ravoclimate {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerYear = 31536000;   // 365 days
// Constructor value of the data start: 1 January 1801, 0:00 (no data start given).
constexpr std::int64_t kNoDataStart = 1801 * kSecondsPerYear;

// Days before the first of a month in a 365-day year; index 1..12.
extern const int cumulativeDays[13];

// Date and hour to seconds; returns 0 or a code 101..110, seconds = -1 on error.
int dateToSeconds(int day, int month, int year, double hour, bool allowLeapDays, std::int64_t &seconds);

// Seconds to date and hour; returns 0 or 111 (negative time), outputs -1 on error.
int secondsToDate(std::int64_t seconds, bool allowLeapDays, int &day, int &month, int &year, double &hour);

// Day of the year 1..365 of a date (the 365-day table, in both calendars).
int dayOfYearOf(int day, int month);

} // namespace ravoclimate
