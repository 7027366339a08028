#include "cellstate.h"

#include "boundary.h"
#include "grid.h"
#include "heat.h"
#include "properties.h"
#include "rain.h"
#include "sources.h"
#include "storage.h"
#include "transport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace v2d {

namespace {

// Latent heats [J/kg] of evaporation and of melting.
constexpr double kHeatEvaporation = 2500000.0;
constexpr double kHeatFusion = 333000.0;

// Iteration status codes that the prologue acts on.
enum Code : int {
    kStepStart = -5,
    kAtscStart = -4,
    kAtscFiner = -3,
    kAtscNext = -2,
    kRainRefine = -1,
    kGoOn = 0,
};

[[noreturn]] void badcode(int code)
{
    std::fprintf(stderr, " internal error: iteration status %d unknown to the cell prologue\n", code);
    std::abort();
}

bool movesmoisture(const KernelState &s) { return s.ctl.lcalc && s.ctl.cal(kSlotHumidity); }

void restore(KernelState &s, int c, bool withdwdfi)
{
    fields2d &f = s.f;
    const oldfields2d &o = s.old;
    f.te(c) = o.teo(c);
    f.fi(c) = o.fio(c);
    f.w(c) = o.wo(c);
    if (withdwdfi)
        f.dwdfi(c) = o.dwdfio(c);
}

void save(KernelState &s, int c)
{
    const fields2d &f = s.f;
    oldfields2d &o = s.old;
    o.fio(c) = f.fi(c);
    o.teo(c) = f.te(c);
    o.wo(c) = f.w(c);
    o.dwdfio(c) = f.dwdfi(c);
    o.pso(c) = f.ps(c);
}

// The start of the iteration of a new step, for cell c just saved as the
// previous step: the state the step before ended with, moved on by the share
// run.trend of that step's change (te where the temperature is solved, fi
// where the moisture is, in inner cells with material; fi kept within 0 and
// the larger of 1.01 and its saved value), with w, dwdfi and ps of the new
// state.  A smooth transient then starts each step close to its implicit
// solution.  The iteration converges to that solution whatever its start,
// and the convergence test judges each iterate as before; only fewer
// iterations are left to do.  The state the step starts from is kept in
// teoo and fioo for the next step's trend.
void continuetrend(KernelState &s, int i, int j, int c)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    oldfields2d &o = s.old;
    const double te = f.te(c), fi = f.fi(c);
    const double dte = te - o.teoo(c), dfi = fi - o.fioo(c);
    o.teoo(c) = te;
    o.fioo(c) = fi;
    const double share = s.run.trend;
    if (!(share > 0.0) || g.ks(c) < 1 || i <= 1 || i >= g.ni || j <= 1 || j >= g.nj)
        return;
    if (s.ctl.lcalc && s.ctl.cal(kSlotTemperature)) {
        f.te(c) = te + share * dte;
        boundpsat(s, i, j, c);
    }
    if (movesmoisture(s)) {
        f.fi(c) = std::clamp(fi + share * dfi, 0.0, std::max(kFiMax, fi));
        boundsoriso(s, i, j, c);
    }
}

void rainterms(KernelState &s, int i, int j, int c)
{
    if (s.ctl.rainon) {
        rainsourcecell(s, i, j, c, false, false);
        return;
    }
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    f.rainchg(c) = 0.0;
    if (g.bfx(c) >= 1)
        f.fkx(c) = 0.0;
    if (g.bfy(c) >= 1)
        f.fky(c) = 0.0;
}

// The cells that the visit of (i, j) in a block sweep evaluates, in their
// order: (i+1, j+1); with firstrow (i, j+1); with firstcol (i+1, j); with both
// (i, j); with firstrow (i-1, j); with firstcol (i, j-1).
template <class F>
void sweepcells(const grid2d &g, int i, int j, bool firstrow, bool firstcol, F f)
{
    auto at = [&](int ii, int jj) { f(ii, jj, g.ioff(ii) + jj); };
    if (i < g.ni && j < g.nj)
        at(i + 1, j + 1);
    if (firstrow && j < g.nj)
        at(i, j + 1);
    if (firstcol && i < g.ni)
        at(i + 1, j);
    if (firstrow && firstcol)
        at(i, j);
    if (firstrow && i > 1)
        at(i - 1, j);
    if (firstcol && j > 1)
        at(i, j - 1);
}

} // namespace

