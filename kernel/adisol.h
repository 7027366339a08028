// Line relaxation solver of the five-point systems.
//
// For every inner cell c the system reads
//   ap(c)·phi(c) = aw(c)·phi(c-nj) + ae(c)·phi(c+nj) + as(c)·phi(c-1) + an(c)·phi(c+1) + su(c);
// boundary cells hold fixed values.  ADISOL alternates a sweep over the rows
// (each solved as a line along j with the Thomas algorithm, neighbour rows
// held) and a sweep over the columns (lines along i), until the largest change
// of a pair is small, the pair limit is reached or the pairs diverge.
#pragma once

#include "state.h"

namespace v2d {

inline constexpr int maxsweep = 100;            // sweep pairs per solve at most
inline constexpr bool adiclamp = true;          // new values are kept within [phimin, phimax]
inline constexpr double kAdiTolHumidity = 5e-8; // largest change of a converged pair, equation 9
inline constexpr double kAdiTol = 5e-6;         // the same for every other equation

// Sizes adiwork (n) and the per-thread line arrays (for omp_get_max_threads()
// threads, max(ni, nj) each).  Serial code, after the grid sizes are known;
// calling it again replaces the earlier arrays.
void adialloc(KernelState &s);
void adifree(KernelState &s);

// Solves the system in s.f (ap, aw, ae, as, an, su; not changed) for phi, which
// holds the current iterate on entry and the new one on return; phi has n
// elements and only its inner cells are written.  ieq: 9 relative humidity
// (tolerance 5e-8), 8 temperature, any other slot 1..9 tolerance 5e-6.  New
// values are clamped to [phimin, phimax]; a value that is not a number passes
// and its change does not count.
//
// Every thread of the enclosing parallel region must call it with the same
// arguments (it holds work-sharing loops, barriers and one-thread sections);
// outside a parallel region it runs on the calling thread alone.  adialloc
// must have run.  The solve ends with a barrier: on return every thread sees
// the complete new phi.  The pairs done stay in s.solver.isweep; a diverging
// solve writes its message on standard output.
void ADISOL(KernelState &s, Array1<double> &phi, int ieq, double phimin, double phimax);

// Ends the process from inside a parallel region (an exception must not leave
// it): writes " internal error: " and what on standard error and exits with
// kExitInternal.
[[noreturn]] void solverabort(const char *what) noexcept;

void idadisol();

} // namespace v2d
