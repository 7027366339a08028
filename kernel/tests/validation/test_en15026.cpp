// The moisture-uptake benchmark of EN 15026:2007, Annex A (en15026.h): a
// semi-infinite wall of the standard's benchmark material takes up moisture
// for a year from air of 30 °C and 95 % at its surface.  The kernel runs it on
// one row of 264 cells in hourly steps, once with the numerical parameters
// that the main program writes by default (humidity relaxed by 0.3,
// criterion 1e-6) and once without relaxation of the humidity.
//
// Where the numbers come from:
//  - the material functions, initial and boundary conditions: EN 15026:2007,
//    Annex A, as written out in en15026.h;
//  - the profiles the bands are centred on: the grid-converged solution of
//    those equations by this project's own reference program
//    (en15026_reference.cpp: Newton's method on a graded grid of 0.1 mm at
//    the surface and quarter-hour steps; halving the resolution moves no
//    value by more than 0.05 kg/m³);
//  - the width of the bands: the 2.5 % by which a program's profiles may
//    deviate from the benchmark's solution, as public test reports of the
//    benchmark state it (for example "EN 15026 Benchmark Test Report",
//    docs.betterbuilding.io, testing and verification).
#include "en15026.h"
#include "kernelrun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

using namespace valid;

namespace {

// Water content of the converged reference [kg/m³] at a depth [m] after a
// number of days.
struct BandPoint {
    int days;
    double depth;
    double reference;
};

const std::vector<BandPoint> kBandPoints = {
    {7, 0.005, 97.57},    {7, 0.010, 82.41},    {7, 0.015, 73.06},    {7, 0.020, 66.60},
    {7, 0.025, 61.83},    {7, 0.030, 58.18},    {7, 0.040, 53.00},    {7, 0.050, 49.60},
    {30, 0.005, 110.31},  {30, 0.010, 98.27},   {30, 0.020, 83.21},   {30, 0.030, 73.86},
    {30, 0.040, 67.36},   {30, 0.050, 62.56},   {30, 0.060, 58.86},   {30, 0.080, 53.58},
    {365, 0.010, 117.13}, {365, 0.020, 108.23}, {365, 0.040, 95.48},  {365, 0.060, 86.65},
    {365, 0.080, 80.06},  {365, 0.100, 74.90},  {365, 0.120, 70.74},  {365, 0.150, 65.78},
};

constexpr double kBandWidth = 0.025;      // relative half-width of a band
constexpr double kToReference = 0.5;      // [kg/m³] largest distance of a run from the reference
constexpr double kBetweenRuns = 0.3;      // [kg/m³] largest distance between the two runs

// The kernel's water content at every band point, from the humidities of the
// monitor records through the storage function the model gave the kernel
// (at 30 °C), interpolated linearly between the nodes.
std::vector<double> runBenchmark(double urf9)
{
    const ravotest::ParamModel m = en15026::model(264, urf9);
    const KernelResult r = runKernel("en15026_urf" + std::to_string(urf9), m, en15026::writeClimate);
    std::vector<double> w;
    if (r.nodes.empty() || r.fi.steps.empty())
        return w;
    for (const BandPoint &p : kBandPoints) {
        const std::vector<double> &fi = r.fi.at(p.days * 24);
        std::size_t k = 0;
        while (k + 2 < r.nodes.size() && r.nodes[k + 1].x < p.depth)
            ++k;
        auto wat = [&](std::size_t c) {
            return en15026::waterContent(en15026::suction(fi[c], en15026::kAirTemperature));
        };
        const double a = (p.depth - r.nodes[k].x) / (r.nodes[k + 1].x - r.nodes[k].x);
        w.push_back(wat(k) + a * (wat(k + 1) - wat(k)));
    }
    return w;
}

} // namespace

TEST(ValidationEN15026, MoistureUptakeInsideTheBandsWithAndWithoutRelaxation)
{
    auto relaxed = std::async(std::launch::async, runBenchmark, 0.3);
    auto unrelaxed = std::async(std::launch::async, runBenchmark, 1.0);
    const std::vector<double> w03 = relaxed.get(), w10 = unrelaxed.get();
    ASSERT_EQ(w03.size(), kBandPoints.size());
    ASSERT_EQ(w10.size(), kBandPoints.size());
    for (std::size_t k = 0; k < kBandPoints.size(); ++k) {
        const BandPoint &p = kBandPoints[k];
        std::printf("    %3d days %5.3f m: reference %7.2f  urf 0.3 %7.2f  urf 1 %7.2f\n", p.days, p.depth,
                    p.reference, w03[k], w10[k]);
        const std::string where = std::to_string(p.days) + " days, " + std::to_string(p.depth) + " m";
        for (double w : {w03[k], w10[k]}) {
            EXPECT_GE(w, p.reference * (1.0 - kBandWidth)) << where;
            EXPECT_LE(w, p.reference * (1.0 + kBandWidth)) << where;
            EXPECT_NEAR(w, p.reference, kToReference) << where;
        }
        EXPECT_NEAR(w03[k], w10[k], kBetweenRuns) << where;
    }
}
