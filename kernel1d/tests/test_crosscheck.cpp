// The one-dimensional kernel against the 2D kernel v2dcore on the same wall,
// one cell high.  The 2D kernel puts the node of a cell at a surface on that
// surface; the 1D kernel's surface node lies at the centre of its first
// element with half of its volume.  The 1D grid therefore starts half an
// element before the wall and ends half an element after it, so that its
// nodes run from surface to surface like the 2D ones and its conduction
// length equals the wall's.
//
// Where they differ: the 2D kernel gives its surface cell the node on the
// surface and a whole cell of storage, the 1D kernel half an element; the
// 1D profile is read at the 2D nodes by linear interpolation.  Steady heat
// agrees to rounding; transient heat and moisture differ by first-order
// terms of the grid that halve with the cell width (about 0.003 K and 0.005
// in relative humidity at 1 cm cells).
#include "kernelrun.h"
#include "wall1d.h"

#include "kernelphysics/moistair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>

using namespace ravo1dtest;
using ravotest::ParamMaterial;
using ravotest::ParamModel;

namespace {

constexpr double kL1 = 0.24, kL2 = 0.1; // layer thicknesses [m]

Layer layer1d(double lambda, double rho, double cap)
{
    Layer l;
    l.lambda = lambda;
    l.rho = rho;
    l.cap = cap;
    return l;
}

// The 1D wall of cells of width h: element boundaries shifted by h/2 and
// split at the interface; node positions of the interior nodes [m] from the
// w surface.
struct Grid1d {
    std::vector<double> x;
    std::vector<int> ks;
    std::vector<double> nodes; // interior nodes 2..nim
};

Grid1d grid1d(double h)
{
    const int n1 = static_cast<int>(std::lround(kL1 / h)), n2 = static_cast<int>(std::lround(kL2 / h));
    // Boundaries from the w surface: half an element before it, whole
    // elements centred on the 2D nodes' spacing, a boundary at the interface.
    std::vector<double> b{-0.5 * h};
    std::vector<int> ks;
    for (int i = 0; i < n1; ++i) {
        b.push_back((i + 0.5) * h);
        ks.push_back(1);
    }
    b.back() = kL1 - 0.5 * h;
    b.push_back(kL1);
    ks.push_back(1);
    b.push_back(kL1 + 0.5 * h);
    ks.push_back(2);
    for (int i = 1; i <= n2; ++i) {
        b.push_back(kL1 + (i + 0.5) * h);
        ks.push_back(2);
    }
    Grid1d g;
    for (double v : b)
        g.x.push_back(v + 0.5 * h);
    g.ks = ks;
    for (std::size_t e = 1; e < b.size(); ++e)
        g.nodes.push_back(0.5 * (b[e - 1] + b[e]));
    return g;
}

// The 1D profile at position p, linear between the nodes.
double at(const Grid1d &g, const std::vector<double> &te, double p)
{
    const std::vector<double> &n = g.nodes;
    std::size_t k = 0;
    while (k + 2 < n.size() && n[k + 1] < p)
        ++k;
    const double s = (p - n[k]) / (n[k + 1] - n[k]);
    return te[k + 1] + s * (te[k + 2] - te[k + 1]);
}

struct HeatCase {
    double alfaw = 7.7, alfae = 25.0, tew = 20.0, tee = -5.0, teini = 20.0;
    double dt = 3600.0;
    int steps = 3;
    int every = 1; // output interval in steps
};

// Runs the 2D kernel on the two-layer wall with cells of width h.
valid::KernelResult run2d(const HeatCase &c, double h, const std::string &tag)
{
    ParamModel m = valid::quietModel("1D cross-check");
    m.cal[7] = true;
    m.dt = c.dt;
    m.nsteps = c.steps;
    m.nout = c.every;
    m.maxit = 500;
    m.conver = 1e-9;
    const int n1 = static_cast<int>(std::lround(kL1 / h)), n2 = static_cast<int>(std::lround(kL2 / h));
    std::vector<double> faces;
    for (int i = 0; i <= n1 + n2; ++i)
        faces.push_back(i <= n1 ? i * h : kL1 + (i - n1) * h);
    m.setGrid(faces, {0.0, 1.0});
    m.setCells({std::string(n1, '1') + std::string(n2, '2')}, {.west = 1, .east = 2});
    m.boundaries = {valid::calmBoundary("w.bcli", c.alfaw, 0.0), valid::calmBoundary("e.bcli", c.alfae, 0.0)};
    m.materials = {valid::dryMaterial(0.8, 1800.0, 850.0, c.teini), valid::dryMaterial(0.04, 30.0, 1400.0, c.teini)};
    const float tew = static_cast<float>(c.tew), tee = static_cast<float>(c.tee);
    return valid::runKernel(tag, m, [tew, tee](const std::string &dir) {
        ravotest::writeClimateFile(dir + "/w.bcli", {valid::calmClimate(tew, 0.5f)});
        ravotest::writeClimateFile(dir + "/e.bcli", {valid::calmClimate(tee, 0.5f)});
    });
}

// Runs the 1D kernel on the same wall; returns the profiles after every
// `every` steps.
std::vector<std::vector<double>> run1d(const HeatCase &c, const Grid1d &g)
{
    setNumThreads(1);
    Settings s;
    s.conver = 1e-12;
    Wall wall({layer1d(0.8, 1800.0, 850.0), layer1d(0.04, 30.0, 1400.0)}, g.x, g.ks, s);
    EXPECT_GT(wall.id(), 0);
    std::vector<std::vector<double>> out;
    if (wall.id() == 0)
        return out;
    std::vector<double> te(wall.ni(), c.teini), fi(wall.ni(), 0.5), w(wall.ni(), 0.0);
    Climate cl;
    cl.alfaw = c.alfaw;
    cl.alfae = c.alfae;
    cl.tew = c.tew;
    cl.tee = c.tee;
    cl.press = 101300.0;
    for (int k = 1; k <= c.steps; ++k) {
        EXPECT_EQ(wall.step(cl, c.dt, te, fi, w), 0);
        if (k % c.every == 0)
            out.push_back(te);
    }
    return out;
}

TEST(CrossCheck2d, SteadyHeatFluxAndSurfaceTemperatures)
{
    HeatCase c;
    c.dt = 1e9;
    c.teini = 10.0;
    const double h = 0.02;
    const valid::KernelResult r = run2d(c, h, "cross_steady");
    const Grid1d g = grid1d(h);
    const std::vector<std::vector<double>> p = run1d(c, g);
    ASSERT_EQ(p.size(), 3u);
    const std::vector<double> &te1 = p.back();
    const std::vector<double> &te2 = r.te.at(c.steps);
    const double q1 = c.alfaw * (c.tew - te1[1]), q2 = c.alfaw * (c.tew - te2.front());
    EXPECT_NEAR(q1, q2, 1e-6 * std::fabs(q2));
    EXPECT_NEAR(te1[1], te2.front(), 1e-6 * std::fabs(te2.front()));
    EXPECT_NEAR(te1[te1.size() - 2], te2.back(), 1e-6 * std::fabs(te2.back()));
}

// Largest difference over the 2D nodes after 1, 3 and 10 days of hourly
// steps after the outdoor air drops from 20 to -5 °C.
HeatCase transientCase()
{
    HeatCase c;
    c.steps = 240;
    c.every = 24;
    return c;
}

double transientDifference(const valid::KernelResult &r, double h)
{
    const Grid1d g = grid1d(h);
    const std::vector<std::vector<double>> p = run1d(transientCase(), g);
    double worst = 0.0;
    for (int day : {1, 3, 10}) {
        const std::vector<double> &te2 = r.te.at(24 * day);
        const std::vector<double> &te1 = p.at(static_cast<std::size_t>(day - 1));
        for (std::size_t k = 0; k < r.nodes.size(); ++k)
            worst = std::max(worst, std::fabs(at(g, te1, r.nodes[k].x) - te2[k]));
    }
    return worst;
}

TEST(CrossCheck2d, TransientHeatAfterAStepOfTheOutdoorAir)
{
    // The 2D runs go side by side; the 1D library is called from this
    // thread only.
    const std::vector<double> widths{0.02, 0.01};
    std::vector<std::future<valid::KernelResult>> runs;
    for (double h : widths)
        runs.push_back(std::async(std::launch::async, run2d, transientCase(), h, "cross_transient"));
    std::vector<double> diff;
    for (std::size_t k = 0; k < widths.size(); ++k)
        diff.push_back(transientDifference(runs[k].get(), widths[k]));
    EXPECT_LT(diff[0], 0.05);
    EXPECT_LT(diff[1], 0.05);
    EXPECT_LT(diff[1], diff[0]);
    std::printf("largest difference: %.4f K (h = 0.02 m), %.4f K (h = 0.01 m)\n", diff[0], diff[1]);
}

} // namespace

