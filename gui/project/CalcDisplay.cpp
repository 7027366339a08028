/*
 * Turns console lines and raw figures of a calculation into numbers and texts for display. A
 * progress line yields step and step count; a progress fraction then gives the gauge position and,
 * with the elapsed time, the time left. Times and sizes are first brought to a fitting unit and
 * then formatted. Nothing is kept between calls.
 */
#include "CalcDisplay.h"

#include "GlobalTexts.h"
#include "NumberFormat.h"

#include <cmath>

namespace ravo {

namespace {

constexpr int kNumberWidth = 7;
constexpr double kMBPerGB = 1024.0;
constexpr std::int64_t kShortestShown = 20;
constexpr double kLeastProgress = 1e-9;

QString sizeText(const QString &format, double megabytes, int decimalsInMB)
{
    const TSizeDisplay d = SizeDisplay(megabytes, decimalsInMB);
    return Format(format, {d.Decimals, d.Value, d.Unit});
}

} // namespace

bool ParseProgressLine(const QString &line, double &step, double &steps)
{
    const QString s = line.toLower();
    if (!s.contains(QLatin1String("time step")))
        return false;
    const qsizetype slash = s.indexOf(u'/');
    // The step count needs the blank and seven characters behind the "/".
    if (slash < 0 || slash + kNumberWidth + 2 > s.size() || slash < kNumberWidth + 1)
        return false;
    // With the "/" at index 20 the step is read from 12 to 18 and the count from 22 to 28,
    // skipping the blanks at 19 and 21.
    const QString a = s.mid(slash - kNumberWidth - 1, kNumberWidth).trimmed();
    const QString b = s.mid(slash + 2, kNumberWidth).trimmed();
    double first = 0, second = 0;
    if (!TryStrToFloat(a, first) || !TryStrToFloat(b, second))
        return false;
    // Assigned only after both numbers were read, so a rejected line leaves the caller's values
    // alone.
    step = first;
    steps = second;
    return true;
}

int GaugePosition(double progress)
{
    return static_cast<int>(std::nearbyint(100.0 * progress));
}

QString DurationText(std::int64_t milliseconds)
{
    const std::int64_t m = milliseconds / 60000;
    const std::int64_t s = (milliseconds / 1000) % 60;
    const std::int64_t ms = milliseconds % 1000;
    double value = 0;
    QString unit;
    if (m >= 1440) {
        // Integer division drops the odd minutes first: 2190 minutes are 36 whole hours, shown as
        // 1.5 days.
        value = static_cast<double>(m / 60) / 24.0;
        unit = GT().SDays;
    } else if (m >= 60) {
        value = static_cast<double>(m / 60) + static_cast<double>(m % 60) / 60.0;
        unit = GT().SHours;
    } else if (m > 0) {
        value = static_cast<double>(m) + static_cast<double>(s) / 60.0;
        unit = GT().SMinutes;
    } else {
        value = static_cast<double>(s) + static_cast<double>(ms) / 1000.0;
        unit = GT().SSeconds;
    }
    return Format(QStringLiteral("%2.1f "), {value}) + unit;
}

QString TimeText(std::int64_t elapsedMilliseconds, double progress, bool remaining)
{
    std::int64_t t = elapsedMilliseconds;
    if (remaining) {
        const double td = static_cast<double>(t);
        // Elapsed time over progress estimates the whole run: 30 s at 0.25 gives 120 s, so 90 s
        // remain. The lower limit avoids dividing by zero, and its 0 ends as an empty text below.
        t = progress >= kLeastProgress ? static_cast<std::int64_t>(std::nearbyint(td / progress - td)) : 0;
    }
    if (t < kShortestShown)
        return {};
    return (remaining ? GT().STimeLeftApprox : GT().SElapsedTime) + QStringLiteral(": ") + DurationText(t);
}

TSizeDisplay SizeDisplay(double megabytes, int decimalsInMB)
{
    // Exactly 1024 stays in MB; 2560 becomes 2.5 GB with one decimal.
    if (megabytes > kMBPerGB) {
        const double gb = megabytes / kMBPerGB;
        return {gb, gb <= 2.0 ? 2 : gb <= 10.0 ? 1 : 0, QStringLiteral("GB")};
    }
    return {megabytes, decimalsInMB, QStringLiteral("MB")};
}

QString EstimatedSizeText(double megabytes)
{
    return sizeText(GT().SEstimatedSizeResultFile, megabytes, 0);
}

QString ResultSizeText(double megabytes)
{
    return sizeText(GT().SSizeResultFile, megabytes, 2);
}

} // namespace ravo
