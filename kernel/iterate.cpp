#include "iterate.h"

#include "adisol.h"
#include "assembly.h"
#include "atsc.h"
#include "boundary.h"
#include "cellstate.h"
#include "console.h"
#include "fortranformat.h"
#include "grid.h"
#include "heat.h"
#include "rain.h"
#include "sipsol.h"
#include "teamsize.h"
#include "teamwait.h"
#include "transport.h"

#include "kernelphysics/runsettings.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

namespace v2d {

namespace {

constexpr double kSecondsPerHour = 3600.0;
// A finished iteration whose scaled changes moved less than this in sum
// against the iteration before no longer improves.
constexpr double kNoImprovementChange = 5e-10;
// Factor of resdiv above which the iteration diverges.
constexpr double kDivergenceScale = 1.0e6;
// Rain refinements on any change of the rain coefficients, and at most.
constexpr int kRainRefinementsAlways = 4;
constexpr int kRainRefinementsMax = 10;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string e124(double v) { return ffmt::E(v, 12, 4); }

using ThreadMaxima = threadmaxima2d;

void recorderror(StepState &v, const char *what)
{
#pragma omp critical(v2d_itersolve_error)
    {
        if (v.internalerror.empty())
            v.internalerror = what;
    }
}

// Pieces of the per-cell loops: up to this many per thread, but not of
// fewer cells than this (taking a piece costs more than a few cells), and
// at least one per thread.
constexpr int kPiecesPerThread = 8;
constexpr int kMinPieceCells = 512;

// A work-sharing loop over the cells: cell(i, j, c) is called for the cells
// of each piece row by row, j fastest.  The threads take pieces of the grid
// as they become free: what a cell costs depends on its material and its
// boundaries, so equal shares of the cells are not equal shares of the work.
// Every cell writes only its own values, so the result does not depend on
// which thread does a piece.  A team of one runs the whole grid at once.
// Ends with a barrier unless Wait is false.  An error raised by a cell is
// recorded in v and ends the work on that piece.
template <bool Wait = true, class Cell>
void blockloop(KernelState &s, StepState &v, Cell &&cell)
{
    const grid2d &g = s.grid;
    auto piece = [&](int i0, int i1, int j0, int j1) {
        try {
            for (int i = i0; i <= i1; ++i)
                for (int j = j0; j <= j1; ++j)
                    cell(i, j, g.ioff(i) + j);
        } catch (const std::exception &e) {
            recorderror(v, e.what());
        } catch (...) {
            recorderror(v, "unknown error in the iteration of a step");
        }
    };
    const int team = omp_get_num_threads();
    if (team <= 1) {
        piece(1, g.ni, 1, g.nj);
        return;
    }
    // Whole rows where the grid has enough of them, else rows cut into parts.
    const long cells = static_cast<long>(g.ni) * g.nj;
    const int pieces = static_cast<int>(std::clamp<long>(cells / kMinPieceCells, team, kPiecesPerThread * team));
    const int rowpieces = std::min(pieces, g.ni);
    const int colpieces = std::min((pieces + rowpieces - 1) / rowpieces, g.nj);
    const int count = rowpieces * colpieces;
    auto run = [&](int p) {
        const int r = p / colpieces, q = p % colpieces;
        const int i0 = 1 + static_cast<int>(static_cast<long>(g.ni) * r / rowpieces);
        const int i1 = static_cast<int>(static_cast<long>(g.ni) * (r + 1) / rowpieces);
        const int j0 = 1 + static_cast<int>(static_cast<long>(g.nj) * q / colpieces);
        const int j1 = static_cast<int>(static_cast<long>(g.nj) * (q + 1) / colpieces);
        piece(i0, i1, j0, j1);
    };
#pragma omp for schedule(dynamic, 1) nowait
    for (int p = 0; p < count; ++p)
        run(p);
    if constexpr (Wait)
        s.teambarrier.wait();
}

// Work of one thread of the region; the others wait at the barrier after it.
template <class Work>
void onethread(KernelState &s, StepState &v, Work &&work)
{
#pragma omp single nowait
    {
        try {
            work();
        } catch (const std::exception &e) {
            recorderror(v, e.what());
        } catch (...) {
            recorderror(v, "unknown error in the iteration of a step");
        }
    }
    s.teambarrier.wait();
}

void solve(KernelState &s, Array1<double> &phi, int ieq, double phimin, double phimax)
{
    if (s.ctl.adi(ieq))
        ADISOL(s, phi, ieq, phimin, phimax);
    else
        SIPSOL(s, phi, ieq);
}

// One iteration of the region, entered by every thread.  Every per-cell
// phase is a block loop of its own, so that each value has one writer and
// the result does not depend on how the grid is split among the threads.
// Team says whether a parallel region runs it: the same code either way,
// instantiated once for each caller so that each is optimised on its own.
template <bool Team>
void iteration(KernelState &s, StepState &v, Array1<ThreadMaxima> &maxima)
{
    const control2d &c = s.ctl;
    const run2d &r = s.run;
    fields2d &f = s.f;
    const int cs = r.convstat;
    const bool heat = c.lcalc && c.cal(kSlotTemperature);
    const bool moisture = c.lcalc && c.cal(kSlotHumidity);

    // 1. Preparation by status.
    if (r.lcompute) {
        if (cs == kRainRefine) {
            blockloop(s, v, [&](int i, int j, int k) {
                rainsourcecell(s, i, j, k, false, false);
                if (moisture) {
                    boundsoriso(s, i, j, k);
                    fluxficell(s, i, j, k);
                }
            });
        } else if (cs == kAtscStart) {
            blockloop(s, v, [&](int i, int j, int k) {
                boundsoriso(s, i, j, k);
                atsc2d &a = s.atsc;
                a.tesave(k) = f.te(k);
                a.fisave(k) = f.fi(k);
                a.wsave(k) = f.w(k);
                a.dwdfisave(k) = f.dwdfi(k);
            });
        } else if (s.bnd.anybct2 && (cs == kAtscNext || cs == kGoOn)) {
            // boundaryflux2 reads cells that it writes elsewhere: one thread.
            onethread(s, v, [&] { bflux2all(s); });
        }
    }

    // 2. Heat: prologue of every cell, heat coefficients, assembly, solve.
    // The coefficient routines are not called where they have nothing to do:
    // a cell without material has no heat or moisture coefficients of its
    // own, and writes no face coefficient except on a face that carries a
    // boundary (its other faces keep the 0 they have from the start); the
    // heat source of a cell that is not assembled is never read.
    const grid2d &g = s.grid;
    auto material = [&](int k) { return g.ks(k) >= 1; };
    auto quietfaces = [&](int k) { return g.ks(k) < 1 && g.bfx(k) < 1 && g.bfy(k) < 1; };
    auto inner = [&](int i, int j) { return i > 1 && i < g.ni && j > 1 && j < g.nj; };
    if (cs == kAtscNext)
        onethread(s, v, [&] { boundclosed(s); });
    blockloop(s, v, [&](int i, int j, int k) {
        boundcells(s, i, j, k, cs);
        if (heat) {
            if (!c.cal(kSlotHumidity))
                boundpsat(s, i, j, k);
            if (material(k))
                coeftecell(s, i, j, k);
            calsp(s, i, j, k);
        }
    });
    blockloop(s, v, [&](int i, int j, int k) {
        boundfaces(s, i, j, k, cs);
        if (heat && !quietfaces(k))
            coefteface(s, i, j, k);
    });
    if (heat) {
        blockloop(s, v, [&](int i, int j, int k) {
            if (inner(i, j))
                coeftesrc(s, i, j, k);
            assemte(s, i, j, k);
        });
        solve(s, f.te, kSlotTemperature, kTeMin, kTeMax);
    }

    // 3. Moisture: coefficients of the cells, then of the faces, assembly, solve.
    if (moisture) {
        blockloop(s, v, [&](int i, int j, int k) {
            boundpsat(s, i, j, k);
            if (material(k))
                coeficell(s, i, j, k);
        });
        blockloop(s, v, [&](int i, int j, int k) {
            if (!quietfaces(k))
                coefiface(s, i, j, k);
        });
        blockloop(s, v, [&](int i, int j, int k) { assemfi(s, i, j, k); });
        solve(s, f.fi, kSlotHumidity, kFiSolveMin, kFiSolveMax);
    }

    // 4. Change measures: private maxima, combined by the convergence step.
    ThreadMaxima mine;
    const double urf9 = c.urf(kSlotHumidity);
    blockloop<false>(s, v, [&](int, int, int k) {
        if (heat)
            mine.te = nanmax(mine.te, std::fabs(f.te(k) - f.teit(k)));
        if (moisture) {
            f.fi(k) = (1.0 - urf9) * f.fiit(k) + urf9 * f.fi(k);
            mine.fi = nanmax(mine.fi, std::fabs(f.fiit(k) - f.fi(k)));
        }
        mine.rain = nanmax(mine.rain, f.rainchg(k));
    });
    maxima(omp_get_thread_num() + 1) = mine;

    // 5. Convergence, by one thread.
    s.teambarrier.wait();
#pragma omp single nowait
    {
        // Only the entries of this team: a region with more threads may have
        // left the changes of an earlier step in the others.
        const int team = omp_get_num_threads();
        for (int t = 1; t <= team; ++t) {
            const ThreadMaxima &m = maxima(t);
            v.chte = nanmax(v.chte, m.te);
            v.chfi = nanmax(v.chfi, m.fi);
            v.chrain = nanmax(v.chrain, m.rain);
        }
        if (v.internalerror.empty()) {
            try {
                convergencestep(s, v);
            } catch (const std::exception &e) {
                recorderror(v, e.what());
            } catch (...) {
                recorderror(v, "unknown error in the convergence test of a step");
            }
        }
        if (!v.internalerror.empty())
            s.run.abortrun = true;
    }
    s.teambarrier.wait();
}

} // namespace

double remainingchange(double d, double dprev, double u)
{
    const double relax = u > 0.0 && u < kHuge ? u : 1.0;
    double rest = d / relax;
    if (dprev > 0.0 && d < dprev) {
        const double q = d / dprev;
        rest = rest + d * q / (1.0 - q);
    }
    return rest;
}

int convergencestatus(double resmax, double reschg, int iter, int maxit, double conver, double resdiv)
{
    if (std::isnan(resmax))
        return kNotANumber;
    if (resmax > resdiv * kDivergenceScale)
        return kDiverging;
    if (resmax > conver && iter >= maxit)
        return kMaxit;
    if (resmax <= conver)
        return kConverged;
    if (reschg < kNoImprovementChange && iter > maxit / 2)
        return kNoImprovement;
    return kGoOn;
}

bool rainrefinement(int nrain, double chrain, double conver)
{
    if (nrain < kRainRefinementsAlways)
        return chrain > 0.0;
    return chrain > conver && chrain > 0.0 && nrain < kRainRefinementsMax;
}

std::vector<std::string> progressrecord(int kstep, int total, double hours)
{
    return {"",
            " time step no." + ffmt::I(kstep, 7) + " / " + ffmt::I(total, 7) + "  time =" + ffmt::PE(hours, 12, 5) +
                " [h]",
            " " + std::string(55, '*')};
}

std::vector<std::string> iterationrecord(int iter, double theta, double phi)
{
    return {"", " iteration no.: " + ffmt::I(iter, 5), " absolute residual source sums:",
            " theta......" + e124(theta) + blanks(5) + "phi......." + e124(phi)};
}

std::vector<std::string> rainrecord(int itrain, int nrain, double chrain)
{
    return {"", " *** rain refinement ***",
            " iteration no.: " + ffmt::I(itrain, 5) + blanks(5) + "rainiteration no.:" + ffmt::I(nrain, 3) + blanks(5) +
                "rain residual......" + e124(chrain)};
}

std::vector<std::string> rainfailurerecord(int iter, int nrain, double chrain)
{
    return {"", "", " *** rainiteration failure ***",
            " iteration no.:," + ffmt::I(iter, 5) + blanks(5) + "after rainiteration:" + ffmt::I(nrain, 3) + blanks(5) +
                "rain residual......" + e124(chrain)};
}

std::vector<std::string> maxitrecord() { return {"", "", "", " *** interrupted -- maxit too small ***"}; }
std::vector<std::string> divergencerecord() { return {"", "", "", " *** terminated -- inner iterations diverge ***"}; }
std::vector<std::string> negativesourcerecord() { return {"", "", "", " *** terminated -- negative source ***"}; }
std::vector<std::string> noimprovementrecord()
{
    return {"", "", "", " *** no further improvement... ***", " *** processing the next timestep ***"};
}

void writerecord(const std::vector<std::string> &lines) { con().errLines(lines); }

void convergencestep(KernelState &s, StepState &v)
{
    control2d &c = s.ctl;
    run2d &r = s.run;

    // 1.-3. Scaled changes: how far the iterate still is from the implicit
    // solution of the step, not just how far the relaxed update moved it.
    if (r.iter == 1)
        v.chteprev = v.chfiprev = 0.0; // a new pass over the step: no ratio yet
    r.resvar(kSlotTemperature) = remainingchange(v.chte, v.chteprev, 1.0);
    r.resvar(kSlotHumidity) = remainingchange(v.chfi, v.chfiprev, c.urf(kSlotHumidity));
    v.chteprev = v.chte;
    v.chfiprev = v.chfi;
    if (r.lexchange)
        parsync1();
    if (r.lnocells) {
        r.resvar.fill(-1.0);
        v.chrain = -1.0;
    }
    double resmax = -kHuge;
    for (int k = 1; k <= kSlots; ++k) {
        r.resvar(k) *= c.snor(k);
        resmax = nanmax(resmax, r.resvar(k));
    }
    double reschg = 0.0;
    for (int k = 1; k <= kSlots; ++k)
        reschg += std::fabs(r.resvaro(k) - r.resvar(k));
    r.resvaro = r.resvar;
    v.resmax = resmax;
    v.reschg = reschg;

    // 4.-5. Status and rain refinement.
    int status = convergencestatus(resmax, reschg, r.iter, c.maxit, c.conver, c.resdiv);
    if (status >= kConverged && status <= kNoImprovement && c.rainon && rainrefinement(v.nrain, v.chrain, c.conver))
        status = kRainRefine;

    // 6. Console.
    if (r.lmaster) {
        if (v.lprogress) {
            writerecord(progressrecord(r.kstep, r.kend + 1, c.time / kSecondsPerHour));
            v.lprogress = false;
        } else if (r.lrainmsg) {
            writerecord(rainrecord(v.itrain, v.nrain, v.chrain));
            r.lrainmsg = false;
        }
        r.itglobal += 1;
        if (c.itermod > 0 && r.iter % c.itermod == 0) {
            writerecord(iterationrecord(r.iter, r.resvar(kSlotTemperature), r.resvar(kSlotHumidity)));
            con().flushErr();
        }
    }

    // 7. A rain refinement that could not settle the rain coefficients.
    if (c.rainon && status != kGoOn && status != kRainRefine && v.chrain > c.conver) {
        if (r.lgrid && r.lexchange) {
            parsync2();
            parsync1();
        }
        if (r.lcompute)
            v.chrain = rainresidual(s);
        if (r.lnocells)
            v.chrain = -1.0;
        if (r.lmaster && v.chrain > c.conver)
            writerecord(rainfailurerecord(r.iter, v.nrain, v.chrain));
    }

    // 8. Status record.
    if (r.lmaster) {
        switch (status) {
        case kConverged:
            writerecord(iterationrecord(r.iter, r.resvar(kSlotTemperature), r.resvar(kSlotHumidity)));
            break;
        case kMaxit:
            writerecord(maxitrecord());
            break;
        case kDiverging:
            writerecord(divergencerecord());
            break;
        case kNotANumber:
            writerecord(negativesourcerecord());
            break;
        case kNoImprovement:
            writerecord(noimprovementrecord());
            break;
        default:
            break;
        }
    }

    // 9. Adaptive stepping.  A failed step always asks the control, which
    // answers false (and says so) when it is not enabled.
    atsc2d &a = s.atsc;
    if (r.lmaster) {
        if (status == kMaxit || status == kNoImprovement) {
            if (!a.active) {
                if (atscactivate(s, c.time)) {
                    status = kAtscStart;
                    v.dtsave = c.dt;
                    v.timesave = c.time;
                }
            } else if (atscnextstage(s)) {
                status = kAtscFiner;
            } else {
                c.dt = v.dtsave;
                c.time = v.timesave;
            }
            if (a.active) {
                c.time -= c.dt;
                v.dtfrac = atscnextstep(s);
                c.dt = v.dtfrac * v.dtsave;
            }
        } else if (status == kConverged && a.active) {
            v.dtfrac = atscnextstep(s);
            if (v.dtfrac == 1.0) {
                c.dt = v.dtsave;
            } else {
                status = kAtscNext;
                c.dt = v.dtsave * v.dtfrac;
            }
        }
    }

    // 10. Counting.
    if (status == kAtscNext || status == kAtscFiner || status == kAtscStart) {
        c.dtr = 1.0 / c.dt;
        if (c.dt / kSecondsPerHour > 0.0) {
            c.time += c.dt;
            if (r.lmaster)
                v.lprogress = true;
        } else {
            r.abortrun = true;
        }
        r.iter = 1;
        v.nitstep += 1;
        v.nrain = 0;
    } else {
        v.nitstep += 1;
        const int before = r.iter;
        r.iter += 1;
        if (status == kRainRefine) {
            v.itrain = before;
            r.iter = 1;
            v.nrain += 1;
            if (r.lmaster)
                r.lrainmsg = true;
        }
    }
    r.convstat = status;

    // 11.
    v.chte = v.chfi = v.chrain = 0.0;
    if (r.lgrid && r.lexchange)
        parsync2();
}

int mincellsperthread()
{
    return kernelphysics::positivesetting(kMinCellsVariable, kMinCellsPerThread);
}

int iterteam(const grid2d &g, int maxthreads, int mincells)
{
    const long inner = static_cast<long>(std::max(g.ni - 2, 0)) * std::max(g.nj - 2, 0);
    const long fed = inner / std::max(mincells, 1);
    return static_cast<int>(std::max(1L, std::min<long>(maxthreads, fed)));
}

void iteralloc(KernelState &s, int nthreads)
{
    s.threadmaxima.allocate(std::max(nthreads, 1));
}

void itersolve(KernelState &s, StepState &v, int nthreads)
{
    Array1<ThreadMaxima> &maxima = s.threadmaxima;
    auto steploop = [&]<bool Team>() {
        double ran0 = 0.0, waited0 = 0.0;
        const bool measure = v.measureteam && threadtimes(ran0, waited0);
#pragma omp single
        {
            settiles(s.grid);
            // Sized before the time loop; only a team larger than asked for
            // (which OpenMP never gives) would need more.
            if (maxima.size() < omp_get_num_threads())
                maxima.allocate(omp_get_num_threads());
        }
        // Every thread reads the loop condition after the barrier that ends
        // the convergence step; only that step changes it.
        while (!s.run.abortrun && s.run.convstat < kConverged)
            iteration<Team>(s, v, maxima);
        double ran1 = 0.0, waited1 = 0.0;
        if (measure && threadtimes(ran1, waited1)) {
#pragma omp atomic
            v.teamran += ran1 - ran0;
#pragma omp atomic
            v.teamwaited += waited1 - waited0;
        }
    };
    // A team of one runs without a parallel region: its work-sharing
    // constructs then bind to the calling thread alone, and neither the
    // team's start nor its barriers cost anything.
    if (nthreads <= 1) {
        steploop.operator()<false>();
        return;
    }
#pragma omp parallel num_threads(nthreads)
    steploop.operator()<true>();
}

} // namespace v2d
