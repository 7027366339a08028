// The two solvers of the five-point systems, run inside real parallel regions.
#include "adisol.h"
#include "consolecapture.h"
#include "errors.h"
#include "grid.h"
#include "gridstate.h"
#include "sipsol.h"
#include "state.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace v2d;

namespace {

constexpr double kTeMin = -273.15, kTeMax = 10000.0; // temperature bounds of the iteration
constexpr double kFiMin = 0.0, kFiMax = 10.1;        // humidity bounds of the iteration
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void makegrid(KernelState &s, int ni, int nj)
{
    v2dtest::sizeGrid(s, ni, nj, true);
    adialloc(s);
    sipalloc(s);
}

int cell(const KernelState &s, int i, int j) { return s.grid.ioff(i) + j; }
bool inner(const KernelState &s, int i, int j)
{
    return i > 1 && i < s.grid.ni && j > 1 && j < s.grid.nj;
}

// A five-point system whose solution is a smooth field between lo and hi.
// Coefficients vary over two decades (material contrasts); the own
// coefficient carries a storage term.  Boundary cells of phi hold the field,
// inner cells the start value.
void manufacture(KernelState &s, Array1<double> &phi, double lo, double hi, double start,
                 std::uint32_t seed)
{
    std::mt19937 gen(seed);
    auto uniform = [&gen](double a, double b) {
        return a + (b - a) * (static_cast<double>(gen()) / 4294967296.0);
    };
    fields2d &f = s.f;
    Array1<double> exact(s.grid.n);
    for (int i = 1; i <= s.grid.ni; ++i)
        for (int j = 1; j <= s.grid.nj; ++j)
            exact(cell(s, i, j)) =
                lo + (hi - lo) * (0.5 + 0.4 * std::sin(0.7 * i + 0.3) * std::cos(0.5 * j - 0.2));
    for (int i = 1; i <= s.grid.ni; ++i)
        for (int j = 1; j <= s.grid.nj; ++j) {
            const int c = cell(s, i, j);
            phi(c) = inner(s, i, j) ? start : exact(c);
            if (!inner(s, i, j))
                continue;
            f.aw(c) = std::pow(10.0, uniform(-1.0, 1.0));
            f.ae(c) = std::pow(10.0, uniform(-1.0, 1.0));
            f.as(c) = std::pow(10.0, uniform(-1.0, 1.0));
            f.an(c) = std::pow(10.0, uniform(-1.0, 1.0));
            const double sum = f.aw(c) + f.ae(c) + f.as(c) + f.an(c);
            f.ap(c) = sum * (1.0 + uniform(0.05, 0.5));
        }
    const int nj = s.grid.nj;
    for (int i = 2; i < s.grid.ni; ++i)
        for (int j = 2; j < nj; ++j) {
            const int c = cell(s, i, j);
            f.su(c) = f.ap(c) * exact(c) - f.aw(c) * exact(c - nj) - f.ae(c) * exact(c + nj) -
                      f.as(c) * exact(c - 1) - f.an(c) * exact(c + 1);
        }
}

// Direct solution of the system by Gaussian elimination with partial
// pivoting; boundary values of phi are the fixed values.
std::vector<double> densesolve(const KernelState &s, const Array1<double> &phi)
{
    const int ni = s.grid.ni, nj = s.grid.nj;
    const int mi = ni - 2, mj = nj - 2, m = mi * mj;
    auto unknown = [mj](int i, int j) { return (i - 2) * mj + (j - 2); };
    std::vector<double> a(static_cast<std::size_t>(m) * m, 0.0), b(m, 0.0);
    auto at = [&a, m](int r, int c) -> double & { return a[static_cast<std::size_t>(r) * m + c]; };
    const fields2d &f = s.f;
    for (int i = 2; i < ni; ++i)
        for (int j = 2; j < nj; ++j) {
            const int c = cell(s, i, j), r = unknown(i, j);
            at(r, r) = f.ap(c);
            b[r] = f.su(c);
            const struct {
                int ii, jj;
                double coef;
            } nb[4] = {{i - 1, j, f.aw(c)}, {i + 1, j, f.ae(c)}, {i, j - 1, f.as(c)}, {i, j + 1, f.an(c)}};
            for (const auto &q : nb) {
                if (inner(s, q.ii, q.jj))
                    at(r, unknown(q.ii, q.jj)) -= q.coef;
                else
                    b[r] += q.coef * phi(cell(s, q.ii, q.jj));
            }
        }
    for (int k = 0; k < m; ++k) {
        int p = k;
        for (int r = k + 1; r < m; ++r)
            if (std::fabs(at(r, k)) > std::fabs(at(p, k)))
                p = r;
        if (p != k) {
            for (int c = 0; c < m; ++c)
                std::swap(at(k, c), at(p, c));
            std::swap(b[k], b[p]);
        }
        for (int r = k + 1; r < m; ++r) {
            const double l = at(r, k) / at(k, k);
            if (l == 0.0)
                continue;
            for (int c = k; c < m; ++c)
                at(r, c) -= l * at(k, c);
            b[r] -= l * b[k];
        }
    }
    std::vector<double> x(m);
    for (int k = m - 1; k >= 0; --k) {
        double v = b[k];
        for (int c = k + 1; c < m; ++c)
            v -= at(k, c) * x[c];
        x[k] = v / at(k, k);
    }
    std::vector<double> full(s.grid.n);
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j)
            full[cell(s, i, j) - 1] = inner(s, i, j) ? x[unknown(i, j)] : phi(cell(s, i, j));
    return full;
}

