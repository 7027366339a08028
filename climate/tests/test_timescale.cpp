// The day-number time scale through DateToRVJD and RVJDToDate, and the error texts.
#include "ravoclimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One row of the date table. Flag 0 means years of 365 days without a leap day; flag 1 means the
// historical calendar, Julian up to 4 October 1582 and Gregorian from 15 October.
struct DateCase {
    int day, month, year;
    double hour;
    int flag;
    int status;
    double dayNumber;   // checked when status is 0 and dayNumber >= 0
};

TEST(TimeScale, DateToDayNumberTable)
{
    // With flag 0 the day number is a plain product: 2004 * 365 = 731460. With flag 1 the number
    // plus 1721057.5 is the Julian date, so 578103 and 578102 for the two days around the reform
    // show that the scale has no gap there.
    const DateCase cases[] = {
        {1, 1, 2004, 0, 0, 0, 731460},
        {1, 1, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 1, 0, 0},
        {29, 2, 2004, 0, 0, 107, -1},
        {29, 2, 2004, 0, 1, 0, -1},
        {29, 2, 1900, 0, 1, 110, -1},
        {29, 2, 1500, 0, 1, 0, -1},
        {29, 2, 2001, 0, 1, 109, -1},
        {10, 10, 1582, 0, 1, 108, -1},
        {10, 10, 1582, 0, 0, 0, -1},
        {1, 1, 2004, 24.0001, 0, 101, -1},
        {1, 1, 2004, -0.5, 0, 101, -1},
        {1, 1, 2004, NAN, 0, 101, -1},
        {1, 1, -1, 0, 0, 102, -1},
        {1, 13, 2004, 0, 0, 103, -1},
        {0, 1, 2004, 0, 0, 104, -1},
        {31, 4, 2004, 0, 0, 105, -1},
        {30, 2, 2004, 0, 1, 106, -1},
        {15, 10, 1582, 0, 1, 0, 578103},   // first Gregorian day (JD 2299160.5)
        {4, 10, 1582, 0, 1, 0, 578102},    // last Julian day
        {1, 1, 2004, 12, 0, 0, 731460.5},
        {1, 1, 2000, 0, 1, 0, 730487},     // JD 2451544.5
    };
    for (const DateCase &c : cases) {
        double d = 12345;
        const int status = DateToRVJD(c.day, c.month, c.year, c.hour, c.flag, &d);
        SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year) +
                     " flag " + std::to_string(c.flag));
        EXPECT_EQ(status, c.status);
        // A row with -1 as day number checks the status alone.
        if (status == 0 && c.dayNumber >= 0) {
            EXPECT_EQ(d, c.dayNumber);
        }
    }
}

// Hour 24.0 is the upper limit and still accepted, whereas 24.0001 in the table above gives 101.
TEST(TimeScale, HourTwentyFourIsMidnightOfTheNextDay)
{
    double a = 0, b = 0;
    ASSERT_EQ(DateToRVJD(31, 12, 2003, 24.0, 0, &a), 0);
    ASSERT_EQ(DateToRVJD(1, 1, 2004, 0.0, 0, &b), 0);
    EXPECT_EQ(a, b);
}

TEST(TimeScale, HalfHourBeforeNewYearPlus1800SecondsIsNewYear)
{
    for (int year : {1, 1999, 2000, 2400}) {
        double d = 0;
        ASSERT_EQ(DateToRVJD(31, 12, year, 23.5, 0, &d), 0);
        int day, month, y;
        double hour;
        // Neither 23.5/24 nor 1800/86400 is exact in binary, so the sum can miss midnight by a
        // rounding error. The conversion has to settle on hour 0.0 of the new day, not on 23.999
        // of the old one.
        ASSERT_EQ(RVJDToDate(d + 1800.0 / 86400.0, 0, &day, &month, &y, &hour), 0);
        EXPECT_EQ(day, 1);
        EXPECT_EQ(month, 1);
        EXPECT_EQ(y, year + 1);
        EXPECT_EQ(hour, 0.0);
    }
}

