// Moisture transport computed by the kernel against analytic solutions:
// isothermal vapour diffusion into a slab and liquid redistribution in a
// closed slab, each on a sequence of grids.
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

// Vapour permeability of still air [kg/(m s Pa)] and saturation vapour
// pressure over water [Pa], the material physics the cases are built on.
double stillAirPermeability(double t, double p) { return 1.968e-7 * std::pow(273.15 + t, 0.81) / p; }
double saturationPressure(double t) { return 610.78 * std::exp(17.08 * t / (234.18 + t)); }
// Viscosity factor of liquid water, 1 at 20 °C.
double viscosityFactor(double t) { return 1.002397093 / (0.153282 * std::exp(206.635 / (80.7423 + t)) - 0.189622); }

// A material whose storage function is the straight line w = k fi up to
// fi = 1.01 (kg/m³ per unit of relative humidity).
ParamMaterial linearStorageMaterial(double k, double teini, double fiini)
{
    ParamMaterial m;
    m.name = "linear storage";
    m.teini = teini;
    m.fiini = fiini;
    m.por = 0.5;
    m.rho = 1000.0;
    m.cap = 1000.0;
    m.sorption = {{0.0, 0.0}, {0.5, 0.5 * k}, {1.01, 1.01 * k}};
    return m;
}

// Vapour diffusion at 10 °C into a slab of 0.05 m, mu = 10, w = 20 fi,
// initially at fi = 0.25, sealed at x = 0.05 m; from time 0 air of fi = 0.75
// at x = 0 with a vapour transfer coefficient of 1e-3 kg/(m² s Pa), so large
// that the surface takes the air's humidity.  Relative humidity at every
// node and the uptake per unit area at the Fourier numbers 0.05, 0.2 and 0.5.
struct DiffusionError {
    double profile;              // largest deviation of fi [-]
    double uptake;               // largest deviation of the uptake, relative to the final uptake [-]
};

DiffusionError diffusionError(int cells, int stepsPerOutput)
{
    constexpr double l = 0.05, mu = 10.0, k = 20.0, t = 10.0, fi0 = 0.25, fi1 = 0.75;
    const double d = stillAirPermeability(t, 101300.0) / mu * saturationPressure(t) / k; // [m²/s]
    const double tref = l * l / d;                                                        // [s]
    const double fos[] = {0.05, 0.2, 0.5};
    ParamModel m = quietModel("Vapour diffusion into a sealed slab");
    m.cal[8] = true;
    m.lvapd = true;
    m.setGrid(uniformFaces(l, cells), {0.0, 1.0});
    m.setCells({std::string(static_cast<std::size_t>(cells), '1')}, {.west = 1, .east = 2});
    m.boundaries = {calmBoundary("air.bcli", 8.0, -1e-3), ravotest::closedBoundary()};
    ParamMaterial mat = linearStorageMaterial(k, t, fi0);
    mat.mux = {{0.0, mu}};
    mat.muy = {{0.0, mu}};
    m.materials = {mat};
    // Outputs at fo = 0.05 and every 0.05 after it, stepsPerOutput steps each;
    // dt is written with three decimals, so the Fourier numbers follow from it.
    m.dt = std::round(0.05 * tref / stepsPerOutput * 1000.0) / 1000.0;
    m.nout = stepsPerOutput;
    m.nsteps = 10 * stepsPerOutput;
    m.conver = 1e-10;
    const KernelResult r = runKernel("diffusion", m, [&](const std::string &dir) {
        ravotest::writeClimateFile(dir + "/air.bcli", {calmClimate(static_cast<float>(t), static_cast<float>(fi1))});
    });
    DiffusionError e{0.0, 0.0};
    for (double fo : fos) {
        const int step = static_cast<int>(std::lround(fo / 0.05)) * stepsPerOutput;
        const double foRun = step * m.dt / tref;
        const std::vector<double> &fi = r.fi.at(step);
        double uptake = 0.0; // [kg/m²]
        for (std::size_t c = 0; c < r.nodes.size(); ++c) {
            e.profile = std::max(e.profile, std::abs(fi[c] - slabUptakeValue(r.nodes[c].x, l, foRun, fi0, fi1)));
            uptake += k * (fi[c] - fi0) * (m.x[static_cast<std::size_t>(r.nodes[c].i - 1)] -
                                          m.x[static_cast<std::size_t>(r.nodes[c].i - 2)]);
        }
        const double final = k * (fi1 - fi0) * l;
        e.uptake = std::max(e.uptake, std::abs(uptake / final - slabUptakeFraction(foRun)));
    }
    return e;
}

} // namespace

