// The derived parameters of the parameter file.
#include "derived.h"

#include "streamfixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace v2d;
using namespace streamtest;

namespace {

// Gives the three tests a common 6 x 5 grid and inputs with easily traced results; a test
// overrides single values before prepparams(), which writes its results into this state and into
// d.
void baseState(KernelState &s)
{
    makeGrid(s, 6, 5);
    s.ctl.nsteps = 10;
    s.ctl.dt = 3600.0;
    s.run.kstart = 4;
    s.ctl.iref1 = 2;
    s.ctl.jref1 = 3;
    s.ctl.iref2 = 5;
    s.ctl.jref2 = 4;
    s.ctl.parm(3) = 2.5;
    s.ctl.parm(11) = 4.0;
    s.ctl.parm(12) = 2.0;
}

} // namespace

TEST(DerivedParameters, MainPath)
{
    KernelState s;
    baseState(s);
    s.ctl.cal(kSlotSorption) = true;
    derived2d d;
    prepparams(s, d);

    EXPECT_EQ(s.ctl.tiny, 2.2250738585072014e-308);
    // The start step counts as one of the ten: 4 + 10 - 1 = 13.
    EXPECT_EQ(s.run.kend, 13);
    EXPECT_EQ(s.ctl.dtr, 1.0 / 3600.0);
    EXPECT_EQ(d.d1, std::sqrt(0.09));
    EXPECT_EQ(d.d2, std::sqrt(std::sqrt(0.09)));
    EXPECT_EQ(d.d3, d.d1 * d.d2);
    EXPECT_EQ(d.d5, 1.0 / 0.41);
    EXPECT_EQ(d.d4, d.d3 * d.d5);
    EXPECT_EQ(d.k1, std::exp(5.2 * 0.41));
    EXPECT_EQ(d.pra(4), 1.0 / 2.5);
    EXPECT_EQ(d.pra(1), 1e15);   // 0 stays without an inverse
    EXPECT_EQ(d.prb(4), 1.0 / 0.86);
    EXPECT_EQ(d.prb(6), 1.0 / 1.3);
    EXPECT_EQ(d.prb(1), 1.0);
    EXPECT_EQ(d.kref1, 1 * 5 + 3);
    EXPECT_EQ(d.kref2, 4 * 5 + 4);
    // parm(12) is input and result at once: 4.0^1.5 / 2.0 = 4 replaces the 2.0.
    EXPECT_EQ(s.ctl.parm(12), 4.0 * 2.0 / 2.0);
}

TEST(DerivedParameters, EdgeCases)
{
    KernelState s;
    baseState(s);
    s.ctl.dt = 1e9;
    s.ctl.parm(12) = 0.0;
    s.ctl.parm(3) = -1.0;
    derived2d d;
    // Set before the call, because prepparams() replaces the prb entries by their inverses in
    // place.
    d.prb(2) = 0.0;
    prepparams(s, d);
    // So long a step gives exactly 0, not 1e-9.
    EXPECT_EQ(s.ctl.dtr, 0.0);
    EXPECT_EQ(s.ctl.parm(12), 8.0);  // parm(11)^1.5 with parm(12) taken as 1
    EXPECT_EQ(d.pra(4), 1e15);
    EXPECT_EQ(d.prb(2), 1e15);
    EXPECT_EQ(d.d1, 0.0);            // cal(7) off: no constants derived
    EXPECT_EQ(d.k1, 5.2);
}

TEST(DerivedParameters, BlockFaceFactors)
{
    KernelState s;
    baseState(s);
    s.grid.fx.fill(0.5);
    s.grid.fy.fill(0.5);
    derived2d d;
    d.nblocks = 1;
    d.ib1(1) = 3;
    d.ib2(1) = 4;
    d.jb1(1) = 3;
    d.jb2(1) = 3;
    prepparams(s, d);
    const grid2d &g = s.grid;
    // A factor is stored with the cell west or south of its face, so the west face of the block (i
    // = 3 to 4) belongs to column 2.
    auto k = [&](int i, int j) { return (i - 1) * g.nj + j; };
    EXPECT_EQ(g.fx(k(2, 3)), 1.0);  // west of the block
    EXPECT_EQ(g.fx(k(4, 3)), 0.0);  // its east face
    EXPECT_EQ(g.fy(k(3, 2)), 1.0);  // south of the block
    EXPECT_EQ(g.fy(k(4, 2)), 1.0);
    EXPECT_EQ(g.fy(k(3, 3)), 0.0);  // its north face
    EXPECT_EQ(g.fy(k(4, 3)), 0.0);
    // This face lies between the two block cells, so it keeps the preset 0.5.
    EXPECT_EQ(g.fx(k(3, 3)), 0.5);
    EXPECT_EQ(g.fx(k(2, 4)), 0.5);

    ConsoleCapture cap;
    idprep();
    EXPECT_EQ(cap.out(), " $Id$\n");
}
