// Sources: the nodes they cover, their terms in the balances and their tie to
// the climate of a side.
#include "ravo1d.h"

#include <gtest/gtest.h>

using namespace ravo1d;

namespace {

const double kDefaultClip[4] = {-270.0, 1200.0, 1.0e-16, 1.01};

// Grid x = (0, 0.01, 0.05, 0.1, 0.2): ni = 6, one material.
struct Fixture {
    data_t d;
    Fixture()
    {
        const double x[] = {0.0, 0.01, 0.05, 0.1, 0.2};
        const int ks[] = {1, 1, 1, 1};
        setgrid(d, 5, x, 0.0, ks);
        setparameter(d, true, true, false, false, false, false, true, false, false, false, 0, 0);
    }
    int define(int isource, int itype, int imodel, int bid, double xpos, double width,
               std::initializer_list<double> v, const double *clip = kDefaultClip)
    {
        double value[3] = {0.0, 0.0, 0.0};
        std::copy(v.begin(), v.end(), value);
        return setsource(d, isource, itype, imodel, bid, xpos, width, value, clip);
    }
};

TEST(Source, CoveredNodes)
{
    Fixture f;
    ASSERT_EQ(f.define(1, 0, 0, 0, 0.03, 0.05, {10.0}), 0);
    const sourcesink &a = f.d.source(1);
    EXPECT_EQ(a.ix, 2);
    EXPECT_EQ(a.nx, 1);
    EXPECT_DOUBLE_EQ(a.volr, 25.0);

    ASSERT_EQ(f.define(2, 1, 0, 0, 0.0, 1.0, {10.0}), 0);
    const sourcesink &b = f.d.source(2);
    EXPECT_EQ(b.ix, 1);
    EXPECT_EQ(b.nx, 4);
    EXPECT_DOUBLE_EQ(b.volr, 1.0 / 0.145);

    // Beyond the last boundary: no node, never applied.
    ASSERT_EQ(f.define(3, 0, 0, 0, 0.5, 0.1, {10.0}), 0);
    EXPECT_FALSE(f.d.source(3).valid);

    EXPECT_EQ(f.d.nsourte, 2);
    EXPECT_EQ(f.d.nsourfi, 1);
    EXPECT_EQ(f.define(1, 0, 0, 0, 0.0, 1.0, {99.0}), 1); // defined already
    EXPECT_EQ(f.d.source(1).fraction, 10.0);
}

TEST(Source, HeatSourceFadesAtItsLimit)
{
    sourcesink s;
    s.valid = true;
    s.ix = 1;
    s.nx = 1;
    s.value = 10.0;
    s.minte = -270.0;
    s.maxte = 20.0;
    SurfacePair bvd;
    double su = 0.0, ap = 0.0;
    modsourite(s, 2, 101325.0, 1, bvd, 1.0, 15.0, su, ap);
    EXPECT_DOUBLE_EQ(su, 40.0);
    EXPECT_DOUBLE_EQ(ap, 2.0);
    EXPECT_DOUBLE_EQ(su - ap * 15.0, 10.0);
    su = ap = 0.0;
    modsourite(s, 2, 101325.0, 1, bvd, 1.0, 20.0, su, ap);
    EXPECT_EQ(su, 0.0);
    EXPECT_EQ(ap, 0.0);
    // Outside the covered nodes nothing.
    modsourite(s, 3, 101325.0, 1, bvd, 1.0, 15.0, su, ap);
    EXPECT_EQ(su, 0.0);

    // A moisture sink at its lower humidity limit adds nothing.
    s.value = -1e-6;
    s.minfi = 0.3;
    s.maxfi = 1.01;
    double te[] = {10.0, 10.0, 10.0};
    modsourifi(s, 2, 1, bvd, 3, 1.0, View1<const double>(te, 3), 0.3 + 1e-9, 1000.0, su, ap);
    EXPECT_EQ(su, 0.0);
    EXPECT_EQ(ap, 0.0);
}

TEST(Source, UpdatesAndTheTieToASide)
{
    Fixture f;
    ASSERT_EQ(f.define(3, 0, 0, 0, 0.03, 0.05, {7.2}), 0);
    EXPECT_EQ(f.d.nsources, 3);
    EXPECT_FALSE(f.d.source(1).valid);
    const double v1[3] = {5.0, 0.0, 0.0};
    updatesource(f.d, 1, v1); // not valid: nothing
    EXPECT_EQ(f.d.source(1).value, 0.0);

    EXPECT_DOUBLE_EQ(f.d.source(3).value, 7.2 / 3600.0);
    const double v3[3] = {7.2, 0.0, 0.0};
    updatesource(f.d, 3, v3);
    EXPECT_DOUBLE_EQ(f.d.source(3).value, 25.0 * 7.2);

    // Tied to the w side: follows its radiation.
    ASSERT_EQ(f.define(1, 0, 0, 1, 0.03, 0.05, {0.5}), 0);
    transbound(f.d, 25.0, 0.0, 5.0, 0.8, 300.0, 0.0, 0.0, 8.0, 0.0, 20.0, 0.5, 0.0, 0.0, 0.0,
               101325.0);
    EXPECT_DOUBLE_EQ(f.d.source(1).value, 300.0 * 0.5 * 25.0);
}

TEST(Source, InfiltrationNeedsAnInflowAndCondensation)
{
    Fixture f;
    ASSERT_EQ(f.define(1, 1, 1, 2, 0.0, 1.0, {3.0, 2.0, 0.0}), 0);
    // The e side colder than the w side, no overpressure: no inflow.
    transbound(f.d, 25.0, 0.0, 20.0, 0.5, 0.0, 0.0, 0.0, 8.0, 0.0, -5.0, 0.8, 0.0, 0.0, 0.0,
               101325.0);
    sourcesink &s = f.d.source(1);
    EXPECT_LT(s.dp, 0.0);
    Array1<double> te(6, 10.0), fi(6, 0.5), ms(6, 0.0);
    getsourfi(s, 1, f.d.bvd, 6, f.d.vol, te, fi, ms);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(ms(i), 0.0);

    // Warm humid air on the e side, a cold layer: condensation.
    transbound(f.d, 25.0, 0.0, -10.0, 0.5, 0.0, 0.0, 0.0, 8.0, 0.0, 20.0, 0.8, 0.0, 0.0, 0.0,
               101325.0);
    EXPECT_GT(s.dp, 0.0);
    te.fill(-5.0);
    getsourfi(s, 1, f.d.bvd, 6, f.d.vol, te, fi, ms);
    EXPECT_GT(ms(3), 0.0);
}

} // namespace
