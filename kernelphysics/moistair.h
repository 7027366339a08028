// Properties of humid air and liquid water, shared by both kernels.
//
// Temperatures in °C, pressures in Pa, relative humidities as fractions
// (1 = saturation).  Every function is pure: no state, no allocation.  They
// are called per cell (node) and iteration, so they live here, inline.
#pragma once

#include <cmath>

namespace kernelphysics {

// Gas constant of water vapour [J/(kg K)].
inline constexpr double kRv = 462.0;
// Zero of the Celsius scale [K].
inline constexpr double kKelvin = 273.15;

// Saturation vapour pressure: the straight line above 100 °C, the floor far
// below the ice range, and the two Magnus branches over ice and over water.
inline constexpr double kPsatLineFrom = 100.0;          // [°C]
inline constexpr double kPsatLineSlope = 3627.843026;   // [Pa/K]
inline constexpr double kPsatLineOffset = 261493.0997;  // [Pa]
inline constexpr double kPsatFloorBelow = -123.5493487; // [°C]
inline constexpr double kPsatFloor = 5e-6;              // [Pa]
inline constexpr double kPsatIce0 = 610.71;             // [Pa]
inline constexpr double kPsatIceA = 22.44;
inline constexpr double kPsatIceB = 272.44;             // [°C]
inline constexpr double kPsatWater0 = 610.78;           // [Pa]
inline constexpr double kPsatWaterA = 17.08;
inline constexpr double kPsatWaterB = 234.18;           // [°C]

// Vapour permeability of still air [kg/(m s Pa)] at t [°C] and air pressure p [Pa].
inline double del(double t, double p)
{
    return 1.968e-7 * std::pow(kKelvin + t, 0.81) / p;
}

// Saturation vapour pressure [Pa] at t [°C].  Over ice below 0 °C, over water
// from 0 °C on; at 0 °C the two branches differ (610.71 and 610.78 Pa).
inline double calcpsat(double t)
{
    if (t >= kPsatLineFrom)
        return kPsatLineSlope * t - kPsatLineOffset;
    if (t <= kPsatFloorBelow)
        return kPsatFloor;
    if (t < 0.0)
        return kPsatIce0 * std::exp(kPsatIceA * t / (kPsatIceB + t));
    return kPsatWater0 * std::exp(kPsatWaterA * t / (kPsatWaterB + t));
}

// Saturation vapour density [kg/m³] at t [°C], with the correction of the
// ideal-gas law.
inline double xsat(double t)
{
    double c;
    if (t >= 0.0) {
        const double a = 0.1 * t + 1.0;
        c = 1.0 - (a * a + 4.0) * 1e-4;
    } else {
        const double a = 0.1 * (t + 60.0) - 1.0;
        c = 1.0 - a * a * 2e-5;
    }
    return calcpsat(t) / c / kRv / (kKelvin + t);
}

// Dew-point temperature [°C] of air at t [°C] and relative humidity fi [-].
// The humidity is limited to 1.5e-45..1 (not a number counts as 1.5e-45); a
// vapour pressure between the ice and the water value at 0 °C gives 0 °C.
inline double dewpoint(double t, double fi)
{
    constexpr double kFiFloor = 1.5e-45;
    const double f = fi >= kFiFloor ? (fi < 1.0 ? fi : 1.0) : kFiFloor;
    const double pv = f * calcpsat(t);
    if (pv <= kPsatIce0) {
        const double l = std::log(pv / kPsatIce0);
        return kPsatIceB * l / (kPsatIceA - l);
    }
    if (pv < kPsatWater0)
        return 0.0;
    const double l = std::log(pv / kPsatWater0);
    return kPsatWaterB * l / (kPsatWaterA - l);
}

// Viscosity factor of liquid water [-], 1 at 20 °C; 1e-9 below the
// temperature where the formula reaches that value.
inline double visfac(double t)
{
    if (t < -71.59961796)
        return 1e-9;
    return 1.002397093 / (0.153282 * std::exp(206.635 / (80.7423 + t)) - 0.189622);
}

// Floored linear reduction: max(0, p - q*r) when r > 0 (a difference that is
// not a number gives 0), otherwise p.  The latent heat of evaporation at r
// [°C] from its value p at 0 °C and its decrease q per K.
inline double calrvt(double p, double q, double r)
{
    if (r > 0.0) {
        const double v = p - q * r;
        return v > 0.0 ? v : 0.0;
    }
    return p;
}

} // namespace kernelphysics
