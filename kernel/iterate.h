// Iteration of one time step: the parallel region that solves the heat and
// moisture balances of a step, its convergence test and its console records.
#pragma once

#include "state.h"

#include <cmath>
#include <string>
#include <vector>

namespace v2d {

// Status of the iteration of a step (run2d::convstat).
enum IterStatus : int {
    kStepStart = -5,     // first pass of a new step
    kAtscStart = -4,     // adaptive stepping has just started; the next pass saves the state
    kAtscFiner = -3,     // adaptive stepping went one stage finer; the sub-step is retried
    kAtscNext = -2,      // a sub-step converged; the next sub-step starts
    kRainRefine = -1,    // the step is iterated again with new rain coefficients
    kGoOn = 0,           // not converged yet
    kConverged = 1,
    kMaxit = 2,          // the iteration limit was reached without convergence
    kDiverging = 3,
    kNotANumber = 4,     // the largest scaled change is not a number
    kNoImprovement = 5,
};

// Solver bounds of the two equations (the humidity bound is not the storage
// functions' kFiMax of 1.01).
inline constexpr double kTeMin = -273.15, kTeMax = 10000.0;   // [°C]
inline constexpr double kFiSolveMin = 0.0, kFiSolveMax = 10.1; // [-]

// Values of the time loop that the iteration region shares with it.
struct StepState {
    int nitstep = 0;         // iterations of the step (all sub-steps and refinements)
    int nrain = 0;           // rain refinements of the current step or sub-step
    int itrain = 0;          // iteration at which the latest rain refinement began
    bool lprogress = false;  // the progress record is due
    double dtfrac = 1.0;     // fraction of the step length of the current sub-step
    double timesave = 0.0;   // end of the step that adaptive stepping splits [s]
    double dtsave = 0.0;     // its length [s]
    double resmax = 0.0;     // largest scaled change of the latest iteration
    double reschg = 0.0;     // summed change of the scaled changes against the iteration before
    double chte = 0.0;       // largest change of te in the latest iteration [°C]
    double chfi = 0.0;       // largest change of fi in the latest iteration [-]
    double chrain = 0.0;     // largest change of a rain uptake coefficient in the latest iteration
    double chteprev = 0.0;   // chte of the iteration before in the same pass (0 in its first iteration)
    double chfiprev = 0.0;   // chfi of the iteration before in the same pass
    std::string internalerror; // a per-cell routine failed inside the region: what it said
};

// The larger of a and b; a value that is not a number wins, so a field full
// of NaN never looks converged.
inline double nanmax(double a, double b) { return (a > b || std::isnan(a)) ? a : b; }

// How far the iterate of the latest iteration still is from the step's
// implicit solution, for a variable whose largest change in that iteration
// was d and in the iteration before dprev (0: none, the pass has just
// begun), when each solve's result is relaxed by the factor u: the change
// the solve itself asked for, d / u (u outside (0, inf) or not a number
// counts as 1, no relaxation), plus, when the changes shrink by the ratio
// q = d / dprev, what is still to come of that geometric series,
// d q / (1 - q).  The sum stays a safe estimate whether the relaxation or a
// slowly contracting coupling holds the iteration back.  A d that is not a
// number gives not a number.
double remainingchange(double d, double dprev, double u);

// Status of the convergence test from the largest scaled change resmax, the
// summed change of the scaled changes reschg and the iteration number; first
// match wins: not a number, diverging, iteration limit, converged, no further
// improvement, go on.
int convergencestatus(double resmax, double reschg, int iter, int maxit, double conver, double resdiv);

// True when a finished iteration (status 1..5) with rain acting must be
// refined once more: the rain coefficients still change (at most 4
// refinements on any change, then up to 10 while the change exceeds conver).
bool rainrefinement(int nrain, double chrain, double conver);

// The console records, one string per line (without line ends).
std::vector<std::string> progressrecord(int kstep, int total, double hours);
std::vector<std::string> iterationrecord(int iter, double theta, double phi);
std::vector<std::string> rainrecord(int itrain, int nrain, double chrain);
std::vector<std::string> rainfailurerecord(int iter, int nrain, double chrain);
std::vector<std::string> maxitrecord();
std::vector<std::string> divergencerecord();
std::vector<std::string> negativesourcerecord();
std::vector<std::string> noimprovementrecord();
// Writes the lines of a record on standard error.
void writerecord(const std::vector<std::string> &lines);

// The convergence step of one iteration, run by one thread: scaled changes,
// status, rain refinement, console records, adaptive stepping and the
// counters.  Reads v.chte, v.chfi, v.chrain and resets them to 0.  The scaled
// changes resvar(8) and resvar(9) are the remaining changes of te and fi
// (remainingchange, fi relaxed by urf(9)) times snor.
void convergencestep(KernelState &s, StepState &v);

// Fewest inner cells that one thread of the iteration region is given.  An
// iteration costs about 1 microsecond per inner cell on one thread, and a
// team pays for some 250 barriers per iteration (a dozen cell loops, and for
// each equation the strongly implicit solver's diagonals in three passes of
// two or three sweeps, or the line solver's sweep pairs), a few microseconds
// each; with 4000 cells a thread's share of the work stays several times what
// its barriers cost.  A row of 264 cells runs fastest on one thread, and on a
// busy machine every waiting thread makes a larger team slower still
// (bench/run_kernel_bench.sh --against ... --sweep measures the speed-up by
// cells per thread).
inline constexpr int kMinCellsPerThread = 4000;
// Environment variable that sets another least number of inner cells per
// thread (a whole number >= 1), so that small models can be run by larger
// teams, as the tests of the thread independence do.
inline constexpr const char *kMinCellsVariable = "V2D_MIN_CELLS_PER_THREAD";

// kMinCellsPerThread, or the value of V2D_MIN_CELLS_PER_THREAD when that is a
// whole number from 1 to 2^31 - 1 (anything else is ignored).
int mincellsperthread();
// Threads of the iteration region for the grid g: no more than maxthreads and
// no more than the grid's inner cells give mincells each; at least one.
int iterteam(const grid2d &g, int maxthreads, int mincells);

// Sizes the per-thread work of the iteration region for nthreads threads;
// before the time loop.
void iteralloc(KernelState &s, int nthreads);
// Iterates the current step with nthreads threads until s.run.convstat >= 1
// or s.run.abortrun.  Enter with convstat -5, iter 1, v.nrain 0 and the
// change measures 0.  The main program reads convstat, abortrun, dt, time,
// v.nitstep and v.chrain afterwards; v.internalerror is set when a per-cell
// routine raised an error (the region then ends with abortrun).
void itersolve(KernelState &s, StepState &v, int nthreads);

} // namespace v2d
