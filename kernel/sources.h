// Heat and moisture sources, air exchange and fixed temperatures.
#pragma once

#include "state.h"

namespace v2d {

// Cells, geometric factors and series files of every source; before the first step.
void initsources(KernelState &s);
// Current strength of every source; once per step after the climate records.
void updsources(KernelState &s);
// Source terms of cell (i, j), k = ioff(i) + j, in the heat / moisture
// equation: change ap(k) and su(k) only.
void addsourte(KernelState &s, int i, int j, int k);
void addsourfi(KernelState &s, int i, int j, int k);
void closesources(KernelState &s);

} // namespace v2d
