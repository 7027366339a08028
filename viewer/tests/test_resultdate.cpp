// Start dates of results: the kernel's "d.m.yyyy_h.mm" text, its formatting,
// and the XML-Schema date-time of the HDF5 result file.
#include "DateTime.h"
#include "Exceptions.h"
#include "ResultDate.h"

#include <gtest/gtest.h>

using namespace ravo;
using namespace ravo::viewer;

namespace {

// The check is EXPECT_TRUE because gtest's fatal ASSERT macros work only in functions that return
// void; a failure is recorded and the caller carries on.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0)
{
    TDateTimeParts p;
    p.Year = y, p.Month = mo, p.Day = d, p.Hour = h, p.Minute = mi;
    TDateTime v = 0;
    EXPECT_TRUE(TryEncodeDateTime(p, v));
    return v;
}

} // namespace

// Expected values are day counts with the time as a fraction, so 14:30 adds 14.5/24. Each text
// goes through both entry points, which must agree.
TEST(ResultDate, ParsesTheKernelsForms)
{
    struct Case {
        const char *text;
        TDateTime want;
    } cases[] = {
        {"1.12.1991_0.00", At(1991, 12, 1)},
        {"5.3_14.30", At(1991, 3, 5, 14, 30)},   // no year: 1991
        {"1.1.95_0.00", At(1995, 1, 1)},          // two-digit year: 1900 added
        {"  8.10.2026_7.05   ", At(2026, 10, 8, 7, 5)},
        {"8.10.2026", At(2026, 10, 8)},           // no time part
        {"29.2.2024_23.59", At(2024, 2, 29, 23, 59)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TDateTime v = 0;
        ASSERT_TRUE(TryParseResultDate(c.text, v));
        EXPECT_DOUBLE_EQ(v, c.want);
        EXPECT_DOUBLE_EQ(ParseResultDate(c.text), c.want);
    }
    EXPECT_EQ(ParseResultDate(""), -1.0);
    // One fault per text: a letter for the day, 31 February, month 13, hour 25, no separators, a
    // letter for the hour. The Try form reports these by returning false, the other by throwing.
    for (const char *bad : {"x.1.2000_0.00", "31.2.2000_0.00", "1.13.2000", "1.1.2000_25.00", "garbage", "1.1.2000_a.00"}) {
        SCOPED_TRACE(bad);
        TDateTime v = 0;
        EXPECT_FALSE(TryParseResultDate(bad, v));
        EXPECT_THROW(ParseResultDate(bad), EConvertError);
    }
}

TEST(ResultDate, FormatsAndReadsBack)
{
    // Day, month and hour are written without padding, minutes with two digits.
    EXPECT_EQ(FormatResultDate(At(1991, 12, 1)), "1.12.1991_0.00");
    EXPECT_EQ(FormatResultDate(At(2026, 10, 8, 14, 5)), "8.10.2026_14.05");
    // Seconds round to the nearest minute.
    EXPECT_EQ(FormatResultDate(At(2026, 10, 8, 14, 5) + 40.0 / 86400), "8.10.2026_14.06");
    // Only whole minutes survive the round trip, since the text has no seconds.
    const TDateTime v = At(2003, 7, 31, 9, 59);
    EXPECT_DOUBLE_EQ(ParseResultDate(FormatResultDate(v)), v);
}

TEST(ResultDate, XmlSchemaDateTimes)
{
    TDateTime v = 0;
    ASSERT_TRUE(TryParseXmlDateTime("1991-12-01T00:00:00", v));
    EXPECT_EQ(FormatResultDate(v), "1.12.1991_0.00");
    // The half second is dropped, the Z causes no time shift and trailing blanks are ignored.
    ASSERT_TRUE(TryParseXmlDateTime("2026-10-08T07:30:00.5Z   ", v));
    EXPECT_DOUBLE_EQ(v, At(2026, 10, 8, 7, 30));
    // A date alone means midnight.
    ASSERT_TRUE(TryParseXmlDateTime("2026-10-08", v));
    EXPECT_DOUBLE_EQ(v, At(2026, 10, 8));
    for (const char *bad : {"", "2026-13-01T00:00:00", "08.10.2026", "2026-10-08 00:00:00"})
        EXPECT_FALSE(TryParseXmlDateTime(bad, v)) << bad;
}
