// Boundary conditions and climate series: surface coefficients, the
// per-surface climate files, the named series, the air-pressure series and
// the values of the boundary cells.
#pragma once

#include "state.h"

namespace v2d {

// Effective surface coefficients of boundary ib from the heat transfer
// coefficient a [W/(m²K)] and the air pressure p [Pa]: alfa(ib) (the part the
// heat balance uses) and sd(ib), the vapour transfer resistance as an
// equivalent still-air layer [m], from sd0(ib) and the flags lw45, htclw and
// uset4.
void setsurfcoef(boundary2d &b, int ib, double a, double p);

// Opens every series file of the run (climate files of the climate
// boundaries, named series, air-pressure series).
void openclimate(KernelState &s);
// Advances every series by one record, converts the values, writes them into
// the boundary cells and updates the sources.
void updateclimate(KernelState &s);
// Writes the current boundary values into the boundary cells, then bfluxall.
void applyboundary(KernelState &s);
// te(k), fi(k) of a boundary cell of a closed boundary (cell (i, j), k = ioff(i) + j).
void boundaryflux1(KernelState &s, int i, int j, int k);
// te(k), fi(k) of a boundary cell of a mirrored boundary.
void boundaryflux2(KernelState &s, int i, int j, int k);
void bfluxall(KernelState &s);
void bflux2all(KernelState &s);
// Initial te, fi of all boundary cells from their interior neighbours.
void initboundary(KernelState &s);
void closeclimate(KernelState &s);

} // namespace v2d
