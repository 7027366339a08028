// Allocation of the kernel state.
#include "state.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace v2d;

namespace {
// Only the counts are set here. allocfields takes its array sizes from them, so this has to run
// first.
void sizeGrid(KernelState &s, int ni, int nj)
{
    s.grid.ni = ni;
    s.grid.nj = nj;
    s.grid.n = ni * nj;
}
} // namespace

TEST(KernelState, AllocfieldsWithAndWithoutCalculation)
{
    KernelState s;
    sizeGrid(s, 3, 3);
    allocfields(s, true);
    EXPECT_EQ(s.f.te.size(), 9);
    EXPECT_TRUE(s.f.ap.allocated());
    EXPECT_TRUE(s.old.pso.allocated());
    EXPECT_EQ(s.grid.x.size(), 3);
    EXPECT_EQ(s.grid.ioff.size(), 3);
    // Fields are indexed from 1, so a 3 x 3 grid has cells 1 to 9.
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(s.grid.rplus(k), 1.0);
        EXPECT_EQ(s.grid.rminus(k), 1.0);
        EXPECT_EQ(s.f.te(k), 0.0);
        EXPECT_EQ(s.grid.ks(k), 0);
    }
    freefields(s);
    EXPECT_FALSE(s.f.te.allocated());
    EXPECT_FALSE(s.f.ap.allocated());

    KernelState t;
    sizeGrid(t, 4, 5);
    // Without calculation te and hlat are still allocated, while ap, wetf and the old fields are
    // left out.
    allocfields(t, false);
    EXPECT_TRUE(t.f.te.allocated());
    EXPECT_TRUE(t.f.hlat.allocated());
    EXPECT_FALSE(t.f.ap.allocated());
    EXPECT_FALSE(t.f.wetf.allocated());
    EXPECT_FALSE(t.old.teo.allocated());
    freefields(t);
    EXPECT_FALSE(t.f.te.allocated());
}

TEST(KernelState, AllocboundDefaults)
{
    KernelState s;
    // A count of 0 still allocates, giving an array that is allocated but has size 0.
    allocbound(s, 0);
    EXPECT_TRUE(s.bnd.bvrec.allocated());
    EXPECT_EQ(s.bnd.bvrec.size(), 0);

    allocbound(s, 2);
    ASSERT_EQ(s.bnd.bvrec.size(), 2);
    const bvrec2d &r = s.bnd.bvrec(2);
    EXPECT_EQ(r.fi, 0.0);
    EXPECT_EQ(r.te, 0.0);
    EXPECT_EQ(r.pa, 101300.0);
    EXPECT_EQ(r.drain, 0.0);
    EXPECT_EQ(s.bnd.climname(1), "");

    // A negative count is treated as 0, and the call replaces the arrays of size 2 from before.
    allocbound(s, -3);
    EXPECT_EQ(s.bnd.alfa.size(), 0);
}

TEST(KernelState, UnguardedDivision)
{
    // isinf accepts both signs, hence the extra comparison with 0.
    EXPECT_TRUE(std::isinf(sdiv(1.0, 0.0)) && sdiv(1.0, 0.0) > 0);
    EXPECT_TRUE(std::isnan(sdiv(0.0, 0.0)));
}

TEST(KernelState, StaticValuesBeforeReading)
{
    KernelState s;
    // These values hold before any input has been read.
    EXPECT_EQ(s.ctl.press, 93300.0);
    EXPECT_EQ(s.ctl.hevap, 1.0);
    EXPECT_EQ(s.ctl.hfus, 0.0);
    EXPECT_EQ(s.ctl.outname, "output");
    EXPECT_EQ(s.ctl.startdate.size(), 16u);
}
