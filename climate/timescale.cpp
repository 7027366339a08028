/*
 * Converts calendar dates to a count of seconds and back, with or without leap days. Both
 * directions let the year begin in March, so that a leap day comes last in it, and turn months
 * into days by a truncated product. Whole days and the seconds within a day are handled apart, and
 * no state is kept between calls.
 */
#include "timescale.h"

#include "codes.h"

#include <cmath>

namespace ravoclimate {

const int cumulativeDays[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

namespace {

// The truncated products 122, 153 and 183 for the factors 4, 5 and 6 give March 31 days and April
// 30. The last decimal keeps rounding from pushing 5 * 30.6 below 153.
constexpr double kMonthFactor = 30.6001;
// Times past this many days would give a year beyond the int range.
constexpr std::int64_t kMaxDays = std::int64_t(2000000000) * 365;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

int dayOfYearOf(int day, int month)
{
    // Within the table, 29 February and 1 March both give 60.
    if (month < 1 || month > 12)
        return day;
    return day + cumulativeDays[month];
}

int dateToSeconds(int day, int month, int year, double hour, bool allowLeapDays, std::int64_t &seconds)
{
    seconds = -1;
    // Hour 24 is accepted and becomes 0:00 of the next day.
    if (!(hour >= 0.0 && hour <= 24.0))   // also refuses NaN
        return kInvalidHour;
    if (year < 0)
        return kYearBelowZero;
    if (month < 1 || month > 12)
        return kInvalidMonth;
    if (day < 1 || day > 31)
        return kInvalidDay;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30)
        return kMoreThan30Days;
    if (month == 2 && day > 29)
        return kMoreThan29DaysFeb;
    const bool leapDay = month == 2 && day == 29;
    if (leapDay && !allowLeapDays)
        return kLeapDayNotAllowed;
    const std::int64_t stamp = std::int64_t(year) * 10000 + month * 100 + day;
    constexpr std::int64_t kGapFirst = 15821005, kGapLast = 15821014;
    if (allowLeapDays && stamp >= kGapFirst && stamp <= kGapLast)
        return kDateDoesNotExist;
    if (allowLeapDays && leapDay) {
        if (year % 4 != 0)
            return kNotLeapYearJulian;
        // 29 February 1500 passes as a Julian date, 1700 is refused and 2000 passes.
        if (stamp > kGapLast && year % 100 == 0 && year % 400 != 0)
            return kNotLeapYearGregorian;
    }

    std::int64_t y = year, m = month;
    if (month <= 2) {
        y = year - 1;
        m = month + 12;
    }
    std::int64_t b = 0;
    if (allowLeapDays) {
        // 4 October 1582 gets b = 396 and 15 October b = 386, so they become the adjacent days
        // 578102 and 578103.
        if (stamp >= kGapFirst)
            b = floorDiv(y, 400) - floorDiv(y, 100) + floorDiv(y, 4) + 3;
        else
            b = floorDiv(y + 4, 4);
    }
    // 1 January of year 0 has y = -1 and m = 13, which gives 428 - 365 + 0 + 1 - 64 = 0.
    const std::int64_t days = std::int64_t(std::trunc(kMonthFactor * double(m + 1))) + 365 * y + b + day - 64;
    seconds = days * kSecondsPerDay + std::int64_t(std::trunc(hour * 3600.0));
    return kOk;
}

int secondsToDate(std::int64_t seconds, bool allowLeapDays, int &day, int &month, int &year, double &hour)
{
    day = month = year = -1;
    hour = -1;
    if (seconds < 0 || seconds / kSecondsPerDay > kMaxDays)
        return kInvalidDate;
    const std::int64_t z = seconds / kSecondsPerDay;
    const std::int64_t r = seconds % kSecondsPerDay;
    std::int64_t d, mo, yr;
    if (!allowLeapDays) {
        // Day 59 gives v = 1, a = 59 and u = 4, hence 1 March of year 0.
        const std::int64_t v = (z + 306) / 365;
        const std::int64_t a = z + 365 - 365 * v;
        const std::int64_t u = std::int64_t(std::trunc(double(a + 64) / kMonthFactor));
        d = a - std::int64_t(std::trunc(kMonthFactor * double(u))) + 64;
        mo = u > 13 ? u - 13 : u - 1;
        yr = mo > 2 ? v - 1 : v;
    } else {
        const std::int64_t j = z + 1721058;
        std::int64_t a = j;
        // 15 October 1582 is day 578103, so j = 2299161; alpha = 11 then makes a = j + 10, which
        // puts back the ten skipped dates.
        if (j > 2299160) {
            const std::int64_t alpha = (100 * z - 14615825) / 3652425;
            a = z + 1721059 + alpha - alpha / 4;
        }
        const std::int64_t b = a + 1524;
        const std::int64_t c = (100 * b - 12210) / 36525;
        const std::int64_t dd = 36525 * c / 100;
        const std::int64_t e = std::int64_t(std::trunc(double(b - dd) / kMonthFactor));
        d = b - dd - std::int64_t(std::trunc(kMonthFactor * double(e)));
        mo = e > 13 ? e - 13 : e - 1;
        yr = mo > 2 ? c - 4716 : c - 4715;
    }
    day = int(d);
    month = int(mo);
    year = int(yr);
    hour = double(r) / 3600.0;
    return kOk;
}

} // namespace ravoclimate
