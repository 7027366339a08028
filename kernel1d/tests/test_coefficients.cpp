// Transport and storage coefficients of the node balances.
#include "coefficients.h"
#include "numerics.h"
#include "ravo1d.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ravo1d;

namespace {

TEST(FaceAveraging, LinearAndHarmonicMeans)
{
    EXPECT_DOUBLE_EQ(harmon(2.0, 2.0, 0.5), 2.0);
    EXPECT_EQ(harmon(1.0, 0.0, 0.5), 0.0);
    EXPECT_EQ(harmon(1e-200, 1e-200, 0.5), 0.0); // the product underflows
    EXPECT_DOUBLE_EQ(linear(1.0, 3.0, 0.25), 1.5);
    // Same material: linear even when the node values differ.
    EXPECT_DOUBLE_EQ(calft(1, 1, 1.0, 3.0, 0.25), 1.5);
    EXPECT_DOUBLE_EQ(calft(1, 2, 1.0, 3.0, 0.25), 1.0 * 3.0 / (0.75 + 0.75));
}

material wetmaterial()
{
    material m;
    setmaterial(m, 1800.0, 0.3, 850.0, false);
    const double x[] = {0.5, 0.9, 0.95};
    const double y[] = {5.0, 20.0, 50.0};
    setmaterialfunction(m, fsor, 0, 3, x, y, false);
    const double mx[] = {0.0, 1.0};
    const double my[] = {20.0, 20.0};
    setmaterialfunction(m, fmu, 0, 2, mx, my, false);
    const double kx[] = {0.0, 300.0};
    const double ky[] = {1e-12, 1e-8};
    setmaterialfunction(m, ffks, 0, 2, kx, ky, false);
    setmaterialfunction(m, ffkd, 0, 2, kx, ky, false);
    return m;
}

TEST(VapourTransport, OverSaturationAndClosedFaces)
{
    const material m = wetmaterial();
    bool lsat = true;
    const double dry = calfdp(10.0, 0.5, m.wf, 101325.0, m, lsat);
    EXPECT_FALSE(lsat);
    EXPECT_GT(dry, 0.0);
    EXPECT_EQ(calfdp(10.0, 1.01, m.wmax, 101325.0, m, lsat), 0.0);
    EXPECT_TRUE(lsat);

    // Vapour flowing into an over-saturated node i takes its value, even
    // across materials.
    EXPECT_EQ(calfd(1, 2, 0.5, 0.9, 1000.0, 1200.0, true, false, 3.0, 7.0, 0.5), 3.0);

    // Face 1 tests only node 2, face nim only node nim.
    EXPECT_EQ(calfludif(1, 5, true, false, 1.0, 0.5, 1000.0, 1000.0, 1.0, 1.0, false), 500.0);
    EXPECT_EQ(calfludif(1, 5, false, true, 1.0, 0.5, 1000.0, 1000.0, 1.0, 1.0, false), 0.0);
    EXPECT_EQ(calfludif(5, 5, false, true, 1.0, 0.5, 1000.0, 1000.0, 1.0, 1.0, false), 500.0);
    EXPECT_EQ(calfludif(5, 5, true, false, 1.0, 0.5, 1000.0, 1000.0, 1.0, 1.0, false), 0.0);
    // limtone caps the humidities at 1.
    EXPECT_EQ(calfludif(2, 5, false, false, 1.01, 0.5, 1000.0, 1000.0, 1.0, 1.0, true), 500.0);
}

TEST(LiquidTransport, FrozenWaterDoesNotMove)
{
    const material m = wetmaterial();
    double w90 = 0.0, w95 = 0.0;
    soriso(0.9, m, w90);
    soriso(0.95, m, w95);
    // At -10 °C only the water in equilibrium with ice (phi 0.9) moves.
    EXPECT_DOUBLE_EQ(calfkp(-10.0, 0.95, w95, true, m), kapi(w90, m.fktabs) * visfac(-10.0));
    EXPECT_DOUBLE_EQ(calfkp(20.0, 0.95, w95, true, m), kapi(w95, m.fktabs) * visfac(20.0));
    // One material with equal humidities: dw/dphi of node i+1.
    EXPECT_DOUBLE_EQ(calfk(1, 1, 0.5, 0.5, 5.0, 5.0, 10.0, 30.0, 1e-9, 1e-9, 0.5), 30.0 * 1e-9);
}

TEST(LiquidTransport, RainUptakeAtASurfaceFace)
{
    double fk = 1e-4, dr = -1.0;
    adaptfkdr(0.5, 100.0, 1e-3, 0.9, fk, dr);
    EXPECT_EQ(fk, 1e-3);
    EXPECT_EQ(dr, 0.0);
    fk = 1e-4;
    adaptfkdr(0.5, 100.0, 0.1, 0.9, fk, dr);
    EXPECT_NEAR(dr, 99.8, 1e-9);
    EXPECT_NEAR(fk, 0.05, 1e-15);
    fk = 1e-4;
    adaptfkdr(0.5, 100.0, 0.1, 1.0, fk, dr); // saturated node
    EXPECT_EQ(fk, 0.0);
}

TEST(Storage, HeatCapacityAndMoistureCapacity)
{
    const material m = wetmaterial();
    EXPECT_DOUBLE_EQ(calrhoc(20.0, 19.0, 0.5, 5.0, 0.0, 0.0, 333000.0, m), 1800.0 * 850.0 + 4180.0 * 5.0);
    // A step across 0 °C adds the latent heat of the ice formed.
    double wice0 = 0.0, wice1 = 0.0;
    soriso(calfiice(1.0, 0.95), m, wice0);
    soriso(calfiice(-5.0, 0.95), m, wice1);
    EXPECT_DOUBLE_EQ(calrhoc(-5.0, 1.0, 0.95, 20.0, 0.0, wice0, 333000.0, m),
                     1800.0 * 850.0 + 4180.0 * 20.0 + 333000.0 * std::fabs((wice1 - wice0) / -6.0));

    double dwdfi = 42.0;
    EXPECT_EQ(calsorp(10.0, 10.0, 0.6, 0.6, 6.0, 6.0, dwdfi, 1200.0, 1200.0, 0.0, 0.0, 0.5), 42.0);
    EXPECT_EQ(calsorp(10.0, 10.0, 1.05, 1.02, 6.0, 6.0, dwdfi, 1200.0, 1200.0, 0.0, 0.0, 0.5), 42.0);
    calsorp(10.0, 10.0, 0.7, 0.6, 8.0, 6.0, dwdfi, 1200.0, 1200.0, 0.0, 0.0, 0.5);
    EXPECT_DOUBLE_EQ(dwdfi, 0.5 * 42.0 + 0.5 * 20.0);
}

TEST(Profiles, SurfaceNodesHoldNoWater)
{
    data_t d;
    const double x[] = {0.0, 0.1, 0.2};
    const int ks[] = {1, 1};
    setgrid(d, 3, x, 0.0, ks);
    d.mat(1) = wetmaterial();
    Array1<double> fi(4, 0.8), w(4, -1.0);
    calwc(d, fi, w);
    EXPECT_EQ(w(1), 0.0);
    EXPECT_EQ(w(4), 0.0);
    EXPECT_GT(w(2), 0.0);
    EXPECT_EQ(w(2), w(3));
}

} // namespace
