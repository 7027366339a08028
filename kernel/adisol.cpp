#include "adisol.h"

#include "cmdline.h"
#include "console.h"
#include "errors.h"
#include "teamwait.h"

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

void traceline(double isweep, double res, double sres) noexcept
{
    try {
        con().out(FreeLine() << "     " << isweep << " sweep, res =" << res << "sres =" << sres);
    } catch (...) {
    }
}

// Rows solved together by one thread in the row sweep: their recurrences are
// independent, so interleaving them keeps several divisions in flight.
constexpr int kRowGroup = 4;

// Columns of one chunk of the column sweep when several threads share it (see
// ADISOL); a thread alone takes all columns as one chunk.
constexpr int kColumnChunk = 16;

// Length of every thread's pcoef and qcoef: the recurrences of a group of rows.
int adiworklength(const grid2d &g) { return kRowGroup * std::max(g.ni, g.nj); }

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
    const int len = adiworklength(g);
    try {
        if (sv.adithread.size() < team || sv.adilen < len)
            sizeadithreads(sv, std::max(team, sv.adithread.size()), std::max(len, sv.adilen));
        if (sv.adicp.size() != g.n || sv.adicq.size() != g.n) {
            sv.adicp.allocate(g.n, 0.0);
            sv.adicq.allocate(g.n, 0.0);
        }
    } catch (const std::bad_alloc &) {
        solverabort("allocation failure: not enough memory for this model");
    }
    for (adithread2d &t : sv.adithread) {
        t.fwd = 0;
        t.bwd = 0;
    }
}

// Waits until the progress counter reaches target; the acquiring load makes
// the other thread's results visible.
void awaitprogress(int &counter, int target) { awaitatleast(counter, target); }

