// Writes the benchmark model of the 2D kernel into a folder: a wall of
// 200 x 150 cells in three materials with tabulated storage functions
// (rational interpolation), a facade outside with sun and driving rain, a room
// inside, closed cuts above and below, and hourly steps over two days.
//
//   kernel_bench_fixture DIR [--solver adi|sip] [--steps N] [--cells NX NY]
//                            [--maxit N] [--conver C] [--monitor-all]
//   kernel_bench_fixture DIR --en15026 [--urf9 U] [--conver C] [--steps N]
//
// --monitor-all makes every inner cell a monitor cell (temperature and
// humidity with eight decimals in fort.9 and fort.8), for comparing runs.
//
// --en15026 writes instead the moisture-uptake benchmark of EN 15026 as the
// validation test runs it (kernel/tests/validation/en15026.h): one row of
// 264 cells, hourly steps for a year (or N), the humidity relaxed by U
// (default 1) and the criterion C (default 1e-6).
//
// The construction, from outside to inside (x) over a height of 1.5 m (y):
// 0.24 m of brick, 0.12 m of mineral wool and 0.18 m of concrete; a concrete
// slab 0.2 m thick runs from the inner leaf through the insulation to the
// brick at mid-height.
#include "en15026.h"
#include "paramwriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using namespace ravotest;

