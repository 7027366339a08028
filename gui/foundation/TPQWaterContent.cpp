/*
 * Converts a water content between the volume form and mass percent on its way in and out. Value
 * is held in the form that WaterContentMode() names and in UnitSystem(); a call for that same mode
 * goes to TPQ, any other computes with Density. GetValueText builds on GetValueInMode, and
 * SetValueText on SetValue.
 */
#include "TPQWaterContent.h"

#include "NumberFormat.h"
#include "Quantities.h"

#include <limits>

namespace ravo {

namespace {

const QString &noDensity()
{
    static const QString text = QStringLiteral("no bulkdensity available");
    return text;
}

constexpr int kQuantityWaterContentVolume = 6;
constexpr int kQuantityWaterContentMass = 24;
constexpr int kModeDigits = 4;

} // namespace

TPQWaterContent::TPQWaterContent(const QString &caption, bool registerIt, TPQ *density)
    : TPQ(WaterContentMode() == 1 ? kQuantityWaterContentMass : kQuantityWaterContentVolume, caption, registerIt),
      Density(density)
{
}

bool TPQWaterContent::density(std::uint8_t system, double &value) const
{
    if (!Density)
        return false;
    QString range;
    // The range text decides, not GetValue's answer, so a density that is out of range or no
    // number counts as missing.
    Density->GetValue(system, value, &range);
    return range.isEmpty();
}

double TPQWaterContent::GetValueInMode(std::uint8_t system, int mode, QString *message) const
{
    QString msg;
    double result = std::numeric_limits<double>::quiet_NaN();
    if (mode == WaterContentMode()) {
        TPQ::GetValue(system, result, &msg);
    } else {
        double w = 0, rho = 0;
        TPQ::GetValue(UnitSystem(), w, &msg);
        if (msg.isEmpty()) {
            // A percentage has no unit system, so w and rho need only share the stored one; a
            // volume figure takes its system from the density. With 50 kg/m³ and a density of
            // 2000, 50 x 100 / 2000 = 2.5 M.-%, and back 2.5 / 100 x 2000 = 50.
            if (!density(mode == 1 ? UnitSystem() : system, rho))
                msg = noDensity();
            else
                result = mode == 1 ? w * 100.0 / rho : w / 100.0 * rho;
        }
    }
    if (message)
        *message = msg;
    return result;
}

QString TPQWaterContent::GetValueText(std::uint8_t system, int mode, QString *message) const
{
    if (mode == WaterContentMode())
        return TPQ::GetValueText(system, message);
    QString msg;
    double v = GetValueInMode(system, mode, &msg);
    if (message)
        *message = msg;
    return msg.isEmpty() ? FloatToStrF(v, TFloatFormat::ffGeneral, kModeDigits, 0) : QString();
}

QString TPQWaterContent::SetValueText(std::uint8_t system, int mode, const QString &text)
{
    if (mode == WaterContentMode())
        return TPQ::SetValueText(system, text);
    // "," is a decimal separator here as everywhere else.
    double v = 0;
    if (!TryStrToFloatDot(text, v))
        return GetRangeText();
    return SetValue(system, mode, v);
}

QString TPQWaterContent::SetValue(std::uint8_t system, int mode, double number)
{
    if (mode == WaterContentMode())
        return TPQ::SetValue(system, number);
    double rho = 0;
    // From a percentage, Value gets the density's system, hence UnitSystem(); a volume figure
    // needs the density in its own system to cancel.
    if (!density(mode == 1 ? UnitSystem() : system, rho))
        return noDensity();
    double w = mode == 1 ? number * rho / 100.0 : number * 100.0 / rho;
    Value = FloatToStrF(w, TFloatFormat::ffGeneral, kModeDigits, 0);
    return {};
}

} // namespace ravo