void publishprogress(int &counter, int value) { publish(counter, value); }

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
void solverows(const grid2d &g, const fields2d &f, const double *__restrict phi, double *__restrict work,
               double *__restrict pcoef, double *__restrict qcoef, int i0, int rows, double phimin,
               double phimax)
{
    const int nj = g.nj, njm = g.njm;
    const double *__restrict ap = f.ap.data(), *__restrict aw = f.aw.data(), *__restrict ae = f.ae.data();
    const double *__restrict as = f.as.data(), *__restrict an = f.an.data(), *__restrict su = f.su.data();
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

// Forward recurrences of the columns ja .. jb over the rows ilo .. ihi, the
// rows one after the other and the columns of a row side by side: each
// column's recurrence is exactly that of the column solved on its own.  The
// recurrence of cell c is kept at element c of cp and cq; row ilo - 1 must
// hold its values already (row 1: the boundary cells).
void columnsforward(const grid2d &g, const fields2d &f, const double *__restrict work, double *__restrict cp,
                    double *__restrict cq, int ilo, int ihi, int ja, int jb)
{
    const int nj = g.nj, width = jb - ja + 1;
    const double *__restrict ap = f.ap.data(), *__restrict aw = f.aw.data(), *__restrict ae = f.ae.data();
    const double *__restrict as = f.as.data(), *__restrict an = f.an.data(), *__restrict su = f.su.data();
    if (ilo == 2) {
        const int c0 = g.ioff(1) + ja - 1; // the boundary cells i = 1
        for (int k = 0; k < width; ++k) {
            cp[c0 + k] = 0.0;
            cq[c0 + k] = work[c0 + k];
        }
    }
    for (int i = ilo; i <= ihi; ++i) {
        const int c0 = g.ioff(i) + ja - 1;
        double *__restrict p = cp + c0, *__restrict q = cq + c0;
        const double *__restrict pw = cp + c0 - nj, *__restrict qw = cq + c0 - nj;
        const double *__restrict rap = ap + c0, *__restrict raw = aw + c0, *__restrict rae = ae + c0;
        const double *__restrict ras = as + c0, *__restrict ran = an + c0, *__restrict rsu = su + c0;
        const double *__restrict rw = work + c0;
        // Independent columns: the same operations lane by lane.
#pragma omp simd
        for (int k = 0; k < width; ++k) {
            const double d = sdiv(1.0, rap[k] - raw[k] * pw[k]);
            p[k] = rae[k] * d;
            q[k] = (raw[k] * qw[k] + ran[k] * rw[k + 1] + ras[k] * rw[k - 1] + rsu[k]) * d;
        }
    }
}

// Back substitution of the columns ja .. jb over the rows ihi down to ilo;
// row ihi + 1 of phi must hold its new values already (row ni: the boundary
// cells).  Returns the largest change of phi with largest as the start; a
// change that is not a number keeps the previous maximum.
double columnsbackward(const grid2d &g, double *phi, const double *__restrict cp, const double *__restrict cq,
                       int ilo, int ihi, int ja, int jb, double phimin, double phimax, double largest)
{
    const int nj = g.nj, width = jb - ja + 1;
    for (int i = ihi; i >= ilo; --i) {
        const int c0 = g.ioff(i) + ja - 1;
        const double *__restrict p = cp + c0, *__restrict q = cq + c0;
        double *__restrict rphi = phi + c0;
        const double *__restrict reast = phi + c0 + nj;
        for (int k = 0; k < width; ++k) {
            const double v = clampvalue(p[k] * reast[k] + q[k], phimin, phimax);
            const double change = std::fabs(v - rphi[k]);
            if (change > largest)
                largest = change;
            rphi[k] = v;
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
    sizeadithreads(s.solver, std::max(1, omp_get_max_threads()), adiworklength(s.grid));
    s.solver.adicp.allocate(s.grid.n, 0.0);
    s.solver.adicq.allocate(s.grid.n, 0.0);
}

void adifree(KernelState &s)
{
    s.adiwork.release();
    s.solver.adithread.release();
    s.solver.adilen = 0;
    s.solver.adicp.release();
    s.solver.adicq.release();
}

void ADISOL(KernelState &s, Array1<double> &phi, int ieq, double phimin, double phimax)
{
    const grid2d &g = s.grid;
    const fields2d &f = s.f;
    solver2d &sv = s.solver;
    Array1<double> &adiwork = s.adiwork;
    const int nim = g.nim;
    const int njm = g.njm;

#pragma omp single nowait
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
    s.teambarrier.wait();

    // Every thread owns a contiguous band of rows, in whole groups of rows,
    // for both sweeps, so that the values of the field stay with one thread
    // except at the edges of the bands.  The column sweep runs as a pipeline
    // over chunks of columns: a thread continues a chunk's recurrences from
    // the last row of the band above once that band has done the chunk
    // (forward), and substitutes back once the band below has (backward).
    const int team = omp_get_num_threads(), me = omp_get_thread_num();
    adithread2d &own = sv.adithread(me + 1);
    double *pcoef = own.pcoef.data(), *qcoef = own.qcoef.data();
    double *ph = phi.data(), *work = adiwork.data();
    double *cp = sv.adicp.data(), *cq = sv.adicq.data();
    const int groups = nim >= 2 ? (nim - 2) / kRowGroup + 1 : 0;
    int glo = 0, ghi = -1;
    share(0, groups - 1, me, team, glo, ghi);
    const int ilo = 2 + glo * kRowGroup, ihi = std::min(2 + (ghi + 1) * kRowGroup - 1, nim);
    const int width = team > 1 ? kColumnChunk : std::max(njm - 1, 1);
    const int chunks = njm >= 2 ? (njm - 2) / width + 1 : 0;
    int *above = me > 0 ? &sv.adithread(me).fwd : nullptr;
    int *below = me + 1 < team ? &sv.adithread(me + 2).bwd : nullptr;

    // The convergence control of the pairs: every thread keeps its own copy
    // and takes the same decisions from the same numbers, so that one
    // barrier per pair suffices.
    const double tol = sv.tol;
    double isweep = sv.isweep, sres = sv.sres, resold = sv.resold;
    bool goon = sv.goon;

    for (int pair = 0; goon; ++pair) {
        // Rows as lines along j, neighbour rows from phi, results into
        // adiwork.  The rows of the band below and above are read, but they
        // are written only in the column sweep, after this thread has passed
        // its chunks on.
        for (int i0 = ilo; i0 <= ihi; i0 += kRowGroup)
            solverows(g, f, ph, work, pcoef, qcoef, i0, std::min(kRowGroup, ihi - i0 + 1), phimin, phimax);

        // Columns as lines along i, neighbour columns from adiwork (the own
        // rows), results into phi.
        double largest = -kHuge;
        const int base = pair * chunks;
        for (int k = 0; k < chunks; ++k) {
            const int ja = 2 + k * width, jb = std::min(ja + width - 1, njm);
            if (above)
                awaitprogress(*above, base + k + 1);
            if (ilo <= ihi)
                columnsforward(g, f, work, cp, cq, ilo, ihi, ja, jb);
            publishprogress(own.fwd, base + k + 1);
        }
        for (int k = 0; k < chunks; ++k) {
            const int ja = 2 + k * width, jb = std::min(ja + width - 1, njm);
            if (below)
                awaitprogress(*below, base + k + 1);
            if (ilo <= ihi)
                largest = columnsbackward(g, ph, cp, cq, ilo, ihi, ja, jb, phimin, phimax, largest);
            publishprogress(own.bwd, base + k + 1);
        }
        // The changes of a pair go to a slot of their own: a thread writes
        // this slot again two pairs on, after the next barrier, which every
        // thread passes only when it has read the slot.
        own.chmax[pair & 1] = largest;
        s.teambarrier.wait();

        double res = 0.0;
        for (int t = 1; t <= team; ++t)
            if (sv.adithread(t).chmax[pair & 1] > res)
                res = sv.adithread(t).chmax[pair & 1];

        isweep += 1.0;
        sres += res - resold;
        if (isweep > maxsweep / 2 && sres > 1.0) {
            if (me == 0)
                divergemessage();
            goon = false;
        } else if (res <= tol || isweep >= maxsweep) {
            goon = false;
        }
        if (sv.adtrace && me == 0)
            traceline(isweep, res, sres);
        resold = res;
    }

    // The state of the finished solve, as the caller and the next solve's
    // first one-thread section see it; the section's barrier keeps every
    // thread out of the next solve until it is written.
#pragma omp single nowait
    {
        sv.isweep = isweep;
        sv.sres = sres;
        sv.resold = resold;
        sv.res = 0.0;
        sv.goon = false;
    }
    s.teambarrier.wait();
}

} // namespace v2d
