// Reference solution of the EN 15026 moisture-uptake benchmark (en15026.h),
// independent of the kernel: the coupled heat and moisture balances of the
// standard, fully implicit in time, on a vertex-centred grid refined towards
// the surface, solved by Newton's method to round-off in every step.  The
// storage function follows the suction at each node's own temperature, and
// the liquid flux the gradient of the suction, as the standard writes them.
//
//   en15026_reference [first-width growth max-width step]
//
// prints the water content [kg/m³] and temperature [°C] every 5 mm down to
// 0.2 m after 7, 30 and 365 days.  The test's reference values come from
//   en15026_reference 1e-4 1.02 0.02 900
// and agree with those of  en15026_reference 2e-4 1.03 0.05 3600  to 0.05 kg/m³.
#include "en15026.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace valid::en15026;

namespace {

constexpr double kHeatOfEvaporation = 2.5e6; // [J/kg]
constexpr double kDepth = 20.0;              // [m], sealed and adiabatic there

// A 2 x 2 block (rows: moisture, heat; columns: temperature, humidity) and its algebra.
using Block = std::array<double, 4>;
using Pair = std::array<double, 2>;
Block inverse(const Block &m)
{
    const double det = m[0] * m[3] - m[1] * m[2];
    return {m[3] / det, -m[1] / det, -m[2] / det, m[0] / det};
}
Block product(const Block &a, const Block &b)
{
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
}
Pair product(const Block &a, const Pair &v) { return {a[0] * v[0] + a[1] * v[1], a[2] * v[0] + a[3] * v[1]}; }

struct Grid {
    std::vector<double> x;       // node positions [m], the first on the surface
    std::vector<double> vol;     // control volumes [m]
};

Grid makeGrid(double h0, double growth, double hmax)
{
    Grid g;
    g.x = {0.0};
    for (double h = h0; g.x.back() < kDepth; h = std::min(h * growth, hmax))
        g.x.push_back(g.x.back() + h);
    const std::size_t n = g.x.size();
    g.vol.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double lo = k > 0 ? 0.5 * (g.x[k - 1] + g.x[k]) : 0.0;
        const double hi = k + 1 < n ? 0.5 * (g.x[k] + g.x[k + 1]) : g.x[k];
        g.vol[k] = hi - lo;
    }
    return g;
}

// Residuals of the moisture [kg/(m² s)] and heat [W/m²] balances of every node
// for the new state (t, fi), the old water contents wo and temperatures to.
void residuals(const Grid &g, double dt, const std::vector<double> &t, const std::vector<double> &fi,
               const std::vector<double> &wo, const std::vector<double> &to, std::vector<double> &rm,
               std::vector<double> &rh)
{
    const std::size_t n = g.x.size();
    std::vector<double> w(n), s(n), pv(n), kl(n), dp(n), lam(n);
    for (std::size_t k = 0; k < n; ++k) {
        s[k] = suction(fi[k], t[k]);
        w[k] = waterContent(s[k]);
        pv[k] = fi[k] * saturationPressure(t[k]);
        kl[k] = liquidConductivity(w[k]);
        dp[k] = vapourPermeability(w[k], t[k]);
        lam[k] = thermalConductivity(w[k]);
    }
    for (std::size_t k = 0; k < n; ++k) {
        rm[k] = g.vol[k] * (w[k] - wo[k]) / dt;
        rh[k] = g.vol[k] * heatCapacity(w[k]) * (t[k] - to[k]) / dt;
    }
    const double gin = kVapourTransfer * (kAirHumidity * saturationPressure(kAirTemperature) - pv[0]);
    rm[0] -= gin;
    rh[0] -= kHeatTransfer * (kAirTemperature - t[0]) + kHeatOfEvaporation * gin;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double dx = g.x[k + 1] - g.x[k];
        const double liquid = 0.5 * (kl[k] + kl[k + 1]) * (s[k + 1] - s[k]) / dx;
        const double vapour = -0.5 * (dp[k] + dp[k + 1]) * (pv[k + 1] - pv[k]) / dx;
        const double heat = -0.5 * (lam[k] + lam[k + 1]) * (t[k + 1] - t[k]) / dx + kHeatOfEvaporation * vapour;
        rm[k] += liquid + vapour;
        rm[k + 1] -= liquid + vapour;
        rh[k] += heat;
        rh[k + 1] -= heat;
    }
}

} // namespace

