// Set-up of material records and the table lookups.
#include "materials.h"
#include "matfixtures.h"

#include "errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace v2d;
using namespace v2dtest;

namespace {

double wOf(double phi, const material2d &m)
{
    double w = 0.0;
    soriso(phi, m, w);
    return w;
}

} // namespace

TEST(MaterialSetup, WithoutStoragePoints)
{
    const material2d m = setUpMaterial({}, 0.25, false);
    EXPECT_EQ(m.isor, kSorGen);
    EXPECT_EQ(m.nsor, 1);
    EXPECT_EQ(m.wmax, 250.0);
    EXPECT_DOUBLE_EQ(m.wf, 0.7 * 250.0);
    EXPECT_EQ(m.sortab(1).y, 1.0105);
    // A negative count reads no points: the same default.
    material2d neg = rawMaterial({}, 0.25);
    neg.nsor = -2;
    setupmaterial(neg, true);
    EXPECT_EQ(neg.isor, kSorGen);
    EXPECT_EQ(neg.nsor, 1);
}

TEST(MaterialSetup, ClosingPointAndSlopes)
{
    // A table ending below 1.01 gets (1.01, 1000 por); its slopes are forward,
    // mean and backward differences.
    const material2d m = setUpMaterial({{0.0, 0.0}, {0.5, 10.0}, {0.8, 25.0}, {0.95, 50.0}}, 0.2, false);
    ASSERT_EQ(m.isor, kSorTab);
    ASSERT_EQ(m.nsor, 5);
    EXPECT_EQ(m.sortab(5).x, 1.01);
    EXPECT_EQ(m.sortab(5).y, 200.0);
    const Array1<tabd> &s = m.sortab;
    EXPECT_DOUBLE_EQ(s(1).dy, 20.0);
    EXPECT_DOUBLE_EQ(s(2).dy, 0.5 * (20.0 + 50.0));
    EXPECT_DOUBLE_EQ(s(3).dy, 0.5 * (50.0 + 25.0 / 0.15));
    EXPECT_DOUBLE_EQ(s(4).dy, 25.0 / 0.15);
    EXPECT_DOUBLE_EQ(s(5).dy, 150.0 / (1.01 - 0.95));
    EXPECT_DOUBLE_EQ(m.wf, wOf(1.0, m));

    // A table that reaches 1.01 keeps its points.
    const material2d closed = setUpMaterial({{0.0, 0.0}, {0.5, 10.0}, {0.9, 30.0}, {1.01, 90.0}}, 0.2, false);
    EXPECT_EQ(closed.nsor, 4);
    EXPECT_EQ(closed.sortab(4).y, 90.0);

    // Three points after closing: forward first, backward for the other two.
    const material2d three = setUpMaterial({{0.0, 0.0}, {0.6, 12.0}}, 0.1, false);
    ASSERT_EQ(three.nsor, 3);
    EXPECT_DOUBLE_EQ(three.sortab(1).dy, 20.0);
    EXPECT_DOUBLE_EQ(three.sortab(2).dy, 20.0);
    EXPECT_DOUBLE_EQ(three.sortab(3).dy, (100.0 - 12.0) / (1.01 - 0.6));
}

