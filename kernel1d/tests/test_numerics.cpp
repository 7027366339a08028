// Moist-air functions, index search and the tridiagonal solvers.
#include "numerics.h"
#include "timestep.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <random>
#include <vector>

using namespace ravo1d;

namespace {

TEST(MoistAir, WorkedValues)
{
    EXPECT_DOUBLE_EQ(calcpsat(100.0), 101291.2029);
    EXPECT_DOUBLE_EQ(calcpsat(-123.5493487), 5e-6);
    EXPECT_DOUBLE_EQ(calcpsat(0.0), 610.78);
    // Just below 0 °C the ice value 610.71 applies, while 0 °C itself already takes the water
    // value 610.78.
    EXPECT_NEAR(calcpsat(-1e-12), 610.71, 1e-6);
    // The real-gas factor is 0.9995 on both sides of 0 °C; only the
    // saturation pressure jumps there.
    EXPECT_NEAR(xsat(0.0) / calcpsat(0.0), xsat(-1e-12) / calcpsat(-1e-12), 1e-15);
    EXPECT_NEAR(visfac(20.0), 1.0, 1e-9);
    EXPECT_EQ(visfac(-80.0), 1e-9);
    EXPECT_DOUBLE_EQ(calrvt(2500000.0, 2440.0, 100.0), 2500000.0 - 2440.0 * 100.0);
    // Below 0 °C the latent heat stays at its 0 °C value; the linear formula would give 2512200
    // here.
    EXPECT_EQ(calrvt(2500000.0, 2440.0, -5.0), 2500000.0);
    // The linear formula would give 1000 - 244000, so a negative result is cut to 0.
    EXPECT_EQ(calrvt(1000.0, 2440.0, 100.0), 0.0);
}

TEST(MoistAir, DewPointEdges)
{
    // A vapour pressure between the ice and the water value at 0 °C.
    EXPECT_EQ(dewpoint(0.0, 610.75 / 610.78), 0.0);
    // A relative humidity above 1 counts as saturation.
    EXPECT_EQ(dewpoint(20.0, 1.5), dewpoint(20.0, 1.0));
    // NaN gives the same dew point as humidity 0. The comparison also requires that result to be a
    // number, because NaN never equals NaN.
    EXPECT_EQ(dewpoint(20.0, 0.0), dewpoint(20.0, std::nan("")));
    EXPECT_NEAR(dewpoint(20.0, 1.0), 20.0, 1e-9);
}

TEST(Bisect, ClampsToTheTable)
{
    const std::vector<double> v{1.0, 2.0, 3.0, 4.0};
    const View1<const double> t(v.data(), 4);
    EXPECT_EQ(bisect(0.0, t, 4), 1);
    EXPECT_EQ(bisect(2.5, t, 4), 2);
    EXPECT_EQ(bisect(4.0, t, 4), 3);
    EXPECT_EQ(bisect(9.0, t, 4), 3);
    EXPECT_EQ(bisect(9.0, t, 1), 1);
}

// A random diagonally dominant tridiagonal system of n rows in the row form
// aw(i) x(i-1) + ap(i) x(i) + ae(i) x(i+1) = b(i).
struct System {
    std::vector<double> aw, ap, ae, b;
};

System randomsystem(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    System s{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
             std::vector<double>(n)};
    for (int i = 0; i < n; ++i) {
        s.aw[i] = i > 0 ? u(gen) : 0.0;
        s.ae[i] = i < n - 1 ? u(gen) : 0.0;
        // The diagonal exceeds the sum of its neighbours by 0.5 in magnitude, which keeps the
        // system regular and well conditioned. Its sign is random so that the solvers meet
        // negative pivots too.
        s.ap[i] = (std::fabs(s.aw[i]) + std::fabs(s.ae[i]) + 0.5) * (u(gen) < 0 ? -1.0 : 1.0);
        s.b[i] = 10.0 * u(gen);
    }
    return s;
}

// Gaussian elimination with partial pivoting on the dense matrix.
std::vector<double> densesolve(const System &s)
{
    const int n = static_cast<int>(s.b.size());
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            a[i][i - 1] = s.aw[i];
        a[i][i] = s.ap[i];
        if (i < n - 1)
            a[i][i + 1] = s.ae[i];
        // Column n carries the right-hand side, so the row swaps and eliminations below treat it
        // along with the matrix.
        a[i][n] = s.b[i];
    }
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c]))
                p = r;
        std::swap(a[c], a[p]);
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k <= n; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    std::vector<double> x(n);
    // Back substitution runs from the last row upwards, because row i needs every x(k) with k > i.
    for (int i = n - 1; i >= 0; --i) {
        double v = a[i][n];
        for (int k = i + 1; k < n; ++k)
            v -= a[i][k] * x[k];
        x[i] = v / a[i][i];
    }
    return x;
}

