// Heat transport coefficients and heat fluxes.
#include "heat.h"

#include "coeffixtures.h"
#include "console.h"
#include "errors.h"
#include "materials.h"
#include "properties.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace v2d;
using namespace coeffix;

namespace {

// Cell (i, j) of the 5 x 4 grid of twoMaterials().
int k54(int i, int j) { return (i - 1) * 4 + j; }

} // namespace

TEST(Heat, CapacityDryWaterAndMelting)
{
    auto s = readModel(twoMaterials());
    material2d &brick = s->mat(1); // rho 1800, cap 850, no enthalpy table
    material2d &plaster = s->mat(2);
    // Plaster with an enthalpy table: 1000 J/(kg K) below 0 °C, 850 above.
    plaster.nent = 3;
    plaster.enttab.allocate(3);
    plaster.enttab(1) = {-20.0, -20000.0, 1000.0};
    plaster.enttab(2) = {0.0, 0.0, 850.0};
    plaster.enttab(3) = {40.0, 34000.0, 850.0};
    // Storage function of brick: (0.8, 5) (1, 150) linear, so w(0.99) =
    // 142.75 and w(0.995) = 146.375.
    const double melt = (146.375 - 142.75) / 2.0 * 333000.0;
    struct Case {
        const char *what;
        int i;
        double te, teo, fi, fio, w, hfus;
        double rhoc;
    };
    const Case cases[] = {
        {"dry part and water", 2, 10, 10, 0.5, 0.5, 5, 333000, 5 * 4180.0 + 1800.0 * 850.0},
        {"melting from +1 to -1 °C", 2, -1, 1, 0.995, 0.995, 5, 333000,
         5 * 4180.0 + 1800.0 * 850.0 + melt},
        {"frozen at a constant temperature", 2, -2, -2, 0.995, 0.995, 5, 333000,
         5 * 4180.0 + 1800.0 * 850.0},
        {"no heat of fusion", 2, -1, 1, 0.995, 0.995, 5, 0, 5 * 4180.0 + 1800.0 * 850.0},
        {"enthalpy slope at a constant temperature", 4, 10, 10, 0.5, 0.5, 2, 0,
         2 * 4180.0 + 1800.0 * 850.0},
        {"enthalpy secant across 0 °C", 4, 10, -10, 0.5, 0.5, 2, 0,
         2 * 4180.0 + (8500.0 + 10000.0) * 1800.0 / 20.0},
    };
    ASSERT_EQ(brick.rho, 1800.0);
    ASSERT_EQ(plaster.rho, 1800.0);
    for (const Case &c : cases) {
        const int k = k54(c.i, 2);
        s->f.te(k) = c.te;
        s->old.teo(k) = c.teo;
        s->f.fi(k) = c.fi;
        s->old.fio(k) = c.fio;
        s->f.w(k) = c.w;
        s->ctl.hfus = c.hfus;
        coeftecell(*s, c.i, 2, k);
        EXPECT_NEAR(s->f.rhoc(k), c.rhoc, 1e-9 * c.rhoc) << c.what;
    }
    // Conductivities at the cell's water content: brick 0.8 W/(m K) dry,
    // 1.6 at w = 150.
    const int k = k54(2, 2);
    s->f.w(k) = 75.0;
    coeftecell(*s, 2, 2, k);
    EXPECT_NEAR(s->f.lamx(k), 1.2, 1e-14);
    EXPECT_NEAR(s->f.lamy(k), 1.2, 1e-14);
    // A cell without material is not touched.
    const int v = k54(1, 2);
    s->f.rhoc(v) = -1.0;
    coeftecell(*s, 1, 2, v);
    EXPECT_EQ(s->f.rhoc(v), -1.0);
}

