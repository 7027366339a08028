// Moisture storage functions, shared by both kernels: water content w
// [kg/m³] of a material for a relative humidity phi [-] and, on request,
// dw/dphi [kg/m³]; their inverse; and the preparation of a storage table.
//
// Every kind covers phi from 0 to 1.01; above 1 the curve runs on from the
// value at phi = 1 (the record's wf) to the maximum water content wmax, reached
// at 1.01, through the shared extension epolwm.  soriso picks the kind by the
// record's isor.  These functions run for every cell in every iteration: they
// are inline, allocate nothing and dispatch by a switch.
//
// A kernel's material record M has the members isor (kind), nsor (points of
// sortab in use), sortab (a 1-based table of points x, y, dy), wf and wmax,
// and declares beside it (found by argument-dependent lookup):
//   double sorguard(const M &)  the guard added to the denominators of the
//                               fitted kinds 3 and 4, where the kernels differ
//   void sorisokinderror(const M &, double &w, double *dwdfi)
//                               what soriso does for a kind outside 1..5
#pragma once

#include "kernelphysics/array1.h"
#include "kernelphysics/tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace kernelphysics {

// Storage-function kinds (the record's isor).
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
template <class M>
inline void sorisogen(double phi, const M &m, double &w, double *dwdfi)
{
    const auto &par = m.sortab(1); // x = b, y = a, dy = c
    const double p = clampfi(phi, 0.0, kFiMax);
    const double t = 1.0 / (par.y - p);
    w = par.dy + par.x * t;
    if (dwdfi)
        *dwdfi = par.x * (t * t);
}