void expectclose(const std::vector<double> &got, const std::vector<double> &want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    // The tolerance is absolute near zero and relative for large values: with tol 1e-12 a wanted
    // value of 9 may be missed by 1e-11.
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tol * (1.0 + std::fabs(want[i]))) << "row " << i + 1;
}

// The view works on the vector's own storage, so what a solver writes appears in the vector. The
// vector must outlive the view and must not be resized while it is in use.
View1<double> view(std::vector<double> &v) { return View1<double>(v.data(), static_cast<int>(v.size())); }

TEST(Solvers, TridppAndDecpvMatchADenseSolve)
{
    for (int n : {1, 2, 3, 7, 40}) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
            const System s = randomsystem(n, seed);
            const std::vector<double> want = densesolve(s);

            // tridpp returns the solution in b and overwrites coefficients, so it gets a copy; s
            // is needed again for the band form below.
            System t = s;
            tridpp(n, view(t.aw), view(t.ap), view(t.ae), view(t.b));
            expectclose(t.b, want, 1e-12);

            Band3 a(n);
            for (int i = 1; i <= n; ++i) {
                a(i, 1) = s.aw[i - 1];
                a(i, 2) = s.ap[i - 1];
                a(i, 3) = s.ae[i - 1];
            }
            std::vector<double> al(n);
            std::vector<int> pvt(n);
            // decpv has to run before bks: it leaves the factors in a and al and the row exchanges
            // in pvt, and bks only applies them to a right-hand side.
            decpv(n, a, view(al), View1<int>(pvt.data(), n));
            // Two right-hand sides on one factorisation.
            for (double scale : {1.0, -3.0}) {
                std::vector<double> b = s.b;
                for (double &v : b)
                    v *= scale;
                bks(n, a, View1<const double>(al.data(), n), View1<const int>(pvt.data(), n), view(b));
                // The system is linear, so scaling b by -3 scales the solution by -3 and no second
                // dense solve is needed.
                std::vector<double> w = want;
                for (double &v : w)
                    v *= scale;
                expectclose(b, w, 1e-12);
            }
        }
    }
}

TEST(Solvers, TridppReplacesAZeroPivot)
{
    // Row 1: 0 x1 + 1 x2 = 1; row 2: 0 x1 + 1 x2 = 1: the first column is 0
    // after pivoting; the elimination goes on with the pivot 1e-20.
    std::vector<double> aw{0.0, 0.0}, ap{0.0, 1.0}, ae{1.0, 0.0}, b{1.0, 1.0};
    tridpp(2, view(aw), view(ap), view(ae), view(b));
    // Row 1 has no left neighbour, so its aw entry is free; after the call it holds the
    // substituted pivot.
    EXPECT_EQ(aw[0], 1.0e-20);
    EXPECT_TRUE(std::isfinite(b[1]));
    // Only x2 is checked. Both rows say x2 = 1, while x1 has the coefficient 0 in each and is left
    // undetermined.
    EXPECT_DOUBLE_EQ(b[1], 1.0);
}

// The node-line form: ap(i) v(i) = aw(i) v(i-1) + ae(i) v(i+1) + su(i) with
// known ends, as a system for the inner rows.
struct Line {
    std::vector<double> ae, ap, aw, su, v;
};

Line randomline(int ni, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Line l{std::vector<double>(ni), std::vector<double>(ni), std::vector<double>(ni),
           std::vector<double>(ni), std::vector<double>(ni, 0.0)};
    for (int i = 0; i < ni; ++i) {
        l.aw[i] = u(gen);
        l.ae[i] = u(gen);
        // ap exceeds aw + ae by at least 0.1, so with the minus signs of the node-line form every
        // inner row is diagonally dominant.
        l.ap[i] = l.aw[i] + l.ae[i] + 0.1 + u(gen);
        l.su[i] = 20.0 * u(gen) - 10.0;
    }
    // The end values are given, not solved for; the rows of the first and last node play no part
    // in the dense reference.
    l.v[0] = 5.0;
    l.v[ni - 1] = -2.0;
    return l;
}

std::vector<double> denseline(const Line &l)
{
    // Only the inner nodes are unknown: row k of the dense system is the node with 0-based index k
    // + 1.
    const int n = static_cast<int>(l.v.size()) - 2;
    System s{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
             std::vector<double>(n)};
    for (int k = 0; k < n; ++k) {
        const int i = k + 1;
        // Bringing the neighbours to the left side turns their signs round, since the node-line
        // form has them on the right.
        s.aw[k] = k > 0 ? -l.aw[i] : 0.0;
        s.ae[k] = k < n - 1 ? -l.ae[i] : 0.0;
        s.ap[k] = l.ap[i];
        // Known end values move to the right-hand side. With three nodes the single row is both
        // first and last and takes both terms.
        s.b[k] = l.su[i] + (k == 0 ? l.aw[i] * l.v[0] : 0.0) + (k == n - 1 ? l.ae[i] * l.v[i + 1] : 0.0);
    }
    return densesolve(s);
}

