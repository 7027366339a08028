// Assembly of the five-point heat and moisture systems, and one iteration of
// a time step run phase by phase with 1 to 4 threads.
#include "assembly.h"

#include "adisol.h"
#include "boundary.h"
#include "cellstate.h"
#include "coeffixtures.h"
#include "heat.h"
#include "properties.h"
#include "rain.h"
#include "sipsol.h"
#include "storage.h"
#include "transport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace v2d;
using namespace coeffix;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Cell (i, j) of the 5 x 4 grid of twoMaterials().
int k54(int i, int j) { return (i - 1) * 4 + j; }

// A state of twoMaterials() at 20 °C and 50 % everywhere, the west boundary
// cells at 12 °C, the coefficients of both equations evaluated.
std::unique_ptr<KernelState> assembled(const ParamModel &m)
{
    auto s = readModel(m);
    fields2d &f = s->f;
    s->ctl.dtr = 1.0 / 3600.0;
    for (int k = 1; k <= s->grid.n; ++k) {
        f.te(k) = s->old.teo(k) = s->grid.bvx(k) == 1 ? 12.0 : 20.0;
        f.fi(k) = s->old.fio(k) = 0.5;
        const int ks = s->grid.ks(k);
        if (ks >= 1) {
            soriso(0.5, s->mat(ks), f.w(k), &f.dwdfi(k));
            s->old.wo(k) = f.w(k);
        }
    }
    calps(*s);
    for (int k = 1; k <= s->grid.n; ++k)
        s->old.pso(k) = f.ps(k);
    coefteall(*s);
    coeffiall(*s);
    for (int k = 1; k <= s->grid.n; ++k)
        calsp(*s, 0, 0, k);
    return s;
}

} // namespace

TEST(Assembly, HeatSystemWithAClimateBoundary)
{
    ParamModel m = twoMaterials();
    m.materials[0].lambdax = m.materials[0].lambday = {{0.0, 0.8}};
    m.levap = false; // no latent terms: hlat = 0, hsrc = 0
    auto s = assembled(m);
    fields2d &f = s->f;
    ASSERT_EQ(s->ctl.hevap, 0.0);
    const int c = k54(2, 2);
    assemte(*s, 2, 2, c);
    // West: the boundary face carries alfa, so the coefficient is alfa * dy.
    EXPECT_NEAR(f.aw(c), 8.0 * 0.5, 1e-14);
    // East: brick to brick, 0.8 W/(m K) over 0.15 m, 0.5 m high.
    EXPECT_NEAR(f.ae(c), 0.8 * 0.5 / 0.15, 1e-14);
    // North: brick to brick over 0.5 m, 0.1 m wide; south: the void row.
    EXPECT_NEAR(f.an(c), 0.8 * 0.1 / 0.5, 1e-15);
    EXPECT_EQ(f.as(c), 0.0);
    const double store = f.rhoc(c) * 0.05 / 3600.0;
    EXPECT_NEAR(f.ap(c), 4.0 + 0.8 * 0.5 / 0.15 + 0.16 + store, 1e-12);
    EXPECT_NEAR(f.su(c), 20.0 * store, 1e-10);
    EXPECT_EQ(f.teit(c), 20.0);
}

TEST(Assembly, MoistureSystemWithAClimateBoundary)
{
    auto s = assembled(twoMaterials());
    fields2d &f = s->f;
    s->bnd.sd(1) = 0.04;
    coeffiall(*s);
    const int c = k54(2, 2);
    assemfi(*s, 2, 2, c);
    // West: the permeance del(T)/sd of the boundary air, times ps of the
    // boundary cell and the face height; no liquid without rain.
    EXPECT_NEAR(f.aw(c), calcpsat(12.0) * del(12.0, s->ctl.press) / 0.04 * 0.5,
                1e-12 * f.aw(c));
    const double dve = f.fdx(c) * 0.5 / 0.15, dle = f.fkx(c) * 0.5 / 0.15;
    EXPECT_NEAR(f.ae(c), f.ps(c + 4) * dve + dle, 1e-12 * f.ae(c));
    EXPECT_GT(dle, 0.0);
    // Storage with the pore-air term; equal old and new state: V fio.
    const double v = f.capfi(c) * 0.05 / 3600.0;
    EXPECT_NEAR(f.su(c), v * 0.5, 1e-12 * v);
    EXPECT_NEAR(f.ap(c), f.ps(c) * (dve + f.fdx(c - 4) * 5.0 + f.fdy(c) * 0.2) + dle +
                             f.fkx(c - 4) * 5.0 + f.fky(c) * 0.2 + v,
                1e-12 * f.ap(c));
    EXPECT_EQ(f.fiit(c), 0.5);
}