double maxdiff(const Array1<double> &phi, const std::vector<double> &ref)
{
    double d = 0.0;
    for (int c = 1; c <= phi.size(); ++c)
        d = std::max(d, std::fabs(phi(c) - ref[c - 1]));
    return d;
}

// Sum of |residual| over the inner cells.
double residualsum(const KernelState &s, const Array1<double> &phi)
{
    const fields2d &f = s.f;
    const int nj = s.grid.nj;
    double sum = 0.0;
    for (int i = 2; i < s.grid.ni; ++i)
        for (int j = 2; j < nj; ++j) {
            const int c = cell(s, i, j);
            sum += std::fabs(f.aw(c) * phi(c - nj) + f.ae(c) * phi(c + nj) + f.as(c) * phi(c - 1) +
                             f.an(c) * phi(c + 1) + f.su(c) - f.ap(c) * phi(c));
        }
    return sum;
}

bool boundaryequal(const KernelState &s, const Array1<double> &a, const Array1<double> &b)
{
    for (int i = 1; i <= s.grid.ni; ++i)
        for (int j = 1; j <= s.grid.nj; ++j)
            if (!inner(s, i, j) && std::memcmp(&a(cell(s, i, j)), &b(cell(s, i, j)), sizeof(double)))
                return false;
    return true;
}

bool bitwiseequal(const Array1<double> &a, const Array1<double> &b)
{
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), sizeof(double) * static_cast<std::size_t>(a.size())) == 0;
}

enum class Method { adi, sip };

// Runs one solve the way the iteration region does: a parallel region of
// `threads` threads, the tiles laid out by one of them, then every thread
// calls the solver.  Returns the size of the team that ran.
int solve(KernelState &s, Array1<double> &phi, Method method, int ieq, int threads,
          double phimin = kFiMin, double phimax = kFiMax)
{
    int team = 0;
#pragma omp parallel num_threads(threads)
    {
#pragma omp single
        {
            team = omp_get_num_threads();
            settiles(s.grid, team);
        }
        if (method == Method::adi)
            ADISOL(s, phi, ieq, phimin, phimax);
        else
            SIPSOL(s, phi, ieq);
    }
    return team;
}

struct Case {
    int ni, nj, ieq;
};

} // namespace

// ---------------------------------------------------------------------------
// Line relaxation

