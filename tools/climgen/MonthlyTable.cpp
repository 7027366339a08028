/*
 * Supplies the default monthly tables, checks typed tables and turns a valid one into chart
 * points. Texts become numbers through ConvertValue alone, so the check and the curve read a text
 * alike. StepCurve runs the check first and relies on it afterwards.
 */
#include "MonthlyTable.h"

#include "Tools.h"

namespace ravo::climgen {

namespace {

TMonthlyTable tableOf(const std::array<int, kMonths> &temperatures, const std::array<int, kMonths> &humidities)
{
    TMonthlyTable table;
    for (int m = 0; m < kMonths; ++m)
        table[m] = {QString::number(temperatures[m]), QString::number(humidities[m])};
    return table;
}

const QString &textOf(const TMonthlyValues &month, TMonthlyQuantity quantity)
{
    return quantity == TMonthlyQuantity::Temperature ? month.Temperature : month.Humidity;
}

bool inRange(const QString &text, double low, double high)
{
    double v = 0;
    // The conversion comes first, so v is compared only when the text gave a number. Both bounds
    // are inclusive.
    return ConvertValue(text, v) && v >= low && v <= high;
}

} // namespace

TMonthlyTable DefaultOutdoorTable()
{
    return tableOf({4, 3, 5, 8, 10, 12, 15, 16, 15, 12, 10, 8}, {40, 40, 40, 50, 50, 50, 60, 60, 60, 50, 50, 50});
}

TMonthlyTable DefaultIndoorTable()
{
    return tableOf({20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20},
                   {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50});
}

QString DefaultPressure()
{
    return QStringLiteral("933");
}

bool ConvertValue(const QString &text, double &value)
{
    return StrToFloatComma(text, value);
}

bool CheckMonthlyValues(const TMonthlyTable &table)
{
    for (const TMonthlyValues &month : table)
        if (!inRange(month.Temperature, kMinTemperature, kMaxTemperature) ||
            !inRange(month.Humidity, kMinHumidity, kMaxHumidity))
            return false;
    return true;
}

TStepCurve StepCurve(const TMonthlyTable &table, TMonthlyQuantity quantity)
{
    TStepCurve curve;
    // The whole table is checked, not just the wanted quantity: one bad humidity empties the
    // temperature curve too.
    if (!CheckMonthlyValues(table))
        return curve;
    std::array<double, kMonths> v{};
    // The results can be ignored, since the check above has converted these same texts.
    for (int m = 0; m < kMonths; ++m)
        ConvertValue(textOf(table[m], quantity), v[m]);
    // With January 4 and February 3, the line gets (0,4), (1,4), (1,3) and then (1,3), (2,3); the
    // points get (0.5,4) and (1.5,3).
    for (int m = 1; m <= kMonths; ++m) {
        const double value = v[m - 1];
        curve.Line << QPointF(m - 1, value) << QPointF(m, value);
        curve.Points << QPointF(m - 0.5, value);
        // The line steps at the month boundary to the next month's value.
        if (m < kMonths)
            curve.Line << QPointF(m, v[m]);
    }
    return curve;
}

} // namespace ravo::climgen
