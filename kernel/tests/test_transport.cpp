// Moisture transport coefficients on cell faces and the moisture fluxes.
#include "transport.h"

#include "coeffixtures.h"
#include "materials.h"
#include "properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace v2d;
using namespace coeffix;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Cell (i, j) of the 5 x 4 grid of twoMaterials().
int k54(int i, int j) { return (i - 1) * 4 + j; }

Array1<tab> table(std::initializer_list<tab> pts)
{
    Array1<tab> t(static_cast<int>(pts.size()));
    int k = 1;
    for (const tab &p : pts)
        t(k++) = p;
    return t;
}

} // namespace

TEST(Transport, CapacityRelaxesLimitsAndPassesNaN)
{
    const double pr = 2337.0, pn = 1228.0; // saturation pressures near 20 and 10 °C
    struct Case {
        const char *what;
        double te, teo, fi, fio, w, wo, dwdfi, ps, pso, ea, urf;
        double dwdfiout, cap;
    };
    const double pore = 8.0 * (1.0 - 0.5 * pn / 462.0 / 283.15 * 0.001) + 0.1 * pr / 462.0 / 293.15;
    const double porecap = 8.0 * (1.0 - 1.0 * pn / 462.0 / 283.15 * 0.001) + 0.1 * pr / 462.0 / 293.15;
    const Case cases[] = {
        {"secant relaxed", 20, 20, 0.6, 0.5, 6, 5, 8, pr, pr, 0, 0.5, 9.0, 9.0},
        {"equal humidities keep dwdfi", 20, 20, 0.6, 0.6, 6, 5, 8, pr, pr, 0, 0.5, 8.0, 8.0},
        {"both above 1.01 count as equal", 20, 20, 1.05, 1.2, 300, 250, 8, pr, pr, 0, 0.5, 8.0, 8.0},
        {"limited to 1.01", 20, 20, 1.2, 1.0, 160, 150, 0, pr, pr, 0, 1.0, 1000.0, 1000.0},
        {"pore air at the old state", 20, 10, 0.5, 0.5, 6, 5, 8, pr, pn, 0.1, 0.5, 8.0, pore},
        {"pore-air humidity limited to 1", 20, 10, 1.2, 1.05, 6, 5, 8, pr, pn, 0.1, 0.5, 8.0, porecap},
        {"no free pores", 20, 10, 0.5, 0.5, 6, 5, 8, pr, pn, 0.0, 0.5, 8.0, 8.0},
    };
    for (const Case &c : cases) {
        double d = c.dwdfi;
        const double cap = calsorp(c.te, c.teo, c.fi, c.fio, c.w, c.wo, d, c.ps, c.pso, c.ea, c.urf);
        EXPECT_NEAR(d, c.dwdfiout, 1e-12 * c.dwdfiout) << c.what;
        EXPECT_NEAR(cap, c.cap, 1e-12 * c.cap) << c.what;
    }
    // A humidity that is not a number is not hidden by the limits.
    for (double fi : {kNaN, 0.5}) {
        double d = 8.0;
        const double cap = calsorp(20, 20, fi, fi == 0.5 ? kNaN : 0.5, 6, 5, d, pr, pr, 0.1, 0.5);
        EXPECT_TRUE(std::isnan(d) && std::isnan(cap)) << fi;
    }
}