void boundclosed(KernelState &s)
{
    // A closed-boundary cell may copy a neighbour that is itself a boundary
    // cell; the order of one sweep over the whole grid fixes which value it sees.
    const grid2d &g = s.grid;
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j)
            sweepcells(g, i, j, i == 1, j == 1,
                       [&](int ii, int jj, int k) { boundaryflux1(s, ii, jj, k); });
}

void boundcells(KernelState &s, int i, int j, int c, int code)
{
    switch (code) {
    case kRainRefine:
        restore(s, c, false);
        break;
    case kAtscFiner:
    case kAtscStart:
        restore(s, c, true);
        break;
    case kAtscNext:
        boundsoriso(s, i, j, c);
        save(s, c);
        break;
    case kStepStart:
        save(s, c);
        continuetrend(s, i, j, c);
        break;
    case kGoOn:
        if (movesmoisture(s))
            boundsoriso(s, i, j, c);
        break;
    default:
        if (code < kStepStart)
            badcode(code);
        break;
    }
}

void boundfaces(KernelState &s, int i, int j, int c, int code)
{
    if (code < kStepStart)
        badcode(code);
    if (code == kRainRefine)
        return;
    if (code != kStepStart && movesmoisture(s))
        fluxficell(s, i, j, c);
    if (code < kRainRefine)
        rainterms(s, i, j, c);
}

void boundpsat(KernelState &s, int, int, int c)
{
    // ps depends on te alone: a cell whose te has not changed since keeps its
    // ps, and the exponential is skipped (most boundary cells in most
    // iterations).  A te that is not a number never matches.
    fields2d &f = s.f;
    const double te = f.te(c);
    if (te == f.psfor(c))
        return;
    f.ps(c) = calcpsat(te);
    f.psfor(c) = te;
}

void boundsoriso(KernelState &s, int, int, int c)
{
    const int ks = s.grid.ks(c);
    if (ks < 1)
        return;
    fields2d &f = s.f;
    const material2d &m = s.mat(ks);
    // The search in the storage table starts where the cell's last one ended
    // (a run that does not compute has no place to keep it).
    int *at = m.sorrises && f.sorat.size() >= c ? &f.sorat(c) : nullptr;
    soriso(f.fi(c), m, f.w(c), &f.dwdfi(c), at);
}

void calps(KernelState &s) { eachcell(s, boundpsat); }

void calwc(KernelState &s) { eachcell(s, boundsoriso); }

void evalstate(KernelState &s)
{
    if (s.ctl.cal(kSlotTemperature)) {
        coefteall(s);
        heatflux(s);
    }
    if (s.ctl.cal(kSlotHumidity)) {
        calps(s);
        coeffiall(s);
        fluxfiall(s);
    }
}

void wc2fi(KernelState &s)
{
    const grid2d &g = s.grid;
    for (int i = 2; i <= g.ni - 1; ++i)
        for (int j = 2; j <= g.nj - 1; ++j) {
            const int c = g.ioff(i) + j;
            const int ks = g.ks(c);
            if (ks >= 1)
                s.f.fi(c) = sorinv(s.f.w(c), s.mat(ks));
        }
}

void initfields(KernelState &s)
{
    control2d &ctl = s.ctl;
    if (ctl.levap)
        ctl.hevap = kHeatEvaporation;
    if (ctl.lfus)
        ctl.hfus = kHeatFusion;
    fields2d &f = s.f;
    for (int k = 1; k <= s.grid.n; ++k) {
        const int ks = s.grid.ks(k);
        if (ks < 1) {
            f.te(k) = 0.0;
            f.fi(k) = 0.0;
        } else {
            f.te(k) = s.mat(ks).teini;
            f.fi(k) = s.mat(ks).fiini;
        }
    }
    calwc(s);
    initsources(s);
}

} // namespace v2d