TEST(Heat, FaceConductivities)
{
    auto s = readModel(twoMaterials());
    fields2d &f = s->f;
    grid2d &g = s->grid;
    for (int k = 1; k <= g.n; ++k)
        f.ftx(k) = f.fty(k) = -1.0;
    for (int j = 1; j <= 4; ++j) {
        f.lamx(k54(2, j)) = f.lamx(k54(3, j)) = f.lamy(k54(2, j)) = f.lamy(k54(3, j)) = 0.8;
        f.lamx(k54(4, j)) = f.lamy(k54(4, j)) = 0.2;
    }
    // Harmonic mean across brick (fx = 1/3) and plaster: 0.16 / 0.6.
    coefteface(*s, 3, 2, k54(3, 2));
    EXPECT_NEAR(f.ftx(k54(3, 2)), 0.16 / 0.6, 1e-15);
    // Within one material the weighted arithmetic mean; north face fy = 0.5.
    f.lamy(k54(2, 3)) = 0.4;
    coefteface(*s, 2, 2, k54(2, 2));
    EXPECT_NEAR(f.ftx(k54(2, 2)), 0.8, 1e-15);
    EXPECT_NEAR(f.fty(k54(2, 2)), 0.5 * 0.8 + 0.5 * 0.4, 1e-15);
    s->ctl.lharm = true;
    coefteface(*s, 2, 2, k54(2, 2));
    EXPECT_NEAR(f.fty(k54(2, 2)), 0.32 / 0.6, 1e-15);
    // A face with a void cell and no boundary keeps its value.
    coefteface(*s, 2, 3, k54(2, 3));
    EXPECT_EQ(f.fty(k54(2, 3)), -1.0);

    // Climate boundary west: alfa divided by the reciprocal distance (10 1/m).
    ASSERT_EQ(s->bnd.alfa(1), 8.0);
    coefteface(*s, 1, 2, k54(1, 2));
    EXPECT_NEAR(f.ftx(k54(1, 2)), 0.8, 1e-15);
    // Closed boundary east.
    coefteface(*s, 4, 2, k54(4, 2));
    EXPECT_EQ(f.ftx(k54(4, 2)), 0.0);
    // Mirrored: the material cell's conductivity, none when a cell of the face
    // presents a boundary across.
    s->bnd.bctype(2) = kBcMirrored;
    coefteface(*s, 4, 2, k54(4, 2));
    EXPECT_EQ(f.ftx(k54(4, 2)), 0.2);
    g.bvy(k54(5, 2)) = 1;
    coefteface(*s, 4, 2, k54(4, 2));
    EXPECT_EQ(f.ftx(k54(4, 2)), 0.0);
    // A mirrored face on the last row has no east cell: the cell's own value.
    g.bvy(k54(5, 2)) = 0;
    g.bfx(k54(5, 2)) = 2;
    f.lamx(k54(5, 2)) = 0.7;
    coefteface(*s, 5, 2, k54(5, 2));
    EXPECT_EQ(f.ftx(k54(5, 2)), 0.7);
}

TEST(Heat, LatentSourceAndLongWaveExchange)
{
    auto s = readModel(twoMaterials());
    fields2d &f = s->f;
    grid2d &g = s->grid;
    s->ctl.hevap = 2500000.0;
    const int c = k54(3, 2);
    f.dfx(c - 4) = 3e-8;
    f.dfx(c) = 1e-8;
    f.dfy(c - 1) = -2e-8;
    f.dfy(c) = 4e-8;
    g.rminus(c) = 0.9; // as in a rotationally symmetric body
    g.rplus(c) = 1.1;
    const double latent = 2500000.0 * (0.9 * 3e-8 - 1.1 * 1e-8) / 0.1 + 2500000.0 * (-2e-8 - 4e-8) / 0.5;
    coeftesrc(*s, 3, 2, c);
    EXPECT_NEAR(f.hsrc(c), latent, 1e-15);
    EXPECT_EQ(f.radap(c), 0.0);
    s->ctl.levap = false;
    coeftesrc(*s, 3, 2, c);
    EXPECT_EQ(f.hsrc(c), 0.0);

    // A corner cell: climate boundary 1 west and (made here) south.
    const int k = k54(2, 2);
    g.bvy(k54(2, 1)) = 1;
    g.bfy(k54(2, 1)) = 1;
    s->bnd.emis4(1) = 0.9;
    s->bnd.rad(1) = 100.0;
    f.te(k) = 10.0;
    const double theta = 283.15;
    const double e = 0.9 * theta * theta * 5.67e-8 * theta;
    const double b = (4.0 * 10.0 - theta) * e + 100.0;
    coeftesrc(*s, 2, 2, k);
    EXPECT_NEAR(f.radap(k), 4.0 * e / 0.1 + 4.0 * e / 0.5, 1e-13 * f.radap(k));
    EXPECT_NEAR(f.hsrc(k), b / 0.1 + b / 0.5, -1e-13 * f.hsrc(k));
    // Without emission only the absorbed radiation remains.
    s->bnd.emis4(1) = 0.0;
    coeftesrc(*s, 2, 2, k);
    EXPECT_EQ(f.radap(k), 0.0);
    EXPECT_NEAR(f.hsrc(k), 100.0 / 0.1 + 100.0 / 0.5, 1e-12);
}

TEST(Heat, ZeroCellWidthEndsTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto s = readModel(twoMaterials());
    s->grid.dx(3) = 0.0;
    EXPECT_EXIT(coeftesrc(*s, 3, 2, k54(3, 2)), ::testing::ExitedWithCode(kExitInputError),
                "0 ERROR: dx +3 +0\\.0+ +0\\.0+ +0\\.10+1 +0\\.0+ +9\\.9+");
    s->grid.dx(3) = 0.1;
    s->grid.dy(2) = -0.5;
    EXPECT_EXIT(coeftesrc(*s, 3, 2, k54(3, 2)), ::testing::ExitedWithCode(kExitInputError),
                "0 ERROR: dy +2 +-0\\.50* +0\\.0+ +-0\\.50* +0\\.50* +0\\.0+");
}

TEST(Heat, HeatFluxes)
{
    auto s = readModel(twoMaterials());
    fields2d &f = s->f;
    const int c = k54(2, 2);
    f.te(c) = 20.0;
    f.te(k54(3, 2)) = 15.0;
    f.te(k54(2, 3)) = 18.0;
    f.ftx(c) = 0.8;
    f.fty(c) = 0.4;
    heatflux(*s);
    EXPECT_NEAR(f.hfx(c), 5.0 * 0.8 / 0.15, 1e-12);
    EXPECT_NEAR(f.hfy(c), 2.0 * 0.4 * 2.0, 1e-12);
}

// The three phases, run by 1 to 4 threads over the thread blocks, give the
// same bits as the serial sweep over the whole grid.
TEST(Heat, ThreadCountDoesNotChangeTheResult)
{
    auto ref = readModel(blocksModel());
    ref->ctl.hevap = 2500000.0;
    ref->ctl.hfus = 333000.0;
    for (int b = 1; b <= ref->bnd.nb; ++b) {
        ref->bnd.emis4(b) = 0.9;
        ref->bnd.rad(b) = 50.0 * b;
    }
    varyState(*ref, 0.2);
    coefteall(*ref);
    heatflux(*ref);
    for (int t = 1; t <= 4; ++t) {
        auto s = readModel(blocksModel());
        s->ctl.hevap = 2500000.0;
        s->ctl.hfus = 333000.0;
        for (int b = 1; b <= s->bnd.nb; ++b) {
            s->bnd.emis4(b) = 0.9;
            s->bnd.rad(b) = 50.0 * b;
        }
        varyState(*s, 0.2);
        inregion(*s, t, [&] {
            blockloop(s->grid, [&](int i, int j, int c) { coeftecell(*s, i, j, c); });
            blockloop(s->grid, [&](int i, int j, int c) { coefteface(*s, i, j, c); });
            blockloop(s->grid, [&](int i, int j, int c) { coeftesrc(*s, i, j, c); });
        });
        heatflux(*s);
        expectBitwiseEqual(*ref, *s, "threads " + std::to_string(t));
    }
    // The model reaches every branch: melting, enthalpy, all boundary kinds.
    int frozen = 0;
    for (int k = 1; k <= ref->grid.n; ++k)
        frozen += ref->grid.ks(k) >= 1 && ref->f.te(k) < 0.0;
    EXPECT_GT(frozen, 0);
}
