// Result queries after steps: the water balance over a year with rain, the
// fluxes and layer means, the material probes and the refusals.
#include "resultentries.h"
#include "wall1d.h"

#include "kernelphysics/moistair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ravo1dtest;

namespace {

class OneThread : public ::testing::Environment {
public:
    void SetUp() override { setNumThreads(1); }
};
const auto *const kOneThread = ::testing::AddGlobalTestEnvironment(new OneThread);

Layer brick() { return brickLayer(0.12, 12); }

Layer insulation() { return insulationLayer(0.06, 6); }

// The brick with a storage function whose slope changes gently from point to
// point: w = wf (b - 1) fi / (b - fi), wf = 150 kg/m³, b = 1.0222, tabulated
// every 0.05 up to 0.9 and every 0.01 above.
Layer smoothBrick()
{
    Layer l = brick();
    l.sorfi.clear();
    l.sorw.clear();
    for (int k = 1; k <= 28; ++k) {
        const double fi = k <= 18 ? 0.05 * k : 0.9 + 0.01 * (k - 18);
        l.sorfi.push_back(fi);
        l.sorw.push_back(150.0 * 0.0222 * fi / (1.0222 - fi));
    }
    return l;
}

double water(const Wall &wall, const std::vector<double> &te, const std::vector<double> &fi)
{
    const int n = wall.ni();
    std::vector<double> w(n), ps(n), dew(n), wcm(2);
    double twc = 0.0, twca = 0.0;
    std::vector<double> t = te, f = fi;
    EXPECT_EQ(ravoGetIntermediate(wall.id(), n, t.data(), f.data(), w.data(), ps.data(),
                                  dew.data(), 2, wcm.data(), &twc, &twca),
              0);
    return twca;
}

// Over a synthetic year of hourly steps with rain on the w side, every step
// converges and the change of its water content equals what crosses the two
// surfaces.  The wall stores moisture along a table whose slope changes gently:
// at a sharp break of slope (the plain brick's, 187 to 2200 kg/m³ at 0.95) a
// node whose state settles on the break makes the secant storage capacity
// jump between the two slopes from one iteration to the next, and the
// under-relaxed iteration closes in on it by about 0.15 % per iteration only.
TEST(WaterBalance, ClosesEveryStepOverAYearWithRain)
{
    Settings s = rainSettings(1.0e-9, 400);
    s.zetazero = true;
    Wall wall({smoothBrick(), insulation()}, s);
    ASSERT_GT(wall.id(), 0);
    const int n = wall.ni(), nim = n - 1;
    std::vector<double> te(n, 10.0), fi(n, 0.6), w(n, 0.0);
    std::vector<double> flute(nim), fluh(nim), fludif(nim), flukap(nim);
    double before = water(wall, te, fi);
    double worst = 0.0;
    int wetSteps = 0;
    for (int h = 0; h < 8760; ++h) {
        const Climate c = syntheticYear(h);
        int flag = 0;
        ASSERT_EQ(wall.step(c, 3600.0, te, fi, w, &flag), 0) << h;
        ASSERT_EQ(ravoGetFlux(wall.id(), n, te.data(), fi.data(), flute.data(), fluh.data(),
                              fludif.data(), flukap.data()),
                  0);
        const double after = water(wall, te, fi);
        const double in = (fludif[0] + flukap[0] - fludif[nim - 1] - flukap[nim - 1]) * 3600.0;
        EXPECT_LT(wall.it, s.itmax) << h;
        worst = std::max(worst, std::fabs(after - before - in));
        if (flukap[0] > 0.0)
            ++wetSteps;
        before = after;
    }
    EXPECT_LT(worst, 1.0e-7);
    EXPECT_GT(wetSteps, 100); // the rain did enter
}

TEST(Results, FluxesMeansAndProbes)
{
    Settings s;
    s.calfi = true;
    Wall wall({brick(), insulation()}, s);
    ASSERT_GT(wall.id(), 0);
    const int n = wall.ni(), nim = n - 1;
    std::vector<double> te(n, 10.0), fi(n, 0.6), w(n, 0.0);
    Climate c;
    c.tew = 0.0;
    c.tee = 20.0;
    ASSERT_EQ(wall.step(c, 3600.0, te, fi, w), 0);
    std::vector<double> flute(nim), fluh(nim), fludif(nim), flukap(nim);
    ASSERT_EQ(ravoGetFlux(wall.id(), n, te.data(), fi.data(), flute.data(), fluh.data(),
                          fludif.data(), flukap.data()),
              0);
    // Warmer to the e side: heat flows against the face direction.
    EXPECT_LT(flute[0], 0.0);
    EXPECT_NEAR(flute[0], c.alfaw * (te[0] - te[1]), 1e-12);
    // Without radiation the enthalpy flux is the conduction plus the latent heat.
    EXPECT_NEAR(fluh[3], flute[3] + fludif[3] * (2.5e6 - 2440.0 * te[3]), 1e-9);
    // fi(1) < fi(2): no liquid leaves through the surface.
    std::vector<double> dry = fi;
    dry[0] = 0.1;
    ASSERT_EQ(ravoGetFlux(wall.id(), n, te.data(), dry.data(), flute.data(), fluh.data(),
                          fludif.data(), flukap.data()),
              0);
    EXPECT_EQ(flukap[0], 0.0);

    // A uniform profile gives its own water content as every layer mean.
    std::vector<double> uniform(n, 0.8), ww(n), ps(n), dew(n), wcm(2);
    double twc = 0.0, twca = 0.0;
    ASSERT_EQ(ravoGetIntermediate(wall.id(), n, te.data(), uniform.data(), ww.data(), ps.data(),
                                  dew.data(), 2, wcm.data(), &twc, &twca),
              0);
    EXPECT_NEAR(wcm[0], 12.0, 1e-12);
    EXPECT_NEAR(wcm[1], 0.5 + 0.3 * 1.5 / 0.5, 1e-12);
    EXPECT_EQ(ww[0], 0.0);
    EXPECT_NEAR(twca, 12.0 * (0.12 - 0.005) + wcm[1] * (0.06 - 0.005), 1e-12);
    EXPECT_NEAR(twca - twc, 12.0 * 0.005 + wcm[1] * 0.005, 1e-12);
    EXPECT_LT(dew[1], te[1]);
    EXPECT_EQ(ravoGetIntermediate(wall.id(), n, te.data(), uniform.data(), ww.data(), ps.data(),
                                  dew.data(), 3, wcm.data(), &twc, &twca),
              -6);

    double lam = 0.0, mu = 0.0, dw = 0.0, h = 0.0;
    EXPECT_EQ(ravoCallam(wall.id(), 2, 0.0, 10.0, &lam), 0);
    EXPECT_NEAR(lam, 0.04, 1e-15);
    EXPECT_EQ(ravoCalmu(wall.id(), 1, 0.5, &mu), 0);
    EXPECT_NEAR(mu, 10.0, 1e-12);
    EXPECT_EQ(ravoCaldw(wall.id(), 1, 20.0, &dw, 1), 0);
    EXPECT_NEAR(dw, 2.0e-8, 1e-20);
    EXPECT_EQ(ravoCalent(wall.id(), 1, 0.0, &h), -3); // no enthalpy table
    EXPECT_EQ(ravoCallam(wall.id(), 3, 0.0, 10.0, &lam), -2);
    EXPECT_EQ(ravoCallam(wall.id() + 1, 1, 0.0, 10.0, &lam), -1);

    double aw = 0.0, bw = 0.0, ae = 0.0, be = 0.0;
    EXPECT_EQ(ravoGetSurfaceCoeff(wall.id(), &aw, &bw, &ae, &be), 0);
    EXPECT_EQ(aw, c.alfaw);
    EXPECT_EQ(ae, c.alfae);
    EXPECT_NEAR(bw * 0.01, kernelphysics::del(c.tew, c.press), 1e-20);

    std::vector<double> ft(n), fd(n), fk(n);
    EXPECT_EQ(ravoGetTransport(wall.id(), n, ft.data(), fd.data(), fk.data()), 0);
    EXPECT_NEAR(ft[0] * 2.0 / 0.01, c.alfaw, 1e-9);
    EXPECT_EQ(ravoGetTransport(wall.id(), n + 1, ft.data(), fd.data(), fk.data()), -6);
    int m = n;
    std::vector<double> a1(n), a2(n), a3(n), a4(n);
    EXPECT_EQ(ravogetsolver_(&m, &m, a1.data(), a2.data(), a3.data(), a4.data()), -1);
    int id = wall.id();
    EXPECT_EQ(ravogetsolver_(&id, &m, a1.data(), a2.data(), a3.data(), a4.data()), 0);
    EXPECT_EQ(a2[0], 1.0); // the boundary row of the last solve
}

// A heat source (limit 15 °C) and a moisture source (limit 0.9) over the
// nodes 4 and 5 (x 0.025 .. 0.045 on a 0.01 m grid: sdx 0.02), each of 20
// W/m² and 1e-6 kg/(m² s) of construction surface: 10 W/m² and 5e-7
// kg/(m² s) per node.
TEST(Results, SourceQueries)
{
    Settings s;
    s.calfi = true;
    Wall wall({brick(), insulation()}, s);
    ASSERT_GT(wall.id(), 0);
    const int id = wall.id(), n = wall.ni();
    double value[3] = {0.0, 0.0, 0.0};
    double heatclip[2] = {-270.0, 15.0}, wetclip[2] = {0.0, 0.9};
    ASSERT_EQ(ravoSetSourceExt(id, 1, 0, 0, 0, 0.025, 0.02, value, heatclip), 0);
    ASSERT_EQ(ravoSetSourceExt(id, 2, 1, 0, 0, 0.025, 0.02, value, wetclip), 0);
    value[0] = 20.0;
    ASSERT_EQ(ravoUpdateSource(id, 1, value), 0);
    value[0] = 1.0e-6;
    ASSERT_EQ(ravoUpdateSource(id, 2, value), 0);

    // Node 4 (index 3) below both limits, node 5 (index 4) beyond them.
    std::vector<double> te(n, 10.0), fi(n, 0.5);
    te[4] = 20.0;
    fi[4] = 0.95;
    double hs = -1.0, ms = -1.0;
    ASSERT_EQ(ravoGetSourceValue(id, 1, n, te.data(), fi.data(), &hs, &ms), 0);
    EXPECT_NEAR(hs, 20.0, 1e-12);
    EXPECT_EQ(ms, 0.0);
    ASSERT_EQ(ravoGetSourceQuantity(id, 1, n, te.data(), fi.data(), &hs, &ms), 0);
    EXPECT_NEAR(hs, 10.0, 1e-12);
    EXPECT_EQ(ms, 0.0);
    ASSERT_EQ(ravoGetSourceValue(id, 2, n, te.data(), fi.data(), &hs, &ms), 0);
    EXPECT_EQ(hs, 0.0);
    EXPECT_NEAR(ms, 1.0e-6, 1e-18);
    ASSERT_EQ(ravoGetSourceQuantity(id, 2, n, te.data(), fi.data(), &hs, &ms), 0);
    EXPECT_NEAR(ms, 5.0e-7, 1e-18);

    // Refusals, with the outputs untouched.
    hs = ms = -1.0;
    EXPECT_EQ(ravoGetSourceQuantity(id, 0, n, te.data(), fi.data(), &hs, &ms), -9);
    EXPECT_EQ(ravoGetSourceValue(id, 3, n, te.data(), fi.data(), &hs, &ms), -9);
    EXPECT_EQ(ravoGetSourceQuantity(id, 1, n - 1, te.data(), fi.data(), &hs, &ms), -6);
    EXPECT_EQ(ravoGetSourceQuantity(id + 1, 1, n, te.data(), fi.data(), &hs, &ms), -1);
    EXPECT_EQ(hs, -1.0);
    EXPECT_EQ(ms, -1.0);

    // After a step the moisture that the balances of the covered nodes took
    // is what the source delivered at the new profile; the heat is as
    // delivered at that profile; other nodes get nothing.
    std::vector<double> ws(n, 0.0);
    te.assign(n, 10.0);
    fi.assign(n, 0.5);
    Climate c;
    c.tew = c.tee = 10.0;
    c.fiw = c.fie = 0.5;
    ASSERT_EQ(wall.step(c, 3600.0, te, fi, ws), 0);
    std::vector<double> hn(n, -1.0), mn(n, -1.0);
    EXPECT_EQ(ravoGetSourceQuantityExt(id, n - 1, te.data(), fi.data(), hn.data(), mn.data()), -6);
    EXPECT_EQ(hn[0], -1.0);
    ASSERT_EQ(ravoGetSourceQuantityExt(id, n, te.data(), fi.data(), hn.data(), mn.data()), 0);
    ASSERT_EQ(ravoGetSourceQuantity(id, 1, n, te.data(), fi.data(), &hs, &ms), 0);
    EXPECT_NEAR(hn[3] + hn[4], hs, 1e-12);
    EXPECT_GT(hs, 0.0);
    ASSERT_EQ(ravoGetSourceQuantity(id, 2, n, te.data(), fi.data(), &hs, &ms), 0);
    EXPECT_NEAR(ms, 1.0e-6, 1e-15); // within both humidity limits
    EXPECT_NEAR(mn[3] + mn[4], ms, 1e-3 * ms);
    for (int i = 0; i < n; ++i) {
        if (i != 3 && i != 4) {
            EXPECT_EQ(hn[i], 0.0) << i;
            EXPECT_EQ(mn[i], 0.0) << i;
        }
    }

    // Without sources the per-node query leaves its outputs alone.
    Wall bare({brick(), insulation()}, s);
    std::fill(hn.begin(), hn.end(), -1.0);
    EXPECT_EQ(ravoGetSourceQuantityExt(bare.id(), n, te.data(), fi.data(), hn.data(), mn.data()),
              0);
    EXPECT_EQ(hn[0], -1.0);
}

} // namespace
