/*
 * Converts between day-count date values, calendar parts and text. Parts gathered from Qt
 * controls, the system clock or typed text all pass through TryEncodeDateTime, which holds the
 * range checks; DecodeDateTime is the way back and feeds DateTimeToText. Failure is reported by a
 * false result with the output value left as it was, which is why callers here start from 0.
 */
#include "DateTime.h"

#include <algorithm>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace ravo {

namespace {

using namespace std::chrono;

constexpr double kMSecsPerDay = 86400000.0;

sys_days epoch() { return sys_days{year{1899} / December / 30}; }

} // namespace

bool TryEncodeDateTime(const TDateTimeParts &p, TDateTime &value)
{
    // The calendar check of ok() refuses days such as 30 February.
    year_month_day ymd{year{p.Year}, month{static_cast<unsigned>(p.Month)}, day{static_cast<unsigned>(p.Day)}};
    if (p.Year < 1 || p.Year > 9999 || !ymd.ok())
        return false;
    if (p.Hour < 0 || p.Hour > 23 || p.Minute < 0 || p.Minute > 59 || p.Second < 0 || p.Second > 59 ||
        p.MSec < 0 || p.MSec > 999)
        return false;
    double days = static_cast<double>((sys_days{ymd} - epoch()).count());
    double t = (((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) * 1000.0 + p.MSec) / kMSecsPerDay;
    // Before the start day the fraction is subtracted: 29 December 1899, 6:00 has days = -1 and t
    // = 0.25, giving -1.25.
    value = days >= 0 ? days + t : days - t;
    return true;
}

TDateTime DateTimeOfQt(const QDate &date, const QTime &time)
{
    TDateTimeParts parts;
    parts.Year = date.year();
    parts.Month = date.month();
    parts.Day = date.day();
    parts.Hour = time.hour();
    parts.Minute = time.minute();
    parts.Second = time.second();
    TDateTime value = 0;
    TryEncodeDateTime(parts, value);
    return value;
}

TDateTimeParts DecodeDateTime(TDateTime value)
{
    TDateTimeParts p;
    // Infinity and NaN have no integer form; they yield the default parts, 30 December 1899 at
    // midnight.
    if (!std::isfinite(value))
        return p;
    double whole = std::trunc(value);
    // Rounding to whole milliseconds absorbs the error of the binary fraction; truncating could
    // show 11:59:59 for noon.
    long long ms = std::llround(std::fabs(value - whole) * kMSecsPerDay);
    long long d = static_cast<long long>(whole);
    // Rounding can reach a full day: 1.9999999999 gives 86400000 ms, which would decode as hour
    // 24, so it becomes day 2 at midnight.
    if (ms >= static_cast<long long>(kMSecsPerDay)) {
        ms = 0;
        d += value >= 0 ? 1 : -1;
    }
    year_month_day ymd{epoch() + days{d}};
    p.Year = static_cast<int>(ymd.year());
    p.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    p.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    p.MSec = static_cast<int>(ms % 1000);
    long long s = ms / 1000;
    p.Second = static_cast<int>(s % 60);
    p.Minute = static_cast<int>((s / 60) % 60);
    p.Hour = static_cast<int>(s / 3600);
    return p;
}

TDateTime Now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    // tm counts years from 1900 and months from 0. A leap second (60) is held at 59, because the
    // encoder would refuse it.
    TDateTimeParts p{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                     std::min(tm.tm_sec, 59), static_cast<int>(ts.tv_nsec / 1000000)};
    TDateTime v = 0;
    TryEncodeDateTime(p, v);
    return v;
}

QString DateTimeToText(TDateTime value)
{
    TDateTimeParts p = DecodeDateTime(value);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(p.Year, 4, 10, QLatin1Char('0'))
        .arg(p.Month, 2, 10, QLatin1Char('0'))
        .arg(p.Day, 2, 10, QLatin1Char('0'))
        .arg(p.Hour, 2, 10, QLatin1Char('0'))
        .arg(p.Minute, 2, 10, QLatin1Char('0'))
        .arg(p.Second, 2, 10, QLatin1Char('0'));
}

namespace {

// Splits at sep into at most max non-negative numbers. An empty part fails, so "1//2" is refused;
// the callers check the lower count.
bool numbers(const QString &text, QChar sep, int max, std::vector<int> &out)
{
    out.clear();
    const QStringList parts = text.split(sep);
    if (parts.size() > max)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        int v = part.trimmed().toInt(&ok);
        if (!ok || v < 0)
            return false;
        out.push_back(v);
    }
    return true;
}

} // namespace

bool TryTextToDateTime(const QString &text, TDateTime &value)
{
    QString t = text.trimmed();
    qsizetype blank = t.indexOf(u' ');
    QString datePart = blank < 0 ? t : t.left(blank);
    QString timePart = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    TDateTimeParts p;
    std::vector<int> d;
    if (datePart.contains(u'-')) {
        if (!numbers(datePart, u'-', 3, d) || d.size() != 3)
            return false;
        p.Year = d[0];
        p.Month = d[1];
        p.Day = d[2];
    } else {
        if (!numbers(datePart, u'/', 3, d) || d.size() != 3)
            return false;
        p.Month = d[0];
        p.Day = d[1];
        p.Year = d[2];
        if (p.Year <= 99) {
            int current = static_cast<int>(year_month_day{floor<days>(system_clock::now())}.year());
            // The window starts fifty years back. With 2024 as the current year base is 1974: 80
            // becomes 1980, while 24 first becomes 1924, lies below base and moves to 2024.
            int base = current - 50;
            p.Year += base / 100 * 100;
            if (p.Year < base)
                p.Year += 100;
        }
    }
    if (!timePart.isEmpty()) {
        std::vector<int> h;
        // An hour alone is refused; missing seconds count as 0.
        if (!numbers(timePart, u':', 3, h) || h.size() < 2)
            return false;
        p.Hour = h[0];
        p.Minute = h[1];
        p.Second = h.size() > 2 ? h[2] : 0;
    }
    return TryEncodeDateTime(p, value);
}

} // namespace ravo
