// Derived per-cell state: saturation pressure, water content, previous-step
// copies, fluxes for output, initial fields; and the per-cell prologue of an
// iteration.
//
// One iteration of the parallel region, every step a static block loop that
// ends with a barrier unless it says "one thread"; each value has one writer:
//
//  1. preparation stage:
//       code -1: rainsourcecell(i, j, c, false, false), then, when moisture is
//                solved, boundsoriso and fluxficell (one loop);
//       code -4: boundsoriso and the copy into the time-step control's saved
//                fields;
//       a mirrored boundary and code -2 or 0: bflux2all, one thread
//                (boundaryflux2 reads cells that it writes elsewhere);
//  2. code -2 only: boundclosed, one thread;
//  3. heat cell phase: boundcells(code); when the temperature is solved also
//     boundpsat (only when moisture is not solved), coeftecell (cells with
//     material) and calsp;
//  4. heat face phase: boundfaces(code); when the temperature is solved,
//     coefteface (not for a cell without material whose east and north faces
//     carry no boundary: it writes nothing there);
//  5. heat solve (temperature solved): a loop of coeftesrc (inner cells, the
//     only ones whose sources are read) then assemte; then ADISOL or SIPSOL;
//  6. moisture stage (moisture solved): a loop of boundpsat then coeficell
//     (cells with material); a loop of coefiface (not for a cell without
//     material whose faces carry no boundary: their coefficients stay 0); a
//     loop of assemfi; then the solve;
//  7. rain: rainsourcecell is always called with west = south = false; each
//     face is written only by its west or south cell.
//
// Cell phases write element c of te, fi, w, dwdfi, the previous-step copies,
// ps, rhoc, lamx/lamy, hlat, capfi, delx/dely/wetf, dwx/dwy, dwdfiu; face
// phases element c of the east/north face arrays (fluxes, fkx/fky, rainchg,
// ftx/fty, fdx/fdy); source and assembly phases only cell c.
//
// The prologue alone, by status code:
//
//   code -2 only   boundclosed() by one thread: the closed-boundary cells of
//                  the whole grid;
//   (barrier)
//   cell phase     boundcells(c, code) for every cell: restores, refreshes
//                  w and dwdfi or saves cell c;
//   (barrier)
//   face phase     boundfaces(c, code) for every cell: the moisture fluxes
//                  and the rain terms of the east and north faces of c.
#pragma once

#include "state.h"

namespace v2d {

// Closed-boundary cells of the whole grid (boundaryflux1), in the order of one
// sweep over the grid; one thread, before the cell phase of code -2.
void boundclosed(KernelState &s);
// Cell phase of the prologue of cell c = ioff(i) + j for status code `code`:
//   -1      te, fi, w of c from the previous-step copies;
//   -3, -4  the same and dwdfi;
//   -2      w and dwdfi of c from fi, then c is saved as the previous step;
//   -5      c is saved as the previous step, then the step starts from its
//           state moved on along the change of the step before (run.trend:
//           the share of that change; 0 none);
//   0       w and dwdfi of c from fi (when moisture is solved);
//   > 0     nothing.
// A code below -5 is a broken state: the process ends with a message.
void boundcells(KernelState &s, int i, int j, int c, int code);
// Face phase of the prologue: the fluxes of the east and north faces of c
// (codes -4 .. -2 and >= 0, when moisture is solved), then their rain terms
// (codes -5 .. -2): the rain uptake coefficients while it rains, otherwise
// no liquid crosses a boundary face and rainchg(c) is 0.
void boundfaces(KernelState &s, int i, int j, int c, int code);
// ps(c) from te(c), with or without material (not evaluated again while
// te(c) stays what it was at the last evaluation).
void boundpsat(KernelState &s, int i, int j, int c);
// w(c) and dwdfi(c) from fi(c) through the storage function of a material cell.
void boundsoriso(KernelState &s, int i, int j, int c);

// Whole-grid routines of the main program (serial).
void calps(KernelState &s);
void calwc(KernelState &s);
// Coefficients and flux fields of the current state, for output.
void evalstate(KernelState &s);
// fi from w of every inner material cell (after a water-content initial field).
void wc2fi(KernelState &s);
// Latent heats, te and fi from the materials' initial values, w and dwdfi,
// and the sources; before the first step.
void initfields(KernelState &s);

} // namespace v2d
