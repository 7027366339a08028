// Text helpers of the readers and the defaults of the .WET reader.
#include "PointCurve.h"
#include "RecordClock.h"
#include "SplitBuffer.h"
#include "ZBPClimate.h"
#include "textutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace ravoclimate;

// The degree byte and the digits after it are separate literals because a hex escape swallows
// every hex digit that follows: "\xB030" would be read as one escape.
TEST(TextHelpers, AnglesWithDegreeMarksAndHemispheres)
{
    EXPECT_DOUBLE_EQ(parseAngle("52\xB0" "30'N"), 52.5);
    // 13 + 24/60 = 13.4, and the W then turns the whole sum negative.
    EXPECT_DOUBLE_EQ(parseAngle("13\xB0" "24'W"), -13.4);
    EXPECT_DOUBLE_EQ(parseAngle("13.4W"), -13.4);
    EXPECT_DOUBLE_EQ(parseAngle("52\xB0"), 52.0);
    // These are the UTF-8 bytes of the degree sign. The lone B0 is searched first and found inside
    // the pair, so the degree part ends in C2, where the number stops at 52.
    EXPECT_DOUBLE_EQ(parseAngle("52\xC2\xB0" "30'N"), 52.5);
    EXPECT_DOUBLE_EQ(parseAngle("52\xEF\xBF\xBD" "30'S"), -52.5);
    EXPECT_DOUBLE_EQ(parseAngle("12\xB0" "5"), 17.0) << "without an apostrophe the number is added unchanged";
    EXPECT_DOUBLE_EQ(parseAngle("8.25E"), 8.25);
}