TEST(Assembly, PoreAirTerm)
{
    auto s = assembled(twoMaterials());
    fields2d &f = s->f;
    oldfields2d &o = s->old;
    const int c = k54(3, 3);
    o.teo(c) = 10.0;
    o.pso(c) = calcpsat(10.0);
    o.fio(c) = 1.2; // limited to 1 in the pore-air term
    const double por = s->mat(1).por;
    struct Case {
        const char *what;
        bool nocal7;
        double wo;
        double ea;
    };
    const Case cases[] = {
        {"free pores", false, 50.0, por - 0.05},
        {"sorption storage off", true, 50.0, 0.0},
        {"pores full of water", false, 400.0, 0.0},
    };
    for (const Case &k : cases) {
        s->ctl.nocal7 = k.nocal7;
        o.wo(c) = k.wo;
        assemfi(*s, 3, 3, c);
        const double v = f.capfi(c) * 0.05 / 3600.0;
        const double term = k.ea * (calcpsat(10.0) / 462.0 / 283.15 - f.ps(c) / 462.0 / 293.15) * 0.05 / 3600.0;
        EXPECT_NEAR(f.su(c), v * 1.2 + term, 1e-12 * std::fabs(v)) << k.what;
        if (k.ea == 0.0) {
            EXPECT_EQ(f.su(c), v * 1.2) << k.what;
        }
    }
}

TEST(Assembly, LatentCouplingsAndTheirNaNRule)
{
    auto s = assembled(twoMaterials());
    fields2d &f = s->f;
    const int c = k54(3, 2);
    for (int k = 1; k <= s->grid.n; ++k) {
        f.ftx(k) = f.fty(k) = 0.0;
        f.fdx(k) = f.fdy(k) = 1e-11;
    }
    f.hlat(c + 4) = 2.0;
    f.hlat(c - 4) = 3.0;
    f.hlat(c + 1) = 4.0;
    f.hlat(c - 1) = 5.0;
    f.radap(c) = 0.0;
    const double urf = s->ctl.urf(kSlotTemperature);
    ASSERT_EQ(urf, 0.8);
    const double dvx = 1e-11 * 0.5 / 0.15, dvy = 1e-11 * 0.1 / 0.5;
    struct Case {
        double h;
        bool couplings;
        double q; // heat source used (and stored)
    };
    const Case cases[] = {
        {1.0, true, 10.0},
        {0.0, true, 10.0},
        {-1.0, false, 0.8 * 10.0 + 0.2 * 20.0},
        {kNaN, true, 10.0}, // a NaN counts as not negative
    };
    for (const Case &k : cases) {
        f.hlat(c) = k.h;
        f.hsrc(c) = 10.0;
        f.hsrco(c) = 20.0;
        assemte(*s, 3, 2, c);
        const std::string what = "hlat " + std::to_string(k.h);
        EXPECT_NEAR(f.ae(c), k.couplings ? 2.0 * dvx : 0.0, 1e-24) << what;
        EXPECT_NEAR(f.as(c), k.couplings ? 5.0 * dvy : 0.0, 1e-24) << what;
        EXPECT_NEAR(f.hsrc(c), k.q, 1e-14) << what;
        EXPECT_EQ(f.hsrco(c), f.hsrc(c)) << what;
        if (std::isnan(k.h)) {
            EXPECT_TRUE(std::isnan(f.ap(c)) && std::isnan(f.su(c))) << "the NaN reaches the system";
        }
    }
    // hlat: hevap fi dps/dT of the Magnus form.
    s->ctl.hevap = 2500000.0;
    f.te(c) = -4.0;
    f.ps(c) = calcpsat(-4.0);
    calsp(*s, 3, 2, c);
    const double r = 1.0 / (272.44 - 4.0);
    EXPECT_NEAR(f.hlat(c), (1.0 + 4.0 * r) * r * 2500000.0 * 22.44 * 0.5 * f.ps(c), 1e-13 * f.hlat(c));
    const double dpsdt = (calcpsat(-4.0 + 1e-6) - calcpsat(-4.0 - 1e-6)) / 2e-6;
    EXPECT_NEAR(f.hlat(c), 2500000.0 * 0.5 * dpsdt, 1e-6 * f.hlat(c));
}

