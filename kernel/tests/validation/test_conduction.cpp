// Heat conduction computed by the kernel against analytic solutions: the
// transient plane wall, the steady rectangle, a two-layer wall and the wall
// of a hollow cylinder.  Each case runs on a sequence of grids and checks an
// error bound on the finest one and the rate at which the error falls.
#include "analytic.h"
#include "kernelrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>

using namespace valid;
using ravotest::ParamMaterial;
using ravotest::ParamModel;

namespace {

// Steady conduction: steps so long that the storage terms vanish, each
// iterated to a change of at most 1e-9 K.
void makeSteady(ParamModel &m)
{
    m.dt = 1e9;
    m.nsteps = 3;
    m.nout = 3;
    m.maxit = 500;
    m.conver = 1e-9;
}

// Plane wall, 0.2 m of a material with a = 1e-6 m²/s, initially at 20 °C;
// air of 0 °C with alpha = 10 W/(m²K) at x = 0 from time 0 (Bi = 2), a closed
// boundary at x = 0.2 m.  Temperatures at every node after 2, 5 and 10 hours.
double planeWallError(int cells, double dt)
{
    constexpr double l = 0.2, lambda = 1.0, rho = 1000.0, cap = 1000.0, alpha = 10.0;
    ParamModel m = quietModel("Plane wall, convective face");
    m.cal[7] = true;
    m.setGrid(uniformFaces(l, cells), {0.0, 1.0});
    m.setCells({std::string(static_cast<std::size_t>(cells), '1')}, {.west = 1, .east = 2});
    m.boundaries = {calmBoundary("air.bcli", alpha, 0.0), ravotest::closedBoundary()};
    m.materials = {dryMaterial(lambda, rho, cap, 20.0)};
    m.dt = dt;
    m.nout = static_cast<int>(std::lround(3600.0 / dt));
    m.nsteps = 10 * m.nout;
    m.conver = 1e-9;
    const KernelResult r = runKernel("planewall", m, [](const std::string &dir) {
        ravotest::writeClimateFile(dir + "/air.bcli", {calmClimate(0.0f, 0.5f)});
    });
    double err = 0.0;
    for (int hours : {2, 5, 10}) {
        const double fo = lambda / (rho * cap) * hours * 3600.0 / (l * l);
        const std::vector<double> &te = r.te.at(hours * m.nout);
        for (std::size_t k = 0; k < r.nodes.size(); ++k)
            err = std::max(err, std::abs(te[k] - planeWallTemperature(r.nodes[k].x, l, fo, alpha * l / lambda,
                                                                         20.0, 0.0)));
    }
    return err;
}

} // namespace

TEST(ValidationConduction, PlaneWallWithConvectiveFace)
{
    // The grids run side by side, each kernel on one thread.  The step length
    // falls with the square of the cell width, so that the first-order error
    // of the implicit steps does not hide the spatial one.
    std::vector<std::future<double>> runs;
    for (int k : {1, 2, 4})
        runs.push_back(std::async(std::launch::async, planeWallError, 10 * k, 600.0 / (k * k)));
    std::vector<GridError> e;
    for (int k : {1, 2, 4})
        e.push_back({0.2 / (10 * k), runs[e.size()].get()});
    expectConvergence(e, 0.01, 1.6, "temperature");
}