TEST(Adisol, SolvesManufacturedSystemsToItsTolerance)
{
    for (const Case &k : {Case{6, 5, 8}, Case{6, 5, 9}, Case{30, 20, 8}, Case{30, 20, 9}}) {
        SCOPED_TRACE(std::to_string(k.ni) + "x" + std::to_string(k.nj) + " ieq " + std::to_string(k.ieq));
        KernelState s;
        makegrid(s, k.ni, k.nj);
        const bool te = k.ieq == kSlotTemperature;
        Array1<double> &phi = te ? s.f.te : s.f.fi;
        manufacture(s, phi, te ? -10.0 : 0.3, te ? 25.0 : 0.95, te ? 5.0 : 0.5, 17u * k.ni + k.nj);
        const fields2d before = s.f;
        const Array1<double> phi0 = phi;
        const std::vector<double> exact = densesolve(s, phi);

        solve(s, phi, Method::adi, k.ieq, 3, te ? kTeMin : kFiMin, te ? kTeMax : kFiMax);

        const double tol = te ? 5e-6 : 5e-8;
        EXPECT_EQ(s.solver.tol, tol);
        EXPECT_LE(s.solver.resold, tol);             // the last pair changed little enough
        EXPECT_GT(s.solver.isweep, 1.0);
        EXPECT_LT(s.solver.isweep, double(maxsweep));
        EXPECT_LE(maxdiff(phi, exact), 2.0 * tol);   // and the field is that close to the solution
        EXPECT_TRUE(boundaryequal(s, phi, phi0));
        for (auto a : {&fields2d::ap, &fields2d::aw, &fields2d::ae, &fields2d::as, &fields2d::an,
                       &fields2d::su})
            EXPECT_TRUE(bitwiseequal(s.f.*a, before.*a)) << "coefficients are read only";
    }
}

TEST(Adisol, ClampsNewValuesAndMeasuresTheChangeFromTheClampedValue)
{
    // The solution lies beyond the bound (20 for humidity, -300 for
    // temperature): every inner value ends exactly on it, and the pair that
    // finds nothing more to clamp has the change 0.
    struct Clamp {
        int ieq;
        double value, phimin, phimax, expected;
    };
    for (const Clamp &k : {Clamp{kSlotHumidity, 20.0, kFiMin, kFiMax, 10.1},
                           Clamp{kSlotTemperature, -300.0, kTeMin, kTeMax, -273.15}}) {
        SCOPED_TRACE(k.ieq);
        KernelState s;
        makegrid(s, 7, 6);
        Array1<double> &phi = k.ieq == kSlotHumidity ? s.f.fi : s.f.te;
        manufacture(s, phi, k.value, k.value, 0.5, 3);
        solve(s, phi, Method::adi, k.ieq, 2, k.phimin, k.phimax);
        for (int i = 2; i < 7; ++i)
            for (int j = 2; j < 6; ++j)
                EXPECT_EQ(phi(cell(s, i, j)), k.expected);
        EXPECT_EQ(s.solver.resold, 0.0);
        EXPECT_LT(s.solver.isweep, 10.0);
        EXPECT_EQ(phi(cell(s, 1, 3)), k.value); // boundary cells keep their values
    }
}

TEST(Adisol, NotANumberPassesTheClampAndItsChangeDoesNotCount)
{
    // A right-hand side that is not a number spreads through its row and
    // then every column: the values stay NaN (no clamp turns them into
    // bounds), their changes do not count, so the first pair has the largest
    // change 0 and ends the solve.
    KernelState s;
    makegrid(s, 7, 6);
    manufacture(s, s.f.fi, 0.4, 0.9, 0.5, 5);
    s.f.su(cell(s, 4, 3)) = kNaN;
    v2dtest::ConsoleCapture console;
    solve(s, s.f.fi, Method::adi, kSlotHumidity, 2);
    for (int i = 2; i < 7; ++i)
        for (int j = 2; j < 6; ++j)
            EXPECT_TRUE(std::isnan(s.f.fi(cell(s, i, j))));
    EXPECT_EQ(s.solver.isweep, 1.0);
    EXPECT_EQ(s.solver.resold, 0.0);
    EXPECT_EQ(console.out(), "");
}

// A system whose own coefficient is a fraction of the neighbours' sum, so
// that the line relaxation grows (fraction 0.7) or shrinks slowly (0.9).
void scaledlaplace(KernelState &s, double fraction)
{
    makegrid(s, 8, 7);
    for (int i = 2; i < 8; ++i)
        for (int j = 2; j < 7; ++j) {
            const int c = cell(s, i, j);
            s.f.aw(c) = s.f.ae(c) = s.f.as(c) = s.f.an(c) = 1.0;
            s.f.ap(c) = 4.0 * fraction;
            s.f.su(c) = 0.0;
            s.f.te(c) = 1.0;
        }
}

