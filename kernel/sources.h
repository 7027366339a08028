// Heat and moisture sources, air exchange and fixed temperatures.
//
// Order of the calls in a run: initsources once before the first step (from
// initfields); updsources once per step, called by updateclimate after the
// new climate records (callers do not call it themselves); addsourte and
// addsourfi for every cell at the end of the heat and moisture assembly;
// closesources at the end.  The series files are the handles of
// KernelState::climfiles.source.
#pragma once

#include "state.h"

namespace v2d {

// Cells (ix, nx, iy, ny), geometric factor volr and series file of every
// source; resets the series counters.  A series file that cannot be opened is
// an InputError naming the file; a series name containing "dll" opens nothing
// and the source keeps q = 0.
void initsources(KernelState &s);

// Current strength q of every source (and c1 of air exchanges): constant
// sources from the current bvrec of their boundary, series-driven ones from
// their next record when it is due.  An empty series or a record that cannot
// be read is an InputError naming the file and line.
void updsources(KernelState &s);

// Source terms of cell (i, j), k = ioff(i) + j, in the heat / moisture
// equation: change ap(k) and su(k) only (a fixed temperature overwrites
// them).  Read te, fi, ps, vol, press and bvrec.  Safe per cell in parallel.
void addsourte(KernelState &s, int i, int j, int k);
void addsourfi(KernelState &s, int i, int j, int k);

// Closes the series files.
void closesources(KernelState &s);

} // namespace v2d
