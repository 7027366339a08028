// Derived per-cell state: saturation pressure, water content, previous-step
// copies, fluxes for output, initial fields.
#pragma once

#include "state.h"

namespace v2d {

// Prologue of one cell in the block loops of an iteration; code is the
// iteration status.  firstrow / firstcol: the cell lies in its block's first
// row / column.
void boundcells(KernelState &s, int i, int j, int c, bool firstrow, bool firstcol, int code);
void boundpsat(KernelState &s, int i, int j, int c, bool firstrow, bool firstcol);
void boundsoriso(KernelState &s, int i, int j, int c, bool firstrow, bool firstcol);
// Whole-grid routines of the main program.
void calps(KernelState &s);
void calwc(KernelState &s);
void evalstate(KernelState &s);
void wc2fi(KernelState &s);
void initfields(KernelState &s);

} // namespace v2d