namespace {

// Steady conduction in the unit square: the north side at 20 °C, the other
// three at 0 °C, all through climate boundaries with alpha = 1e8 W/(m²K).  The
// deviation at the 64 points (2a + 1)/16, (2b + 1)/16, a, b = 0..7, which are
// nodes (cell centres) of every grid of 8 (2k + 1) cells per side.
double rectangleError(int cells, int threads)
{
    ParamModel m = quietModel("Rectangle, one side warm");
    m.cal[7] = true;
    makeSteady(m);
    m.setGrid(uniformFaces(1.0, cells), uniformFaces(1.0, cells));
    m.setCells(std::vector<std::string>(static_cast<std::size_t>(cells), std::string(static_cast<std::size_t>(cells), '1')),
               {.west = 1, .east = 1, .south = 1, .north = 2});
    m.boundaries = {calmBoundary("cold.bcli", 1e8, 0.0), calmBoundary("warm.bcli", 1e8, 0.0)};
    m.materials = {dryMaterial(1.0, 1000.0, 1000.0, 10.0)};
    // The 64 points and nothing else are monitor cells.
    auto onLattice = [](const Node &n) {
        const double px = n.x * 8.0 - 0.5, py = n.y * 8.0 - 0.5;
        return std::abs(px - std::round(px)) < 1e-9 && std::abs(py - std::round(py)) < 1e-9;
    };
    const KernelResult r = runKernel(
        "rectangle", m,
        [](const std::string &dir) {
            ravotest::writeClimateFile(dir + "/cold.bcli", {calmClimate(0.0f, 0.5f)});
            ravotest::writeClimateFile(dir + "/warm.bcli", {calmClimate(20.0f, 0.5f)});
        },
        threads, onLattice);
    const std::vector<double> &te = r.te.at(m.nsteps);
    double err = 0.0;
    for (std::size_t k = 0; k < r.nodes.size(); ++k)
        err = std::max(err, std::abs(te[k] - rectangleTemperature(r.nodes[k].x, r.nodes[k].y, 1.0, 1.0, 20.0)));
    const int points = static_cast<int>(r.nodes.size());
    EXPECT_EQ(points, 64);
    return err;
}

} // namespace

TEST(ValidationConduction, SteadyRectangleWithOneWarmSide)
{
    std::vector<std::future<double>> runs;
    // The fine grid is computed by three threads on blocks of the grid.
    for (int cells : {24, 72})
        runs.push_back(std::async(std::launch::async, rectangleError, cells, cells > 24 ? 3 : 1));
    std::vector<GridError> e;
    for (int cells : {24, 72})
        e.push_back({1.0 / cells, runs[e.size()].get()});
    // The reference case of EN ISO 10211 allows 0.1 K per point; the fine grid
    // stays ten times below that.  Next to the two corners where 20 °C meets
    // 0 °C the solution is singular, and there the error falls more slowly
    // than the second order of smooth regions (1.4 from 24 to 72 cells, 1.5
    // from 72 to 216).
    expectConvergence(e, 0.01, 1.25, "temperature");
}

namespace {

// 0.24 m of masonry and 0.1 m of insulation between 20 °C inside (alpha 7.7)
// and -5 °C outside (alpha 25) on the grid of the given faces.  Nodes on the
// two surfaces; the interface temperature from the two nodes next to it
// through their conductances.
void checkTwoLayerWall(const std::vector<double> &faces)
{
    const std::vector<Layer> layers = {{0.24, 0.8}, {0.1, 0.04}};
    const std::vector<double> ref = seriesTemperatures(20.0, 7.7, layers, 25.0, -5.0);
    ParamModel m = quietModel("Two-layer wall");
    m.cal[7] = true;
    makeSteady(m);
    m.setGrid(faces, {0.0, 1.0});
    std::string row;
    for (std::size_t k = 1; k < faces.size(); ++k)
        row += faces[k] <= 0.24 + 1e-12 ? '1' : '2';
    m.setCells({row}, {.west = 1, .east = 2});
    m.boundaries = {calmBoundary("inside.bcli", 7.7, 0.0), calmBoundary("outside.bcli", 25.0, 0.0)};
    m.materials = {dryMaterial(0.8, 1800.0, 850.0, 10.0), dryMaterial(0.04, 30.0, 1400.0, 10.0)};
    const KernelResult r = runKernel("twolayer", m, [](const std::string &dir) {
        ravotest::writeClimateFile(dir + "/inside.bcli", {calmClimate(20.0f, 0.5f)});
        ravotest::writeClimateFile(dir + "/outside.bcli", {calmClimate(-5.0f, 0.5f)});
    });
    const std::vector<double> &te = r.te.at(m.nsteps);
    const std::string grid = std::to_string(faces.size() - 1) + " cells";
    EXPECT_NEAR(r.nodes.front().x, 0.0, 1e-12);
    EXPECT_NEAR(r.nodes.back().x, 0.34, 1e-12);
    EXPECT_NEAR(te.front(), ref[0], 1e-6) << "inner surface, " << grid;
    EXPECT_NEAR(te.back(), ref[2], 1e-6) << "outer surface, " << grid;
    // The nodes on either side of the interface.
    std::size_t a = 0;
    while (r.nodes[a + 1].x < 0.24)
        ++a;
    const double ga = 0.8 / (0.24 - r.nodes[a].x), gb = 0.04 / (r.nodes[a + 1].x - 0.24);
    EXPECT_NEAR((ga * te[a] + gb * te[a + 1]) / (ga + gb), ref[1], 1e-6) << "interface, " << grid;
    // Every node lies on the straight line of its layer.
    for (std::size_t k = 0; k < r.nodes.size(); ++k) {
        const double x = r.nodes[k].x;
        const double expect = x <= 0.24 ? ref[0] + (ref[1] - ref[0]) * x / 0.24
                                        : ref[1] + (ref[2] - ref[1]) * (x - 0.24) / 0.1;
        EXPECT_NEAR(te[k], expect, 1e-6) << "node at x = " << x << ", " << grid;
    }
}

} // namespace