TEST(Transport, VapourPermeabilityWetReduction)
{
    auto s = readModel(twoMaterials());
    material2d &m = s->mat(1);
    m.bmytabx = table({{0.0, 10.0}});
    m.bmytaby = table({{0.0, 20.0}});
    m.samemy = sametable(m.bmytabx, m.bmytaby); // as set-up finds it for tables read
    ASSERT_FALSE(m.samemy);
    ASSERT_EQ(m.wf, 150.0);
    ASSERT_EQ(m.wmax, 300.0);
    const int k = k54(2, 2);
    const double p = s->ctl.press;
    struct Case {
        const char *what;
        double w, te;
        bool nofix;
        double delx, dely;
        int wetf;
    };
    const double d20 = del(20.0, p);
    const Case cases[] = {
        {"dry", 100, 20, false, d20 / 10, d20 / 20, 0},
        {"at wf", 150, 20, false, d20 / 10, d20 / 20, 0},
        {"halfway to wmax", 225, 20, false, d20 / 10 * 0.5, d20 / 20 * 0.5, -1},
        {"at wmax", 300, 20, false, kTiny, kTiny, -1},
        {"above wmax", 400, 20, false, kTiny, kTiny, -1},
        {"blocked in x, dry", 100, 20, true, 0.0, d20 / 20, 0},
        {"blocked in x, wet", 225, 20, true, kTiny, d20 / 20 * 0.5, -1},
        {"cold", 100, -10, false, del(-10.0, p) / 10, del(-10.0, p) / 20, 0},
    };
    for (const Case &c : cases) {
        s->f.w(k) = c.w;
        s->f.te(k) = c.te;
        s->f.fi(k) = 0.5;
        m.nofix = c.nofix;
        calfdp(*s, k, m);
        EXPECT_NEAR(s->f.delx(k), c.delx, 1e-14 * c.delx) << c.what;
        EXPECT_NEAR(s->f.dely(k), c.dely, 1e-14 * c.dely) << c.what;
        EXPECT_EQ(s->f.wetf(k), c.wetf) << c.what;
        if (c.delx == kTiny) {
            EXPECT_EQ(s->f.delx(k), kTiny) << c.what; // exactly the floor
        }
    }
    m.nofix = false;
    s->f.te(k) = kNaN;
    s->f.w(k) = 225;
    calfdp(*s, k, m);
    EXPECT_TRUE(std::isnan(s->f.delx(k))) << "a temperature that is not a number is not floored";
}