// Kind 2: linear interpolation of the table (nsor points, the last at
// phi >= 1.01); the derivative interpolates the point slopes.
template <class M>
inline void sorisotab(double phi, const M &m, double &w, double *dwdfi, int *at = nullptr)
{
    const auto &s = m.sortab;
    const int n = m.nsor;
    if (phi <= 0.0) {
        w = s(1).y;
        if (dwdfi)
            *dwdfi = s(1).dy;
        return;
    }
    if (!(phi >= kFiMax)) {
        const int i = at ? (*at = bisecttabfrom(phi, s, n, *at)) : bisecttab(phi, s, n);
        if (i < n) {
            const auto &lo = s(i);
            const auto &hi = s(i + 1);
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

// Kind 3: w = p*wf*(b - 1)/(b - p) up to phi = 1, then the extension.  The
// kernel's guard is added to the pole distance b - p.
template <class M>
inline void sorisogen1(double phi, const M &m, double &w, double *dwdfi)
{
    const double b = m.sortab(1).dy;
    const double p = clampfi(phi, 0.0, kFiMax);
    if (p > 1.0) {
        const double s = m.wf + m.wf / (b - 1.0);
        epolwm(phi, m.wf, m.wmax, s, w, dwdfi);
        return;
    }
    const double d = sorguard(m) + b - p;
    const double a = m.wf * (b - 1.0) / d;
    w = p * a;
    if (dwdfi)
        *dwdfi = w / d + a;
}

// Kind 4: w = wf/(1 + (ln p / c)^d) for p in [1e-4, 0.99999], the extension
// above, a straight line to the origin below 1e-4.  The power can underflow;
// it and the results are flushed so that they do not depend on whether
// denormals are kept.
template <class M>
inline void sorisogen2(double phi, const M &m, double &w, double *dwdfi)
{
    const double c = m.sortab(1).x;
    const double d = m.sortab(1).y;
    const double guard = sorguard(m);
    const double p = clampfi(phi, kSorGen2Low, kFiMax);
    if (p > kSorGen2High) {
        const double g = flushdenormal(std::pow(kLnSorGen2High / c, d));
        const double num = flushdenormal(d * m.wf * g);
        const double s = -num / ((1.0 + g) * (1.0 + g) * kSorGen2High * kLnSorGen2High + guard);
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
        *dwdfi = flushdenormal(-num / ((1.0 + g) * (1.0 + g) * p * l + guard));
    }
}

// Kind 5: blended rational interpolation through the table (nsor points),
// the extension above phi = 1 with the slope of the last interpolant at 1.
// A table of fewer than four points is interpolated linearly (kind 2).
template <class M>
inline void sorintrat(double phi, const M &m, double &w, double *dwdfi, int *at = nullptr)
{
    const auto &s = m.sortab;
    const int n = m.nsor;
    if (n < 4) {
        sorisotab(phi, m, w, dwdfi, at);
        return;
    }
    if (phi > 1.0) {
        const auto &p1 = s(n - 3);
        const auto &p2 = s(n - 2);
        const auto &p3 = s(n - 1);
        double y1 = 0.0;
        double slope = 0.0;
        sorisoint1(p1.x, p2.x, p3.x, p1.y, p2.y, p3.y, 1.0, y1, &slope);
        epolwm(phi, m.wf, m.wmax, slope, w, dwdfi);
        return;
    }
    const int i = at ? (*at = bisecttabfrom(phi, s, n, *at)) : bisecttab(phi, s, n);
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

// The storage function of material m: w at phi and, when dwdfi is not null,
// dw/dphi.  The material's kind must have been set.  With at, a search in the
// storage table starts from the interval *at and keeps the one found there
// (the first nsor points must rise, see bisecttabfrom).
template <class M>
inline void soriso(double phi, const M &m, double &w, double *dwdfi = nullptr, int *at = nullptr)
{
    switch (m.isor) {
    case kSorGen:
        sorisogen(phi, m, w, dwdfi);
        return;
    case kSorTab:
        sorisotab(phi, m, w, dwdfi, at);
        return;
    case kSorGen1:
        sorisogen1(phi, m, w, dwdfi);
        return;
    case kSorGen2:
        sorisogen2(phi, m, w, dwdfi);
        return;
    case kSorIntRat:
        sorintrat(phi, m, w, dwdfi, at);
        return;
    default:
        sorisokinderror(m, w, dwdfi);
    }
}

// Relative humidity of water content w: 0 for w <= 0 (or a material without
// storage points), 1.01 from the water content at 1.01 on, otherwise found by
// bisection to 1e-12.
template <class M>
double sorinv(double w, const M &m)
{
    if (w <= 0.0 || m.nsor <= 0)
        return 0.0;
    double v = 0.0;
    soriso(kFiMax, m, v);
    if (w >= v)
        return kFiMax;
    // Bisection on [0, 1.01] until the bracket is 1e-12 wide.
    constexpr double kWidth = 1e-12;
    double hi = kFiMax;
    double lo = 0.0;
    double phi = 0.5 * kFiMax;
    for (;;) {
        soriso(phi, m, v);
        if (v == w)
            return phi;
        if (v > w)
            hi = phi;
        else
            lo = phi;
        phi = (hi + lo) * 0.5;
        if (std::fabs(hi - lo) <= kWidth)
            return phi;
    }
}

// ---------------------------------------------------------------------------
// Preparation of a storage function when a material is set up.

// Default storage function (kind 1): w = c + b/(a - phi) with w(0) = 0 and
// w(1.01) = wmax.  kSorGenB is 1.0105*(1.0105 - 1.01) in double precision.
inline constexpr double kSorGenA = 1.0105;
inline constexpr double kSorGenB = 0.0005052499999999443;

// Refinement of the storage table for the rational interpolation.
inline constexpr double kRatioNone = 1.05;  // no sharp drop in the window
inline constexpr double kRatioSharp = 0.05; // slope ratio below which an interval is split
inline constexpr double kMinSplit = 0.001;  // smallest half-width per initial interval width

// Makes room for at least n points in a table, keeping its points.
template <class Point>
void reservepoints(Array1<Point> &t, int n)
{
    if (t.allocated() && t.size() >= n)
        return;
    Array1<Point> grown(n);
    for (int k = 1; k <= t.size(); ++k)
        grown(k) = t(k);
    t = std::move(grown);
}

// Kind 1 with the default parameters for the record's wmax.
template <class M>
void initsorgen(M &m)
{
    reservepoints(m.sortab, 1);
    m.isor = kSorGen;
    m.nsor = 1;
    auto &p = m.sortab(1);
    p.y = kSorGenA;
    p.x = m.wmax * kSorGenB / kFiMax;
    p.dy = p.x / (-kSorGenA);
}

// Closes the storage table at phi = 1.01 with wmax when it ends below, sets
// its point slopes and kind 2.  The table holds nsor >= 1 points.
template <class M>
void initsortab(M &m)
{
    int n = m.nsor;
    auto &s = m.sortab;
    m.isor = kSorTab;
    if (s(n).x < kFiMax) {
        reservepoints(s, n + 1);
        ++n;
        m.nsor = static_cast<decltype(m.nsor)>(n);
        s(n).x = kFiMax;
        s(n).y = m.wmax;
    }
    if (n < 3) {
        // A single interval: its slope at both points (none without an interval).
        const double slope = n == 2 ? (s(2).y - s(1).y) / (s(2).x - s(1).x) : 0.0;
        for (int i = 1; i <= n; ++i)
            s(i).dy = slope;
        return;
    }
    s(1).dy = (s(2).y - s(1).y) / (s(2).x - s(1).x);
    s(n - 1).dy = (s(n - 1).y - s(n - 2).y) / (s(n - 1).x - s(n - 2).x);
    s(n).dy = (s(n).y - s(n - 1).y) / (s(n).x - s(n - 1).x);
    for (int i = 2; i <= n - 2; ++i)
        s(i).dy = 0.5 * ((s(i).y - s(i - 1).y) / (s(i).x - s(i - 1).x) +
                         (s(i + 1).y - s(i).y) / (s(i + 1).x - s(i).x));
}

// Refines the storage table for the rational interpolation: inserts points
// into intervals whose slope drops sharply against their neighbours, as long
// as the interval is wider than 0.002 of the initial interval it lies in (and
// the point count fits the record's counter).
template <class M>
void inspts(M &m)
{
    using Point = std::remove_cv_t<std::remove_reference_t<decltype(m.sortab(1))>>;
    constexpr long kMaxPoints = std::numeric_limits<decltype(m.nsor)>::max();
    const int n0 = m.nsor;
    if (n0 < 4)
        return;
    // Abscissae of the table as it came in and the smallest half-width that
    // may still be split in each of its intervals.
    Array1<double> xs(n0);
    Array1<double> minhw(n0 - 1);
    for (int k = 1; k <= n0; ++k)
        xs(k) = m.sortab(k).x;
    for (int k = 1; k <= n0 - 1; ++k)
        minhw(k) = kMinSplit * (xs(k + 1) - xs(k));

    std::vector<Point> list;
    double c = 0.0;
    do {
        c = kRatioNone;
        const auto &s = m.sortab;
        const int n = m.nsor;
        list.assign(s.begin(), s.begin() + n);
        int inserted = 0;
        for (int j = 1; j <= n - 3; ++j) {
            const double s1 = (s(j + 1).y - s(j).y) / (s(j + 1).x - s(j).x);
            const double s2 = (s(j + 2).y - s(j + 1).y) / (s(j + 2).x - s(j + 1).x);
            const double s3 = (s(j + 3).y - s(j + 2).y) / (s(j + 3).x - s(j + 2).x);
            const double u = s2 / s1;
            const double v = s2 / s3;
            double r;
            if (u < 0.8 && v < 0.2)
                r = -1.0;
            else if (u < kRatioSharp)
                r = u;
            else if (1.0 / u < kRatioSharp)
                r = 1.0 / u;
            else
                r = v;
            if (r < kRatioSharp) {
                const int k = bisect(s(j + 1).x, xs, n0);
                const double hw = 0.5 * (s(j + 2).x - s(j + 1).x);
                if (hw > minhw(k) && static_cast<long>(list.size()) < kMaxPoints) {
                    Point p{};
                    p.x = s(j + 1).x + hw;
                    sorintrat(p.x, m, p.y, nullptr);
                    list.insert(list.begin() + (j + 1 + inserted), p);
                    ++inserted;
                } else {
                    r = kRatioNone;
                }
            }
            if (r < c)
                c = r;
        }
        Array1<Point> refined(static_cast<int>(list.size()));
        std::copy(list.begin(), list.end(), refined.begin());
        m.sortab = std::move(refined);
        m.nsor = static_cast<decltype(m.nsor)>(list.size());
    } while (c < kRatioSharp);
}

// Point slopes of the rational kind: the derivative at x(i) of the
// interpolant through the three points around i; the last point keeps its
// slope.
template <class M>
void initratslopes(M &m)
{
    auto &s = m.sortab;
    const int n = m.nsor;
    for (int i = 1; i <= n - 1; ++i) {
        const int c = std::max(std::min(i, n - 2), 2);
        double y = 0.0;
        sorisoint1(s(c - 1).x, s(c).x, s(c + 1).x, s(c - 1).y, s(c).y, s(c + 1).y, s(i).x, y,
                   &s(i).dy);
    }
}

// Maximum rain uptake: 10 dw/dphi at phi = 1 times the suction coefficient at
// that water content; 0 when the suction table has fewer than two points.
template <class M, class Point>
double initgamma(const M &m, int count, const Array1<Point> &fktab)
{
    if (count < 2)
        return 0.0;
    double w = 0.0;
    double dwdfi = 0.0;
    soriso(1.0, m, w, &dwdfi);
    return 10.0 * dwdfi * kapi(w, fktab);
}

} // namespace kernelphysics
