// Rain load on climate boundaries: uptake coefficients of the boundary faces.
//
// rainactive after updateclimate (the main program stores it in ctl.rainon);
// rainsourcecell in the cell prologue while rain is on; rainresidual for the
// rain refinement.  All use ctl.lcap (no rain uptake without liquid
// transport), ctl.dtr of the step, bvrec(b).rain, fi, ks, dxer, dyer and the
// materials' gammax, gammay; updateclimate sets every fkx, fky to 0 first.
#pragma once

#include "state.h"

namespace v2d {

// True when some boundary has rain above 0.1 kg/m² and air above 0 °C.
bool rainactive(const KernelState &s);
// Rain uptake coefficients of the east and north face of cell k (fkx(k),
// fky(k)), and rainchg(k), the larger change of the two.
void rainsource(KernelState &s, int i, int j, int k);
// As rainsource; also the west face (west and i != 1, fkx(k - nj)) and the
// south face (south and j != 1, fky(k - 1)), without change accounting.
// Writes only those faces and rainchg(k): safe per cell in parallel.
void rainsourcecell(KernelState &s, int i, int j, int k, bool west, bool south);
// rainsource for every cell, then the largest rainchg.
double rainresidual(KernelState &s);

} // namespace v2d
