// Grid geometry and the thread blocks and tiles.
#include "grid.h"

#include <gtest/gtest.h>

using namespace v2d;

TEST(Grid, SettilesWorkedValues)
{
    struct Case {
        int t, ni, nj;
        int nbi, nbj, bsi, bsj, tsi, nti, tsj, ntj;
    };
    const Case cases[] = {
        {4, 102, 52, 2, 2, 51, 26, 12, 9, 10, 5},
        {3, 102, 52, 2, 2, 51, 26, 17, 6, 10, 5},
        {8, 10, 10, 2, 2, 5, 5, 3, 3, 3, 3},     // a side below 6 cells is never halved
        {1, 102, 52, 1, 1, 102, 52, 100, 1, 50, 1}, // one block, one tile of the inner cells
        {2, 40, 40, 2, 1, 20, 40, 13, 3, 13, 3},    // a tie halves along i
        {5, 200, 30, 8, 1, 25, 30, 17, 12, 6, 5},  // 5 threads: three halvings
    };
    for (const Case &c : cases) {
        grid2d g;
        g.ni = c.ni;
        g.nj = c.nj;
        settiles(g, c.t);
        EXPECT_EQ((std::vector<int>{g.nbi, g.nbj, g.bsi, g.bsj, g.tsi, g.nti, g.tsj, g.ntj}),
                  (std::vector<int>{c.nbi, c.nbj, c.bsi, c.bsj, c.tsi, c.nti, c.tsj, c.ntj}))
            << "t=" << c.t << " ni=" << c.ni << " nj=" << c.nj;
    }
}

namespace {

// 3 x 2 cells: x faces 0, 0.1, 0.3, 0.6; y faces 0, 0.2, 0.5; material in
// every inner cell, boundary cells west (1), east (2), south (3), north (4).
KernelState smallGrid(double r0)
{
    KernelState s;
    grid2d &g = s.grid;
    g.ni = 5;
    g.nj = 4;
    g.n = 20;
    g.r0 = r0;
    allocfields(s, false);
    for (int i = 1; i <= 5; ++i)
        g.ioff(i) = (i - 1) * 4;
    const double x[] = {0.0, 0.1, 0.3, 0.6, 99.0}, y[] = {0.0, 0.2, 0.5, 99.0};
    for (int i = 1; i <= 5; ++i)
        g.x(i) = x[i - 1];
    for (int j = 1; j <= 4; ++j)
        g.y(j) = y[j - 1];
    auto k = [](int i, int j) { return (i - 1) * 4 + j; };
    for (int j = 2; j <= 3; ++j) {
        g.bvx(k(1, j)) = 1;
        g.bvx(k(5, j)) = 2;
        for (int i = 2; i <= 4; ++i)
            g.ks(k(i, j)) = 1;
    }
    for (int i = 2; i <= 4; ++i) {
        g.bvy(k(i, 1)) = 3;
        g.bvy(k(i, 4)) = 4;
    }
    return s;
}

} // namespace

TEST(Grid, GeometryWithNodesOnBoundaryFaces)
{
    KernelState s = smallGrid(0.0);
    grid2d &g = s.grid;
    gridgeom(g);
    auto k = [](int i, int j) { return (i - 1) * 4 + j; };
    const double eps = 1e-12;

    EXPECT_EQ(g.nim, 4);
    EXPECT_EQ(g.njm2, 2);
    EXPECT_NEAR(g.x(5), 0.9, eps); // ghost line 2 x(ni-1) - x(ni-2)
    EXPECT_NEAR(g.y(4), 0.8, eps);
    EXPECT_NEAR(g.dx(3), 0.2, eps);
    EXPECT_NEAR(g.dy(3), 0.3, eps);
    EXPECT_NEAR(g.vol(k(3, 3)), 0.06, eps);
    EXPECT_EQ(g.vol(k(1, 2)), 0.0);

    // Along x: row 1 uses the first cell width; the material cells next to the
    // boundaries have their nodes on the boundary faces (x = 0 and x = 0.6).
    EXPECT_NEAR(g.dxer(k(1, 2)), 10.0, eps);
    EXPECT_EQ(g.fx(k(1, 2)), 0.0);
    EXPECT_NEAR(g.dxer(k(2, 2)), 5.0, eps);       // nodes 0 and 0.2
    EXPECT_NEAR(g.fx(k(2, 2)), 0.5, eps);         // full width: the west neighbour is a boundary
    EXPECT_NEAR(g.dxer(k(3, 2)), 2.5, eps);       // nodes 0.2 and 0.6
    EXPECT_NEAR(g.fx(k(3, 2)), 0.25, eps);        // half width
    EXPECT_NEAR(g.dxer(k(4, 2)), 1.0 / 0.3, 1e-9); // nodes 0.6 and the ghost line 0.9
    EXPECT_NEAR(g.fx(k(4, 2)), 1.0, eps);
    EXPECT_EQ(g.dxer(k(5, 2)), 1.0);
    EXPECT_EQ(g.fx(k(5, 2)), 0.0);

    // Along y likewise.
    EXPECT_NEAR(g.dyer(k(2, 1)), 5.0, eps);
    EXPECT_NEAR(g.dyer(k(2, 2)), 2.0, eps);       // nodes 0 and 0.5
    EXPECT_NEAR(g.fy(k(2, 2)), 0.4, eps);
    EXPECT_NEAR(g.dyer(k(2, 3)), 1.0 / 0.3, 1e-9);
    EXPECT_NEAR(g.fy(k(2, 3)), 1.0, eps);
    EXPECT_EQ(g.dyer(k(2, 4)), 1.0);

    for (int c = 1; c <= g.n; ++c) {
        EXPECT_EQ(g.rplus(c), 1.0);
        EXPECT_EQ(g.rminus(c), 1.0);
    }
}

TEST(Grid, VoidCellKeepsItsMidpointButTakesTheFullWidthFactor)
{
    KernelState s = smallGrid(0.0);
    grid2d &g = s.grid;
    auto k = [](int i, int j) { return (i - 1) * 4 + j; };
    g.ks(k(3, 2)) = 0;
    g.bvx(k(2, 2)) = 5;
    gridgeom(g);
    EXPECT_NEAR(g.dxer(k(3, 2)), 2.5, 1e-12); // node at the midpoint 0.2
    EXPECT_NEAR(g.fx(k(3, 2)), 0.5, 1e-12);   // full width: only the neighbours' numbers count
}

TEST(Grid, RadialWeightsOfInnerCells)
{
    KernelState s = smallGrid(1.0);
    grid2d &g = s.grid;
    gridgeom(g);
    auto k = [](int i, int j) { return (i - 1) * 4 + j; };
    // Cell (2, j): node at x = 0, h = 0.1 / (2 (0 + 1)).
    EXPECT_NEAR(g.rplus(k(2, 2)), 1.05, 1e-12);
    EXPECT_NEAR(g.rminus(k(2, 2)), 0.95, 1e-12);
    // Cell (3, j): node 0.2, h = 0.2 / (2 * 1.2).
    EXPECT_NEAR(g.rplus(k(3, 3)), 1.0 + 0.2 / 2.4, 1e-12);
    EXPECT_EQ(g.rplus(k(1, 2)), 1.0);
    EXPECT_EQ(g.rminus(k(5, 3)), 1.0);
    EXPECT_EQ(g.rplus(k(3, 1)), 1.0);
}
