#include "KliWriter.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "NumberFormat.h"

#include <QFile>

#include <cmath>
#include <exception>
#include <string_view>

namespace ravo::climgen {

namespace {

constexpr std::string_view kLine1 = "$RAVO$  1.1.00_0.00 - 1.1.01_0.00";

// Line 2 by 1-based column: 1-25 the orientation, 70-83 the writer's file
// name in a field of 14, from 150 on the location and station fields that the
// reader takes (latitude, longitude, height) and a fixed tail.  Readers skip
// the first 149 columns, so the name stays "climgen.exe" and nothing moves.
constexpr std::string_view kOrientation = "Azimut : --, Neigung : --";
constexpr std::string_view kWriterName = "climgen.exe   ";
constexpr std::string_view kLocation = "00.0   00.0     0.0   0      0     0      0      00     0      0.00   0.00   0 "
                                       "     ---------       ---------       0  0  0  0  ";
constexpr int kWriterColumn = 70;
constexpr int kLocationColumn = 150;
static_assert(kOrientation.size() == 25);
static_assert(kWriterName.size() == 14);
static_assert(kLocation.size() == 128);
static_assert(kLocationColumn - 1 + kLocation.size() == kKliLine2Length);

constexpr double kPaPerHPa = 100.0;
constexpr double kPercent = 100.0;

QString latin1(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The climate columns of a monthly line: each number right-aligned in 9
// characters, of which the first must stay blank; the reader splits the line
// at blanks, so a wider number would run into the one before it.
constexpr const char *kFieldFormat = "%9.2f";
constexpr int kFieldWidth = 9;

// The value of a monthly text divided by scale, as it goes into the file.
double monthlyValue(const QString &text, double scale = 1.0)
{
    double v = 0;
    if (!ConvertValue(text, v))
        throw EConvertError(QStringLiteral("Invalid Value: ") + text);
    const double field = v / scale;
    const QString written = Format(QString::fromLatin1(kFieldFormat), {field});
    if (written.size() != kFieldWidth || written[0] != u' ')
        throw EConvertError(QStringLiteral("Value out of range: %1 (a field of the file holds -9999.99 to 99999.99)")
                                .arg(text));
    return field;
}

QString pressureLine(const QString &pressure)
{
    double hPa = 0;
    // A pressure so large that it has no finite value in Pa is no number
    // for the reader either.
    if (!ConvertValue(pressure, hPa) || !std::isfinite(hPa * kPaPerHPa))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(pressure));
    return FloatToStr(hPa * kPaPerHPa);
}

QString monthLine(int hour, double outdoorT, double outdoorRH, double indoorT, double indoorRH)
{
    return Format(QStringLiteral("%7.2f%9.2f%9.2f%9.2f%9.2f%9.2f%9.2f"),
                  {double(hour), 0.0, 0.0, outdoorT, outdoorRH, indoorT, indoorRH})
        .replace(u',', u'.');
}

} // namespace

QString KliLine1()
{
    return latin1(kLine1);
}

QString KliLine2()
{
    QString line = latin1(kOrientation);
    line = line.leftJustified(kWriterColumn - 1, u' ') + latin1(kWriterName);
    return line.leftJustified(kLocationColumn - 1, u' ') + latin1(kLocation);
}

QStringList BuildKliLines(const QString &pressure, const TMonthlyTable &outdoor, const TMonthlyTable &indoor)
{
    QStringList lines{KliLine1(), KliLine2(), pressureLine(pressure)};
    for (int m = 0; m < kMonths; ++m) {
        const double outdoorT = monthlyValue(outdoor[m].Temperature);
        const double outdoorRH = monthlyValue(outdoor[m].Humidity, kPercent);
        const double indoorT = monthlyValue(indoor[m].Temperature);
        const double indoorRH = monthlyValue(indoor[m].Humidity, kPercent);
        const int firstHour = m == 0 ? 1 : kMonthEndHours[m - 1] + 1;
        lines << monthLine(firstHour, outdoorT, outdoorRH, indoorT, indoorRH)
              << monthLine(kMonthEndHours[m], outdoorT, outdoorRH, indoorT, indoorRH);
    }
    return lines;
}

QByteArray KliBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

void ExportKliFile(const QString &fileName, const QString &pressure, const TMonthlyTable &outdoor,
                   const TMonthlyTable &indoor)
{
    const QByteArray bytes = KliBytes(BuildKliLines(pressure, outdoor, indoor));
    try {
        platform::AtomicFile::writeFile(QFile::encodeName(fileName).toStdString(), bytes.toStdString());
    } catch (const std::exception &e) {
        throw EFileError(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace ravo::climgen
