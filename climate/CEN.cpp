/*
 * Computes the indoor relative humidity from a balance of vapour contents in g/m³. The constructor
 * fills two curves over the outdoor temperature, one for the moisture excess and one for the
 * constant indoor temperature. getClimateData reads both, adds the excess to the outdoor content
 * and relates the sum to saturation at the indoor temperature.
 */
#include "CEN.h"

#include "ClimateException.h"
#include "codes.h"
#include "textutil.h"

#include <algorithm>
#include <cmath>

namespace ravoclimate {

namespace {

constexpr double kWaterVapourGasConstant = 461.51;   // [J/kgK]

// Correction factor of the saturation vapour content.
double correction(double t)
{
    if (t >= 0.0)
        return 1.0 - ((0.1 * t + 1.0) * (0.1 * t + 1.0) + 4.0) * 0.0001;
    const double a = 0.1 * (t + 60.0) - 1.0;
    return 1.0 - a * a * 0.00002;
}

// Saturation vapour content [g/m³] of air at t [°C].
double saturationContent(double t)
{
    // Ideal gas law, with the factor 1000 turning kg into g: 2340 Pa at 20 °C gives about 17.3
    // g/m³.
    return saturationPressure(t) / correction(t) / kWaterVapourGasConstant / (t + kKelvin) * 1000.0;
}

} // namespace

CEN::CEN(Outer *parent, int humidityClass, double indoorTemperature)
    : TC89(parent, Unchecked{})
{
    static const double kExcessAtZero[4] = {2.0, 4.0, 6.0, 8.0};   // [g/m³]
    // Checked before the table is read, which has entries for classes 0 to 3 only.
    if (humidityClass < 0 || humidityClass > kUserClass)
        throw ClimateException{kInvalidHumidityClass};
    const double e0 = kExcessAtZero[humidityClass == kUserClass ? 0 : humidityClass];
    humidityCurve_.setPoints({{0.0, e0}, {20.0, 1.0}});
    temperatureCurve_.setPoints({{0.0, indoorTemperature}});
}

void CEN::setExcessCurve(std::vector<std::pair<double, double>> points)
{
    humidityCurve_.setPoints(std::move(points));
}

void CEN::getClimateData(double &pressure, double &temperature, double &relHumidity)
{
    const double to = outdoorTemperature();
    const double rho = outdoorHumidity();
    const double excess = humidityCurve_(to);   // [g/m³]
    const double ti = temperatureCurve_(to);
    const double outdoorContent = rho * saturationContent(to);   // [g/m³]
    pressure = kIndoorPressure;
    // For class 1 at 0 °C and 80 % outdoors: 4 + 0.8 * 4.85 = 7.9 g/m³, against 17.3 at 20 °C
    // indoors, gives about 0.46.
    relHumidity = std::clamp((excess + outdoorContent) / saturationContent(ti), kMinHumidity, kMaxHumidity);
    temperature = ti;
}

} // namespace ravoclimate
