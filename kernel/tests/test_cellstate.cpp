// Cell state: the per-cell prologue of an iteration, the whole-grid state
// routines and the initial fields.
#include "cellstate.h"

#include "coeffixtures.h"
#include "heat.h"
#include "properties.h"
#include "storage.h"
#include "transport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace v2d;
using namespace coeffix;

namespace {

// Cell (i, j) of the 5 x 4 grid of twoMaterials().
int k54(int i, int j) { return (i - 1) * 4 + j; }

struct CellValues {
    double te, fi, w, dwdfi, ps, teo, fio, wo, dwdfio, pso;
};

CellValues values(const KernelState &s, int c)
{
    return {s.f.te(c), s.f.fi(c), s.f.w(c), s.f.dwdfi(c), s.f.ps(c),
            s.old.teo(c), s.old.fio(c), s.old.wo(c), s.old.dwdfio(c), s.old.pso(c)};
}

void setValues(KernelState &s, int c, const CellValues &v)
{
    s.f.te(c) = v.te;
    s.f.fi(c) = v.fi;
    s.f.w(c) = v.w;
    s.f.dwdfi(c) = v.dwdfi;
    s.f.ps(c) = v.ps;
    s.old.teo(c) = v.teo;
    s.old.fio(c) = v.fio;
    s.old.wo(c) = v.wo;
    s.old.dwdfio(c) = v.dwdfio;
    s.old.pso(c) = v.pso;
}

void expectValues(const CellValues &a, const CellValues &b, const std::string &what)
{
    const double x[] = {a.te, a.fi, a.w, a.dwdfi, a.ps, a.teo, a.fio, a.wo, a.dwdfio, a.pso};
    const double y[] = {b.te, b.fi, b.w, b.dwdfi, b.ps, b.teo, b.fio, b.wo, b.dwdfio, b.pso};
    const char *names[] = {"te", "fi", "w", "dwdfi", "ps", "teo", "fio", "wo", "dwdfio", "pso"};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(x[k], y[k]) << what << ": " << names[k];
}

} // namespace

TEST(CellState, PrologueCellPhaseByStatusCode)
{
    auto s = readModel(twoMaterials());
    const int c = k54(2, 2), other = k54(3, 2);
    const CellValues start{1.0, 0.5, 2.0, 3.0, 4.0, 10.0, 0.6, 20.0, 30.0, 40.0};
    double ws = 0.0, dws = 0.0;
    soriso(0.5, s->mat(1), ws, &dws); // the storage function at fi = 0.5
    const CellValues restored{10.0, 0.6, 20.0, 3.0, 4.0, 10.0, 0.6, 20.0, 30.0, 40.0};
    const CellValues restoredAll{10.0, 0.6, 20.0, 30.0, 4.0, 10.0, 0.6, 20.0, 30.0, 40.0};
    const CellValues refreshed{1.0, 0.5, ws, dws, 4.0, 10.0, 0.6, 20.0, 30.0, 40.0};
    const CellValues refreshedSaved{1.0, 0.5, ws, dws, 4.0, 1.0, 0.5, ws, dws, 4.0};
    const CellValues saved{1.0, 0.5, 2.0, 3.0, 4.0, 1.0, 0.5, 2.0, 3.0, 4.0};
    struct Case {
        int code;
        bool moisture;
        CellValues after;
    };
    const Case cases[] = {
        {-1, true, restored},      {-3, true, restoredAll},      {-4, true, restoredAll},
        {-2, true, refreshedSaved}, {-5, true, saved},           {0, true, refreshed},
        {0, false, start},          {1, true, start},            {5, true, start},
    };
    for (const Case &k : cases) {
        s->ctl.cal(kSlotHumidity) = k.moisture;
        setValues(*s, c, start);
        setValues(*s, other, start);
        boundcells(*s, 2, 2, c, k.code);
        expectValues(values(*s, c), k.after, "code " + std::to_string(k.code));
        expectValues(values(*s, other), start, "neighbour, code " + std::to_string(k.code));
    }
    // A cell without material is restored and saved, never refreshed.
    const int v = k54(1, 2);
    setValues(*s, v, start);
    s->ctl.cal(kSlotHumidity) = true;
    boundcells(*s, 1, 2, v, 0);
    expectValues(values(*s, v), start, "void cell, code 0");
    EXPECT_DEATH(boundcells(*s, 2, 2, c, -6), "iteration status -6");
}

