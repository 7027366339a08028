#include "derived.h"

#include "cmdline.h"

#include <cmath>

namespace v2d {

namespace {
const char kIdPrep[] = "$Id$";
// A step length from this value on means "no time derivative".
constexpr double kNoStep = 1e9;
// What a factor that is not positive becomes.
constexpr double kNoFactor = 1e15;
} // namespace

void idprep() { printkeyword(kIdPrep); }

void prepparams(KernelState &s, derived2d &d)
{
    control2d &c = s.ctl;
    grid2d &g = s.grid;

    c.tiny = kTiny;
    s.run.kend = s.run.kstart + c.nsteps - 1;
    c.dtr = c.dt < kNoStep ? 1.0 / c.dt : 0.0;

    if (c.cal(kSlotSorption)) {
        d.d1 = std::sqrt(d.k5);
        d.d2 = std::sqrt(d.d1);
        d.d3 = d.d1 * d.d2;
        d.d5 = 1.0 / d.k2;
        d.d4 = d.d3 * d.d5;
        d.k1 = std::exp(d.k1 * d.k2);
    }

    d.pra(4) = c.parm(3);
    for (Fixed1<double, kDerivedFactors> *a : {&d.pra, &d.prb})
        for (double &v : *a)
            v = v > 0.0 ? 1.0 / v : kNoFactor;

    // ioff(i) = (i-1)*nj, formed directly so that a reference cell outside
    // the grid gives an index instead of reading outside ioff.
    d.kref1 = (c.iref1 - 1) * g.nj + c.jref1;
    d.kref2 = (c.iref2 - 1) * g.nj + c.jref2;

    for (int b = 1; b <= d.nblocks; ++b) {
        if (d.ib1(b) > 2)
            for (int j = d.jb1(b); j <= d.jb2(b); ++j)
                g.fx(g.ioff(d.ib1(b) - 1) + j) = 1.0;
        if (d.ib2(b) < g.nim)
            for (int j = d.jb1(b); j <= d.jb2(b); ++j)
                g.fx(g.ioff(d.ib2(b)) + j) = 0.0;
        if (d.jb1(b) > 2)
            for (int i = d.ib1(b); i <= d.ib2(b); ++i)
                g.fy(g.ioff(i) + d.jb1(b) - 1) = 1.0;
        if (d.jb2(b) < g.njm)
            for (int i = d.ib1(b); i <= d.ib2(b); ++i)
                g.fy(g.ioff(i) + d.jb2(b)) = 0.0;
    }

    if (std::fabs(c.parm(12)) < kTiny)
        c.parm(12) = 1.0;
    c.parm(12) = sdiv(c.parm(11) * std::sqrt(c.parm(11)), c.parm(12));
}

} // namespace v2d