TEST(Adisol, DivergenceEndsTheSolveInPair51WithAMessage)
{
    KernelState s;
    scaledlaplace(s, 0.7);
    v2dtest::ConsoleCapture console;
    solve(s, s.f.te, Method::adi, kSlotTemperature, 2, -1e300, 1e300);
    EXPECT_EQ(s.solver.isweep, 51.0);
    EXPECT_GT(s.solver.resold, 2.0);
    EXPECT_EQ(console.out(), " *** terminated -- inner iterations diverge ***\n");
}

TEST(Adisol, StopsSilentlyAtThePairLimit)
{
    KernelState s;
    scaledlaplace(s, 0.9);
    v2dtest::ConsoleCapture console;
    solve(s, s.f.te, Method::adi, kSlotTemperature, 2, kTeMin, kTeMax);
    EXPECT_EQ(s.solver.isweep, 100.0);
    EXPECT_GT(s.solver.resold, s.solver.tol);
    EXPECT_EQ(console.out(), "");
}

// ---------------------------------------------------------------------------
// Strongly implicit procedure

namespace {
// Flags the west column and the south row of boundary cells, whose values
// the strongly implicit solver then folds into the right-hand side.
void flagwestsouth(KernelState &s)
{
    for (int j = 1; j <= s.grid.nj; ++j)
        s.grid.bvx(cell(s, 1, j)) = 1;
    for (int i = 1; i <= s.grid.ni; ++i)
        s.grid.bvy(cell(s, i, 1)) = 2;
}
} // namespace

TEST(Sipsol, SolvesManufacturedSystemsToItsTarget)
{
    for (const Case &k : {Case{6, 5, 8}, Case{6, 5, 9}, Case{6, 5, 3}, Case{30, 20, 8},
                          Case{30, 20, 9}}) {
        SCOPED_TRACE(std::to_string(k.ni) + "x" + std::to_string(k.nj) + " ieq " + std::to_string(k.ieq));
        KernelState s;
        makegrid(s, k.ni, k.nj);
        flagwestsouth(s);
        Array1<double> &phi = k.ieq == kSlotTemperature ? s.f.te : s.f.fi;
        manufacture(s, phi, 0.3, 0.95, 0.5, 31u * k.ni + k.nj + k.ieq);
        const Array1<double> phi0 = phi;
        const std::vector<double> exact = densesolve(s, phi);
        const double initial = residualsum(s, phi);
        s.ctl.nsw(k.ieq) = 200;
        s.ctl.sor(k.ieq) = 1e-9;

        solve(s, phi, Method::sip, k.ieq, 3);

        EXPECT_GT(s.solver.sipsweeps, 2);
        EXPECT_LT(s.solver.sipsweeps, 200);
        EXPECT_LE(residualsum(s, phi), 1e-9 * initial);
        // The start is up to 0.45 off; a residual reduced by 1e-9 leaves an
        // error of that order times the condition of the system (below 100).
        EXPECT_LE(maxdiff(phi, exact), 1e-7);
        EXPECT_TRUE(boundaryequal(s, phi, phi0));
    }
}