TEST(MaterialSetup, ShortTables)
{
    // Two points: the interval's slope at both.
    const material2d two = setUpMaterial({{0.0, 0.0}, {1.01, 80.0}}, 0.1, false);
    ASSERT_EQ(two.nsor, 2);
    EXPECT_DOUBLE_EQ(two.sortab(1).dy, 80.0 / 1.01);
    EXPECT_DOUBLE_EQ(two.sortab(2).dy, 80.0 / 1.01);
    EXPECT_NEAR(wOf(0.505, two), 40.0, 1e-12);

    // One point at 1.01: no interval, slope 0; the function is that value.
    const material2d one = setUpMaterial({{1.01, 60.0}}, 0.1, false);
    ASSERT_EQ(one.nsor, 1);
    EXPECT_EQ(one.sortab(1).dy, 0.0);
    EXPECT_EQ(wOf(0.5, one), 60.0);
    EXPECT_EQ(one.wmax, 100.0);
    EXPECT_DOUBLE_EQ(one.wf, 70.0); // 0.7 wmax for a single point

    // The rational kind needs four points: fewer stay linear (kind 2).
    const material2d r = setUpMaterial({{0.0, 0.0}, {0.5, 10.0}}, 0.1, true);
    EXPECT_EQ(r.isor, kSorTab);
    EXPECT_EQ(r.nsor, 3);
    EXPECT_NEAR(wOf(0.25, r), 5.0, 1e-12);
    const material2d r4 = setUpMaterial({{0.0, 0.0}, {0.5, 10.0}, {0.9, 30.0}}, 0.1, true);
    EXPECT_EQ(r4.isor, kSorIntRat);

    // A record holding fewer storage points than its count is refused.
    material2d bad = rawMaterial({{0.0, 0.0}, {0.5, 10.0}}, 0.1);
    bad.nsor = 7;
    EXPECT_THROW(setupmaterial(bad, false), FatalError);
}

TEST(MaterialSetup, FreeWaterAboveMaximum)
{
    // wf = w(1) = 150 above 1000 por = 100: wmax becomes 1.01 wf, the closing
    // point keeps 1000 por.
    const material2d m = setUpMaterial({{0.0, 0.0}, {0.5, 50.0}, {1.0, 150.0}}, 0.1, false);
    EXPECT_EQ(m.wf, 150.0);
    EXPECT_DOUBLE_EQ(m.wmax, 1.01 * 150.0);
    EXPECT_EQ(m.sortab(m.nsor).y, 100.0);
}

TEST(MaterialSetup, RainUptake)
{
    material2d m = rawMaterial(isotherm(), kIsothermPorosity);
    m.nfksx = 2;
    m.fktabsx = makeTab({{0.0, 1e-10}, {300.0, 1e-6}});
    m.nfksy = 1;
    m.fktabsy = makeTab({{0.0, 1e-8}});
    setupmaterial(m, false);
    double w = 0.0;
    double dw = 0.0;
    soriso(1.0, m, w, &dw);
    EXPECT_DOUBLE_EQ(m.gammax, 10.0 * dw * kapi(w, m.fktabsx));
    EXPECT_GT(m.gammax, 0.0);
    EXPECT_EQ(m.gammay, 0.0);
    const material2d none = setUpMaterial(isotherm(), kIsothermPorosity, false);
    EXPECT_EQ(none.gammax, 0.0);
}

TEST(MaterialSetup, SameTablesInBothDirections)
{
    // Set-up finds once which y tables hold the x table's points bit for bit.
    material2d m = rawMaterial(isotherm(), 0.3);
    m.bmytabx = m.bmytaby = makeTab({{0.0, 10.0}, {1.0, 5.0}});
    m.fktabsx = makeTab({{0.0, 1e-10}, {150.0, 1e-7}});
    m.fktabsy = makeTab({{0.0, 1e-10}, {150.0, 1.0000000000000002e-7}});
    m.fktabrx = makeTab({{0.0, 1e-11}});
    m.fktabry = makeTab({{0.0, 1e-11}, {150.0, 1e-8}});
    m.bltabx = m.bltaby = makeTab({{0.0, 0.0}, {100.0, 0.2}});
    m.bltabtx = makeTab({{-20.0, 0.7}, {40.0, 0.8}});
    m.bltabty = makeTab({{-20.0, 0.7}, {40.0, 0.9}});
    setupmaterial(m, false);
    EXPECT_TRUE(m.samemy);
    EXPECT_FALSE(m.samefks); // one point differs in its last bit
    EXPECT_FALSE(m.samefkr); // different lengths
    EXPECT_FALSE(m.samelam); // the water-content tables agree, the temperature tables do not
    EXPECT_TRUE(sametable(Array1<tab>(0), Array1<tab>(0)));
    material2d iso = rawMaterial(isotherm(), 0.3);
    iso.bltabx = iso.bltaby = m.bltabx;
    iso.bltabtx = iso.bltabty = m.bltabtx;
    setupmaterial(iso, false);
    EXPECT_TRUE(iso.samelam);
}

