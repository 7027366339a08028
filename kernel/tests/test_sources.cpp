// Heat and moisture sources: their cells, their strengths (constant ones
// following the climate, series-driven ones read step by step) and their
// terms in the heat and moisture equations.
#include "boundary.h"
#include "modelstate.h"
#include "properties.h"
#include "sources.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace v2d;
using modelstate::cell;

namespace {

const std::string kTestdata = RAVO_TESTDATA_DIR;

// Grid lines 0, 0.1, ... 0.4 in x and y (kernel grid 6 x 6, interior cells
// 2..5 along each axis), nb boundaries and room for n sources.
void sourceGrid(KernelState &s, int nb, int n)
{
    modelstate::handGrid(s, {0.0, 0.1, 0.2, 0.3, 0.4, 0.5}, {0.0, 0.1, 0.2, 0.3, 0.4, 0.5}, nb);
    s.nsources = n;
    s.source.allocate(n, source2d{});
}

source2d rect(int atype, double x, double y, double w, double h)
{
    source2d q;
    q.atype = atype;
    q.xpos = x;
    q.ypos = y;
    q.width = w;
    q.height = h;
    return q;
}

// A series-driven source of the given kind on cell (2, 2) with its file in a
// fresh folder.
void seriesSource(KernelState &s, int atype, const std::string &name, const std::vector<std::string> &lines)
{
    const std::string dir = ravotest::makeTempDir("srcseries");
    if (!lines.empty() || name.find("empty") != std::string::npos)
        ravotest::writeTextLines(dir + "/" + name, lines);
    sourceGrid(s, 1, 1);
    s.ctl.inputdir = dir + "/";
    source2d q = rect(atype, 0.0, 0.0, 0.1, 0.1);
    q.srcfile = name;
    s.source(1) = q;
}

} // namespace

