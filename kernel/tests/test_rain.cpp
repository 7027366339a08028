// Rain load: whether rain acts in a step, and the rain uptake coefficients of
// the boundary faces with their change accounting.
#include "modelstate.h"
#include "rain.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace v2d;
using modelstate::cell;

namespace {

// 3 x 3 cells of material 1 on 0.1 m spacing (kernel grid 5 x 5); boundary 1
// on the west faces (east faces of the cells i = 1), boundary 2 on the south
// faces (north faces of the cells j = 1); dt = 3600 s; liquid transport on.
void rainGrid(KernelState &s)
{
    modelstate::handGrid(s, {0.0, 0.1, 0.2, 0.3, 0.4}, {0.0, 0.1, 0.2, 0.3, 0.4}, 2);
    for (int i = 2; i <= 4; ++i)
        for (int j = 2; j <= 4; ++j)
            s.grid.ks(cell(s, i, j)) = 1;
    for (int j = 2; j <= 4; ++j)
        s.grid.bfx(cell(s, 1, j)) = 1;
    for (int i = 2; i <= 4; ++i)
        s.grid.bfy(cell(s, i, 1)) = 2;
    s.ctl.nmat = 1;
    s.mat.allocate(1, material2d{});
    s.mat(1).gammax = 1e-3;
    s.mat(1).gammay = 2e-3;
    s.ctl.dt = 3600.0;
    s.ctl.dtr = 1.0 / 3600.0;
    s.ctl.lcap = true;
    s.f.fi.fill(0.5);
}

} // namespace

TEST(Rain, RainActiveNeedsRainAboveTheThresholdAndWarmAir)
{
    struct Case {
        double rain1, te1, rain2, te2;
        bool active;
    };
    const Case cases[] = {
        {0.2, 5.0, 0.0, 5.0, true},
        {0.1, 5.0, 0.0, 5.0, false},  // exactly the threshold
        {0.2, 0.0, 0.0, 5.0, false},  // air at 0 °C
        {0.2, -3.0, 0.0, 5.0, false},
        {0.2, -3.0, 0.5, 1.0, true},  // the second boundary decides
    };
    for (const Case &c : cases) {
        KernelState s;
        rainGrid(s);
        s.bnd.bvrec(1).rain = c.rain1;
        s.bnd.bvrec(1).te = c.te1;
        s.bnd.bvrec(2).rain = c.rain2;
        s.bnd.bvrec(2).te = c.te2;
        EXPECT_EQ(rainactive(s), c.active) << c.rain1 << " " << c.te1 << " " << c.rain2 << " " << c.te2;
    }
    KernelState none;
    modelstate::handGrid(none, {0.0, 0.1, 0.2}, {0.0, 0.1, 0.2}, 0);
    EXPECT_FALSE(rainactive(none));
}

TEST(Rain, UptakeCoefficientOfARainFace)
{
    struct Case {
        const char *what;
        double rain;      // kg/m² of the step
        double gammax;
        double dfi;       // fi(boundary cell) - fi(material cell); dxer = 10/m
        bool material;    // the cell east of the face holds material
        bool lcap;
        double fkx;       // after the evaluation, from 7e-4
        double change;    // rainchg of the boundary cell
    };
    const double bound = 1.0 / 3600.0 / 0.5; // rain flux over a potential of 0.5 per metre
    const Case cases[] = {
        {"the rain limits the coefficient", 1.0, 1e-3, 0.05, true, true, bound, 7e-4 - bound},
        {"the material limits it", 1.0, 1e-4, 0.05, true, true, 1e-4, 6e-4},
        {"a potential of the other sign", 1.0, 1e-3, -0.05, true, true, bound, 7e-4 - bound},
        {"no potential: the material's maximum", 1.0, 1e-3, 0.0, true, true, 1e-3, 3e-4},
        {"rain of exactly 0.1 kg/m²", 0.1, 1e-3, 0.05, true, true, 0.0, 0.0},
        {"no material on either side", 1.0, 1e-3, 0.05, false, true, 0.0, 0.0},
        {"without liquid transport nothing changes", 1.0, 1e-3, 0.05, true, false, 7e-4, -1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KernelState s;
        rainGrid(s);
        s.ctl.lcap = c.lcap;
        s.mat(1).gammax = c.gammax;
        s.bnd.bvrec(1).rain = c.rain;
        const int k = cell(s, 1, 3);
        if (!c.material)
            s.grid.ks(k + s.grid.nj) = 0;
        s.f.fi(k) = 0.5 + c.dfi;
        s.f.fkx.fill(7e-4);
        s.f.rainchg.fill(-1.0);
        rainsource(s, 1, 3, k);
        EXPECT_NEAR(s.f.fkx(k), c.fkx, 1e-17);
        EXPECT_NEAR(s.f.rainchg(k), c.change, 1e-17);
    }
}

TEST(Rain, FacesOfTheCellAndOfItsBlockBorder)
{
    KernelState s;
    rainGrid(s);
    s.bnd.bvrec(1).rain = 1.0;
    s.bnd.bvrec(2).rain = 1.0;
    fields2d &f = s.f;

    // The north faces of the south boundary row use gammay and dyer.
    const int south = cell(s, 3, 1);
    f.fi(south) = 0.6; // potential 0.1 * 10 per metre
    rainsource(s, 3, 1, south);
    EXPECT_DOUBLE_EQ(f.fky(south), std::min(2e-3, 1.0 / 3600.0 / 1.0));
    EXPECT_DOUBLE_EQ(f.rainchg(south), f.fky(south));

    // A material cell at a block's west and south border also sets the faces
    // it shares with cells of the neighbouring blocks, without counting them.
    const int c = cell(s, 2, 2);
    f.fkx.fill(0.0);
    f.fky.fill(0.0);
    f.rainchg(c) = -1.0;
    rainsourcecell(s, 2, 2, c, false, false);
    EXPECT_EQ(f.fkx(c - s.grid.nj), 0.0);
    EXPECT_EQ(f.fky(c - 1), 0.0);
    EXPECT_EQ(f.rainchg(c), 0.0); // its own east and north faces carry no boundary
    rainsourcecell(s, 2, 2, c, true, true);
    EXPECT_EQ(f.fkx(c - s.grid.nj), 1e-3);
    EXPECT_EQ(f.fky(c - 1), 2e-3);
    EXPECT_EQ(f.rainchg(c), 0.0);

    // A face of the last column or row is never a rain face.
    const int last = cell(s, 5, 3);
    s.grid.bfx(last) = 1;
    f.fkx(last) = 5.0;
    rainsource(s, 5, 3, last);
    EXPECT_EQ(f.fkx(last), 5.0);

    // Once evaluated, the whole grid shows no further change; a drier
    // material cell behind the west boundary shows one.
    rainresidual(s);
    EXPECT_EQ(rainresidual(s), 0.0);
    f.fi(cell(s, 2, 3)) = 0.3; // potential 0.2 * 10 per metre
    const double before = f.fkx(cell(s, 1, 3));
    EXPECT_DOUBLE_EQ(rainresidual(s), before - 1.0 / 3600.0 / 2.0);
}
