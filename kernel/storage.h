// Moisture storage functions: water content w [kg/m³] of a material for a
// relative humidity phi [-] and, on request, dw/dphi [kg/m³].
//
// Every kind covers phi from 0 to 1.01; above 1 the curve runs on from the
// value at phi = 1 (the record's wf) to the maximum water content wmax, reached
// at 1.01, through the shared extension epolwm.  soriso picks the kind by the
// record's isor.  These functions run for every cell in every iteration: they
// are inline, allocate nothing and dispatch by a switch.
#pragma once

#include "properties.h"
#include "state.h"

#include <algorithm>
#include <cmath>

namespace v2d {

// Storage-function kinds (material2d::isor).
enum StorageKind : int {
    kSorGen = 1,    // rational form, parameters in sortab(1): x = b, y = a, dy = c
    kSorTab = 2,    // linear table with point slopes
    kSorGen1 = 3,   // fitted formula, parameter b in sortab(1).dy
    kSorGen2 = 4,   // fitted formula, parameters c, d in sortab(1).x, .y
    kSorIntRat = 5, // blended rational interpolation through the table
};
inline constexpr int kSorKinds = 5;

// Relative humidity at which the water content reaches wmax.
inline constexpr double kFiMax = 1.01;
// Below this humidity kind 4 is a straight line to the origin.
inline constexpr double kSorGen2Low = 1e-4;
// Kind 4 hands over to the extension above this humidity ...
inline constexpr double kSorGen2High = 0.99999;
// ... with the slope there; ln(0.99999):
inline constexpr double kLnSorGen2High = -1.0000050000287824e-05;
inline constexpr double kPiHalf = 1.5707963267948966;
inline constexpr double kPi = 3.141592653589793;

// phi limited to [lo, hi]; a phi that is not a number becomes lo.
inline double clampfi(double phi, double lo, double hi)
{
    const double p = phi > lo ? phi : lo;
    return p < hi ? p : hi;
}

// Extension between phi = 1 and 1.01: a curve through (1, w1) with slope s
// that reaches wm at 1.01.  Quadratic while s does not exceed the chord
// slope, otherwise a square-root curve.  dwdfi may be null.
inline void epolwm(double phi, double w1, double wm, double s, double &w, double *dwdfi)
{
    constexpr double k1 = 0.010000000000000009;   // 1.01 - 1 in double precision
    constexpr double k2 = 0.00010000000000021103;
    const double p = clampfi(phi, 1.0, kFiMax);
    if (wm == w1)
        wm = 1.001 * wm;
    if (s <= (wm - w1) / k1) {
        const double e = (wm - w1 - k1 * s) / k2;
        const double d = s - 2.0 * e;
        w = (w1 - e - d) + (e * p + d) * p;
        if (dwdfi)
            *dwdfi = 2.0 * e * p + d;
    } else {
        const double q = 1.0 / (s - w1 + wm - kFiMax * s);
        const double g = w1 * w1 + wm * wm - 2.0 * w1 * wm;
        const double a = 0.5 * q * (wm * wm - w1 * w1 - 2.0 * (kFiMax * s) * w1 + 2.0 * s * w1);
        const double qq = 0.25 * q * (4.0 * (wm * s - s * w1 + s * s - kFiMax * (s * s)) + g) / s;
        const double gg = s * std::sqrt(-g * q / s);
        const double r = std::sqrt(p - qq);
        w = a + gg * r;
        if (dwdfi)
            *dwdfi = 0.5 * gg / r;
    }
}

// Rational interpolant y1 + f*t/(b - t) through three points (x1 < x2 < x3),
// evaluated at x; dydx may be null.  Three points on a line give the line.
// A flat stretch (y3 = y1) is a line as well: the rational form would divide
// 0 by 0 there.  Where two neighbouring values are equal the rational form
// degenerates into a flat curve whose term is 0/0 at one of the nodes; there
// the curve keeps the value y1 with slope 0 instead of a value that is not a
// number.
inline void sorisoint1(double x1, double x2, double x3, double y1, double y2, double y3, double x,
                       double &y, double *dydx)
{
    const double h = 1.0 / (x3 - x1);
    const double dd = y3 - y1;
    const double a = (x2 - x1) * h;
    const double t = (x - x1) * h;
    if (dd == 0.0 || std::fabs(a - (y2 - y1) / dd) < 1e-30) {
        y = y1 + t * dd;
        if (dydx)
            *dydx = h * dd;
        return;
    }
    const double b = (y2 - y3) * a / ((y2 - y1) - a * dd);
    const double f = dd * (b - 1.0);
    const double q = b - t;
    if (q == 0.0 && f * t == 0.0) {
        y = y1;
        if (dydx)
            *dydx = 0.0;
        return;
    }
    y = y1 + f * t / q;
    if (dydx)
        *dydx = h * f / q + h * f * t / (q * q);
}

// Kind 1: w = c + b/(a - p) with p = phi limited to [0, 1.01].
inline void sorisogen(double phi, const material2d &m, double &w, double *dwdfi)
{
    const tabd &par = m.sortab(1); // x = b, y = a, dy = c
    const double p = clampfi(phi, 0.0, kFiMax);
    const double t = 1.0 / (par.y - p);
    w = par.dy + par.x * t;
    if (dwdfi)
        *dwdfi = par.x * (t * t);
}

// Kind 2: linear interpolation of the table (nsor points, the last at
// phi >= 1.01); the derivative interpolates the point slopes.
inline void sorisotab(double phi, const material2d &m, double &w, double *dwdfi)
{
    const Array1<tabd> &s = m.sortab;
    const int n = m.nsor;
    if (phi <= 0.0) {
        w = s(1).y;
        if (dwdfi)
            *dwdfi = s(1).dy;
        return;
    }
    if (!(phi >= kFiMax)) {
        const int i = bisecttab(phi, s, n);
        if (i < n) {
            const tabd &lo = s(i);
            const tabd &hi = s(i + 1);
            const double t = (phi - lo.x) / (hi.x - lo.x);
            w = lo.y + t * (hi.y - lo.y);
            if (dwdfi)
                *dwdfi = lo.dy + t * (hi.dy - lo.dy);
            return;
        }
    }
    w = s(n).y;
    if (dwdfi)
        *dwdfi = s(n).dy;
}

// Kind 3: w = p*wf*(b - 1)/(b - p) up to phi = 1, then the extension.
inline void sorisogen1(double phi, const material2d &m, double &w, double *dwdfi)
{
    const double b = m.sortab(1).dy;
    const double p = clampfi(phi, 0.0, kFiMax);
    if (p > 1.0) {
        const double s = m.wf + m.wf / (b - 1.0);
        epolwm(phi, m.wf, m.wmax, s, w, dwdfi);
        return;
    }
    const double d = kTiny + b - p;
    const double a = m.wf * (b - 1.0) / d;
    w = p * a;
    if (dwdfi)
        *dwdfi = w / d + a;
}

// Kind 4: w = wf/(1 + (ln p / c)^d) for p in [1e-4, 0.99999], the extension
// above, a straight line to the origin below 1e-4.  The power can underflow;
// it and the results are flushed so that they do not depend on whether
// denormals are kept.
inline void sorisogen2(double phi, const material2d &m, double &w, double *dwdfi)
{
    const double c = m.sortab(1).x;
    const double d = m.sortab(1).y;
    const double p = clampfi(phi, kSorGen2Low, kFiMax);
    if (p > kSorGen2High) {
        const double g = flushdenormal(std::pow(kLnSorGen2High / c, d));
        const double num = flushdenormal(d * m.wf * g);
        const double s = -num / ((1.0 + g) * (1.0 + g) * kSorGen2High * kLnSorGen2High + kTiny);
        epolwm(phi, m.wf, m.wmax, flushdenormal(s), w, dwdfi);
        return;
    }
    const double l = std::log(p);
    const double g = flushdenormal(std::pow(l / c, d));
    w = flushdenormal(m.wf / (1.0 + g));
    if (phi < kSorGen2Low) {
        if (dwdfi)
            *dwdfi = flushdenormal(w / kSorGen2Low);
        w = flushdenormal(flushdenormal(phi * w) / kSorGen2Low);
        return;
    }
    if (dwdfi) {
        const double num = flushdenormal(d * m.wf * g);
        *dwdfi = flushdenormal(-num / ((1.0 + g) * (1.0 + g) * p * l + kTiny));
    }
}

// Kind 5: blended rational interpolation through the table (nsor points),
// the extension above phi = 1 with the slope of the last interpolant at 1.
// A table of fewer than four points is interpolated linearly (kind 2).
inline void sorintrat(double phi, const material2d &m, double &w, double *dwdfi)
{
    const Array1<tabd> &s = m.sortab;
    const int n = m.nsor;
    if (n < 4) {
        sorisotab(phi, m, w, dwdfi);
        return;
    }
    if (phi > 1.0) {
        const tabd &p1 = s(n - 3);
        const tabd &p2 = s(n - 2);
        const tabd &p3 = s(n - 1);
        double y1 = 0.0;
        double slope = 0.0;
        sorisoint1(p1.x, p2.x, p3.x, p1.y, p2.y, p3.y, 1.0, y1, &slope);
        epolwm(phi, m.wf, m.wmax, slope, w, dwdfi);
        return;
    }
    const int i = bisecttab(phi, s, n);
    const int c1 = std::max(std::min(i, n - 2), 2);
    const int c2 = std::max(std::min(i + 1, n - 2), 2);
    double y1 = 0.0;
    double dy1 = 0.0;
    sorisoint1(s(c1 - 1).x, s(c1).x, s(c1 + 1).x, s(c1 - 1).y, s(c1).y, s(c1 + 1).y, phi, y1,
               dwdfi ? &dy1 : nullptr);
    if (c2 == c1) {
        w = y1;
        if (dwdfi)
            *dwdfi = dy1;
        return;
    }
    double y2 = 0.0;
    double dy2 = 0.0;
    sorisoint1(s(c2 - 1).x, s(c2).x, s(c2 + 1).x, s(c2 - 1).y, s(c2).y, s(c2 + 1).y, phi, y2,
               dwdfi ? &dy2 : nullptr);
    const double h = 1.0 / (s(i + 1).x - s(i).x);
    const double theta = kPiHalf * (phi - s(i).x) * h;
    const double sn = std::sin(theta);
    const double cs = std::cos(theta);
    w = y1 + sn * sn * (y2 - y1);
    if (dwdfi)
        *dwdfi = dy1 + kPi * sn * cs * h * (y2 - y1) + sn * sn * (dy2 - dy1);
}

// A material whose kind is not 1..5 (not set up): ends the run with a message.
[[noreturn]] void sorisokinderror(const material2d &m);

// The storage function of material m: w at phi and, when dwdfi is not null,
// dw/dphi.  The material must have been set up (setupmaterial).
inline void soriso(double phi, const material2d &m, double &w, double *dwdfi = nullptr)
{
    switch (m.isor) {
    case kSorGen:
        sorisogen(phi, m, w, dwdfi);
        return;
    case kSorTab:
        sorisotab(phi, m, w, dwdfi);
        return;
    case kSorGen1:
        sorisogen1(phi, m, w, dwdfi);
        return;
    case kSorGen2:
        sorisogen2(phi, m, w, dwdfi);
        return;
    case kSorIntRat:
        sorintrat(phi, m, w, dwdfi);
        return;
    default:
        sorisokinderror(m);
    }
}

// Relative humidity of water content w: 0 for w <= 0 (or a material without
// storage points), 1.01 from the water content at 1.01 on, otherwise found by
// bisection to 1e-12.
double sorinv(double w, const material2d &m);

} // namespace v2d
