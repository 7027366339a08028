// Strongly implicit solver of the five-point systems.
//
// The system is the one of the line relaxation solver (adisol.h).  SIPSOL
// factorises the five-point matrix incompletely (iteration parameter
// sipalpha) and then sweeps: residual, solve with the two factors, add the
// correction, until the residual sum has fallen to sor(ieq) times that of the
// first sweep or nsw(ieq) sweeps are done.  The recurrences run in wavefront
// order over the tiles of the grid (nti x ntj tiles of tsi x tsj inner cells),
// one diagonal of tiles at a time.
#pragma once

#include "state.h"

namespace v2d {

inline constexpr double sipalpha = 0.92;  // iteration parameter of the factorisation

// Sizes the factors (n records) and the row sums of the residual (ni).
// Serial code, after the grid sizes are known; calling it again replaces
// the earlier arrays.
void sipalloc(KernelState &s);
void sipfree(KernelState &s);

// Solves the system in s.f for phi (n elements; the current iterate on entry,
// the new one on return; only inner cells are written).  Reads nsw(ieq) and
// sor(ieq) of s.ctl and the tiles of s.grid.  For ieq 8 and 9 the neighbours
// flagged by bvx or bvy are folded into su first (sipdirichlet), so aw, ae,
// as, an and su change in place; the solution does not.
//
// Every thread of the enclosing parallel region must call it with the same
// arguments; outside a parallel region it runs on the calling thread alone.
// sipalloc must have run, and the tiles (tsi, nti, tsj, ntj) must cover the
// inner cells; any tiling gives the same result, so they need not match the
// current thread count.  On return every thread sees the complete new phi;
// the sweeps done are in s.solver.sipsweeps.  The residual is summed per row
// in column order and the rows in row order, so the sweep count and phi do
// not depend on the number of threads.
void SIPSOL(KernelState &s, Array1<double> &phi, int ieq);

// Folds the values of the flagged neighbours of inner cell c into su(c): for
// west, east, south and north in this order, a neighbour whose bvx (along x)
// or bvy (along y) is > 0 adds its coefficient times its phi to su(c) and
// loses the coefficient.
void sipdirichlet(KernelState &s, int c, const Array1<double> &phi);
// The same for every inner cell, rows outer.
void sipdirall(KernelState &s, const Array1<double> &phi);

void idsip();

} // namespace v2d