TEST(Sources, RectanglesToCells)
{
    struct Case {
        const char *what;
        double x, w;
        int ix, nx;
    };
    const Case cases[] = {
        {"left of x(1)", -0.5, 0.2, 0, 0},
        {"right of the ghost line", 0.6, 0.1, 0, 0},
        {"left edge 5e-6 below a line starts right of it", 0.1 - 5e-6, 0.1, 2, 1},
        {"right edge 5e-6 above a line ends left of it", 0.1, 0.2 + 5e-6, 2, 2},
        {"inside two cells", 0.05, 0.1, 1, 2},
        {"reaching beyond the last interior column", 0.15, 10.0, 2, 3},
        {"first column is the last interior one", 0.35, 1.0, 4, 1},
        {"no grid line beyond the left edge", 0.45, 0.01, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KernelState s;
        sourceGrid(s, 1, 1);
        // The same interval along y, so both axes run the same rule.
        s.source(1) = rect(kSrcHeat, c.x, c.x, c.w, c.w);
        s.source(1).lconst = true;
        s.source(1).bid = 1;
        initsources(s);
        const source2d &q = s.source(1);
        EXPECT_EQ((std::vector<int>{q.ix, q.nx, q.iy, q.ny}), (std::vector<int>{c.ix, c.nx, c.ix, c.nx}));
        if (c.nx == 0) {
            EXPECT_EQ(q.volr, 1.0);
        }
    }
}

TEST(Sources, ConstantSourcesFollowTheirBoundary)
{
    KernelState s;
    sourceGrid(s, 2, 4);
    // Boundary 1 on the west and north edges, boundary 2 on the south and
    // east edges.  The first pair of faces in the order of the cells decides:
    // the west x-faces for 1, the south y-faces for 2.
    for (int j = 2; j <= 5; ++j) {
        s.grid.bfx(cell(s, 1, j)) = 1;
        s.grid.bfx(cell(s, 5, j)) = 2;
    }
    for (int i = 2; i <= 5; ++i) {
        s.grid.bfy(cell(s, i, 1)) = 2;
        s.grid.bfy(cell(s, i, 5)) = 1;
    }
    s.source(1) = rect(kSrcHeat, 0.0, 0.0, 0.1, 0.3);     // one column 0.1 m wide
    s.source(2) = rect(kSrcHeat, 0.0, 0.0, 0.3, 0.2);     // two rows 0.2 m high
    s.source(3) = rect(kSrcMoisture, 0.0, 0.0, 0.1, 0.1);
    s.source(4) = rect(kSrcAir, 0.0, 0.0, 0.2, 0.1);
    const int bids[] = {1, 2, 1, 2};
    const double values[] = {0.5, 0.5, 3.6, 0.5};
    for (int k = 1; k <= 4; ++k) {
        s.source(k).lconst = true;
        s.source(k).bid = bids[k - 1];
        s.source(k).value = values[k - 1];
    }
    initsources(s);
    EXPECT_DOUBLE_EQ(s.source(1).volr, 10.0);
    EXPECT_DOUBLE_EQ(s.source(2).volr, 5.0);

    for (double rads : {200.0, -40.0}) {
        s.bnd.bvrec(1) = bvrec2d{.rads = rads, .drain = 2.0};
        s.bnd.bvrec(2) = bvrec2d{.fi = 0.6, .te = 5.0, .rads = rads};
        updsources(s);
        EXPECT_DOUBLE_EQ(s.source(1).q, 0.5 * 10.0 * rads); // 1000 W/m³ at 200 W/m²
        EXPECT_DOUBLE_EQ(s.source(2).q, 0.5 * 5.0 * rads);
    }
    EXPECT_DOUBLE_EQ(s.source(3).q, 3.6 / 3600.0 * 10.0 * 2.0); // rain per hour over the face
    EXPECT_DOUBLE_EQ(s.source(4).q, 0.5 / 3600.0);
    EXPECT_DOUBLE_EQ(s.source(4).c1, calcpsat(5.0) * 0.6 / (5.0 + 273.15));
}

TEST(Sources, SeriesDrivenStrengths)
{
    // A fixed temperature held at 10 °C in steps 1 to 3, 20 °C in 4 and 5,
    // then 10 °C again: the step counter starts again with the series.
    {
        KernelState s;
        seriesSource(s, kSrcFixedTemp, "fixed.txt", {"3 10", "5 20"});
        initsources(s);
        const int k = cell(s, 2, 2);
        const double held[] = {10, 10, 10, 20, 20, 10, 10, 10, 20};
        for (double t : held) {
            updsources(s);
            s.f.ap(k) = 5.0;
            s.f.su(k) = 7.0;
            addsourte(s, 2, 2, k);
            EXPECT_EQ(s.f.ap(k), 1e30);
            EXPECT_EQ(s.f.su(k), t * 1e30);
        }
        closesources(s);
        EXPECT_TRUE(s.climfiles.source.empty());
    }
    // An air exchange per hour, and a heat source per volume of its rectangle.
    {
        KernelState s;
        seriesSource(s, kSrcAir, "air.txt", {"4 7200"});
        s.source(1).bid = 1;
        initsources(s);
        for (int step = 0; step < 6; ++step) {
            updsources(s);
            EXPECT_DOUBLE_EQ(s.source(1).q, 2.0);
        }
        KernelState h;
        seriesSource(h, kSrcHeat, "heat.txt", {"1 50", "2 -25"});
        initsources(h);
        for (double v : {50.0, -25.0, 50.0}) {
            updsources(h);
            EXPECT_DOUBLE_EQ(h.source(1).q, v * 100.0); // 1/(0.1 m · 0.1 m)
        }
    }
    // A series name with "dll" in it opens nothing and the source stays at 0.
    {
        KernelState s;
        seriesSource(s, kSrcHeat, "pump.DLLdll_values.txt", {});
        initsources(s);
        EXPECT_TRUE(s.source(1).lhook);
        updsources(s);
        EXPECT_EQ(s.source(1).q, 0.0);
    }
}

TEST(Sources, SeriesFilesThatCannotBeUsedAreFatal)
{
    struct Case {
        const char *what;
        const char *name;
        std::vector<std::string> lines;
        bool atInit;
        const char *message;
    };
    const Case cases[] = {
        {"missing file", "missing.txt", {}, true, "cannot be opened"},
        {"empty file", "empty.txt", {}, false, "holds no record"},
        {"value that is not a number", "bad.txt", {"1 5", "2 5x"}, false, "line 2"},
        {"step counter with a decimal point", "bad.txt", {"1.5 5"}, false, "line 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KernelState s;
        seriesSource(s, kSrcMoisture, c.name, c.lines);
        std::string err;
        try {
            initsources(s);
            EXPECT_FALSE(c.atInit);
            for (int step = 0; step < 3; ++step)
                updsources(s);
        } catch (const InputError &e) {
            err = e.what();
        }
        EXPECT_NE(err.find(s.ctl.inputdir + c.name), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST(Sources, TermsOfTheHeatAndMoistureEquations)
{
    struct Case {
        const char *what;
        int atype;
        double q;
        double te, fi;       // state of the cell
        bool fiEquation;     // addsourfi, else addsourte
        double ap, su;       // coefficients after the call, from ap = 1, su = 2
    };
    const double vol = (0.2 - 0.1) * (0.2 - 0.1); // cell (3, 3), as the grid computes it
    const double c = vol * 500.0;
    const double b = vol * 1e-4;
    const Case cases[] = {
        {"heat source", kSrcHeat, 500.0, 20.0, 0.5, false, 1.0 + c / 1180.0, 2.0 + 1200.0 * c / 1180.0},
        {"heat sink", kSrcHeat, -500.0, 20.0, 0.5, false, 1.0 + c / 290.0, 2.0 - 270.0 * c / 290.0},
        {"heat source at 1200 °C", kSrcHeat, 500.0, 1200.0, 0.5, false, 1.0, 2.0},
        {"heat sink at -270 °C", kSrcHeat, -500.0, -270.0, 0.5, false, 1.0, 2.0},
        {"moisture source", kSrcMoisture, 1e-4, 20.0, 0.6, true, 1.0 + b / 0.4, 2.0 + b / 0.4},
        {"moisture sink", kSrcMoisture, -1e-4, 20.0, 0.6, true, 1.0 + b / (0.6 + kTiny), 2.0},
        {"moisture source at saturation", kSrcMoisture, 1e-4, 20.0, 0.999999999, true, 1.0, 2.0},
        {"moisture source in the heat equation", kSrcMoisture, 1e-4, 20.0, 0.6, false, 1.0, 2.0},
        {"heat source in the moisture equation", kSrcHeat, 500.0, 20.0, 0.6, true, 1.0, 2.0},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.what);
        KernelState s;
        sourceGrid(s, 1, 1);
        s.source(1) = rect(cs.atype, 0.1, 0.1, 0.1, 0.1);
        s.source(1).bid = 1;
        s.source(1).lconst = true;
        initsources(s);
        s.source(1).q = cs.q;
        const int k = cell(s, 3, 3);
        ASSERT_EQ(s.grid.vol(k), vol);
        s.f.te(k) = cs.te;
        s.f.fi(k) = cs.fi;
        s.f.ap(k) = 1.0;
        s.f.su(k) = 2.0;
        if (cs.fiEquation)
            addsourfi(s, 3, 3, k);
        else
            addsourte(s, 3, 3, k);
        EXPECT_DOUBLE_EQ(s.f.ap(k), cs.ap);
        EXPECT_DOUBLE_EQ(s.f.su(k), cs.su);
        // A neighbouring cell outside the rectangle is not touched.
        const int out = cell(s, 3, 2);
        s.f.ap(out) = 1.0;
        addsourte(s, 3, 2, out);
        addsourfi(s, 3, 2, out);
        EXPECT_EQ(s.f.ap(out), 1.0);
    }
}

TEST(Sources, AirExchangeAndFixedTemperature)
{
    KernelState s;
    sourceGrid(s, 1, 3);
    s.ctl.press = 101300.0;
    s.bnd.bvrec(1) = bvrec2d{.fi = 0.8, .te = -5.0};
    s.source(1) = rect(kSrcHeat, 0.1, 0.1, 0.1, 0.1);      // cell (3, 3), before the fixed temperature
    s.source(2) = rect(kSrcFixedTemp, 0.1, 0.1, 0.1, 0.1);
    s.source(3) = rect(kSrcAir, 0.2, 0.2, 0.1, 0.1);       // cell (4, 4)
    for (int k = 1; k <= 3; ++k) {
        s.source(k).bid = 1;
        s.source(k).lconst = true;
        s.source(k).value = 1.8; // 1.8 air changes per hour
    }
    initsources(s);
    updsources(s);
    s.source(1).q = 1000.0;
    s.source(2).q = 15.0;

    // The fixed temperature overwrites what the heat source added.
    const int k = cell(s, 3, 3);
    s.f.te(k) = 20.0;
    addsourte(s, 3, 3, k);
    EXPECT_EQ(s.f.ap(k), 1e30);
    EXPECT_EQ(s.f.su(k), 15.0 * 1e30);

    // Heat exchange with outside air at the boundary's temperature.
    const int a = cell(s, 4, 4);
    const double vol = (0.3 - 0.2) * (0.3 - 0.2);
    const double n = 1.8 / 3600.0;
    const double rho = 101300.0 / 286.6896551724138 / (273.15 - 5.0);
    const double d = vol * 1003.4137931034483 * n * rho;
    s.f.te(a) = 20.0;
    s.f.ps(a) = calcpsat(20.0);
    addsourte(s, 4, 4, a);
    EXPECT_DOUBLE_EQ(s.f.ap(a), d);
    EXPECT_DOUBLE_EQ(s.f.su(a), -5.0 * d);

    // Vapour of the outside air in, vapour of the cell out.
    s.f.ap(a) = 0.0;
    s.f.su(a) = 0.0;
    addsourfi(s, 4, 4, a);
    const double cv = vol * n / 462.0;
    EXPECT_DOUBLE_EQ(s.f.su(a), calcpsat(-5.0) * 0.8 / (273.15 - 5.0) * cv);
    EXPECT_DOUBLE_EQ(s.f.ap(a), calcpsat(20.0) * cv / (20.0 + 273.15));
}

TEST(Sources, AllBranchesFixtureOverFiveSteps)
{
    const std::string dir = kTestdata + "/kernel/allbranches";
    KernelState s;
    s.ctl.inputdir = dir + "/";
    s.ctl.tiny = kTiny;
    modelstate::consoleErr([&] { readinput(s, dir + "/input.dat", true); });
    openclimate(s);
    initsources(s);
    // The lamp: one cell 0.05 m wide on the west boundary's x-faces; the
    // leak: one cell of 0.1 m x 0.1 m; the ventilation: two by one cells.
    EXPECT_EQ((std::vector<int>{s.source(1).ix, s.source(1).nx, s.source(1).iy, s.source(1).ny}),
              (std::vector<int>{2, 1, 2, 1}));
    EXPECT_DOUBLE_EQ(s.source(1).volr, 20.0);
    EXPECT_EQ((std::vector<int>{s.source(2).ix, s.source(2).nx, s.source(2).iy, s.source(2).ny}),
              (std::vector<int>{3, 1, 1, 1}));
    EXPECT_EQ((std::vector<int>{s.source(3).ix, s.source(3).nx, s.source(3).iy, s.source(3).ny}),
              (std::vector<int>{4, 1, 3, 1}));
    const double leak[] = {1e-6, 1e-6, 1e-6, 2e-6, 2e-6};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step + 1);
        updateclimate(s);
        EXPECT_DOUBLE_EQ(s.source(1).q, 0.5 * 20.0 * 100.0 * (step % 3)); // west radiation 0, 100, 200
        EXPECT_DOUBLE_EQ(s.source(2).q, leak[step] * 100.0);
        EXPECT_DOUBLE_EQ(s.source(3).q, 0.5 / 3600.0);
        const bvrec2d &east = s.bnd.bvrec(2);
        EXPECT_EQ(s.source(3).c1, calcpsat(east.te) * east.fi / (east.te + 273.15));
    }
    closesources(s);
    closeclimate(s);
}
