// Index search in sorted tables and the table lookups of the material
// properties, shared by both kernels.
//
// A table is a 1-based array of points with the members x and y (two-column
// tables) or x, y and dy (tables with slopes); its x values rise strictly.
// The lookups run for every cell face (node face) in every iteration: they
// are inline and allocate nothing.
#pragma once

#include "kernelphysics/array1.h"

#include <cfloat>
#include <cmath>

namespace kernelphysics {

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
        // lo and hi are positive: the unsigned halving is the same midpoint
        // without the sign correction of a signed division.
        const int mid = static_cast<int>((static_cast<unsigned>(lo) + static_cast<unsigned>(hi)) / 2u);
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

// The same search on the x column of a table of points: the largest i with
// x(i) <= x among points 1..n.
template <class Point>
inline int bisecttab(double x, const Array1<Point> &table, int n)
{
#ifdef RAVO_BOUNDS_CHECK
    return bisectby(x, n, [&table](int l) { return table(l).x; });
#else
    // The points through one pointer, read once, instead of through the
    // array's owner at every step.
    const Point *p = table.data();
    return bisectby(x, n, [p](int l) { return p[l - 1].x; });
#endif
}

// The same search started from a guess, the index an earlier search gave:
// the guess itself when x lies in its interval, otherwise the bisection.  For
// a table whose x values never fall the interval that holds x is unique, so
// the answer is that of bisecttab; tablerises tells whether it is.
template <class Point>
inline int bisecttabfrom(double x, const Array1<Point> &table, int n, int guess)
{
    if (guess >= 1 && guess < n) {
        const Point *p = table.data();
        if (p[guess - 1].x <= x && x < p[guess].x)
            return guess;
    }
    return bisecttab(x, table, n);
}

// Whether the x values of a table (its first n points; n < 0: all) never
// fall from one point to the next.
template <class Point>
inline bool tablerises(const Array1<Point> &table, int n = -1)
{
    const int count = n < 0 || n > table.size() ? table.size() : n;
    for (int i = 1; i < count; ++i)
        if (!(table(i).x <= table(i + 1).x))
            return false;
    return true;
}

// Zero in place of a value below the smallest normal double.  The 2D kernel
// runs with denormals flushed to zero; the few places where a denormal can
// arise pass through this, so results do not depend on that setting.
inline double flushdenormal(double v)
{
    return std::fabs(v) < DBL_MIN ? 0.0 : v;
}

// Interpolation in a two-column table, clamped to the end values; 0 from a
// table without points.  Inside the table, between(lo, hi, s) gives the value
// between the points lo and hi that bracket x, s = (x - lo.x)/(hi.x - lo.x).
// With at, the search starts from *at (a table that rises, see
// bisecttabfrom), and *at keeps the interval found.
template <class Point, class Between>
inline double intertab(double x, const Array1<Point> &t, Between between, int *at = nullptr)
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
    const int i = at ? (*at = bisecttabfrom(x, t, n, *at)) : bisecttab(x, t, n);
    const Point &lo = t(i);
    const Point &hi = t(i + 1);
    const double s = (x - lo.x) / (hi.x - lo.x);
    return between(lo, hi, s);
}

// Exponential interpolation in a table of positive values, clamped to the end
// values; 0 from a table without points.
// at: see intertab.
template <class Point>
inline double intexp(double x, const Array1<Point> &t, int *at = nullptr)
{
    return intertab(
        x, t, [](const Point &lo, const Point &hi, double s) { return lo.y * std::pow(hi.y / lo.y, s); }, at);
}

// Liquid transport coefficient at water content x: the exponential interpolation.
template <class Point>
inline double kapi(double x, const Array1<Point> &t, int *at = nullptr)
{
    return intexp(x, t, at);
}

// The same interpolation for the vapour diffusion resistance factor.
template <class Point>
inline void calmy(double x, const Array1<Point> &t, double &result, int *at = nullptr)
{
    result = intexp(x, t, at);
}

// Linear interpolation, clamped to the end values; 0 from a table without points.
template <class Point>
inline double intlin(double x, const Array1<Point> &t)
{
    return intertab(x, t, [](const Point &lo, const Point &hi, double s) { return lo.y + s * (hi.y - lo.y); });
}

// Thermal conductivity [W/(m K)] at water content w and temperature te: the
// temperature table gives the conductivity, the water-content table its
// increase over its first point.  A water-content table without points adds
// nothing.
template <class Point>
inline double callam(double w, double te, const Array1<Point> &wtab, const Array1<Point> &ttab)
{
    const double first = wtab.size() > 0 ? wtab(1).y : 0.0;
    return intlin(w, wtab) - first + intlin(te, ttab);
}

// Specific enthalpy [J/kg] at te [°C]: piecewise linear with the interval
// slopes, extended beyond both ends with the end slopes; 0 from a table
// without points.
template <class Point>
inline double calent(double te, const Array1<Point> &t)
{
    const int n = t.size();
    if (n < 1)
        return 0.0;
    if (n == 1)
        return t(1).y - (t(1).x - te) * t(1).dy;
    if (te >= t(n).x)
        return t(n).y + (te - t(n).x) * t(n).dy;
    const Point &p = t(bisecttab(te, t, n));
    return p.y + (te - p.x) * p.dy;
}

// dh/dT [J/(kg K)] at te [°C]: the slope of the interval that holds te.
template <class Point>
inline double calent2(double te, const Array1<Point> &t)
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

// Interval slopes of the first n points of an enthalpy table; the last point
// takes the slope of the last interval, a single point slope 0.
template <class Point>
void initenthalpy(Array1<Point> &t, int n)
{
    if (n < 1)
        return;
    if (n == 1) {
        t(1).dy = 0.0;
        return;
    }
    for (int i = 1; i <= n - 1; ++i)
        t(i).dy = (t(i + 1).y - t(i).y) / (t(i + 1).x - t(i).x);
    t(n).dy = t(n - 1).dy;
}

} // namespace kernelphysics
