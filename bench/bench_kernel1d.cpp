// Steps per second of the one-dimensional kernel: a year of hourly steps of
// a two-layer wall (brick and insulation) with rain on the w side, on 50, 200
// and 1000 elements with 1, 2 and 4 threads, and the same year through
// v2dcore on the wall one cell high.
//
//     bench_kernel1d [hours]     (default 8760)
#include "wall1d.h"

#include "paramwriter.h"
#include "runprocess.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ravo1dtest;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<Layer> layers(int elements)
{
    const int bricks = elements * 3 / 4;
    return {brickLayer(0.24, bricks), insulationLayer(0.1, elements - bricks)};
}

double run1d(int elements, int threads, int hours)
{
    setNumThreads(threads);
    Wall wall(layers(elements), rainSettings(1.0e-5, 150));
    if (wall.id() == 0) {
        std::fprintf(stderr, "the wall could not be set up\n");
        std::exit(1);
    }
    std::vector<double> te(wall.ni(), 15.0), fi(wall.ni(), 0.6), w(wall.ni(), 0.0);
    const auto t0 = Clock::now();
    for (int h = 0; h < hours; ++h)
        if (wall.step(syntheticYear(h), 3600.0, te, fi, w) != 0) {
            std::fprintf(stderr, "step %d failed\n", h);
            std::exit(1);
        }
    return hours / std::chrono::duration<double>(Clock::now() - t0).count();
}

double run2d(int cells, int hours)
{
    ravotest::ParamModel m;
    m.title = "1D benchmark wall";
    std::vector<double> faces;
    const int n1 = cells * 3 / 4, n2 = cells - n1;
    for (int i = 0; i <= cells; ++i)
        faces.push_back(i <= n1 ? 0.24 * i / n1 : 0.24 + 0.1 * (i - n1) / n2);
    m.setGrid(faces, {0.0, 1.0});
    m.setCells({std::string(n1, '1') + std::string(n2, '2')}, {.west = 1, .east = 2});
    ravotest::ParamBoundary out = ravotest::climateBoundary("w.bcli", 8.0, 0.0);
    out.rainf = 0.7;
    m.boundaries = {out, ravotest::climateBoundary("e.bcli", 25.0, 0.0)};
    ravotest::ParamMaterial brick, ins;
    brick.lambdax = brick.lambday = {{0.0, 0.9}};
    brick.sorption = {{0.0, 0.0}, {0.5, 5.0}, {0.8, 12.0}, {0.95, 40.0}, {1.01, 150.0}};
    brick.suctionx = brick.redistx = {{0.0, 2.0e-8}, {150.0, 2.0e-8}};
    brick.suctiony = brick.redisty = {{0.0, 2.0e-8}, {150.0, 2.0e-8}};
    brick.teini = 15.0;
    brick.fiini = 0.6;
    ins.teini = 15.0;
    ins.fiini = 0.6;
    ins.name = "Insulation";
    ins.rho = 30.0;
    ins.cap = 1400.0;
    ins.lambdax = ins.lambday = {{0.0, 0.04}};
    ins.mux = ins.muy = {{0.0, 2.0}};
    ins.sorption = {{0.0, 0.0}, {0.5, 0.5}, {1.01, 2.02}};
    m.materials = {brick, ins};
    m.nsteps = hours;
    m.nout = hours;
    m.outsel = {false, false, false, false, false, false, false, false};
    const std::string dir = ravotest::makeTempDir("bench_kernel1d");
    ravotest::writeParamFile(dir + "/input.dat", m);
    std::vector<ravotest::ClimateRecord> w, e;
    for (int h = 0; h < hours; ++h) {
        const Climate c = syntheticYear(h);
        ravotest::ClimateRecord r;
        r.te = static_cast<float>(c.tew);
        r.fi = static_cast<float>(c.fiw);
        r.rain = static_cast<float>(c.rainw);
        w.push_back(r);
        r.te = static_cast<float>(c.tee);
        r.fi = static_cast<float>(c.fie);
        r.rain = 0.0f;
        e.push_back(r);
    }
    ravotest::writeClimateFile(dir + "/w.bcli", w);
    ravotest::writeClimateFile(dir + "/e.bcli", e);
    const auto t0 = Clock::now();
    const ravotest::ProcessResult r = ravotest::runProcess(V2DCORE_PATH, {"input.dat"}, dir);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (r.exitCode != 0) {
        std::fprintf(stderr, "v2dcore failed:\n%s%s\n", r.out.c_str(), r.err.c_str());
        return 0.0;
    }
    return hours / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    const int hours = argc > 1 ? std::atoi(argv[1]) : 8760;
    std::printf("%d hourly steps of a two-layer wall with rain\n", hours);
    std::printf("%10s %8s %14s\n", "elements", "threads", "steps/s");
    for (int elements : {50, 200, 1000})
        for (int threads : {1, 2, 4})
            std::printf("%10d %8d %14.1f\n", elements, threads, run1d(elements, threads, hours));
    for (int cells : {50, 200})
        std::printf("%10d %8s %14.1f  (v2dcore, one cell high)\n", cells, "-", run2d(cells, hours));
    return 0;
}
