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

// Rows solved together by one thread in the row sweep: their recurrences are
// independent, so interleaving them keeps several divisions in flight.
constexpr int kRowGroup = 4;

// Length of every thread's pcoef and qcoef for a team of `team` threads: a
// group of rows in the row sweep, or the recurrences of every cell of the
// thread's share of the columns in the column sweep.
int adiworklength(const grid2d &g, int team)
{
    const int cols = std::max(g.nj - 2, 0);
    const int share = (cols + team - 1) / std::max(team, 1);
    return std::max(kRowGroup * std::max(g.ni, g.nj), share * g.ni);
}

// Sizes the per-thread arrays for nthreads threads, len elements each.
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
    const int team = omp_get_num_threads();
    const int len = adiworklength(g, team);
    if (sv.adithread.size() < team || sv.adilen < len) {
        try {
            sizeadithreads(sv, std::max(team, sv.adithread.size()), std::max(len, sv.adilen));
        } catch (const std::bad_alloc &) {
            solverabort("allocation failure: not enough memory for this model");
        }
    }
}

// Contiguous share [lo, hi] of the range first..last for thread t of team.
void share(int first, int last, int t, int team, int &lo, int &hi)
{
    const int count = std::max(last - first + 1, 0);
    const int base = count / team, extra = count % team;
    lo = first + t * base + std::min(t, extra);
    hi = lo + base + (t < extra ? 1 : 0) - 1;
}

// The rows i0 .. i0 + rows - 1 (rows <= kRowGroup) as lines along j: the
// recurrence of every row in the order of j, the rows interleaved.  The
// arithmetic of each row is exactly that of a row solved on its own.
void solverows(const grid2d &g, const fields2d &f, const double *phi, double *work, double *pcoef,
               double *qcoef, int i0, int rows, double phimin, double phimax)
{
    const int nj = g.nj, njm = g.njm;
    const double *ap = f.ap.data(), *aw = f.aw.data(), *ae = f.ae.data();
    const double *as = f.as.data(), *an = f.an.data(), *su = f.su.data();
    // Element c of the kernel's 1-based arrays is [c - 1]; the coefficients of
    // row r at column j are at [(r * len) + j - 1] of pcoef and qcoef.
    const int len = nj;
    int o[kRowGroup];
    for (int r = 0; r < rows; ++r) {
        o[r] = g.ioff(i0 + r);
        pcoef[r * len] = 0.0;
        qcoef[r * len] = phi[o[r]];
    }
    for (int j = 2; j <= njm; ++j)
        for (int r = 0; r < rows; ++r) {
            const int c = o[r] + j - 1;
            double *p = pcoef + r * len + j - 1, *q = qcoef + r * len + j - 1;
            const double d = sdiv(1.0, ap[c] - as[c] * p[-1]);
            p[0] = an[c] * d;
            q[0] = (aw[c] * phi[c - nj] + ae[c] * phi[c + nj] + as[c] * q[-1] + su[c]) * d;
        }
    for (int j = njm; j >= 2; --j)
        for (int r = 0; r < rows; ++r) {
            const int c = o[r] + j - 1;
            work[c] = clampvalue(pcoef[r * len + j - 1] * work[c + 1] + qcoef[r * len + j - 1], phimin, phimax);
        }
}

// The columns jlo .. jhi as lines along i, all of them advanced together one
// row at a time (the cells of a row are contiguous).  Each column's
// recurrence is exactly that of the column solved on its own; the
// coefficients of cell (i, j) are at [(i - 1) * width + j - jlo] of pcoef and
// qcoef.  Returns the largest change of phi; a change that is not a number
// keeps the previous maximum.
double solvecolumns(const grid2d &g, const fields2d &f, double *phi, const double *work, double *pcoef,
                    double *qcoef, int jlo, int jhi, double phimin, double phimax)
{
    const int nj = g.nj, nim = g.nim;
    const int width = jhi - jlo + 1;
    const double *ap = f.ap.data(), *aw = f.aw.data(), *ae = f.ae.data();
    const double *as = f.as.data(), *an = f.an.data(), *su = f.su.data();
    double largest = -kHuge;
    if (width <= 0)
        return largest;
    for (int k = 0; k < width; ++k) {
        pcoef[k] = 0.0;
        qcoef[k] = work[jlo + k - 1]; // the boundary cell i = 1
    }
    for (int i = 2; i <= nim; ++i) {
        const int c0 = g.ioff(i) + jlo - 1;
        double *p = pcoef + (i - 1) * width, *q = qcoef + (i - 1) * width;
        const double *pw = p - width, *qw = q - width;
        for (int k = 0; k < width; ++k) {
            const int c = c0 + k;
            const double d = sdiv(1.0, ap[c] - aw[c] * pw[k]);
            p[k] = ae[c] * d;
            q[k] = (aw[c] * qw[k] + an[c] * work[c + 1] + as[c] * work[c - 1] + su[c]) * d;
        }
    }
    for (int i = nim; i >= 2; --i) {
        const int c0 = g.ioff(i) + jlo - 1;
        const double *p = pcoef + (i - 1) * width, *q = qcoef + (i - 1) * width;
        for (int k = 0; k < width; ++k) {
            const int c = c0 + k;
            const double v = clampvalue(p[k] * phi[c + nj] + q[k], phimin, phimax);
            const double change = std::fabs(v - phi[c]);
            if (change > largest)
                largest = change;
            phi[c] = v;
        }
    }
    return largest;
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
    const int team = std::max(1, omp_get_max_threads());
    sizeadithreads(s.solver, team, adiworklength(s.grid, team));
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

    const int team = omp_get_num_threads(), me = omp_get_thread_num();
    adithread2d &own = sv.adithread(me + 1);
    double *pcoef = own.pcoef.data(), *qcoef = own.qcoef.data();
    double *ph = phi.data(), *work = adiwork.data();
    const int groups = nim >= 2 ? (nim - 2) / kRowGroup + 1 : 0;
    int jlo = 0, jhi = -1;
    share(2, njm, me, team, jlo, jhi);

    while (sv.goon) {
        // Rows as lines along j, neighbour rows from phi, results into
        // adiwork, in groups of rows.  The loop's barrier comes also when
        // there are no rows.
#pragma omp for schedule(static)
        for (int b = 0; b < groups; ++b) {
            const int i0 = 2 + b * kRowGroup;
            solverows(g, f, ph, work, pcoef, qcoef, i0, std::min(kRowGroup, nim - i0 + 1), phimin, phimax);
        }

        // Columns as lines along i, neighbour columns from adiwork, results
        // into phi; every thread solves a contiguous share of the columns.
        own.chmax = njm >= 2 ? solvecolumns(g, f, ph, work, pcoef, qcoef, jlo, jhi, phimin, phimax) : -kHuge;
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