TEST(MaterialSetup, InitialWaterContent)
{
    for (bool ratc2 : {false, true}) {
        const struct {
            double given;
            double expectedPhi; // < 0: the humidity whose water content is the given one
        } cases[] = {{0.0, 0.0}, {-3.0, 0.0}, {300.0, 1.01}, {1e5, 1.01}, {7.5, -1}, {200.0, -1}};
        for (const auto &c : cases) {
            material2d m = rawMaterial(isotherm(), kIsothermPorosity);
            m.lwini = true;
            m.fiini = c.given;
            setupmaterial(m, ratc2);
            if (c.expectedPhi >= 0.0) {
                EXPECT_EQ(m.fiini, c.expectedPhi) << c.given;
            } else {
                // Above wf as well: the humidity is that of the curve the run
                // uses, with its final wf and wmax.
                EXPECT_NEAR(wOf(m.fiini, m), c.given, 1e-7) << c.given << " kind " << m.isor;
            }
        }
    }
    material2d dflt = rawMaterial({}, 0.3);
    dflt.lwini = true;
    dflt.fiini = 100.0;
    setupmaterial(dflt, false);
    EXPECT_NEAR(wOf(dflt.fiini, dflt), 100.0, 1e-7);
}

TEST(MaterialSetup, RefinementForRationalKind)
{
    // A steep first interval followed by a flat one: points go into the flat
    // interval until its pieces are 0.002 of its width.
    const Points raw = {{0.0, 0.0}, {0.1, 10.0}, {0.5, 10.4}, {0.9, 30.0}, {1.0, 200.0}};
    const material2d m = setUpMaterial(raw, 0.3, true);
    ASSERT_EQ(m.isor, kSorIntRat);
    EXPECT_GT(m.nsor, 6);
    // The original points (and the closing one) remain, in rising order.
    int found = 0;
    for (int i = 1; i <= m.nsor; ++i) {
        if (i > 1) {
            EXPECT_GT(m.sortab(i).x, m.sortab(i - 1).x) << i;
        }
        for (const auto &p : raw) {
            if (m.sortab(i).x == p.first && m.sortab(i).y == p.second)
                ++found;
        }
        EXPECT_TRUE(std::isfinite(m.sortab(i).y) && std::isfinite(m.sortab(i).dy)) << i;
    }
    EXPECT_EQ(found, static_cast<int>(raw.size()));
    EXPECT_EQ(m.sortab(m.nsor).x, 1.01);
    // No piece is narrower than a thousandth of its original interval's width
    // (the split stops at half-widths of 0.001).
    const double xs[] = {0.0, 0.1, 0.5, 0.9, 1.0, 1.01};
    for (int i = 2; i <= m.nsor; ++i) {
        const double lo = m.sortab(i - 1).x;
        int k = 0;
        while (!(xs[k] <= lo && lo < xs[k + 1]))
            ++k;
        EXPECT_GT(m.sortab(i).x - lo, 0.001 * (xs[k + 1] - xs[k])) << i;
    }
    // The slopes carried with the points are the storage function's
    // derivatives there.
    for (int i = 1; i < m.nsor; ++i) {
        double w = 0.0;
        double dw = 0.0;
        soriso(m.sortab(i).x, m, w, &dw);
        EXPECT_EQ(m.sortab(i).dy, dw) << i;
    }

    // A smooth table is left as it is.
    const Points smooth = {{0.0, 0.0}, {0.3, 3.0}, {0.6, 6.5}, {0.8, 10.0}, {0.95, 16.0}};
    const material2d s = setUpMaterial(smooth, 0.03, true);
    EXPECT_EQ(s.nsor, 6);
}

