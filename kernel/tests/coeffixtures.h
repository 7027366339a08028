// Models and a block-loop driver for the tests of the per-cell coefficient,
// state and assembly routines.
//
// Models are written as parameter files and read by the kernel's own reader,
// so geometry, materials and boundary coefficients are what a run sees.  The
// driver runs phases of an iteration the way the iteration region does: each
// phase a static loop over the thread blocks, cells row by row, followed by
// a barrier.
#pragma once

#include "consolecapture.h"
#include "grid.h"
#include "input.h"
#include "paramwriter.h"
#include "runprocess.h"
#include "state.h"
#include "storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <omp.h>
#include <string>
#include <vector>

namespace coeffix {

using ravotest::ParamMaterial;
using ravotest::ParamModel;

// Reads the model from a fresh folder, as a calculation run does.
inline std::unique_ptr<v2d::KernelState> readModel(const ParamModel &m)
{
    const std::string dir = ravotest::makeTempDir("coeff");
    ravotest::writeParamFile(dir + "/input.dat", m);
    for (const ravotest::ParamBoundary &b : m.boundaries)
        if (b.bctype == 0)
            ravotest::writeClimateFile(dir + "/" + b.climname, {ravotest::ClimateRecord{}});
    auto s = std::make_unique<v2d::KernelState>();
    s->ctl.inputdir = dir + "/";
    s->ctl.tiny = v2d::kTiny;
    v2dtest::captureConsole([&] { v2d::readinput(*s, dir + "/input.dat", true); }); // the reader's title line
    return s;
}

// A material with liquid transport tables in both directions.
inline ParamMaterial wetMaterial(double lambda, double mu, double dw)
{
    ParamMaterial m;
    m.lambdax = {{0.0, lambda}, {150.0, 2.0 * lambda}};
    m.lambday = m.lambdax;
    m.mux = {{0.0, mu}, {1.0, 0.5 * mu}};
    m.muy = m.mux;
    m.suctionx = {{0.0, 1e-10}, {150.0, dw * 10.0}};
    m.suctiony = m.suctionx;
    m.redistx = {{0.0, 1e-11}, {150.0, dw}};
    m.redisty = m.redistx;
    return m;
}

// 3 x 2 cells (kernel grid 5 x 4): material 1 in the two western columns,
// material 2 in the eastern one; climate boundary 1 west, closed boundary 2
// east; x faces 0, 0.1, 0.2, 0.3, y faces 0, 0.5, 1.
inline ParamModel twoMaterials()
{
    ParamModel m;
    m.setGrid({0.0, 0.1, 0.2, 0.3}, {0.0, 0.5, 1.0});
    m.setCells({"112", "112"}, {.west = 1, .east = 2});
    m.boundaries = {ravotest::climateBoundary("west.bcli"), ravotest::closedBoundary()};
    ParamMaterial a = wetMaterial(0.8, 10.0, 1e-8);
    a.name = "Brick";
    ParamMaterial b = wetMaterial(0.2, 20.0, 4e-8);
    b.name = "Plaster";
    b.sorption = {{0.0, 0.0}, {0.5, 2.0}, {0.9, 8.0}, {1.0, 200.0}};
    b.por = 0.4;
    m.materials = {a, b};
    m.lcap = true;
    return m;
}

// 12 x 10 cells with three materials, a void region, boundaries of all three
// kinds on the outer sides and an inner climate boundary around the void:
// large enough for 2 x 2 thread blocks.
inline ParamModel blocksModel()
{
    ParamModel m;
    std::vector<double> x{0.0}, y{0.0};
    for (int k = 1; k <= 12; ++k)
        x.push_back(x.back() + 0.01 * (1 + k % 3));
    for (int k = 1; k <= 10; ++k)
        y.push_back(y.back() + 0.02 * (1 + k % 2));
    m.setGrid(x, y);
    m.setCells({"222222222222",
                "111111111111",
                "111..1111331",
                "111..1111331",
                "111111111331",
                "111111111331",
                "111111111331",
                "111111111111",
                "333333333333",
                "111111111111"},
               {.west = 1, .east = 2, .south = 3, .north = 1, .inner = 1});
    m.boundaries = {ravotest::climateBoundary("west.bcli", 17.0, 0.02), ravotest::closedBoundary(),
                    ravotest::mirroredBoundary()};
    ParamMaterial a = wetMaterial(0.8, 10.0, 1e-8);
    ParamMaterial b = wetMaterial(0.2, 20.0, 4e-8);
    b.name = "Plaster";
    b.sorption = {{0.0, 0.0}, {0.5, 2.0}, {0.9, 8.0}, {1.0, 200.0}};
    b.enthalpy = {{-20.0, -17000.0}, {0.0, 0.0}, {40.0, 34000.0}};
    ParamMaterial c = wetMaterial(1.5, 50.0, 2e-9);
    c.name = "Concrete";
    c.nofiy = true;
    m.materials = {a, b, c};
    m.lcap = true;
    m.lfus = true;
    return m;
}

// A varied state: te around 5 °C crossing 0 °C, fi 0.3 .. 1.0 with some
// cells above wf, previous-step values close by, w and dwdfi from the
// storage functions, ps from te.
inline void varyState(v2d::KernelState &s, double phase)
{
    using namespace v2d;
    fields2d &f = s.f;
    oldfields2d &o = s.old;
    for (int k = 1; k <= s.grid.n; ++k) {
        const double a = std::sin(0.7 * k + phase), b = std::cos(1.3 * k + 0.5 * phase);
        f.te(k) = 3.0 + 6.0 * a;
        o.teo(k) = f.te(k) - 0.5 * b;
        f.fi(k) = 0.65 + 0.35 * b;
        o.fio(k) = f.fi(k) - 0.02 * a;
        f.ps(k) = calcpsat(f.te(k));
        o.pso(k) = calcpsat(o.teo(k));
        const int ks = s.grid.ks(k);
        if (ks >= 1) {
            soriso(f.fi(k), s.mat(ks), f.w(k), &f.dwdfi(k));
            soriso(o.fio(k), s.mat(ks), o.wo(k), &o.dwdfio(k));
        }
        f.dfx(k) = 1e-7 * a;
        f.dfy(k) = -2e-7 * b;
    }
}

// Runs body in a parallel region of t threads, after one thread has cut the
// grid into blocks for them.
template <class Body>
void inregion(v2d::KernelState &s, int t, Body body)
{
#pragma omp parallel num_threads(t)
    {
#pragma omp single
        v2d::settiles(s.grid);
        body();
    }
}

// One phase: f(i, j, c) for every cell, the blocks shared among the threads
// of the region by a static loop, cells row by row; ends with a barrier.
template <class F>
void blockloop(const v2d::grid2d &g, F f)
{
    const int nb = g.nbi * g.nbj;
#pragma omp for schedule(static)
    for (int b = 0; b < nb; ++b) {
        const int bi = b / g.nbj, bj = b % g.nbj;
        const int i0 = bi * g.bsi + 1, i1 = std::min(bi * g.bsi + g.bsi, g.ni);
        const int j0 = bj * g.bsj + 1, j1 = std::min(bj * g.bsj + g.bsj, g.nj);
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                f(i, j, g.ioff(i) + j);
    }
}

// Every per-cell and per-face array of the state, by name.
inline std::vector<std::pair<const char *, const v2d::Array1<double> *>> allarrays(const v2d::KernelState &s)
{
    const v2d::fields2d &f = s.f;
    const v2d::oldfields2d &o = s.old;
    return {{"te", &f.te},       {"fi", &f.fi},       {"w", &f.w},         {"dwdfi", &f.dwdfi},
            {"ps", &f.ps},       {"hfx", &f.hfx},     {"hfy", &f.hfy},     {"dfx", &f.dfx},
            {"dfy", &f.dfy},     {"cfx", &f.cfx},     {"cfy", &f.cfy},     {"ftx", &f.ftx},
            {"fty", &f.fty},     {"fdx", &f.fdx},     {"fdy", &f.fdy},     {"hlat", &f.hlat},
            {"fkx", &f.fkx},     {"fky", &f.fky},     {"delx", &f.delx},   {"dely", &f.dely},
            {"dwx", &f.dwx},     {"dwy", &f.dwy},     {"lamx", &f.lamx},   {"lamy", &f.lamy},
            {"capfi", &f.capfi}, {"rhoc", &f.rhoc},   {"hsrc", &f.hsrc},   {"hsrco", &f.hsrco},
            {"radap", &f.radap}, {"teit", &f.teit},   {"fiit", &f.fiit},   {"rainchg", &f.rainchg},
            {"aw", &f.aw},       {"ae", &f.ae},       {"as", &f.as},       {"an", &f.an},
            {"ap", &f.ap},       {"su", &f.su},       {"dwdfiu", &f.dwdfiu}, {"teo", &o.teo},
            {"fio", &o.fio},     {"wo", &o.wo},       {"dwdfio", &o.dwdfio}, {"pso", &o.pso}};
}

// Every array bit for bit equal (NaN payloads included).
inline void expectBitwiseEqual(const v2d::KernelState &a, const v2d::KernelState &b, const std::string &what)
{
    const auto la = allarrays(a), lb = allarrays(b);
    for (std::size_t k = 0; k < la.size(); ++k) {
        const v2d::Array1<double> &x = *la[k].second, &y = *lb[k].second;
        ASSERT_EQ(x.size(), y.size()) << la[k].first;
        for (int c = 1; c <= x.size(); ++c)
            ASSERT_EQ(std::memcmp(&x(c), &y(c), sizeof(double)), 0)
                << what << ": " << la[k].first << "(" << c << ") " << x(c) << " vs " << y(c);
    }
    for (int c = 1; c <= a.f.wetf.size(); ++c)
        ASSERT_EQ(a.f.wetf(c), b.f.wetf(c)) << what << ": wetf(" << c << ")";
}

} // namespace coeffix