TEST(Assembly, CondensationLimit)
{
    auto s = assembled(twoMaterials());
    fields2d &f = s->f;
    grid2d &g = s->grid;
    const int c = k54(2, 2);
    struct Face {
        const char *name;
        int nb;                  // neighbour across the face
        Array1<int> *bf;         // the face's boundary field
        int at;                  // its element
        Array1<double> *a;       // the neighbour coefficient
    };
    const Face faces[] = {{"east", c + 4, &g.bfx, c, &f.ae},
                          {"west", c - 4, &g.bfx, c - 4, &f.aw},
                          {"north", c + 1, &g.bfy, c, &f.an},
                          {"south", c - 1, &g.bfy, c - 1, &f.as}};
    const double cond[] = {1e-8, 2e-8, 3e-8, 4e-8};
    struct Case {
        const char *what;
        double psnb, finb, fic;
        bool reduced, limited;
    };
    const Case cases[] = {
        {"excess vapour pressure", 2000.0, 1.0, 0.9, true, true},
        {"at exactly 1.01 ps", 1010.0, 1.0, 0.9, false, false},
        {"below", 900.0, 1.0, 0.9, false, false},
        {"cell at 1.01 - 1e-9", 2000.0, 1.0, 1.01 - 1e-9, true, false},
    };
    for (int fc = 0; fc < 4; ++fc) {
        for (const Face &o : faces) {
            (*o.bf)(o.at) = 0;
        }
        const Face &face = faces[fc];
        (*face.bf)(face.at) = 1;
        for (const Case &k : cases) {
            for (const Face &o : faces)
                (*o.a)(c) = 1.0;
            f.ap(c) = 5.0;
            f.su(c) = 6.0;
            f.ps(c) = 1000.0;
            f.fi(c) = k.fic;
            f.ps(face.nb) = k.psnb;
            f.fi(face.nb) = k.finb;
            limfludif(*s, c, cond[0], cond[1], cond[2], cond[3]);
            const double x = k.psnb * k.finb - 1.01 * 1000.0;
            const double cd = cond[fc];
            const double d = 1.01 - k.fic;
            const std::string what = std::string(face.name) + ": " + k.what;
            for (const Face &o : faces)
                EXPECT_EQ((*o.a)(c), &o == &face && k.reduced ? 1.0 - cd * x / k.finb : 1.0) << what << " " << o.name;
            EXPECT_EQ(f.ap(c), k.limited ? 5.0 + cd * x / d : 5.0) << what;
            EXPECT_EQ(f.su(c), k.limited ? 6.0 + 1.01 * cd * x / d : 6.0) << what;
        }
    }
}

TEST(Assembly, VoidCellKeepsItsValueToMachinePrecision)
{
    ParamModel m = twoMaterials();
    // The void cell carries the west climate boundary on its faces.
    m.setCells({"112", "1.2"}, {.west = 1, .east = 2, .inner = 1});
    auto s = assembled(m);
    fields2d &f = s->f;
    const int v = k54(3, 2);
    ASSERT_EQ(s->grid.ks(v), 0);
    s->old.teo(v) = 5.0;
    f.te(v) = 7.0;
    s->old.fio(v) = 0.3;
    f.fi(v) = 0.6;
    calps(*s);
    for (int k = 1; k <= s->grid.n; ++k)
        calsp(*s, 0, 0, k);
    adialloc(*s);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 4; ++j)
            assemte(*s, i, j, k54(i, j));
    EXPECT_GT(f.ae(k54(2, 2)), 0.0) << "the void cell is coupled to its neighbours";
    ADISOL(*s, f.te, kSlotTemperature, -273.15, 10000.0);
    EXPECT_NEAR(f.te(v), 5.0, 2.0 * 5.0 * std::numeric_limits<double>::epsilon());
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 4; ++j)
            assemfi(*s, i, j, k54(i, j));
    ADISOL(*s, f.fi, kSlotHumidity, 0.0, 10.1);
    EXPECT_NEAR(f.fi(v), 0.3, 2.0 * 0.3 * std::numeric_limits<double>::epsilon());
    adifree(*s);
}

TEST(Assembly, SourcesFollowTheCellsOwnCoefficients)
{
    auto s = assembled(twoMaterials());
    fields2d &f = s->f;
    s->nsources = 1;
    s->source.allocate(1);
    source2d &q = s->source(1);
    q.atype = kSrcFixedTemp;
    q.ix = 1; // cells from column 2 on
    q.nx = 1;
    q.iy = 1;
    q.ny = 1;
    q.q = 15.0;
    assemte(*s, 2, 2, k54(2, 2));
    EXPECT_EQ(f.ap(k54(2, 2)), 1e30);
    EXPECT_EQ(f.su(k54(2, 2)), 15.0 * 1e30);
    // A boundary cell gets no coefficients, only the copies.
    const int b = k54(1, 3);
    f.ap(b) = -1.0;
    f.te(b) = 3.0;
    f.hsrc(b) = 4.0;
    assemte(*s, 1, 3, b);
    assemfi(*s, 1, 3, b);
    EXPECT_EQ(f.ap(b), -1.0);
    EXPECT_EQ(f.teit(b), 3.0);
    EXPECT_EQ(f.hsrco(b), 4.0);
    EXPECT_EQ(f.fiit(b), f.fi(b));
}