TEST(MaterialSetup, EnthalpySlopes)
{
    material2d m = rawMaterial({}, 0.1);
    m.nent = 3;
    m.enttab.allocate(3);
    m.enttab(1) = tabd{-10.0, -8000.0, 0.0};
    m.enttab(2) = tabd{0.0, 0.0, 0.0};
    m.enttab(3) = tabd{20.0, 20000.0, 0.0};
    setupmaterial(m, false);
    EXPECT_EQ(m.enttab(1).dy, 800.0);
    EXPECT_EQ(m.enttab(2).dy, 1000.0);
    EXPECT_EQ(m.enttab(3).dy, 1000.0);

    material2d two = rawMaterial({}, 0.1);
    two.nent = 2;
    two.enttab.allocate(2);
    two.enttab(1) = tabd{0.0, 0.0, 0.0};
    two.enttab(2) = tabd{10.0, 9000.0, 0.0};
    setupmaterial(two, false);
    EXPECT_EQ(two.enttab(1).dy, 900.0);
    EXPECT_EQ(two.enttab(2).dy, 900.0);

    // One point: slope 0, so the enthalpy is constant.
    material2d one = rawMaterial({}, 0.1);
    one.nent = 1;
    one.enttab.allocate(1);
    one.enttab(1) = tabd{5.0, 1234.0, 99.0};
    setupmaterial(one, false);
    EXPECT_EQ(one.enttab(1).dy, 0.0);
    EXPECT_EQ(calent(-40.0, one.enttab), 1234.0);
    EXPECT_EQ(calent2(40.0, one.enttab), 0.0);
}

TEST(MaterialLookups, ExponentialInterpolation)
{
    const Array1<tab> t = makeTab({{0.0, 1e-10}, {100.0, 1e-8}, {200.0, 4e-8}});
    EXPECT_EQ(kapi(-5.0, t), 1e-10);
    EXPECT_EQ(kapi(0.0, t), 1e-10);
    EXPECT_EQ(kapi(500.0, t), 4e-8);
    EXPECT_EQ(kapi(100.0, t), 1e-8);
    // Halfway: the geometric mean.
    EXPECT_NEAR(kapi(50.0, t), std::sqrt(1e-10 * 1e-8), 1e-14 * 1e-9);
    EXPECT_NEAR(kapi(150.0, t), 2e-8, 1e-14 * 2e-8);
    EXPECT_NEAR(kapi(25.0, t), 1e-10 * std::pow(100.0, 0.25), 1e-14 * 1e-9);
    double my = 0.0;
    calmy(150.0, t, my);
    EXPECT_EQ(my, kapi(150.0, t));
    // A table without points gives 0.
    EXPECT_EQ(kapi(1.0, Array1<tab>(0)), 0.0);
    EXPECT_EQ(kapi(1.0, Array1<tab>()), 0.0);
    // A single point everywhere.
    EXPECT_EQ(kapi(7.0, makeTab({{3.0, 2e-9}})), 2e-9);
}

