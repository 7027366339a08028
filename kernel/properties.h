// Properties of humid air and liquid water, and the index search of sorted
// tables.
//
// Temperatures in °C, pressures in Pa, relative humidities as fractions
// (1 = saturation).  Every function is pure: no state, no allocation.  They
// are called per cell and iteration, so they live here, inline.
#pragma once

#include "array1.h"

#include <cfloat>
#include <cmath>

namespace v2d {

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
// ideal-gas law.  Not used by the time loop.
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
// Not used by the time loop.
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

// Floored linear reduction: max(0, p - q*r) when r > 0, otherwise p.
inline double calrvt(double p, double q, double r)
{
    if (r > 0.0) {
        const double v = p - q * r;
        return v > 0.0 ? v : 0.0;
    }
    return p;
}

// Index search in an ascending column of n entries whose entry l is key(l):
// the index l with key(l) <= x < key(l+1); 1 below key(1), n-1 from key(n)
// on.  n = 1 and n = 2 give 1 without reading the column; so does n < 1,
// which has no valid answer and must not loop.
template <class Key>
inline int bisectby(double x, int n, Key key)
{
    int lo = 1;
    int hi = n > 1 ? n : 1;
    for (;;) {
        const int mid = (lo + hi) / 2;
        if (mid == lo)
            return mid;
        if (key(mid) > x)
            hi = mid;
        else
            lo = mid;
    }
}

// The search in a table of n values.
inline int bisect(double x, const Array1<double> &table, int n)
{
    return bisectby(x, n, [&table](int l) { return table(l); });
}

// The same search on the x column of a table of points (tab, tabd): the
// largest i with x(i) <= x among points 1..n.
template <class Point>
inline int bisecttab(double x, const Array1<Point> &table, int n)
{
    return bisectby(x, n, [&table](int l) { return table(l).x; });
}

// Zero in place of a value below the smallest normal double.  The kernel runs
// with denormals flushed to zero; the few places where a denormal can arise
// pass through this, so results do not depend on that setting.
inline double flushdenormal(double v)
{
    return std::fabs(v) < DBL_MIN ? 0.0 : v;
}

void idproc();

} // namespace v2d
