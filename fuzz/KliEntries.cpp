// The monthly climate file round trip: climgen writes a .kli file from the
// texts of its dialog, and the climate library reads it back through its C
// interface as the main program does.  The input is the dialog's texts, one
// a line: the air pressure [hPa], then for each month the outdoor
// temperature and humidity and the indoor temperature and humidity; missing
// lines keep the dialog's defaults.  A file that climgen writes must be read,
// and must give every month the values climgen was given (to the two
// decimals it writes).
#include "Entries.h"
#include "FuzzSupport.h"

#include "Exceptions.h"
#include "KliWriter.h"
#include "MonthlyTable.h"
#include "ravoclimate.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

namespace ravofuzz {

namespace {

using namespace ravo;
using namespace ravo::climgen;

constexpr int kSideParameter = 33; // 0 outdoor, else indoor
constexpr int kParameterSlots = 36;

double converted(const QString &text)
{
    double v = 0;
    if (!ConvertValue(text, v))
        fault("climgen wrote a text it cannot convert: " + text.toStdString());
    return v;
}

// True when the library's value stands for the one climgen was given.
bool same(double read, double given)
{
    // Two decimals in the file, a 4-byte float in the library.
    return std::fabs(read - given) <= 0.0051 + 1e-7 * std::fabs(given);
}

void readback(const std::string &path, int side, double pressure, const TMonthlyTable &table)
{
    int count = 0, numbers[kParameterSlots] = {};
    getParamInfo(path.c_str(), &count, numbers);
    std::vector<double> params(static_cast<std::size_t>(count > 0 ? count : 0), 0.0);
    for (int k = 0; k < count && k < kParameterSlots; ++k)
        if (numbers[k] == kSideParameter)
            params[static_cast<std::size_t>(k)] = side;
    int id = -1;
    const int status = setClimateFile(&id, path.c_str(), count, params.data());
    if (status != 0)
        fault("the climate library refuses the file climgen wrote: " + std::to_string(status));
    for (int m = 0; m < kMonths; ++m) {
        // The middle of the month.
        if (const int start = startCalcS(id, 2001, m + 1, 14, 12.0); start != 0)
            fault("the file climgen wrote does not start in month " + std::to_string(m + 1) + ": " +
                  std::to_string(start));
        double p = 0, t = 0, rh = 0;
        getClimateData(id, &p, &t, &rh);
        const double temperature = converted(table[static_cast<std::size_t>(m)].Temperature);
        const double humidity = converted(table[static_cast<std::size_t>(m)].Humidity) / 100.0;
        if (!(std::fabs(p - pressure) <= 1e-12 * std::fabs(pressure)) || !same(t, temperature) ||
            !same(rh, humidity))
            fault("month " + std::to_string(m + 1) + " of side " + std::to_string(side) + " reads back as " +
                  std::to_string(p) + " Pa, " + std::to_string(t) + " °C, " + std::to_string(rh) +
                  " for " + std::to_string(pressure) + " Pa, " + std::to_string(temperature) + " °C, " +
                  std::to_string(humidity));
    }
    finalizeClimateS(id);
}

int kli(const std::uint8_t *data, std::size_t size)
{
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)).split(u'\n');
    QString pressure = QStringLiteral("933");
    TMonthlyTable outdoor = DefaultOutdoorTable(), indoor = DefaultIndoorTable();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &text = lines[i];
        if (i == 0) {
            pressure = text;
            continue;
        }
        const qsizetype k = i - 1, month = k / 4;
        if (month >= kMonths)
            break;
        TMonthlyValues &values = (k % 4 < 2 ? outdoor : indoor)[static_cast<std::size_t>(month)];
        (k % 2 == 0 ? values.Temperature : values.Humidity) = text;
    }

    const std::string path = scratch("kli") + "/monthly.kli";
    try {
        ExportKliFile(QString::fromStdString(path), pressure, outdoor, indoor);
    } catch (const EConvertError &) {
        return kRefused;
    }
    const double pa = converted(pressure) * 100.0;
    readback(path, 0, pa, outdoor);
    readback(path, 1, pa, indoor);
    return kAccepted;
}

} // namespace

void addklientries(std::vector<Entry> &e)
{
    e.push_back({"kli_roundtrip", kli, {kAccepted, kRefused}});
}

} // namespace ravofuzz
