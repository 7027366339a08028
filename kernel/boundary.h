// Boundary conditions and climate series: surface coefficients, the
// per-surface climate files, the named series, the air-pressure series and
// the values of the boundary cells.
//
// Order of the calls in a run:
//   readinput            (calls setsurfcoef for every boundary)
//   openclimate          once, after the parameter file; opens every series
//   initfields / initsources, initial-field files, then initboundary
//   per step: ctl.dt and ctl.dtr of the step set, then updateclimate; inside
//             the iteration boundaryflux1 / boundaryflux2 per cell; after it
//             bflux2all
//   closeclimate         at the end
// The open files are the handles of KernelState::climfiles.
#pragma once

#include "state.h"

namespace v2d {

// Effective surface coefficients of boundary ib from the heat transfer
// coefficient a [W/(m²K)] and the air pressure p [Pa]: alfa(ib) (the part the
// heat balance uses) and sd(ib), the vapour transfer resistance as an
// equivalent still-air layer [m], from sd0(ib) and the flags lw45, htclw and
// uset4.
void setsurfcoef(boundary2d &b, int ib, double a, double p);

// Opens every series file of the run, each positioned at its start: the
// climate file of every climate boundary, the named series and, unless
// lconstp, the air-pressure series (all joined to ctl.inputdir).  A file that
// cannot be opened, or a climate file without one whole record, is an
// InputError naming the file.
void openclimate(KernelState &s);

// Advances every series by one record (at its end from its first record
// again) and applies the values.  Writes: ctl.press (101300, then the lowest
// climate pressure, or the air-pressure series), fkx and fky of every face
// (0), bvrec, rad, emis4 of every boundary (alfa and sd with alfaclim),
// serval, the sources' strengths (updsources, so initsources must have run),
// and te, fi of the boundary cells (applyboundary).  Uses ctl.dt for the rain
// of the step.  An empty series or a record that cannot be read is an
// InputError naming the file.
void updateclimate(KernelState &s);

// Writes the current boundary values into the cells of climate boundaries,
// then bfluxall.
void applyboundary(KernelState &s);

// te(k), fi(k) of a boundary cell of a closed boundary (cell (i, j),
// k = ioff(i) + j): the interior neighbour's values.  Reads ks and the
// neighbours' te, fi; writes only te(k), fi(k).  Safe per cell in parallel.
void boundaryflux1(KernelState &s, int i, int j, int k);

// te(k), fi(k) of a boundary cell of a mirrored boundary: the values that
// mirror the flux between the first two interior cells.  Reads ks, te, fi, ps
// and the face values ftx, fty, fdx, fdy, dxer, dyer; writes only te(k), fi(k).
void boundaryflux2(KernelState &s, int i, int j, int k);

// boundaryflux1 for every cell, then boundaryflux2 for every cell.
void bfluxall(KernelState &s);
// boundaryflux2 for every cell.
void bflux2all(KernelState &s);

// Initial te, fi of every cell that presents a boundary, of any kind, from
// its interior neighbours; before the first step, after the initial fields.
void initboundary(KernelState &s);

// Closes the files that openclimate opened.
void closeclimate(KernelState &s);

} // namespace v2d