std::vector<double> inner(const std::vector<double> &v) { return {v.begin() + 1, v.end() - 1}; }

TEST(Solvers, SolveAndSolve1MatchADenseSolve)
{
    // Three nodes are the smallest line, with one unknown.
    for (int ni : {3, 4, 12, 101}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("ni " + std::to_string(ni) + " seed " + std::to_string(seed));
            const Line l = randomline(ni, seed);
            const std::vector<double> want = denseline(l);

            Line a = l;
            solve(ni, view(a.ae), view(a.ap), view(a.aw), view(a.su), view(a.v));
            expectclose(inner(a.v), want, 1e-12);
            // The solver must hand back the given end values exactly as they came in.
            EXPECT_EQ(a.v[0], 5.0);
            EXPECT_EQ(a.v[ni - 1], -2.0);

            // A fresh copy of the line, since the solve above worked in place on its own; solve1
            // also needs two work arrays of full length.
            Line b = l;
            std::vector<double> wa(ni), wc(ni);
            solve1(ni, view(b.ae), view(b.ap), view(b.aw), view(b.su), view(wa), view(wc), view(b.v));
            expectclose(inner(b.v), want, 1e-12);
        }
    }
}

TEST(Solvers, SolveWithThreeNodesSolvesTheRowDirectly)
{
    std::vector<double> ae{0, 2.0, 0}, ap{0, 7.0, 0}, aw{0, 3.0, 0}, su{0, 1.5, 0}, v{4.0, 0.0, -1.0};
    solve(3, view(ae), view(ap), view(aw), view(su), view(v));
    // The row gives (1.5 + 12 - 2) / 7 = 11.5 / 7, compared without a tolerance.
    EXPECT_EQ(v[1], (1.5 + 3.0 * 4.0 + 2.0 * -1.0) / 7.0);
}

TEST(Solvers, SolveInAParallelRegionEqualsTheSerialResult)
{
    // Three and five nodes leave one and three unknowns, fewer than the four threads requested, so
    // some threads may have no row of their own.
    for (int ni : {3, 5, 64, 257}) {
        const Line l = randomline(ni, 11);
        Line serial = l;
        solve(ni, view(serial.ae), view(serial.ap), view(serial.aw), view(serial.su), view(serial.v));

        Line shared = l;
        // The barrier is created outside the parallel region so that all threads of the team wait
        // on the same one.
        ravo1d::TeamBarrier barrier(ravo1d::kDefaultSpins);
#pragma omp parallel num_threads(4)
        {
            // The team size is asked for inside the region, because OpenMP may grant fewer than
            // four threads and a barrier counting on absent ones would never open.
            const ravo1d::Team t{omp_get_thread_num(), omp_get_num_threads(), &barrier};
            solve(ni, view(shared.ae), view(shared.ap), view(shared.aw), view(shared.su),
                  view(shared.v), t);
        }
        for (int i = 0; i < ni; ++i) {
            // Exact equality is intended: the result must not depend on the number of threads, not
            // even in the last bit. The coefficients aw and ae left behind are held to the same
            // rule.
            EXPECT_EQ(shared.v[i], serial.v[i]) << "ni " << ni << " node " << i + 1;
            EXPECT_EQ(shared.aw[i], serial.aw[i]);
            EXPECT_EQ(shared.ae[i], serial.ae[i]);
        }
    }
}

} // namespace

namespace {

// tridian solves the rows of tridia on one thread with arrays of its own:
// the same values, and the system is left as it was.
TEST(Solvers, TridianEqualsTridiaAndKeepsTheSystem)
{
    for (int ni : {3, 4, 30, 257}) {
        const Line l = randomline(ni, 7);
        Line a = l;
        tridia(ni, view(a.ae), view(a.ap), view(a.aw), view(a.su), view(a.v));
        Line b = l;
        tridian(ni, view(b.ae), view(b.ap), view(b.aw), view(b.su), view(b.v));
        // Vector equality covers the two end nodes as well and allows no rounding difference
        // between the two solvers.
        EXPECT_EQ(b.v, a.v) << ni;
        // Compared with the untouched line l, not with a, whose arrays were handed to tridia.
        EXPECT_EQ(b.ae, l.ae) << ni;
        EXPECT_EQ(b.su, l.su) << ni;
        expectclose(inner(b.v), denseline(l), 1e-12);
    }
}

} // namespace