// A new step starts from the state the step before ended with, moved on by
// the share run.trend of that step's change, in inner cells with material;
// the storage values and the saturation pressure follow the moved state,
// the previous-step copies keep the state before the move.
TEST(CellState, StepStartContinuesTheTrendOfTheStepBefore)
{
    auto s = readModel(twoMaterials());
    ASSERT_TRUE(s->ctl.lcalc);
    s->ctl.cal(kSlotTemperature) = true;
    s->ctl.cal(kSlotHumidity) = true;
    const int c = k54(2, 2), border = k54(1, 2), plaster = k54(4, 3);
    struct Case {
        double trend, te, fi, teoo, fioo; // the start of the step before in teoo, fioo
        double te1, fi1;                   // the start of this step
    };
    const Case cases[] = {
        {0.0, 20.0, 0.5, 10.0, 0.4, 20.0, 0.5},   // none
        {0.5, 20.0, 0.5, 10.0, 0.4, 25.0, 0.55},  // half of the change
        {1.0, 20.0, 0.5, 18.0, 0.6, 22.0, 0.4},   // the whole change, drying
        {1.0, 5.0, 0.2, 5.0, 0.7, 5.0, 0.0},      // not below dry
        {1.0, 5.0, 0.99, 5.0, 0.5, 5.0, 1.01},    // not above the storage functions' top
        {1.0, 5.0, 1.2, 5.0, 1.1, 5.0, 1.2},      // nor above a value the cell already has
    };
    for (const Case &k : cases) {
        SCOPED_TRACE("trend " + std::to_string(k.trend) + ", fi " + std::to_string(k.fi));
        s->run.trend = k.trend;
        for (int cell : {c, border, plaster}) {
            s->f.te(cell) = k.te;
            s->f.fi(cell) = k.fi;
            s->old.teoo(cell) = k.teoo;
            s->old.fioo(cell) = k.fioo;
        }
        boundcells(*s, 2, 2, c, -5);
        boundcells(*s, 1, 2, border, -5);
        boundcells(*s, 4, 3, plaster, -5);
        for (int cell : {c, border, plaster}) {
            EXPECT_EQ(s->old.teo(cell), k.te);
            EXPECT_EQ(s->old.fio(cell), k.fi);
            EXPECT_EQ(s->old.teoo(cell), k.te);
            EXPECT_EQ(s->old.fioo(cell), k.fi);
        }
        EXPECT_DOUBLE_EQ(s->f.te(c), k.te1);
        EXPECT_DOUBLE_EQ(s->f.fi(c), k.fi1);
        if (k.trend > 0.0) {
            double w = 0.0, dw = 0.0;
            soriso(s->f.fi(c), s->mat(1), w, &dw);
            EXPECT_EQ(s->f.w(c), w);
            EXPECT_EQ(s->f.dwdfi(c), dw);
            EXPECT_EQ(s->f.ps(c), calcpsat(s->f.te(c)));
        }
        // The other material moves the same way; a border cell stays.
        EXPECT_DOUBLE_EQ(s->f.fi(plaster), k.fi1);
        EXPECT_EQ(s->f.te(border), k.te);
        EXPECT_EQ(s->f.fi(border), k.fi);
    }
    // Without the moisture equation only the temperature moves.
    s->ctl.cal(kSlotHumidity) = false;
    s->run.trend = 1.0;
    s->f.te(c) = 20.0;
    s->f.fi(c) = 0.5;
    s->old.teoo(c) = 10.0;
    s->old.fioo(c) = 0.4;
    boundcells(*s, 2, 2, c, -5);
    EXPECT_DOUBLE_EQ(s->f.te(c), 30.0);
    EXPECT_EQ(s->f.fi(c), 0.5);
}

