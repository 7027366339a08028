// Moisture transport coefficients on cell faces and the moisture fluxes.
#pragma once

#include "state.h"

namespace v2d {

void coeffi(KernelState &s, int i, int j, int c, bool firstrow, bool firstcol);
void fluxfi(KernelState &s, int i, int j, int c, bool firstrow, bool firstcol);
void fluxficell(KernelState &s, int i, int j, int c);
void fluxfiall(KernelState &s);

} // namespace v2d