namespace {

// Isothermal moisture transport at 20 °C in a slab of 0.1 m with a
// tabulated storage function, vapour diffusion and liquid transport; the
// slab starts at 50 % and the w air steps to 90 % (the e air stays at 50 %).
constexpr double kSlab = 0.1, kBeta = 2.0e-8, kLiquid = 1.0e-8, kTe = 20.0;
const std::vector<double> kSorFi{0.5, 0.8, 0.95, 1.01}, kSorW{10.0, 16.0, 20.0, 22.0};

Grid1d slabGrid(double h)
{
    const int n = static_cast<int>(std::lround(kSlab / h));
    Grid1d g;
    std::vector<double> b{-0.5 * h};
    for (int i = 0; i <= n; ++i) {
        b.push_back((i + 0.5) * h);
        g.ks.push_back(1);
    }
    for (double v : b)
        g.x.push_back(v + 0.5 * h);
    for (std::size_t e = 1; e < b.size(); ++e)
        g.nodes.push_back(0.5 * (b[e - 1] + b[e]));
    return g;
}

valid::KernelResult moisture2d(double h)
{
    ParamModel m = valid::quietModel("1D cross-check, moisture");
    m.cal[8] = true;
    m.lvapd = true;
    m.lcap = true;
    m.dt = 3600.0;
    m.nsteps = 240;
    m.nout = 24;
    m.maxit = 500;
    m.conver = 1e-9;
    const int n = static_cast<int>(std::lround(kSlab / h));
    m.setGrid(valid::uniformFaces(kSlab, n), {0.0, 1.0});
    m.setCells({std::string(static_cast<std::size_t>(n), '1')}, {.west = 1, .east = 2});
    m.boundaries = {valid::calmBoundary("w.bcli", 8.0, -kBeta), valid::calmBoundary("e.bcli", 8.0, -kBeta)};
    ParamMaterial mat;
    mat.name = "tabulated";
    mat.teini = kTe;
    mat.fiini = 0.5;
    mat.por = 0.3;
    mat.rho = 1800.0;
    mat.sorption = {{0.0, 0.0}};
    for (std::size_t k = 0; k < kSorFi.size(); ++k)
        mat.sorption.emplace_back(kSorFi[k], kSorW[k]);
    mat.mux = mat.muy = {{0.0, 20.0}};
    mat.suctionx = mat.suctiony = mat.redistx = mat.redisty = {{0.0, kLiquid}, {200.0, kLiquid}};
    m.materials = {mat};
    return valid::runKernel("cross_moisture", m, [](const std::string &dir) {
        ravotest::writeClimateFile(dir + "/w.bcli", {valid::calmClimate(static_cast<float>(kTe), 0.9f)});
        ravotest::writeClimateFile(dir + "/e.bcli", {valid::calmClimate(static_cast<float>(kTe), 0.5f)});
    });
}

double moistureDifference(const valid::KernelResult &r, double h)
{
    setNumThreads(1);
    const Grid1d g = slabGrid(h);
    Settings s;
    s.calte = false;
    s.calfi = true;
    s.caldw = true;
    s.conver = 1e-10;
    s.itmax = 500;
    Layer l;
    l.rho = 1800.0;
    l.por = 0.3;
    l.mu = 20.0;
    l.sorfi = kSorFi;
    l.sorw = kSorW;
    l.liquid = kLiquid;
    Wall wall({l}, g.x, g.ks, s);
    EXPECT_GT(wall.id(), 0);
    if (wall.id() == 0)
        return 1.0;
    std::vector<double> te(wall.ni(), kTe), fi(wall.ni(), 0.5), w(wall.ni(), 0.0);
    Climate c;
    c.tew = c.tee = kTe;
    c.fiw = 0.9;
    c.fie = 0.5;
    c.press = 101300.0;
    const double sd = kernelphysics::del(kTe, c.press) / kBeta;
    c.sdw = c.sde = -sd;
    double worst = 0.0;
    for (int k = 1; k <= 240; ++k) {
        EXPECT_EQ(wall.step(c, 3600.0, te, fi, w), 0);
        if (k == 24 || k == 72 || k == 240) {
            const std::vector<double> &fi2 = r.fi.at(k);
            for (std::size_t n = 0; n < r.nodes.size(); ++n)
                worst = std::max(worst, std::fabs(at(g, fi, r.nodes[n].x) - fi2[n]));
        }
    }
    return worst;
}

TEST(CrossCheck2d, IsothermalMoistureAfterAStepOfTheOutdoorAir)
{
    const std::vector<double> widths{0.01, 0.005};
    std::vector<std::future<valid::KernelResult>> runs;
    for (double h : widths)
        runs.push_back(std::async(std::launch::async, moisture2d, h));
    std::vector<double> diff;
    for (std::size_t k = 0; k < widths.size(); ++k)
        diff.push_back(moistureDifference(runs[k].get(), widths[k]));
    std::printf("largest difference: %.5f (h = 0.01 m), %.5f (h = 0.005 m)\n", diff[0], diff[1]);
    EXPECT_LT(diff[0], 0.005);
    EXPECT_LT(diff[1], 0.005);
    EXPECT_LT(diff[1], diff[0]);
}

} // namespace