TEST(Sipsol, NoSweepLeavesTheFieldButFoldsTheFlaggedNeighbours)
{
    for (int ieq : {kSlotTemperature, kSlotHumidity, 3}) {
        SCOPED_TRACE(ieq);
        KernelState s;
        makegrid(s, 6, 5);
        flagwestsouth(s);
        manufacture(s, s.f.fi, 0.3, 0.95, 0.5, 11);
        const fields2d before = s.f;
        s.ctl.nsw(ieq) = 0;
        s.ctl.sor(ieq) = 0.0;

        solve(s, s.f.fi, Method::sip, ieq, 2);

        EXPECT_TRUE(bitwiseequal(s.f.fi, before.fi));
        EXPECT_EQ(s.solver.sipsweeps, 0);
        const bool fold = ieq != 3;
        const int c22 = cell(s, 2, 2), c23 = cell(s, 2, 3), c32 = cell(s, 3, 2), c33 = cell(s, 3, 3);
        const double w = before.fi(c22 - s.grid.nj), so = before.fi(c22 - 1);
        if (fold) {
            EXPECT_EQ(s.f.aw(c22), 0.0);
            EXPECT_EQ(s.f.as(c22), 0.0);
            EXPECT_EQ(s.f.su(c22), before.su(c22) + before.aw(c22) * w + before.as(c22) * so);
            EXPECT_EQ(s.f.aw(c23), 0.0);
            EXPECT_EQ(s.f.as(c23), before.as(c23));
            EXPECT_EQ(s.f.as(c32), 0.0);
            EXPECT_EQ(s.f.aw(c32), before.aw(c32));
        }
        for (auto a : {&fields2d::ae, &fields2d::an, &fields2d::ap})
            EXPECT_TRUE(bitwiseequal(s.f.*a, before.*a));
        // An inner cell away from the flags keeps its coefficients.
        EXPECT_EQ(s.f.aw(c33), before.aw(c33));
        EXPECT_EQ(s.f.su(c33), before.su(c33));
        if (!fold) {
            for (auto a : {&fields2d::aw, &fields2d::as, &fields2d::su})
                EXPECT_TRUE(bitwiseequal(s.f.*a, before.*a));
        }

        // The uncalled whole-grid form folds the same.
        if (fold) {
            KernelState t;
            makegrid(t, 6, 5);
            flagwestsouth(t);
            manufacture(t, t.f.fi, 0.3, 0.95, 0.5, 11);
            sipdirall(t, t.f.fi);
            for (auto a : {&fields2d::aw, &fields2d::ae, &fields2d::as, &fields2d::an, &fields2d::su})
                EXPECT_TRUE(bitwiseequal(t.f.*a, s.f.*a));
        }
    }
}

TEST(Sipsol, ATargetOfOneOrMoreStopsAfterTheFirstSweep)
{
    auto run = [](int nsw, double sor) {
        KernelState s;
        makegrid(s, 12, 9);
        manufacture(s, s.f.fi, 0.3, 0.95, 0.5, 7);
        s.ctl.nsw(kSlotHumidity) = nsw;
        s.ctl.sor(kSlotHumidity) = sor;
        solve(s, s.f.fi, Method::sip, kSlotHumidity, 2);
        return std::pair(s.f.fi, s.solver.sipsweeps);
    };
    const auto [start, n0] = run(0, 0.0);
    const auto [once, n1] = run(1, 0.0);
    EXPECT_EQ(n1, 1);
    EXPECT_FALSE(bitwiseequal(once, start));
    for (double sor : {1.0, 5.0}) {
        const auto [phi, n] = run(50, sor);
        EXPECT_EQ(n, 1) << sor;
        EXPECT_TRUE(bitwiseequal(phi, once)) << sor;
    }
    const auto [more, nmore] = run(50, 0.5);
    EXPECT_GT(nmore, 1);
    EXPECT_FALSE(bitwiseequal(more, once));
}

TEST(Sipsol, AResidualRatioThatIsNotANumberNeverStopsTheSweeps)
{
    // Integer system whose start field solves it exactly: every ratio is
    // 0/0, and the field stays.  With a right-hand side that is not a
    // number every ratio is NaN as well, and the field becomes NaN.
    for (const bool nanrhs : {false, true}) {
        SCOPED_TRACE(nanrhs);
        KernelState s;
        makegrid(s, 7, 6);
        for (int c = 1; c <= s.grid.n; ++c)
            s.f.fi(c) = 2.0;
        for (int i = 2; i < 7; ++i)
            for (int j = 2; j < 6; ++j) {
                const int c = cell(s, i, j);
                s.f.aw(c) = 1.0;
                s.f.ae(c) = 2.0;
                s.f.as(c) = 3.0;
                s.f.an(c) = 4.0;
                s.f.ap(c) = 12.0;
                s.f.su(c) = 4.0; // 12·2 - (1+2+3+4)·2
            }
        if (nanrhs)
            s.f.su(cell(s, 3, 3)) = kNaN;
        const Array1<double> start = s.f.fi;
        s.ctl.nsw(kSlotHumidity) = 7;
        s.ctl.sor(kSlotHumidity) = 0.5;
        solve(s, s.f.fi, Method::sip, kSlotHumidity, 2);
        EXPECT_EQ(s.solver.sipsweeps, 7);
        EXPECT_TRUE(std::isnan(s.solver.resnorm));
        if (nanrhs) {
            EXPECT_TRUE(std::isnan(s.f.fi(cell(s, 3, 3))));
        } else {
            EXPECT_TRUE(bitwiseequal(s.f.fi, start));
        }
    }
}