TEST(TimeScale, NegativeTimeFailsAndLeavesOutputsAtMinusOne)
{
    // Preset to 5 so that the checks can see the failing call write -1.
    int day = 5, month = 5, year = 5;
    double hour = 5;
    EXPECT_EQ(RVJDToDate(-1.0 / 86400.0, 0, &day, &month, &year, &hour), 111);
    EXPECT_EQ(day, -1);
    EXPECT_EQ(month, -1);
    EXPECT_EQ(year, -1);
    EXPECT_EQ(hour, -1.0);
    EXPECT_EQ(RVJDToDate(NAN, 1, &day, &month, &year, &hour), 111);
    // Null outputs are accepted, here together with a number far too large for a date.
    EXPECT_EQ(RVJDToDate(1e300, 1, nullptr, nullptr, nullptr, nullptr), 111);
}

// Every day of many years, both calendars, several hours: there and back.
TEST(TimeScale, ConversionsBackAndForthAgree)
{
    // Indexed by month, with entry 0 unused. February has 29 so that leap days are tried in each
    // year; where they do not exist the status skips them.
    const int daysIn[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const double hours[] = {0.0, 0.5, 6.0, 13.25, 23.5};
    int checked = 0;
    double previous = -1;
    for (int flag = 0; flag <= 1; ++flag) {
        // Each calendar starts again at day number 0, which must still be greater than the
        // previous one.
        previous = -1;
        // The years must stay in rising order, since the check for growing day numbers runs across
        // them.
        for (int year : {0, 1, 4, 100, 1500, 1581, 1582, 1583, 1600, 1700, 1899, 1900, 1999, 2000, 2004, 2023, 2100,
                         2400, 9999}) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= daysIn[month]; ++day) {
                    for (double h : hours) {
                        double d = 0;
                        const int status = DateToRVJD(day, month, year, h, flag, &d);
                        // Dates the calendar lacks, such as 29 February with flag 0 or 5 to 14
                        // October 1582 with flag 1.
                        if (status != 0)
                            continue;
                        int dd, mm, yy;
                        double hh;
                        ASSERT_EQ(RVJDToDate(d, flag, &dd, &mm, &yy, &hh), 0);
                        ASSERT_EQ(dd, day) << month << "/" << year << " flag " << flag;
                        ASSERT_EQ(mm, month);
                        ASSERT_EQ(yy, year);
                        // Exact equality, although 13.25/24 has no exact binary form: the way back
                        // must round the hour clean.
                        ASSERT_EQ(hh, h);
                        ASSERT_GT(d, previous) << "day numbers grow with the date";
                        previous = d;
                        ++checked;
                    }
                }
            }
        }
    }
    // 19 years of 365 days with 5 hours and 2 flags make 69350, before leap days and the ten
    // dropped days. The limit catches a conversion that refuses too many dates.
    EXPECT_GT(checked, 60000);
}

TEST(ErrorTexts, Table)
{
    EXPECT_STREQ(decodeError(-98), "Index out of bounds");
    EXPECT_STREQ(decodeError(-100), "Not implemented yet");
    EXPECT_STREQ(decodeError(-31), "Number of columns do not match");
    EXPECT_STREQ(decodeError(20), "File not found");
    EXPECT_STREQ(decodeError(104), "Invalid day (<1 oder >31)");
    EXPECT_STREQ(decodeError(110), "29. Feb, but not in leap year");
    EXPECT_STREQ(decodeError(111), "Invalid date");
    // A code without a text gives an empty string and not null, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(decodeError(-94), "");
    EXPECT_STREQ(decodeError(0), "");
    EXPECT_STREQ(decodeError(500), "");
    EXPECT_STREQ(decodeError(-32), "");
}

} // namespace
