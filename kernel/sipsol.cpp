#include "sipsol.h"

#include "adisol.h"
#include "cmdline.h"
#include "teamwait.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace v2d {

namespace {
const char kId[] = "$Id$";

// Rows and columns of tile (ti, tj): inner cells only.
struct tilecells {
    int ilo, ihi, jlo, jhi;
};

inline tilecells tile(const grid2d &g, int ti, int tj)
{
    return {ti * g.tsi + 2, std::min((ti + 1) * g.tsi + 1, g.nim), tj * g.tsj + 2,
            std::min((tj + 1) * g.tsj + 1, g.njm)};
}

// The tiles must cover exactly the inner cells, or cells would be skipped or
// solved twice.
bool tilescover(const grid2d &g)
{
    const int innerrows = g.ni - 2;
    const int innercols = g.nj - 2;
    return g.tsi >= 1 && g.nti >= 1 && (g.nti - 1) * g.tsi < innerrows &&
           g.nti * g.tsi >= innerrows && g.tsj >= 1 && g.ntj >= 1 &&
           (g.ntj - 1) * g.tsj < innercols && g.ntj * g.tsj >= innercols;
}

void sipcheck(const KernelState &s, const Array1<double> &phi, int ieq, bool fold)
{
    const grid2d &g = s.grid;
    const fields2d &f = s.f;
    if (ieq < 1 || ieq > kSlots)
        solverabort("strongly implicit solver: unknown equation number");
    if (s.solver.sipf.size() != g.n || s.solver.siprow.size() != g.ni || phi.size() != g.n ||
        g.ioff.size() != g.ni)
        solverabort("strongly implicit solver: work arrays not sized for this grid (sipalloc)");
    for (const Array1<double> *a : {&f.ap, &f.aw, &f.ae, &f.as, &f.an, &f.su})
        if (a->size() != g.n)
            solverabort("strongly implicit solver: coefficient arrays not allocated");
    if (fold && (g.bvx.size() != g.n || g.bvy.size() != g.n))
        solverabort("strongly implicit solver: boundary numbers not allocated");
    if (!tilescover(g))
        solverabort("strongly implicit solver: the tiles do not cover the inner cells (settiles)");
}

// The coefficient arrays of the five-point system through pointers, element
// c of the kernel's 1-based arrays at [c].
struct sipcoefs {
    double *ap, *aw, *ae, *as, *an, *su;
};

inline sipcoefs coefpointers(fields2d &f)
{
    return {f.ap.data() - 1, f.aw.data() - 1, f.ae.data() - 1, f.as.data() - 1, f.an.data() - 1, f.su.data() - 1};
}

// The Dirichlet neighbours of inner cell c (bvx, bvy > 0) folded into its
// right-hand side.
inline void foldcell(const sipcoefs &a, const int *bvx, const int *bvy, const double *ph, int c, int nj)
{
    if (bvx[c - nj] > 0) {
        a.su[c] = a.su[c] + a.aw[c] * ph[c - nj];
        a.aw[c] = 0.0;
    }
    if (bvx[c + nj] > 0) {
        a.su[c] = a.su[c] + a.ae[c] * ph[c + nj];
        a.ae[c] = 0.0;
    }
    if (bvy[c - 1] > 0) {
        a.su[c] = a.su[c] + a.as[c] * ph[c - 1];
        a.as[c] = 0.0;
    }
    if (bvy[c + 1] > 0) {
        a.su[c] = a.su[c] + a.an[c] * ph[c + 1];
        a.an[c] = 0.0;
    }
}

// The boundary records next to inner cell (i, j) = c take part in the
// recurrences as zeros; sf[c] is the record of cell c.
inline void zeroboundary(const grid2d &g, sipfactor *sf, int i, int j, int c)
{
    const int nj = g.nj;
    if (i == 2) {
        sipfactor &w = sf[c - nj];
        w.ueast = 0.0;
        w.unorth = 0.0;
        w.corr = 0.0;
    }
    if (i == g.nim)
        sf[c + nj].corr = 0.0;
    if (j == 2) {
        sipfactor &so = sf[c - 1];
        so.ueast = 0.0;
        so.unorth = 0.0;
        so.corr = 0.0;
    }
    if (j == g.njm)
        sf[c + 1].corr = 0.0;
}

// Incomplete factors of cell c from its coefficients and the factors of its
// west and south neighbours.
inline void factorcell(const sipcoefs &a, sipfactor *sf, int c, int nj)
{
    const sipfactor &w = sf[c - nj];
    const sipfactor &so = sf[c - 1];
    sipfactor &p = sf[c];
    p.lwest = -a.aw[c] / (1.0 + sipalpha * w.unorth);
    p.lsouth = -a.as[c] / (1.0 + sipalpha * so.ueast);
    const double p1 = sipalpha * p.lwest * w.unorth;
    const double p2 = sipalpha * p.lsouth * so.ueast;
    p.rdiag = 1.0 / (a.ap[c] + p1 + p2 - p.lsouth * so.unorth - p.lwest * w.ueast);
    p.unorth = (-a.an[c] - p1) * p.rdiag;
    p.ueast = (-a.ae[c] - p2) * p.rdiag;
}

// The residual of cell c and its correction of the forward recurrence from
// those of its west and south neighbours; returns the residual's magnitude.
inline double forwardstep(const sipcoefs &a, const double *__restrict ph, sipfactor *__restrict sf, int c, int nj)
{
    const double r = a.an[c] * ph[c + 1] + a.as[c] * ph[c - 1] + a.ae[c] * ph[c + nj] + a.aw[c] * ph[c - nj] +
                     a.su[c] - a.ap[c] * ph[c];
    sipfactor &p = sf[c];
    p.corr = (r - p.lsouth * sf[c - 1].corr - p.lwest * sf[c - nj].corr) * p.rdiag;
    return std::fabs(r);
}

// Residuals of the inner cells jlo .. jhi of row i, added to the row's sum in
// column order, and the forward recurrence of the correction.  The row sum
// is kept in a register along the tile's part of the row and stored once:
// the same additions in the same order as cell by cell.
inline void sipforwardrow(KernelState &s, const Array1<double> &phi, int i, int jlo, int jhi)
{
    const int nj = s.grid.nj;
    const sipcoefs a = coefpointers(s.f);
    const double *ph = phi.data() - 1;
    sipfactor *sf = s.solver.sipf.data() - 1; // element c of the 1-based arrays is [c]
    double sum = jlo == 2 ? 0.0 : s.solver.siprow(i);
    for (int j = jlo, c = s.grid.ioff(i) + jlo; j <= jhi; ++j, ++c)
        sum += forwardstep(a, ph, sf, c, nj);
    s.solver.siprow(i) = sum;
}

// Back substitution of the cells jhi down to jlo of row i.
inline void sipbackwardrow(KernelState &s, Array1<double> &phi, int i, int jhi, int jlo)
{
    const grid2d &g = s.grid;
    const int nj = g.nj;
    const int o = g.ioff(i) - 1;
    sipfactor *__restrict sf = s.solver.sipf.data() + o;
    double *__restrict ph = phi.data() + o;
    for (int j = jhi; j >= jlo; --j) {
        sipfactor &p = sf[j];
        p.corr = p.corr - p.unorth * sf[j + 1].corr - p.ueast * sf[j + nj].corr;
        ph[j] = ph[j] + p.corr;
    }
}

// The forward step of cell c = (i, j): its residual, added to the row's sum,
// and its correction.
inline void forwardcell(const sipcoefs &a, const double *ph, sipfactor *sf, double *rowsum, int i, int j, int c,
                        int nj)
{
    double sum = j == 2 ? 0.0 : rowsum[i];
    sum += forwardstep(a, ph, sf, c, nj);
    rowsum[i] = sum;
}

// The same two recurrences for a tile of one column j (a grid of one row of
// inner cells along x): the cells of the column one after the other, each
// with exactly the arithmetic of its row of one cell, without the set-up of a
// row for every cell.
inline void sipforwardcolumn(KernelState &s, const Array1<double> &phi, int ilo, int ihi, int j)
{
    const grid2d &g = s.grid;
    const int nj = g.nj;
    const sipcoefs a = coefpointers(s.f);
    const double *ph = phi.data() - 1;
    sipfactor *sf = s.solver.sipf.data() - 1; // element c of the 1-based arrays is [c]
    double *rowsum = s.solver.siprow.data() - 1;
    for (int i = ilo, c = g.ioff(ilo) + j; i <= ihi; ++i, c += nj)
        forwardcell(a, ph, sf, rowsum, i, j, c, nj);
}

// Incomplete factors of the inner cells (line, lo) .. (line, hi) of a row,
// or, with Column, of the cells (lo, line) .. (hi, line) of a column (a tile
// of one column); the west and south neighbours of each cell are done.  With
// Forward (a column only) each cell's forward step of the first sweep
// follows its factors: it needs only them and the corrections of the west
// and south neighbours, so the two chains of dependent operations overlap.
// Each cell's arithmetic is that of the two passes one after the other.
template <bool Column, bool Forward>
inline void sipfactorcells(KernelState &s, const Array1<double> &phi, int line, int lo, int hi, bool fold)
{
    const grid2d &g = s.grid;
    const int nj = g.nj;
    const sipcoefs a = coefpointers(s.f);
    sipfactor *sf = s.solver.sipf.data() - 1;
    const int *bvx = g.bvx.data() - 1, *bvy = g.bvy.data() - 1;
    const double *ph = phi.data() - 1;
    double *rowsum = s.solver.siprow.data() - 1;
    const int step = Column ? nj : 1;
    for (int k = lo, c = Column ? g.ioff(lo) + line : g.ioff(line) + lo; k <= hi; ++k, c += step) {
        const int i = Column ? k : line, j = Column ? line : k;
        zeroboundary(g, sf, i, j, c);
        if (fold)
            foldcell(a, bvx, bvy, ph, c, nj);
        factorcell(a, sf, c, nj);
        if constexpr (Forward)
            forwardcell(a, ph, sf, rowsum, i, j, c, nj);
    }
}

inline void sipbackwardcolumn(KernelState &s, Array1<double> &phi, int ihi, int ilo, int j)
{
    const grid2d &g = s.grid;
    const int nj = g.nj;
    sipfactor *__restrict sf = s.solver.sipf.data() - 1;
    double *__restrict ph = phi.data() - 1;
    for (int i = ihi, c = g.ioff(ihi) + j; i >= ilo; --i, c -= nj) {
        sipfactor &p = sf[c];
        p.corr = p.corr - p.unorth * sf[c + 1].corr - p.ueast * sf[c + nj].corr;
        ph[c] = ph[c] + p.corr;
    }
}

// Diagonal d holds the tiles (d - tj, tj); they are shared among the threads
// by a static schedule over tj, and a barrier of the team ends the diagonal.
// row(i, jlo, jhi) runs the part of row i in a tile: increasing columns in
// the ascending and decreasing columns in the descending order; a tile of one
// column goes to column(ilo, ihi, j) instead, which takes its rows in the
// same order.
template <class Row, class Column>
inline void ascending(const grid2d &g, TeamBarrier &barrier, Row row, Column column)
{
    const int ndiag = g.nti + g.ntj - 1;
    for (int d = 0; d < ndiag; ++d) {
        const int tjlo = std::max(0, d - g.nti + 1);
        const int tjhi = std::min(g.ntj - 1, d);
#pragma omp for schedule(static) nowait
        for (int tj = tjlo; tj <= tjhi; ++tj) {
            const tilecells t = tile(g, d - tj, tj);
            if (t.jlo == t.jhi) {
                column(t.ilo, t.ihi, t.jlo);
                continue;
            }
            for (int i = t.ilo; i <= t.ihi; ++i)
                row(i, t.jlo, t.jhi);
        }
        barrier.wait();
    }
}

template <class Row, class Column>
inline void descending(const grid2d &g, TeamBarrier &barrier, Row row, Column column)
{
    const int ndiag = g.nti + g.ntj - 1;
    for (int d = ndiag - 1; d >= 0; --d) {
        const int tjlo = std::max(0, d - g.nti + 1);
        const int tjhi = std::min(g.ntj - 1, d);
#pragma omp for schedule(static) nowait
        for (int tj = tjlo; tj <= tjhi; ++tj) {
            const tilecells t = tile(g, d - tj, tj);
            if (t.jlo == t.jhi) {
                column(t.ihi, t.ilo, t.jlo);
                continue;
            }
            for (int i = t.ihi; i >= t.ilo; --i)
                row(i, t.jlo, t.jhi);
        }
        barrier.wait();
    }
}
} // namespace

