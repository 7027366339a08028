// Balances of a closed box: what a series-driven source puts in during a step
// is what the box gains in that step, for heat and for water.  The discrete
// balances hold on any grid, so each case runs on a coarse and a finer grid
// and the bound is the solver's tolerance.
#include "kernelrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

using namespace valid;
using ravotest::ParamMaterial;
using ravotest::ParamModel;
using ravotest::ParamSource;

namespace {

// Step lengths and the source series: "last step of the record, value"; the
// values per metre of depth [W/m for heat, kg/(m s) for water].
constexpr double kDt = 1800.0;
struct Record {
    int lastStep;
    double value;
};

// A box of 0.4 m x 0.3 m inside a closed boundary (no face of it conducts), cells
// of 0.4/nx x 0.3/ny, the source on the rectangle 0.1..0.3 x 0.1..0.2 m.
ParamModel closedBox(const std::string &title, int refine, const ParamMaterial &mat, int sourceType,
                     const std::vector<Record> &series)
{
    ParamModel m = quietModel(title);
    m.setGrid(uniformFaces(0.4, 4 * refine), uniformFaces(0.3, 3 * refine));
    m.setCells(std::vector<std::string>(static_cast<std::size_t>(3 * refine),
                                        std::string(static_cast<std::size_t>(4 * refine), '1')),
               {.west = 1, .east = 1, .south = 1, .north = 1});
    m.boundaries = {ravotest::closedBoundary()};
    m.materials = {mat};
    m.sources = {ParamSource{.type = sourceType, .x = 0.1, .y = 0.1, .width = 0.2, .height = 0.1, .name = "series",
                             .constant = false, .file = "source.txt"}};
    m.dt = kDt;
    m.nout = 1;
    m.nsteps = series.back().lastStep;
    m.conver = 1e-10;
    return m;
}

std::vector<std::string> seriesLines(const std::vector<Record> &series)
{
    std::vector<std::string> lines;
    for (const Record &r : series)
        lines.push_back(std::to_string(r.lastStep) + " " + ravotest::fmtG(r.value));
    return lines;
}

double valueOfStep(const std::vector<Record> &series, int step)
{
    for (const Record &r : series)
        if (step <= r.lastStep)
            return r.value;
    return 0.0;
}

// Content of the box per metre of depth: the sum of cell area times the
// cell's content per volume, with the same cell areas for every cell.
double boxSum(const std::vector<double> &perVolume, double area)
{
    double s = 0.0;
    for (double v : perVolume)
        s += v * area;
    return s;
}

} // namespace

namespace {

void checkHeatBox(int refine)
{
    // A warming record, a record without heat and a cooling one.
    const std::vector<Record> series = {{2, 40.0}, {3, 0.0}, {5, -25.0}};
    constexpr double rhoc = 1.5e6; // [J/(m³ K)]
    ParamMaterial mat;
    mat.teini = 15.0;
    mat.fiini = 0.0;                // no water: the heat capacity is rho cap
    mat.rho = 1500.0;
    mat.cap = 1000.0;
    mat.lambdax = {{0.0, 0.5}};
    mat.lambday = {{0.0, 0.5}};
    ParamModel m = closedBox("Closed box, heat source", refine, mat, 0, series);
    m.cal[7] = true;
    const KernelResult r = runKernel("heatbox", m, [&](const std::string &dir) {
        ravotest::writeTextLines(dir + "/source.txt", seriesLines(series));
    });
    const double area = 0.1 / refine * 0.1 / refine;
    double worst = 0.0;
    for (int step = 1; step <= m.nsteps; ++step) {
        const double gained = rhoc * (boxSum(r.te.at(step), area) - boxSum(r.te.at(step - 1), area));
        const double put = valueOfStep(series, step) * kDt; // [J/m]
        worst = std::max(worst, std::abs(gained - put) / (40.0 * kDt));
        EXPECT_NEAR(gained, put, 1e-6 * 40.0 * kDt) << "step " << step << " on " << refine << "x the grid";
    }
    std::printf("    heat: largest deviation %.2e of the largest input on %dx the grid\n", worst, refine);
    // The heat stays where the source put it first: the box is not uniform.
    const std::vector<double> &te = r.te.at(2);
    EXPECT_GT(*std::max_element(te.begin(), te.end()) - *std::min_element(te.begin(), te.end()), 1e-3);
}

void checkMoistureBox(int refine)
{
    // Water in, nothing, water in at half the rate; the box stays below 40 %.
    const std::vector<Record> series = {{2, 2e-6}, {3, 0.0}, {5, 1e-6}};
    constexpr double k = 40.0; // w = 40 fi [kg/m³]
    ParamMaterial mat;
    mat.teini = 20.0;
    mat.fiini = 0.3;
    mat.por = 0.3;
    mat.sorption = {{0.0, 0.0}, {0.5, 0.5 * k}, {1.01, 1.01 * k}};
    mat.mux = {{0.0, 20.0}};
    mat.muy = {{0.0, 20.0}};
    ParamModel m = closedBox("Closed box, moisture source", refine, mat, 1, series);
    m.cal[8] = true;
    m.lvapd = true;
    const KernelResult r = runKernel("moisturebox", m, [&](const std::string &dir) {
        ravotest::writeTextLines(dir + "/source.txt", seriesLines(series));
    });
    const double area = 0.1 / refine * 0.1 / refine;
    double worst = 0.0;
    for (int step = 1; step <= m.nsteps; ++step) {
        const double gained = k * (boxSum(r.fi.at(step), area) - boxSum(r.fi.at(step - 1), area));
        const double put = valueOfStep(series, step) * kDt; // [kg/m]
        worst = std::max(worst, std::abs(gained - put) / (2e-6 * kDt));
        EXPECT_NEAR(gained, put, 1e-6 * 2e-6 * kDt) << "step " << step << " on " << refine << "x the grid";
    }
    std::printf("    water: largest deviation %.2e of the largest input on %dx the grid\n", worst, refine);
    const std::vector<double> &fi = r.fi.at(m.nsteps);
    EXPECT_LT(*std::max_element(fi.begin(), fi.end()), 0.4);
    EXPECT_GT(*std::max_element(fi.begin(), fi.end()) - *std::min_element(fi.begin(), fi.end()), 1e-4);
}

} // namespace

TEST(ValidationBalances, HeatSourceInAClosedBox)
{
    auto coarse = std::async(std::launch::async, checkHeatBox, 1);
    auto fine = std::async(std::launch::async, checkHeatBox, 3);
    coarse.get();
    fine.get();
}

TEST(ValidationBalances, MoistureSourceInAClosedBox)
{
    auto coarse = std::async(std::launch::async, checkMoistureBox, 1);
    auto fine = std::async(std::launch::async, checkMoistureBox, 3);
    coarse.get();
    fine.get();
}