TEST(ValidationConduction, SteadyTwoLayerWall)
{
    // The discrete series resistance is exact on any grid, so the check is a
    // tight bound on a uniform and on a graded grid rather than a rate.
    const std::vector<std::vector<double>> grids = {
        {0.0, 0.06, 0.12, 0.18, 0.24, 0.265, 0.29, 0.315, 0.34},
        {0.0, 0.01, 0.03, 0.07, 0.15, 0.24, 0.25, 0.27, 0.31, 0.33, 0.34},
    };
    std::vector<std::future<void>> runs;
    for (const std::vector<double> &faces : grids)
        runs.push_back(std::async(std::launch::async, checkTwoLayerWall, faces));
    for (auto &r : runs)
        r.get();
}

namespace {

// The wall of a hollow cylinder between the radii 0.1 m and 0.3 m (axis at
// x = -0.1 m), 20 °C inside and 0 °C outside through climate boundaries with
// alpha = 1e8 W/(m²K): the deviation from the logarithmic profile at every node.
double cylinderError(int cells)
{
    constexpr double ri = 0.1, ro = 0.3;
    ParamModel m = quietModel("Hollow cylinder");
    m.cal[7] = true;
    makeSteady(m);
    m.setGrid(uniformFaces(ro - ri, cells), {0.0, 0.05});
    m.r0 = ri;
    m.setCells({std::string(static_cast<std::size_t>(cells), '1')}, {.west = 1, .east = 2});
    m.boundaries = {calmBoundary("inside.bcli", 1e8, 0.0), calmBoundary("outside.bcli", 1e8, 0.0)};
    m.materials = {dryMaterial(1.0, 1000.0, 1000.0, 10.0)};
    const KernelResult r = runKernel("cylinder", m, [](const std::string &dir) {
        ravotest::writeClimateFile(dir + "/inside.bcli", {calmClimate(20.0f, 0.5f)});
        ravotest::writeClimateFile(dir + "/outside.bcli", {calmClimate(0.0f, 0.5f)});
    });
    const std::vector<double> &te = r.te.at(m.nsteps);
    double err = 0.0;
    for (std::size_t k = 0; k < r.nodes.size(); ++k)
        err = std::max(err, std::abs(te[k] - cylinderTemperature(ri + r.nodes[k].x, ri, ro, 20.0, 0.0)));
    return err;
}

} // namespace

TEST(ValidationConduction, SteadyHollowCylinder)
{
    std::vector<std::future<double>> runs;
    for (int cells : {10, 20, 40})
        runs.push_back(std::async(std::launch::async, cylinderError, cells));
    std::vector<GridError> e;
    for (int cells : {10, 20, 40})
        e.push_back({0.2 / cells, runs[e.size()].get()});
    expectConvergence(e, 0.02, 1.6, "temperature");
}