void idsip() { printkeyword(kId); }

void sipalloc(KernelState &s)
{
    s.solver.sipf.release();
    s.solver.sipf.allocate(s.grid.n, sipfactor{});
    s.solver.siprow.allocate(s.grid.ni, 0.0);
}

void sipfree(KernelState &s)
{
    s.solver.sipf.release();
    s.solver.siprow.release();
}

void sipdirichlet(KernelState &s, int c, const Array1<double> &phi)
{
    const grid2d &g = s.grid;
    foldcell(coefpointers(s.f), g.bvx.data() - 1, g.bvy.data() - 1, phi.data() - 1, c, g.nj);
}

void sipdirall(KernelState &s, const Array1<double> &phi)
{
    const grid2d &g = s.grid;
    for (int i = 2; i <= g.nim; ++i)
        for (int j = 2; j <= g.njm; ++j)
            sipdirichlet(s, g.ioff(i) + j, phi);
}

void SIPSOL(KernelState &s, Array1<double> &phi, int ieq)
{
    const grid2d &g = s.grid;
    solver2d &sv = s.solver;
    const bool fold = ieq == kSlotTemperature || ieq == kSlotHumidity;

#pragma omp single nowait
    {
        if (g.ni >= 3 && g.nj >= 3)
            sipcheck(s, phi, ieq, fold);
        sv.ressum = 0.0;
        sv.sipsweeps = 0;
    }
    s.teambarrier.wait();
    if (g.ni < 3 || g.nj < 3)
        return; // no inner cell

    // The factorisation, and with it the forward recurrence of the first
    // sweep: a row's or a cell's forward step follows its factors.
    const int nsweeps = s.ctl.nsw(ieq);
    const double target = s.ctl.sor(ieq);
    ascending(
        g, s.teambarrier,
        [&](int i, int jlo, int jhi) {
            sipfactorcells<false, false>(s, phi, i, jlo, jhi, fold);
            if (nsweeps >= 1)
                sipforwardrow(s, phi, i, jlo, jhi);
        },
        [&](int ilo, int ihi, int j) {
            if (nsweeps >= 1)
                sipfactorcells<true, true>(s, phi, j, ilo, ihi, fold);
            else
                sipfactorcells<true, false>(s, phi, j, ilo, ihi, fold);
        });

    for (int k = 1; k <= nsweeps; ++k) {
        if (k > 1)
            ascending(g, s.teambarrier, [&](int i, int jlo, int jhi) { sipforwardrow(s, phi, i, jlo, jhi); },
                      [&](int ilo, int ihi, int j) { sipforwardcolumn(s, phi, ilo, ihi, j); });

        // The row sums are complete after the last diagonal's barrier.  No
        // barrier after this section: resnorm is read only after the
        // barriers of the backward pass, and the row sums are written again
        // only after them.
#pragma omp single nowait
        {
            double sum = 0.0;
            for (int i = 2; i <= g.nim; ++i)
                sum += sv.siprow(i);
            sv.ressum = sum;
            if (k == 1)
                sv.res1 = sv.ressum;
            sv.resnorm = sdiv(sv.ressum, sv.res1);
            sv.ressum = 0.0;
            sv.sipsweeps = k;
        }

        descending(g, s.teambarrier, [&](int i, int jlo, int jhi) { sipbackwardrow(s, phi, i, jhi, jlo); },
                   [&](int ihi, int ilo, int j) { sipbackwardcolumn(s, phi, ihi, ilo, j); });

        if (target >= sv.resnorm)
            break;
    }
}

} // namespace v2d
