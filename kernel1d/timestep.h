// The time step of a one-dimensional instance: the node balances of heat and
// moisture, their iteration within a sub-step, the passes of a step and the
// adaptive sub-stepping after a step that does not converge.
#pragma once

#include "instance.h"
#include "team.h"

namespace ravo1d {

// Progress callback: the caller's pointer and an abort flag (0 on entry).
using progresscb = void (*)(void *pd, int *abort);

// Flag bits of a step.
inline constexpr int flagrain = 1;      // rain balance of a wet side missed
inline constexpr int flagnotconv = 2;   // last residual above resierr
inline constexpr int flagdiverged = 4;  // last residual above resimax, or not a number
inline constexpr int flagadaptive = 8;  // sub-stepping used, every try converged
inline constexpr int flaggivenup = 16;  // sub-stepping gave up at its deepest stage

// State of one pass: the node work arrays and the scalars that the threads of
// the iteration share.
struct passdata {
    explicit passdata(int ni);

    Array1<double> dwdfi, dwdfit, wiceo, calenteo;
    Array1<double> pso; // saturation vapour pressure at the start of the sub-step [Pa]
    // Per-node and per-face values of one sweep, so that no node reads what
    // another thread is writing and sums run in node order.
    Array1<double> hv, cs, lam, g, fdp, fkp, rte, rfi, ate, afi;

    double gamw = 0.0, game = 0.0;
    bool irw = false, ire = false;
    double frrainw = 0.0, frraine = 0.0, dxptw = 0.0, dxpte = 0.0;
    double drw = 0.0, dre = 0.0;
    double dtr = 0.0; // reciprocal length of the sub-step [1/s]
    bool initdata = true;
    // Iteration count and limit; wide enough that itmax + 1 does not overflow.
    long long it = 1, itmax = 0;
    double res = 0.0, resor = 0.0, resfac = 0.0, urfio = 0.0;
    double reste = 0.0, resfi = 0.0, sumte = 1.0, sumfi = 1.0;
};

// The material of node j; the surface nodes take that of their neighbour.
inline const material &nodemat(const data_t &d, int j)
{
    const int k = j == 1 ? d.ks(2) : j == d.ni ? d.ks(d.nim) : d.ks(j);
    return d.mat(k);
}

// The balances of one iteration; every thread of the team calls them.
void prote(data_t &d, passdata &p, View1<double> te, View1<double> fi, View1<double> w,
           const Team &t);
void preploop(data_t &d, passdata &p, View1<double> te, View1<double> fi, View1<double> w,
              const Team &t);
void profi(data_t &d, passdata &p, View1<double> te, View1<double> fi, View1<double> w,
           const Team &t);

// Solves ap(i) x(i) = aw(i) x(i-1) + ae(i) x(i+1) + su(i) with x(1) and x(n)
// kept; ae and su hold the eliminated values afterwards.  Every thread of a
// team calls it; the first does the elimination.
void tridia(int n, View1<double> ae, View1<double> ap, View1<double> aw, View1<double> su,
            View1<double> x, const Team &t = kAlone);
// The same solution of the rows 2..n-1 on the calling thread, with work
// arrays of its own: the system is left as it is.
void tridian(int n, View1<const double> ae, View1<const double> ap, View1<const double> aw,
             View1<const double> su, View1<double> x);

// Most sub-steps that one time step may take over all its passes.  A sub-step
// ends early only where the moisture rows shorten it (adjdt), and adaptive
// tries are bounded by their stages; a step that needs more sub-steps than
// this covers its length in pieces so short that it would not end in useful
// time.
inline constexpr long kMaxSubsteps = 100000;

// How a pass ended: its length covered, stopped by the progress callback
// (flag not written), or out of sub-steps (budget spent, or a sub-step too
// short to shorten the time left; nothing after the last sub-step done).
enum class passend { done, aborted, exhausted };

// One pass of length dt; every sub-step takes one from budget.
passend step_int(data_t &d, double dt, View1<double> te, View1<double> fi, View1<double> w,
                 int &it, double &resfi, double &reste, int &flag, progresscb cb, void *pd,
                 long &budget);

// One time step of length dt, with adaptive sub-steps when it does not
// converge.  flag is always written.  Returns false when the step was given
// up after kMaxSubsteps sub-steps: te, fi and w are then as they came, and
// flag is 2.
bool step(data_t &d, double dt, View1<double> te, View1<double> fi, View1<double> w, int &it,
          double &resfi, double &reste, int &flag, progresscb cb, void *pd);

// Adaptive time-step control.
bool atscactivate(atsc_data &a, double atime);
double atscnextstep(atsc_data &a);
bool atscnextstage(atsc_data &a);
void atscreset(atsc_data &a);
double currenttime(const atsc_data &a);
void atscsavedata(atsc_data &a, int nij, View1<const double> teta, View1<const double> rh);
void atscrestoredata(atsc_data &a, int nij, View1<double> teta, View1<double> rh);

} // namespace ravo1d