TEST(Transport, LiquidCoefficientTablesAndFrozenReduction)
{
    auto s = readModel(twoMaterials());
    material2d &m = s->mat(1);
    m.fktabrx = table({{0.0, 1e-11}, {150.0, 1e-8}});
    m.fktabry = table({{0.0, 2e-11}, {150.0, 2e-8}});
    m.fktabsx = table({{0.0, 1e-10}, {150.0, 1e-7}});
    m.fktabsy = table({{0.0, 2e-10}, {150.0, 2e-7}});
    m.samefkr = sametable(m.fktabrx, m.fktabry); // as set-up finds it for tables read
    m.samefks = sametable(m.fktabsx, m.fktabsy);
    ASSERT_FALSE(m.samefkr || m.samefks);
    const int k = k54(3, 3);
    const double gm = std::sqrt(1e-11 * 1e-8); // halfway: geometric mean
    // Storage table (0, 0) (0.8, 5) (1, 150) (1.01, 300): w(0.95) = 113.75.
    const double r95 = std::pow(1e-8 / 1e-11, 113.75 / 150.0);
    struct Case {
        const char *what;
        double te, fi, w;
        bool rain, nofix, nofiy;
        double dwx, dwy;
    };
    const Case cases[] = {
        {"redistribution", 20, 0.5, 75, false, false, false, gm * visfac(20), 2 * gm * visfac(20)},
        {"suction while it rains", 20, 0.5, 75, true, false, false, 10 * gm * visfac(20),
         20 * gm * visfac(20)},
        {"at 0 °C the water content of the cell", 0, 0.99, 75, false, false, false,
         gm * visfac(0), 2 * gm * visfac(0)},
        {"frozen: humidity limited to 1 + 0.01 te", -5, 0.99, 999, false, false, false,
         1e-11 * r95 * visfac(-5), 2e-11 * r95 * visfac(-5)},
        {"frozen below the limit: the storage function at fi", -5, 0.4, 999, false, false, false,
         1e-11 * std::pow(1000.0, 2.5 / 150.0) * visfac(-5),
         2e-11 * std::pow(1000.0, 2.5 / 150.0) * visfac(-5)},
        {"blocked in x", 20, 0.5, 75, false, true, false, 0.0, 2 * gm * visfac(20)},
        {"frozen and blocked both ways", -5, 0.5, 75, false, true, true, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        s->f.te(k) = c.te;
        s->f.fi(k) = c.fi;
        s->f.w(k) = c.w;
        s->f.dwx(k) = s->f.dwy(k) = 123.0; // every branch writes both
        m.nofix = c.nofix;
        m.nofiy = c.nofiy;
        calfkp(*s, k, c.rain, m);
        EXPECT_NEAR(s->f.dwx(k), c.dwx, 1e-12 * c.dwx) << c.what;
        EXPECT_NEAR(s->f.dwy(k), c.dwy, 1e-12 * c.dwy) << c.what;
    }
}

// The face coefficients on the 5 x 4 grid, cell values set by hand: the
// east face of (3, j) lies between brick (fx = 1/3) and plaster, the east
// face of (2, j) between two brick cells (fx = 2/3), the east face of (1, j)
// carries the west climate boundary, the east face of (4, j) the closed one.
class Faces : public ::testing::Test {
protected:
    void SetUp() override
    {
        s = readModel(twoMaterials());
        fields2d &f = s->f;
        for (int k = 1; k <= s->grid.n; ++k) {
            f.fi(k) = 0.5;
            f.ps(k) = 2000.0;
            f.dwdfi(k) = f.dwdfiu(k) = 999.0;
            f.fdx(k) = f.fkx(k) = f.fdy(k) = f.fky(k) = -1.0;
        }
    }
    void cell(int i, int j, double dwx, double dwdfi, double dwdfiu, double delx)
    {
        const int k = k54(i, j);
        s->f.dwx(k) = s->f.dwy(k) = dwx;
        s->f.dwdfi(k) = dwdfi;
        s->f.dwdfiu(k) = dwdfiu;
        s->f.delx(k) = s->f.dely(k) = delx;
    }
    std::unique_ptr<KernelState> s;
};

TEST_F(Faces, MeansAcrossTwoMaterials)
{
    const grid2d &g = s->grid;
    const int L = k54(3, 2);
    ASSERT_NEAR(g.fx(L), 1.0 / 3.0, 1e-15);
    // The west cell with its relaxed dwdfi, the east cell with the value
    // before the relaxation.
    cell(3, 2, 3e-9, 30.0, 999.0, 2e-11);
    cell(4, 2, 6e-9, 999.0, 60.0, 1e-11);
    coefiface(*s, 3, 2, L);
    EXPECT_NEAR(s->f.fkx(L), 1.0 / 3.0 * 9e-8 + 2.0 / 3.0 * 3.6e-7, 1e-22);   // arithmetic, 2.7e-7
    EXPECT_NEAR(s->f.fdx(L), 2e-22 / (1.0 / 3.0 * 1e-11 + 2.0 / 3.0 * 2e-11), 1e-26); // harmonic, 1.2e-11

    s->ctl.lharm = true;
    coefiface(*s, 3, 2, L);
    EXPECT_NEAR(s->f.fkx(L), 9e-8 * 3.6e-7 / (1.0 / 3.0 * 3.6e-7 + 2.0 / 3.0 * 9e-8), 1e-21); // 1.8e-7
    cell(4, 2, 0.0, 999.0, 60.0, 1e-11);
    coefiface(*s, 3, 2, L);
    EXPECT_EQ(s->f.fkx(L), 0.0) << "a zero side gives 0 without dividing";
}

TEST_F(Faces, SameMaterialUsesTheSecant)
{
    const int L = k54(2, 2), R = k54(3, 2);
    ASSERT_NEAR(s->grid.fx(L), 2.0 / 3.0, 1e-15);
    cell(2, 2, 3e-9, 30.0, 999.0, 2e-11);
    cell(3, 2, 6e-9, 999.0, 60.0, 1e-11);
    s->f.fi(L) = 0.5;
    s->f.fi(R) = 0.7;
    s->f.w(L) = 3.0;
    s->f.w(R) = 7.0;
    coefiface(*s, 2, 2, L);
    const double dw = 2.0 / 3.0 * 3e-9 + 1.0 / 3.0 * 6e-9;
    EXPECT_NEAR(s->f.fkx(L), dw * 20.0, 1e-20);
    EXPECT_NEAR(s->f.fdx(L), 2.0 / 3.0 * 2e-11 + 1.0 / 3.0 * 1e-11, 1e-25);
    // Equal humidities: dwdfi of the east cell before its relaxation.
    s->f.fi(R) = 0.5;
    coefiface(*s, 2, 2, L);
    EXPECT_NEAR(s->f.fkx(L), dw * 60.0, 1e-20);
    // The north face (fy = 0.5) in the same way.
    cell(2, 3, 6e-9, 999.0, 60.0, 1e-11);
    coefiface(*s, 2, 2, L);
    EXPECT_NEAR(s->f.fky(L), 0.5 * (3e-9 + 6e-9) * 60.0, 1e-20);
    EXPECT_NEAR(s->f.fdy(L), 0.5 * (2e-11 + 1e-11), 1e-25);
    // With lharm every face is harmonic, also within one material.
    s->ctl.lharm = true;
    coefiface(*s, 2, 2, L);
    EXPECT_NEAR(s->f.fdy(L), 2e-22 / (0.5 * 1e-11 + 0.5 * 2e-11), 1e-25);
}

TEST_F(Faces, WetCellReceivingVapourPassesItsReducedPermeability)
{
    const int L = k54(2, 2), R = k54(3, 2);
    cell(2, 2, 0.0, 1.0, 1.0, 1e-13);
    cell(3, 2, 0.0, 1.0, 1.0, 2e-11);
    s->f.wetf(L) = -1;
    struct Case {
        double fiL, fiR;
        double fdx;
    };
    const double mean = 2.0 / 3.0 * 1e-13 + 1.0 / 3.0 * 2e-11;
    const Case cases[] = {
        {0.4, 0.6, 1e-13}, // vapour flows into the wet west cell
        {0.6, 0.4, mean},  // out of it: the ordinary mean
        {0.5, 0.5, mean},  // no vapour pressure difference
    };
    for (const Case &c : cases) {
        s->f.fi(L) = c.fiL;
        s->f.fi(R) = c.fiR;
        coefiface(*s, 2, 2, L);
        EXPECT_NEAR(s->f.fdx(L), c.fdx, 1e-27) << c.fiL << " " << c.fiR;
    }
    // A wet east cell receiving vapour.
    s->f.wetf(L) = 0;
    s->f.wetf(R) = -1;
    cell(3, 2, 0.0, 1.0, 1.0, 1e-14);
    s->f.fi(L) = 0.6;
    s->f.fi(R) = 0.4;
    coefiface(*s, 2, 2, L);
    EXPECT_EQ(s->f.fdx(L), 1e-14);
}

TEST_F(Faces, BoundaryAndUncoupledFaces)
{
    fields2d &f = s->f;
    // Climate boundary: the permeance del(T)/sd of the boundary cell's air
    // temperature, divided by the reciprocal distance (10 1/m).
    s->bnd.sd(1) = 0.04;
    const int b = k54(1, 2);
    f.te(b) = 12.0;
    f.te(k54(2, 2)) = 20.0;
    f.fkx(b) = 5e-7; // a rain coefficient
    cell(2, 2, 3e-9, 30.0, 30.0, 2e-11);
    coefiface(*s, 1, 2, b);
    EXPECT_NEAR(f.fdx(b), del(12.0, s->ctl.press) / 10.0 / 0.04, 1e-25);
    EXPECT_EQ(f.fkx(b), 0.0) << "no liquid crosses a boundary face without rain";
    s->ctl.rainon = true;
    f.fkx(b) = 5e-7;
    coefiface(*s, 1, 2, b);
    EXPECT_EQ(f.fkx(b), 5e-7) << "the rain coefficient stays while it rains";

    // Closed boundary: no vapour; the liquid coefficient as for any boundary face.
    const int e = k54(4, 3);
    f.fkx(e) = 5e-7;
    coefiface(*s, 4, 3, e);
    EXPECT_EQ(f.fdx(e), 0.0);
    EXPECT_EQ(f.fkx(e), 5e-7);

    // A material that blocks x transport uncouples its x faces.
    s->mat(1).nofix = true;
    const int L = k54(2, 2);
    cell(3, 2, 3e-9, 30.0, 30.0, 2e-11);
    cell(2, 3, 3e-9, 30.0, 30.0, 2e-11);
    coefiface(*s, 2, 2, L);
    EXPECT_EQ(f.fdx(L), 0.0);
    EXPECT_EQ(f.fkx(L), 0.0);
    EXPECT_GT(f.fdy(L), 0.0) << "y faces still couple";
}

TEST_F(Faces, LastRowAndColumnWriteNoFace)
{
    const int ne = k54(5, 4);
    coefiface(*s, 5, 4, ne);
    fluxficell(*s, 5, 4, ne);
    EXPECT_EQ(s->f.fdx(ne), -1.0);
    EXPECT_EQ(s->f.fky(ne), -1.0);
    EXPECT_EQ(s->f.dfx(ne), 0.0);
    EXPECT_EQ(s->f.cfy(ne), 0.0);
}

TEST(Transport, CellPhaseAndFacePhaseOnTheWholeGrid)
{
    auto s = readModel(twoMaterials());
    fields2d &f = s->f;
    oldfields2d &o = s->old;
    varyState(*s, 0.3);
    const double urfdw = s->ctl.urfdw;
    ASSERT_EQ(urfdw, 0.95);
    // A face between brick (3, 2) and plaster (4, 2): both relax; the face
    // takes the relaxed value of the west and the previous one of the east cell.
    const int L = k54(3, 2), R = k54(4, 2);
    f.fi(L) = 0.7;
    o.fio(L) = 0.6;
    f.fi(R) = 0.8;
    o.fio(R) = 0.75;
    for (int c : {L, R}) {
        soriso(f.fi(c), s->mat(s->grid.ks(c)), f.w(c));
        soriso(o.fio(c), s->mat(s->grid.ks(c)), o.wo(c));
    }
    f.dwdfi(L) = 40.0;
    f.dwdfi(R) = 70.0;
    const double relL = urfdw * (f.w(L) - o.wo(L)) / (0.7 - 0.6) + (1 - urfdw) * 40.0;
    const double relR = urfdw * (f.w(R) - o.wo(R)) / (0.8 - 0.75) + (1 - urfdw) * 70.0;
    coeffiall(*s);
    EXPECT_NEAR(f.dwdfi(L), relL, 1e-12 * relL);
    EXPECT_NEAR(f.dwdfi(R), relR, 1e-12 * relR);
    EXPECT_EQ(f.dwdfiu(R), 70.0);
    const double f3 = 1.0 / 3.0;
    EXPECT_NEAR(f.fkx(L), f3 * f.dwx(L) * relL + (1 - f3) * f.dwx(R) * 70.0, 1e-12 * f.fkx(L));
    EXPECT_GT(f.dwx(L), 0.0);
    // capfi: the relaxed value with the pore-air terms.
    const material2d &m = s->mat(1);
    const double ea = m.por - 0.001 * f.w(L);
    double d = 40.0;
    EXPECT_EQ(f.capfi(L), calsorp(f.te(L), o.teo(L), f.fi(L), o.fio(L), f.w(L), o.wo(L), d, f.ps(L),
                                  o.pso(L), ea, urfdw));
    // Cells without material keep their (zero) coefficients.
    EXPECT_EQ(f.capfi(k54(1, 2)), 0.0);
    EXPECT_EQ(f.delx(k54(1, 2)), 0.0);
}

TEST(Transport, Fluxes)
{
    auto s = readModel(twoMaterials());
    fields2d &f = s->f;
    const int c = k54(2, 2), e = k54(3, 2), n = k54(2, 3);
    f.fi(c) = 0.8;
    f.fi(e) = 0.6;
    f.fi(n) = 0.5;
    f.ps(c) = 2000.0;
    f.ps(e) = 1500.0;
    f.ps(n) = 1000.0;
    f.fdx(c) = 2e-11;
    f.fkx(c) = 3e-7;
    f.fdy(c) = 1e-11;
    f.fky(c) = 4e-7;
    fluxficell(*s, 2, 2, c);
    const double rx = 1.0 / 0.15, ry = 2.0;
    EXPECT_NEAR(f.dfx(c), (1600.0 - 900.0) * 2e-11 * rx, 1e-20);
    EXPECT_NEAR(f.cfx(c), 0.2 * rx * 3e-7, 1e-18);
    EXPECT_NEAR(f.dfy(c), (1600.0 - 500.0) * 1e-11 * ry, 1e-20);
    EXPECT_NEAR(f.cfy(c), 0.3 * ry * 4e-7, 1e-18);
    f.dfx(c) = 0.0;
    fluxfiall(*s);
    EXPECT_NEAR(f.dfx(c), (1600.0 - 900.0) * 2e-11 * rx, 1e-20);
}

// The phases, run by 1 to 4 threads over the thread blocks, give the same
// bits as one sweep over the whole grid, in two successive iterations.
TEST(Transport, ThreadCountDoesNotChangeTheResult)
{
    for (bool rain : {false, true}) {
        auto ref = readModel(blocksModel());
        ref->ctl.rainon = rain;
        varyState(*ref, 0.0);
        coeffiall(*ref);
        fluxfiall(*ref);
        varyState(*ref, 0.4);
        coeffiall(*ref);
        fluxfiall(*ref);
        for (int t = 1; t <= 4; ++t) {
            auto s = readModel(blocksModel());
            s->ctl.rainon = rain;
            int blocks = 0;
            for (double phase : {0.0, 0.4}) {
                varyState(*s, phase);
                inregion(*s, t, [&] {
                    blockloop(s->grid, [&](int i, int j, int c) { coeficell(*s, i, j, c); });
                    blockloop(s->grid, [&](int i, int j, int c) { coefiface(*s, i, j, c); });
                    blockloop(s->grid, [&](int i, int j, int c) { fluxficell(*s, i, j, c); });
#pragma omp single
                    blocks = s->grid.nbi * s->grid.nbj;
                });
            }
            EXPECT_EQ(blocks, t == 1 ? 1 : (t == 2 ? 2 : 4));
            expectBitwiseEqual(*ref, *s, "threads " + std::to_string(t));
        }
    }
}
