// Assembly of the five-point heat and moisture systems of the inner cells:
//
//   ap(c) u(c) = aw(c) u(W) + ae(c) u(E) + as(c) u(S) + an(c) u(N) + su(c)
//
// for u = te (heat) or fi (moisture), backward Euler in time with the
// previous-step state as the old value.  Cells of rows 1 and ni and columns 1
// and nj get no coefficients.  Each routine writes only the elements of its
// own cell.
#pragma once

#include "state.h"

namespace v2d {

// Storage coefficient of a cell without material: holds it at its old value.
inline constexpr double kVoidStorage = 1.7976931348623154e302;

// Cell phase of the heat assembly: hlat(c) = hevap * fi * dps/dT of cell c
// (Magnus form), for every cell, with or without material.  Needs te, fi and
// ps of the cell current.
void calsp(KernelState &s, int i, int j, int c);
// The heat system of cell c (after calsp of every cell and the heat
// coefficients), then the sources of the cell, teit(c) and hsrco(c).
void assemte(KernelState &s, int i, int j, int c);
// The moisture system of cell c (after the moisture coefficients of every
// cell and face), then the sources of the cell and fiit(c).
void assemfi(KernelState &s, int i, int j, int c);
// Condensation limit of the wet inner cell c: a boundary face whose vapour
// pressure exceeds 1.01 ps(c) drives no more than that into the cell.  ce,
// cw, cn, cs are the vapour conductances of the east, west, north and south
// faces as the moisture system uses them.
void limfludif(KernelState &s, int c, double ce, double cw, double cn, double cs);

} // namespace v2d