// ---------------------------------------------------------------------------
// Both solvers: the thread count does not change a bit of the result.

TEST(Solvers, OneToFourThreadsGiveBitwiseIdenticalSolutions)
{
    for (const auto &[ni, nj] : {std::pair(30, 20), std::pair(47, 31)}) {
        for (Method method : {Method::adi, Method::sip}) {
            SCOPED_TRACE(std::to_string(ni) + "x" + std::to_string(nj) +
                         (method == Method::adi ? " line relaxation" : " strongly implicit"));
            Array1<double> refte, reffi;
            double refsweeps = 0.0;
            for (int threads = 1; threads <= 4; ++threads) {
                KernelState s;
                // The line arrays are planned for one thread; larger teams
                // get theirs in the solve.
                const int planned = omp_get_max_threads();
                omp_set_num_threads(1);
                makegrid(s, ni, nj);
                omp_set_num_threads(planned);
                flagwestsouth(s);
                s.ctl.nsw.fill(40);
                s.ctl.sor.fill(1e-4);
                manufacture(s, s.f.fi, 0.3, 0.95, 0.5, 98);
                manufacture(s, s.f.te, -5.0, 20.0, 0.0, 99); // the coefficients of both

                // Temperature, then humidity, back to back in one region.
                int team = 0;
#pragma omp parallel num_threads(threads)
                {
#pragma omp single
                    {
                        team = omp_get_num_threads();
                        settiles(s.grid, team);
                    }
                    if (method == Method::adi) {
                        ADISOL(s, s.f.te, kSlotTemperature, kTeMin, kTeMax);
                        ADISOL(s, s.f.fi, kSlotHumidity, kFiMin, kFiMax);
                    } else {
                        SIPSOL(s, s.f.te, kSlotTemperature);
                        SIPSOL(s, s.f.fi, kSlotHumidity);
                    }
                }
                const double sweeps =
                    method == Method::adi ? s.solver.isweep : double(s.solver.sipsweeps);

                ASSERT_EQ(team, threads);
                if (threads > 1) {
                    EXPECT_GT(s.grid.nti * s.grid.ntj, 1); // the wavefront really is split
                }
                if (threads == 1) {
                    refte = s.f.te;
                    reffi = s.f.fi;
                    refsweeps = sweeps;
                    EXPECT_GT(sweeps, 2.0);
                } else {
                    EXPECT_TRUE(bitwiseequal(s.f.te, refte)) << threads << " threads";
                    EXPECT_TRUE(bitwiseequal(s.f.fi, reffi)) << threads << " threads";
                    EXPECT_EQ(sweeps, refsweeps) << threads << " threads";
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The line relaxation as it reads, line by line: every row along j, then
// every column along i, each by the Thomas recurrence.  The solver groups
// its rows and advances its columns row by row for speed; the arithmetic of
// every line must stay exactly this.

namespace {

double referenceadi(KernelState &s, Array1<double> &phi, int ieq, double phimin, double phimax)
{
    const grid2d &g = s.grid;
    const fields2d &f = s.f;
    const int nj = g.nj, nim = g.nim, njm = g.njm;
    const double tol = ieq == kSlotHumidity ? kAdiTolHumidity : kAdiTol;
    auto clampv = [&](double v) { return v < phimin ? phimin : v > phimax ? phimax : v; };
    Array1<double> work = phi, p(std::max(g.ni, nj)), q(std::max(g.ni, nj));
    double sres = 0.0, resold = 1.0, pairs = 0.0;
    for (bool goon = true; goon;) {
        for (int i = 2; i <= nim; ++i) {
            const int o = g.ioff(i);
            p(1) = 0.0;
            q(1) = phi(o + 1);
            for (int j = 2; j <= njm; ++j) {
                const int c = o + j;
                const double d = 1.0 / (f.ap(c) - f.as(c) * p(j - 1));
                p(j) = f.an(c) * d;
                q(j) = (f.aw(c) * phi(c - nj) + f.ae(c) * phi(c + nj) + f.as(c) * q(j - 1) + f.su(c)) * d;
            }
            for (int j = njm; j >= 2; --j)
                work(o + j) = clampv(p(j) * work(o + j + 1) + q(j));
        }
        double res = 0.0;
        for (int j = 2; j <= njm; ++j) {
            p(1) = 0.0;
            q(1) = work(j);
            for (int i = 2; i <= nim; ++i) {
                const int c = g.ioff(i) + j;
                const double d = 1.0 / (f.ap(c) - f.aw(c) * p(i - 1));
                p(i) = f.ae(c) * d;
                q(i) = (f.aw(c) * q(i - 1) + f.an(c) * work(c + 1) + f.as(c) * work(c - 1) + f.su(c)) * d;
            }
            for (int i = nim; i >= 2; --i) {
                const int c = g.ioff(i) + j;
                const double v = clampv(p(i) * phi(c + nj) + q(i));
                res = std::max(res, std::fabs(v - phi(c)));
                phi(c) = v;
            }
        }
        pairs += 1.0;
        sres += res - resold;
        goon = !(pairs > maxsweep / 2 && sres > 1.0) && res > tol && pairs < maxsweep;
        resold = res;
    }
    return pairs;
}

} // namespace

TEST(Adisol, EqualsTheLineByLineAlgorithmBitForBit)
{
    for (const auto &[ni, nj] : {std::pair(30, 20), std::pair(47, 31), std::pair(7, 40)}) {
        for (int ieq : {kSlotTemperature, kSlotHumidity}) {
            SCOPED_TRACE(std::to_string(ni) + "x" + std::to_string(nj) + " ieq " + std::to_string(ieq));
            const bool te = ieq == kSlotTemperature;
            const double lo = te ? kTeMin : kFiMin, hi = te ? kTeMax : kFiMax;
            KernelState ref;
            makegrid(ref, ni, nj);
            manufacture(ref, te ? ref.f.te : ref.f.fi, te ? -10.0 : 0.3, te ? 25.0 : 0.95, te ? 5.0 : 0.5,
                        5u * ni + nj);
            const double pairs = referenceadi(ref, te ? ref.f.te : ref.f.fi, ieq, lo, hi);
            EXPECT_GT(pairs, 2.0);
            for (int threads : {1, 3, 4}) {
                KernelState s;
                makegrid(s, ni, nj);
                Array1<double> &phi = te ? s.f.te : s.f.fi;
                manufacture(s, phi, te ? -10.0 : 0.3, te ? 25.0 : 0.95, te ? 5.0 : 0.5, 5u * ni + nj);
                solve(s, phi, Method::adi, ieq, threads, lo, hi);
                EXPECT_TRUE(bitwiseequal(phi, te ? ref.f.te : ref.f.fi)) << threads << " threads";
                EXPECT_EQ(s.solver.isweep, pairs) << threads << " threads";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// A solver called on a state that is not ready ends the process loudly
// instead of returning a field it has not solved.

TEST(SolversDeathTest, UnpreparedStateEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto sipwithouttiles = [] {
        KernelState s;
        makegrid(s, 6, 5);
        s.ctl.nsw(kSlotHumidity) = 5;
#pragma omp parallel num_threads(2)
        SIPSOL(s, s.f.fi, kSlotHumidity); // tiles never laid out
    };
    EXPECT_EXIT(sipwithouttiles(), ::testing::ExitedWithCode(kExitInternal),
                "internal error: strongly implicit solver: the tiles do not cover the inner cells");

    auto adiwithoutalloc = [] {
        KernelState s;
        makegrid(s, 6, 5);
        adifree(s);
#pragma omp parallel num_threads(2)
        ADISOL(s, s.f.fi, kSlotHumidity, kFiMin, kFiMax);
    };
    EXPECT_EXIT(adiwithoutalloc(), ::testing::ExitedWithCode(kExitInternal),
                "internal error: line relaxation solver: work array not sized");
}