namespace {

constexpr double kBrick = 0.24, kWool = 0.12, kConcrete = 0.18; // layer thicknesses [m]
constexpr double kHeight = 1.5;                                 // [m]
constexpr double kSlabLow = 0.65, kSlabHigh = 0.85;             // the slab's band [m]

ParamMaterial brick()
{
    ParamMaterial m;
    m.name = "Solid brick";
    m.teini = 10.0;
    m.fiini = 0.6;
    m.por = 0.31;
    m.rho = 1650.0;
    m.cap = 850.0;
    m.lambdax = {{0.0, 0.6}, {100.0, 1.0}, {310.0, 1.9}};
    m.lambday = m.lambdax;
    m.mux = {{0.0, 9.5}, {0.6, 9.0}, {1.0, 7.0}};
    m.muy = m.mux;
    m.suctionx = {{0.0, 1e-12}, {10.0, 5e-10}, {100.0, 1e-8}, {200.0, 1e-7}, {280.0, 5e-7}};
    m.suctiony = m.suctionx;
    m.redistx = {{0.0, 1e-13}, {10.0, 5e-11}, {100.0, 1e-9}, {200.0, 1e-8}, {280.0, 5e-8}};
    m.redisty = m.redistx;
    m.sorption = {{0.0, 0.0}, {0.3, 1.5}, {0.5, 2.3}, {0.8, 4.5}, {0.95, 12.0}, {0.99, 60.0}, {1.0, 280.0}};
    return m;
}

ParamMaterial mineralWool()
{
    ParamMaterial m;
    m.name = "Mineral wool";
    m.color = {240, 220, 60};
    m.teini = 10.0;
    m.fiini = 0.6;
    m.por = 0.95;
    m.rho = 60.0;
    m.cap = 850.0;
    m.lambdax = {{0.0, 0.04}, {50.0, 0.06}};
    m.lambday = m.lambdax;
    m.lambdatx = {{-10.0, 0.037}, {30.0, 0.042}};
    m.lambdaty = m.lambdatx;
    m.mux = {{0.0, 1.3}};
    m.muy = m.mux;
    m.redistx = {{0.0, 1e-14}, {100.0, 1e-12}};
    m.redisty = m.redistx;
    m.sorption = {{0.0, 0.0}, {0.5, 0.2}, {0.8, 0.5}, {0.95, 1.2}, {1.0, 8.0}};
    return m;
}

ParamMaterial concrete()
{
    ParamMaterial m;
    m.name = "Concrete";
    m.color = {160, 160, 160};
    m.teini = 15.0;
    m.fiini = 0.7;
    m.por = 0.15;
    m.rho = 2300.0;
    m.cap = 850.0;
    m.lambdax = {{0.0, 1.6}, {100.0, 2.1}};
    m.lambday = m.lambdax;
    m.mux = {{0.0, 120.0}, {0.8, 90.0}, {1.0, 60.0}};
    m.muy = m.mux;
    m.suctionx = {{0.0, 1e-14}, {50.0, 1e-11}, {100.0, 1e-10}, {150.0, 5e-10}};
    m.suctiony = m.suctionx;
    m.redistx = {{0.0, 1e-15}, {50.0, 1e-12}, {100.0, 1e-11}, {150.0, 5e-11}};
    m.redisty = m.redistx;
    m.sorption = {{0.0, 0.0}, {0.3, 20.0}, {0.5, 35.0}, {0.8, 60.0}, {0.95, 90.0}, {1.0, 150.0}};
    m.enthalpy = {{-20.0, 0.0}, {0.0, 17000.0}, {40.0, 51000.0}};
    return m;
}

// Two days of a spring facade, hourly: air 2..12 °C, sun up to 450 W/m²
// around noon, a shower of driving rain in the morning of each day.
std::vector<ClimateRecord> outsideClimate(int hours)
{
    std::vector<ClimateRecord> r;
    for (int h = 0; h < hours; ++h) {
        const int hod = h % 24;
        const double day = std::sin(std::numbers::pi * (hod - 8) / 12.0);
        ClimateRecord c;
        c.te = static_cast<float>(7.0 + 5.0 * day);
        c.fi = static_cast<float>(0.8 - 0.15 * day);
        c.rads = static_cast<float>(hod >= 7 && hod <= 18 ? 450.0 * std::max(0.0, day) : 0.0);
        const bool rain = hod == 6;
        c.rain = rain ? 2.0f : 0.0f;
        c.alfas = 25.0f;
        c.pa = 98500.0f;
        c.lwrad = 290.0f;
        r.push_back(c);
    }
    return r;
}

std::vector<ClimateRecord> insideClimate()
{
    ClimateRecord c;
    c.te = 20.0f;
    c.fi = 0.5f;
    c.rads = 0.0f;
    c.lwrad = 0.0f;
    return {c};
}

// Faces of n cells over the thickness l from x0, finer towards both ends
// (the widths vary by a factor of 1.6).
std::vector<double> graded(double x0, double l, int n)
{
    std::vector<double> f = {x0};
    for (int k = 1; k < n; ++k) {
        const double s = static_cast<double>(k) / n;
        f.push_back(x0 + l * (s - 0.24 * std::sin(2.0 * std::numbers::pi * s) / (2.0 * std::numbers::pi)));
    }
    f.push_back(x0 + l);
    return f;
}

int usage()
{
    std::fprintf(stderr, "usage: kernel_bench_fixture DIR [--solver adi|sip] [--steps N] [--cells NX NY]"
                         " [--maxit N] [--conver C] [--monitor-all]\n"
                         "       kernel_bench_fixture DIR --en15026 [--urf9 U] [--conver C] [--steps N]\n");
    return 2;
}

// The EN 15026 row: no monitor cells, the result file every day.
int writeEn15026(const std::string &dir, double urf9, double conver, int steps)
{
    ParamModel m = valid::en15026::model(264, urf9);
    m.conver = conver;
    if (steps > 0)
        m.nsteps = steps;
    std::filesystem::create_directories(dir);
    writeParamFile(dir + "/input.dat", m);
    valid::en15026::writeClimate(dir);
    std::printf("%s: %d x %d cells (%d per-cell elements), %d steps, EN 15026 row, urf9 %g, criterion %g\n",
                dir.c_str(), m.nx(), m.ny(), m.ni() * m.nj(), m.nsteps, urf9, conver);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string dir = argv[1];
    bool adi = true;
    int steps = 48, nx = 200, ny = 150, maxit = 60;
    double conver = 1e-5;
    bool monitorAll = false;
    bool en15026 = false, stepsGiven = false, converGiven = false;
    double urf9 = 1.0;
    for (int a = 2; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--en15026")) {
            en15026 = true;
            continue;
        }
        if (!std::strcmp(argv[a], "--urf9") && a + 1 < argc) {
            urf9 = std::atof(argv[++a]);
            continue;
        }
        stepsGiven = stepsGiven || !std::strcmp(argv[a], "--steps");
        converGiven = converGiven || !std::strcmp(argv[a], "--conver");
        if (!std::strcmp(argv[a], "--solver") && a + 1 < argc) {
            const std::string s = argv[++a];
            if (s != "adi" && s != "sip")
                return usage();
            adi = s == "adi";
        } else if (!std::strcmp(argv[a], "--steps") && a + 1 < argc) {
            steps = std::atoi(argv[++a]);
        } else if (!std::strcmp(argv[a], "--maxit") && a + 1 < argc) {
            maxit = std::atoi(argv[++a]);
        } else if (!std::strcmp(argv[a], "--conver") && a + 1 < argc) {
            conver = std::atof(argv[++a]);
        } else if (!std::strcmp(argv[a], "--monitor-all")) {
            monitorAll = true;
        } else if (!std::strcmp(argv[a], "--cells") && a + 2 < argc) {
            nx = std::atoi(argv[++a]);
            ny = std::atoi(argv[++a]);
        } else {
            return usage();
        }
    }
    if (en15026)
        return urf9 > 0.0 && urf9 <= 1.0 && conver > 0.0 && (!stepsGiven || steps >= 1)
                   ? writeEn15026(dir, urf9, converGiven ? conver : 1e-6, stepsGiven ? steps : 0)
                   : usage();
    // The layers take their share of the nx cells; at least 5 per layer.
    const int nb = std::max(5, nx * 4 / 9), nw = std::max(5, nx * 2 / 9), nc = std::max(5, nx - nb - nw);
    if (steps < 1 || ny < 10 || maxit < 1)
        return usage();