TEST(MaterialLookups, Conductivity)
{
    const Array1<tab> lw = makeTab({{0.0, 0.5}, {100.0, 1.5}, {200.0, 1.7}});
    EXPECT_EQ(intlin(-1.0, lw), 0.5);
    EXPECT_DOUBLE_EQ(intlin(50.0, lw), 1.0);
    EXPECT_DOUBLE_EQ(intlin(150.0, lw), 1.6);
    EXPECT_EQ(intlin(900.0, lw), 1.7);
    EXPECT_EQ(intlin(3.0, Array1<tab>(0)), 0.0);
    // The default temperature table (10 °C, first moisture value): the
    // conductivity is the moisture table's value.
    const Array1<tab> deflt = makeTab({{10.0, 0.5}});
    EXPECT_DOUBLE_EQ(callam(50.0, -20.0, lw, deflt), 1.0);
    EXPECT_DOUBLE_EQ(callam(150.0, 35.0, lw, deflt), 1.6);
    // A temperature table supplies the conductivity, the moisture table its increase.
    const Array1<tab> lt = makeTab({{0.0, 0.6}, {40.0, 0.8}});
    EXPECT_DOUBLE_EQ(callam(50.0, 20.0, lw, lt), 0.7 + 0.5);
    EXPECT_DOUBLE_EQ(callam(0.0, 20.0, lw, lt), 0.7);
    EXPECT_DOUBLE_EQ(callam(50.0, 20.0, Array1<tab>(0), lt), 0.7);
}

TEST(MaterialLookups, Enthalpy)
{
    Array1<tabd> t(3);
    t(1) = tabd{-10.0, -8000.0, 800.0};
    t(2) = tabd{0.0, 0.0, 1000.0};
    t(3) = tabd{20.0, 20000.0, 1000.0};
    // Below the first point: the first slope extends the table.
    EXPECT_DOUBLE_EQ(calent(-20.0, t), -16000.0);
    EXPECT_EQ(calent2(-20.0, t), 800.0);
    EXPECT_DOUBLE_EQ(calent(-5.0, t), -4000.0);
    EXPECT_EQ(calent2(-5.0, t), 800.0);
    EXPECT_EQ(calent(0.0, t), 0.0);
    EXPECT_EQ(calent2(0.0, t), 1000.0);
    EXPECT_DOUBLE_EQ(calent(30.0, t), 30000.0);
    EXPECT_EQ(calent2(30.0, t), 1000.0);
    // One point: the line through it with its slope.
    Array1<tabd> one(1);
    one(1) = tabd{10.0, 5000.0, 700.0};
    EXPECT_DOUBLE_EQ(calent(0.0, one), -2000.0);
    EXPECT_EQ(calent2(0.0, one), 700.0);
    EXPECT_EQ(calent(1.0, Array1<tabd>(0)), 0.0);
    EXPECT_EQ(calent2(1.0, Array1<tabd>(0)), 0.0);
}

// An argument that is not a number fails both end tests of a lookup: it
// must not lead the bisection past the table (one point is the common case).
TEST(MaterialLookups, ArgumentNotANumberStaysInTheTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Array1<tab> one = makeTab({{0.0, 0.8}});
    EXPECT_EQ(kapi(nan, one), 0.8);
    EXPECT_EQ(intlin(nan, one), 0.8);
    double my = 0.0;
    calmy(nan, one, my);
    EXPECT_EQ(my, 0.8);
    EXPECT_EQ(callam(nan, nan, one, one), 0.8);
    // With two points or more the value is not a number either, from
    // inside the table.
    const Array1<tab> two = makeTab({{0.0, 1e-10}, {100.0, 1e-8}});
    EXPECT_TRUE(std::isnan(kapi(nan, two)));
    EXPECT_TRUE(std::isnan(intlin(nan, two)));
    Array1<tabd> ent(2);
    ent(1) = tabd{0.0, 0.0, 1000.0};
    ent(2) = tabd{20.0, 20000.0, 1000.0};
    EXPECT_TRUE(std::isnan(calent(nan, ent)));
    EXPECT_EQ(calent2(nan, ent), 1000.0);
}

TEST(MaterialSetup, FreeMaterials)
{
    KernelState s;
    s.mat.allocate(2);
    s.mat(1) = setUpMaterial(isotherm(), 0.3, true);
    s.mat(2) = setUpMaterial({}, 0.1, false);
    freematerials(s);
    EXPECT_FALSE(s.mat.allocated());
    EXPECT_EQ(s.mat.size(), 0);
}