TEST(TextHelpers, NumbersIgnoreTheProcessLocale)
{
    // A locale with a decimal comma, where the system has one.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // The string setlocale returns may be overwritten by the next call, so it is copied before the
    // locale changes.
    const std::string saved = old ? old : "C";
    // Where this locale is not installed the call changes nothing, and the checks run under the
    // locale already set.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    std::size_t used = 0;
    EXPECT_DOUBLE_EQ(parseDouble("  -12.5e1xyz", &used), -125.0);
    // Two blanks, the sign and the six characters 12.5e1 make 9: the count starts at the text, not
    // at the number.
    EXPECT_EQ(used, 9u);
    EXPECT_DOUBLE_EQ(parseDouble("1,5"), 1.0);
    EXPECT_DOUBLE_EQ(parseDouble("+.5"), 0.5);
    EXPECT_DOUBLE_EQ(parseDouble("abc"), 0.0);
    EXPECT_DOUBLE_EQ(parseDouble("1e999"), INFINITY);
    EXPECT_DOUBLE_EQ(parseDouble("1e-999"), 0.0);
    EXPECT_EQ(parseInt("  -42abc"), -42);
    EXPECT_EQ(parseInt("99999999999"), 2147483647);
    EXPECT_EQ(parseInt("x1"), 0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextHelpers, WordsPiecesAndRanges)
{
    EXPECT_EQ(splitWords("a  \"b c\" \"d e f\" g"), (std::vector<std::string>{"a", "b c", "d e f", "g"}));
    EXPECT_EQ(splitWords("\"open ended"), (std::vector<std::string>{"open ended"}));
    EXPECT_EQ(splitString("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(splitString("abc", ','), (std::vector<std::string>{"abc"}));
    std::string text = "a  b   c";
    replaceAll(text, " ", "");
    EXPECT_EQ(text, "abc");
    // Columns 1 to 6 hold "   1 2"; the blank between the digits is dropped too, which gives 12.
    EXPECT_EQ(rangeInt("   1 2  ", 1, 6), 12);
    EXPECT_EQ(rangeInt("12", 5, 9), 0) << "past the end counts as blank";
    EXPECT_EQ(rangeFloat("abc 2.5", 4, 20), 2.5f);
    EXPECT_EQ(splitLines("a\r\nb\rc\n\nd"), (std::vector<std::string_view>{"a", "b", "c", "", "d"}));
}

TEST(TextHelpers, IntegersBetweenSeparators)
{
    int v[5] = {};
    EXPECT_EQ(scanInts("3.4.2001_12.0", ".._.", v), 5);
    EXPECT_EQ((std::vector<int>(v, v + 5)), (std::vector<int>{3, 4, 2001, 12, 0}));
    EXPECT_EQ(scanInts(" -7: +30", "::", v), 2) << "blanks and signs before a number; the third is missing";
    EXPECT_EQ(v[0], -7);
    EXPECT_EQ(v[1], 30);
    EXPECT_EQ(scanInts("2001-04-03", "..", v), 1) << "a separator other than the given one ends the scan";
    EXPECT_EQ(scanInts("x", "..", v), 0);
}

TEST(TextHelpers, SplitBufferCountsFieldsAndReadsAcrossLines)
{
    // Comma, tab, blank and line end all part the tokens here, so reading runs on from one line
    // into the next.
    SplitBuffer data("1,2,3\n4,5\n6\t7 8\r\n", ',');
    EXPECT_EQ(data.lastLineFieldCount(), 2) << "the trailing line end is dropped: the last line closed by LF is 4,5";
    std::vector<double> values;
    while (data.hasToken())
        values.push_back(data.nextFloat());
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    SplitBuffer two("1,2,3\n4,5\nx", ',');
    EXPECT_EQ(two.lastLineFieldCount(), 2);
}

TEST(RecordClocks, HoursFromAnHourBeforeTheFirstDateAndYearsThatRollOver)
{
    RecordClock hourly;
    int year = 2011;
    EXPECT_EQ(hourly.hourlyTimeOf(31, 12, year, 23.0), 1.0);
    // The year goes in as 2011 and is raised by the call, which the next check reads back.
    EXPECT_EQ(hourly.hourlyTimeOf(1, 1, year, 0.0), 2.0) << "a date before the previous one is in the next year";
    EXPECT_EQ(year, 2012);
    EXPECT_EQ(hourly.hourlyTimeOf(40, 1, year, 0.0), 3.0) << "no valid date: an hour after the previous record";

    RecordClock stepped;
    EXPECT_EQ(stepped.timeOf(false, 0, 0.5), 1.0) << "the first record without a date";
    EXPECT_EQ(stepped.timeOf(false, 0, 0.5), 1.5);
    EXPECT_EQ(stepped.timeOf(true, 7200, 0.5), 1.0) << "the first dated record stands at 1 h";
    // 9000 - 7200 = 1800 s, half an hour after the first dated record at 1 h.
    EXPECT_EQ(stepped.timeOf(true, 9000, 0.5), 1.5);
}

TEST(PointCurves, InterpolationAndEnds)
{
    // The points are given in falling order. 5.0 lies halfway between -10 and 20, so the result is
    // (0.3 + 0.6) / 2 = 0.45; beyond the ends the end value holds.
    PointCurve curve({{20.0, 0.6}, {-10.0, 0.3}});
    EXPECT_DOUBLE_EQ(curve(5.0), 0.45);
    EXPECT_DOUBLE_EQ(curve(-30.0), 0.3);
    EXPECT_DOUBLE_EQ(curve(40.0), 0.6);
    std::vector<std::pair<double, double>> many;
    for (int i = 0; i < 20; ++i)
        many.emplace_back(i, i * i);
    PointCurve bisected(many);
    // Linear between the points (4, 16) and (5, 25): 20.5, not the square 20.25.
    EXPECT_DOUBLE_EQ(bisected(4.5), (16 + 25) / 2.0);
    EXPECT_EQ(PointCurve()(3.0), 0.0);
}

TEST(WeatherReader, DefaultLocationBeforeParameters)
{
    ZBPClimate climate("none.wet");
    EXPECT_EQ(climate.getHeight(), 680.0);
    EXPECT_EQ(climate.getLatitude(), 47.9);
    EXPECT_EQ(climate.getLongitude(), 11.7);
    EXPECT_EQ(climate.timeZone(), 1.0);
    EXPECT_NEAR(climate.pressure(), 93362.19, 0.01);
}