    ParamModel m;
    m.title = "Benchmark: brick, mineral wool, concrete, slab; two days";
    m.outname = "bench";
    m.cal = {false, false, false, false, false, false, true, true, true};
    m.adi = {false, false, false, false, false, false, true, adi, adi}; // slot 7: rational storage functions
    m.urf = {0.75, 0.75, 0.25, 0.0, 0.0, 0.0, 0.95, 1.0, 0.9};
    m.nsteps = steps;
    m.maxit = maxit;
    m.nout = 6;
    m.itermod = 100;
    m.dt = 3600.0;
    m.conver = conver;
    m.snor = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.02, 1.0};
    m.outsel = {true, true, true, true, true, true, true, false};

    std::vector<double> x = graded(0.0, kBrick, nb);
    for (double v : graded(kBrick, kWool, nw))
        if (v > x.back())
            x.push_back(v);
    for (double v : graded(kBrick + kWool, kConcrete, nc))
        if (v > x.back())
            x.push_back(v);
    std::vector<double> y;
    for (int k = 0; k <= ny; ++k)
        y.push_back(kHeight * k / ny);
    m.setGrid(x, y);
    std::vector<std::string> rows;
    for (int j = ny; j >= 1; --j) {
        const double yc = 0.5 * (y[static_cast<std::size_t>(j - 1)] + y[static_cast<std::size_t>(j)]);
        const bool slab = yc > kSlabLow && yc < kSlabHigh;
        std::string row;
        for (int i = 1; i <= static_cast<int>(x.size()) - 1; ++i) {
            const double xc = 0.5 * (x[static_cast<std::size_t>(i - 1)] + x[static_cast<std::size_t>(i)]);
            row += xc < kBrick ? '1' : (xc < kBrick + kWool && !slab) ? '2' : '3';
        }
        rows.push_back(row);
    }
    m.setCells(rows, {.west = 1, .east = 2, .south = 3, .north = 3});

    ParamBoundary outside = climateBoundary("outside.bcli", 25.0, 0.0);
    outside.rainf = 0.7;
    outside.rabs = 0.68;
    outside.remis = 0.9;
    outside.uset4 = true;     // long-wave exchange with the sky explicitly
    ParamBoundary inside = climateBoundary("inside.bcli", 7.7, 0.0);
    inside.rainf = 0.0;
    inside.rabs = 0.0;
    inside.remis = 0.0;
    m.boundaries = {outside, inside, closedBoundary()};
    m.monitors = {{2, ny / 2 + 1}, {static_cast<int>(x.size()), ny / 2 + 1}};
    if (monitorAll) {
        m.monitors.clear();
        for (int i = 2; i <= m.ni() - 1; ++i)
            for (int j = 2; j <= m.nj() - 1; ++j)
                m.monitors.emplace_back(i, j);
    }

    m.lcap = true;
    m.lvapd = true;
    m.levap = true;
    m.lfus = true;
    m.materials = {brick(), mineralWool(), concrete()};

    std::filesystem::create_directories(dir);
    writeParamFile(dir + "/input.dat", m);
    writeClimateFile(dir + "/outside.bcli", outsideClimate(std::max(steps, 48)));
    writeClimateFile(dir + "/inside.bcli", insideClimate());
    std::printf("%s: %d x %d cells (%d per-cell elements), %d steps, solver %s\n", dir.c_str(),
                static_cast<int>(x.size()) - 1, ny, (m.ni()) * (m.nj()), steps, adi ? "adi" : "sip");
    return 0;
}