TEST(CellState, PrologueFacePhaseFluxesAndRainTerms)
{
    auto s = readModel(twoMaterials());
    fields2d &f = s->f;
    const int b = k54(1, 2), c = k54(2, 2);
    for (int k = 1; k <= s->grid.n; ++k) {
        f.fi(k) = 0.4 + 0.01 * k;
        f.ps(k) = 1500.0;
        f.fdx(k) = 2e-11;
        f.fdy(k) = 2e-11;
    }
    struct Case {
        int code;
        bool moisture;
        bool fluxes, rain;
    };
    const Case cases[] = {
        {-5, true, false, true}, {-4, true, true, true}, {-3, true, true, true},
        {-2, true, true, true},  {-1, true, false, false}, {0, true, true, false},
        {3, true, true, false},  {-2, false, false, true}, {0, false, false, false},
    };
    for (const Case &k : cases) {
        s->ctl.cal(kSlotHumidity) = k.moisture;
        f.dfx(c) = -1.0;
        f.fkx(b) = 5e-7;
        f.rainchg(b) = 7.0;
        boundfaces(*s, 2, 2, c, k.code);
        boundfaces(*s, 1, 2, b, k.code);
        const std::string what = "code " + std::to_string(k.code);
        if (k.fluxes) {
            EXPECT_NEAR(f.dfx(c), (f.fi(c) - f.fi(c + 4)) * 1500.0 * 2e-11 / 0.15, 1e-22) << what;
        } else {
            EXPECT_EQ(f.dfx(c), -1.0) << what;
        }
        // Without rain no liquid crosses the boundary face.
        EXPECT_EQ(f.fkx(b), k.rain ? 0.0 : 5e-7) << what;
        EXPECT_EQ(f.rainchg(b), k.rain ? 0.0 : 7.0) << what;
    }

    // While it rains the boundary face takes the rain uptake coefficient:
    // the material's maximum, limited to the rain of the step.
    s->ctl.rainon = true;
    s->ctl.dtr = 1.0 / 3600.0;
    s->bnd.bvrec(1).rain = 1.0;
    const double gamma = s->mat(1).gammax;
    ASSERT_GT(gamma, 0.0);
    f.fkx(b) = 0.0;
    boundfaces(*s, 1, 2, b, -5);
    const double d = (f.fi(b) - f.fi(c)) * 10.0;
    const double expect = std::min(gamma, std::fabs(1.0 / 3600.0 / d));
    EXPECT_NEAR(f.fkx(b), expect, 1e-12 * expect);
    EXPECT_NEAR(f.rainchg(b), expect, 1e-12 * expect);
}

TEST(CellState, ClosedBoundaryCellsInSweepOrder)
{
    auto s = readModel(twoMaterials());
    grid2d &g = s->grid;
    fields2d &f = s->f;
    for (int k = 1; k <= g.n; ++k) {
        f.te(k) = k;
        f.fi(k) = 0.01 * k;
    }
    // The east boundary cells copy their material neighbour.
    boundclosed(*s);
    EXPECT_EQ(f.te(k54(5, 2)), f.te(k54(4, 2)));
    EXPECT_EQ(f.fi(k54(5, 3)), f.fi(k54(4, 3)));
    EXPECT_EQ(f.te(k54(1, 2)), k54(1, 2)) << "a climate boundary cell is left alone";

    // A chain: (1, 2) copies the void cell (2, 2), which copies (3, 2).  One
    // sweep over the grid reaches (2, 2) first, so both end with te(3, 2).
    g.ks(k54(2, 2)) = 0;
    g.bvx(k54(2, 2)) = 2;
    g.bvx(k54(1, 2)) = 2;
    for (int k = 1; k <= g.n; ++k)
        f.te(k) = k;
    boundclosed(*s);
    EXPECT_EQ(f.te(k54(2, 2)), k54(3, 2));
    EXPECT_EQ(f.te(k54(1, 2)), k54(3, 2));
}

TEST(CellState, WholeGridRoutines)
{
    auto s = readModel(twoMaterials());
    const grid2d &g = s->grid;
    fields2d &f = s->f;
    for (int k = 1; k <= g.n; ++k) {
        f.te(k) = -5.0 + k;
        f.fi(k) = 0.7;
        f.w(k) = -1.0;
    }
    calps(*s);
    calwc(*s);
    for (int k = 1; k <= g.n; ++k) {
        EXPECT_EQ(f.ps(k), calcpsat(f.te(k))) << k;
        if (g.ks(k) >= 1) {
            double w = 0.0, d = 0.0;
            soriso(0.7, s->mat(g.ks(k)), w, &d);
            EXPECT_EQ(f.w(k), w) << k;
            EXPECT_EQ(f.dwdfi(k), d) << k;
        } else {
            EXPECT_EQ(f.w(k), -1.0) << k;
        }
    }

    // ps follows every change of te, however small, also from and to values
    // that are not numbers; an unchanged te leaves ps as it is.
    const int c = k54(2, 2);
    for (double te : {20.0, std::nextafter(20.0, 21.0), std::nan(""), std::nan(""), -3.0, -3.0, 0.0, -0.0}) {
        f.te(c) = te;
        boundpsat(*s, 2, 2, c);
        if (std::isnan(te)) {
            EXPECT_TRUE(std::isnan(f.ps(c)));
        } else {
            EXPECT_EQ(f.ps(c), calcpsat(te)) << te;
        }
    }

    // wc2fi: the humidity of the water content in inner material cells only.
    for (int k = 1; k <= g.n; ++k) {
        f.fi(k) = -1.0;
        f.w(k) = 3.0;
    }
    wc2fi(*s);
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j) {
            const int k = k54(i, j);
            if (g.ks(k) >= 1) {
                double w = 0.0;
                soriso(f.fi(k), s->mat(g.ks(k)), w);
                EXPECT_NEAR(w, 3.0, 1e-9) << i << " " << j;
            } else {
                EXPECT_EQ(f.fi(k), -1.0) << i << " " << j;
            }
        }
    // Brick: w = 3 on the line (0, 0) (0.8, 5) is fi = 0.48.
    EXPECT_NEAR(f.fi(k54(2, 2)), 0.48, 1e-12);
}