int main(int argc, char **argv)
{
    const double h0 = argc > 1 ? std::atof(argv[1]) : 1e-4;
    const double growth = argc > 2 ? std::atof(argv[2]) : 1.02;
    const double hmax = argc > 3 ? std::atof(argv[3]) : 0.02;
    const double dt = argc > 4 ? std::atof(argv[4]) : 900.0;
    const Grid g = makeGrid(h0, growth, hmax);
    const std::size_t n = g.x.size();
    std::vector<double> t(n, kInitialTemperature), fi(n, kInitialHumidity), w(n, initialWaterContent());
    std::vector<double> rm(n), rh(n), rm2(n), rh2(n);
    std::vector<Block> lower(n), diag(n), upper(n);
    const int days[] = {7, 30, 365};
    int next = 0;
    const long steps = std::lround(365.0 * 86400.0 / dt);
    for (long step = 1; step <= steps; ++step) {
        const std::vector<double> to = t, wo = w;
        for (int it = 0;; ++it) {
            residuals(g, dt, t, fi, wo, to, rm, rh);
            // The Jacobian by differences, every third node at once (each
            // residual depends on its node and the two neighbours).
            for (int var = 0; var < 2; ++var)
                for (std::size_t c = 0; c < 3; ++c) {
                    std::vector<double> t2 = t, f2 = fi, eps(n, 0.0);
                    for (std::size_t k = c; k < n; k += 3) {
                        eps[k] = var == 0 ? 1e-6 : 1e-8 * fi[k];
                        (var == 0 ? t2 : f2)[k] += eps[k];
                    }
                    residuals(g, dt, t2, f2, wo, to, rm2, rh2);
                    for (std::size_t k = c; k < n; k += 3)
                        for (std::size_t m = k > 0 ? k - 1 : 0; m <= k + 1 && m < n; ++m) {
                            Block &b = m == k ? diag[m] : (k < m ? lower[m] : upper[m]);
                            b[var] = (rm2[m] - rm[m]) / eps[k];
                            b[2 + var] = (rh2[m] - rh[m]) / eps[k];
                        }
                }
            // Block tridiagonal elimination.
            std::vector<Block> cp(n);
            std::vector<Pair> dp(n), d(n);
            for (std::size_t k = 0; k < n; ++k) {
                Block b = diag[k];
                Pair r{-rm[k], -rh[k]};
                if (k > 0) {
                    const Block lc = product(lower[k], cp[k - 1]);
                    const Pair ld = product(lower[k], dp[k - 1]);
                    for (int q = 0; q < 4; ++q)
                        b[q] -= lc[q];
                    r = {r[0] - ld[0], r[1] - ld[1]};
                }
                const Block bi = inverse(b);
                cp[k] = product(bi, upper[k]);
                dp[k] = product(bi, r);
            }
            d[n - 1] = dp[n - 1];
            for (std::size_t k = n - 1; k-- > 0;) {
                const Pair cd = product(cp[k], d[k + 1]);
                d[k] = {dp[k][0] - cd[0], dp[k][1] - cd[1]};
            }
            double dtmax = 0.0, dfmax = 0.0;
            for (std::size_t k = 0; k < n; ++k) {
                t[k] += d[k][0];
                fi[k] = std::min(std::max(fi[k] + d[k][1], 1e-6), 0.999999);
                dtmax = std::max(dtmax, std::fabs(d[k][0]));
                dfmax = std::max(dfmax, std::fabs(d[k][1]));
            }
            if (dtmax < 1e-9 && dfmax < 1e-11)
                break;
            if (it == 100) {
                std::fprintf(stderr, "step %ld does not converge\n", step);
                return 1;
            }
        }
        for (std::size_t k = 0; k < n; ++k)
            w[k] = waterContent(suction(fi[k], t[k]));
        if (next < 3 && step * dt == days[next] * 86400.0) {
            std::printf("# day %d\n", days[next++]);
            for (int mm5 = 0; mm5 <= 40; ++mm5) {
                const double xd = 0.005 * mm5;
                std::size_t k = 0;
                while (g.x[k + 1] < xd)
                    ++k;
                const double a = (xd - g.x[k]) / (g.x[k + 1] - g.x[k]);
                std::printf("%6.3f %10.4f %8.4f\n", xd, w[k] + a * (w[k + 1] - w[k]), t[k] + a * (t[k + 1] - t[k]));
            }
        }
    }
    return 0;
}
