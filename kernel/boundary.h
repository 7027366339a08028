// Boundary conditions: surface coefficients of the boundaries.
#pragma once

#include "state.h"

namespace v2d {

// Effective surface coefficients of boundary ib from the heat transfer
// coefficient a [W/(m²K)] and the air pressure p [Pa]: alfa(ib) (the part the
// heat balance uses) and sd(ib), the vapour transfer resistance as an
// equivalent still-air layer [m], from sd0(ib) and the flags lw45, htclw and
// uset4.
void setsurfcoef(boundary2d &b, int ib, double a, double p);

} // namespace v2d
