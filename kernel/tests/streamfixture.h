// Small kernel states for the tests of the result stream and its reader.
#pragma once

#include "consolecapture.h"
#include "errors.h"
#include "gridstate.h"
#include "state.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace streamtest {

using namespace v2d;

// A grid of ni x nj cells with face positions 0.01*i and 0.02*j.
inline void makeGrid(KernelState &s, int ni, int nj)
{
    v2dtest::sizeGrid(s, ni, nj, false);
    grid2d &g = s.grid;
    for (int i = 1; i <= ni; ++i)
        g.x(i) = 0.01 * i;
    for (int j = 1; j <= nj; ++j)
        g.y(j) = 0.02 * j;
}

inline void setFlags(KernelState &s, std::initializer_list<int> flags)
{
    s.ctl.outsel.fill(false);
    for (int q : flags)
        s.ctl.outsel(q) = true;
}

// Fills the fields that the stream writes with values that differ per cell
// and per step.
inline void fillFields(KernelState &s, int step)
{
    fields2d &f = s.f;
    for (int k = 1; k <= s.grid.n; ++k) {
        const double a = k + 0.1 * step;
        f.te(k) = 20.0 + 0.37 * a;
        f.fi(k) = 0.5 + 0.013 * a;
        f.w(k) = 10.0 + 1.3 * a;
        f.ps(k) = 2000.0 + 11.0 * a;
        f.cfx(k) = 1e-6 * std::sin(a);
        f.cfy(k) = 1e-6 * std::cos(1.7 * a);
        f.dfx(k) = -2e-8 * a;
        f.dfy(k) = 3e-8 * std::sin(0.5 * a);
        f.hfx(k) = 4.0 * std::cos(a);
        f.hfy(k) = -1.5 * a;
    }
    s.ctl.time = 3600.0 * step + 0.25;
    s.run.kstep = step;
}

// A material with the given number of points in each of its nine stream
// tables (the storage table gets one spare point as the reader of the
// parameter file allocates it).
inline material2d makeMaterial(const std::string &name, int points, int sorpoints)
{
    material2d m;
    m.name = name;
    m.color[0] = 12;
    m.color[1] = 200;
    m.color[2] = -3;
    m.rho = 1800.0;
    m.cap = 850.0;
    m.teini = 20.0;
    m.por = 0.35;
    m.fiini = 0.8;
    m.wf = 250.0;
    m.wmax = 350.0;
    m.gammax = 7.0;
    int t = 0;
    for (auto [count, table] : {std::pair{&m.nlmbx, &m.bltabx}, {&m.nlmby, &m.bltaby},
                                {&m.nmyx, &m.bmytabx}, {&m.nmyy, &m.bmytaby},
                                {&m.nfksx, &m.fktabsx}, {&m.nfksy, &m.fktabsy},
                                {&m.nfkrx, &m.fktabrx}, {&m.nfkry, &m.fktabry}}) {
        ++t;
        *count = static_cast<std::int16_t>(points);
        table->allocate(points);
        for (int p = 1; p <= points; ++p)
            (*table)(p) = tab{0.1 * p + t, 1.0 / (p + t)};
    }
    m.nsor = static_cast<std::int16_t>(sorpoints);
    m.sortab.allocate(sorpoints + 1);
    for (int p = 1; p <= sorpoints; ++p)
        m.sortab(p) = tabd{0.2 * p, 30.0 * p, 1.0 / 3.0 + p};
    return m;
}

using v2dtest::ConsoleCapture;

} // namespace streamtest