namespace {

// One iteration of a time step with status code `code`, run by every thread
// of the region: the phases as the iteration region runs them.
void iteration(KernelState &s, int code)
{
    const grid2d &g = s.grid;
    const control2d &ctl = s.ctl;
    const bool heat = ctl.cal(kSlotTemperature), moisture = ctl.cal(kSlotHumidity);

    // Preparation stage.
    if (code == -1)
        blockloop(g, [&](int i, int j, int c) {
            rainsourcecell(s, i, j, c, false, false);
            if (moisture) {
                boundsoriso(s, i, j, c);
                fluxficell(s, i, j, c);
            }
        });
    else if (code == -4)
        blockloop(g, [&](int i, int j, int c) { boundsoriso(s, i, j, c); });
    else if (s.bnd.anybct2 && (code == -2 || code == 0)) {
#pragma omp single
        bflux2all(s);
    }

    // Heat stage.
    if (code == -2) {
#pragma omp single
        boundclosed(s);
    }
    blockloop(g, [&](int i, int j, int c) {
        boundcells(s, i, j, c, code);
        if (heat) {
            if (!moisture)
                boundpsat(s, i, j, c);
            coeftecell(s, i, j, c);
            calsp(s, i, j, c);
        }
    });
    blockloop(g, [&](int i, int j, int c) {
        boundfaces(s, i, j, c, code);
        if (heat)
            coefteface(s, i, j, c);
    });
    if (heat) {
        blockloop(g, [&](int i, int j, int c) {
            coeftesrc(s, i, j, c);
            assemte(s, i, j, c);
        });
        ADISOL(s, s.f.te, kSlotTemperature, -273.15, 10000.0);
    }

    // Moisture stage.
    if (moisture) {
        blockloop(g, [&](int i, int j, int c) {
            boundpsat(s, i, j, c);
            coeficell(s, i, j, c);
        });
        blockloop(g, [&](int i, int j, int c) { coefiface(s, i, j, c); });
        blockloop(g, [&](int i, int j, int c) { assemfi(s, i, j, c); });
        SIPSOL(s, s.f.fi, kSlotHumidity);
        const double u = ctl.urf(kSlotHumidity);
        blockloop(g, [&](int, int, int c) { s.f.fi(c) = (1.0 - u) * s.f.fiit(c) + u * s.f.fi(c); });
    }
}

std::unique_ptr<KernelState> iterationModel()
{
    auto s = readModel(blocksModel());
    s->ctl.dtr = 1.0 / 3600.0;
    initfields(*s);
    varyState(*s, 0.1);
    for (int b = 1; b <= s->bnd.nb; ++b) {
        s->bnd.emis4(b) = 0.9;
        s->bnd.rad(b) = 40.0 * b;
    }
    s->bnd.bvrec(1).rain = 1.0;
    adialloc(*s);
    sipalloc(*s);
    return s;
}

} // namespace

// Two steps, the second with rain, through every status code: the result is
// the same to the bit whatever the number of threads.
TEST(Assembly, IterationPhasesDoNotDependOnTheThreadCount)
{
    const int step1[] = {-5, 0, 0};
    const int step2[] = {-5, 0, -1, 0, -4, -3, -2, 0, 2};
    std::unique_ptr<KernelState> ref;
    for (int t = 1; t <= 4; ++t) {
        auto s = iterationModel();
        ASSERT_TRUE(s->bnd.anybct2);
        inregion(*s, t, [&] {
            for (int code : step1)
                iteration(*s, code);
#pragma omp single
            s->ctl.rainon = true;
            for (int code : step2)
                iteration(*s, code);
        });
        EXPECT_TRUE(std::isfinite(s->f.te(50)) && std::isfinite(s->f.fi(50)));
        if (t == 1) {
            ref = std::move(s);
            // The iteration moved the state and the rain reached a boundary face.
            double rainmax = 0.0;
            for (int k = 1; k <= ref->grid.n; ++k)
                rainmax = std::max(rainmax, ref->f.rainchg(k));
            EXPECT_GT(rainmax, 0.0);
            continue;
        }
        expectBitwiseEqual(*ref, *s, "threads " + std::to_string(t));
        adifree(*s);
        sipfree(*s);
    }
}