TEST(CellState, InitialFields)
{
    ParamModel m = twoMaterials();
    m.materials[0].teini = 21.0;
    m.materials[0].fiini = 0.6;
    m.materials[1].teini = 15.0;
    m.materials[1].fiini = 0.5;
    m.lfus = true;
    m.sources = {ravotest::ParamSource{.type = 0, .boundary = 1, .x = 0.1, .y = 0.0, .width = 0.2, .height = 1.0,
                                       .value = 0.5}};
    auto s = readModel(m);
    fields2d &f = s->f;
    for (int k = 1; k <= s->grid.n; ++k)
        f.te(k) = f.fi(k) = 9.0;
    initfields(*s);
    EXPECT_EQ(s->ctl.hevap, 2500000.0);
    EXPECT_EQ(s->ctl.hfus, 333000.0);
    EXPECT_EQ(f.te(k54(1, 2)), 0.0);
    EXPECT_EQ(f.fi(k54(1, 2)), 0.0);
    EXPECT_EQ(f.te(k54(2, 2)), 21.0);
    EXPECT_EQ(f.fi(k54(3, 3)), 0.6);
    EXPECT_EQ(f.te(k54(4, 2)), 15.0);
    EXPECT_EQ(f.fi(k54(4, 3)), 0.5);
    EXPECT_NEAR(f.w(k54(2, 2)), 0.6 / 0.8 * 5.0, 1e-12);
    // The sources found their cells: columns 3 and 4, both rows.
    EXPECT_EQ(s->source(1).ix, 2);
    EXPECT_EQ(s->source(1).nx, 2);
    EXPECT_EQ(s->source(1).ny, 2);

    // Without the latent heats they stay as the reader left them.
    m.lfus = false;
    m.levap = false;
    auto t = readModel(m);
    initfields(*t);
    EXPECT_EQ(t->ctl.hevap, 0.0);
    EXPECT_EQ(t->ctl.hfus, 0.0);
}

TEST(CellState, EvalstateFluxFields)
{
    ParamModel m = twoMaterials();
    m.materials[0].lambdax = m.materials[0].lambday = {{0.0, 0.8}};
    m.materials[1].lambdax = m.materials[1].lambday = {{0.0, 0.2}};
    auto s = readModel(m);
    fields2d &f = s->f;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 4; ++j) {
            f.te(k54(i, j)) = 30.0 - 5.0 * i;
            f.fi(k54(i, j)) = 0.5;
            f.hfx(k54(i, j)) = f.dfx(k54(i, j)) = -1.0;
        }
    s->ctl.cal(kSlotHumidity) = false;
    evalstate(*s);
    // Across brick and plaster: the harmonic mean 0.16 / 0.6 over 0.15 m.
    EXPECT_NEAR(f.hfx(k54(3, 2)), 5.0 * 0.16 / 0.6 / 0.15, 1e-12);
    EXPECT_EQ(f.dfx(k54(3, 2)), -1.0) << "no moisture fluxes without the moisture equation";
    EXPECT_EQ(f.ps(k54(3, 2)), 0.0);

    s->ctl.cal(kSlotHumidity) = true;
    s->ctl.cal(kSlotTemperature) = false;
    f.hfx(k54(3, 2)) = -1.0;
    evalstate(*s);
    EXPECT_EQ(f.hfx(k54(3, 2)), -1.0);
    EXPECT_EQ(f.ps(k54(3, 2)), calcpsat(15.0));
    // Vapour flows from the warm to the cold side at equal humidity.
    EXPECT_NEAR(f.dfx(k54(3, 2)),
                0.5 * (calcpsat(15.0) - calcpsat(10.0)) * f.fdx(k54(3, 2)) / 0.15, 1e-20);
    EXPECT_GT(f.dfx(k54(3, 2)), 0.0);
}
