// Material records: set-up of the storage function and the table slopes, and
// the table lookups of the transport and heat coefficients.
//
// A lookup takes the points of its table as the table holds them: the
// parameter-file reader allocates every two-column table and the enthalpy
// table with exactly its point count.  The storage table is allocated with
// one point of room for the closing point; the storage functions read its
// first nsor points.  The lookups run for every cell face in every
// iteration: they are inline and allocate nothing.
#pragma once

#include "properties.h"
#include "state.h"
#include "storage.h"

#include <cmath>

namespace v2d {

// Water content of pores full of water per unit porosity [kg/m³].
inline constexpr double kWaterDensity = 1000.0;

// Prepares a material record once after it was read: maximum water content,
// storage function and its kind, the initial humidity of a record given as a
// water content, free water saturation, maximum rain uptake and the slopes of
// the enthalpy table.  ratc2 chooses the rational interpolation of storage
// tables (kind 5) over the linear one (kind 2).
void setupmaterial(material2d &m, bool ratc2);

// Closes the storage table at phi = 1.01 with wmax when it ends below, sets
// its point slopes and kind 2.
void initsortab(material2d &m);

// Refines the storage table for the rational interpolation: inserts points
// into intervals whose slope drops sharply against their neighbours.
void inspts(material2d &m);

// Two tables with the same points bit for bit, for which every lookup gives
// the same value.
bool sametable(const Array1<tab> &a, const Array1<tab> &b);

// Releases every material record.
void freematerials(KernelState &s);

// Interpolation in a two-column table, clamped to the end values; 0 from a
// table without points.  Inside the table, between(lo, hi, s) gives the value
// between the points lo and hi that bracket x, s = (x - lo.x)/(hi.x - lo.x).
template <class Between>
inline double intertab(double x, const Array1<tab> &t, Between between)
{
    const int n = t.size();
    if (n < 1)
        return 0.0;
    // A table of one point is that point's value everywhere, also for an x
    // that is not a number, for which both end tests below fail.
    if (n == 1 || x <= t(1).x)
        return t(1).y;
    if (x >= t(n).x)
        return t(n).y;
    const int i = bisecttab(x, t, n);
    const tab &lo = t(i);
    const tab &hi = t(i + 1);
    const double s = (x - lo.x) / (hi.x - lo.x);
    return between(lo, hi, s);
}

// Exponential interpolation in a table of positive values, clamped to the end
// values; 0 from a table without points.  Liquid transport coefficients.
inline double kapi(double x, const Array1<tab> &t)
{
    return intertab(x, t, [](const tab &lo, const tab &hi, double s) { return lo.y * std::pow(hi.y / lo.y, s); });
}

// The same interpolation for the vapour diffusion resistance factor.
inline void calmy(double x, const Array1<tab> &t, double &result)
{
    result = kapi(x, t);
}

// Linear interpolation, clamped to the end values; 0 from a table without points.
inline double intlin(double x, const Array1<tab> &t)
{
    return intertab(x, t, [](const tab &lo, const tab &hi, double s) { return lo.y + s * (hi.y - lo.y); });
}

// Thermal conductivity [W/(m K)] at water content w and temperature te: the
// temperature table gives the conductivity, the water-content table its
// increase over its first point.  A water-content table without points adds
// nothing.
inline double callam(double w, double te, const Array1<tab> &wtab, const Array1<tab> &ttab)
{
    const double first = wtab.size() > 0 ? wtab(1).y : 0.0;
    return intlin(w, wtab) - first + intlin(te, ttab);
}

// Specific enthalpy [J/kg] at te [°C]: piecewise linear with the interval
// slopes, extended beyond both ends with the end slopes; 0 from a table
// without points.
inline double calent(double te, const Array1<tabd> &t)
{
    const int n = t.size();
    if (n < 1)
        return 0.0;
    if (n == 1)
        return t(1).y - (t(1).x - te) * t(1).dy;
    if (te >= t(n).x)
        return t(n).y + (te - t(n).x) * t(n).dy;
    const tabd &p = t(bisecttab(te, t, n));
    return p.y + (te - p.x) * p.dy;
}

// dh/dT [J/(kg K)] at te [°C]: the slope of the interval that holds te.
inline double calent2(double te, const Array1<tabd> &t)
{
    const int n = t.size();
    if (n < 1)
        return 0.0;
    if (n == 1)
        return t(1).dy;
    if (te >= t(n).x)
        return t(n).dy;
    return t(bisecttab(te, t, n)).dy;
}

} // namespace v2d
