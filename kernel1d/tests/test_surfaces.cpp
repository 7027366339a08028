// Surface conditions: transfer coefficients, vapour resistance, radiation and
// rain, and the radiation terms of the heat balance.
#include "numerics.h"
#include "ravo1d.h"
#include "surfaces.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ravo1d;

namespace {

constexpr double kPress = 101325.0;

bv surface(double alfa, double alfarad, double sd, bool uset4)
{
    bv s;
    setsurf(s, kPress, alfa, sd, 0.6, 0.9, 0.7, alfarad, uset4);
    return s;
}

TEST(Surface, TransferCoefficientAndVapourResistance)
{
    const double sd185 = del(10.0, kPress) / (7e-9 * 18.5);
    bv s = surface(25.0, 6.5, 0.0, false);
    EXPECT_EQ(s.alfa, 25.0);
    EXPECT_DOUBLE_EQ(s.sd, sd185);
    s = surface(25.0, 6.5, 0.0, true);
    EXPECT_EQ(s.alfa, 18.5);
    EXPECT_DOUBLE_EQ(s.sd, sd185);
    EXPECT_DOUBLE_EQ(surface(25.0, 6.5, 0.2, false).sd, 0.2 + sd185);
    // A small convective part: the vapour transfer uses alfamin.
    EXPECT_DOUBLE_EQ(surface(5.0, 4.0, 0.0, false).sd, del(10.0, kPress) / (7e-9 * 3.5));
    // A negative sd is the total resistance, not below the convective one.
    EXPECT_EQ(surface(25.0, 6.5, -0.001, false).sd, 0.007680384859255765);
    EXPECT_EQ(surface(25.0, 6.5, -0.05, false).sd, 0.05);
    // With uset4 and alfarad above alfa the convective part is 0.
    EXPECT_EQ(surface(5.0, 6.0, 0.0, true).alfa, 0.0);
}

TEST(Surface, RadiationAndRain)
{
    bv s = surface(25.0, 6.5, 0.0, false);
    updatbv(s, kPress, 25.0, 6.5, 0.0, 5.0, 0.8, 300.0, 350.0, 2.0);
    EXPECT_DOUBLE_EQ(s.rad, 180.0);
    EXPECT_EQ(s.drain, 2.0);
    EXPECT_DOUBLE_EQ(s.rain, 1.4);
    updatbv(s, kPress, 25.0, 6.5, 0.0, 5.0, 0.8, -50.0, 350.0, 0.0);
    EXPECT_DOUBLE_EQ(s.rad, -45.0);
    bv t = surface(25.0, 6.5, 0.0, true);
    updatbv(t, kPress, 25.0, 6.5, 0.0, 5.0, 0.8, 300.0, 350.0, 0.0);
    EXPECT_DOUBLE_EQ(t.rad, 495.0);
    // The radiative part is subtracted once per call, never twice.
    EXPECT_EQ(t.alfa, 18.5);
}

TEST(Surface, LongWaveEmissionIsLinearisedAroundTheNodeTemperature)
{
    bv s;
    s.uset4 = true;
    s.remis = 0.9;
    struct Case {
        double te, dsu, dap;
    };
    for (const Case c : {Case{0.0, 284.07328126404025, 4.159960186916204},
                         Case{20.0, 274.0189519156203, 5.142274490558204}}) {
        double su = 100.0, ap = 1.0;
        modbound(s, c.te, su, ap);
        EXPECT_NEAR(100.0 - su, c.dsu, 1e-10) << c.te;
        EXPECT_NEAR(ap - 1.0, c.dap, 1e-13) << c.te;
        const double t = c.te + 273.15;
        EXPECT_NEAR((su - 100.0) - (ap - 1.0) * c.te, -0.9 * 5.67e-8 * t * t * t * t, 1e-9);
    }
    s.uset4 = false;
    s.rad = 12.0;
    double su = 0.0, ap = 0.0;
    modbound(s, 10.0, su, ap);
    EXPECT_EQ(su, 12.0);
    EXPECT_EQ(ap, 0.0);
}

TEST(Surface, ClimateOfAStepSetsTheSurfaceConductances)
{
    data_t d;
    const double x[] = {0.0, 0.1, 0.3};
    const int ks[] = {1, 2};
    setgrid(d, 3, x, 0.0, ks);
    setsurfacecondition(d, kPress, 25.0, 0.0, 0.6, 0.9, 0.7, 6.5, false, 8.0, 0.0, 0.4, 0.9, 0.0,
                        5.0, true);
    transbound(d, 20.0, 0.0, 5.0, 0.8, 0.0, 0.0, 0.0, 8.0, 0.0, 20.0, 0.5, 0.0, 0.0, 0.0, 95000.0);
    EXPECT_EQ(d.press, 95000.0);
    EXPECT_EQ(d.bvd(1).alfarad, 6.5); // kept from the surface conditions
    EXPECT_DOUBLE_EQ(d.ft(1) * d.dxer(1), 20.0);
    EXPECT_DOUBLE_EQ(d.ft(3) * d.dxer(3), 3.0);
    transboundext(d, 20.0, 2.0, 0.0, 5.0, 0.8, 0.0, 0.0, 0.0, 8.0, 5.0, 0.0, 20.0, 0.5, 0.0, 0.0,
                  0.0, 95000.0);
    transbound(d, 20.0, 0.0, 5.0, 0.8, 0.0, 0.0, 0.0, 8.0, 0.0, 20.0, 0.5, 0.0, 0.0, 0.0, 95000.0);
    EXPECT_EQ(d.bvd(1).alfarad, 2.0); // replaced by the last transboundext
}

} // namespace