TEST(ValidationMoisture, VapourDiffusionIntoASealedSlab)
{
    // The step length falls with the square of the cell width, so that the
    // first-order error of the implicit steps does not hide the spatial one.
    std::vector<std::future<DiffusionError>> runs;
    for (int k : {1, 2, 4})
        runs.push_back(std::async(std::launch::async, diffusionError, 10 * k, 10 * k * k));
    std::vector<GridError> profile, uptake;
    for (int k : {1, 2, 4}) {
        const DiffusionError e = runs[profile.size()].get();
        profile.push_back({0.05 / (10 * k), e.profile});
        uptake.push_back({0.05 / (10 * k), e.uptake});
    }
    expectConvergence(profile, 1e-3, 1.6, "humidity");
    expectConvergence(uptake, 2e-3, 1.6, "uptake");
}

namespace {

// Liquid redistribution at 20 °C in a closed slab of 0.1 m with w = 100 fi and
// the liquid transport coefficient 1e-8 m²/s at every water content; the
// humidity starts at 0.2 in the western half and at 0.8 in the eastern half
// (an initial-field file on the model grid).  Humidity at every node at the
// Fourier numbers 0.02, 0.05 and 0.2, and the water of the slab at every
// output step against the water at the start.
struct RedistributionError {
    double profile;              // largest deviation of fi [-]
    double water;                // largest change of the slab's water, relative to it [-]
};

RedistributionError redistributionError(int cells, int stepsPerOutput)
{
    constexpr double l = 0.1, k = 100.0, dw = 1e-8, t = 20.0, fia = 0.2, fib = 0.8;
    const double d = dw * viscosityFactor(t);
    const double tref = l * l / d;
    ParamModel m = quietModel("Liquid redistribution in a closed slab");
    m.cal[8] = true;
    m.lcap = true;
    m.setGrid(uniformFaces(l, cells), {0.0, 1.0});
    m.setCells({std::string(static_cast<std::size_t>(cells), '1')}, {.west = 1, .east = 1});
    m.boundaries = {ravotest::closedBoundary()};
    ParamMaterial mat = linearStorageMaterial(k, t, 0.5);
    mat.redistx = {{0.0, dw}, {1000.0, dw}};
    mat.redisty = mat.redistx;
    m.materials = {mat};
    m.fiininame = "fiini.dat";
    m.fiinitype = 0;
    m.dt = std::round(0.01 * tref / stepsPerOutput * 1000.0) / 1000.0;
    m.nout = stepsPerOutput;
    m.nsteps = 20 * stepsPerOutput;
    m.conver = 1e-10;
    const KernelResult r = runKernel("redistribution", m, [&](const std::string &dir) {
        std::vector<std::string> lines = {std::to_string(cells) + " 1", "", "0 1", ""};
        for (double f : m.x)
            lines[1] += ravotest::fmtSci(f, 0, 17) + " ";
        for (int c = 0; c < cells; ++c)
            lines[3] += (2 * c < cells ? "0.2 " : "0.8 ");
        ravotest::writeTextLines(dir + "/fiini.dat", lines);
    });
    auto water = [&](const std::vector<double> &fi) {
        double sum = 0.0;
        for (std::size_t c = 0; c < r.nodes.size(); ++c)
            sum += k * fi[c] * (m.x[static_cast<std::size_t>(r.nodes[c].i - 1)] -
                                m.x[static_cast<std::size_t>(r.nodes[c].i - 2)]);
        return sum;
    };
    const double w0 = water(r.fi.at(0));
    EXPECT_NEAR(w0, k * 0.5 * (fia + fib) * l, 1e-9) << "the initial field as read";
    RedistributionError e{0.0, 0.0};
    for (std::size_t rec = 0; rec < r.fi.steps.size(); ++rec)
        e.water = std::max(e.water, std::abs(water(r.fi.values[rec]) - w0) / w0);
    for (int hundredths : {2, 5, 20}) {
        const int step = hundredths * stepsPerOutput;
        const double fo = step * m.dt / tref;
        const std::vector<double> &fi = r.fi.at(step);
        for (std::size_t c = 0; c < r.nodes.size(); ++c)
            e.profile = std::max(e.profile, std::abs(fi[c] - closedSlabStepValue(r.nodes[c].x, l, 0.5 * l, fo, fia, fib)));
    }
    return e;
}

} // namespace

TEST(ValidationMoisture, LiquidRedistributionInAClosedSlab)
{
    // Step length again with the square of the cell width.
    std::vector<std::future<RedistributionError>> runs;
    for (int k : {1, 2, 4})
        runs.push_back(std::async(std::launch::async, redistributionError, 10 * k, 2 * k * k));
    std::vector<GridError> profile;
    for (int k : {1, 2, 4}) {
        const RedistributionError e = runs[profile.size()].get();
        profile.push_back({0.1 / (10 * k), e.profile});
        std::printf("    water: largest relative change %.2e on %d cells\n", e.water, 10 * k);
        // The humidities are read with ten decimals: that is the resolution.
        EXPECT_LT(e.water, 1e-9) << "water of the slab on " << 10 * k << " cells";
    }
    expectConvergence(profile, 1.5e-3, 1.6, "humidity");
}
