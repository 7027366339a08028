#include "adisol.h"

#include "cmdline.h"
#include "console.h"
#include "errors.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace v2d {

namespace {
const char kId[] = "$Id$";

const char kDiverge[] = "*** terminated -- inner iterations diverge ***";

// A value below phimin becomes phimin, one above phimax becomes phimax; a
// value that is not a number passes unchanged.
inline double clampvalue(double v, double phimin, double phimax)
{
    if (!adiclamp)
        return v;
    if (v < phimin)
        return phimin;
    if (v > phimax)
        return phimax;
    return v;
}

// The divergence message and the trace line, from inside the parallel
// region: nothing may throw out of it.
void divergemessage() noexcept
{
    try {
        con().out(FreeLine() << kDiverge);
    } catch (...) {
        std::fprintf(stdout, " %s\n", kDiverge);
        std::fflush(stdout);
    }
}

void traceline(const solver2d &sv) noexcept
{
    try {
        con().out(FreeLine() << "     " << sv.isweep << " sweep, res =" << sv.res << "sres ="
                             << sv.sres);
    } catch (...) {
    }
}

// Sizes the per-thread line arrays for nthreads threads of lines up to len.
void sizeadithreads(solver2d &sv, int nthreads, int len)
{
    sv.adithread.allocate(nthreads);
    for (adithread2d &t : sv.adithread) {
        t.pcoef.allocate(len, 0.0);
        t.qcoef.allocate(len, 0.0);
    }
    sv.adilen = len;
}

// Before a solve, in the one-thread section: the arrays must be there, and
// the per-thread arrays cover the team (a team larger than adialloc planned
// for gets them here, once).
void adicheck(KernelState &s, const Array1<double> &phi, int ieq)
{
    const grid2d &g = s.grid;
    const fields2d &f = s.f;
    if (ieq < 1 || ieq > kSlots)
        solverabort("line relaxation solver: unknown equation number");
    if (!s.adiwork.allocated() || s.adiwork.size() != g.n || phi.size() != g.n ||
        g.ioff.size() != g.ni)
        solverabort("line relaxation solver: work array not sized for this grid (adialloc)");
    for (const Array1<double> *a : {&f.ap, &f.aw, &f.ae, &f.as, &f.an, &f.su})
        if (a->size() != g.n)
            solverabort("line relaxation solver: coefficient arrays not allocated");
    solver2d &sv = s.solver;
    const int len = std::max(g.ni, g.nj);
    const int team = omp_get_num_threads();
    if (sv.adithread.size() < team || sv.adilen < len) {
        try {
            sizeadithreads(sv, std::max(team, sv.adithread.size()), len);
        } catch (const std::bad_alloc &) {
            solverabort("allocation failure: not enough memory for this model");
        }
    }
}
} // namespace

void idadisol() { printkeyword(kId); }

void solverabort(const char *what) noexcept
{
    std::fflush(stdout);
    std::fprintf(stderr, " internal error: %s\n", what);
    std::fflush(stderr);
    std::_Exit(kExitInternal);
}

void adialloc(KernelState &s)
{
    s.adiwork.release();
    s.adiwork.allocate(s.grid.n, 0.0);
    sizeadithreads(s.solver, std::max(1, omp_get_max_threads()), std::max(s.grid.ni, s.grid.nj));
}

void adifree(KernelState &s)
{
    s.adiwork.release();
    s.solver.adithread.release();
    s.solver.adilen = 0;
}

void ADISOL(KernelState &s, Array1<double> &phi, int ieq, double phimin, double phimax)
{
    const grid2d &g = s.grid;
    const fields2d &f = s.f;
    solver2d &sv = s.solver;
    Array1<double> &adiwork = s.adiwork;
    const int nj = g.nj;
    const int nim = g.nim;
    const int njm = g.njm;

#pragma omp single
    {
        adicheck(s, phi, ieq);
        sv.tol = ieq == kSlotHumidity ? kAdiTolHumidity : kAdiTol;
        sv.res = 0.0;
        sv.sres = 0.0;
        sv.isweep = 0.0;
        sv.goon = true;
        sv.resold = 1.0;
        std::copy(phi.begin(), phi.end(), adiwork.begin());
    }

    adithread2d &own = sv.adithread(omp_get_thread_num() + 1);
    Array1<double> &pcoef = own.pcoef;
    Array1<double> &qcoef = own.qcoef;

    while (sv.goon) {
        // Rows as lines along j, neighbour rows from phi, results into
        // adiwork.  The loop's barrier comes also when there are no rows.
#pragma omp for schedule(static)
        for (int i = 2; i <= nim; ++i) {
            const int o = g.ioff(i);
            pcoef(1) = 0.0;
            qcoef(1) = phi(o + 1);
            for (int j = 2; j <= njm; ++j) {
                const int c = o + j;
                const double d = sdiv(1.0, f.ap(c) - f.as(c) * pcoef(j - 1));
                pcoef(j) = f.an(c) * d;
                qcoef(j) = (f.aw(c) * phi(c - nj) + f.ae(c) * phi(c + nj) + f.as(c) * qcoef(j - 1) +
                            f.su(c)) *
                           d;
            }
            for (int j = njm; j >= 2; --j) {
                const int c = o + j;
                adiwork(c) = clampvalue(pcoef(j) * adiwork(c + 1) + qcoef(j), phimin, phimax);
            }
        }

        // Columns as lines along i, neighbour columns from adiwork, results
        // into phi.
        double largest = -kHuge;
#pragma omp for schedule(static) nowait
        for (int j = 2; j <= njm; ++j) {
            pcoef(1) = 0.0;
            qcoef(1) = adiwork(j);
            for (int i = 2; i <= nim; ++i) {
                const int c = g.ioff(i) + j;
                const double d = sdiv(1.0, f.ap(c) - f.aw(c) * pcoef(i - 1));
                pcoef(i) = f.ae(c) * d;
                qcoef(i) = (f.aw(c) * qcoef(i - 1) + f.an(c) * adiwork(c + 1) +
                            f.as(c) * adiwork(c - 1) + f.su(c)) *
                           d;
            }
            for (int i = nim; i >= 2; --i) {
                const int c = g.ioff(i) + j;
                const double v = clampvalue(pcoef(i) * phi(c + nj) + qcoef(i), phimin, phimax);
                const double change = std::fabs(v - phi(c));
                if (change > largest) // a change that is not a number keeps the previous maximum
                    largest = change;
                phi(c) = v;
            }
        }
        own.chmax = largest;
#pragma omp barrier

#pragma omp single
        {
            const int team = omp_get_num_threads();
            for (int t = 1; t <= team; ++t)
                if (sv.adithread(t).chmax > sv.res)
                    sv.res = sv.adithread(t).chmax;

            sv.isweep += 1.0;
            sv.sres += sv.res - sv.resold;
            if (sv.isweep > maxsweep / 2 && sv.sres > 1.0) {
                divergemessage();
                sv.goon = false;
            } else if (sv.res <= sv.tol || sv.isweep >= maxsweep) {
                sv.goon = false;
            }
            if (sv.adtrace)
                traceline(sv);
            sv.resold = sv.res;
            sv.res = 0.0;
        }
    }

    // The next solve resets goon in its first one-thread section; no thread
    // may still be about to read it.
#pragma omp barrier
}

} // namespace v2d
