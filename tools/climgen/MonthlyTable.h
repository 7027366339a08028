// The twelve monthly means of one side of the climate (outdoor or indoor):
// temperature in °C and relative humidity in %, held as the texts the user
// typed.  Numbers are made from them only where they are used, by one checked
// conversion, so a text that is no number stays in the table until the user
// mends it.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <array>

namespace ravo::climgen {

constexpr int kMonths = 12;

// The last hour of every month in a year of 8760 hours.
constexpr std::array<int, kMonths> kMonthEndHours = {744,  1416, 2160, 2880, 3624, 4344,
                                                      5088, 5832, 6552, 7296, 8016, 8760};

// The bounds of a table the chart shows (the bounds themselves are valid).
constexpr double kMinTemperature = -40.0;
constexpr double kMaxTemperature = 50.0;
constexpr double kMinHumidity = 0.0;
constexpr double kMaxHumidity = 100.0;

struct TMonthlyValues {
    QString Temperature;  // °C
    QString Humidity;     // %
};

using TMonthlyTable = std::array<TMonthlyValues, kMonths>;

TMonthlyTable DefaultOutdoorTable();
TMonthlyTable DefaultIndoorTable();
// The air pressure in hPa at start.
QString DefaultPressure();

// The checked conversion: every "," read as ".", and the whole text must be
// a decimal number (sign, digits with an optional fraction, exponent).  The
// empty text and any other text give false.
bool ConvertValue(const QString &text, double &value);

// False when any month's temperature does not convert or lies outside
// -40..50 °C, or its humidity does not convert or lies outside 0..100 %.
bool CheckMonthlyValues(const TMonthlyTable &table);

// One quantity of a table drawn as a step curve over the months 0..12.
struct TStepCurve {
    QList<QPointF> Line;    // (m-1, v), (m, v) per month, (m, next v) between
    QList<QPointF> Points;  // (m-0.5, v) per month
};

enum class TMonthlyQuantity { Temperature, Humidity };

// The curve of a valid table; both lists empty when CheckMonthlyValues
// refuses the table.
TStepCurve StepCurve(const TMonthlyTable &table, TMonthlyQuantity quantity);

} // namespace ravo::climgen
