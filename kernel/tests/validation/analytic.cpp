/*
 * Computes reference values for heat conduction and diffusion problems, from direct formulas or
 * from series. The functions keep no state and can be called in any order. The plane wall takes
 * its roots from biotRoots, while the other series have theirs in closed form. Those other series
 * add terms until the exponential factor drops below a common limit, so their argument checks also
 * make sure that the loops end.
 */
#include "analytic.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace valid {

namespace {

constexpr double kPi = std::numbers::pi;
// A series term whose exponential factor has fallen below this no longer
// changes a sum of order one.
constexpr double kNegligible = 1e-18;

} // namespace

std::vector<double> biotRoots(double bi, int count)
{
    // Written as a negation so that NaN is refused as well, since every comparison with it is
    // false. The other argument checks here do the same.
    if (!(bi > 0.0))
        throw std::invalid_argument("biotRoots: the Biot number must be positive");
    std::vector<double> roots;
    for (int n = 1; n <= count; ++n) {
        // f = zeta sin(zeta) - bi cos(zeta) changes its sign once in the interval.
        double lo = (n - 1) * kPi, hi = lo + 0.5 * kPi;
        auto f = [bi](double z) { return z * std::sin(z) - bi * std::cos(z); };
        // The sign at the lower end alternates: f(0) = -bi for the first root, f(pi) = +bi for the
        // second. The bisection therefore compares with this value and assumes no fixed sign.
        const double flo = f(lo);
        // About 50 halvings reach the relative width; the limit of 200 ends the loop in any case.
        for (int k = 0; k < 200 && hi - lo > 1e-15 * hi; ++k) {
            const double mid = 0.5 * (lo + hi);
            if ((f(mid) > 0.0) == (flo > 0.0))
                lo = mid;
            else
                hi = mid;
        }
        roots.push_back(0.5 * (lo + hi));
    }
    return roots;
}

double planeWallTemperature(double x, double l, double fo, double bi, double t0, double tinf)
{
    if (!(fo > 0.0))
        throw std::invalid_argument("planeWallTemperature: the Fourier number must be positive");
    // Terms fall as exp(-zeta^2 fo) with zeta_n > (n-1) pi.
    const int count = 2 + static_cast<int>(std::sqrt(-std::log(kNegligible) / fo) / kPi);
    // For fo = 0.1, -ln(1e-18) is about 41.4, the root of 414 about 20.4, and divided by pi 6.5,
    // which gives 2 + 6 = 8 roots. A smaller fo needs more.
    const std::vector<double> zeta = biotRoots(bi, count);
    const double xi = (l - x) / l; // from the adiabatic face
    double sum = 0.0;
    for (double z : zeta) {
        const double c = 4.0 * std::sin(z) / (2.0 * z + std::sin(2.0 * z));
        sum += c * std::exp(-z * z * fo) * std::cos(z * xi);
    }
    return tinf + (t0 - tinf) * sum;
}

double rectangleTemperature(double x, double y, double a, double b, double t1)
{
    // The point must lie strictly below y = b: on that side decay would stay 1 and the loop would
    // never end.
    if (!(x > 0.0 && x < a && y > 0.0 && y < b))
        throw std::invalid_argument("rectangleTemperature: the point must lie inside the rectangle");
    // sinh(k y) / sinh(k b) = exp(-k (b - y)) (1 - exp(-2 k y)) / (1 - exp(-2 k b)).
    double sum = 0.0;
    // The even terms of a constant side temperature are zero, so n runs over the odd numbers only.
    for (int n = 1;; n += 2) {
        const double k = n * kPi / a;
        // The exponential form avoids sinh itself, which overflows a double once its argument
        // passes about 710.
        const double decay = std::exp(-k * (b - y));
        if (decay < kNegligible)
            break;
        const double ratio = decay * (1.0 - std::exp(-2.0 * k * y)) / (1.0 - std::exp(-2.0 * k * b));
        sum += std::sin(k * x) / n * ratio;
    }
    return t1 * 4.0 / kPi * sum;
}

std::vector<double> seriesTemperatures(double tin, double alphain, const std::vector<Layer> &layers,
                                       double alphaout, double tout)
{
    double r = 1.0 / alphain + 1.0 / alphaout;
    for (const Layer &l : layers)
        r += l.thickness / l.lambda;
    // With 20 and 0 degrees, coefficients of 10 and 20 and one layer of 0.35 m at 1 W/(m K), r is
    // 0.5 and q is 40. The surfaces come out at 16 and 2.
    const double q = (tin - tout) / r; // [W/m²], from the inside to the outside
    std::vector<double> t;
    double tcur = tin - q / alphain;
    t.push_back(tcur);
    for (const Layer &l : layers) {
        tcur -= q * l.thickness / l.lambda;
        t.push_back(tcur);
    }
    return t;
}

double slabUptakeValue(double x, double l, double fo, double u0, double u1)
{
    // At fo = 0 every decay factor would be 1 and the loop would not stop.
    if (!(fo > 0.0))
        throw std::invalid_argument("slabUptakeValue: the Fourier number must be positive");
    const double xi = (l - x) / l; // from the sealed face
    double sum = 0.0;
    for (int n = 0;; ++n) {
        const double m = (2 * n + 1) * 0.5 * kPi;
        const double decay = std::exp(-m * m * fo);
        if (decay < kNegligible)
            break;
        // The alternating sign is sin(m), which is 1 or -1 at these odd multiples of pi/2.
        sum += (n % 2 == 0 ? 2.0 : -2.0) / m * std::cos(m * xi) * decay;
    }
    return u1 + (u0 - u1) * sum;
}

double slabUptakeFraction(double fo)
{
    if (!(fo > 0.0))
        throw std::invalid_argument("slabUptakeFraction: the Fourier number must be positive");
    double sum = 0.0;
    for (int n = 0;; ++n) {
        const double m = (2 * n + 1) * 0.5 * kPi;
        const double decay = std::exp(-m * m * fo);
        if (decay < kNegligible)
            break;
        // This is the series of slabUptakeValue averaged over the thickness: each cosine adds
        // another sin(m) / m, so the signs cancel.
        sum += 2.0 / (m * m) * decay;
    }
    return 1.0 - sum;
}

double closedSlabStepValue(double x, double l, double xs, double fo, double ua, double ub)
{
    if (!(fo > 0.0))
        throw std::invalid_argument("closedSlabStepValue: the Fourier number must be positive");
    // Mean plus the cosine modes of the step: (2/l) int_0^l u0 cos(n pi x / l) dx.
    double sum = (ua * xs + ub * (l - xs)) / l;
    for (int n = 1;; ++n) {
        const double k = n * kPi;
        const double decay = std::exp(-k * k * fo);
        // The test is on decay and not on the whole term, because a term can vanish early: with xs
        // = l / 2 every even n gives zero.
        if (decay < kNegligible)
            break;
        const double an = 2.0 / k * (ua - ub) * std::sin(k * xs / l);
        sum += an * std::cos(k * x / l) * decay;
    }
    return sum;
}

double cylinderTemperature(double r, double ri, double ro, double ti, double to)
{
    // The radii must be positive, and ri and ro must differ, or the divisor is zero.
    return ti + (to - ti) * std::log(r / ri) / std::log(ro / ri);
}

double convergenceOrder(double e1, double h1, double e2, double h2)
{
    // Halving the spacing from 0.02 to 0.01 while the error falls from 0.4 to 0.1 gives log 4 /
    // log 2 = 2. The errors must be positive and the spacings different.
    return std::log(e1 / e2) / std::log(h1 / h2);
}

} // namespace valid
