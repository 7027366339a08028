// Numerical helpers of the one-dimensional kernel: the moist-air functions
// (shared with the 2D kernel), index search, safe division and the
// tridiagonal solvers.  Nothing here touches an instance; no routine
// allocates memory.
#pragma once

#include "constants.h"
#include "team.h"

#include "kernelphysics/array1.h"
#include "kernelphysics/moistair.h"
#include "kernelphysics/tables.h"

namespace ravo1d {

using kernelphysics::Array1;
using kernelphysics::View1;

using kernelphysics::calcpsat;
using kernelphysics::calrvt;
using kernelphysics::del;
using kernelphysics::dewpoint;
using kernelphysics::visfac;
using kernelphysics::xsat;

// The i with v(i) <= x < v(i+1) among the n ascending values of v, clamped
// to 1..n-1 (1 for n = 1).
inline int bisect(double x, View1<const double> v, int n)
{
    return kernelphysics::bisectby(x, n, [&v](int l) { return v(l); });
}

inline void swap(double &a, double &b)
{
    const double t = a;
    a = b;
    b = t;
}

// n/d in plain IEEE arithmetic: a zero denominator gives an infinity or a
// value that is not a number.
inline double sdiv(double n, double d) { return n / d; }

// Banded elimination with partial pivoting of the n rows
// aw(i) x(i-1) + ap(i) x(i) + ae(i) x(i+1) = b(i) (ae(n) = 0); the solution
// replaces b, the coefficients are overwritten with the factors.
void tridpp(int n, View1<double> aw, View1<double> ap, View1<double> ae, View1<double> b);

// Solves the inner rows ap(i) v(i) = aw(i) v(i-1) + ae(i) v(i+1) + su(i),
// i = 2..ni-1, with v(1) and v(ni) known.  Work-shared: every thread of the
// team t calls it with the same arguments.
void solve(int ni, View1<double> ae, View1<double> ap, View1<double> aw, View1<double> su,
           View1<double> v, const Team &t = kAlone);

// The same system by the Thomas algorithm with the work vectors a and c.
void solve1(int ni, View1<const double> ae, View1<const double> ap, View1<const double> aw,
            View1<const double> su, View1<double> a, View1<double> c, View1<double> v);

// The elimination of tridpp split into factorisation and back substitution,
// for several right-hand sides on one matrix.  a is n x 3 (column 1 the lower,
// 2 the diagonal, 3 the upper coefficients), stored by columns.
class Band3 {
public:
    explicit Band3(int n) : n_(n), v_(3 * (n > 0 ? n : 0)) {}
    double &operator()(int i, int j) { return v_((j - 1) * n_ + i); }
    int rows() const { return n_; }

private:
    int n_;
    Array1<double> v_;
};

void decpv(int n, Band3 &a, View1<double> al, View1<int> pvt);
void bks(int n, Band3 &a, View1<const double> al, View1<const int> pvt, View1<double> b);

} // namespace ravo1d
