// Rain load on climate boundaries: uptake coefficients of the boundary faces.
#pragma once

#include "state.h"

namespace v2d {

// True when some boundary has rain above the threshold and a temperature above 0.
bool rainactive(const KernelState &s);
// Rain uptake coefficients of the east and north face of cell k, and rainchg(k).
void rainsource(KernelState &s, int i, int j, int k);
// As rainsource; also the west face (west and i != 1) and the south face
// (south and j != 1), without change accounting.
void rainsourcecell(KernelState &s, int i, int j, int k, bool west, bool south);
// rainsource for every cell, then the largest rainchg.
double rainresidual(KernelState &s);

} // namespace v2d
