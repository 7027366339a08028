/*
 * Solves tridiagonal systems by two routes. The pivoting route shifts the rows so that they start
 * at their leading coefficient, eliminates downwards with exchange of neighbouring rows and ends
 * in a shared back substitution over three diagonals; it exists in one pass and as a factorisation
 * reusable for further right-hand sides. The other route is a two-sweep recurrence without
 * exchanges that leaves its coefficients intact.
 */
#include "numerics.h"

#include <cmath>

namespace ravo1d {

namespace {

// Replaces a pivot that is exactly 0 in tridpp.
constexpr double kTinyPivot = 1.0e-20;
// Cap of the reciprocal in solve1 and the pivot below which it applies.
constexpr double kSolve1Great = 1.7976931348623156e300;
// The two values are reciprocals, so the capped reciprocal meets 1/term at the threshold without a
// jump.
constexpr double kSolve1Small = 5.562684646268004e-301;

// Back substitution of the shifted rows: row i holds the coefficients of
// columns i, i+1, i+2 in c1(i), c2(i), c3(i).
template <class C1, class C2, class C3>
void backsubstitute(int n, C1 c1, C2 c2, C3 c3, View1<double> b)
{
    if (n == 1) {
        b(1) = b(1) / c1(1);
        return;
    }
    b(n) = b(n) / c1(n);
    b(n - 1) = (b(n - 1) - b(n) * c2(n - 1)) / c1(n - 1);
    for (int i = n - 2; i >= 1; --i)
        b(i) = (b(i) - b(i + 1) * c2(i) - b(i + 2) * c3(i)) / c1(i);
}

} // namespace

void tridpp(int n, View1<double> aw, View1<double> ap, View1<double> ae, View1<double> b)
{
    if (n < 1)
        return;
    // After this shift aw(i) and aw(i+1) both belong to column i when step i compares them. The
    // incoming aw(1) is overwritten unread.
    aw(1) = ap(1);
    ap(1) = ae(1);
    ae(1) = 0.0;
    for (int i = 1; i <= n - 1; ++i) {
        // An exchange brings a coefficient of column i+2 into row i; ae(i), 0 until then, takes
        // it. For x + 2y = 5 and 3x + 4y = 11 the rows swap, t = 1/3, row 2 becomes 2/3 y = 4/3,
        // and so y = 2, x = 1.
        if (std::fabs(aw(i + 1)) > std::fabs(aw(i))) {
            swap(aw(i), aw(i + 1));
            swap(ap(i), ap(i + 1));
            swap(ae(i), ae(i + 1));
            swap(b(i), b(i + 1));
        }
        if (aw(i) == 0.0)
            aw(i) = kTinyPivot;
        const double t = aw(i + 1) / aw(i);
        b(i + 1) -= b(i) * t;
        aw(i + 1) = ap(i + 1) - ap(i) * t;
        ap(i + 1) = ae(i + 1) - ae(i) * t;
        ae(i + 1) = 0.0;
    }
    backsubstitute(n, aw, ap, ae, b);
}

void solve(int ni, View1<double> ae, View1<double> ap, View1<double> aw, View1<double> su,
           View1<double> v, const Team &t)
{
    if (ni < 3)
        return;
    if (ni == 3) {
        // A single inner row: solved directly.
        t.one([&] { v(2) = (su(2) + aw(2) * v(1) + ae(2) * v(3)) / ap(2); });
        return;
    }
    t.loop(2, ni - 1, [&](int i) {
        // Scales the row to a unit diagonal and moves the neighbour terms to the left-hand side,
        // where tridpp expects them; hence the minus signs.
        const double d = 1.0 / ap(i);
        aw(i) = -aw(i) * d;
        ae(i) = -ae(i) * d;
        su(i) = su(i) * d;
        ap(i) = 1.0;
        v(i) = su(i);
    });
    t.one([&] {
        // The known end values go to the right-hand side before tridpp sees rows 2..ni-1 as its
        // rows 1..n.
        v(2) -= v(1) * aw(2);
        aw(2) = 0.0;
        v(ni - 1) -= v(ni) * ae(ni - 1);
        ae(ni - 1) = 0.0;
        const int n = ni - 2;
        tridpp(n, aw.section(2, n), ap.section(2, n), ae.section(2, n), v.section(2, n));
    });
}

void solve1(int ni, View1<const double> ae, View1<const double> ap, View1<const double> aw,
            View1<const double> su, View1<double> a, View1<double> c, View1<double> v)
{
    if (ni < 3)
        return;
    // Row i is reduced to v(i) = c(i) + a(i) v(i+1); these start values make row 1 return the
    // known v(1).
    a(1) = 0.0;
    c(1) = v(1);
    for (int i = 2; i <= ni - 1; ++i) {
        const double term = ap(i) - aw(i) * a(i - 1);
        double r;
        if (std::fabs(term) < kSolve1Small)
            r = term < 0.0 ? -kSolve1Great : kSolve1Great;
        else
            r = 1.0 / term;
        a(i) = ae(i) * r;
        c(i) = (aw(i) * c(i - 1) + su(i)) * r;
    }
    for (int i = ni - 1; i >= 2; --i)
        v(i) = c(i) + a(i) * v(i + 1);
}

void decpv(int n, Band3 &a, View1<double> al, View1<int> pvt)
{
    if (n < 1)
        return;
    a(1, 1) = a(1, 2);
    a(1, 2) = a(1, 3);
    a(1, 3) = 0.0;
    pvt(n) = n;
    for (int i = 1; i <= n - 1; ++i) {
        pvt(i) = i;
        if (std::fabs(a(i + 1, 1)) > std::fabs(a(i, 1))) {
            pvt(i) = i + 1;
            for (int j = 1; j <= 3; ++j)
                swap(a(i, j), a(i + 1, j));
        }
        al(i) = a(i + 1, 1) / a(i, 1);
        a(i + 1, 1) = a(i + 1, 2) - a(i, 2) * al(i);
        a(i + 1, 2) = a(i + 1, 3) - a(i, 3) * al(i);
        a(i + 1, 3) = 0.0;
    }
}

void bks(int n, Band3 &a, View1<const double> al, View1<const int> pvt, View1<double> b)
{
    if (n < 1)
        return;
    // The multipliers were not exchanged along with later rows, so exchange i must come directly
    // before elimination i, in the order of decpv.
    for (int i = 1; i <= n - 1; ++i) {
        if (pvt(i) != i)
            swap(b(i), b(pvt(i)));
        b(i + 1) -= b(i) * al(i);
    }
    backsubstitute(n, [&a](int i) { return a(i, 1); }, [&a](int i) { return a(i, 2); },
                   [&a](int i) { return a(i, 3); }, b);
}

} // namespace ravo1d
